// Tests of the editor view: text across the UTF-16 edge, positions, markers, going to a line,
// languages and their keyword sets, completion lists, call tips and folds.
#include <QtCore/QAbstractItemModel>
#include <QtCore/QCoreApplication>
#include <QtCore/QItemSelectionModel>
#include <QtWidgets/QApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QPixmap>
#include <QtWidgets/QListView>
#include <QtWidgets/QStyledItemDelegate>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "editor/Qsci.h"

#include <gtest/gtest.h>

#include <string>

#include "appframe/Text.h"
#include "editor/EditorView.h"

namespace {

using editor::EditorView;

// The sample mixes characters of one, two and four UTF-8 bytes, so the three ways of counting
// differ: 7 UTF-16 units at the edge, 10 bytes in the control. Were one count used for the other,
// the results after "a" would be off.
TEST(EditorView, TextCrossesTheEdgeAsUtf16AndIsHeldAsUtf8) {
    EditorView view;
    const QString text = QStringLiteral("a\u00e4\U0001F600b\nz");
    view.setDocumentText(appframe::toWideString(text));
    EXPECT_EQ(view.documentText(), text);
    EXPECT_TRUE(view.wideText() == appframe::toWideString(text));
    // SCI_GETLENGTH counts bytes: 1 + 2 + 4 + 1 + 1 + 1 = 10 here, where text.size() is 7.
    EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_GETLENGTH), text.toUtf8().size());
    EXPECT_EQ(view.caretOffset(), 0);

    // Text offsets and the control's byte positions, each way: "a" 1 byte, "ä" 2, the emoji 4 bytes
    // and 2 units.
    const struct {
        // Counted in UTF-16 units, as QString does. Offset 3 is left out because it would fall
        // between the two halves of the emoji's surrogate pair, where no character starts; 7 is
        // the end of the text.
        int offset;
        int position;
    } pairs[] = {{0, 0}, {1, 1}, {2, 3}, {4, 7}, {5, 8}, {7, 10}};
    // Both directions are checked from the same pair, so a conversion that is right one way and
    // wrong the other shows up, with the failing number in the message.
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
    // The end is 4 units, though the text takes 5 bytes; a clamp against the byte length would
    // give 5.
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
    // Marking a line twice must not list it twice.
    view.markErrorLine(3);
    view.markErrorLine(9);
    view.markErrorLine(-1);
    EXPECT_EQ(view.errorLines(), (QList<int>{1, 3}));
    EXPECT_TRUE(view.isErrorLine(3));
    EXPECT_FALSE(view.isErrorLine(2));

    // A line inserted above moves the marked lines down with their text.
    view.insertAt(QStringLiteral("new\n"), 0, 0);
    // Markers belong to the text and not to a number: with one line put in front, 1 and 3 become 2
    // and 4.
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
    // The caret is left where the case before put it, so the jumps go both down and up the text.
    for (const auto& c : cases) {
        view.goToLine(c.line);
        EXPECT_EQ(view.caretOffset(), c.offset) << c.line;
    }
}

TEST(EditorView, LanguagesAreChosenByName) {
    // The second name is what the chosen lexer calls itself. It can differ in case from the name
    // asked for: "perl" finds "Perl" and "xml" finds "XML".
    const struct {
        const char* name;
        const char* lexer;  // null: plain text
    } cases[] = {
        {"KestrelScript", "KestrelScript"}, {"SQL", "SQL"},   {"perl", "Perl"}, {"Python", "Python"},
        {"JavaScript", "JavaScript"},       {"HTML", "HTML"}, {"xml", "XML"},   {"VBScript", nullptr},
        {"", nullptr},
    };
    // One view goes through the whole table, so a name without a lexer comes after names that had
    // one. A lexer left over from "xml" would fail the "VBScript" case.
    EditorView view;
    for (const auto& c : cases) {
        view.setLanguage(QString::fromUtf8(c.name));
        if (c.lexer == nullptr) {
            EXPECT_EQ(view.lexer(), nullptr) << c.name;
            EXPECT_TRUE(view.language().isEmpty()) << c.name;
        } else {
            // The next line dereferences the lexer, so a null one has to end the test here.
            ASSERT_NE(view.lexer(), nullptr) << c.name;
            // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
            EXPECT_STREQ(view.lexer()->language(), c.lexer);
        }
    }
}

