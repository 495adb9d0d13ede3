// Tests of the SQL designer's text pane on a test host standing for the designer dialog: keywords
// from the server, completion of columns and tables as the user types, the messages when there is
// nothing to list, and the read-only graphical mode.
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtCore/QItemSelectionModel>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "connection/model/ConnectionDataSource.h"
#include "connection/model/ServerList.h"
#include "editor/EditorView.h"
#include "editor/Qsci.h"
#include "editors/ui/SQLView.h"
#include "editors/ui/ScriptWords.h"
#include "grids/model/CalculablePropertyCache.h"
#include "shell/model/IntellisenseLists.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "shell/tests/ServerDataFixture.h"
#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/ui/SQLDesignerHost.h"

namespace {

class SqlViewUI : public iShellUI {
public:
    void ShowExceptionDialog(kestrel::Exception&) override { ++reports; }
    void PostLostSession() override {}
    int reports = 0;
};

// The designer dialog as the pane sees it: a real parser holding the catalogue's tables, the
// columns of the tables the server describes, and a record of what the pane asked for.
class SqlPaneHost : public QWidget, public iSQLDesignerHost {
public:
    int GetMode() const override { return mode; }
    bool AreResultsShown() const override { return false; }
    SQLParser* GetParser() override { return &parser; }
    iSQLConditionTarget* GetConditionTarget() override { return nullptr; }
    void SwitchToGraphical() override { calls.push_back("graphical"); }
    void SwitchToEdit() override { calls.push_back("edit"); }
    void ShowResults() override { calls.push_back("results"); }
    // Recorded as "mode 0" or "mode 1", so a test can tell from the last entry which mode the pane
    // last reported.
    void UpdateGraphicsModeParameter(bool graphical) override { calls.push_back(graphical ? "mode 1" : "mode 0"); }
    QFont GetWhereListFont() const override { return font(); }
    bool IsRunnable() const override { return true; }
    void PlaceHintLabels() override {}
    // The lookup is recorded before the search, so an unknown table leaves a trace too. The map
    // compares names exactly: "dbo.Orders" fills the array and returns true, while "dbo.orders"
    // returns false and leaves the array as it came.
    bool GetTableColumnsByName(const kestrel::WideString& name, kestrel::Array<kestrel::WideString>& columns) override {
        // A null string has to become an empty one first, because building a std::u16string from a
        // null pointer is undefined.
        const std::u16string table = name.isNull() ? u"" : name.c_str();
        calls.push_back("columns " + QString::fromStdU16String(table).toStdString());
        const auto found = described.find(table);
        if (found == described.end()) {
            return false;
        }
        // The two general entries come ahead of the columns whatever clause the caret is in. The
        // where clause cases expect only Id, Name and Total, so it is the pane that has to drop
        // these two there.
        for (const char16_t* column : {u"*", u"[All]"}) {
            columns.add(kestrel::WideString(column));
        }
        for (const auto& column : found->second) {
            columns.add(kestrel::WideString(column.c_str()));
        }
        return true;
    }
    bool DoCheckCol(bool, int, const kestrel::WideString&) override { return false; }
    bool DoTable(bool, int) override { return false; }
    bool DoJoin(bool, const kestrel::WideString&, const kestrel::WideString&, const kestrel::WideString&,
                const kestrel::WideString&) override {
        return false;
    }
    void DeleteTableConditions(const kestrel::WideString&, const kestrel::WideString&) override {}
    QMap<QString, QPoint>& GetTablePositions() override { return positions; }
    void InsertTextAndSelect(const kestrel::WideString&) override {}
    bool SetTableAlias(int, const kestrel::WideString&) override { return false; }
    QMap<QString, QPoint> positions;

