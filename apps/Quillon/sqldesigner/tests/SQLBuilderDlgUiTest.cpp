// The SQL designer dialog against the stand-in, driven as a user drives it: what it opens in, the
// schema loaded once per data source, the tree's owner options, query runs with their tokens,
// failures and cancelling, the mode switch's questions, Apply, Cancel and Reset All.
#include <QtCore/QMimeData>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "StandIn/StandIn.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "dialogs/tests/DialogDriver.h"
#include "editors/ui/SQLView.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/iProperty.h"
#include "lists/ui/ListCtrlBase.h"
#include "core/model/RegistryKeys.h"
#include "shell/model/QuillonClasses.h"
#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/ui/SQLBuilderDlg.h"
#include "sqldesigner/ui/SQLConditionalView.h"
#include "sqldesigner/ui/SQLRecordNode.h"
#include "sqldesigner/ui/SQLResultView.h"
#include "sqldesigner/ui/SQLSmallDialogs.h"
#include "sqldesigner/ui/SQLSplitterWnd.h"
#include "sqldesigner/ui/SQLTableView.h"
#include "sqldesigner/ui/SQLTextPane.h"
#include "sqldesigner/ui/SQLTreeView.h"
#include "sqldesigner/tests/SQLGestureScript.h"
#include "Farwire2/LocatorSoap.h"
#include "zqParser/ParameterCollection.h"
#include "zqcore/Settings.h"

