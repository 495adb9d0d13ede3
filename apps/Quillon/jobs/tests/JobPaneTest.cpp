// The Jobs pane with a run end to end in process against the stand-in, offscreen: F5 runs the
// protocol, its row follows the job, the end of the run brings the job's results from the server
// under the row, and a click on a result file's link opens its address on the desktop.
#include <QtCore/QCoreApplication>
#include <QtGui/QKeySequence>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtGui/QBrush>
#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "document/tests/DocumentFixture.h"
#include "jobs/tests/RecordingDesktop.h"
#include "jobs/ui/JobControl.h"
#include "jobs/ui/JobPane.h"
#include "jobs/model/FlowStatusData.h"
#include "connection/ui/RunnerHostOnDispatcher.h"
#include "frame/ui/MainFrame.h"
#include "connection/model/ServerList.h"
#include "connection/model/ShellOpenHelper.h"
#include "frame/model/ToolbarRules.h"
#include "document/ui/WyvNetDoc.h"
#include "document/ui/WyvNetDocSaveSubject.h"
#include "frame/model/WyvNetPaneTable.h"
#include "appframe/Application.h"
#include "appframe/MessageBox.h"
#include "zqcore/Settings.h"
#include "appframe/FileDialog.h"
#include <fstream>
#include <sstream>
#include "jobs/ui/JobShareDlg.h"
#include "jobs/ui/JobScheduleDlg.h"
#include "jobs/model/NBExchange.h"
#include "kestrel/Constants.h"
#include "core/model/RegistryKeys.h"
#include "jobs/model/JobRecord.h"
#include "jobs/model/JobRecordDateTime.h"
#include "zqcore/Registry.h"

namespace {

using jobstest::RecordingDesktop;

// The record of a shown row: the top-level row, or its child.
grids::ReportRecord* recordAt(CJobControl* report, int row, int child = -1) {
    const grids::ReportRow* top = report->row(row);
    return child < 0 ? top->record : top->children.at(static_cast<std::size_t>(child))->record;
}

// The middle of the row's name, where a user clicks a job or a link.
QPoint onName(CJobControl* report, int row, int child = -1) {
    grids::ReportRecord* record = recordAt(report, row, child);
    const QRect link = report->hyperlinkRect(record, CJobPane::NameColumn);
    return link.isEmpty() ? report->cellRect(record, CJobPane::NameColumn).center() : link.center();
}

// What the view shows of a cell (its text, font, colours) by the role asked.
QVariant shown(CJobControl* report, int row, int column, int role = Qt::DisplayRole, int child = -1) {
    const QAbstractItemModel* model = report->view()->model();
    const QModelIndex top = model->index(row, child < 0 ? column : 0);
    return (child < 0 ? top : model->index(child, column, top)).data(role);
}

// The pane's lines as a user reads them: "<name>: <status>" for a job's row (whose cells are the
// icon's, the name, the client type, the status, ...), a result's row as it is without its "|".
std::string summary(const QStringList& cellLines) {
    QStringList read;
    for (const QString& line : cellLines) {
        if (line.startsWith(QStringLiteral("  "))) {
            read << QString(line).remove(QLatin1Char('|'));
        } else {
            const QStringList cells = line.split(QLatin1Char('|'));
            read << cells.value(CJobPane::NameColumn) + QStringLiteral(": ") + cells.value(CJobPane::StatusColumn);
        }
    }
    return read.join(QLatin1Char('\n')).toStdString();
}

class JobPaneTest : public testing::Test {
protected:
    JobPaneTest()
        : application(QStringList{QStringLiteral("test")}), frame(QSize(1280, 1024), true), factory(frame.GetMdiArea()) {
        application.setMainWindow(&frame);
        frame.SetDocumentTemplates([this] {
            return std::vector<appframe::DocumentTemplate*>{factory.GetWyvNetDocTemplate(133)};
        });
        {
            std::lock_guard<std::mutex> guard(services.server.stateLock());
            standin::Job job;
            job.id = "template";
            job.statuses = {0, 2, 2, 6};
            job.statusStatistics = true;
            job.infoFromResults = true;
            job.results = {{"Rows", {"12"}},
                           {"ResultFiles", {"http://results.invalid/jobs/JOB-1/sorted%20rows.csv",
                                            "http://results.invalid/cgi/get?filename=log.txt&SID=S-1"}}};
            services.server.scenario().launch = job;
            if (restrictJobFolders) {
                services.server.scenario().settings.emplace_back("jobDirRestrict", "true");
            }
        }
        if (restrictJobFolders) {
            // A new locator reads the settings again.
            services.connection->Initialize(services.server.wideUrl("/veltrane/locator").c_str());
        }
        EXPECT_TRUE(services.LogOnForRuns());
        // The server of the run is the primary one, whose session a result link's address carries.
        CQNServerList::GetInstance().Clear();
        CQNServerList::GetInstance().Append(services.connection.get());
        previousDesktop = CShellOpenHelper::GetInstance().GetDesktopServices();
        CShellOpenHelper::GetInstance().SetDesktopServices(&desktop);
    }
    ~JobPaneTest() override {
        CShellOpenHelper::GetInstance().SetDesktopServices(previousDesktop);
        frame.MarkAllDocsUnmodified();
        frame.CloseWindows(false, false);
        CQNServerList::GetInstance().Clear();
    }

    CJobPane* jobs() { return dynamic_cast<CJobPane*>(frame.GetWyvNetPane(WyvNetPanes::Jobs, WyvNetPanes::PaneCreate)); }
    std::string lines() { return summary(jobs()->Lines()); }
    // The events processed until done, for at most 30 s; done's last answer.
    static bool waitUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline && !done()) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // The pane's lines once they are the wanted ones, or as they stand after 30 s.
    std::string waitFor(const std::string& wanted) {
        waitUntil([&] { return lines() == wanted; });
        return lines();
    }

    // The stand-in serves the user's job of that id in that state, its details read from its results:
    // "Rows : 3" unless told otherwise.
    void serveJob(const std::string& id, int status = 6, bool rows = true) {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        standin::Job& job = services.server.scenario().jobs[id];
        job.id = id;
        job.statuses = {status};
        job.infoFromResults = true;
        if (rows) {
            job.results = {{"Rows", {"3"}}};
        }
    }

    // The stand-in's server restricts job folders (read with the session's settings at the log-on).
    static inline bool restrictJobFolders = false;
    DocumentTest::FakeServices services;
    appframe::Application application;
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
    RecordingDesktop desktop;
    iDesktopServices* previousDesktop = nullptr;
};