    // Tests set this by hand together with SetGraphicalMode: 0 goes with false, 1 with true.
    // Changing one without the other would let the pane and its host disagree.
    int mode = 0;
    SQLParser parser;
    // Only dbo.Orders has columns here. The other tables are known to the parser by name alone, so
    // asking for their columns fails.
    std::map<std::u16string, std::vector<std::u16string>> described{{u"dbo.Orders", {u"Id", u"Name", u"Total"}}};
    std::vector<std::string> calls;
};

class SqlViewTest : public testing::Test {
protected:
    // The order matters: the logon supplies the connection the word lists are built on, and those
    // lists are in place before InitializeLexer runs, since the keyword test expects the server's
    // words to be coloured.
    SqlViewTest() : server(sqlScenario()) {
        primary = shelltest::logOnPrimary(server);
        lists = std::make_unique<CIntellisenseLists>(ConnectionDataSource(primary.get()), ui);
        scriptwords::SetLists(lists.get());
        // Takes the place of a user at a message box and keeps its text, so a test can check both
        // which messages came and that none did. The lambda holds this fixture's address, hence
        // its removal in the destructor.
        appframe::MessageBox::setAnswerer([this](QMessageBox& box) { boxes << box.text(); });
        // Defined out of alphabetical order on purpose of the checks: the F4 cases expect
        // Accounts, dbo.Customers, dbo.Orders, so a list in plain order of definition would fail
        // them.
        for (const char16_t* table : {u"dbo.Orders", u"dbo.Customers", u"Accounts"}) {
            host.parser.DefineTable(kestrel::WideString(u"Table"), kestrel::WideString(table), kestrel::WideString(u""), false);
        }
        view = new CSQLView(&host);
        view->SetOwner(&host);
        view->InitializeLexer(false);
        // The button geometry checked in the last test follows from this size: 600 by 300 puts the
        // results button at x 400 and y 278.
        host.resize(600, 300);
        view->setGeometry(0, 0, 600, 300);
        host.show();
        QApplication::setActiveWindow(&host);
        // Key and focus handling depend on an active window, so the wait comes before the editor
        // is given the focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        view->Control().setFocus();
    }
    ~SqlViewTest() override {
        // Checked here so that it holds for the whole fixture: an exception reported to the shell
        // fails a test even if its own checks passed.
        EXPECT_EQ(ui.reports, 0);
        appframe::MessageBox::setAnswerer(nullptr);
        scriptwords::SetLists(nullptr);
        CCalculablePropertyCache::GetApplicationCache().Clear();
        CQNServerList::GetInstance().Clear();
    }

    static standin::Scenario sqlScenario() {
        standin::Scenario s = shelltest::designerServer("9.0");
        s.database.dataObjects = {{"SQLKeyWords", shelltest::arrayList({{"Keywords", {"pivotal", "tablesample"}}})}};
        return s;
    }