namespace sqlbuilderdlgtest {

// Protocol names carry their folder. The same strings begin the keys given to script() and are
// compared whole in launched(), so a changed name must change for both.
const std::string kFolder = "Components/Database and Application Integration/Utilities/Internals/SQLBuilder/";
const std::string kReadSchema = kFolder + "SB Read Schema Tables";
const std::string kExecute = kFolder + "SB Execute SQL";

// The user and password here are the pair the fixture logs in with; the two places have to agree.
standin::Scenario builderServer() {
    standin::Scenario s;
    s.users.push_back({"u", "p", "S-1", {}});
    s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"},
                  {"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                  {"SERVERVERSION", "9.0"}};
    s.methods = "1;ListMethods;GetEndpoint;GetJobResults2";
    return s;
}

// Wraps ready-made property elements as one record. Several records are joined inside a
// vlt:datadoc element to make a result file.
std::string record(const std::string& properties) {
    return "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist>" + properties + "</vlt:proplist></vlt:data>";
}
// The value goes into the XML as it stands, without escaping, so it must not hold characters such
// as < or &.
std::string text(const char* name, const char* value) {
    return std::string("<vlt:propval name=\"") + name + "\">" + value + "</vlt:propval>";
}
// Lists of one record run in parallel: the first Name belongs with the first Owner and the first
// Type. Give lists of one record the same length and order, or a table ends up described by
// another one's values.
std::string texts(const char* name, std::vector<const char*> values) {
    std::string out = std::string("<vlt:mpropval name=\"") + name + "\" type=\"StringType\">";
    for (const char* value : values) {
        out += std::string("<vlt:value>") + value + "</vlt:value>";
    }
    return out + "</vlt:mpropval>";
}

// A null buffer reads as an empty text, so an empty WideString can be compared without a check at
// the caller.
std::string narrowed(const kestrel::WideString& wide) {
    return QString::fromStdU16String(wide.c_str() != nullptr ? wide.c_str() : u"").toStdString();
}

// GoogleTest builds a new fixture for each test, so the server, the settings folder, the
// connection, the parser and the parameters start anew. Dialogs opened one after another within a
// single test share them, which is what the reopening tests build on.
class SQLBuilderDlgUi : public ::testing::Test {
protected:
    SQLBuilderDlgUi() : server(builderServer()) {
        // The settings folder is redirected before GetFolder is asked for its path, so that the
        // stored layouts and options of these tests go to the temporary folder and not to those of
        // the person running them. The old value is kept for the destructor.
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        std::filesystem::create_directories(zqSettings::GetFolder());
        // The classes are bound before newInstance asks for one of them by its name.
        QuillonClasses::Bind();
        kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
        connection = kestrel::Ptr<CQNServerConnection>(
            static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
        connection->Initialize(server.wideUrl("/veltrane/locator").c_str());
        const RemoteLocatorHolder locator(connection.get());
        kestrel::WideString session;
        kestrel::WideString error;
        // EXPECT and not ASSERT: the fatal macros return from the function, which a constructor
        // does not allow. A failed login is reported, but the test body still runs.
        EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        CQNServerList::GetInstance().Append(connection.get());
        // The dialog gets its text pane through this factory, here the real editor view. The
        // destructor sets the factory back to null because it is global and outlives the fixture.
        sqltextpane::SetFactory([](QWidget* parent) -> iSQLTextPane* { return new CSQLView(parent); });
        {
            // The scenario is shared with the running server and is changed under its lock. The
            // block ends before script() is called, because script() takes the same std::mutex,
            // and locking it twice on one thread would hang or worse.
            std::lock_guard<std::mutex> guard(server.stateLock());
            // The default schema has three tables of three owners. In the tree the dbo table shows
            // as plain Orders, the others with their owner, as in HR.Regions, and Order Details in
            // quotes for its blank. The View record has no names, so no branch for views is
            // expected.
            server.scenario().addresses["/results/schema.xml"] =
            "<vlt:datadoc>" +
            record(text("Type", "Table") + texts("Name", {"Orders", "Order Details", "Regions"}) +
                   texts("Owner", {"dbo", "SALES", "HR"}) + texts("Entity Type", {"TABLE", "TABLE", "TABLE"})) +
            record(text("Type", "View") + "<vlt:mpropval name=\"Name\" type=\"StringType\"></vlt:mpropval>") +
            "</vlt:datadoc>";
        server.scenario().addresses["/results/rows.xml"] =
            "<vlt:datadoc>" + record(text("Id", "7") + text("Total", "120")) + "</vlt:datadoc>";
        }
        // A job key is the protocol and its operation, with the entity as a third part for "Entity
        // Content". This default answers the schema request that a dialog sends when it opens; a
        // test that wants another schema scripts the same key again before show().
        script(kReadSchema + "|All Entities", finished("schema"));
    }
    ~SQLBuilderDlgUi() override {
        sqltextpane::SetFactory(nullptr);
        CQNServerList::GetInstance().Clear();
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    // Builds a job that ends well. The file name has to match an address registered in the
    // scenario: finished("schema") points at /results/schema.xml. A null pointer gives a job
    // without any result file, which stands for a query without rows.
    static standin::Job finished(const char* file) {
        standin::Job job;
        job.statuses = {6};
        if (file != nullptr) {
            job.results = {{"ResultFiles", {std::string("{self}/results/") + file + ".xml"}}};
        }
        return job;
    }
    // Builds a job that ends in failure with the given error text, which the dialog then shows or
    // acts on.
    static standin::Job failing(const char* error) {
        standin::Job job;
        job.statuses = {7};
        job.errors = {error};
        return job;
    }
    // Assigning to the key replaces an earlier job, so one test can give the same query a
    // different outcome before each run. The lock is taken here; callers must not hold it.
    void script(const std::string& key, standin::Job job) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().protocolJobs[key] = std::move(job);
    }
    // The launches of the protocol, each with the value of one of its parameters.
    std::vector<std::string> launched(const std::string& protocol, const char* parameter) {
        // There is one entry per launch, in the order of launching, even when the parameter is
        // missing: such a launch gives "(absent)". The size of the result therefore counts
        // launches whichever parameter is asked for, and back() is the latest one.
        std::lock_guard<std::mutex> guard(server.stateLock());
        std::vector<std::string> values;
        for (const auto& launch : server.scenario().blockingLaunches) {
            if (launch.protocol != protocol) {
                continue;
            }
            std::string value = "(absent)";
            for (const auto& [name, given] : launch.parameters) {
                if (name == parameter && !given.empty()) {
                    value = given.front();
                }
            }
            values.push_back(value);
        }
        return values;
    }

    SQLBuilderInputs inputs(const char16_t* sql, const char16_t* dataSource = u"Sales") {
        // The result carries plain pointers to the connection, parser and parameters of the
        // fixture, so a dialog must be gone before the fixture is. The data source's user is "ann"
        // while the log-on user is "u"; the two differ so that tests can tell which one was used.
        SQLBuilderInputs made;
        made.connection = connection.get();
        made.queryType = VLT_SQLSelectQueryType;
        made.dataSource = dataSource;
        made.authentication = u"";
        made.userName = u"ann";
        made.password = u"pw-9";
        made.sql = sql;
        made.initialSql = u"";
        made.globals = {kestrel::WideString(u"/pub"), kestrel::WideString(u"u"), kestrel::WideString(u"/users/u")};
        made.logOnUser = u"u";
        made.parser = &parser;
        made.parameters = parameters.get();
        return made;
    }
    std::string graphicsMode() {
        const kestrel::iProperty* mode = parameters->find(VLT_SQLGraphicsMode);
        bool on = false;
        return mode == nullptr ? "<none>" : mode->getValue().findBoolean(on) ? (on ? "true" : "false") : "?";
    }
    // The tree's items, depth-first, as "text" indented by two blanks per level (placeholders left out).
    static std::string treeShape(const QTreeWidget& tree) {
        std::string out;
        // The lambda calls itself for the children, which needs a name with a known type, hence
        // std::function. Depth 0 is a top-level item, so a column under a table under "Tables" is
        // indented by four blanks.
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
            if (item->text(0) == QStringLiteral(" ")) {
                return;
            }
            out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + item->text(0).toStdString() + "\n";
            for (int i = 0; i < item->childCount(); ++i) {
                walk(item->child(i), depth + 1);
            }
        };
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            walk(tree.topLevelItem(i), 0);
        }
        return out;
    }
    // Runs the event loop for up to ten seconds and answers false when the run is still there, so
    // callers assert on it. It returns at once when there is no run, which means the run must have
    // been started before the call.
    static bool waitForRunEnd(SQLBuilderDlg& dialog) {
        return QTest::qWaitFor([&] { return !dialog.HasRun(); }, 10000);
    }

    // The entities of the gesture script (dbo.Orders, dbo.Customers, dbo.GetOrders) answered by
    // the stand-in, and a data source that wants LOB columns last.
    void scriptGestureTables() {
        {
            std::lock_guard<std::mutex> guard(server.stateLock());
            // This schema describes the database but lists no tables, so the tree stays empty and
            // the gesture tests define their tables themselves through defineGestureTables.
            server.scenario().addresses["/results/lobs.xml"] =
                "<vlt:datadoc>" + record(text("Type", "DatabaseInfo") + "<vlt:propval name=\"LobColumnAnyOrder\" boolVal=\"false\"/>") +
                "</vlt:datadoc>";
            // Read the lists by position: the fifth column is Note, of type TEXT, width 0, not
            // primary and nullable. It is the LOB column of the gesture tests and takes part in
            // the join that asks a question.
            server.scenario().addresses["/results/orders.xml"] =
                "<vlt:datadoc>" +
                record(text("Content", "Columns") + texts("Name", {"Id", "CustId", "Name", "Total", "Note"}) +
                       texts("Type", {"int", "int", "varchar", "int", "TEXT"}) + texts("Width", {"4", "4", "20", "4", "0"}) +
                       texts("IsPrimary", {"True", "False", "False", "False", "False"}) +
                       texts("IsNullable", {"False", "False", "True", "True", "True"})) +
                "</vlt:datadoc>";
            server.scenario().addresses["/results/customers.xml"] =
                "<vlt:datadoc>" +
                record(text("Content", "Columns") + texts("Name", {"Id", "Name"}) + texts("Type", {"INT", "varchar"}) +
                       texts("Width", {"4", "30"}) + texts("IsPrimary", {"True", "False"}) +
                       texts("IsNullable", {"False", "True"})) +
                "</vlt:datadoc>";
            // A procedure has parameters instead of table columns: the direction and the position
            // take the place of the key and null flags.
            server.scenario().addresses["/results/procedure.xml"] =
                "<vlt:datadoc>" +
                record(text("Content", "Columns") + texts("Name", {"a", "b"}) + texts("Type", {"int", "int"}) +
                       texts("Width", {"4", "4"}) + texts("ColumnType", {"in", "out"}) + texts("Position", {"1", "2"})) +
                "</vlt:datadoc>";
        }
        // Outside the block above, since script() locks the same mutex. The first line replaces
        // the schema job set by the constructor, so this helper has to run before the dialog is
        // shown.
        script(kReadSchema + "|All Entities", finished("lobs"));
        script(kReadSchema + "|Entity Content|Orders", finished("orders"));
        script(kReadSchema + "|Entity Content|Customers", finished("customers"));
        script(kReadSchema + "|Entity Content|GetOrders", finished("procedure"));
    }
    // The three entities defined as the gesture script names them.
    sqlgesturescript::Tables defineGestureTables() {
        // The parser returns a number for each table, and DoTable, AddTable and the gesture script
        // take these numbers. The tests call this after the schema run has ended and before they
        // draw anything.
        sqlgesturescript::Tables tables;
        tables.orders = parser.DefineTable(kestrel::WideString(u"Table"), kestrel::WideString(u"dbo.Orders"),
                                           kestrel::WideString(u"dbo"), false);
        tables.customers = parser.DefineTable(kestrel::WideString(u"Table"), kestrel::WideString(u"dbo.Customers"),
                                              kestrel::WideString(u"dbo"), false);
        tables.procedure = parser.DefineTable(kestrel::WideString(u"Procedure"), kestrel::WideString(u"dbo.GetOrders"),
                                              kestrel::WideString(u"dbo"), false);
        return tables;
    }

    // Members are destroyed in reverse order: the parameters, parser and connection go before the
    // server they talked to, and the settings folder is removed last. Keep this order when adding
    // a member.
    QTemporaryDir m_config;
    QByteArray m_oldConfig;
    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> connection;
    SQLParser parser;
    kestrel::Ptr<CParameterCollection> parameters{CParameterCollection::newInstance()};
};

TEST_F(SQLBuilderDlgUi, UnresolvedCredentialsOpenInTextModeWithNothingToRun) {
    // Two cases: the data source is unresolved, or the user name is. Either one alone has to keep
    // the dialog from connecting.
    for (const auto& [source, user] : {std::pair{u"-Unresolved-", u"ann"}, std::pair{u"Sales", u"-Unresolved-"}}) {
        SQLBuilderInputs given = inputs(u"select 1", source);
        // inputs() has an argument for the data source but a fixed user name, so the user is set
        // afterwards.
        given.userName = user;
        SQLBuilderDlg dialog(std::move(given));
        dialog.show();
        EXPECT_EQ(dialog.windowTitle().toStdString(), "SQL Builder");
        EXPECT_EQ(dialog.GetMode(), 0);
        EXPECT_EQ(dialog.Tree()->topLevelItemCount(), 0);
        EXPECT_FALSE(dialog.GetDlgItem(SQLBuilderDlg::IDC_EXECUTE)->isEnabled());
        EXPECT_FALSE(dialog.HasRun());
        dialog.OnCancel();
    }
    // Checked after both dialogs: not even the schema request went out.
    EXPECT_TRUE(launched(kReadSchema, "Operation").empty());
}

TEST_F(SQLBuilderDlgUi, TheSchemaLoadsOnceAndReopeningRebuildsTheTreeFromTheCache) {
    {
        SQLBuilderDlg dialog(inputs(u""));
        dialog.show();
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Connected to Sales");
        EXPECT_EQ(dialog.GetMode(), 1);  // a new select query opens graphical
        EXPECT_EQ(graphicsMode(), "true");
        // No event loop has run since show(), so the answer cannot have been handled yet and the
        // tree still shows its waiting text. This also proves that the load starts within show().
        EXPECT_EQ(treeShape(*dialog.Tree()), "Loading...\n");
        ASSERT_TRUE(waitForRunEnd(dialog));
        EXPECT_EQ(treeShape(*dialog.Tree()), "Tables\n  Orders\n  SALES.\"Order Details\"\n  HR.Regions\n");
        dialog.Tree()->topLevelItem(0)->setExpanded(true);
        dialogtest::saveShot(dialog, "SQLBuilderDlg-graphical");
        dialog.OnCancel();
    }
    EXPECT_EQ(launched(kReadSchema, "Operation"), std::vector<std::string>{"All Entities"});
    // Without the owner option the request leaves the Owner parameter out altogether instead of
    // sending it empty.
    EXPECT_EQ(launched(kReadSchema, "Owner"), std::vector<std::string>{"(absent)"});
    SQLBuilderDlg again(inputs(u""));
    again.show();
    // The second dialog starts no run, so its tree is complete without waiting. The first dialog
    // is already destroyed here, so what it read must be kept outside the dialog.
    EXPECT_FALSE(again.HasRun());
    EXPECT_EQ(treeShape(*again.Tree()), "Tables\n  Orders\n  SALES.\"Order Details\"\n  HR.Regions\n");
    // The first dialog left the Tables branch open, and the rebuilt tree is expected to have it
    // open too.
    EXPECT_TRUE(again.Tree()->topLevelItem(0)->isExpanded());
    again.OnCancel();
    EXPECT_EQ(launched(kReadSchema, "Operation").size(), 1u);
}

// A click on a table of the tree reads its columns from the server once and shows them under it,
// led by "*" and "[All]"; a name that needs quotes is shown quoted.
TEST_F(SQLBuilderDlgUi, ClickingATableShowsItsColumnsReadOnce) {
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().addresses["/results/orders.xml"] =
            "<vlt:datadoc>" +
            record(text("Content", "Columns") + texts("Name", {"Id", "Ship Date"}) + texts("Type", {"int", "datetime"}) +
                   texts("Width", {"4", "8"}) + texts("IsPrimary", {"True", "False"}) +
                   texts("IsNullable", {"False", "True"})) +
            "</vlt:datadoc>";
    }
    script(kReadSchema + "|Entity Content|Orders", finished("orders"));
    SQLBuilderDlg dialog(inputs(u""));
    dialog.show();
    ASSERT_TRUE(waitForRunEnd(dialog));
    QTreeWidget& tree = *dialog.Tree();
    // The rectangle of a row is valid only while its parent is open, so the branch is expanded
    // before a click is aimed at it.
    tree.topLevelItem(0)->setExpanded(true);
    QTreeWidgetItem* orders = tree.topLevelItem(0)->child(0);
    ASSERT_EQ(orders->text(0).toStdString(), "Orders");
    // The second click must not send another request: the list of launches below holds a single
    // "Entity Content". No wait follows, so the columns have to be in place by the time the click
    // returns.
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualItemRect(orders).center());
    }
    orders->setExpanded(true);
    EXPECT_EQ(treeShape(tree), "Tables\n  Orders\n    *\n    [All]\n    Id\n    \"Ship Date\"\n"
                               "  SALES.\"Order Details\"\n  HR.Regions\n");
    EXPECT_EQ(launched(kReadSchema, "Operation"), (std::vector<std::string>{"All Entities", "Entity Content"}));
    EXPECT_EQ(launched(kReadSchema, "Entity").back(), "Orders");
    dialogtest::saveShot(dialog, "SQLBuilderDlg-columns");
    dialog.OnCancel();
}

