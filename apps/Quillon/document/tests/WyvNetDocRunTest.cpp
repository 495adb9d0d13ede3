// Tests of the protocol document's run side on real widgets against the stand-in: a run followed to
// its end, the refusals of a start, the guards of edits and of the working-mode switch.
#include <chrono>
#include <thread>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QMainWindow>

#include <QtWidgets/QAbstractButton>

#include "DialogDriver.h"
#include "DocumentFixture.h"
#include "MessageBoxWithCheck.h"
#include "UserPreferences.h"
#include "WyvNetUiUtils.h"
#include "WyvNetUtils.h"
#include "DocumentRunRules.h"
#include "FlowStatusData.h"
#include "JobRecord.h"
#include "ProtocolRunner.h"
#include "RemoteSoapHolder.h"
#include "appframe/Application.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "Farwire2/LocatorSoap.h"

namespace DocumentTest {
namespace {

class WyvNetDocRun : public DocumentFixture {
protected:
    WyvNetDocRun() : application(QStringList{QStringLiteral("test")}) {
        application.setMainWindow(&mainWindow);
        {
            std::lock_guard<std::mutex> guard(services.server.stateLock());
            standin::Job job;
            job.id = "template";
            job.statuses = {0, 2, 2, 6};
            job.statusStatistics = true;
            services.server.scenario().launch = job;
            services.server.scenario().methods = "1;ListMethods;GetEndpoint;GetJobStatistics2";
        }
        const RemoteLocatorHolder locator(services.connection.get());
        kestrel::WideString session;
        kestrel::WideString error;
        EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        services.connection->LoadServerSettings();
    }
    // Runs the UI thread until the document's job has ended (at most 20 s).
    void waitForTheRun(CWyvNetDoc* doc) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (doc->IsRunning() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        doc->HaltStatsPolling();
    }
    static std::string errors(CFlowStatusData& data) {
        CFlowStatusData::Texts messages;
        CFlowStatusData::Texts locations;
        data.GetErrors(messages, locations);
        std::string all;
        for (std::uint32_t i = 0; i < messages.getSize(); ++i) {
            all += narrow(messages[i]) + "\n";
        }
        return all;
    }
    int launched() {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        return services.server.scenario().launched;
    }

    appframe::Application application;
    QMainWindow mainWindow;
};

TEST_F(WyvNetDocRun, ARunIsFollowedToItsEndAndTheNextRunReusesTheJob) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    doc->SetDocServerConnection(services.connection.get(), false);
    EXPECT_EQ(doc->CanStartRun(false), docrun::START_OK);
    doc->OnRun(doc->GetOnRunFlags(false), nullptr);
    EXPECT_TRUE(doc->IsRunning());
    waitForTheRun(doc);
    CFlowStatusData& data = doc->GetStatusData();
    EXPECT_FALSE(data.IsRunning());
    EXPECT_EQ(data.GetStatus(), 6) << errors(data);
    EXPECT_FALSE(doc->IsDebugRun()) << "keys held: " << int(QGuiApplication::keyboardModifiers());
    EXPECT_EQ(launched(), 1);
    const kestrel::WideString firstJob = data.GetJobId();
    EXPECT_FALSE(firstJob.isEmpty());

    // Shift's debug run: the previous job is cleared and reused.
    doc->OnRun(RUN_DEBUG, nullptr);
    EXPECT_TRUE(doc->IsDebugRun());
    waitForTheRun(doc);
    EXPECT_EQ(data.GetStatus(), 6);
    std::lock_guard<std::mutex> guard(services.server.stateLock());
    ASSERT_EQ(services.server.scenario().clears.size(), 1u);
    EXPECT_EQ(services.server.scenario().clears[0].first, narrow(firstJob));
}

TEST_F(WyvNetDocRun, AStartIsRefusedSoonAfterAStopAndForAnEmptyProtocol) {
    CWyvNetDoc* empty = newDocument();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->CanStartRun(true), docrun::START_NOT_IN_DESIGN_MODE) << "before any other test";
    EXPECT_EQ(empty->CanStartRun(false), docrun::START_EMPTY_PROTOCOL);
    empty->OnStopRun();
    EXPECT_EQ(empty->CanStartRun(false), docrun::START_TOO_SOON_AFTER_STOP);
}

TEST_F(WyvNetDocRun, WhileTheProtocolRunsEditsAndTheModeSwitchAreRefusedWithTheirMessages) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    EXPECT_THROW(doc->ChangeWorkingMode(2, false, false), kestrel::Exception);
    doc->GetStatusData().SetRunning(true, false);
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}, {QMessageBox::Ok, false}});
    EXPECT_FALSE(doc->PreCheckPoint(u"Move", false));
    EXPECT_TRUE(doc->PreCheckPoint(u"Move", true)) << "the run check skipped";
    doc->ChangeWorkingMode(1, false, false);
    ASSERT_EQ(answers.asked().size(), 2u);
    EXPECT_EQ(answers.asked()[0].text.toStdString(), "Unable to edit a running protocol");
    EXPECT_EQ(answers.asked()[1].text.toStdString(),
              "Unable to switch to Design Mode while the protocol is running.\n\nYou can stop the protocol execution "
              "and try again.");
    EXPECT_EQ(doc->GetWorkingMode(), 0);
    doc->GetStatusData().SetRunning(false, false);
}