    // The text with the caret where "|" stands.
    void place(const QString& textWithCaret) {
        // The index is taken while the bar is still in the text and stays right after its removal,
        // as only what follows it moves: "select | from t" gives 7. A text without a bar would
        // give -1, so callers must include one.
        const int caret = static_cast<int>(textWithCaret.indexOf(u'|'));
        view->SetSQLText(appframe::toWideString(QString(textWithCaret).remove(u'|')));
        view->Control().setCaretOffset(caret);
    }
    QString text() const { return view->Control().documentText(); }
    // The entries of the completion list shown, read by walking it from its top with the keys;
    // none when no list is shown. The selection ends on the last entry.
    QStringList shownList() {
        QStringList entries;
        // Without this check the Home and Down keys would go to the text and move its caret
        // instead of walking a list.
        if (!view->Control().completionListShown()) {
            return entries;
        }
        key(Qt::Key_Home);
        for (int i = 0; i < 100; ++i) {
            const QString entry = view->Control().currentCompletion();
            // Down on the last entry leaves the choice where it is, so reading the same entry
            // twice marks the end: o, dbo.Orders, dbo.Orders stops with two entries. Two equal
            // neighbours would end the walk early, and the bound of 100 stops a list that never
            // settles.
            if (!entries.isEmpty() && entries.back() == entry) {
                break;
            }
            entries << entry;
            key(Qt::Key_Down);
        }
        return entries;
    }
    // The view's own list, as the user sees it: its rows and the row chosen.
    QListView* popupList() const { return view->Control().findChild<QListView*>(QStringLiteral("completionList")); }
    static QStringList listRows(const QListView& list) {
        QStringList rows;
        for (int row = 0; row < list.model()->rowCount(); ++row) {
            rows << list.model()->index(row, 0).data().toString();
        }
        return rows;
    }
    // With no row selected, value(0) is an invalid index whose data reads as an empty string, so
    // "nothing chosen" compares equal to "".
    static QString chosenRow(const QListView& list) { return list.selectionModel()->selectedRows().value(0).data().toString(); }
    // The caret's line on screen, from the caret's x.
    QRect caretRect() const {
        editor::EditorView& control = view->Control();
        // This is Scintilla's own position, counted in bytes, which is what the two point messages
        // expect. The control's caretOffset counts characters and would differ after a letter such
        // as ö.
        const long caret = control.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        const int x = static_cast<int>(control.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, caret));
        const int y = static_cast<int>(control.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, caret));
        const int height = static_cast<int>(control.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
        // Mapped to screen coordinates because the popup is a window of its own, so its geometry
        // is given on the screen and not within the editor.
        return QRect(control.viewport()->mapToGlobal(QPoint(x, y)), QSize(1, height));
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(&view->Control(), k, mods); }
    void type(const QString& typed) { QTest::keyClicks(&view->Control(), typed); }
    void cancelList() {
        if (view->Control().completionListShown()) {
            view->Control().cancelCompletionList();
        }
    }

    // Members are destroyed in reverse order, so this order keeps the host and its pane from
    // outliving the word lists, and the lists from outliving the connection and the shell object
    // they were built with. The server goes last.
    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> primary;
    SqlViewUI ui;
    std::unique_ptr<CIntellisenseLists> lists;
    QStringList boxes;
    SqlPaneHost host;
    CSQLView* view = nullptr;
};

TEST_F(SqlViewTest, ADotAfterAnAliasOrATableListsItsColumns) {
    struct Case {
        const char* text;
        const char* typed;
        QStringList list;
    };
    // An alias is found whatever its case, so "O." works for o, but a catalogue name must match
    // exactly. "*" and "[All]" are offered in the select list and left out in the where clause,
    // and a full table name works even with no from clause.
    const Case cases[] = {
        {"select | from dbo.Orders o", "O.", {"*", "[All]", "Id", "Name", "Total"}},
        {"select | from dbo.Orders o", "o.", {"*", "[All]", "Id", "Name", "Total"}},
        {"select * from dbo.Orders where |", "dbo.Orders.", {"Id", "Name", "Total"}},
        {"select * from dbo.Orders o where |", "o.", {"Id", "Name", "Total"}},
        {"select |", "dbo.Orders.", {"*", "[All]", "Id", "Name", "Total"}},
        {"select * from dbo.Orders where |", "x.", {}},
        {"select * from dbo.Orders where |", "dbo.orders.", {}},  // a catalogue name matches exactly
    };
    for (const Case& c : cases) {
        place(QString::fromLatin1(c.text));
        type(QString::fromLatin1(c.typed));
        EXPECT_EQ(shownList(), c.list) << c.text << " / " << c.typed;
        // The list is still open after being read, so it is closed here to keep the next case from
        // typing into it.
        cancelList();
    }
}

TEST_F(SqlViewTest, AllWritesEveryColumnAndLeavesTheCaretAfterThem) {
    place("select | from dbo.Orders o");
    type("o.");
    ASSERT_EQ(shownList().value(1), QStringLiteral("[All]"));
    // Reading the list left the choice on Total, so Home and one Down are needed to reach "[All]",
    // the second row.
    key(Qt::Key_Home);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    // The prefix typed before the dot is repeated for each column, and neither "*" nor "[All]"
    // itself is written. The caret then stands at 28, the length of "select o.Id, o.Name,
    // o.Total".
    EXPECT_EQ(text(), QStringLiteral("select o.Id, o.Name, o.Total from dbo.Orders o"));
    EXPECT_EQ(view->Control().caretOffset(), static_cast<int>(QStringLiteral("select o.Id, o.Name, o.Total").size()));
    EXPECT_FALSE(view->Control().completionListShown());
}