TEST_F(JobPaneTest, ARunsEndListsItsResultsUnderItsRowAndAFileLinkOpensItsAddress) {
    ASSERT_NE(jobs(), nullptr) << "the factory makes the pane";
    auto* doc = dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(
        appframe::OpenRequest::localFile(QString::fromStdString(DocumentTest::fixturePath("Demo.qnxml"))), true));
    ASSERT_NE(doc, nullptr);
    doc->SetDocServerConnection(services.connection.get(), false);
    frame.show();
    EXPECT_EQ(lines(), "Demo: Not Started") << "listed before it runs";

    ASSERT_EQ(frame.OnRelayFunctionKeyActionMsg(toolbar::KeyF5), 0);
    ASSERT_TRUE(doc->IsRunning());
    // The main window's run-state timer ends the run in the protocol window, which asks the pane
    // for the job's results.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline && jobs()->GetReport()->rowCount() == 0) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(jobs()->GetReport()->rowCount(), 1) << "the running job is listed";
    const std::string finished = "Demo: Finished\n  value: Rows : 12\n  link: sorted rows.csv\n  link: log.txt";
    while (std::chrono::steady_clock::now() < deadline && lines() != finished) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    doc->HaltStatsPolling();
    ASSERT_EQ(lines(), finished);
    bool asked = false;
    for (const standin::HttpRequest& request : services.server.requests()) {
        asked = asked || (request.operation == "GetJobInfoEx" && request.echo.find("JOB-1") != std::string::npos);
    }
    EXPECT_TRUE(asked) << "the results came from the job's information";

    // A click on the link opens the file's address; a click on the value opens nothing.
    CJobControl* report = jobs()->GetReport();
    ASSERT_EQ(report->row(0)->children.size(), 3u);
    QTest::mouseClick(report->view()->viewport(), Qt::LeftButton, Qt::NoModifier, onName(report, 0, 0));
    EXPECT_TRUE(desktop.opened.empty());
    // Apart by more than a double click's interval: two clicks, not one double click.
    QTest::mouseClick(report->view()->viewport(), Qt::LeftButton, Qt::NoModifier, onName(report, 0, 1),
                      QApplication::doubleClickInterval() + 1);
    EXPECT_EQ(desktop.opened, (std::vector<std::string>{"http://results.invalid/jobs/JOB-1/sorted%20rows.csv"}));
    EXPECT_TRUE(desktop.errors.empty());
    // Beside the link's text, in its cell: nothing opens.
    const QRect cell = report->cellRect(recordAt(report, 0, 2), CJobPane::NameColumn);
    QTest::mouseClick(report->view()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right() - 2, cell.center().y()),
                      QApplication::doubleClickInterval() + 1);
    EXPECT_EQ(desktop.opened.size(), 1u);
    const QFont ownFolder = shown(report, 0, CJobPane::NameColumn, Qt::FontRole, 1).value<QFont>();
    const QFont elsewhere = shown(report, 0, CJobPane::NameColumn, Qt::FontRole, 2).value<QFont>();
    EXPECT_TRUE(ownFolder.italic() && ownFolder.underline()) << "a file in the job's own folder";
    EXPECT_TRUE(!elsewhere.italic() && elsewhere.underline());
    EXPECT_EQ(shown(report, 0, CJobPane::NameColumn, Qt::ForegroundRole, 2).value<QBrush>(), report->palette().brush(QPalette::Link));
    EXPECT_FALSE(shown(report, 0, CJobPane::NameColumn, Qt::ToolTipRole, 2).toString().isEmpty()) << "a file by its name";

    // A result file's menu: its address copied.
    QStringList offered;
    QTimer choosing;
    choosing.setInterval(10);
    QObject::connect(&choosing, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        choosing.stop();
        for (QAction* action : menu->actions()) {
            offered << action->text();
            if (action->text() == QStringLiteral("Copy Url")) {
                menu->setActiveAction(action);
            }
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    choosing.start();
    Q_EMIT report->view()->customContextMenuRequested(onName(report, 0, 1));
    EXPECT_EQ(offered.join(QLatin1Char(',')).toStdString(), "Open,Open With...,Save As...,Copy Url");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "http://results.invalid/jobs/JOB-1/sorted%20rows.csv");
}

// The monitor lists the user's jobs that no window runs, with their results, follows them and lets
// a row go once the server no longer holds its job; a page's window in front leaves no row selected.
TEST_F(JobPaneTest, TheMonitorListsTheServersOtherJobsAndDropsThoseThatGo) {
    serveJob("qnc-7");
    ASSERT_NE(jobs(), nullptr);
    frame.show();
    EXPECT_EQ(waitFor("qnc-7: Finished\n  value: Rows : 3"), "qnc-7: Finished\n  value: Rows : 3");
    {
        EXPECT_EQ(shown(jobs()->GetReport(), 0, CJobPane::NameColumn, Qt::BackgroundRole).value<QBrush>().style(), Qt::NoBrush)
            << "this designer's job: the list's own";
    }
    {
        // Another client's job: its row on pale yellow.
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        standin::Job& job = services.server.scenario().jobs["abc-9"];
        job.id = "abc-9";
        job.statuses = {7};
        job.infoFromResults = true;
        job.startTime = 1488528550;
    }
    jobs()->SetShowAllJobs(true);
    const std::string both = "qnc-7: Finished\n  value: Rows : 3\nabc-9: Error";
    EXPECT_EQ(waitFor(both), both) << "a new row comes after those shown";
    {
        CJobControl* report = jobs()->GetReport();
        EXPECT_EQ(shown(report, 1, CJobPane::NameColumn, Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 153));
        EXPECT_EQ(shown(report, 1, CJobPane::StatusColumn, Qt::ForegroundRole).value<QBrush>().color(), QColor(239, 24, 33))
            << "a failed job in red";
        EXPECT_NE(shown(report, 1, CJobPane::StartColumn).toString().toStdString().find("2017"), std::string::npos);
        EXPECT_EQ(shown(report, 1, CJobPane::ExpiresColumn).toString().toStdString(), "") << "no expiry given";
    }
    jobs()->SetShowAllJobs(false);

    CJobControl* report = jobs()->GetReport();
    report->setFocusedRecord(recordAt(report, 0));
    ASSERT_EQ(report->selectedRecords().size(), 1u);
    jobs()->ClearJobSelection();
    EXPECT_TRUE(report->selectedRecords().empty());

    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        services.server.scenario().jobs.erase("qnc-7");
        services.server.scenario().jobs.erase("abc-9");
    }
    // The filter changed: the next pass fetches the whole list again, which no longer holds it.
    jobs()->SetShowAllJobs(true);
    EXPECT_EQ(waitFor(""), "");
}

