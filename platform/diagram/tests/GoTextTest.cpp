// Tests of diagram texts: measuring in document coordinates (y up), drawing, editing in place with
// keys on a view of the document's scene, and copies.
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "diagram/GoArea.h"
#include "diagram/GoDocument.h"
#include "diagram/GoText.h"

// Googletest finds this overload through the argument's type and uses it to print both rectangles
// when a comparison fails. It stands outside the unnamed namespace because a declaration in there
// would name a different function.
void PrintTo(const GoRect& r, std::ostream* out);

namespace {

// A face whose glyphs all have one width, so that the expected sizes are plain to see.
const QString kFace = QStringLiteral("DejaVu Sans Mono");
// Passed to the texts as their line height and to the font as its pixel size. It is not the
// distance between lines: a box grows by lineHeight() per line, which comes from the font's
// metrics.
const int kHeight = 20;

// Has to describe the same font that a CGoText makes from kFace, kHeight and weight 400. The
// expected sizes are all computed from it, so a difference here would fail the measuring tests
// without any fault in the layout.
QFont testFont() {
    QFont font(kFace);
    font.setPixelSize(kHeight);
    return font;
}

int lineHeight() { return QFontMetrics(testFont()).height(); }

// Rounds up because boxes have whole-number sizes while a glyph's advance may be fractional. Tests
// that compare a right edge with this width still allow a difference of 1.
int widthOf(const QString& text) {
    return static_cast<int>(std::ceil(QFontMetricsF(testFont()).horizontalAdvance(text)));
}

// The size of 0 by 0 leaves it to the text to measure its own box from the top-left point (10,
// 100). Mind the order of the last two arguments: this helper takes the line width before the line
// limit, the constructor takes the limit first. Both are plain ints, so a swap would compile.
std::unique_ptr<CGoText> makeText(const QString& text, bool multiLine, int lineWidth, int lineLimit,
                                  int alignment = GoSpotTopLeft) {
    return std::make_unique<CGoText>(QPoint(10, 100), QSize(0, 0), text, kFace, kHeight, 400, false, false, alignment,
                                     multiLine, false, -1, lineLimit, lineWidth);
}

}  // namespace

TEST(GoTextMeasure, SizeFollowsTheLinesTheTextKeeps) {
    // The 2 extra pixels absorb rounding, so that the named words surely fit, and are still too
    // few for another blank and word.
    const int wrapAfterTwoWords = widthOf("alpha beta") + 2;
    const int wrapAfterOneWord = widthOf("alpha") + 2;
    struct Case {
        const char* what;
        QString text;
        bool multiLine;
        int lineWidth;
        int lineLimit;
        int lines;
        // The part of the text whose width decides the width of the box. Only lines that are kept
        // count: with a limit of 2, "a\nbbb\nc\ndddd" is as wide as "bbb", although "dddd" is
        // longer. It can also be a piece of a word, such as "abcde".
        QString widest;
    };
    // In these rows -1 means no line width or no limit. Wrapping comes before the limit: "alpha
    // beta gamma" at a width for one word makes three lines, of which a limit of 2 keeps "alpha"
    // and "beta". The blank at which a line wraps adds nothing to the width, so "alpha beta" with
    // "gamma" below it is only as wide as those two words.
    const Case cases[] = {
        {"one line without wrapping", "alpha beta gamma", false, -1, -1, 1, "alpha beta gamma"},
        {"a single-line text shows line feeds as blanks", "alpha\nbeta", false, -1, -1, 1, "alpha beta"},
        {"a single-line text ignores the line width", "alpha beta gamma", false, wrapAfterOneWord, -1, 1,
         "alpha beta gamma"},
        {"multi-line breaks at line feeds, CR LF as one", "alpha\nbeta gamma\r\nd", true, -1, -1, 3, "beta gamma"},
        {"an empty line still counts", "a\n\nb", true, -1, -1, 3, "a"},
        {"wraps between words at the line width", "alpha beta gamma", true, wrapAfterTwoWords, -1, 2, "alpha beta"},
        {"a word longer than the line breaks inside", "abcdefghij", true, widthOf("abcde") + 1, -1, 2, "abcde"},
        {"the line limit keeps the first lines", "a\nbbb\nc\ndddd", true, -1, 2, 2, "bbb"},
        {"the line limit counts wrapped lines", "alpha beta gamma", true, wrapAfterOneWord, 2, 2, "alpha"},
        {"a limit of 0 keeps everything", "a\nb\nc", true, -1, 0, 3, "a"},
        {"an empty text is one line high and has no width", "", true, 100, -1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto text = makeText(c.text, c.multiLine, c.lineWidth, c.lineLimit);
        const int width = widthOf(c.widest);
        const GoRect r = text->GetBoundingRect();
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.top, 100) << "the top-left corner stays; the text grows downwards, y down from the top";
        EXPECT_NEAR(r.right, 10 + width, 1);
        // Document y grows upwards, so the bottom is the smaller number: three lines end at 100 -
        // 3 * lineHeight().
        EXPECT_EQ(r.bottom, 100 - c.lines * lineHeight());
        EXPECT_EQ(text->Measure(), text->GetSize());
    }
}