TEST_F(SqlViewTest, TheTableKeysListTheCatalogueOrTheStatementsTables) {
    struct Case {
        const char* text;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QStringList list;
    };
    // In the from clause or an empty text the whole catalogue is listed. In the select list or the
    // where clause it is the statement's own tables, aliases first, so Accounts is absent there; a
    // table with an alias appears under both names.
    const Case cases[] = {
        {"select * from |", Qt::Key_F4, Qt::NoModifier, {"Accounts", "dbo.Customers", "dbo.Orders"}},
        {"|", Qt::Key_F4, Qt::NoModifier, {"Accounts", "dbo.Customers", "dbo.Orders"}},
        {"select | from dbo.Orders o, dbo.Customers", Qt::Key_F4, Qt::NoModifier, {"o", "dbo.Customers", "dbo.Orders"}},
        {"select * from dbo.Orders o where |", Qt::Key_Space, Qt::ControlModifier, {"o", "dbo.Orders"}},
    };
    for (const Case& c : cases) {
        place(QString::fromLatin1(c.text));
        key(c.key, c.mods);
        EXPECT_EQ(shownList(), c.list) << c.text;
        cancelList();
    }
    EXPECT_TRUE(boxes.isEmpty());
}

// What the user sees of F4's list: the catalogue's tables in a list under the caret, the choice
// following what is typed among all of them (the list is not narrowed), Enter writing the choice.
TEST_F(SqlViewTest, TheTableListShowsUnderTheCaretAndTypingMovesItsChoice) {
    place("select *\r\nfrom |");
    key(Qt::Key_F4);
    QListView* list = popupList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(listRows(*list), (QStringList{"Accounts", "dbo.Customers", "dbo.Orders"}));
    EXPECT_EQ(chosenRow(*list), QStringLiteral("Accounts"));
    const QRect caret = caretRect();
    EXPECT_GE(list->geometry().top(), caret.bottom());
    EXPECT_LE(list->geometry().top(), caret.bottom() + caret.height());
    EXPECT_NEAR(list->geometry().left(), caret.left(), 8);

    struct Step {
        const char* typed;
        const char* chosen;
    };
    // The typed parts add up: "d" chooses the first name beginning with it, "dBO.o" moves on to
    // dbo.Orders with case ignored, and "dBO.ox" matches nothing, which clears the choice but
    // keeps the list open with its three rows.
    const Step steps[] = {{"d", "dbo.Customers"}, {"BO.o", "dbo.Orders"}, {"x", ""}};
    for (const Step& step : steps) {
        type(QString::fromLatin1(step.typed));
        EXPECT_TRUE(list->isVisible()) << step.typed;
        EXPECT_EQ(listRows(*list).size(), 3) << step.typed;
        EXPECT_EQ(chosenRow(*list), QString::fromLatin1(step.chosen)) << step.typed;
    }
    // Removing the x brings back the prefix "dBO.o" and with it the choice. Enter then replaces
    // that prefix by the catalogue's spelling, so the text ends in "dbo.Orders".
    key(Qt::Key_Backspace);
    EXPECT_EQ(chosenRow(*list), QStringLiteral("dbo.Orders"));
    key(Qt::Key_Return);
    EXPECT_EQ(text(), QStringLiteral("select *\r\nfrom dbo.Orders"));
    EXPECT_EQ(view->Control().caretOffset(), static_cast<int>(text().size()));
    EXPECT_FALSE(list->isVisible());
}