// The row menu's commands on the monitor's rows: a running job cannot be deleted, an expiry of an
// hour goes to the server as a delay of -3600, and Delete, once agreed to, releases the job.
TEST_F(JobPaneTest, RowCommandsSetTheExpiryAndDeleteJobs) {
    serveJob("qnc-7", 6, false);
    serveJob("qnc-8", 2, false);
    std::vector<std::string> boxes;
    const appframe::MessageBox::Answerer previous = appframe::MessageBox::setAnswerer([&](QMessageBox& box) {
        boxes.push_back(box.text().toStdString());
        box.button(box.standardButtons() & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::Yes)->click();
    });
    ASSERT_NE(jobs(), nullptr);
    frame.show();
    ASSERT_TRUE(waitUntil([this] { return lines() == "qnc-7: Finished\nqnc-8: Running"; })) << lines();

    EXPECT_FALSE(jobs()->ChooseRowMenuItem(QStringLiteral("qnc-8"), QStringLiteral("Delete"))) << "greyed while it runs";
    EXPECT_FALSE(jobs()->ChooseRowMenuItem(QStringLiteral("qnc-8"), QStringLiteral("Set Expiration...")));
    CJobControl* report = jobs()->GetReport();
    report->setFocusedRecord(recordAt(report, 1));
    QTest::keyClick(report->view(), Qt::Key_Delete);
    EXPECT_EQ(boxes, std::vector<std::string>{"Unable to delete a running job.  Please stop the job first."});

    // The share dialog, answered with a duration of an hour.
    QTimer answering;
    answering.setInterval(10);
    QObject::connect(&answering, &QTimer::timeout, [&answering] {
        auto* dialog = qobject_cast<CJobShareDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        answering.stop();
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Job Expiration");
        qobject_cast<QRadioButton*>(dialog->GetDlgItem(CJobShareDlg::IDC_DURATION))->setChecked(true);
        qobject_cast<QLineEdit*>(dialog->GetDlgItem(CJobShareDlg::IDC_AMOUNT))->setText(QStringLiteral("1"));
        qobject_cast<QComboBox*>(dialog->GetDlgItem(CJobShareDlg::IDC_UNIT))->setCurrentText(QStringLiteral("Hours"));
        dialog->OnOK();
    });
    answering.start();
    ASSERT_TRUE(jobs()->ChooseRowMenuItem(QStringLiteral("qnc-7"), QStringLiteral("Set Expiration...")));
    ASSERT_TRUE(waitUntil([this] {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        return !services.server.scenario().releasedLater.empty();
    }));
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        const auto& released = services.server.scenario().releasedLater.back();
        EXPECT_EQ(released.first, "qnc-7");
        EXPECT_NEAR(released.second, -3600, 2);
    }

    // Deleting every job no window shows keeps the running one.
    serveJob("qnc-9", 6, false);
    jobs()->SetShowAllJobs(true);
    ASSERT_TRUE(waitUntil([this] { return lines() == "qnc-7: Finished\nqnc-8: Running\nqnc-9: Finished"; })) << lines();
    jobs()->OnJobRemoveAllNonOpen();
    EXPECT_EQ(lines(), "qnc-8: Running");
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        EXPECT_EQ(services.server.scenario().jobs.count("qnc-9"), 0u) << "released on the server";
        EXPECT_EQ(services.server.scenario().jobs.count("qnc-8"), 1u);
    }
    // Back for the Delete below.
    serveJob("qnc-7", 6, false);
    jobs()->SetShowAllJobs(false);
    ASSERT_TRUE(waitUntil([this] { return lines() == "qnc-8: Running\nqnc-7: Finished"; })) << lines();

    boxes.clear();
    ASSERT_TRUE(jobs()->ChooseRowMenuItem(QStringLiteral("qnc-7"), QStringLiteral("Delete")));
    EXPECT_TRUE(waitUntil([this] { return lines() == "qnc-8: Running"; })) << lines();
    EXPECT_EQ(boxes, std::vector<std::string>{"Are you sure you want to delete the job called qnc-7?"});
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        EXPECT_EQ(services.server.scenario().jobs.count("qnc-7"), 0u) << "released on the server";
    }
    appframe::MessageBox::setAnswerer(previous);
}

// A scheduled task of the user is a row of its own, whose menu disables it, edits its schedule in
// the schedule dialog filled from the task, and deletes it on the scheduler.
TEST_F(JobPaneTest, AScheduledTasksRowDisablesEditsAndDeletesTheTask) {
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        services.server.scenario().settings.push_back({"ROOT", services.server.url("")});
        services.server.scenario().designer.schedulerTasks["u"] = {
            "<qn:TaskName>T1</qn:TaskName><qn:TaskSpec>/Protocols/Demo/My Flow</qn:TaskSpec><qn:TriggerType>Cron"
            "</qn:TriggerType><qn:TriggerSpec>0 30 8 ? * 2-4,6 *</qn:TriggerSpec><qn:TaskType>Protocol</qn:TaskType>"};
    }
    services.connection->LoadServerSettings();
    services.connection->SetState(2);
    services.connection->SetUserName(u"u");
    services.connection->SetHasScheduledTasks(true);
    services.connection->GetPermissionSet().put(kestrel::WideString(VLT_ScheduleJobsPermission), true);
    std::vector<std::string> boxes;
    const appframe::MessageBox::Answerer previous = appframe::MessageBox::setAnswerer([&](QMessageBox& box) {
        boxes.push_back(box.text().toStdString());
        box.button(QMessageBox::Yes)->click();
    });
    ASSERT_NE(jobs(), nullptr);
    frame.show();
    const auto added = [this](const std::string& field) {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        const auto& tasks = services.server.scenario().designer.addedTasks;
        for (const auto& [name, value] : tasks.empty() ? std::vector<std::pair<std::string, std::string>>() : tasks.back()) {
            if (name == field) {
                return value;
            }
        }
        return std::string("<none>");
    };
    jobs()->SetShowScheduledTasks(true);
    ASSERT_TRUE(waitUntil([this] { return lines() == "My Flow: Weekly"; })) << lines();
    {
        CJobControl* report = jobs()->GetReport();
        EXPECT_EQ(shown(report, 0, CJobPane::NameColumn, Qt::BackgroundRole).value<QBrush>().color(), QColor(153, 255, 255));
        EXPECT_EQ(shown(report, 0, CJobPane::ClientTypeColumn).toString().toStdString(), "Scheduler");
    }
    EXPECT_FALSE(jobs()->ChooseRowMenuItem(QStringLiteral("My Flow"), QStringLiteral("Enable Task"))) << "it is enabled";

    ASSERT_TRUE(jobs()->ChooseRowMenuItem(QStringLiteral("My Flow"), QStringLiteral("Disable Task")));
    ASSERT_TRUE(waitUntil([this] { return lines() == "My Flow: Disabled: USER_DISABLED"; })) << lines();
    EXPECT_EQ(added("$disabled"), "USER_DISABLED");
    EXPECT_EQ(added("$name"), "T1");

    // Edit: the dialog shows the task's weekly schedule; OK sends it back unchanged but for the expiry.
    std::string title;
    bool weekly = false;
    QTimer answering;
    answering.setInterval(10);
    QObject::connect(&answering, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CJobScheduleDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        answering.stop();
        title = dialog->windowTitle().toStdString();
        weekly = qobject_cast<QRadioButton*>(dialog->GetDlgItem(CJobScheduleDlg::IDC_WEEKLY))->isChecked();
        dialog->OnOK();
    });
    answering.start();
    ASSERT_TRUE(jobs()->ChooseRowMenuItem(QStringLiteral("My Flow"), QStringLiteral("Enable Task")));
    ASSERT_TRUE(waitUntil([this] { return lines() == "My Flow: Weekly"; })) << lines();
    EXPECT_EQ(added("$disabled"), "NONE");
    ASSERT_TRUE(jobs()->ChooseRowMenuItem(QStringLiteral("My Flow"), QStringLiteral("Edit...")));
    ASSERT_TRUE(waitUntil([&] { return !title.empty() && added("$triggerspec") == "0 30 8 ? * 2-4,6 *"; }))
        << title << " " << added("$triggerspec");
    EXPECT_EQ(title, "Schedule 'My Flow'");
    EXPECT_TRUE(weekly);
    EXPECT_EQ(added("$protocol"), "/Protocols/Demo/My Flow");

    boxes.clear();
    ASSERT_TRUE(jobs()->ChooseRowMenuItem(QStringLiteral("My Flow"), QStringLiteral("Delete")));
    ASSERT_TRUE(waitUntil([this] { return lines().empty(); })) << lines();
    EXPECT_EQ(boxes, std::vector<std::string>{"Are you sure you want to delete the scheduled task for 'My Flow'?"});
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        EXPECT_EQ(services.server.scenario().designer.deletedTasks, std::vector<std::string>{"T1"});
    }
    appframe::MessageBox::setAnswerer(previous);
}