// A typed statement opens drawn once the schema is known: its table on the diagram, the text kept,
// and a click on another table of the tree adds it to the statement.
TEST_F(SQLBuilderDlgUi, ATypedStatementOpensDrawnAndATreeClickAddsATable) {
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        // Both tables answer with the same single column, since this test is about which tables
        // are drawn and not about their columns.
        const std::string columns =
            "<vlt:datadoc>" +
            record(text("Content", "Columns") + texts("Name", {"Id"}) + texts("Type", {"int"}) + texts("Width", {"4"}) +
                   texts("IsPrimary", {"True"}) + texts("IsNullable", {"False"})) +
            "</vlt:datadoc>";
        server.scenario().addresses["/results/orders.xml"] = columns;
        server.scenario().addresses["/results/regions.xml"] = columns;
    }
    script(kReadSchema + "|Entity Content|Orders", finished("orders"));
    script(kReadSchema + "|Entity Content|Regions", finished("regions"));
    // With a text and no such parameter the dialog opens in text mode, as the query tests expect.
    // The parameter makes it open graphical and draw the statement.
    parameters->define(VLT_SQLGraphicsMode, kestrel::BooleanValue(true), 0);
    SQLBuilderDlg dialog(inputs(u"SELECT Orders.Id\r\nFROM Orders"));
    dialog.show();
    ASSERT_TRUE(waitForRunEnd(dialog));
    EXPECT_EQ(dialog.GetMode(), 1);
    EXPECT_EQ(dialog.Diagram()->GetTableCount(), 1);
    EXPECT_EQ(narrowed(dialog.EditorText()), "SELECT Orders.Id\r\nFROM Orders");

    QTreeWidget& tree = *dialog.Tree();
    tree.topLevelItem(0)->setExpanded(true);
    // The tree keeps the order of the schema record: Orders, Order Details, Regions, so the third
    // child is HR.Regions.
    QTreeWidgetItem* regions = tree.topLevelItem(0)->child(2);
    ASSERT_EQ(regions->text(0).toStdString(), "HR.Regions");
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualItemRect(regions).center());
    EXPECT_EQ(dialog.Diagram()->GetTableCount(), 2);
    EXPECT_EQ(narrowed(dialog.EditorText()), "SELECT Orders.Id\r\nFROM Orders,HR.Regions");

    // A table dropped from a drag is read first, so that its node comes with its columns.
    script(kReadSchema + "|Entity Content|Order Details", finished("orders"));
    QMimeData dropped;
    // The dropped text is the name as the tree shows it, with owner and quotes. The request for
    // its columns is keyed by the bare name Order Details, so the dialog has to take the dropped
    // name apart.
    dropped.setText(QStringLiteral("SALES.\"Order Details\""));
    EXPECT_TRUE(dialog.Diagram()->OnDrop(dropped, Qt::CopyAction, QPoint(20, 20)));
    EXPECT_EQ(dialog.Diagram()->GetTableCount(), 3);
    EXPECT_EQ(narrowed(dialog.EditorText()), "SELECT Orders.Id\r\nFROM Orders,HR.Regions,SALES.\"Order Details\"");
    EXPECT_EQ(launched(kReadSchema, "Entity").back(), "Order Details");
    dialogtest::saveShot(dialog, "SQLBuilderDlg-drawn");
    dialog.OnCancel();
}