// Each way of leaving the list, from "dbo." with dbo.Customers chosen: what is written, if anything.
TEST_F(SqlViewTest, TheTableListCompletesOrLeavesTheTextAsTheUserEndsIt) {
    // A second widget to move the focus to. It is a child of the host but lives on the stack, and
    // as it is destroyed before the host it takes itself off the host's children and is not
    // deleted twice.
    QLineEdit elsewhere(&host);
    elsewhere.setGeometry(0, 0, 10, 10);
    elsewhere.show();
    struct Case {
        const char* how;
        std::function<void(QListView&)> end;
        const char* text;
    };
    // Only Tab, Enter and a double-click write the choice. Backspace here deletes the dot, which
    // was there before the list opened, and so closes it, unlike a Backspace over a letter typed
    // while the list is open. The stop character closes the list and is still inserted.
    const Case cases[] = {
        {"Escape", [this](QListView&) { key(Qt::Key_Escape); }, "select * from dbo."},
        {"Tab", [this](QListView&) { key(Qt::Key_Tab); }, "select * from dbo.Customers"},
        {"Down, Enter", [this](QListView&) { key(Qt::Key_Down); key(Qt::Key_Return); }, "select * from dbo.Orders"},
        {"double-click",
         [](QListView& list) {
             // Sent to the list itself: the test's mouse finds its widget by window and passes over
             // the popup, a window of the tooltips' kind.
             const QPoint at = list.visualRect(list.model()->index(2, 0)).center();
             // A double-click reaches a widget as press, release, double-click, release. On a
             // release no button counts as held any more, which is why the held buttons are worked
             // out for each event.
             for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                             QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
                 const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
                 QMouseEvent event(type, at, list.viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
                 QApplication::sendEvent(list.viewport(), &event);
             }
         },
         "select * from dbo.Orders"},
        {"Backspace", [this](QListView&) { key(Qt::Key_Backspace); }, "select * from dbo"},
        {"a stop character", [this](QListView&) { type("("); }, "select * from dbo.("},
        {"Left", [this](QListView&) { key(Qt::Key_Left); }, "select * from dbo."},
        {"the focus elsewhere", [&elsewhere](QListView&) { elsewhere.setFocus(); }, "select * from dbo."},
    };
    for (const Case& c : cases) {
        // An earlier case may have ended with the focus elsewhere, and the keys below need it in
        // the editor.
        view->Control().setFocus();
        place("select * from dbo.|");
        key(Qt::Key_F4);
        QListView* list = popupList();
        ASSERT_TRUE(list != nullptr && list->isVisible()) << c.how;
        ASSERT_EQ(chosenRow(*list), QStringLiteral("dbo.Customers")) << c.how;
        c.end(*list);
        EXPECT_EQ(text(), QString::fromLatin1(c.text)) << c.how;
        EXPECT_FALSE(list->isVisible()) << c.how;
        EXPECT_FALSE(view->Control().completionListShown()) << c.how;
    }
}

TEST_F(SqlViewTest, TheTypedPartOfATableNameCountsInBytesForTheList) {
    host.parser.DefineTable(kestrel::WideString(u"Table"), kestrel::WideString(u"dbo.Größe"), kestrel::WideString(u""), false);
    // "dbo.Grö" has 7 characters but 8 bytes in UTF-8, as ö takes two. A length of 7 handed to the
    // list would fall one byte short of the typed part, and Enter would not replace it exactly.
    place("select * from dbo.Grö|");
    key(Qt::Key_F4);
    ASSERT_TRUE(view->Control().completionListShown());
    EXPECT_EQ(view->Control().currentCompletion(), QStringLiteral("dbo.Größe"));
    key(Qt::Key_Return);
    EXPECT_EQ(text(), QStringLiteral("select * from dbo.Größe"));
}