// A result file's menu saves a copy where the user chooses and opens a copy with the desktop's
// application; a page offers neither, a value only its copy.
TEST_F(JobPaneTest, AResultFileIsSavedAsAndOpenedWith) {
    const std::string address = services.server.url("/jobs/qnc-7/rows.csv");
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        services.server.scenario().settings.push_back({"ROOT", services.server.url("")});
        services.server.scenario().addresses["/jobs/qnc-7/rows.csv"] = "a,b\n1,2\n";
        standin::Job& job = services.server.scenario().jobs["qnc-7"];
        job.id = "qnc-7";
        job.statuses = {6};
        job.infoFromResults = true;
        job.results = {{"Rows", {"3"}}, {"ResultFiles", {address, services.server.url("/jobs/qnc-7/report.html")}}};
    }
    services.connection->LoadServerSettings();
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("saved.csv"));
    QString proposed;
    const appframe::FileDialog::Answerer previous = appframe::FileDialog::setAnswerer([&](const QFileDialog& dialog) {
        proposed = dialog.windowTitle() + QLatin1Char('|') + dialog.selectedFiles().value(0).section(QLatin1Char('/'), -1);
        return std::optional<QStringList>(QStringList{target});
    });
    ASSERT_NE(jobs(), nullptr);
    frame.show();
    const std::string listed = "qnc-7: Finished\n  value: Rows : 3\n  link: rows.csv\n  link: report.html";
    ASSERT_TRUE(waitUntil([&] { return lines() == listed; })) << lines();
    const auto fileText = [](const QString& path) {
        std::ifstream in(path.toStdString(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };

    ASSERT_TRUE(jobs()->ChooseRowMenuItem(QStringLiteral("rows.csv"), QStringLiteral("Save As...")));
    EXPECT_TRUE(waitUntil([&] { return fileText(target) == "a,b\n1,2\n"; })) << fileText(target);
    EXPECT_EQ(proposed.toStdString(), "Save As|rows.csv");

    ASSERT_TRUE(jobs()->ChooseRowMenuItem(QStringLiteral("rows.csv"), QStringLiteral("Open With...")));
    EXPECT_TRUE(waitUntil([this] { return !desktop.opened.empty(); }));
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].substr(desktop.opened[0].rfind('/') + 1), "rows.csv");
    EXPECT_EQ(fileText(QString::fromStdString(desktop.opened[0])), "a,b\n1,2\n") << "the copy the desktop opens";

    EXPECT_FALSE(jobs()->ChooseRowMenuItem(QStringLiteral("report.html"), QStringLiteral("Save As...")));
    EXPECT_FALSE(jobs()->ChooseRowMenuItem(QStringLiteral("report.html"), QStringLiteral("Open With...")));
    EXPECT_TRUE(jobs()->ChooseRowMenuItem(QStringLiteral("report.html"), QStringLiteral("Copy Url")));
    EXPECT_FALSE(jobs()->ChooseRowMenuItem(QStringLiteral("Rows : 3"), QStringLiteral("Copy Url")));
    ASSERT_TRUE(jobs()->ChooseRowMenuItem(QStringLiteral("Rows : 3"), QStringLiteral("Copy Data")));
    EXPECT_TRUE(waitUntil([] { return !QGuiApplication::clipboard()->text().isEmpty() &&
                                      QGuiApplication::clipboard()->text() != QStringLiteral("x"); }));
    appframe::FileDialog::setAnswerer(previous);
}