TEST(EditorView, KeywordSetsFromOutsideReachAStockLexerAndOutliveIt) {
    EditorView view;
    // Given before there is a lexer, so the view has to keep the set and hand it over when a
    // language is chosen. The names are separated by a line end here.
    view.setKeywords(0, QStringLiteral("frobnicate\nselect"));
    view.setLanguage(QStringLiteral("SQL"));
    view.setDocumentText(QStringLiteral("frobnicate from"));
    // Styles from byte 0 to the end, which -1 stands for. Scintilla otherwise styles when it
    // paints, and this view is never shown, so the styles read below would not be there yet.
    view.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    // Byte 0 is the "f" of "frobnicate". That word takes bytes 0 to 9 and the space byte 10, which
    // puts "from" at 11.
    EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0UL), QsciLexerSQL::Keyword);
    // "from" is one of the lexer's own keywords, which the set given replaced.
    EXPECT_NE(view.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 11UL), QsciLexerSQL::Keyword);
}

// The list the view shows, its popup's.
QListView* completionList(const EditorView& view) { return view.findChild<QListView*>(QStringLiteral("completionList")); }

TEST(EditorView, ACompletionListCompletesTheTypedWord) {
    EditorView view;
    view.show();
    view.setDocumentText(QStringLiteral("x := al"));
    view.setCaretOffset(7);
    QSignalSpy chosen(&view, &EditorView::completionSelected);

    // The first argument is how many characters before the caret belong to the word: 2 for "al".
    // With the caret at 7 the word starts at 5, the offset that the signal reports below.
    view.showCompletionList(2, {QStringLiteral("alpha"), QStringLiteral("beta")});
    ASSERT_TRUE(view.completionListShown());
    // The key goes to the view, not to the list: the view keeps the keyboard while the list is
    // open and acts on the list's behalf.
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.documentText(), QStringLiteral("x := alpha"));
    // The spy's first entry is read next, so a missing signal has to end the test here.
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("alpha"));
    EXPECT_EQ(chosen.at(0).at(1).toInt(), 5);

    // The owner may keep the item out of the text.
    QObject::connect(&view, &EditorView::completionSelected, &view, [&view] { view.cancelCompletionList(); });
    view.setDocumentText(QStringLiteral("be"));
    view.setCaretOffset(2);
    view.showCompletionList(2, {QStringLiteral("alpha"), QStringLiteral("beta")});
    // The slot connected above runs inside this key click, as sender and receiver are one object
    // in one thread. Its cancel therefore comes before the click returns, and "be" has to stay as
    // typed.
    QTest::keyClick(&view, Qt::Key_Return);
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
    // The number is what an entry refers to: "?1" at the end of an entry asks for image 1.
    view.registerCompletionImage(1, image);
    const QString widest = QStringLiteral("dbo.Order_Details_Archive");
    // The first round has plain entries, the second the same kind of entries with an image. The
    // widest stands in the middle, so a width taken from the first or the last entry alone would
    // be too small.
    for (const QStringList& items : {QStringList{QStringLiteral("a"), widest, QStringLiteral("WWW")},
                                     QStringList{QStringLiteral("a?1"), widest + QStringLiteral("?1"), QStringLiteral("b?1")}}) {
        SCOPED_TRACE(items.join(' ').toStdString());
        view.setDocumentText(QString());
        // Nothing is typed, so the word is empty and starts at the caret.
        view.showCompletionList(0, items);
        ASSERT_TRUE(view.completionListShown());
        QListView* list = completionList(view);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible());
        QAbstractItemModel* entries = list->model();
        EXPECT_EQ(list->visualRect(entries->index(0, 0)).height(), list->visualRect(entries->index(1, 0)).height());
        // What the style itself would need for the entries, measured with its own delegate.
        const int shownWidth = list->viewport()->width();
        // Kept so that it can be put back: setItemDelegate neither takes ownership of a delegate
        // nor hands back the one before it.
        QAbstractItemDelegate* own = list->itemDelegate();
        QStyledItemDelegate styled;
        list->setItemDelegate(&styled);
        EXPECT_GE(shownWidth, list->sizeHintForColumn(0));
        // Has to come before the round ends, as styled is destroyed there and the list would be
        // left without the delegate it was made with.
        list->setItemDelegate(own);
        view.cancelCompletionList();
    }
}

