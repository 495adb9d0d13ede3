// Tests of the editor view: text across the UTF-16 edge, positions, markers, going to a line,
// languages and their keyword sets, completion lists, call tips and folds.
#include <QtCore/QCoreApplication>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyledItemDelegate>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "editor/Qsci.h"

#include <gtest/gtest.h>

#include "appframe/Text.h"
#include "editor/EditorView.h"

namespace {

using editor::EditorView;

TEST(EditorView, TextCrossesTheEdgeAsUtf16AndIsHeldAsUtf8) {
    EditorView view;
    const QString text = QStringLiteral("a\u00e4\U0001F600b\nz");
    view.setDocumentText(appframe::toWideString(text));
    EXPECT_EQ(view.documentText(), text);
    EXPECT_TRUE(view.wideText() == appframe::toWideString(text));
    EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_GETLENGTH), text.toUtf8().size());
    EXPECT_EQ(view.caretOffset(), 0);

    // Text offsets and the control's byte positions, each way: "a" 1 byte, "ä" 2, the emoji 4 bytes
    // and 2 units.
    const struct {
        int offset;
        int position;
    } pairs[] = {{0, 0}, {1, 1}, {2, 3}, {4, 7}, {5, 8}, {7, 10}};
    for (const auto& p : pairs) {
        EXPECT_EQ(view.positionFromOffset(p.offset), p.position) << p.offset;
        EXPECT_EQ(view.offsetFromPosition(p.position), p.offset) << p.position;
    }

    view.setDocumentText(QString());
    EXPECT_TRUE(view.documentText().isEmpty());
}

TEST(EditorView, TheCaretIsClampedToTheText) {
    EditorView view;
    view.setDocumentText(QStringLiteral("abc\u00e4"));
    view.setCaretOffset(-5);
    EXPECT_EQ(view.caretOffset(), 0);
    view.setCaretOffset(99);
    EXPECT_EQ(view.caretOffset(), 4);
    view.setSelectionOffsets(1, 4);
    EXPECT_EQ(view.selectedDocumentText(), QStringLiteral("bc\u00e4"));
    view.replaceSelectionText(QStringLiteral("\u00df"));
    EXPECT_EQ(view.documentText(), QStringLiteral("a\u00df"));
}

TEST(EditorView, ErrorMarkersStayOnTheirLines) {
    EditorView view;
    view.setDocumentText(QStringLiteral("a\nb\nc\nd\ne"));
    view.markErrorLine(1);
    view.markErrorLine(3);
    view.markErrorLine(3);
    view.markErrorLine(9);
    view.markErrorLine(-1);
    EXPECT_EQ(view.errorLines(), (QList<int>{1, 3}));
    EXPECT_TRUE(view.isErrorLine(3));
    EXPECT_FALSE(view.isErrorLine(2));

    // A line inserted above moves the marked lines down with their text.
    view.insertAt(QStringLiteral("new\n"), 0, 0);
    EXPECT_EQ(view.errorLines(), (QList<int>{2, 4}));

    view.clearErrorLines();
    EXPECT_TRUE(view.errorLines().isEmpty());
}

TEST(EditorView, GoToLinePutsTheCaretAtTheLinesStart) {
    EditorView view;
    view.setDocumentText(QStringLiteral("one\ntwo\nthree"));
    const struct {
        int line;
        int offset;
    } cases[] = {{1, 4}, {2, 8}, {0, 0}, {7, 8}, {-3, 0}};
    for (const auto& c : cases) {
        view.goToLine(c.line);
        EXPECT_EQ(view.caretOffset(), c.offset) << c.line;
    }
}

TEST(EditorView, LanguagesAreChosenByName) {
    const struct {
        const char* name;
        const char* lexer;  // null: plain text
    } cases[] = {
        {"KestrelScript", "KestrelScript"}, {"SQL", "SQL"},   {"perl", "Perl"}, {"Python", "Python"},
        {"JavaScript", "JavaScript"},       {"HTML", "HTML"}, {"xml", "XML"},   {"VBScript", nullptr},
        {"", nullptr},
    };
    EditorView view;
    for (const auto& c : cases) {
        view.setLanguage(QString::fromUtf8(c.name));
        if (c.lexer == nullptr) {
            EXPECT_EQ(view.lexer(), nullptr) << c.name;
            EXPECT_TRUE(view.language().isEmpty()) << c.name;
        } else {
            ASSERT_NE(view.lexer(), nullptr) << c.name;
            EXPECT_STREQ(view.lexer()->language(), c.lexer);
        }
    }
}

