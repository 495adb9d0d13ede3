// The data-source list dialog against the stand-in, driven as a user drives it: the server's list
// with the parameter's data source selected, a record the user may not use, a connection name, and
// the log-in test before a data source with a user name is accepted.
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include <filesystem>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "Farwire2/LocatorSoap.h"
#include "StandIn/StandIn.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "dialogs/tests/DialogDriver.h"
#include "kestrel/Class.h"
#include "kestrel/StringArrayValue.h"
#include "shell/model/QuillonClasses.h"
#include "sqldesigner/ui/SQLDataSourceDlg.h"
#include "sqldesigner/ui/SQLDataSourceEditorDlg.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/Settings.h"

#include <QtGui/QHelpEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolTip>

namespace sqldatasourcedlgtest {

// User "u" (session "S-1") and the endpoints of the services.
standin::Scenario dataSourceServer() {
    standin::Scenario s;
    // The same name and password that logOn sends; if the two differ, the fixture's log-on fails.
    s.users.push_back({"u", "p", "S-1", {}});
    s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"},
                  {"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                  {"SERVERVERSION", "9.0"}};
    s.methods = "1;ListMethods;GetEndpoint;GetJobResults2";
    // Sales, which has Write, gets an Edit button only while this is on. The last test finds the
    // entry by its name and sets it to "false" before logging on another connection.
    s.settings.push_back({"EnableClientSQLConnectionEditing", "true"});
    return s;
}

// A stand-in and a connection logged on to it as the primary server, with a settings store of the
// test's own.
class StandInConnection : public ::testing::Test {
protected:
    StandInConnection() : server(dataSourceServer()) {
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        std::filesystem::create_directories(zqSettings::GetFolder());
        QuillonClasses::Bind();
        kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
        connection = kestrel::Ptr<CQNServerConnection>(
            static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
        // Initialize only gives the connection its address; the log-on is left to logOn, so a
        // derived fixture can script the server first.
        connection->Initialize(server.wideUrl("/veltrane/locator").c_str());
    }
    // Runs after the derived destructor has emptied the server list and before the members go, so
    // the old value is back before the temporary folder is removed.
    ~StandInConnection() override { qputenv("XDG_CONFIG_HOME", m_oldConfig); }

    // Static and given its target, so that a test can log on a second connection as well as the
    // fixture's. The ASSERT needs a function returning void, which a constructor is not; a failure
    // leaves only this function, and the caller goes on with a connection that is not logged on.
    static void logOn(CQNServerConnection* target) {
        const RemoteLocatorHolder locator(target);
        // Both strings are filled by Login; only its result is checked here.
        kestrel::WideString session;
        kestrel::WideString error;
        ASSERT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
    }

    QTemporaryDir m_config;
    // The value found at the start, kept because the variable belongs to the whole process and
    // would otherwise carry over into later tests.
    QByteArray m_oldConfig;
    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> connection;
};

// Common start of the protocol names. A scripted job is keyed by folder and protocol, with "|" and
// the operation added where the protocol has several: "SB Data Sources|List" against plain "SB
// Execute SQL".
const std::string kFolder = "Components/Database and Application Integration/Utilities/Internals/SQLBuilder/";

// Wraps ready-made property elements into one record; several records set side by side inside a
// vlt:datadoc make a result file.
std::string record(const std::string& properties) {
    return "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist>" + properties + "</vlt:proplist></vlt:data>";
}
// One string property. Name and value go in unescaped, so a value containing an ampersand or an
// angle bracket would break the document.
std::string text(const char* name, const char* value) {
    return std::string("<vlt:propval name=\"") + name + "\">" + value + "</vlt:propval>";
}

class SQLDataSourceDlgUi : public StandInConnection {
protected:
    SQLDataSourceDlgUi() {
        {
            std::lock_guard<std::mutex> guard(server.stateLock());
            // One record for each privilege the tests need, in the order the dialog lists them:
            // Write (Sales), Execute (Stock), Read (Audit) and None (Ledger). Sales and Audit have
            // a description, which the list shows in brackets; Stock and Ledger have none.
            // Changing a record here changes what several tests expect.
            server.scenario().addresses["/results/list.xml"] =
                "<vlt:datadoc>" +
                record(text("Name", "Sales") + text("Description", "Orders") + text("Type", "ODBC") +
                       text("Privilege", "Write")) +
                record(text("Name", "Stock") + text("Type", "DSN") + text("Privilege", "Execute")) +
                record(text("Name", "Audit") + text("Type", "ODBC") + text("DataDirectDriver", "DB2") +
                       text("Server", "db2.host") + text("Port", "50000") + text("ServiceID", "AUDIT") +
                       text("Package", "PKG") + text("Description", "Read only") + text("Privilege", "Read")) +
                record(text("Name", "Ledger") + text("Privilege", "None")) + "</vlt:datadoc>";
            standin::Job list;
            list.statuses = {6};
            list.results = {{"ResultFiles", {"{self}/results/list.xml"}}};
            // Answers the List operation, which the list dialog sends when it opens and again
            // after the editor has changed the list.
            server.scenario().protocolJobs[kFolder + "SB Data Sources|List"] = list;
            server.scenario().addresses["/results/drivers.xml"] =
                "<vlt:datadoc>" + record(text("Class", "org.h2.Driver") + text("ConnectionString", "jdbc:h2:mem")) +
                "</vlt:datadoc>";
            // Makes every HasWriteAccess check come back negative, so that OK in the editor has to
            // ask before it closes.
            server.scenario().addresses["/results/denied.xml"] =
                "<vlt:datadoc>" + record("<vlt:propval name=\"WriteAccess\" boolVal=\"false\"/>") + "</vlt:datadoc>";
            // The Status text is what the editor's Test button shows in its message box, with the
            // error text left empty.
            server.scenario().addresses["/results/tested.xml"] =
                "<vlt:datadoc>" + record(text("Status", "Connected") + text("ErrorText", "")) + "</vlt:datadoc>";
            // Each operation is paired with the name of its result file, so HasWriteAccess is
            // answered with "{self}/results/denied.xml". Modify reuses the list file. A new
            // operation needs a line here and a document under /results/ with the matching name.
            const std::pair<const char*, const char*> answers[] = {
                {"JdbcDrivers", "drivers"}, {"HasWriteAccess", "denied"}, {"TestLogin", "tested"}, {"Modify", "list"},
                {"Dsns", "dsns"}};
            server.scenario().addresses["/results/dsns.xml"] =
                "<vlt:datadoc>" + record(text("Name", "Orders") + text("Driver", "PostgreSQL Unicode")) + "</vlt:datadoc>";
            for (const auto& [operation, file] : answers) {
                standin::Job answer;
                answer.statuses = {6};
                answer.results = {{"ResultFiles", {std::string("{self}/results/") + file + ".xml"}}};
                server.scenario().protocolJobs[kFolder + "SB Data Sources|" + operation] = answer;
            }
        }
        // The log-on comes after the scenario is complete, because the connection reads the
        // server's settings at that point.
        logOn(connection.get());
        // The list is a single instance shared by the whole process, so the destructor has to
        // clear it; otherwise the next test would find this test's connection still in it.
        CQNServerList::GetInstance().Append(connection.get());
    }
    ~SQLDataSourceDlgUi() override { CQNServerList::GetInstance().Clear(); }

    // Scripts the run that tests a log-in. The fixture sets none by itself, so a test that presses
    // OK with a user name calls this first. The same script answers repeated runs: one call serves
    // both attempts in OkTestsTheLogInAndAsksAfterAFailure.
    void scriptLogIn(std::vector<int> statuses, std::vector<std::string> errors) {
        standin::Job run;
        run.statuses = std::move(statuses);
        run.errors = std::move(errors);
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().protocolJobs[kFolder + "SB Execute SQL"] = run;
    }
    // Returns a copy taken under the lock, so a test can read it while the server is still
    // running. Each call is a new snapshot; tests that look at several launches keep one in a
    // local variable.
    std::vector<standin::Scenario::BlockingLaunch> launches() {
        std::lock_guard<std::mutex> guard(server.stateLock());
        return server.scenario().blockingLaunches;
    }

    // The cast is unchecked: the id must belong to a QListWidget. The same holds for the other
    // GetDlgItem casts in these tests.
    static QListWidget* list(CSQLDataSourceDlg& dialog) {
        return static_cast<QListWidget*>(dialog.GetDlgItem(CSQLDataSourceDlg::IDC_LIST));
    }
    static QStringList lines(CSQLDataSourceDlg& dialog) {
        QStringList out;
        for (int row = 0; row < list(dialog)->count(); ++row) {
            out << list(dialog)->item(row)->text();
        }
        return out;
    }
    // The text of the current line, or an empty string when no line is current, so a test can
    // compare against QString() to see that nothing is selected.
    static QString current(CSQLDataSourceDlg& dialog) {
        const QListWidgetItem* item = list(dialog)->currentItem();
        return item != nullptr && list(dialog)->currentRow() >= 0 ? item->text() : QString();
    }
    // Takes the whole line as shown, such as "Sales (Orders)", and not the bare name. The ASSERT
    // ends this helper only; after a failure the test goes on with the old selection.
    static void select(CSQLDataSourceDlg& dialog, const QString& line) {
        const QList<QListWidgetItem*> found = list(dialog)->findItems(line, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << line.toStdString();
        list(dialog)->setCurrentItem(found.front());
    }
    // Sends real key events, so the field reports an edit by the user (textEdited), which setText
    // would not do. Existing text is selected and deleted first; with an empty value nothing is
    // typed afterwards, so the call simply clears the field.
    static void type(CSQLDataSourceDlg& dialog, int id, const QString& value) {
        auto* edit = static_cast<QLineEdit*>(dialog.GetDlgItem(id));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, value);
    }
};

// Looks up the first pair with this name and returns its first value. The two bracketed results
// keep apart a parameter that was not sent and one sent without values, so a comparison with ""
// holds only for a parameter really sent with an empty value.
std::string valueOf(const standin::Pairs& pairs, const std::string& name) {
    for (const auto& [key, values] : pairs) {
        if (key == name) {
            return values.empty() ? "(no value)" : values.front();
        }
    }
    return "(absent)";
}

// The parameter's data source, named in another case, is selected with the list's spelling; OK
// without a user name asks for no log-in.
TEST_F(SQLDataSourceDlgUi, TheListShowsTheServersRecordsWithTheParametersSelected) {
    CSQLDataSourceDlg dialog(connection.get(), kestrel::WideString(u"DataSource=stock"), kestrel::WideString(u""),
                             kestrel::WideString(u""));
    // The steps are registered before DoModal, because DoModal does not return until the dialog is
    // closed. They must therefore end with a click that closes it.
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Data Source"));
        EXPECT_EQ(lines(dialog), (QStringList{"Sales (Orders)", "Stock", "Audit (Read only)", "Ledger"}));
        // Stock has the Execute privilege: it may be used but neither edited nor viewed, unlike
        // Sales (Edit) and Audit (View).
        EXPECT_FALSE(dialog.GetDlgItem(CSQLDataSourceDlg::IDC_EDIT)->isVisible()) << "Execute: no editor";
        EXPECT_EQ(current(dialog), QStringLiteral("Stock"));
        EXPECT_TRUE(dialog.GetDlgItem(CSQLDataSourceDlg::IDC_USER)->isVisible());
        EXPECT_FALSE(dialog.GetDlgItem(CSQLDataSourceDlg::IDC_NOTE)->isVisible());
        dialogtest::saveShot(dialog, "sql-data-source-list");
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    // The parameter came in as "stock" and goes out as "Stock", so the result is built from the
    // selected record and not from the text passed in.
    EXPECT_EQ(QString::fromUtf16(dialog.GetDataSource().c_str()), QStringLiteral("DataSource=Stock"));
    // The one launch is the List sent on opening; OK added no log-in test because the user name is
    // empty.
    ASSERT_EQ(launches().size(), 1u) << "the list alone";
    EXPECT_EQ(valueOf(launches()[0].parameters, "Operation"), "List");
}

// A record the user may not use refuses OK with its warning; a component without a user-name
// parameter shows the note instead of the fields.
TEST_F(SQLDataSourceDlgUi, ARefusedRecordKeepsTheDialogOpen) {
    // User name and password are default-constructed here, where the other tests build them from a
    // literal. With these the dialog is expected to hide the user field and show the note.
    CSQLDataSourceDlg dialog(connection.get(), kestrel::WideString(u"DataSource=Ledger"), kestrel::WideString(),
                             kestrel::WideString());
    // One answer for each message box, used in the order the boxes appear. The size check on
    // asked() after the dialog catches a box too many or too few.
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(current(dialog), QStringLiteral("Ledger"));
        EXPECT_FALSE(dialog.GetDlgItem(CSQLDataSourceDlg::IDC_USER)->isVisible());
        EXPECT_EQ(static_cast<QLabel*>(dialog.GetDlgItem(CSQLDataSourceDlg::IDC_NOTE))->text(),
                  QStringLiteral("There is no username parameter on the current Component/Protocol (e.g. DSN has been "
                                 "promoted)."));
        // OK is refused for Ledger, whose privilege is None, and the dialog stays up; the Cancel
        // that follows is what lets DoModal return.
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
        EXPECT_TRUE(dialog.isVisible());
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text,
              QStringLiteral("You do not have access to this data source. As an administrator the only thing you can "
                             "do with it is delete it."));
}

// A connection name given by the parameter fills its field and disables the list; clearing it
// gives the list back.
TEST_F(SQLDataSourceDlgUi, AConnectionNameTakesThePlaceOfTheList) {
    // After the "DataSource=" prefix comes "Name=c", which stands for an open connection called
    // "c" and not for a data source, so "c" lands in the connection name field.
    CSQLDataSourceDlg dialog(connection.get(), kestrel::WideString(u"DataSource=Name=c"), kestrel::WideString(u""),
                             kestrel::WideString(u""));
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(static_cast<QLineEdit*>(dialog.GetDlgItem(CSQLDataSourceDlg::IDC_CONNECTION_NAME))->text(),
                  QStringLiteral("c"));
        EXPECT_FALSE(list(dialog)->isEnabled());
        EXPECT_EQ(static_cast<QLabel*>(dialog.GetDlgItem(CSQLDataSourceDlg::IDC_NOTE))->text(),
                  QStringLiteral("The username and password settings for this connection are defined on the SQL Open "
                                 "Connection component"));
        // Clearing and retyping go through key events, so the list is enabled and disabled by the
        // same route as for a user.
        type(dialog, CSQLDataSourceDlg::IDC_CONNECTION_NAME, QString());
        EXPECT_TRUE(list(dialog)->isEnabled());
        type(dialog, CSQLDataSourceDlg::IDC_CONNECTION_NAME, QStringLiteral("opened"));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    // A connection name is returned as "Name=opened", without the "DataSource=" prefix that the
    // parameter had on the way in.
    EXPECT_EQ(QString::fromUtf16(dialog.GetDataSource().c_str()), QStringLiteral("Name=opened"));
    EXPECT_TRUE(dialog.GetUserName().isEmpty());
}

// With a user name the log-in is tested first; a failure asks whether to go on with the message
// alone, and No keeps the dialog open.
TEST_F(SQLDataSourceDlgUi, OkTestsTheLogInAndAsksAfterAFailure) {
    // The error has a marker word in the middle. Only the text before it is meant for the user: "m
    // HandleODBCError d" is shown as "Error: m. Do you wish to continue?".
    scriptLogIn({7}, {"m HandleODBCError d"});
    CSQLDataSourceDlg dialog(connection.get(), kestrel::WideString(u""), kestrel::WideString(u""), kestrel::WideString(u""));
    // No answers the first failed test and Yes the second, so the first OK leaves the dialog open
    // and the second closes it despite the failure.
    appframe::test::MessageBoxAnswers answers({{QMessageBox::No, false}, {QMessageBox::Yes, false}});
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(current(dialog), QString()) << "an empty parameter selects nothing";
        select(dialog, QStringLiteral("Sales (Orders)"));
        type(dialog, CSQLDataSourceDlg::IDC_USER, QStringLiteral("ann"));
        type(dialog, CSQLDataSourceDlg::IDC_PASSWORD, QStringLiteral("pw-9"));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
        EXPECT_TRUE(dialog.isVisible());
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    ASSERT_EQ(answers.asked().size(), 2u);
    EXPECT_EQ(answers.asked()[0].text, QStringLiteral("Error: m. Do you wish to continue?"));
    // The description belongs to the displayed line only: choosing "Sales (Orders)" returns the
    // name Sales.
    EXPECT_EQ(QString::fromUtf16(dialog.GetDataSource().c_str()), QStringLiteral("DataSource=Sales"));
    EXPECT_EQ(QString::fromUtf16(dialog.GetUserName().c_str()), QStringLiteral("ann"));
    EXPECT_EQ(QString::fromUtf16(dialog.GetPassword().c_str()), QStringLiteral("pw-9"));
    const auto sent = launches();
    // The List from opening the dialog, then one log-in test for each of the two OK clicks. Index
    // 1 is therefore the first test.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].protocol, kFolder + "SB Execute SQL");
    EXPECT_EQ(valueOf(sent[1].parameters, "Data Source"), "Sales");
    EXPECT_EQ(valueOf(sent[1].parameters, "Username"), "ann");
    // The log-in is tried by running the SQL protocol with an empty statement and a maximum of 1.
    // The statement must be present but empty; a missing one would give "(absent)".
    EXPECT_EQ(valueOf(sent[1].parameters, "SQL Statement"), "");
    EXPECT_EQ(valueOf(sent[1].parameters, "Maximum"), "1");
}

// A click on the radio button's own mark, where it takes clicks.
void chooseType(CQuillonBaseDlg& editor, int id) {
    // A radio button takes clicks only on its mark and label, not over its whole width. A click in
    // the middle of a wide button could miss, so the point is 6 pixels from the left edge at half
    // height.
    QWidget* button = editor.GetDlgItem(id);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// Joins the operations in the order sent, each followed by a space, so expected strings end in
// one: a single List gives "List ". A launch without an operation, such as a log-in test, adds
// "(absent) ".
std::string operationsSent(const std::vector<standin::Scenario::BlockingLaunch>& launches) {
    std::string out;
    for (const auto& launch : launches) {
        out += valueOf(launch.parameters, "Operation") + " ";
    }
    return out;
}

// A record the user may only view opens the editor read-only from the View button: every field is
// disabled and shows its value on hover, there is no Clone, and OK sends nothing.
TEST_F(SQLDataSourceDlgUi, AViewedDataSourceOpensReadOnly) {
    CSQLDataSourceDlg dialog(connection.get(), kestrel::WideString(u"DataSource=Audit"), kestrel::WideString(u""),
                             kestrel::WideString(u""));
    dialogtest::whenModal([&](QDialog&) {
        // Audit has the Read privilege, so the button that reads "Edit" for Sales reads "View"
        // here.
        auto* view = static_cast<QPushButton*>(dialog.GetDlgItem(CSQLDataSourceDlg::IDC_EDIT));
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(view->text(), QStringLiteral("View"));
        // Registered before the click on View, because that click returns only after the editor
        // has closed. The inner steps close the editor, and the outer ones then go on to cancel
        // the list dialog.
        dialogtest::whenModal([&](QDialog& opened) {
            auto& editor = static_cast<CSQLDataSourceEditorDlg&>(opened);
            auto* serverField = static_cast<QLineEdit*>(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_SERVER));
            EXPECT_EQ(serverField->text(), QStringLiteral("db2.host"));
            EXPECT_FALSE(serverField->isEnabled());
            EXPECT_FALSE(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_DESCRIPTION)->isEnabled());
            EXPECT_FALSE(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_ADD)->isEnabled());
            EXPECT_FALSE(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_CLONE)->isVisible());
            EXPECT_TRUE(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_PACKAGE)->isVisible()) << "DB2";
            // The tooltip event is sent straight to the field, which avoids waiting for the hover
            // delay and does not depend on the mouse reaching a disabled widget. QToolTip::text()
            // then gives the text of the tip being shown.
            QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), serverField->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(serverField, &hover);
            EXPECT_EQ(QToolTip::text(), QStringLiteral("db2.host"));
            dialogtest::saveShot(editor, "sql-data-source-editor");
            dialogtest::click(editor.GetDlgItem(CQuillonBaseDlg::IDOK));
        });
        dialogtest::click(view);
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    // Neither HasWriteAccess nor Modify follows the List, though the editor was closed with OK.
    EXPECT_EQ(operationsSent(launches()), "List ") << "nothing sent for a viewed data source";
}