TEST_F(WyvNetDocRun, ClosingARunningDebugJobAsksAndStopsItOnTheServer) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    doc->SetDocServerConnection(services.connection.get(), false);
    doc->OnRun(0, nullptr);
    waitForTheRun(doc);
    // The job is running again, in the debugger.
    CFlowStatusData& data = doc->GetStatusData();
    data.SetRunning(true, true);
    {
        appframe::test::MessageBoxAnswers answers({{QMessageBox::No, false}});
        EXPECT_FALSE(doc->CanClose());
    }
    EXPECT_TRUE(data.IsRunning());
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Yes, false}});
    EXPECT_TRUE(doc->CanClose());
    EXPECT_EQ(data.GetStatus(), 5);
    data.SetRunning(false, false);
    std::lock_guard<std::mutex> guard(services.server.stateLock());
    ASSERT_EQ(services.server.scenario().stopped.size(), 1u);
    EXPECT_EQ(services.server.scenario().stopped[0], narrow(data.GetJobId()));
}

TEST_F(WyvNetDocRun, ABlockedActionNamesTheServersHostAndPort) {
    struct Recorder : CWyvNetUtils::MessageUi {
        void ShowInformation(const kestrel::WideString& text) override { shown.push_back(narrow(text)); }
        std::vector<std::string> shown;
    } recorder;
    CWyvNetUtils::SetMessageUi(&recorder);
    CWyvNetUtils::PromptBlockedActionOnLoadBalancer(nullptr, u"Save");
    CWyvNetUtils::PromptBlockedActionOnLoadBalancer(services.connection.get(), u"");
    CWyvNetUtils::SetMessageUi(nullptr);
    kestrel::WideString hostAndPort;
    services.connection->GetServerHostAndPort(hostAndPort);
    EXPECT_NE(narrow(hostAndPort).find("127.0.0.1:"), std::string::npos);
    EXPECT_EQ(recorder.shown, (std::vector<std::string>{"Action is blocked on load-balanced server - " + narrow(hostAndPort) +
                                                        ". The protocol database on this server is read-only."}));
}

TEST_F(WyvNetDocRun, TheCheckpointQuestionTickedAndCancelledAnswersNoAndIsNeverAskedAgain) {
    CQNUserPreferences& preferences = CQNUserPreferences::GetInstance();
    const bool before = preferences.hideClearCheckpointMsg;
    preferences.hideClearCheckpointMsg = false;
    bool asked = false;
    dialogtest::whenModal([&](QDialog& shown) {
        auto* box = dynamic_cast<CMessageBoxWithCheck*>(&shown);
        ASSERT_NE(box, nullptr);
        asked = true;
        EXPECT_EQ(box->windowTitle().toStdString(), "Confirm to clear checkpoints");
        auto* tick = dynamic_cast<QAbstractButton*>(box->GetDlgItem(CMessageBoxWithCheck::IDC_CHECK));
        ASSERT_NE(tick, nullptr);
        tick->click();
        dialogtest::click(box->GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_FALSE(CWyvNetUiUtils::UserConfirmClearCheckpoint());
    EXPECT_TRUE(asked);
    ASSERT_TRUE(preferences.hideClearCheckpointMsg);
    EXPECT_TRUE(CWyvNetUiUtils::UserConfirmClearCheckpoint()) << "no question now";
    preferences.SetHideClearCheckpointMsg(before);
}

TEST_F(WyvNetDocRun, TheCheckpointUpstreamGivesItsStoredPropertiesAndCurrentOnesAreNotAskedAgain) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    doc->SetDocServerConnection(services.connection.get(), false);
    CLinkNode* filter = node(doc, u"Filter");
    CLinkNode* write = node(doc, u"Write");
    ASSERT_TRUE(filter != nullptr && write != nullptr);
    filter->SetUserCheckpoint(true);
    filter->GetCheckpointState().SetState(CCheckpointStateHolder::StateSet | CCheckpointStateHolder::StateFull);
    filter->GetCheckpointState().SetDataTimeStamp(5);
    auto answer = [&](const char* properties) {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        services.server.scenario().replies["GetCheckpointProps"] =
            std::string("<vlt:GetCheckpointPropsResponse><return><cachedPropsAvail>true</cachedPropsAvail>"
                        "<properties SOAP-ENC:arrayType=\"xsd:string[1]\"><item>") +
            properties + "</item></properties></return></vlt:GetCheckpointPropsResponse>";
    };
    answer("Name;Age");
    kestrel::Array<kestrel::WideString> names;
    doc->GetUserProperties(names, write);
    ASSERT_EQ(names.getSize(), 2u);
    EXPECT_EQ(narrow(names[0]) + "," + narrow(names[1]), "Name,Age");

    answer("Other");
    kestrel::Array<kestrel::WideString> again;
    doc->GetUserProperties(again, write);
    ASSERT_EQ(again.getSize(), 2u) << "the names of the current data were kept";
    EXPECT_EQ(narrow(again[0]), "Name");
}

}  // namespace
}  // namespace DocumentTest
