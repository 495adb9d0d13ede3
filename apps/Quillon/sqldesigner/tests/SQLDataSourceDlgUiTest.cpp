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
#include <mutex>

#include "Farwire2/LocatorSoap.h"
#include "StandIn/StandIn.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "dialogs/tests/DialogDriver.h"
#include "kestrel/Class.h"
#include "shell/model/QuillonClasses.h"
#include "sqldesigner/ui/SQLDataSourceDlg.h"
#include "zqcore/Settings.h"

namespace sqldatasourcedlgtest {

// User "u" (session "S-1") and the endpoints of the services.
standin::Scenario dataSourceServer() {
    standin::Scenario s;
    s.users.push_back({"u", "p", "S-1", {}});
    s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"},
                  {"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                  {"SERVERVERSION", "9.0"}};
    s.methods = "1;ListMethods;GetEndpoint;GetJobResults2";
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
        connection->Initialize(server.wideUrl("/veltrane/locator").c_str());
    }
    ~StandInConnection() override { qputenv("XDG_CONFIG_HOME", m_oldConfig); }

    static void logOn(CQNServerConnection* target) {
        const RemoteLocatorHolder locator(target);
        kestrel::WideString session;
        kestrel::WideString error;
        ASSERT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
    }

    QTemporaryDir m_config;
    QByteArray m_oldConfig;
    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> connection;
};

const std::string kFolder = "Components/Database and Application Integration/Utilities/Internals/SQLBuilder/";

std::string record(const std::string& properties) {
    return "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist>" + properties + "</vlt:proplist></vlt:data>";
}
std::string text(const char* name, const char* value) {
    return std::string("<vlt:propval name=\"") + name + "\">" + value + "</vlt:propval>";
}

class SQLDataSourceDlgUi : public StandInConnection {
protected:
    SQLDataSourceDlgUi() {
        {
            std::lock_guard<std::mutex> guard(server.stateLock());
            server.scenario().addresses["/results/list.xml"] =
                "<vlt:datadoc>" +
                record(text("Name", "Sales") + text("Description", "Orders") + text("Type", "ODBC") +
                       text("Privilege", "Write")) +
                record(text("Name", "Stock") + text("Type", "DSN") + text("Privilege", "Execute")) +
                record(text("Name", "Ledger") + text("Privilege", "None")) + "</vlt:datadoc>";
            standin::Job list;
            list.statuses = {6};
            list.results = {{"ResultFiles", {"{self}/results/list.xml"}}};
            server.scenario().protocolJobs[kFolder + "SB Data Sources|List"] = list;
        }
        logOn(connection.get());
        CQNServerList::GetInstance().Append(connection.get());
    }
    ~SQLDataSourceDlgUi() override { CQNServerList::GetInstance().Clear(); }

    void scriptLogIn(std::vector<int> statuses, std::vector<std::string> errors) {
        standin::Job run;
        run.statuses = std::move(statuses);
        run.errors = std::move(errors);
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().protocolJobs[kFolder + "SB Execute SQL"] = run;
    }
    std::vector<standin::Scenario::BlockingLaunch> launches() {
        std::lock_guard<std::mutex> guard(server.stateLock());
        return server.scenario().blockingLaunches;
    }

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
    static QString current(CSQLDataSourceDlg& dialog) {
        const QListWidgetItem* item = list(dialog)->currentItem();
        return item != nullptr && list(dialog)->currentRow() >= 0 ? item->text() : QString();
    }
    static void select(CSQLDataSourceDlg& dialog, const QString& line) {
        const QList<QListWidgetItem*> found = list(dialog)->findItems(line, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << line.toStdString();
        list(dialog)->setCurrentItem(found.front());
    }
    static void type(CSQLDataSourceDlg& dialog, int id, const QString& value) {
        auto* edit = static_cast<QLineEdit*>(dialog.GetDlgItem(id));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, value);
    }
};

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
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Data Source"));
        EXPECT_EQ(lines(dialog), (QStringList{"Sales (Orders)", "Stock", "Ledger"}));
        EXPECT_EQ(current(dialog), QStringLiteral("Stock"));
        EXPECT_TRUE(dialog.GetDlgItem(CSQLDataSourceDlg::IDC_USER)->isVisible());
        EXPECT_FALSE(dialog.GetDlgItem(CSQLDataSourceDlg::IDC_NOTE)->isVisible());
        dialogtest::saveShot(dialog, "sql-data-source-list");
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(QString::fromUtf16(dialog.GetDataSource().c_str()), QStringLiteral("DataSource=Stock"));
    ASSERT_EQ(launches().size(), 1u) << "the list alone";
    EXPECT_EQ(valueOf(launches()[0].parameters, "Operation"), "List");
}