// A click on a job's row that no window shows opens the job's protocol in a new window that holds
// the job; a job whose protocol the server does not give is offered for removal.
TEST_F(JobPaneTest, AClickOnAJobsRowOpensItsProtocol) {
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        for (const char* id : {"qnc-7", "qnc-8"}) {
            standin::Job& job = services.server.scenario().jobs[id];
            job.id = id;
            job.statuses = {6};
            job.infoFromResults = true;
            job.results = {{"Rows", {"3"}}};
        }
        services.server.scenario().jobs["qnc-7"].protocolXml =
            "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Protocol.1\">"
            "<vlt:component name=\"qnc-7\"/></vlt:data>";
        services.server.scenario().jobs["qnc-7"].infoStatistics =
            "<vlt:propval name=\"JobInfoElapsedTime\" lVal=\"4200\"/>"
            "<vlt:mpropval name=\"JobStatsOutputPort1\"><vlt:value>25</vlt:value></vlt:mpropval>"
            "<vlt:mpropval name=\"JobStatsOutputPort2\"><vlt:value>2</vlt:value></vlt:mpropval>"
            "<vlt:mpropval name=\"JobStatsComponentFlags\"><vlt:value>0</vlt:value></vlt:mpropval>"
            "<vlt:mpropval name=\"JobStatsComponentIDs\"><vlt:value>Read</vlt:value></vlt:mpropval>"
            "<vlt:mpropval name=\"JobStatsErrorsText\"><vlt:value>Bad row</vlt:value></vlt:mpropval>"
            "<vlt:mpropval name=\"JobStatsErrorIDs\"><vlt:value>Read</vlt:value></vlt:mpropval>";
        services.server.scenario().jobs["qnc-7"].console = "<Entry>the run's output</Entry>";
        services.server.scenario().methods += ";DownloadPartialFileZipped";
    }
    // The console pane as the runners reach it: what it is told of.
    QObject console;
    std::vector<std::string> consoleNews;
    CRunnerHostOnDispatcher::SetConsoleTarget(application.dispatcher().onPost<CRunnerHostOnDispatcher::ConsoleUpdated>(
        &console, [&](CRunnerHostOnDispatcher::ConsoleUpdated& news) {
            consoleNews.push_back(DocumentTest::narrow(news.jobId) + " " + std::to_string(news.status));
        }));
    const std::filesystem::path consoleCopy =
        appframe::toQString(CRunnerHostOnDispatcher::ConsoleFilePath(u"qnc-7")).toStdString();
    std::filesystem::remove(consoleCopy);
    std::vector<std::string> boxes;
    const appframe::MessageBox::Answerer previous = appframe::MessageBox::setAnswerer([&](QMessageBox& box) {
        boxes.push_back(box.text().toStdString());
        box.button(QMessageBox::No)->click();
    });
    ASSERT_NE(jobs(), nullptr);
    frame.show();
    const std::string both = "qnc-7: Finished\n  value: Rows : 3\nqnc-8: Finished\n  value: Rows : 3";
    ASSERT_TRUE(waitUntil([&] { return lines() == both; })) << lines();
    CJobControl* report = jobs()->GetReport();
    QTest::mouseClick(report->view()->viewport(), Qt::LeftButton, {}, onName(report, 0));
    ASSERT_TRUE(waitUntil([this] { return frame.GetMdiArea().subWindowList().size() == 1; }));
    auto* doc = dynamic_cast<CWyvNetDoc*>(frame.GetDocumentTemplates().front()->documents().front());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->title().toStdString(), "qnc-7");
    ASSERT_NE(doc->GetJobRecord(), nullptr);
    EXPECT_EQ(DocumentTest::narrow(doc->GetJobRecord()->GetJobId()), "qnc-7") << "the window holds the job";
    EXPECT_EQ(doc->GetJobRecord()->GetStatus(), 6);
    {
        // The window shows the run as the job's details describe it.
        CFlowStatusData& run = doc->GetStatusData();
        CFlowComponentStats read;
        ASSERT_TRUE(run.FindComponentStatistics(kestrel::WideString(u"Read"), read));
        EXPECT_EQ(read.port1, 25);
        EXPECT_EQ(read.port2, 2);
        EXPECT_EQ(run.GetElapsedTime(), 4200u);
        EXPECT_EQ(run.GetStatus(), 6);
        kestrel::Array<kestrel::WideString> messages;
        kestrel::Array<kestrel::WideString> locations;
        run.GetErrors(messages, locations);
        ASSERT_EQ(messages.getSize(), 1u);
        EXPECT_EQ(DocumentTest::narrow(messages[0]), "Bad row");
        EXPECT_EQ(DocumentTest::narrow(locations[0]), "Read");
    }
    // A finished job's output goes to the console pane.
    ASSERT_TRUE(waitUntil([&] { return !consoleNews.empty(); }));
    CRunnerHostOnDispatcher::SetConsoleTarget(0);
    EXPECT_EQ(consoleNews, std::vector<std::string>{"qnc-7 6"});
    {
        std::ifstream copy(consoleCopy, std::ios::binary);
        std::stringstream text;
        text << copy.rdbuf();
        EXPECT_EQ(text.str(), "<Entry>the run's output</Entry>") << "the local copy the pane reads";
    }
    std::filesystem::remove(consoleCopy);
    EXPECT_EQ(lines(), "qnc-7: Finished\n  value: Rows : 3\nqnc-8: Finished\n  value: Rows : 3")
        << "the window's row takes the job's place: one row a job";
    EXPECT_TRUE(boxes.empty());

    int other = -1;
    for (int i = 0; i < report->rowCount(); ++i) {
        if (shown(report, i, CJobPane::NameColumn).toString() == QStringLiteral("qnc-8")) {
            other = i;
        }
    }
    ASSERT_NE(other, -1);
    QTest::mouseClick(report->view()->viewport(), Qt::LeftButton, {}, onName(report, other));
    EXPECT_EQ(boxes, std::vector<std::string>{
                         "Unable to open job qnc-8.  To remove the job press Yes.  To keep the job press No."});
    EXPECT_EQ(frame.GetMdiArea().subWindowList().size(), 1);
    EXPECT_NE(lines().find("qnc-8: Finished"), std::string::npos) << "kept: the user answered No";
    appframe::MessageBox::setAnswerer(previous);
}

// Every open protocol window has its row from its making, before it runs: the window in front has
// the current row, a new title renames its row, and a closed window's row goes. A window open before
// the pane is made is listed when it is.
TEST_F(JobPaneTest, OpenProtocolWindowsAreListedTheOneInFrontSelectedAndAClosedOneGoes) {
    appframe::DocumentTemplate* protocols = factory.GetWyvNetDocTemplate(133);
    auto* demo = dynamic_cast<CWyvNetDoc*>(protocols->OpenDocumentFile(
        appframe::OpenRequest::localFile(QString::fromStdString(DocumentTest::fixturePath("Demo.qnxml"))), true));
    ASSERT_NE(demo, nullptr);
    ASSERT_NE(jobs(), nullptr);
    auto* fresh = dynamic_cast<CWyvNetDoc*>(protocols->OpenDocumentFile(appframe::OpenRequest(), true));
    ASSERT_NE(fresh, nullptr);
    frame.show();
    const std::string freshName = fresh->title().toStdString();
    EXPECT_EQ(freshName.rfind("New Protocol", 0), 0u) << freshName;
    EXPECT_EQ(lines(), "Demo: Not Started\n" + freshName + ": Not Started");

    CJobControl* report = jobs()->GetReport();
    EXPECT_EQ(shown(report, 0, CJobPane::StartColumn).toString(), QString()) << "a window that never ran has no start";
    EXPECT_FALSE(shown(report, 0, CJobPane::IconColumn, Qt::DecorationRole).value<QIcon>().isNull()) << "an open window's icon";
    // The row shown selected.
    const auto selected = [report] {
        const std::vector<grids::ReportRecord*> rows = report->selectedRecords();
        return rows.size() == 1 && rows.front() == report->focusedRecord() ? rows.front()->item(CJobPane::NameColumn)->caption().toStdString()
                                                                           : std::string("(none)");
    };
    const auto frameOf = [](CWyvNetDoc* doc) -> QMdiSubWindow* {
        for (QWidget* up = doc->views().front(); up != nullptr; up = up->parentWidget()) {
            if (auto* window = qobject_cast<QMdiSubWindow*>(up)) {
                return window;
            }
        }
        return nullptr;
    };
    ASSERT_NE(frameOf(demo), nullptr);
    ASSERT_NE(frameOf(fresh), nullptr);
    for (CWyvNetDoc* front : {demo, fresh, demo}) {
        frame.GetMdiArea().setActiveSubWindow(frameOf(front));
        EXPECT_TRUE(waitUntil([&] { return selected() == front->title().toStdString(); }))
            << front->title().toStdString() << " in front, selected: " << selected();
    }
    jobs()->ClearJobSelection();
    EXPECT_EQ(selected(), "(none)");

    fresh->SetTitle(u"Renamed");
    EXPECT_TRUE(waitUntil([&] { return lines() == "Demo: Not Started\nRenamed: Not Started"; })) << lines();

    frame.MarkAllDocsUnmodified();
    frameOf(fresh)->close();
    EXPECT_TRUE(waitUntil([&] { return lines() == "Demo: Not Started"; })) << lines();
    EXPECT_EQ(frame.GetMdiArea().subWindowList().size(), 1);
}