// A list of thousands shows the entry the typed word begins in view, scrolls through all of them
// and completes what was moved to.
TEST(EditorView, ALongCompletionListShowsAndCompletesTheEntryTheTypedWordBegins) {
    EditorView view;
    view.resize(800, 400);
    view.show();
    QStringList items;
    for (int i = 0; i < 5000; ++i) {
        // Padding to four digits makes alphabetical order the same as numeric order, from
        // name_0000 to name_4999.
        items << QStringLiteral("name_%1").arg(i, 4, 10, QLatin1Char('0'));
    }
    view.setDocumentText(QStringLiteral("name_15"));
    view.setCaretOffset(7);
    // All 7 characters of "name_15" are typed. A hundred entries begin with them, name_1500 to
    // name_1599, and the first of these is the one to be chosen.
    view.showCompletionList(7, items);
    ASSERT_TRUE(view.completionListShown());
    QListView* list = completionList(view);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->model()->rowCount(), 5000);
    // value(0) gives an invalid index when nothing is selected, which the next check catches;
    // at(0) would be out of range.
    const QModelIndex chosen = list->selectionModel()->selectedRows().value(0);
    ASSERT_TRUE(chosen.isValid());
    EXPECT_EQ(chosen.data().toString(), QStringLiteral("name_1500"));
    const QRect current = list->visualRect(chosen);
    // A row that is not laid out has an empty rectangle, so this is settled before asking whether
    // the rectangle lies in the viewport.
    EXPECT_FALSE(current.isEmpty());
    EXPECT_TRUE(list->viewport()->rect().contains(current));
    const QModelIndex last = list->model()->index(4999, 0);
    list->scrollTo(last);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(last))) << "the last entry is reached";

    // scrollTo moved the view of the list but not its selection, so Down goes on from name_1500
    // and not from the last entry.
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(list->selectionModel()->selectedRows().value(0).data().toString(), QStringLiteral("name_1501"));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.documentText(), QStringLiteral("name_1501"));
}

// The text with the caret where "|" stands.
void placeCaret(EditorView& view, const QString& textWithCaret) {
    // Removes each bar, while the caret goes to the first one, so the text must hold exactly one
    // and cannot contain a bar of its own.
    view.setDocumentText(QString(textWithCaret).remove(u'|'));
    // The bar's index in the marked text is also the caret's offset in the text without it,
    // because what comes before the bar is the same in both: "x al|" gives 4.
    view.setCaretOffset(static_cast<int>(textWithCaret.indexOf(u'|')));
}

// A step typed as text, or a key named in brackets ("[Down]").
void pressStep(EditorView& view, const QString& step) {
    // A step that begins with a bracket is read as a key, so an opening square bracket cannot be
    // typed as text through this helper.
    if (step.startsWith(u'[')) {
        // Cuts the two brackets off and lets QKeySequence read the name, so "[PgDown]" becomes
        // "PgDown". Only the first key of the sequence is sent.
        const QKeySequence key(step.mid(1, step.size() - 2));
        QTest::keyClick(&view, key[0].key(), key[0].keyboardModifiers());
    } else {
        QTest::keyClicks(&view, step);
    }
}