// The editor on a provided-driver data source: DB2's usual port, a test without user (the
// placeholder goes to the server, the saved record keeps none), a type switch that fetches the
// JDBC drivers once, and an OK that would take the write access away asks first.
TEST_F(SQLDataSourceDlgUi, TheEditorTestsChecksAndSaves) {
    // The record starts as an Oracle source without port, package or user name, so whatever the
    // test later finds of these comes from the editor. The editor is opened directly, without the
    // list dialog, so no List is sent.
    kestrel::Ptr<kestrel::iPropertyCollection> record(CPropertyCollection::newInstance());
    record->define(u"Name", u"Sales", 0);
    record->define(u"Type", u"ODBC", 0);
    record->define(u"DataDirectDriver", u"Oracle", 0);
    record->define(u"Server", u"ora.host", 0);
    record->define(u"ServiceID", u"ORCL", 0);
    CSQLDataSourceEditorDlg editor(record.get(), kestrel::WideString(u"local"));
    // In order: the missing package, the result of the test, then No and Yes to the warning about
    // losing write access.
    appframe::test::MessageBoxAnswers answers(
        {{QMessageBox::Ok, false}, {QMessageBox::Ok, false}, {QMessageBox::No, false}, {QMessageBox::Yes, false}});
    dialogtest::whenModal([&](QDialog&) {
        auto* driver = static_cast<QComboBox*>(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_DRIVER));
        auto* port = static_cast<QLineEdit*>(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_PORT));
        // Setting the index from code does not emit activated, which Qt sends only for a choice
        // made by the user, so the test emits it itself. Index 3 is DB2, as the message about the
        // package confirms.
        driver->setCurrentIndex(3);
        driver->activated(3);
        EXPECT_EQ(port->text(), QStringLiteral("50000"));
        EXPECT_TRUE(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_PACKAGE)->isVisible());
        dialogtest::click(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_TEST));  // no package: refused
        // With a package filled in, the same Test click now reaches the server. The refused click
        // sent nothing, which is why TestLogin appears only once among the launches.
        static_cast<QLineEdit*>(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_PACKAGE))->setText(QStringLiteral("P"));
        dialogtest::click(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_TEST));
        // Two rounds of switching to JDBC and back; a single JdbcDrivers launch shows that the
        // drivers are kept after the first fetch. Each round ends on ODBC, so the record is
        // checked and saved as ODBC.
        for (int pass = 0; pass < 2; ++pass) {
            chooseType(editor, CSQLDataSourceEditorDlg::IDC_TYPE_JDBC);
            EXPECT_TRUE(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_JDBC_DRIVER)->isVisible());
            chooseType(editor, CSQLDataSourceEditorDlg::IDC_TYPE_ODBC);
        }
        // Each OK sends its own HasWriteAccess, and each gets the negative answer. The first is
        // met with No and the second with Yes, which gives the two checks at the end of the
        // launches.
        dialogtest::click(editor.GetDlgItem(CQuillonBaseDlg::IDOK));
        EXPECT_TRUE(editor.isVisible()) << "No keeps the editor open";
        dialogtest::click(editor.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    EXPECT_EQ(editor.DoModal(), CQuillonBaseDlg::IDOK);
    ASSERT_EQ(answers.asked().size(), 4u);
    EXPECT_EQ(answers.asked()[0].text, QStringLiteral("For the DB2 driver a Package Collection must be specified"));
    EXPECT_EQ(answers.asked()[1].text, QStringLiteral("Connected"));
    EXPECT_EQ(answers.asked()[2].text,
              QStringLiteral("You will no longer have write access to this data source. Are you sure you wish to continue?"));
    const auto sent = launches();
    EXPECT_EQ(operationsSent(sent), "TestLogin JdbcDrivers HasWriteAccess HasWriteAccess ");
    // The test sends the record as the fields stand, not as it was opened: the port is the one DB2
    // filled in, and the user name is "guest" although none was typed.
    const std::string tested = valueOf(sent[0].parameters, "DataRecord");
    EXPECT_NE(tested.find("<vlt:propval name=\"Username\">guest</vlt:propval>"), std::string::npos) << tested;
    EXPECT_NE(tested.find("<vlt:propval name=\"Port\">50000</vlt:propval>"), std::string::npos) << tested;
    // The last launch is the second HasWriteAccess, which carries the record about to be accepted.
    // The "guest" of the test must not have stayed in it, nor in the record the editor returns.
    const std::string saved = valueOf(sent.back().parameters, "DataRecord");
    EXPECT_EQ(saved.find("Username"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Password"), std::string::npos) << saved;
    EXPECT_EQ(editor.GetRecord()->find(u"Username"), nullptr);
}

// Clone asks a name (an empty one is refused), sends the copy with its original's name, and the
// editor's own record still names the data source it was opened for.
TEST_F(SQLDataSourceDlgUi, CloneSendsTheCopyUnderItsNewName) {
    kestrel::Ptr<kestrel::iPropertyCollection> record(CPropertyCollection::newInstance());
    record->define(u"Name", u"Sales", 0);
    record->define(u"Type", u"ODBC", 0);
    CSQLDataSourceEditorDlg editor(record.get(), kestrel::WideString(u"local"));
    // One answer only, for the empty name; a second box would fail the size check.
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    dialogtest::whenModal([&](QDialog&) {
        // The prompt's steps are registered inside the editor's, before the click on Clone that
        // opens it.
        dialogtest::whenModal([&](QDialog& prompt) {
            auto* name = static_cast<QLineEdit*>(static_cast<CQuillonBaseDlg&>(prompt).GetDlgItem(CSQLDataSourceClone::IDC_NEW_NAME));
            // The first click meets an empty field and must leave the prompt open; the second,
            // after the name is set, closes it.
            dialogtest::click(static_cast<CQuillonBaseDlg&>(prompt).GetDlgItem(CQuillonBaseDlg::IDOK));
            EXPECT_TRUE(prompt.isVisible()) << "an empty name is refused";
            name->setText(QStringLiteral("Sales copy"));
            dialogtest::click(static_cast<CQuillonBaseDlg&>(prompt).GetDlgItem(CQuillonBaseDlg::IDOK));
        });
        dialogtest::click(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_CLONE));
        dialogtest::click(editor.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(editor.DoModal(), CQuillonBaseDlg::IDCANCEL);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, QStringLiteral("Name of Data Source must be provided"));
    // Cancel in the editor does not undo the clone, which the server already has. This flag stays
    // true so that the caller can tell its list is out of date.
    EXPECT_TRUE(editor.GetListChanged());
    const auto sent = launches();
    // Modify is the only launch, so the empty name was refused without asking the server.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(valueOf(sent[0].parameters, "Operation"), "Modify");
    EXPECT_EQ(valueOf(sent[0].parameters, "RedoList"), "False");
    const std::string copy = valueOf(sent[0].parameters, "DataRecord");
    // The copy carries the new name under Name and the source's under OriginalName.
    EXPECT_NE(copy.find("<vlt:propval name=\"Name\">Sales copy</vlt:propval>"), std::string::npos) << copy;
    EXPECT_NE(copy.find("<vlt:propval name=\"OriginalName\">Sales</vlt:propval>"), std::string::npos) << copy;
    // The clone is made on a separate record. If the new name were written into the editor's own
    // record, a later OK would save to the wrong data source.
    EXPECT_EQ(QString::fromUtf16(CSQLDataSourceListRules::TextOf(editor.GetRecord().get(), u"Name").c_str()),
              QStringLiteral("Sales"));
}

// Add opens the entry dialog with User and Edit preselected and puts the entry before "everybody",
// which then may only view; Delete with "everybody" selected removes nothing.
TEST_F(SQLDataSourceDlgUi, PermissionsAreAddedBeforeEverybody) {
    // The record has a name but no security entries; the "everybody" line expected below comes
    // from the editor itself.
    kestrel::Ptr<kestrel::iPropertyCollection> record(CPropertyCollection::newInstance());
    record->define(u"Name", u"Sales", 0);
    CSQLDataSourceEditorDlg editor(record.get(), kestrel::WideString(u"domain"));
    dialogtest::whenModal([&](QDialog&) {
        auto* permissions = static_cast<QListWidget*>(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_PERMISSIONS));
        dialogtest::whenModal([&](QDialog& opened) {
            auto& entry = static_cast<CQuillonBaseDlg&>(opened);
            auto* type = static_cast<QComboBox*>(entry.GetDlgItem(CSQLSecurityDlg::IDC_TYPE));
            EXPECT_EQ(type->currentText(), QStringLiteral("User"));
            EXPECT_EQ(type->count(), 4) << "a domain log-on offers every type";
            EXPECT_EQ(static_cast<QComboBox*>(entry.GetDlgItem(CSQLSecurityDlg::IDC_PRIVILEGE))->currentText(),
                      QStringLiteral("Edit Data Source"));
            // The spaces around the name are deliberate: " bob " has to be listed as "User:bob".
            static_cast<QLineEdit*>(entry.GetDlgItem(CSQLSecurityDlg::IDC_ENTITY))->setText(QStringLiteral(" bob "));
            dialogtest::click(entry.GetDlgItem(CQuillonBaseDlg::IDOK));
        });
        dialogtest::click(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_ADD));
        QStringList shown;
        for (int row = 0; row < permissions->count(); ++row) {
            shown << permissions->item(row)->text();
        }
        // The added entry stands above "everybody", which stays last, and becomes the current
        // line, hence row 0 afterwards.
        EXPECT_EQ(shown, (QStringList{"User:bob - Edit Data Source", "everybody - View Data Source"}));
        EXPECT_EQ(permissions->currentRow(), 0);
        // Row 1 is "everybody". The count is still 2 after Delete, so that line cannot be removed.
        permissions->setCurrentRow(1);
        dialogtest::click(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_DELETE));
        EXPECT_EQ(permissions->count(), 2);
        dialogtest::click(editor.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(editor.DoModal(), CQuillonBaseDlg::IDCANCEL);
}

// The editor enables what its type allows, the permission buttons what the selected line allows,
// and the entry dialog of "everybody" lets only its privilege change, below the other entries.
TEST_F(SQLDataSourceDlgUi, TheEditorEnablesWhatTheTypeAndTheSelectedLineAllow) {
    kestrel::Ptr<kestrel::iPropertyCollection> record(CPropertyCollection::newInstance());
    record->define(u"Name", u"Sales", 0);
    record->define(u"Type", u"ODBC", 0);
    // Two parallel arrays: the privilege at an index belongs to the role at the same index, so
    // both must be filled in the same order and to the same length. A role is written as
    // name;type, as in "ann;User", while "everybody" has no type.
    kestrel::StringArrayValue roles;
    roles.add(u"ann;User");
    roles.add(u"everybody");
    kestrel::StringArrayValue privileges;
    privileges.add(u"Write");
    privileges.add(u"Write");
    record->define(u"SecurityRole", roles, 0);
    record->define(u"SecurityPrivilege", privileges, 0);
    CSQLDataSourceEditorDlg editor(record.get(), kestrel::WideString(u"local"));
    // Describes the type-dependent fields as one string: the names of the enabled ones, " | ",
    // then the names of the visible ones. Server and connection string are asked only whether they
    // are enabled, so "driver server | driver" does not say that the server field is hidden.
    const auto typeFields = [&] {
        return dialogtest::enabledOf({{"dsn", editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_DSN_LIST)},
                                      {"driver", editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_DRIVER)},
                                      {"server", editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_SERVER)},
                                      {"jdbc", editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_JDBC_DRIVER)},
                                      {"connection", editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_CONNECTION_STRING)}}) +
               " | " +
               dialogtest::shownOf({{"dsn", editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_DSN_LIST)},
                                    {"driver", editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_DRIVER)},
                                    {"jdbc", editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_JDBC_DRIVER)}});
    };
    // The same for the buttons beside the permission list. Both lambdas read the controls when
    // called, so each call records the state of that moment.
    const auto lineButtons = [&] {
        return dialogtest::enabledOf({{"add", editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_ADD)},
                                      {"edit", editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_EDIT)},
                                      {"delete", editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_DELETE)},
                                      {"portal", editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_ADMIN_PORTAL)}});
    };
    // The types clicked in turn and the state expected after each. The first row takes the state
    // as opened; the last returns to ODBC and must give the same string, which would show anything
    // left over from JDBC or DSN.
    const struct {
        int type;  // the type clicked, or 0
        const char* fields;
    } types[] = {
        {0, "driver server | driver"},
        {CSQLDataSourceEditorDlg::IDC_TYPE_JDBC, "jdbc connection | jdbc"},
        {CSQLDataSourceEditorDlg::IDC_TYPE_DSN, "dsn | dsn"},
        {CSQLDataSourceEditorDlg::IDC_TYPE_ODBC, "driver server | driver"},
    };
    // Declared outside the callbacks, which fill them while the dialogs are open; the comparisons
    // follow after DoModal.
    std::vector<std::string> typeStates;
    std::vector<std::string> lineStates;
    std::string entryFields;
    QStringList offered;
    dialogtest::whenModal([&](QDialog&) {
        for (const auto& step : types) {
            if (step.type != 0) {
                chooseType(editor, step.type);
            }
            typeStates.push_back(typeFields());
        }
        auto* lines = static_cast<QListWidget*>(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_PERMISSIONS));
        // Taken before any line is clicked, so three states are collected in all: no line, ann's
        // line and everybody's.
        lineStates.push_back(lineButtons());
        for (int row : {0, 1}) {
            // An item view takes mouse events on its viewport, and visualItemRect is given in the
            // viewport's coordinates, so the click is sent there and not to the list itself.
            QTest::mouseClick(lines->viewport(), Qt::LeftButton, Qt::NoModifier,
                              lines->visualItemRect(lines->item(row)).center());
            lineStates.push_back(lineButtons());
        }
        // The loop ended on row 1, so the Edit click below opens the entry of "everybody".
        dialogtest::whenModal([&](QDialog& opened) {
            auto& entry = static_cast<CQuillonBaseDlg&>(opened);
            entryFields = dialogtest::enabledOf({{"type", entry.GetDlgItem(CSQLSecurityDlg::IDC_TYPE)},
                                                 {"entity", entry.GetDlgItem(CSQLSecurityDlg::IDC_ENTITY)},
                                                 {"privilege", entry.GetDlgItem(CSQLSecurityDlg::IDC_PRIVILEGE)}});
            auto* privilege = static_cast<QComboBox*>(entry.GetDlgItem(CSQLSecurityDlg::IDC_PRIVILEGE));
            for (int i = 0; i < privilege->count(); ++i) {
                offered << privilege->itemText(i);
            }
            dialogtest::click(entry.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
        });
        dialogtest::click(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_EDIT));
        dialogtest::click(editor.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(editor.DoModal(), CQuillonBaseDlg::IDCANCEL);
    // Guards the loop, which uses one index for both sequences.
    ASSERT_EQ(typeStates.size(), std::size(types));
    for (std::size_t i = 0; i < typeStates.size(); ++i) {
        EXPECT_EQ(typeStates[i], types[i].fields) << "step " << i;
    }
    // Delete is enabled for everybody's line too, even though pressing it removes nothing, as
    // PermissionsAreAddedBeforeEverybody shows.
    EXPECT_EQ(lineStates, (std::vector<std::string>{"add portal", "add edit delete portal", "add edit delete portal"}))
        << "no line selected, then a user's line, then everybody's";
    EXPECT_EQ(entryFields, "privilege") << "everybody's name and type are fixed";
    // "Edit Data Source" is missing although the record gives everybody Write: ann already has it,
    // and everybody is offered only what lies below.
    EXPECT_EQ(offered, (QStringList{"View Data Source", "Use Data Source", "None"}))
        << "below the writer ann, and None with other entries";
}

// The Edit button of a data source the user may write opens the editor; a clone made there and the
// editor cancelled makes the list dialog fetch the list again. A DSN-type editor fetches the DSNs
// once, however often the type is switched.
TEST_F(SQLDataSourceDlgUi, ACloneThenCancelFetchesTheListAgain) {
    CSQLDataSourceDlg dialog(connection.get(), kestrel::WideString(u"DataSource=Sales"), kestrel::WideString(u""),
                             kestrel::WideString(u""));
    dialogtest::whenModal([&](QDialog&) {
        auto* edit = static_cast<QPushButton*>(dialog.GetDlgItem(CSQLDataSourceDlg::IDC_EDIT));
        EXPECT_EQ(edit->text(), QStringLiteral("Edit"));
        // Three dialogs are nested here: list, editor and clone prompt. The steps of each are
        // registered before the click that opens it, and each set closes its own dialog so that
        // the click one level up can return.
        dialogtest::whenModal([&](QDialog& opened) {
            auto& editor = static_cast<CQuillonBaseDlg&>(opened);
            dialogtest::whenModal([&](QDialog& prompt) {
                auto& clone = static_cast<CQuillonBaseDlg&>(prompt);
                static_cast<QLineEdit*>(clone.GetDlgItem(CSQLDataSourceClone::IDC_NEW_NAME))->setText(QStringLiteral("Copy"));
                dialogtest::click(clone.GetDlgItem(CQuillonBaseDlg::IDOK));
            });
            dialogtest::click(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_CLONE));
            // Switches to DSN twice, but only one Dsns launch is expected.
            for (int pass = 0; pass < 2; ++pass) {
                chooseType(editor, CSQLDataSourceEditorDlg::IDC_TYPE_DSN);
                EXPECT_TRUE(editor.GetDlgItem(CSQLDataSourceEditorDlg::IDC_DSN_LIST)->isVisible());
                chooseType(editor, CSQLDataSourceEditorDlg::IDC_TYPE_ODBC);
            }
            dialogtest::click(editor.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
        });
        dialogtest::click(edit);
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    // In order: List on opening, Modify for the clone, Dsns for the first switch to DSN, and List
    // again once the editor is cancelled.
    EXPECT_EQ(operationsSent(launches()), "List Modify Dsns List ");
}

// With the server's setting off, no data source offers the editor.
TEST_F(SQLDataSourceDlgUi, WithEditingOffTheEditButtonIsHidden) {
    {
        // The lock is held only for this block, so it is free again when the new connection logs
        // on to the same server.
        std::lock_guard<std::mutex> guard(server.stateLock());
        for (auto& [name, value] : server.scenario().settings) {
            if (name == "EnableClientSQLConnectionEditing") {
                value = "false";
            }
        }
    }
    // The setting is read at the log-on: a connection logged on now sees it off.
    kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
    kestrel::Ptr<CQNServerConnection> fresh(static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
    fresh->Initialize(server.wideUrl("/veltrane/locator").c_str());
    logOn(fresh.get());
    CSQLDataSourceDlg dialog(fresh.get(), kestrel::WideString(u"DataSource=Sales"), kestrel::WideString(u""),
                             kestrel::WideString(u""));
    dialogtest::whenModal([&](QDialog&) {
        // Sales has the Write privilege and would otherwise offer Edit, so the hidden button can
        // only come from the setting.
        EXPECT_EQ(current(dialog), QStringLiteral("Sales (Orders)"));
        EXPECT_FALSE(dialog.GetDlgItem(CSQLDataSourceDlg::IDC_EDIT)->isVisible());
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
}

}  // namespace sqldatasourcedlgtest