TEST_F(SQLBuilderDlgUi, AMissingSchemaProtocolLeavesAnEmptyTreeAndAsksNoMore) {
    // Replaces the schema job of the fixture, so the request that show() sends comes back with an
    // error.
    script(kReadSchema + "|All Entities", failing("Unable to load protocol SB Read Schema Tables"));
    SQLBuilderDlg dialog(inputs(u"select 1"));
    dialog.show();
    ASSERT_TRUE(waitForRunEnd(dialog));
    EXPECT_EQ(dialog.Tree()->topLevelItemCount(), 0);
    // A refresh message would normally lead to a new request; after the failure it must not, so
    // the count of launches stays at one.
    dialog.OnRefreshCacheMsg();
    EXPECT_FALSE(dialog.HasRun());
    EXPECT_EQ(launched(kReadSchema, "Operation").size(), 1u);
    dialog.OnCancel();
}

TEST_F(SQLBuilderDlgUi, AQueryRunsWithItsTokensResolvedAndShowsTheRows) {
    // Opening the dialog with a text and no mode parameter leaves it in text mode, where the query
    // is run from the editor. The token $(UserName) becomes "u", the log-on user, and not "ann",
    // the user of the data source.
    script(kExecute, finished("rows"));
    SQLBuilderDlg dialog(inputs(u"select Id, Total from dbo.Orders where Owner = '$(UserName)'"));
    dialog.show();
    ASSERT_TRUE(waitForRunEnd(dialog));
    ASSERT_EQ(dialog.GetMode(), 0);
    EXPECT_TRUE(dialog.GetDlgItem(SQLBuilderDlg::IDC_EXECUTE)->isEnabled());
    dialog.OnExecutesql();
    // One button both starts and stops a query, and its caption tells which. It is checked before
    // the event loop runs, while the query is surely still on; OK is disabled for the same time.
    EXPECT_EQ(static_cast<QPushButton*>(dialog.GetDlgItem(SQLBuilderDlg::IDC_EXECUTE))->text().toStdString(),
              "Cancel Query");
    EXPECT_FALSE(dialog.GetDlgItem(SQLBuilderDlg::IDOK)->isEnabled());
    ASSERT_TRUE(waitForRunEnd(dialog));
    EXPECT_EQ(launched(kExecute, "SQL Statement").back(), "select Id, Total from dbo.Orders where Owner = 'u'");
    ASSERT_NE(dialog.Results(), nullptr);
    EXPECT_TRUE(dialog.AreResultsShown());
    // The first cell is 7, the Id in rows.xml, which shows that the result file was fetched and
    // read.
    EXPECT_EQ(narrowed(dialog.Results()->Grid().GetItemText(0, 0)), "7");
    EXPECT_EQ(static_cast<QPushButton*>(dialog.GetDlgItem(SQLBuilderDlg::IDC_EXECUTE))->text().toStdString(),
              "Execute SQL");
    dialog.OnCancel();
}

TEST_F(SQLBuilderDlgUi, NoRowsAFailedQueryAndAFailedLogOnEachShowTheirOutcome) {
    SQLBuilderDlg dialog(inputs(u"select x from t"));
    dialog.show();
    ASSERT_TRUE(waitForRunEnd(dialog));
    // One dialog goes through three outcomes. The job is scripted again before each run, so the
    // order of these blocks matters.
    script(kExecute, finished(nullptr));
    dialog.OnExecutesql();
    ASSERT_TRUE(waitForRunEnd(dialog));
    // A job that ends well but has no result file puts the count into the grid as a row instead of
    // leaving it blank.
    EXPECT_EQ(narrowed(dialog.Results()->Grid().GetItemText(0, 0)), "0 records retrieved");

    script(kExecute, failing("Error executing query: no column x zqODBC::HandleError: Quillon exception rethrown in 3"));
    {
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok}});
        dialog.OnExecutesql();
        ASSERT_TRUE(waitForRunEnd(dialog));
        ASSERT_EQ(answers.asked().size(), 1u);
        // The technical tail of the server's error, from "zqODBC::HandleError" on, is cut before
        // the user sees it. The blank before it stays, hence the blank at the end of the expected
        // text.
        EXPECT_EQ(answers.asked()[0].text.toStdString(), "Error: Error executing query: no column x ");
    }
    EXPECT_EQ(dialog.GetMode(), 0);
    EXPECT_FALSE(dialog.AreResultsShown());

    script(kExecute, failing("Error logging into data source Sales"));
    {
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok}});
        dialog.OnExecutesql();
        ASSERT_TRUE(waitForRunEnd(dialog));
    }
    // The states of the buttons are brought up to date first. After a failed log-on the query
    // cannot be run again, whereas after the failed query above it could.
    dialog.UpdateCommandStates();
    EXPECT_FALSE(dialog.GetDlgItem(SQLBuilderDlg::IDC_EXECUTE)->isEnabled());
    dialog.OnCancel();
}