// The list under the user's keys: what each sequence leaves shown, chosen and in the text.
TEST(EditorView, TheCompletionListAnswersTheUsersKeys) {
    struct Case {
        const char* text;
        // How many characters before the caret make up the word when the list opens, counted in
        // characters: "Grö" is 3, though it takes 4 bytes.
        int typed;
        // Done in order after the list has opened; with none, the case checks the list just as it
        // opens.
        QStringList steps;
        bool shown;
        // Empty when no entry begins with the word, and also once the list is closed, even if an
        // entry was just completed.
        const char* chosen;
        const char* after;  // the text with the caret where "|" stands
    };
    // Backspace depends on the word's length at opening. From "al", typing "pi" and deleting one
    // leaves "alp", longer than at opening, and the list stays. Typing "p" and deleting it comes
    // back to "al", and the list closes. A word that no entry begins, as "ab", keeps the list open
    // with nothing chosen, and Return then closes it without touching the text.
    const Case cases[] = {
        {"x al|", 2, {}, true, "alpha", "x al|"},
        {"x AL|", 2, {}, true, "alpha", "x AL|"},
        {"x al|", 2, {"p", "i"}, true, "Alpine", "x alpi|"},
        {"x al|", 2, {"p", "i", "[Backspace]"}, true, "alpha", "x alp|"},
        {"x al|", 2, {"p", "[Backspace]"}, false, "", "x al|"},
        {"x ab|", 2, {}, true, "", "x ab|"},
        {"x |", 0, {"[Down]"}, true, "Alpine", "x |"},
        {"x |", 0, {"[Up]"}, true, "alpha", "x |"},
        {"x |", 0, {"[End]", "[Down]"}, true, "Größe", "x |"},
        {"x |", 0, {"[End]", "[Home]"}, true, "alpha", "x |"},
        {"x |", 0, {"[PgDown]"}, true, "Größe", "x |"},
        {"x |", 0, {"[PgDown]", "[PgUp]"}, true, "alpha", "x |"},
        {"x a|", 1, {"[Left]"}, false, "", "x |a"},
        {"x a|b", 1, {"[Del]"}, true, "alpha", "x a|"},
        {"x a|", 1, {"("}, false, "", "x a(|"},
        {"x a|", 1, {"."}, true, "", "x a.|"},
        {"x a|", 1, {"[Tab]"}, false, "", "x alpha|"},
        {"x a|", 1, {"[Return]"}, false, "", "x alpha|"},
        {"x a|", 1, {"[Esc]"}, false, "", "x a|"},
        {"x q|", 1, {"[Return]"}, false, "", "x q|"},
        {"x alp| more", 3, {"[Return]"}, false, "", "x alpha| more"},
        {"x Grö|", 3, {"ß", "[Return]"}, false, "", "x Größe|"},
    };
    // The order counts: "al" begins both "alpha" and "Alpine" when case is ignored, and the first
    // is chosen. With five entries, fewer than a page, Page Down lands on the last.
    const QStringList items{"alpha", "Alpine", "beta", "Betamax", "Größe"};
    {
        EditorView view;
        view.resize(400, 300);
        view.show();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " " + c.steps.join(' ').toStdString());
            placeCaret(view, QString::fromUtf8(c.text));
            view.showCompletionList(c.typed, items);
            ASSERT_TRUE(view.completionListShown());
            for (const QString& step : c.steps) {
                pressStep(view, step);
            }
            EXPECT_EQ(view.completionListShown(), c.shown);
            EXPECT_EQ(view.currentCompletion(), QString::fromUtf8(c.chosen));
            const QString after = QString::fromUtf8(c.after);
            EXPECT_EQ(view.documentText(), QString(after).remove(u'|'));
            EXPECT_EQ(view.caretOffset(), after.indexOf(u'|'));
            // Many cases end with the list still open, and the view is shared, so it is closed
            // before the next case sets its text.
            view.cancelCompletionList();
        }

        // The owner hears of the choice with where the word starts, and may keep it out.
        QSignalSpy chosen(&view, &EditorView::completionSelected);
        placeCaret(view, QStringLiteral("ä := be|"));
        view.showCompletionList(2, items);
        QTest::keyClick(&view, Qt::Key_Return);
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("beta"));
        // Counted in UTF-16 units: "ä := " is 5 of them but 6 bytes, so a byte position handed out
        // by mistake would show as 6.
        EXPECT_EQ(chosen.at(0).at(1).toInt(), 5);
        EXPECT_EQ(view.documentText(), QStringLiteral("ä := beta"));
        // A single undo has to take back both the removal of "be" and the insertion of "beta";
        // were they two steps, the text would be "ä := " here.
        view.undo();
        EXPECT_EQ(view.documentText(), QStringLiteral("ä := be")) << "the completion is one step to undo";
        // Connected only now, since the slot would have kept "beta" out of the text above.
        QObject::connect(&view, &EditorView::completionSelected, &view, [&view] { view.cancelCompletionList(); });
        placeCaret(view, QStringLiteral("be|"));
        view.showCompletionList(2, items);
        QTest::keyClick(&view, Qt::Key_Return);
        EXPECT_EQ(view.documentText(), QStringLiteral("be")) << "the owner kept the item out";
        EXPECT_FALSE(view.completionListShown());
    }
}

