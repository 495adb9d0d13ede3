// Tests of the SQL designer's text pane on a test host standing for the designer dialog: keywords
// from the server, completion of columns and tables as the user types, the messages when there is
// nothing to list, and the read-only graphical mode.
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>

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
    void UpdateGraphicsModeParameter(bool graphical) override { calls.push_back(graphical ? "mode 1" : "mode 0"); }
    QFont GetWhereListFont() const override { return font(); }
    bool IsRunnable() const override { return true; }
    void PlaceHintLabels() override {}
    bool GetTableColumnsByName(const kestrel::WideString& name, kestrel::Array<kestrel::WideString>& columns) override {
        const std::u16string table = name.isNull() ? u"" : name.c_str();
        calls.push_back("columns " + QString::fromStdU16String(table).toStdString());
        const auto found = described.find(table);
        if (found == described.end()) {
            return false;
        }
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

    int mode = 0;
    SQLParser parser;
    std::map<std::u16string, std::vector<std::u16string>> described{{u"dbo.Orders", {u"Id", u"Name", u"Total"}}};
    std::vector<std::string> calls;
};

class SqlViewTest : public testing::Test {
protected:
    SqlViewTest() : server(sqlScenario()) {
        primary = shelltest::logOnPrimary(server);
        lists = std::make_unique<CIntellisenseLists>(ConnectionDataSource(primary.get()), ui);
        scriptwords::SetLists(lists.get());
        appframe::MessageBox::setAnswerer([this](QMessageBox& box) { boxes << box.text(); });
        for (const char16_t* table : {u"dbo.Orders", u"dbo.Customers", u"Accounts"}) {
            host.parser.DefineTable(kestrel::WideString(u"Table"), kestrel::WideString(table), kestrel::WideString(u""), false);
        }
        view = new CSQLView(&host);
        view->SetOwner(&host);
        view->InitializeLexer(false);
        host.resize(600, 300);
        view->setGeometry(0, 0, 600, 300);
        host.show();
        QApplication::setActiveWindow(&host);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        view->Control().setFocus();
    }
    ~SqlViewTest() override {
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
        const int caret = static_cast<int>(textWithCaret.indexOf(u'|'));
        view->SetSQLText(appframe::toWideString(QString(textWithCaret).remove(u'|')));
        view->Control().setCaretOffset(caret);
    }
    QString text() const { return view->Control().documentText(); }
    // The entries of the completion list shown, read by walking it from its top with the keys;
    // none when no list is shown. The selection ends on the last entry.
    QStringList shownList() {
        QStringList entries;
        if (!view->Control().completionListShown()) {
            return entries;
        }
        key(Qt::Key_Home);
        for (int i = 0; i < 100; ++i) {
            char current[256] = {};
            view->SendScintilla(QsciScintillaBase::SCI_AUTOCGETCURRENTTEXT, 0, current);
            const QString entry = QString::fromUtf8(current);
            if (!entries.isEmpty() && entries.back() == entry) {
                break;
            }
            entries << entry;
            key(Qt::Key_Down);
        }
        return entries;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(&view->Control(), k, mods); }
    void type(const QString& typed) { QTest::keyClicks(&view->Control(), typed); }
    void cancelList() {
        if (view->Control().completionListShown()) {
            view->Control().cancelCompletionList();
        }
    }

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
        cancelList();
    }
}

TEST_F(SqlViewTest, AllWritesEveryColumnAndLeavesTheCaretAfterThem) {
    place("select | from dbo.Orders o");
    type("o.");
    ASSERT_EQ(shownList().value(1), QStringLiteral("[All]"));
    key(Qt::Key_Home);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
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

TEST_F(SqlViewTest, TheTypedPartOfATableNameCountsInBytesForTheList) {
    host.parser.DefineTable(kestrel::WideString(u"Table"), kestrel::WideString(u"dbo.Größe"), kestrel::WideString(u""), false);
    place("select * from dbo.Grö|");
    key(Qt::Key_F4);
    ASSERT_TRUE(view->Control().completionListShown());
    char current[64] = {};
    view->SendScintilla(QsciScintillaBase::SCI_AUTOCGETCURRENTTEXT, 0, current);
    EXPECT_EQ(QString::fromUtf8(current), QStringLiteral("dbo.Größe"));
    key(Qt::Key_Return);
    EXPECT_EQ(text(), QStringLiteral("select * from dbo.Größe"));
}

TEST_F(SqlViewTest, NothingToListIsSaidAndStringsAndCommentsKeepTheirKeys) {
    place("select | from");
    key(Qt::Key_F4);
    EXPECT_EQ(boxes, QStringList{"No tables to list. Define them in the from clause first."});
    host.parser.ResetTables();
    place("|");
    key(Qt::Key_F4);
    EXPECT_EQ(boxes.value(1), QStringLiteral("No tables to list. Perhaps you have not specified the database DSN yet?"));
    boxes.clear();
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
    view->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1L);
    EXPECT_EQ(view->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 8), 16);
    EXPECT_EQ(view->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 16), 0xC00000L) << "blue, as BGR";
    const long white = view->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, 32);

    host.calls.clear();
    host.mode = 1;
    view->SetGraphicalMode(true);
    EXPECT_TRUE(view->Control().isReadOnly());
    EXPECT_NE(view->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, 32), white);
    type("x");
    EXPECT_EQ(text(), QStringLiteral("select pivotal from t"));
    EXPECT_FALSE(view->BuildButton()->GetCheckedState()) << "the build page is the one shown";
    EXPECT_TRUE(view->EditButton()->GetCheckedState());

    host.mode = 0;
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
    EXPECT_EQ(view->ResultsButton()->geometry(), QRect(400, 278, 200, 22));

    place("select | from t");
    view->InsertTextAndSelect(kestrel::WideString(u"dbo.Größe"));
    EXPECT_EQ(text(), QStringLiteral("select dbo.Größe from t"));
    EXPECT_EQ(view->Control().selectedDocumentText(), QStringLiteral("dbo.Größe"));
    EXPECT_EQ(view->Control().caretOffset(), 16);
}

}  // namespace