TEST(EditorView, KeywordSetsFromOutsideReachAStockLexerAndOutliveIt) {
    EditorView view;
    view.setKeywords(0, QStringLiteral("frobnicate\nselect"));
    view.setLanguage(QStringLiteral("SQL"));
    view.setDocumentText(QStringLiteral("frobnicate from"));
    view.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0UL), QsciLexerSQL::Keyword);
    // "from" is one of the lexer's own keywords, which the set given replaced.
    EXPECT_NE(view.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 11UL), QsciLexerSQL::Keyword);
}

TEST(EditorView, ACompletionListCompletesTheTypedWord) {
    EditorView view;
    view.show();
    view.setDocumentText(QStringLiteral("x := al"));
    view.setCaretOffset(7);
    QSignalSpy chosen(&view, &EditorView::completionSelected);

    view.showCompletionList(2, {QStringLiteral("alpha"), QStringLiteral("beta")});
    ASSERT_TRUE(view.completionListShown());
    view.SendScintilla(QsciScintillaBase::SCI_AUTOCCOMPLETE);
    EXPECT_EQ(view.documentText(), QStringLiteral("x := alpha"));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("alpha"));
    EXPECT_EQ(chosen.at(0).at(1).toInt(), 5);

    // The owner may keep the item out of the text.
    QObject::connect(&view, &EditorView::completionSelected, &view, [&view] { view.cancelCompletionList(); });
    view.setDocumentText(QStringLiteral("be"));
    view.setCaretOffset(2);
    view.showCompletionList(2, {QStringLiteral("alpha"), QStringLiteral("beta")});
    view.SendScintilla(QsciScintillaBase::SCI_AUTOCCOMPLETE);
    EXPECT_EQ(view.documentText(), QStringLiteral("be"));
}

// The list is as wide as its widest entry needs (within the 45 characters the view allows), with
// or without images, and every entry has the same height.
TEST(EditorView, ACompletionListIsWideEnoughForItsWidestEntry) {
    EditorView view;
    view.resize(800, 400);
    view.show();
    QPixmap image(12, 12);
    image.fill(Qt::red);
    view.registerCompletionImage(1, image);
    const QString widest = QStringLiteral("dbo.Order_Details_Archive");
    for (const QStringList& items : {QStringList{QStringLiteral("a"), widest, QStringLiteral("WWW")},
                                     QStringList{QStringLiteral("a?1"), widest + QStringLiteral("?1"), QStringLiteral("b?1")}}) {
        SCOPED_TRACE(items.join(' ').toStdString());
        view.setDocumentText(QString());
        view.showCompletionList(0, items);
        ASSERT_TRUE(view.completionListShown());
        QListWidget* list = nullptr;
        for (auto* shown : view.findChildren<QListWidget*>()) {
            list = shown->isVisible() ? shown : list;
        }
        ASSERT_NE(list, nullptr);
        // What the style itself would need for the entries, measured with its own delegate.
        const int shownWidth = list->viewport()->width();
        QStyledItemDelegate styled;
        list->setItemDelegate(&styled);
        EXPECT_GE(shownWidth, list->sizeHintForColumn(0));
        EXPECT_EQ(list->visualItemRect(list->item(0)).height(), list->visualItemRect(list->item(1)).height());
        view.cancelCompletionList();
        list->setItemDelegate(nullptr);
    }
}