// A record the user may not use refuses OK with its warning; a component without a user-name
// parameter shows the note instead of the fields.
TEST_F(SQLDataSourceDlgUi, ARefusedRecordKeepsTheDialogOpen) {
    CSQLDataSourceDlg dialog(connection.get(), kestrel::WideString(u"DataSource=Ledger"), kestrel::WideString(),
                             kestrel::WideString());
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(current(dialog), QStringLiteral("Ledger"));
        EXPECT_FALSE(dialog.GetDlgItem(CSQLDataSourceDlg::IDC_USER)->isVisible());
        EXPECT_EQ(static_cast<QLabel*>(dialog.GetDlgItem(CSQLDataSourceDlg::IDC_NOTE))->text(),
                  QStringLiteral("There is no username parameter on the current Component/Protocol (e.g. DSN has been "
                                 "promoted)."));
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
    CSQLDataSourceDlg dialog(connection.get(), kestrel::WideString(u"DataSource=Name=c"), kestrel::WideString(u""),
                             kestrel::WideString(u""));
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(static_cast<QLineEdit*>(dialog.GetDlgItem(CSQLDataSourceDlg::IDC_CONNECTION_NAME))->text(),
                  QStringLiteral("c"));
        EXPECT_FALSE(list(dialog)->isEnabled());
        EXPECT_EQ(static_cast<QLabel*>(dialog.GetDlgItem(CSQLDataSourceDlg::IDC_NOTE))->text(),
                  QStringLiteral("The username and password settings for this connection are defined on the SQL Open "
                                 "Connection component"));
        type(dialog, CSQLDataSourceDlg::IDC_CONNECTION_NAME, QString());
        EXPECT_TRUE(list(dialog)->isEnabled());
        type(dialog, CSQLDataSourceDlg::IDC_CONNECTION_NAME, QStringLiteral("opened"));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(QString::fromUtf16(dialog.GetDataSource().c_str()), QStringLiteral("Name=opened"));
    EXPECT_TRUE(dialog.GetUserName().isEmpty());
}

// With a user name the log-in is tested first; a failure asks whether to go on with the message
// alone, and No keeps the dialog open.
TEST_F(SQLDataSourceDlgUi, OkTestsTheLogInAndAsksAfterAFailure) {
    scriptLogIn({7}, {"m HandleODBCError d"});
    CSQLDataSourceDlg dialog(connection.get(), kestrel::WideString(u""), kestrel::WideString(u""), kestrel::WideString(u""));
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
    EXPECT_EQ(QString::fromUtf16(dialog.GetDataSource().c_str()), QStringLiteral("DataSource=Sales"));
    EXPECT_EQ(QString::fromUtf16(dialog.GetUserName().c_str()), QStringLiteral("ann"));
    EXPECT_EQ(QString::fromUtf16(dialog.GetPassword().c_str()), QStringLiteral("pw-9"));
    const auto sent = launches();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].protocol, kFolder + "SB Execute SQL");
    EXPECT_EQ(valueOf(sent[1].parameters, "Data Source"), "Sales");
    EXPECT_EQ(valueOf(sent[1].parameters, "Username"), "ann");
    EXPECT_EQ(valueOf(sent[1].parameters, "SQL Statement"), "");
    EXPECT_EQ(valueOf(sent[1].parameters, "Maximum"), "1");
}

}  // namespace sqldatasourcedlgtest