// A double-click sent to the list itself: the test's mouse finds its widget by window, and the
// popup is a window of the tooltips' kind, which it passes over.
void doubleClick(QWidget& widget, const QPoint& at) {
    // The order in which Qt delivers a double-click: the second press arrives as
    // MouseButtonDblClick, in place of another MouseButtonPress.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // The buttons held after the event: none once the left one is released, though it is still
        // the button that the event is about.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        // sendEvent handles the event before it returns, so the event may live on the stack and
        // its effect can be checked right after.
        QApplication::sendEvent(&widget, &event);
    }
}

// Thousands of entries: the popup opens under the word, ten rows high, the entry the word begins
// chosen and in view; Page Down moves ten, and a double-click completes. Entries with images show
// them; the widest entry fits, a very long one is cut at 45 characters.
TEST(EditorView, TheCompletionListShowsThousandsUnderTheWord) {
    EditorView view;
    view.resize(800, 400);
    view.show();
    QStringList items;
    for (int i = 0; i < 5000; ++i) {
        items << QStringLiteral("name_%1").arg(i, 4, 10, QLatin1Char('0'));
    }
    placeCaret(view, QStringLiteral("\nselect name_15|"));
    view.showCompletionList(7, items);
    QListView* list = completionList(view);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->model()->rowCount(), 5000);
    EXPECT_EQ(view.currentCompletion(), QStringLiteral("name_1500"));
    const QModelIndex current = list->selectionModel()->selectedRows().value(0);
    EXPECT_EQ(current.data().toString(), QStringLiteral("name_1500"));
    const int rowHeight = list->visualRect(current).height();
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(current)));
    // The list is capped at ten rows, and the height has to be a whole number of rows, so no entry
    // is cut at the bottom.
    EXPECT_EQ(list->viewport()->height(), 10 * rowHeight);

    // Under the word's line, its left edge at the word's start.
    const int wordStart = view.positionFromOffset(8);
    // Scintilla gives the point relative to the viewport, while the popup is a window of its own
    // whose geometry is in screen coordinates, so the point is mapped before the two are compared.
    const QPoint word = view.viewport()->mapToGlobal(
        QPoint(static_cast<int>(view.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, static_cast<long>(wordStart))),
               static_cast<int>(view.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, static_cast<long>(wordStart)))));
    const int lineHeight = static_cast<int>(view.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 1UL));
    // The popup's top may lie from one pixel above the line's bottom to two below it: close to the
    // word without covering it.
    EXPECT_GE(list->geometry().top(), word.y() + lineHeight - 1);
    EXPECT_LE(list->geometry().top(), word.y() + lineHeight + 2);
    EXPECT_NEAR(list->geometry().left(), word.x(), 8);

    // From name_1500, ten rows on.
    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_EQ(view.currentCompletion(), QStringLiteral("name_1510"));
    // Besides reaching the end, this scrolls the last ten entries into view, among them 4995. The
    // double-click below needs that row on screen, as it aims at the middle of its rectangle.
    QTest::keyClick(&view, Qt::Key_End);
    const QModelIndex last = list->model()->index(4999, 0);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(last))) << "the last entry is reached";
    // Sent to the viewport, which is the widget that gets the mouse in an item view and the one
    // visualRect measures in.
    doubleClick(*list->viewport(), list->visualRect(list->model()->index(4995, 0)).center());
    // The typed "name_15" is replaced as a whole, although the chosen entry does not begin with
    // it; appending only the missing letters would not work here.
    EXPECT_EQ(view.documentText(), QStringLiteral("\nselect name_4995"));
    EXPECT_FALSE(list->isVisible());

    QPixmap image(12, 12);
    image.fill(Qt::red);
    view.registerCompletionImage(1, image);
    const QString widest = QStringLiteral("dbo.Order_Details_Archive");
    const QString tooLong(80, u'W');
    for (const QStringList& entries : {QStringList{"a", widest, "WWW"}, QStringList{"a?1", widest + "?1", "b?1"}}) {
        SCOPED_TRACE(entries.join(' ').toStdString());
        view.setDocumentText(QString());
        view.showCompletionList(0, entries);
        // The widget found at the start is shown again for later lists, so the pointer stays good
        // across them.
        ASSERT_TRUE(list->isVisible());
        // The image number is taken off the entry and is not part of its text.
        EXPECT_EQ(list->model()->index(1, 0).data().toString(), widest);
        EXPECT_EQ(list->model()->index(1, 0).data(Qt::DecorationRole).isNull(), !entries[0].endsWith(QStringLiteral("?1")));
        QStyledItemDelegate styled;
        QAbstractItemDelegate* own = list->itemDelegate();
        list->setItemDelegate(&styled);
        EXPECT_GE(list->viewport()->width(), list->sizeHintForColumn(0));
        list->setItemDelegate(own);
        // With fewer than ten entries the popup shrinks to them: three here.
        EXPECT_EQ(list->viewport()->height(), 3 * list->visualRect(list->model()->index(0, 0)).height());
        view.cancelCompletionList();
    }
    view.showCompletionList(0, {tooLong});
    EXPECT_LE(list->viewport()->width(), 45 * QFontMetrics(list->font()).averageCharWidth());
    // Even with its frame the popup is narrower than the 80 letters, so the cap above really cuts
    // this entry.
    EXPECT_LT(list->width(), QFontMetrics(list->font()).horizontalAdvance(tooLong));
}