TEST_F(SQLBuilderDlgUi, UnresolvedTokensAreListedAndNothingIsSent) {
    // The same token stands in the text twice and is listed twice, so the list is not made unique.
    // The unclosed "$(" is no token and does not appear.
    SQLBuilderDlg dialog(inputs(u"select '$(x)', '$(x)', '$(' from t"));
    dialog.show();
    ASSERT_TRUE(waitForRunEnd(dialog));
    // The answer is prepared before the command, because the message box comes up within
    // OnExecutesql.
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok}});
    dialog.OnExecutesql();
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text.toStdString(),
              "The query is not runnable because the SQL text contains token(s) that\r\ncan not be resolved in the "
              "design environment:\r\n$(x),\r\n$(x)");
    EXPECT_FALSE(dialog.HasRun());
    // The dialog has to stop before the request: the execute protocol was never launched.
    EXPECT_TRUE(launched(kExecute, "SQL Statement").empty());
    dialog.OnCancel();
}

TEST_F(SQLBuilderDlgUi, CancelQueryStopsTheServerJobAndKeepsTheResultPane) {
    standin::Job running;
    // The job is set up to be still at work when it is asked for, so the query stays open until
    // the test cancels it.
    running.statuses = {2};
    running.blockingAnswerAfter = 1;
    script(kExecute, running);
    SQLBuilderDlg dialog(inputs(u"select 1"));
    dialog.show();
    ASSERT_TRUE(waitForRunEnd(dialog));
    dialog.OnExecutesql();
    ASSERT_TRUE(dialog.IsRunning());
    // Once the job is polled its id is known, and the server is asked to stop it.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const standin::HttpRequest& request : server.requests()) {
            if (request.operation == "GetJobStatus") {
                return true;
            }
        }
        return false;
    }, 10000));
    // The same command while a query is on means cancel. The next two checks come without a wait,
    // so the dialog has to drop the run at once and not when the server answers.
    dialog.OnExecutesql();
    EXPECT_FALSE(dialog.IsRunning());
    EXPECT_FALSE(dialog.HasRun());
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        // The lock is needed because the server may write its list of stopped jobs at the same
        // time.
        EXPECT_FALSE(server.scenario().stopped.empty());
    }
    EXPECT_EQ(static_cast<QPushButton*>(dialog.GetDlgItem(SQLBuilderDlg::IDC_EXECUTE))->text().toStdString(),
              "Execute SQL");
    EXPECT_TRUE(dialog.AreResultsShown());
    dialog.OnCancel();
}

TEST_F(SQLBuilderDlgUi, ApplyCancelAndResetAllKeepTheTextAndTheGraphicsMode) {
    // Text mode is set as the starting value, so that a wrong change to graphical shows up in the
    // checks below.
    parameters->define(VLT_SQLGraphicsMode, kestrel::BooleanValue(false), 0);
    {
        SQLBuilderDlg dialog(inputs(u"select a from t"));
        dialog.show();
        ASSERT_TRUE(waitForRunEnd(dialog));
        EXPECT_EQ(dialog.GetMode(), 0);  // the parameter says text mode
        dialog.OnCancel();
        EXPECT_EQ(narrowed(dialog.GetResultSQLText()), "select a from t");
        EXPECT_EQ(graphicsMode(), "false");
    }
    {
        SQLBuilderDlg dialog(inputs(u"select a from t"));
        dialog.show();
        // No wait is needed here: the first dialog has read the schema, and the second one uses
        // what was kept.
        dialog.TextPane()->SetSQLText(kestrel::WideString(u"select b from t"));
        EXPECT_TRUE(dialog.GetDlgItem(SQLBuilderDlg::IDC_APPLY)->isEnabled());
        dialog.OnApplyButton();
        EXPECT_FALSE(dialog.GetDlgItem(SQLBuilderDlg::IDC_APPLY)->isEnabled());
        dialog.TextPane()->SetSQLText(kestrel::WideString(u"select c from t"));
        {
            // The list of answers is empty, so this block expects no question at all while
            // everything is reset.
            appframe::test::MessageBoxAnswers none({});
            dialog.OnResetAll();  // the text is emptied first: nothing to ask about
        }
        EXPECT_EQ(dialog.GetMode(), 1);
        EXPECT_TRUE(dialog.EditorText().isEmpty());
        EXPECT_EQ(narrowed(dialog.GetSQLParameterTypes()), "in");
        // Reset All writes the graphical mode into the parameter right away. Cancel below has to
        // take that back.
        EXPECT_EQ(graphicsMode(), "true");
        dialog.OnCancel();
        // Three texts were in the editor: b was applied, c was typed later and the reset emptied
        // it. Cancel goes back to the last applied state, so b comes out, together with the text
        // mode of that moment.
        EXPECT_EQ(narrowed(dialog.GetResultSQLText()), "select b from t");
        EXPECT_EQ(graphicsMode(), "false");  // Apply was in text mode
    }
}

TEST_F(SQLBuilderDlgUi, ReturningToGraphicalAsksAndCancelStaysInTextMode) {
    parameters->define(VLT_SQLGraphicsMode, kestrel::BooleanValue(false), 0);
    SQLBuilderDlg dialog(inputs(u"select a from t"));
    dialog.show();
    ASSERT_TRUE(waitForRunEnd(dialog));
    {
        // Going back to graphical would lose the typed text, so the dialog asks first. Cancel has
        // to leave both the mode and the text untouched; the second round answers OK and starts
        // empty.
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Cancel}});
        dialog.SwitchToGraphical();
        ASSERT_EQ(answers.asked().size(), 1u);
    }
    EXPECT_EQ(dialog.GetMode(), 0);
    EXPECT_EQ(narrowed(dialog.EditorText()), "select a from t");
    {
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok}});
        dialog.SwitchToGraphical();
    }
    EXPECT_EQ(dialog.GetMode(), 1);
    EXPECT_TRUE(dialog.EditorText().isEmpty());
    EXPECT_EQ(dialog.Diagram()->GetTableCount(), 0);
    // OK hands out the emptied statement, not the text the dialog was opened with.
    dialog.OnOK();
    EXPECT_TRUE(dialog.GetResultSQLText().isEmpty());
}