// A protocol that ran, saved under a new name, is a new job: the job it ran stays listed under
// the old name with its state and results, the window gets a row of its own under the new name
// that has not run, and the next run is listed there. A protocol that was still a new, unnamed
// one keeps its job under the new name.
TEST_F(JobPaneTest, AProtocolThatRanRenamedIsANewJobAndItsOldJobStaysListed) {
    ASSERT_NE(jobs(), nullptr);
    auto* doc = dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(
        appframe::OpenRequest::localFile(QString::fromStdString(DocumentTest::fixturePath("Demo.qnxml"))), true));
    ASSERT_NE(doc, nullptr);
    doc->SetDocServerConnection(services.connection.get(), false);
    frame.show();
    const std::string results = "  value: Rows : 12\n  link: sorted rows.csv\n  link: log.txt";
    ASSERT_EQ(frame.OnRelayFunctionKeyActionMsg(toolbar::KeyF5), 0);
    ASSERT_TRUE(waitUntil([&] { return lines() == "Demo: Finished\n" + results; })) << lines();
    doc->HaltStatsPolling();
    const kestrel::WideString ranJob = doc->GetJobRecord()->GetJobId();
    ASSERT_FALSE(ranJob.isEmpty());

    // Saved under a new name, as the save does: the job first, then the title.
    const auto rename = [&](const char16_t* name, bool oldNameWasDefault) {
        CDocumentSaveSubject subject(doc->GetRootNode(), doc, services.connection.get());
        subject.UpdateViewAndJobForNameChange(name, oldNameWasDefault);
        doc->SetTitle(name);
    };
    rename(u"Sorted", false);
    EXPECT_TRUE(waitUntil([&] { return lines() == "Sorted: Not Started\nDemo: Finished\n" + results; })) << lines();
    EXPECT_TRUE(doc->GetJobRecord()->GetJobId().isEmpty()) << "the window's job is no longer the one that ran";
    CJobRecord* old = jobs()->FindRecord(ranJob);
    ASSERT_NE(old, nullptr) << "the job that ran is still the pane's";
    EXPECT_NE(old, jobs()->FindRecord(doc->GetView()));
    EXPECT_EQ(old->GetStatus(), 6);
    CJobControl* report = jobs()->GetReport();
    ASSERT_EQ(report->rowCount(), 2);
    EXPECT_EQ(shown(report, 0, CJobPane::StartColumn).toString(), QString()) << "the new row has not run";
    EXPECT_NE(shown(report, 1, CJobPane::StartColumn).toString(), QString()) << "the old row keeps its start";
    EXPECT_FALSE(shown(report, 0, CJobPane::IconColumn, Qt::DecorationRole).value<QIcon>().isNull()) << "the window's row";
    EXPECT_TRUE(shown(report, 1, CJobPane::IconColumn, Qt::DecorationRole).value<QIcon>().isNull()) << "no window shows it";

    // Renamed again before it ran: nothing to leave behind, the row only takes the name.
    rename(u"Sorted Again", false);
    EXPECT_TRUE(waitUntil([&] { return lines() == "Sorted Again: Not Started\nDemo: Finished\n" + results; })) << lines();

    // The next run is the new row's, a job of its own; the old one is left as it was.
    ASSERT_EQ(doc->CanStartRun(false), 0);
    doc->OnRun(doc->GetOnRunFlags(false), nullptr);
    EXPECT_TRUE(waitUntil([&] { return lines() == "Sorted Again: Finished\n" + results + "\nDemo: Finished\n" + results; })) << lines();
    doc->HaltStatsPolling();
    EXPECT_FALSE(doc->GetJobRecord()->GetJobId().equalsNoCase(ranJob));

    // A protocol that had its default name when it ran keeps its job under the new name.
    rename(u"Kept", true);
    EXPECT_TRUE(waitUntil([&] { return lines() == "Kept: Finished\n" + results + "\nDemo: Finished\n" + results; })) << lines();
}

// The developer dashboard (command 33974, offered when the server names a publication server)
// opens the server's developer page in the browser.
TEST_F(JobPaneTest, TheDashboardOpensTheServersDeveloperPage) {
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        services.server.scenario().settings.push_back({"ROOT", services.server.url("")});
    }
    services.connection->LoadServerSettings();
    CNBExchange::GoToDashboard(services.connection.get(), &frame);
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0], services.server.url("") + "/developer/");
}

// A result's address that is no web address is refused with a message and never reaches the desktop.
TEST_F(JobPaneTest, AResultPathIsNotHandedToTheDesktop) {
    std::vector<std::string> boxes;
    const appframe::MessageBox::Answerer previous = appframe::MessageBox::setAnswerer([&](QMessageBox& box) {
        boxes.push_back(box.text().toStdString());
        box.accept();
    });
    CJobPane::ShellExec(kestrel::WideString(u"C:\\results\\run.bat"));
    CJobPane::ShellExec(kestrel::WideString(u"http://results.invalid/a.csv"));
    appframe::MessageBox::setAnswerer(previous);
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"http://results.invalid/a.csv"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("C:\\results\\run.bat"), std::string::npos) << boxes[0];
}