TEST(EditorView, TypedCharactersAreReported) {
    EditorView view;
    view.show();
    QSignalSpy added(&view, &EditorView::characterAdded);
    QTest::keyClicks(&view, QStringLiteral("f("));
    // Built by hand so that the character arrives as the text of a single key press.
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
    // Offset 11 is the opening parenthesis: "x := " takes 5 characters and "substr" 6. The tip's
    // place is given separately from the caret, which stands at 15, past the first comma.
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
    // The signal that Scintilla sends when the mouse rests is emitted by hand, with a text
    // position and a point, so the test need not wait for a real mouse.
    Q_EMIT view.SCN_DWELLSTART(0, 5, 5);
    EXPECT_FALSE(view.callTipShown()) << "no hover text, no tip";

    view.setHoverText(QStringLiteral("Taken from the library"));
    Q_EMIT view.SCN_DWELLSTART(0, 5, 5);
    EXPECT_TRUE(view.callTipShown());
    // Sent when the mouse moves on; the tip has to go then without the hover text being cleared.
    Q_EMIT view.SCN_DWELLEND(0, 5, 5);
    EXPECT_FALSE(view.callTipShown());
}

TEST(EditorView, HidingFoldsOpensThemAndShowingThemClosesThemAgain) {
    EditorView view;
    view.setLanguage(QStringLiteral("Python"));
    view.setDocumentText(QStringLiteral("def a():\n    x = 1\n    y = 2\ndef b():\n    z = 3\n"));
    view.showFolding(true);
    // The lexer sets the fold levels while it styles, and this view is never painted, so without
    // this call foldLine would find no fold to close.
    view.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    view.foldLine(0);
    view.foldLine(3);
    ASSERT_FALSE(view.SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 1UL));

    view.showFolding(false);
    EXPECT_FALSE(view.foldingShown());
    // One line from within each fold: both have to be open, or text would stay hidden with no
    // margin left to open it from.
    EXPECT_TRUE(view.SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 1UL));
    EXPECT_TRUE(view.SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 4UL));

    // A remembered fold that no longer exists is passed over.
    view.setDocumentText(QStringLiteral("def a():\n    x = 1\n"));
    // The new text needs its own fold levels before the remembered folds are tried on it.
    view.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    view.showFolding(true);
    EXPECT_TRUE(view.foldingShown());
    EXPECT_FALSE(view.SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 1UL));
}

TEST(EditorView, MarginsAndWrapSwitch) {
    EditorView view;
    // Line numbers are off until asked for.
    EXPECT_FALSE(view.lineNumbersShown());
    view.showLineNumbers(true);
    EXPECT_TRUE(view.lineNumbersShown());
    view.showLineNumbers(false);
    EXPECT_FALSE(view.lineNumbersShown());
    view.setWordWrap(true);
    EXPECT_TRUE(view.wordWrapOn());
}

}  // namespace