// Sizes once measured are kept: every setting that changes the size must be measured again, and
// set back it gives the first size again.
TEST(GoTextMeasure, EachSettingThatChangesTheSizeIsMeasuredAgain) {
    struct Case {
        const char* what;
        QString face;
        // Called with false for the starting value and with true for the changed one. Both calls
        // must set everything the row depends on, since the test compares the sizes after off, on
        // and off again.
        std::function<void(CGoText&, bool)> set;
    };
    // Wide enough for one word, so "alpha beta gamma" becomes three lines as soon as wrapping
    // applies.
    const int narrow = widthOf("alpha") + 2;
    const Case cases[] = {
        {"string", kFace, [](CGoText& t, bool on) { t.SetString(on ? "alpha beta gamma delta" : "alpha beta gamma"); }},
        {"face", kFace, [](CGoText& t, bool on) { t.SetFaceName(on ? QStringLiteral("DejaVu Sans") : kFace); }},
        {"line height", kFace, [](CGoText& t, bool on) { t.SetLineHeight(on ? 2 * kHeight : kHeight); }},
        {"weight", QStringLiteral("DejaVu Sans"), [](CGoText& t, bool on) { t.SetWeight(on ? 900 : 400); }},
        {"line width", kFace, [narrow](CGoText& t, bool on) { t.SetLineWidth(on ? narrow : -1); }},
        {"line limit", kFace,
         [narrow](CGoText& t, bool on) {
             // The limit can only change the size of a text that has more than one line. Without
             // the narrow width the string would stay on one line and a limit of 1 would make no
             // difference.
             t.SetLineWidth(narrow);
             t.SetLineLimit(on ? 1 : -1);
         }},
        {"multi-line", kFace,
         [narrow](CGoText& t, bool on) {
             // A single-line text ignores the line width, so the same narrow width gives one line
             // with the setting off and three with it on.
             t.SetLineWidth(narrow);
             t.SetMultiLine(on);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Comparing with a std::string compares the characters; two char pointers would only
        // compare addresses. The "multi-line" row starts as a single-line text, the others start
        // multi-line because the line width and the limit have no effect otherwise. The weight row
        // brings its own proportional face, as a bolder fixed-width face may keep the same
        // advance.
        auto text = std::make_unique<CGoText>(QPoint(10, 100), QSize(0, 0), QStringLiteral("alpha beta gamma"), c.face,
                                              kHeight, 400, false, false, GoSpotTopLeft, c.what != std::string("multi-line"),
                                              false, -1, -1, -1);
        // The starting value is applied before the first size is read, so that the last call
        // returns to exactly this state. The size is read between the calls on purpose: that is
        // what lets a kept size go stale if a setter fails to drop it.
        c.set(*text, false);
        const QSize first = text->GetSize();
        c.set(*text, true);
        EXPECT_NE(text->GetSize(), first);
        EXPECT_EQ(text->Measure(), text->GetSize());
        c.set(*text, false);
        EXPECT_EQ(text->GetSize(), first);
    }
}

// Texts that look alike share one style: a setting made on one of them is that one's alone.
TEST(GoTextMeasure, ASettingOfOneTextLeavesTheTextsThatLookedAlike) {
    // Puts all the style getters into one string, so that a single comparison covers them. A new
    // style setting has to be added here as well as to the settings below, or a change leaking to
    // another text would go unnoticed. Each arg() fills the lowest marker still left, so the calls
    // must stay in the order of the numbers.
    const auto looks = [](const CGoText& t) {
        return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13 %14")
            .arg(t.GetFaceName())
            .arg(t.GetLineHeight())
            .arg(t.GetWeight())
            .arg(t.IsItalic())
            .arg(t.IsUnderline())
            .arg(t.GetAlignment())
            .arg(t.IsMultiLine())
            .arg(t.IsEditable())
            .arg(t.GetMaxLength())
            .arg(t.GetLineLimit())
            .arg(t.GetLineWidth())
            .arg(t.GetBkMode())
            .arg(t.GetBkColor().name(QColor::HexArgb))
            .arg(t.GetTextColor().name(QColor::HexArgb))
            .toStdString();
    };
    // Each entry has to move its setting away from the value a newly made text has; otherwise the
    // check that the changed text looks different fails.
    const std::function<void(CGoText&)> settings[] = {
        [](CGoText& t) { t.SetFaceName(QStringLiteral("DejaVu Sans")); },
        [](CGoText& t) { t.SetLineHeight(2 * kHeight); },
        [](CGoText& t) { t.SetWeight(700); },
        [](CGoText& t) { t.SetItalic(true); },
        [](CGoText& t) { t.SetUnderline(true); },
        [](CGoText& t) { t.SetAlignment(GoSpotCenter); },
        [](CGoText& t) { t.SetMultiLine(true); },
        [](CGoText& t) { t.SetEditable(true); },
        [](CGoText& t) { t.SetMaxLength(5); },
        [](CGoText& t) { t.SetLineLimit(1); },
        [](CGoText& t) { t.SetLineWidth(30); },
        [](CGoText& t) { t.SetBkMode(GoBkOpaque); },
        [](CGoText& t) { t.SetBkColor(Qt::yellow); },
        [](CGoText& t) { t.SetTextColor(Qt::red); },
    };
    for (std::size_t i = 0; i < std::size(settings); ++i) {
        // A failure names the entry by its index, counted from 0: 5 is the alignment.
        SCOPED_TRACE(i);
        CGoText changed(QPoint(10, 100), QSize(0, 0), QStringLiteral("alpha"), kFace, kHeight);
        // Built from the same arguments as the text that is changed, so both start with the same
        // look. Its look is noted before the setting is made and compared afterwards, which would
        // reveal a write into a style both texts use.
        const CGoText alike(QPoint(10, 100), QSize(0, 0), QStringLiteral("alpha"), kFace, kHeight);
        const std::string before = looks(alike);
        settings[i](changed);
        EXPECT_NE(looks(changed), before);
        EXPECT_EQ(looks(alike), before);
        std::unique_ptr<CGoObject> copy(changed.Copy());
        EXPECT_EQ(looks(static_cast<CGoText&>(*copy)), looks(changed));
    }
}

TEST(GoTextMeasure, TheAlignmentSpotStaysWhenTheTextChanges) {
    struct Case {
        const char* what;
        // Serves both as the alignment given to the text and as the point that is looked up before
        // and after the change.
        int spot;
    };
    const Case cases[] = {
        {"top left", GoSpotTopLeft},
        {"top middle: grows to both sides", GoSpotTopMiddle},
        {"bottom right: grows to the left and upwards", GoSpotBottomRight},
        {"centre", GoSpotCenter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto text = makeText("ab", true, -1, -1, c.spot);
        const QPoint before = text->GetSpotLocation(c.spot);
        text->SetString("a much longer first line\nand a second");
        EXPECT_EQ(text->GetHeight(), 2 * lineHeight());
        // A difference of 1 is allowed because half of an odd width or height is not a whole
        // number.
        EXPECT_NEAR(text->GetSpotLocation(c.spot).x(), before.x(), 1);
        EXPECT_NEAR(text->GetSpotLocation(c.spot).y(), before.y(), 1);
        // Shrinking must hold the spot as growing does: the box goes from two lines to one, and a
        // bottom-right text loses the height at its top.
        text->SetLineLimit(1);
        EXPECT_EQ(text->GetHeight(), lineHeight());
        EXPECT_NEAR(text->GetSpotLocation(c.spot).y(), before.y(), 1);
    }

    // A rectangle set by hand stays until the text or its style changes.
    const auto text = makeText("ab", false, -1, -1);
    text->SetBoundingRect(GoRect{0, 0, 300, -100});
    // Colour and background mode do not affect the layout, so the box of 300 by 100 has to survive
    // them.
    text->SetTextColor(Qt::red);
    text->SetBkMode(GoBkOpaque);
    EXPECT_EQ(text->GetBoundingRect(), (GoRect{0, 0, 300, -100}));
    // The weight does affect the layout: the text is measured again and the height falls from 100
    // to one line. The top stays at 0 because the text is aligned to its top left.
    text->SetWeight(700);
    EXPECT_EQ(text->GetBoundingRect().top, 0);
    EXPECT_EQ(text->GetHeight(), lineHeight());
}

TEST(GoTextDrawing, BackgroundModeAndTextColourShowWhenRendered) {
    for (const bool opaque : {true, false}) {
        SCOPED_TRACE(opaque ? "opaque" : "transparent");
        CGoDocument doc;
        doc.SetPaperColor(Qt::white);
        auto* text = new CGoText(QPoint(0, 0), QSize(0, 0), "MMMM", kFace, kHeight);
        text->SetBkMode(opaque ? GoBkOpaque : GoBkTransparent);
        text->SetBkColor(Qt::red);
        text->SetTextColor(Qt::blue);
        // Comes after the style settings, because a setting that causes a new measurement would
        // replace the size given here.
        text->SetSize(QSize(text->GetWidth() + 20, text->GetHeight()));  // room beside the text
        doc.AddObjectAtTail(text);

        const QRectF area = text->sceneBoundingRect();
        QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        // Black is none of the colours the test looks for, so an area that was never painted
        // cannot pass for paper, background or glyph.
        image.fill(Qt::black);
        QPainter painter(&image);
        // Source and target have the same size, so one scene unit becomes one pixel. The render
        // goes through the scene rather than the text's own paint, which is why the paper shows
        // behind a transparent text.
        doc.scene().render(&painter, QRectF(QPointF(0, 0), area.size()), area);
        painter.end();

        // This pixel, near the top right corner, lies in the added room and not on a glyph, so it
        // shows the background alone.
        EXPECT_EQ(image.pixelColor(image.width() - 2, 1), opaque ? QColor(Qt::red) : QColor(Qt::white));
        bool blue = false;
        for (int x = 0; x < image.width() && !blue; ++x) {
            for (int y = 0; y < image.height() && !blue; ++y) {
                const QColor c = image.pixelColor(x, y);
                // Smoothed glyph edges mix blue with the background, so the test looks for just
                // one pixel that is nearly pure blue.
                blue = c.blue() > 200 && c.red() < 60 && c.green() < 60;
            }
        }
        EXPECT_TRUE(blue) << "the glyphs are drawn in the text colour";
    }
}

namespace {

// A text that records how its edits end and can refuse what was typed.
class RecordingText : public CGoText {
public:
    using CGoText::CGoText;
    // The answer AcceptEditedText gives; set it to false before the edit ends to have the typed
    // text refused.
    bool accept = true;
    int endCalls = 0;
    // Old and new text of each offer, in order, including those that were refused.
    std::vector<std::pair<QString, QString>> offered;

    // Has to call the base class after counting, since that is what really ends the edit.
    void DoEndEdit(CGoView* view) override {
        ++endCalls;
        CGoText::DoEndEdit(view);
    }

protected:
    bool AcceptEditedText(const QString& oldText, const QString& newText) override {
        offered.emplace_back(oldText, newText);
        return accept;
    }
};

// A window with a view of the document's scene and a line edit to take the focus away.
class GoTextEditing : public testing::Test {
protected:
    // The order matters: the window must be shown and active before the view can hold the keyboard
    // focus, and the editor only keeps its focus and gets keys through a focused view. The layout
    // hands both widgets to the window, which deletes them.
    GoTextEditing() {
        auto* layout = new QVBoxLayout(&window);
        view = new QGraphicsView(&doc.scene());
        other = new QLineEdit();
        layout->addWidget(view);
        layout->addWidget(other);
        doc.SetDocumentSize(QSize(600, 400));
        window.resize(640, 480);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
    }

    // The top is at y = -20 because document y grows upwards, which puts the text below the
    // origin. The document holds the text from here on; the returned pointer is good until the
    // text is deleted.
    RecordingText* addText(const QString& string, bool multiLine) {
        auto* text = new RecordingText(QPoint(20, -20), QSize(0, 0), string, kFace, kHeight, 400, false, false,
                                       GoSpotTopLeft, multiLine, true);
        doc.AddObjectAtTail(text);
        return text;
    }

    // Starts the edit with the cursor at the end (a point off the text).
    static void startAtEnd(CGoText* text) { text->DoStartEdit(nullptr, QPoint(-1000, -1000)); }

    // The keys go to the view, as they would from a user, and the view and its scene pass them on
    // to the item that has the focus. They reach the text only while an edit is open.
    void type(const QString& keys) { QTest::keyClicks(view, keys); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(view, key, modifiers);
    }

    // Declared before the window so that it is destroyed after it: the view inside the window
    // shows this document's scene.
    CGoDocument doc;
    QWidget window;
    QGraphicsView* view = nullptr;
    QLineEdit* other = nullptr;
};

}  // namespace

TEST_F(GoTextEditing, EnterCommitsEscapeCancelsAndLosingTheFocusCommits) {
    struct Case {
        const char* what;
        bool multiLine;
        // Types into the open edit and must also bring it to an end, because the checks that
        // follow expect the edit to be over.
        std::function<void()> keys;
        QString expected;
        int lines;
    };
    const Case cases[] = {
        {"Enter ends a single-line edit", false,
         [this] {
             type(" two");
             press(Qt::Key_Return);
         },
         "one two", 1},
        {"Escape keeps the old text", false,
         [this] {
             type(" two");
             press(Qt::Key_Escape);
         },
         "one", 1},
        {"in a multi-line text Enter makes a line and Ctrl+Enter ends", true,
         [this] {
             press(Qt::Key_Return);
             type("two");
             press(Qt::Key_Return, Qt::ControlModifier);
         },
         "one\ntwo", 2},
        {"Escape cancels a multi-line edit too", true,
         [this] {
             press(Qt::Key_Return);
             press(Qt::Key_Escape);
         },
         "one", 1},
        {"another widget taking the focus ends the edit", false,
         [this] {
             type("!");
             other->setFocus();
             // Lets events that the change of focus has queued run before the result is checked.
             QCoreApplication::processEvents();
         },
         "one!", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives the focus back to the view in case an earlier row moved it to the line edit, so
        // the rows do not depend on their order.
        view->setFocus();
        RecordingText* text = addText("one", c.multiLine);
        // Counted after the text was added and before the edit starts, so the only difference
        // during the edit is the editor. The same count afterwards shows that no editor was left
        // behind.
        const int itemsBefore = doc.scene().items().size();
        startAtEnd(text);
        ASSERT_TRUE(text->IsEditing());
        EXPECT_EQ(CGoText::GetEditingText(doc.scene()), text);
        EXPECT_EQ(doc.scene().items().size(), itemsBefore + 1) << "the editor item is on the scene";

        c.keys();
        EXPECT_FALSE(text->IsEditing());
        EXPECT_EQ(CGoText::GetEditingText(doc.scene()), nullptr);
        EXPECT_EQ(text->GetString(), c.expected);
        EXPECT_EQ(text->GetHeight(), c.lines * lineHeight());
        EXPECT_EQ(text->endCalls, 1) << "every way out goes through DoEndEdit once";
        EXPECT_EQ(doc.scene().items().size(), itemsBefore);
        doc.DeleteObject(text);
    }
}

TEST_F(GoTextEditing, TheCommitHookSeesOldAndNewTextAndMayRefuse) {
    RecordingText* text = addText("one", false);
    text->accept = false;
    startAtEnd(text);
    type("X");
    // The keypad's Enter, a different key code from the Key_Return used elsewhere; both have to
    // commit a single-line edit.
    press(Qt::Key_Enter);
    EXPECT_EQ(text->GetString(), "one");
    ASSERT_EQ(text->offered.size(), 1U);
    EXPECT_EQ(text->offered[0].first, "one");
    EXPECT_EQ(text->offered[0].second, "oneX");

    // An edit that changes nothing is not offered.
    startAtEnd(text);
    press(Qt::Key_Return);
    EXPECT_EQ(text->offered.size(), 1U);

    // The cursor goes where the edit started: at the left edge, half a line below the top.
    text->accept = true;
    // The offset is in document coordinates, so the negative y goes down into the line. The point
    // lies 1 pixel inside the left edge, before the first letter, and typing gives "Xone"; with
    // the cursor at the end it would be "oneX".
    text->DoStartEdit(nullptr, text->GetTopLeft() + QPoint(1, -lineHeight() / 2));
    type("X");
    press(Qt::Key_Return);
    EXPECT_EQ(text->GetString(), "Xone");
}

TEST_F(GoTextEditing, UndoAndMaximumSizeFollowTheTyping) {
    RecordingText* text = addText("one", false);
    // "one" takes three of the five characters, so "x" and "y" still fit and "z" is dropped.
    text->SetMaxLength(5);
    startAtEnd(text);
    EXPECT_FALSE(text->CanUndo()) << "nothing typed yet";
    type("xyz");
    EXPECT_TRUE(text->CanUndo());
    press(Qt::Key_Return);
    EXPECT_EQ(text->GetString(), "onexy") << "typing stops at the maximum size";
    // Undo belongs to the open edit: once the text is committed there is nothing left to take
    // back, although the string did change.
    EXPECT_FALSE(text->CanUndo());
}

TEST_F(GoTextEditing, EditsStartOnlyOnEditableTextsInADocumentAndEndWhenTheyLeaveIt) {
    RecordingText* text = addText("one", false);
    text->SetEditable(false);
    startAtEnd(text);
    EXPECT_FALSE(text->IsEditing());

    // Editable but never added to a document, so this start must fail for want of a scene and not
    // because of the flag tested above.
    RecordingText loose(QPoint(0, 0), QSize(0, 0), "loose", kFace, kHeight, 400, false, false, GoSpotTopLeft, false,
                        true);
    startAtEnd(&loose);
    EXPECT_FALSE(loose.IsEditing()) << "no scene to edit in";

    text->SetEditable(true);
    startAtEnd(text);
    ASSERT_TRUE(text->IsEditing());
    type("!");
    // Removing takes the text out of the document without deleting it, so the pointer stays good
    // and the same text can go into the area below.
    ASSERT_TRUE(doc.RemoveObject(text));
    QCoreApplication::processEvents();
    EXPECT_FALSE(text->IsEditing());
    EXPECT_EQ(text->GetString(), "one") << "an edit cut short is dropped";
    EXPECT_EQ(CGoText::GetEditingText(doc.scene()), nullptr);

    // The same when the text goes with its area.
    auto* area = new CGoArea();
    area->AddChildAtTail(text);
    doc.AddObjectAtTail(area);
    startAtEnd(text);
    ASSERT_TRUE(text->IsEditing());
    type("!");
    ASSERT_TRUE(doc.RemoveObject(area));
    QCoreApplication::processEvents();
    EXPECT_FALSE(text->IsEditing());
    EXPECT_EQ(text->GetString(), "one");
    // Covers the whole test: neither refused starts nor the two removals go through DoEndEdit,
    // which is what separates a dropped edit from one that ends by key or loss of focus.
    EXPECT_EQ(text->endCalls, 0) << "nothing was committed";
    // The document gave the area up when it was removed, so the test has to free it.
    delete area;
}

TEST(GoTextCopy, CopiesEveryMemberAndTheClass) {
    // The numbers 99, 3 and 150 differ from one another, so a copy that mixed up maximum length,
    // line limit and line width would be caught. The flags are all true for a similar reason: one
    // left at false would show.
    CGoLinkText text(QPoint(5, 50), QSize(0, 0), "a label\nline two", kFace, kHeight, 700, true, true,
                     GoSpotTopMiddle, true, true, 99, 3, 150);
    text.SetBkMode(GoBkOpaque);
    text.SetBkColor(Qt::yellow);
    text.SetTextColor(Qt::darkGreen);
    text.SetSelectable(false);

    std::unique_ptr<CGoObject> object(text.Copy());
    auto* copy = dynamic_cast<CGoLinkText*>(object.get());
    ASSERT_NE(copy, nullptr) << "a link label copies as a link label";
    EXPECT_EQ(copy->GetString(), text.GetString());
    EXPECT_EQ(copy->GetFaceName(), kFace);
    EXPECT_EQ(copy->GetLineHeight(), kHeight);
    EXPECT_EQ(copy->GetWeight(), 700);
    EXPECT_TRUE(copy->IsItalic());
    EXPECT_TRUE(copy->IsUnderline());
    EXPECT_EQ(copy->GetAlignment(), GoSpotTopMiddle);
    EXPECT_TRUE(copy->IsMultiLine());
    EXPECT_TRUE(copy->IsEditable());
    EXPECT_EQ(copy->GetMaxLength(), 99);
    EXPECT_EQ(copy->GetLineLimit(), 3);
    EXPECT_EQ(copy->GetLineWidth(), 150);
    EXPECT_EQ(copy->GetBkMode(), GoBkOpaque);
    EXPECT_EQ(copy->GetBkColor(), QColor(Qt::yellow));
    EXPECT_EQ(copy->GetTextColor(), QColor(Qt::darkGreen));
    EXPECT_FALSE(copy->IsSelectable());
    EXPECT_EQ(copy->GetBoundingRect(), text.GetBoundingRect());
    // Compares a fresh layout and not just the stored rectangle, so it also depends on the copied
    // string, font and line settings.
    EXPECT_EQ(copy->Measure(), text.Measure());
}

// An area keeps its children out of the scene's index; the scene still finds and draws them, and an
// editor that grows past its area while the user types is found and drawn outside it.
TEST_F(GoTextEditing, AnAreasChildrenAreFoundAndAGrownEditorOutsideItToo) {
    auto* area = new CGoArea();
    auto* left = new CGoObject(GoRect{0, 0, 30, -30});
    auto* right = new CGoObject(GoRect{40, 0, 70, -30});
    RecordingText* text = addText("one", false);
    // addText has already put the text into the document; it must come out before it can become a
    // child of the area.
    ASSERT_TRUE(doc.RemoveObject(text));
    text->SetBkMode(GoBkOpaque);
    text->SetBkColor(Qt::red);
    text->SetTextColor(Qt::red);  // so that glyph and background alike show red
    area->AddChildAtTail(left);
    area->AddChildAtTail(right);
    // The text goes in last and so lies above its siblings where they overlap. It starts at (20,
    // -20), while the centres of the other two are (15, -15) and (55, -15), so it covers neither
    // of them.
    area->AddChildAtTail(text);
    doc.AddObjectAtTail(area);
    // With this flag Qt assumes that children stay within the parent's shape and may skip them
    // when looking or drawing elsewhere. It is only right while no child sticks out.
    EXPECT_TRUE(area->flags() & QGraphicsItem::ItemContainsChildrenInShape);

    const auto sceneCentre = [](const CGoObject* object) { return object->sceneBoundingRect().center(); };
    for (const CGoObject* child : {static_cast<const CGoObject*>(left), static_cast<const CGoObject*>(right),
                                   static_cast<const CGoObject*>(text)}) {
        const QList<QGraphicsItem*> hit = doc.scene().items(sceneCentre(child));
        ASSERT_FALSE(hit.isEmpty());
        EXPECT_EQ(hit.front(), child) << "the child is the topmost item at its centre";
    }

    // Taken before the edit starts, as the measure of what counts as outside.
    const QRectF areaBounds = area->sceneBoundingRect();
    startAtEnd(text);
    ASSERT_TRUE(text->IsEditing());
    // The editor is a child of the text and so lies inside the area's tree. If the flag stayed
    // set, the part of the editor beyond the area could be neither found nor drawn.
    EXPECT_FALSE(area->flags() & QGraphicsItem::ItemContainsChildrenInShape) << "while the editor is open";
    type("MMMMMMMMMMMMMMMMMMMM");
    QCoreApplication::processEvents();
    QGraphicsItem* editor = text->childItems().value(0);
    ASSERT_NE(editor, nullptr);
    const QRectF editorBounds = editor->sceneBoundingRect();
    ASSERT_GT(editorBounds.right(), areaBounds.right() + 20) << "the editor has grown past its area";
    // The editor ends more than 20 beyond the area, so a point 5 in from its right edge is still
    // more than 15 outside.
    const QPointF outside(editorBounds.right() - 5, editorBounds.center().y());
    EXPECT_TRUE(doc.scene().items(outside).contains(editor)) << "the grown editor is found outside its area";

    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    // Draws the 10 by 10 square around the point at its natural size, so pixel (5, 5) is the point
    // itself. Glyphs and background are both red, so it does not matter which of them it hits.
    doc.scene().render(&painter, QRectF(0, 0, 10, 10), QRectF(outside - QPointF(5, 5), QSizeF(10, 10)));
    painter.end();
    const QColor drawn = image.pixelColor(5, 5);
    EXPECT_TRUE(drawn.red() > 200 && drawn.green() < 60 && drawn.blue() < 60) << "and drawn there, in red";

    press(Qt::Key_Escape);
    EXPECT_FALSE(text->IsEditing());
    EXPECT_TRUE(area->flags() & QGraphicsItem::ItemContainsChildrenInShape) << "again once the edit ends";
    // Nothing may remain where the grown editor was, neither the editor itself nor an area that
    // had been stretched to hold it.
    EXPECT_EQ(doc.scene().items(outside).size(), 0);
    EXPECT_EQ(doc.scene().items(sceneCentre(right)).value(0), right);
}

// A label's glyphs stand where the platform's own text drawing puts the same text in the same box,
// pixel for pixel: left and top, centred (also by half a pixel) and right and bottom, on one line
// and on two.
TEST(GoTextDrawing, GlyphsStandWhereTheTextDrawnInItsBoxWouldStand) {
    struct Row {
        int alignment;
        // The same alignment in Qt's terms, for the reference drawing. It has no word wrap flag,
        // so the text under test must break at line feeds only.
        int flags;
    } rows[] = {
        {GoSpotTopLeft, Qt::AlignLeft | Qt::AlignTop},
        {GoSpotCenter, Qt::AlignCenter},
        {GoSpotBottomRight, Qt::AlignRight | Qt::AlignBottom},
    };
    for (const Row& row : rows) {
        for (const char* label : {"Keep Open Orders", "Keep Open Orders\nsecond line"}) {
            // The margin is the room a centred text shares between its two sides: 38 gives 19 on
            // each, 37 gives 18.5, the half pixel case. The height grows by margin / 3, which is
            // 12 for both.
            for (const int margin : {38, 37}) {
                SCOPED_TRACE(std::string(label) + " alignment " + std::to_string(row.alignment) + " margin " +
                             std::to_string(margin));
                CGoDocument doc;
                doc.SetPaperColor(Qt::white);
                auto* text = new CGoText(QPoint(0, 0), QSize(0, 0), label, kFace, kHeight, 400, false, false,
                                         row.alignment, true, false, 0, 0, 0);
                // The constructor has measured the text by now, so the margin is added to its
                // natural size. Without spare room the three alignments would put the glyphs in
                // the same place.
                text->SetSize(QSize(text->GetWidth() + margin, text->GetHeight() + margin / 3));
                doc.AddObjectAtTail(text);
                const QRectF area = text->sceneBoundingRect();
                QImage drawn(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
                drawn.fill(Qt::white);
                QPainter painter(&drawn);
                doc.scene().render(&painter, QRectF(QPointF(0, 0), area.size()), area);
                painter.end();

                QImage expected(drawn.size(), QImage::Format_ARGB32_Premultiplied);
                expected.fill(Qt::white);
                QPainter reference(&expected);
                // Font and colour are taken from the text itself, so a mismatch can only come from
                // where or how the glyphs are drawn. Both images also share size, format and white
                // ground, as the comparison covers all pixels.
                reference.setFont(text->GetFont());
                reference.setPen(text->GetTextColor());
                reference.drawText(QRectF(QPointF(0, 0), area.size()), row.flags, label);
                reference.end();
                EXPECT_TRUE(drawn == expected);
            }
        }
    }
}