TEST_F(SQLBuilderDlgUi, LayoutsAreStoredOnCloseAndAShortStoredTextStillShowsThePanes) {
    // Stored before the dialog is built, so that it is there when the layout is read. The text has
    // four numbers, and the first one is looked for again after closing.
    zqSettings::SetValue(CQNRegistryKeys::GetInstance().GetSectionKey(u"SQLBuilderSettings").c_str(),
                         u"SplitterLayoutEdit", zqSettingValue::ofText(u"102,400,150,700"));
    SQLBuilderDlg dialog(inputs(u""));
    dialog.show();
    ASSERT_TRUE(waitForRunEnd(dialog));
    EXPECT_EQ(dialog.GetMode(), 1);
    EXPECT_TRUE(dialog.OuterSplitter()->isVisible());
    EXPECT_EQ(dialog.RightSplitter()->GetHiddenRowIndex(), -1);
    // Closing writes both layouts, although this dialog was shown in graphical mode throughout.
    dialog.OnOK();
    zqSettingValue edit;
    zqSettingValue graphical;
    const kestrel::WideString key = CQNRegistryKeys::GetInstance().GetSectionKey(u"SQLBuilderSettings");
    ASSERT_TRUE(zqSettings::GetValue(key.c_str(), u"SplitterLayoutEdit", edit));
    ASSERT_TRUE(zqSettings::GetValue(key.c_str(), u"SplitterLayoutGraphical", graphical));
    // Empty parts are counted here, so the text must have exactly four parts and no comma at its
    // end. For the graphical layout they are skipped, so a closing comma would not change the
    // count of six.
    EXPECT_EQ(QString::fromStdU16String(edit.text).split(QLatin1Char(',')).size(), 4);
    EXPECT_TRUE(edit.text.starts_with(u"102,"));
    EXPECT_EQ(QString::fromStdU16String(graphical.text).split(QLatin1Char(','), Qt::SkipEmptyParts).size(), 6);
}

// Sets the options dialog's check boxes and presses OK, once it is up.
void answerOptions(bool ownerOnly, bool hierarchy) {
    // Call this before OnOptions, which does not return until its modal dialog is closed. The
    // flags are captured by value because the callback runs after this function has returned.
    dialogtest::whenModal([ownerOnly, hierarchy](QDialog& options) {
        auto& dialog = static_cast<CQuillonBaseDlg&>(options);
        static_cast<QCheckBox*>(dialog.GetDlgItem(CSQLOptions::IDC_OWNER_ONLY))->setChecked(ownerOnly);
        static_cast<QCheckBox*>(dialog.GetDlgItem(CSQLOptions::IDC_OWNER_HIERARCHY))->setChecked(hierarchy);
        dialog.OnOK();
    });
}

TEST_F(SQLBuilderDlgUi, TheHierarchyRebuildsFromTheCacheAndOwnerOnlyAsksTheServerAgain) {
    SQLBuilderDlg dialog(inputs(u""));
    dialog.show();
    ASSERT_TRUE(waitForRunEnd(dialog));
    // Only the grouping changes, so the tree is rebuilt from what is already known and no run
    // starts. Orders of owner dbo stays directly under Tables, while SALES and HR become levels of
    // their own.
    answerOptions(false, true);
    dialog.OnOptions();
    EXPECT_FALSE(dialog.HasRun());
    EXPECT_EQ(treeShape(*dialog.Tree()), "Tables\n  Orders\n  SALES\n    \"Order Details\"\n  HR\n    Regions\n");
    EXPECT_EQ(launched(kReadSchema, "Operation").size(), 1u);
    // Limiting the tree to one owner needs other data, so this time a second request goes out and
    // has to be waited for.
    answerOptions(true, true);
    dialog.OnOptions();
    ASSERT_TRUE(waitForRunEnd(dialog));
    // Not the logged-on credentials: the server fills in the data source's own user.
    EXPECT_EQ(launched(kReadSchema, "Owner"), (std::vector<std::string>{"(absent)", "{Owner}"}));
    dialog.OnCancel();
}

TEST_F(SQLBuilderDlgUi, AGlobalForeignKeyAsksForTheKeysInASecondRequest) {
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        // The GlobalForeignKey property in the first answer is what makes the dialog send the
        // second request, the one for the keys.
        server.scenario().addresses["/results/keyed.xml"] =
            "<vlt:datadoc>" +
            record(text("Type", "DatabaseInfo") + text("GlobalForeignKey", "SALES") +
                   "<vlt:propval name=\"LobColumnAnyOrder\" boolVal=\"false\"/>") +
            record(text("Type", "Table") + texts("Name", {"Orders"}) + texts("Owner", {"dbo"})) + "</vlt:datadoc>";
    }
    script(kReadSchema + "|All Entities", finished("keyed"));
    script(kReadSchema + "|ForeignKey", finished(nullptr));
    SQLBuilderDlg dialog(inputs(u""));
    dialog.show();
    // Waiting for the end of a run alone could succeed between the first request and the second.
    // The condition therefore also wants both launches to have been made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return launched(kReadSchema, "Operation").size() == 2 && !dialog.HasRun(); },
                                10000));
    EXPECT_EQ(launched(kReadSchema, "Operation"), (std::vector<std::string>{"All Entities", "ForeignKey"}));
    EXPECT_EQ(launched(kReadSchema, "Owner"), (std::vector<std::string>{"(absent)", "(absent)"}));
    // The answer for the keys has no file, and the tree built from the first answer has to survive
    // that.
    EXPECT_EQ(treeShape(*dialog.Tree()), "Tables\n  Orders\n");
    dialog.OnCancel();
}

TEST_F(SQLBuilderDlgUi, RefreshTablesFromTheTreeMenuDuringAQueryReplacesTheRun) {
    // The query must still be on when the menu command arrives, so it gets a job that does not
    // finish by itself.
    standin::Job running;
    running.statuses = {2};
    running.blockingAnswerAfter = 1;
    script(kExecute, running);
    SQLBuilderDlg dialog(inputs(u"select 1"));
    dialog.show();
    ASSERT_TRUE(waitForRunEnd(dialog));
    dialog.OnExecutesql();
    ASSERT_TRUE(dialog.IsRunning());
    // Chosen in the tree's context menu, the command reaches the dialog through the splitters.
    const std::unique_ptr<QMenu> menu = dialog.Tree()->BuildContextMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text().toStdString(), "Refresh Tables");
    // The command drops the query and starts the schema run at once. IsRunning speaks of the query
    // and is false here, while a run exists under the name ReadSchemaTables.
    menu->actions()[0]->trigger();
    EXPECT_FALSE(dialog.IsRunning());
    EXPECT_EQ(narrowed(dialog.CurrentRunName()), "ReadSchemaTables");
    ASSERT_TRUE(waitForRunEnd(dialog));
    // Refresh reads from the server again and does not use the kept schema: one launch from
    // opening, one from the menu.
    EXPECT_EQ(launched(kReadSchema, "Operation").size(), 2u);
    EXPECT_EQ(treeShape(*dialog.Tree()), "Tables\n  Orders\n  SALES.\"Order Details\"\n  HR.Regions\n");
    dialog.OnCancel();
}