// "Show All Jobs" is kept for the next pane; "Show Scheduled Tasks" only for a user who may schedule.
TEST_F(JobPaneTest, TheFilterIsKeptForTheNextPane) {
    const QTemporaryDir config;
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    std::filesystem::create_directories(zqSettings::GetFolder());
    {
        CJobPane first(kestrel::WideString(u""));
        first.LoadReportState();
        EXPECT_FALSE(first.IsShowingAllJobs()) << "only this designer's jobs at first";
        first.SetShowAllJobs(true);
        first.SetShowScheduledTasks(true);
        first.SaveReportState();
    }
    CJobPane second(kestrel::WideString(u""));
    second.LoadReportState();
    EXPECT_TRUE(second.IsShowingAllJobs());
    EXPECT_FALSE(second.IsShowingScheduledTasks()) << "the test's user may not schedule jobs";
    if (before.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", before);
    }
}

// The report's own arrangement goes to the setting as bytes when a pane goes and comes back in the
// next one: the sort, a column's width and its place; bytes of another form leave the pane's own,
// Start Date newest first.
TEST_F(JobPaneTest, TheReportsStateIsKeptForTheNextPaneAsBytes) {
    const QTemporaryDir config;
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    std::filesystem::create_directories(zqSettings::GetFolder());
    kestrel::WideString key = CQNRegistryKeys::GetInstance().GetMainKey();
    key += u"\\JobsWindow_ReportControl";
    {
        CJobPane first(kestrel::WideString(u""));
        first.LoadReportState();
        CJobControl* report = first.GetReport();
        EXPECT_EQ(report->sortColumn(), CJobPane::StartColumn) << "a new pane: Start Date";
        EXPECT_FALSE(report->isSortAscending()) << "newest first";
        report->setSortColumn(CJobPane::StatusColumn, true);
        report->column(CJobPane::NameColumn)->setWidth(260);
        report->moveColumn(report->column(CJobPane::StatusColumn), 1);
        first.SaveReportState();
    }
    std::vector<unsigned char> saved;
    {
        zqRegistry registry;
        ASSERT_TRUE(registry.Connect(zqRegistry::keyCurrentUser) && registry.Open(key.c_str(), zqRegistry::AccessRead));
        ASSERT_TRUE(registry.GetValue(u"State", saved));
        EXPECT_FALSE(saved.empty());
    }
    {
        CJobPane second(kestrel::WideString(u""));
        second.LoadReportState();
        CJobControl* report = second.GetReport();
        EXPECT_EQ(report->sortColumn(), CJobPane::StatusColumn);
        EXPECT_TRUE(report->isSortAscending());
        EXPECT_EQ(report->column(CJobPane::NameColumn)->width(), 260);
        EXPECT_EQ(report->view()->header()->sectionSize(CJobPane::NameColumn), 260) << "as the header shows it";
        EXPECT_EQ(report->visibleColumnAt(1)->caption().toStdString(), "Status");
    }
    {
        zqRegistry registry;
        ASSERT_TRUE(registry.Connect(zqRegistry::keyCurrentUser) &&
                    registry.Create(key.c_str(), 0, zqRegistry::AccessAll));
        ASSERT_TRUE(registry.SetValue(u"State", std::vector<unsigned char>{'n', 'o', 't', ' ', 'a', ' ', 's', 't'}));
    }
    CJobPane third(kestrel::WideString(u""));
    third.LoadReportState();
    EXPECT_EQ(third.GetReport()->sortColumn(), CJobPane::StartColumn);
    EXPECT_FALSE(third.GetReport()->isSortAscending());
    EXPECT_EQ(third.GetReport()->visibleColumnAt(1)->caption().toStdString(), "Protocol Name");
    if (before.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", before);
    }
}