// A list of thousands, filled while its view is not told of each entry, shows the entry the typed
// word begins in view, scrolls through all of them and completes what was moved to.
TEST(EditorView, ALongCompletionListShowsAndCompletesTheEntryTheTypedWordBegins) {
    EditorView view;
    view.resize(800, 400);
    view.show();
    QStringList items;
    for (int i = 0; i < 5000; ++i) {
        items << QStringLiteral("name_%1").arg(i, 4, 10, QLatin1Char('0'));
    }
    view.setDocumentText(QStringLiteral("name_15"));
    view.setCaretOffset(7);
    view.showCompletionList(7, items);
    ASSERT_TRUE(view.completionListShown());
    QListWidget* list = nullptr;
    for (auto* shown : view.findChildren<QListWidget*>()) {
        list = shown->isVisible() ? shown : list;
    }
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 5000);
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("name_1500"));
    const QRect current = list->visualItemRect(list->currentItem());
    EXPECT_FALSE(current.isEmpty());
    EXPECT_TRUE(list->viewport()->rect().contains(current));
    list->scrollToItem(list->item(4999));
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(4999)))) << "the last entry is reached";

    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("name_1501"));
    view.SendScintilla(QsciScintillaBase::SCI_AUTOCCOMPLETE);
    EXPECT_EQ(view.documentText(), QStringLiteral("name_1501"));
}

TEST(EditorView, TypedCharactersAreReported) {
    EditorView view;
    view.show();
    QSignalSpy added(&view, &EditorView::characterAdded);
    QTest::keyClicks(&view, QStringLiteral("f("));
    QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_Adiaeresis, Qt::NoModifier, QStringLiteral("\u00e4"));
    QCoreApplication::sendEvent(&view, &umlaut);
    ASSERT_EQ(added.size(), 3);
    EXPECT_EQ(added.at(1).at(0).toInt(), int('('));
    EXPECT_EQ(added.at(2).at(0).toInt(), 0xE4) << "a character, not a byte of it";
    EXPECT_EQ(view.documentText(), QStringLiteral("f(\u00e4"));
}

TEST(EditorView, ACallTipIsShownWhereAsked) {
    EditorView view;
    view.show();
    view.setDocumentText(QStringLiteral("x := substr(a, "));
    view.setCaretOffset(15);
    view.showCallTip(11, QStringLiteral("substr(text, start, length)"));
    EXPECT_TRUE(view.callTipShown());
    EXPECT_EQ(view.callTipText(), QStringLiteral("substr(text, start, length)"));
    view.highlightCallTipArgument();
    view.cancelCallTip();
    EXPECT_FALSE(view.callTipShown());
}

TEST(EditorView, AHoverTextShowsWhereTheMouseRests) {
    EditorView view;
    view.show();
    view.setDocumentText(QStringLiteral("x := 1;"));
    Q_EMIT view.SCN_DWELLSTART(0, 5, 5);
    EXPECT_FALSE(view.callTipShown()) << "no hover text, no tip";

    view.setHoverText(QStringLiteral("Taken from the library"));
    Q_EMIT view.SCN_DWELLSTART(0, 5, 5);
    EXPECT_TRUE(view.callTipShown());
    Q_EMIT view.SCN_DWELLEND(0, 5, 5);
    EXPECT_FALSE(view.callTipShown());
}

TEST(EditorView, HidingFoldsOpensThemAndShowingThemClosesThemAgain) {
    EditorView view;
    view.setLanguage(QStringLiteral("Python"));
    view.setDocumentText(QStringLiteral("def a():\n    x = 1\n    y = 2\ndef b():\n    z = 3\n"));
    view.showFolding(true);
    view.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    view.foldLine(0);
    view.foldLine(3);
    ASSERT_FALSE(view.SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 1UL));

    view.showFolding(false);
    EXPECT_FALSE(view.foldingShown());
    EXPECT_TRUE(view.SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 1UL));
    EXPECT_TRUE(view.SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 4UL));

    // A remembered fold that no longer exists is passed over.
    view.setDocumentText(QStringLiteral("def a():\n    x = 1\n"));
    view.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    view.showFolding(true);
    EXPECT_TRUE(view.foldingShown());
    EXPECT_FALSE(view.SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 1UL));
}

TEST(EditorView, MarginsAndWrapSwitch) {
    EditorView view;
    EXPECT_FALSE(view.lineNumbersShown());
    view.showLineNumbers(true);
    EXPECT_TRUE(view.lineNumbersShown());
    view.showLineNumbers(false);
    EXPECT_FALSE(view.lineNumbersShown());
    view.setWordWrap(true);
    EXPECT_TRUE(view.wordWrapOn());
}

}  // namespace