TEST_F(SQLBuilderDlgUi, AResizeCentresTheButtonRow) {
    SQLBuilderDlg dialog(inputs(u"select 1"));
    dialog.show();
    ASSERT_TRUE(waitForRunEnd(dialog));
    // One width is larger and one smaller than the other, so the row has to move in both
    // directions.
    for (int width : {1300, 900}) {
        dialog.resize(width, dialog.height() + 20);
        QApplication::processEvents();
        const QWidget* execute = dialog.GetDlgItem(SQLBuilderDlg::IDC_EXECUTE);
        const QWidget* help = dialog.GetDlgItem(SQLBuilderDlg::IDHELP);
        const int left = execute->x();
        // QRect::right() is the last pixel inside: for x = 100 and width 80 it is 179, so 1 is
        // added to get the edge at 180. An odd rest cannot be halved evenly, such as 301 into 150
        // and 151, hence the tolerance of 1.
        const int right = dialog.width() - (help->geometry().right() + 1);
        EXPECT_LE(std::abs(left - right), 1) << width;
    }
    dialog.OnCancel();
}

TEST_F(SQLBuilderDlgUi, ResultsStayInertWhileTheTextIsNoSelect) {
    SQLBuilderDlg dialog(inputs(u"update t set a = 1"));
    dialog.show();
    ASSERT_TRUE(waitForRunEnd(dialog));
    EXPECT_FALSE(dialog.IsRunnable());
    // ShowResults has to do nothing while the text is no select statement.
    dialog.ShowResults();
    EXPECT_FALSE(dialog.AreResultsShown());
    // The comment in front is passed over when the dialog looks for the select, so this text can
    // be run.
    dialog.TextPane()->SetSQLText(kestrel::WideString(u"/* rows */ select 1"));
    EXPECT_TRUE(dialog.IsRunnable());
    dialog.ShowResults();
    EXPECT_TRUE(dialog.AreResultsShown());
    // Switching to the editor closes the result pane, even though the dialog was in text mode
    // before.
    dialog.SwitchToEdit();
    EXPECT_FALSE(dialog.AreResultsShown());
    dialog.OnCancel();
}

TEST_F(SQLBuilderDlgUi, TheHintLabelsFollowTheirPanesAfterABarMoves) {
    SQLBuilderDlg dialog(inputs(u""));
    dialog.show();
    ASSERT_TRUE(waitForRunEnd(dialog));
    ASSERT_EQ(dialog.GetMode(), 1);
    // As with an MFC splitter, SetColumnInfo stores the width and RecalcLayout moves the panes.
    // The labels are placed after that, from the new positions.
    dialog.TopSplitter()->SetColumnInfo(0, 200, 3);
    dialog.TopSplitter()->RecalcLayout();
    QApplication::processEvents();
    dialog.PlaceHintLabels();
    const QWidget* whereHint = dialog.GetDlgItem(SQLBuilderDlg::IDC_HINT_WHERE);
    EXPECT_TRUE(whereHint->isVisible());
    // The pane sits inside nested splitters and its own x counts from its parent, so it is mapped
    // to the dialog before the two are compared.
    EXPECT_EQ(whereHint->x(), dialog.Where()->mapTo(&dialog, QPoint(0, 0)).x());
    dialog.OnCancel();
}

TEST_F(SQLBuilderDlgUi, OwnerOnlyWithTheLoggedOnCredentialsAsksForTheLoggedOnUser) {
    SQLBuilderInputs given = inputs(u"");
    // With these credentials the owner sent is the log-on user "u". With the empty authentication
    // of the other owner test it is the text {Owner}.
    given.authentication = u"use quillon credentials";
    SQLBuilderDlg dialog(std::move(given));
    dialog.show();
    ASSERT_TRUE(waitForRunEnd(dialog));
    answerOptions(true, false);
    dialog.OnOptions();
    ASSERT_TRUE(waitForRunEnd(dialog));
    EXPECT_EQ(launched(kReadSchema, "Owner"), (std::vector<std::string>{"(absent)", "u"}));
    dialog.OnCancel();
}

// A text the diagram cannot draw leaves graphical mode as "No Match"; going back asks with the
// wording for discarded changes and starts from an empty statement.
TEST_F(SQLBuilderDlgUi, AnUndrawableTextFallsBackToTextModeAndReturnsEmpty) {
    parameters->define(VLT_SQLGraphicsMode, kestrel::BooleanValue(true), 0);
    SQLBuilderDlg dialog(inputs(u"select a from t order by a"));
    {
        // The translation says why it cannot draw the text.
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok}});
        // The answers are set up before show(), because the message comes up while the schema run
        // is being waited for. Right after show() the mode is still graphical: the text is
        // translated once the schema is known.
        dialog.show();
        EXPECT_EQ(dialog.GetMode(), 1);
        ASSERT_TRUE(waitForRunEnd(dialog));
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text.toStdString(), "Unable to paint picture from SQL Statement");
    }
    EXPECT_EQ(dialog.GetMode(), 0);
    EXPECT_EQ(narrowed(dialog.GetGraphicalSql()), "No Match");
    // The failed drawing must not cost the user the text: it stays in the editor as it was given.
    EXPECT_EQ(narrowed(dialog.EditorText()), "select a from t order by a");
    {
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok}});
        dialog.SwitchToGraphical();
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_NE(answers.asked()[0].text.toStdString().find("any changes you made will be discarded"),
                  std::string::npos);
    }
    EXPECT_EQ(dialog.GetMode(), 1);
    EXPECT_TRUE(dialog.EditorText().isEmpty());
    EXPECT_EQ(dialog.Diagram()->GetTableCount(), 0);
    dialog.OnCancel();
}