// The rows come newest first by their start; a click on a header sorts by that column, again the
// other way, by the cells' own order: on Expires dated rows first, then "Never", then none given.
// Each line of the pane is its row's cells joined by "|".
TEST_F(JobPaneTest, RowsSortByStartNewestFirstAndByAHeaderClicked) {
    constexpr long long kStart = 1488528550;  // 3 March 2017
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        for (int i = 1; i <= 3; ++i) {
            const std::string id = "qnc-" + std::to_string(i);
            standin::Job& job = services.server.scenario().jobs[id];
            job.id = id;
            job.statuses = {6};
            job.infoFromResults = true;
            job.startTime = kStart + 86400 * i;
        }
    }
    ASSERT_NE(jobs(), nullptr);
    frame.show();
    const auto started = [](int i) {
        return appframe::toQString(CJobRecordDateTime::FromTime(kStart + 86400 * i).GetCaption()).toStdString();
    };
    // The stand-in names no client type for these jobs: that cell stays empty.
    const std::string newestFirst = "|qnc-3||Finished|" + started(3) + "|\n|qnc-2||Finished|" + started(2) + "|\n|qnc-1||Finished|" +
                                    started(1) + "|";
    const auto raw = [this] { return jobs()->Lines().join(QLatin1Char('\n')).toStdString(); };
    ASSERT_TRUE(waitUntil([&] { return raw() == newestFirst; })) << raw();

    // Never, none given and a date.
    const std::int64_t later = static_cast<std::int64_t>(std::time(nullptr)) + 3600;
    jobs()->FindRecord(kestrel::WideString(u"qnc-1"))->SetExpiry(-2);
    jobs()->FindRecord(kestrel::WideString(u"qnc-3"))->SetExpiry(later);
    ASSERT_TRUE(waitUntil([this] { return jobs()->Lines().join(QString()).contains(QStringLiteral("Never")); }))
        << raw();
    EXPECT_EQ(raw().find("|qnc-1||Finished|" + started(1) + "|Never"), raw().rfind('\n') + 1) << raw();

    CJobControl* report = jobs()->GetReport();
    QHeaderView* header = report->view()->header();
    const auto order = [report] {
        std::string names;
        for (int i = 0; i < report->rowCount(); ++i) {
            names += (i > 0 ? "," : "") + shown(report, i, CJobPane::NameColumn).toString().toStdString();
        }
        return names;
    };
    const struct {
        int column;
        const char* order;
        bool ascending;
    } clicks[] = {
        {CJobPane::ExpiresColumn, "qnc-3,qnc-1,qnc-2", true},  // dated, never, none
        {CJobPane::ExpiresColumn, "qnc-2,qnc-1,qnc-3", false},
        {CJobPane::NameColumn, "qnc-1,qnc-2,qnc-3", true},
        {CJobPane::NameColumn, "qnc-3,qnc-2,qnc-1", false},
        {CJobPane::StartColumn, "qnc-1,qnc-2,qnc-3", true},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(header->model()->headerData(c.column, Qt::Horizontal).toString().toStdString());
        const QPoint at(header->sectionViewportPosition(c.column) + header->sectionSize(c.column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(order(), c.order);
        EXPECT_EQ(header->sortIndicatorSection(), c.column);
        EXPECT_EQ(header->sortIndicatorOrder(), c.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    // The monitor's next fill keeps the user's sort.
    jobs()->PostToPane(CJobRecord::MarkJobsOverLimitMessage);
    QCoreApplication::processEvents();
    EXPECT_EQ(order(), "qnc-1,qnc-2,qnc-3");
}

// Where the server restricts job folders the report has a "Shared with" column, which shows whom a
// job is shared with as soon as its sharing is set. (Elsewhere there is none: see the dump's header.)
class JobPaneOnRestrictedFoldersTest : public JobPaneTest {
protected:
    static void SetUpTestSuite() { restrictJobFolders = true; }
    static void TearDownTestSuite() { restrictJobFolders = false; }
};

TEST_F(JobPaneOnRestrictedFoldersTest, ARowShowsWhomItsJobIsSharedWith) {
    serveJob("qnc-7", 6, false);
    ASSERT_NE(jobs(), nullptr);
    frame.show();
    ASSERT_EQ(waitFor("qnc-7: Finished"), "qnc-7: Finished");
    CJobControl* report = jobs()->GetReport();
    ASSERT_EQ(report->columnCount(), 7);
    EXPECT_EQ(report->view()->model()->headerData(CJobPane::SharedColumn, Qt::Horizontal).toString().toStdString(), "Shared with");
    EXPECT_EQ(shown(report, 0, CJobPane::SharedColumn).toString().toStdString(), "") << "shared with no one";
    CJobRecord::Texts users;
    users.add(kestrel::WideString(u"ann"));
    CJobRecord::Texts groups;
    groups.add(kestrel::WideString(u"team"));
    jobs()->FindRecord(kestrel::WideString(u"qnc-7"))->SetSharing(users, groups);
    EXPECT_TRUE(waitUntil([&] { return shown(report, 0, CJobPane::SharedColumn).toString() == QStringLiteral("user:ann;group:team"); }))
        << jobs()->Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(jobs()->Lines().value(0).endsWith(QStringLiteral("|user:ann;group:team"))) << "the hook's line has the cell";
}

// Ctrl+F12 in the pane copies its rows as text, a finished job's results inside its row; Ctrl+F11
// heads them with the columns.
TEST_F(JobPaneTest, TheDumpKeysCopyThePanesRowsWithTheirResults) {
    serveJob("qnc-7");
    ASSERT_NE(jobs(), nullptr);
    frame.show();
    ASSERT_EQ(waitFor("qnc-7: Finished\n  value: Rows : 3"), "qnc-7: Finished\n  value: Rows : 3");
    CJobControl* report = jobs()->GetReport();
    const std::string start = shown(report, 0, CJobPane::StartColumn).toString().toStdString();
    report->view()->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(report->view(), Qt::Key_F12, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              "<Record 1: |qnc-7||Finished|" + start + "||{SubRecord 1.1: |Rows : 3|}>");
    QTest::keyClick(report->view(), Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    const std::string headed = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(headed.rfind("<Header: |Protocol Name|Client Type|Status|Start Date|Expires|>\r\n<Widths: 26|", 0), 0u)
        << headed;
    EXPECT_NE(headed.find(">\r\n<Record 1: |qnc-7|"), std::string::npos) << headed;
    EXPECT_EQ(lines(), "qnc-7: Finished\n  value: Rows : 3") << "the keys change no row";
}

// Started again, as a new primary server or user has it: the rows of the old monitor go at once
// and a new monitor lists the server's jobs again.
TEST_F(JobPaneTest, StartedAgainItsRowsGoAtOnceAndANewMonitorListsTheServersJobs) {
    serveJob("qnc-7");
    ASSERT_NE(jobs(), nullptr);
    frame.show();
    EXPECT_EQ(waitFor("qnc-7: Finished\n  value: Rows : 3"), "qnc-7: Finished\n  value: Rows : 3");
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        services.server.scenario().jobs.erase("qnc-7");
    }
    serveJob("qnc-8");
    jobs()->Reset();
    EXPECT_EQ(lines(), "") << "the old rows go before any pass";
    EXPECT_EQ(waitFor("qnc-8: Finished\n  value: Rows : 3"), "qnc-8: Finished\n  value: Rows : 3")
        << "the new monitor's first pass";
}

// The rows' keys: Up and Down go from job to job over the result rows and tell the pane which
// (as a click does); Enter, Left and Right fold and unfold a job's results, and a job without any
// stays as it is.
TEST(JobControlKeys, UpAndDownMoveFromJobToJobAndTheOtherKeysFoldResults) {
    CJobControl report;
    report.SetupColumns(false);
    CJobRecord first;
    CJobRecord second;
    CJobRecord third;
    first.SetJobName(u"first");
    second.SetJobName(u"second");
    third.SetJobName(u"third");
    CJobReportRecord* withResults = report.AddJobRow(QStringLiteral("first"), first, false, false, true);
    for (const char* text : {"a.txt", "b.txt"}) {
        auto result = std::make_unique<CJobReportRecord>(nullptr);
        result->addItem(QString());
        result->addItem(QString::fromLatin1(text));
        withResults->addChild(std::move(result));
    }
    withResults->setExpanded(true);
    report.AddJobRow(QStringLiteral("second"), second, false, false, true);
    report.AddJobRow(QStringLiteral("third"), third, false, false, true);
    report.setSortColumn(CJobControl::NameColumn, true);
    report.populate();
    report.show();
    std::vector<std::string> keyed;
    QObject::connect(&report, &CJobControl::jobKeyed, [&](grids::ReportRecord* row) {
        keyed.push_back(row->item(CJobControl::NameColumn)->caption().toStdString());
    });
    const auto focusedName = [&] { return report.focusedRecord()->item(CJobControl::NameColumn)->caption().toStdString(); };

    report.setFocusedRecord(withResults->child(0));
    const struct {
        Qt::Key key;
        const char* focused;
        bool firstExpanded;
    } steps[] = {
        {Qt::Key_Up, "first", true},       // a result row's Up: its own job
        {Qt::Key_Up, "first", true},       // the first job stays
        {Qt::Key_Down, "second", true},    // over the results
        {Qt::Key_Down, "third", true},
        {Qt::Key_Down, "third", true},     // the last stays
        {Qt::Key_Return, "third", true},   // no results: nothing
        {Qt::Key_Up, "second", true},
        {Qt::Key_Up, "first", true},
        {Qt::Key_Return, "first", false},  // folds
        {Qt::Key_Left, "first", false},    // already folded
        {Qt::Key_Right, "first", true},
        {Qt::Key_Left, "first", false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        QTest::keyClick(report.view(), step.key);
        EXPECT_EQ(focusedName(), step.focused);
        EXPECT_EQ(withResults->isExpanded(), step.firstExpanded);
    }
    EXPECT_EQ(keyed, (std::vector<std::string>{"first", "second", "third", "second", "first"}))
        << "only a move to another job's row, and the first Up from a result row, is told";
}

}  // namespace