TEST_F(SqlViewTest, NothingToListIsSaidAndStringsAndCommentsKeepTheirKeys) {
    place("select | from");
    key(Qt::Key_F4);
    // The catalogue still holds tables here, so the message points to the empty from clause. After
    // ResetTables even the catalogue is empty, and the other message follows. The boxes add up, so
    // the second is read at index 1.
    EXPECT_EQ(boxes, QStringList{"No tables to list. Define them in the from clause first."});
    host.parser.ResetTables();
    place("|");
    key(Qt::Key_F4);
    EXPECT_EQ(boxes.value(1), QStringLiteral("No tables to list. Perhaps you have not specified the database DSN yet?"));
    boxes.clear();
    // Both texts end inside an unclosed string or comment, where the two list keys must bring
    // neither a list nor a message.
    for (const char* inside : {"select * from t where a = 'x|", "select * from t /* see |"}) {
        place(QString::fromLatin1(inside));
        key(Qt::Key_F4);
        key(Qt::Key_Space, Qt::ControlModifier);
        EXPECT_TRUE(shownList().isEmpty()) << inside;
        EXPECT_FALSE(view->Control().completionListShown()) << inside;
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(SqlViewTest, TheServersKeywordsAreColouredAndGraphicalModeIsReadOnlyAndGrey) {
    place("select pivotal from t|");
    // Styles the whole text at once, from 0 to its end (-1), so that the style can be read without
    // waiting for a repaint. Position 8 lies inside "pivotal", which covers 7 to 13.
    view->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1L);
    EXPECT_EQ(view->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 8), 16);
    EXPECT_EQ(view->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 16), 0xC00000L) << "blue, as BGR";
    // Kept for comparison: graphical mode must change the default style's background, and leaving
    // the mode must bring back this very value.
    const long white = view->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, 32);

    host.calls.clear();
    host.mode = 1;
    view->SetGraphicalMode(true);
    EXPECT_TRUE(view->Control().isReadOnly());
    EXPECT_NE(view->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, 32), white);
    type("x");
    EXPECT_EQ(text(), QStringLiteral("select pivotal from t"));
    // The states read the other way round from what one might expect: the button of the page shown
    // is unchecked, and the one that can be switched to is checked.
    EXPECT_FALSE(view->BuildButton()->GetCheckedState()) << "the build page is the one shown";
    EXPECT_TRUE(view->EditButton()->GetCheckedState());

    host.mode = 0;
    // Set up before the mode is switched back, so the count of one covers the switch as well as
    // the typed x: only the typing may send a notice.
    QSignalSpy notices(&view->TextNotice(), &CSQLTextNotice::textChanged);
    view->SetGraphicalMode(false);
    EXPECT_FALSE(view->Control().isReadOnly());
    EXPECT_EQ(view->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, 32), white);
    type("x");
    EXPECT_EQ(text(), QStringLiteral("select pivotal from tx"));
    EXPECT_EQ(host.calls.back(), "mode 0") << "typed text is text mode's";
    EXPECT_EQ(notices.count(), 1) << "the dialog hears of the change";
    EXPECT_FALSE(view->EditButton()->GetCheckedState());
}

TEST_F(SqlViewTest, TheTabsSendTheirPagesAndATreeEntryIsInsertedSelected) {
    QTest::mouseClick(view->ResultsButton(), Qt::LeftButton);
    QTest::mouseClick(view->BuildButton(), Qt::LeftButton);
    QTest::mouseClick(view->EditButton(), Qt::LeftButton);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"results", "graphical", "edit"}));
    // The results button takes the right-hand third, 600 / 3 = 200 wide from x 400, and its 22
    // pixels end at the lower edge, 278 + 22 = 300.
    EXPECT_EQ(view->ResultsButton()->geometry(), QRect(400, 278, 200, 22));

    place("select | from t");
    view->InsertTextAndSelect(kestrel::WideString(u"dbo.Größe"));
    EXPECT_EQ(text(), QStringLiteral("select dbo.Größe from t"));
    EXPECT_EQ(view->Control().selectedDocumentText(), QStringLiteral("dbo.Größe"));
    // The caret ends behind the inserted name, counted in characters: 7 for "select " and 9 for
    // "dbo.Größe" make 16, where bytes would make 18.
    EXPECT_EQ(view->Control().caretOffset(), 16);
}

}  // namespace