// The same gestures with the dialog's editor view holding the text give the same golden
// transcript; the data source wants LOB columns last, and the join question is answered No.
TEST_F(SQLBuilderDlgUi, TheGestureScriptWritesTheGoldenTextsIntoTheEditorView) {
    // Scripted before the dialog is built, so that its first request gets the answer about LOB
    // columns.
    scriptGestureTables();
    SQLBuilderDlg dialog(inputs(u""));
    dialog.show();
    ASSERT_TRUE(waitForRunEnd(dialog));
    const sqlgesturescript::Tables tables = defineGestureTables();
    std::string transcript;
    {
        // The answers are used in the order of the questions: OK for a moved LOB column, No for
        // the join of two types, OK for the second move. A change in the script that shifts a
        // question needs a change here.
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok}, {QMessageBox::No}, {QMessageBox::Ok}});
        transcript = sqlgesturescript::runGestureScript(parser, dialog, tables);
        // The texts of the boxes are gathered so that a wrong count shows which questions came up.
        std::string asked;
        for (const auto& box : answers.asked()) {
            asked += box.text.toStdString() + "\n";
        }
        EXPECT_EQ(answers.asked().size(), 3u) << "two LOB moves and one type question:\n" << asked;
    }
    EXPECT_EQ(transcript, sqlgesturescript::goldenGestureTexts(QUILLON_SQLDESIGNER_TEST_DATA));
    dialog.OnCancel();
}

// A join drawn between columns of different types asks first: No leaves neither a link nor a
// condition, Yes draws both; columns of one type join without a question.
TEST_F(SQLBuilderDlgUi, AJoinOfTwoColumnTypesAsksAndNoLeavesNoLink) {
    scriptGestureTables();
    SQLBuilderDlg dialog(inputs(u""));
    dialog.show();
    ASSERT_TRUE(waitForRunEnd(dialog));
    const sqlgesturescript::Tables tables = defineGestureTables();
    CSQLTableView* diagram = dialog.Diagram();
    // DoTable reads the columns from the server before AddTable draws the node. In the other order
    // FindField below would have no fields to find.
    for (const int table : {tables.orders, tables.customers}) {
        ASSERT_TRUE(dialog.DoTable(true, table));
        diagram->AddTable(table, false);
    }
    CRecordNode* orders = diagram->FindRecordNode(kestrel::WideString(u"dbo.Orders"));
    CRecordNode* customers = diagram->FindRecordNode(kestrel::WideString(u"dbo.Customers"));
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(customers, nullptr);
    // A link runs from the right port of a field in Orders to the left port of one in Customers,
    // the way a user would drag it.
    auto join = [&](const char16_t* own, const char16_t* other) {
        return diagram->NewLink(orders->FindField(kestrel::WideString(own))->GetRightPort(),
                                customers->FindField(kestrel::WideString(other))->GetLeftPort());
    };
    const std::string before = narrowed(dialog.EditorText());
    {
        appframe::test::MessageBoxAnswers answers({{QMessageBox::No}});
        // Orders.Name is varchar and Customers.Id is INT, so the question comes. No gives back a
        // null link, and the text has to stay as it was.
        EXPECT_EQ(join(u"Name", u"Id"), nullptr);
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_NE(answers.asked()[0].text.toStdString().find("of type \"varchar\""), std::string::npos);
    }
    EXPECT_EQ(narrowed(dialog.EditorText()), before);
    {
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Yes}});
        EXPECT_NE(join(u"Name", u"Name"), nullptr) << "varchar to varchar: no question";
        // Note is TEXT and Id is INT, so this is the one question of the block, answered Yes.
        EXPECT_NE(join(u"Note", u"Id"), nullptr);
        EXPECT_EQ(answers.asked().size(), 1u);
    }
    // The first join opens the WHERE and the second follows with AND. The refused join appears
    // nowhere. The list after SELECT is empty because no column was chosen.
    EXPECT_EQ(narrowed(dialog.EditorText()),
              "SELECT\r\nFROM dbo.Orders,dbo.Customers\r\nWHERE dbo.Orders.Name = dbo.Customers.Name\r\n"
              "AND dbo.Orders.Note = dbo.Customers.Id");
    dialog.OnCancel();
}

// Built graphically and run, then OK: the parameter stays graphical and the positions come back
// out; opened again with them, the designer draws the same table at the same place, graphical.
TEST_F(SQLBuilderDlgUi, ABuiltQueryReopensGraphicalWithItsTableInPlace) {
    scriptGestureTables();
    script(kExecute, finished("rows"));
    // Both results are kept outside the block, since the first dialog is destroyed before the
    // second one is opened.
    QMap<QString, QPoint> positions;
    std::string written;
    {
        SQLBuilderDlg dialog(inputs(u""));
        dialog.show();
        ASSERT_TRUE(waitForRunEnd(dialog));
        const sqlgesturescript::Tables tables = defineGestureTables();
        ASSERT_TRUE(dialog.DoTable(true, tables.orders));
        CRecordNode* node = dialog.Diagram()->AddTable(tables.orders, false);
        ASSERT_NE(node, nullptr);
        node->SetLocation(QPoint(200, -120));
        // Clicking the row of Id puts the column into the SELECT list, and the condition is added
        // through the parser that the dialog shares.
        node->ClickRow(node->FindField(kestrel::WideString(u"Id"))->GetRowIndex());
        ASSERT_TRUE(parser.AddContional(kestrel::WideString(u"dbo.Orders.Total"), kestrel::WideString(u">"),
                                        kestrel::WideString(u"100"), kestrel::WideString(), kestrel::WideString()));
        EXPECT_EQ(graphicsMode(), "true") << "before the run";
        // Running a query shows results but must not turn the stored mode to text, so the
        // parameter is checked before and after.
        dialog.OnExecutesql();
        ASSERT_TRUE(waitForRunEnd(dialog));
        EXPECT_EQ(graphicsMode(), "true") << "after the run";
        dialog.OnOK();
        written = narrowed(dialog.GetResultSQLText());
        positions = dialog.GetTablePositions();
    }
    EXPECT_EQ(written, "SELECT dbo.Orders.Id\r\nFROM dbo.Orders\r\nWHERE dbo.Orders.Total > 100");
    EXPECT_EQ(graphicsMode(), "true");
    ASSERT_EQ(positions.size(), 1);
    SQLBuilderDlg again(inputs(u"SELECT dbo.Orders.Id\r\nFROM dbo.Orders\r\nWHERE dbo.Orders.Total > 100"));
    // The positions are given before show(), since the table is drawn during the run that show()
    // starts.
    again.SetTablePositions(positions);
    again.show();
    ASSERT_TRUE(waitForRunEnd(again));
    // A given text opens graphical here because the parameter left by the first dialog still says
    // "true".
    EXPECT_EQ(again.GetMode(), 1);
    CRecordNode* node = again.Diagram()->FindRecordNode(kestrel::WideString(u"dbo.Orders"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetFrame()->GetTopLeft(), positions.first());
    again.OnCancel();
}

}  // namespace sqlbuilderdlgtest
