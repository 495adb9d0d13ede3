// Tests of CProtocolRunner's run command on the UI thread: what it refuses, the run marks and cache
// ids it sets, the launch it starts, and the node where the next partial run resumes.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "jobs/model/ProtocolRunner.h"
#include "connection/tests/RunnerDoubles.h"

namespace {

using runnertest::utf8;

class RunCommandNode : public iRunNode {
public:
    RunCommandNode(std::int32_t localId, const char16_t* runtimeId, const char16_t* checkpointId, std::int32_t bits)
        : m_localId(localId), m_runtimeId(runtimeId), m_checkpointId(checkpointId), m_bits(bits) {}
    kestrel::WideString GetRuntimeID() override { return m_runtimeId; }
    kestrel::WideString GetCheckpointId() override { return m_checkpointId; }
    std::int32_t GetCheckpointBits() override { return m_bits; }
    std::int32_t GetLocalId() override { return m_localId; }
    void ResetNodeState(std::int32_t flags, bool) override { resets.push_back(flags); }
    void ClearStatsDisplay(bool, bool) override { ++statsCleared; }

    std::vector<std::int32_t> resets;
    int statsCleared = 0;

private:
    std::int32_t m_localId;
    kestrel::WideString m_runtimeId;
    kestrel::WideString m_checkpointId;
    std::int32_t m_bits;
};

// The document: every step it is asked for is logged in order.
class RunCommandDocument : public iRunnerDocument {
public:
    bool IsDiffDocument() override { return diff; }
    bool IsInDesignMode() override { return design; }
    iRunNode* FindNodeByLocalId(std::int32_t localId) override {
        log.push_back("find " + std::to_string(localId));
        return node != nullptr && node->GetLocalId() == localId ? node : nullptr;
    }
    std::int32_t CountDataHoldingCheckpoints() override { return dataCheckpoints; }
    bool UserConfirmClearCheckpoint() override {
        log.push_back("confirm");
        return confirm;
    }
    void UpdateProtocolForRun() override { log.push_back("update"); }
    void GetUnaffectedCaches(Texts& ids) override { ids = unaffected; }
    void GetCachesOutOfPipe(iRunNode&, Texts& ids) override { ids = outOfPipe; }
    void GetCachesOutOfComponent(iRunNode&, Texts& ids) override { ids = outOfComponent; }
    void HideErrors() override {}
    void SetNodesState(std::int32_t flags, iRunNode* given) override {
        log.push_back("nodes " + std::to_string(flags) + (given != nullptr ? " node" : ""));
    }
    void RefreshSubprotocolsThatLookLikeShortcuts() override {}
    CJobRecord* FindJobRecord() override { return row; }
    void WriteProtocolXML(kestrel::Array<unsigned char>& buffer) override {
        for (const char c : xml) {
            buffer.add(static_cast<unsigned char>(c));
        }
    }
    bool IsPoolable() override { return poolable; }
    std::int32_t GetDMCacheLimit() override { return 100; }
    void SetFrameRunning(bool running) override { log.push_back(std::string("frame ") + (running ? "on" : "off")); }
    void SetDebugRun(bool debug) override { log.push_back(std::string("debug ") + (debug ? "on" : "off")); }
    void UpdatePanes(std::int32_t flags) override { log.push_back("panes " + std::to_string(flags)); }
    void ShowMessage(const char16_t* text) override { log.push_back("box " + utf8(text)); }

    bool diff = false;
    bool design = false;
    bool confirm = true;
    bool poolable = false;
    std::int32_t dataCheckpoints = 0;
    Texts unaffected;
    Texts outOfPipe;
    Texts outOfComponent;
    CJobRecord* row = nullptr;
    RunCommandNode* node = nullptr;
    std::string xml = "<vlt:data/>";
    std::vector<std::string> log;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ProtocolRunnerCommand : public testing::Test {
protected:
    ProtocolRunnerCommand() : m_server(m_job), m_runner(m_server, m_host, m_clock) {
        m_document.row = &m_row;
        m_runner.SetDocument(&m_document);
    }

    void run(std::int32_t flags, iRunNode* node) {
        m_runner.OnRunCommand(flags, node);
        for (int i = 0; i < 10000 && m_runner.IsWorkerRunning(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_runner.HaltPolling();
    }
    CFlowStatusData& data() { return m_runner.GetRunStatusData(); }
    int launches() { return m_job.count("LaunchJobFromXML"); }

    runnertest::FakeJobServer m_job;
    runnertest::FakeServer m_server;
    runnertest::FakeHost m_host;
    runnertest::FakeClock m_clock;
    CJobRecord m_row;
    RunCommandDocument m_document;
    CProtocolRunner m_runner;
};

TEST_F(ProtocolRunnerCommand, ACommandIsRefusedWhileRunningInAComparisonOrWhenTheUserKeepsTheCheckpoints) {
    data().SetRunning(true, false);
    run(0, nullptr);
    EXPECT_EQ(launches(), 0) << "one job per document at a time";
    data().SetRunning(false, false);

    m_document.diff = true;
    run(0, nullptr);
    EXPECT_EQ(launches(), 0);
    m_document.diff = false;

    m_document.dataCheckpoints = 2;
    m_document.confirm = false;
    run(0, nullptr);
    EXPECT_EQ(launches(), 0);
    EXPECT_EQ(m_document.log, (std::vector<std::string>{"confirm"}));

    // Ctrl's flag skips the question.
    run(RUN_NO_CHECKPOINT_PROMPT, nullptr);
    EXPECT_EQ(launches(), 1);
}

TEST_F(ProtocolRunnerCommand, AWholeRunResetsTheMarksLaunchesAndThenResumesWithoutAComponent) {
    m_job.statuses = {0, 2, 2, 6};
    run(RUN_DEBUG, nullptr);
    EXPECT_EQ(m_document.log, (std::vector<std::string>{"update", "nodes 32", "frame off", "debug on", "panes 1"}));
    EXPECT_EQ(launches(), 1);
    EXPECT_TRUE(contains(m_job.launchOptionsSeen, "DebugMode")) << m_job.launchOptionsSeen;
    EXPECT_FALSE(contains(m_job.launchOptionsSeen, "PoolId"));
    EXPECT_EQ(data().GetStatus(), 6);
    EXPECT_FALSE(data().IsRunning()) << "a finished job lets a new run start";
    EXPECT_EQ(m_runner.GetNextRunState(), RUN_STATE_RESUME);
    EXPECT_TRUE(m_runner.GetNextRunComponent().isEmpty());
    // Resume without a component: nothing to find, so no automatic run and no resumed run.
    EXPECT_FALSE(m_runner.CanStartAutoRun());
    m_document.log.clear();
    run(RUN_FROM_LAST_RUNNABLE, nullptr);
    EXPECT_TRUE(m_document.log.empty());
    EXPECT_EQ(launches(), 1);
}

TEST_F(ProtocolRunnerCommand, ARunFromAComponentWhoseOwnCacheWasTheOnlyOneKeepsNone) {
    RunCommandNode node(5, u"5", u"cp5", 0x01);
    m_document.outOfComponent.add(kestrel::WideString(u"CP5"));
    data().SetJob(u"J1", u"");
    run(RUN_FROM_COMPONENT, &node);
    EXPECT_EQ(m_job.count("ClearJob J1"), 1);
    EXPECT_EQ(m_job.clearOptionsSeen, "ComponentCacheID;RunFromGivenComponent;");
    EXPECT_TRUE(contains(m_job.launchOptionsSeen, "RunFromGivenComponent")) << m_job.launchOptionsSeen;
    EXPECT_EQ(node.resets, (std::vector<std::int32_t>{RUN_STATE_FROM_COMPONENT}));
    EXPECT_EQ(node.statsCleared, 1);
    EXPECT_EQ(m_document.log[1], "nodes 64 node");
}

TEST_F(ProtocolRunnerCommand, TheMarksOfEachPartialRun) {
    struct Case {
        std::int32_t flags;
        bool design;
        std::int32_t bits;
        const char* marks;
        const char* option;
    };
    const Case cases[] = {
        {RUN_FROM_CHECKPOINT, false, 0x04, "nodes 32 node", "RunFromCheckpoint"},
        {RUN_FROM_CHECKPOINT | RUN_DESIGN_MODE, true, 0x04, "nodes 64 node", "RunInDesignMode"},
        {RUN_FROM_COMPONENT | RUN_SINGLE_PIPE, false, 0, "nodes 192 node", "RunSinglePipeOnly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marks);
        m_document.log.clear();
        m_document.design = c.design;
        RunCommandNode node(3, u"3", u"cp1", c.bits);
        run(c.flags | RUN_NO_CHECKPOINT_PROMPT, &node);
        ASSERT_GE(m_document.log.size(), 2u);
        EXPECT_EQ(m_document.log[1], c.marks);
        EXPECT_TRUE(contains(m_job.launchOptionsSeen, c.option)) << m_job.launchOptionsSeen;
    }
}

TEST_F(ProtocolRunnerCommand, ADesignModeRunIsPooledWithTheCacheLimit) {
    m_document.design = true;
    run(RUN_DESIGN_MODE | RUN_DEBUG | RUN_NO_CHECKPOINT_PROMPT, nullptr);
    EXPECT_TRUE(contains(m_job.launchOptionsSeen, "CacheSizeLimit")) << m_job.launchOptionsSeen;
    EXPECT_TRUE(contains(m_job.launchOptionsSeen, "%^&amp;jobId~!@")) << m_job.launchOptionsSeen;
}

TEST_F(ProtocolRunnerCommand, WithoutProtocolXMLOrJobRowNothingStartsAndTheRunningMarkGoesAgain) {
    m_document.xml.clear();
    RunCommandNode node(3, u"3", u"cp1", 0);
    run(RUN_FROM_COMPONENT, &node);
    EXPECT_EQ(m_document.log.back(), "box Unable to Create XML from the Protocol");
    EXPECT_FALSE(data().IsRunning());
    EXPECT_EQ(launches(), 0);

    m_document.xml = "<vlt:data/>";
    m_document.row = nullptr;
    EXPECT_ANY_THROW(m_runner.OnRunCommand(RUN_FROM_COMPONENT, &node)) << "the document shows the failure";
    EXPECT_FALSE(data().IsRunning());
    EXPECT_EQ(launches(), 0);
}

TEST_F(ProtocolRunnerCommand, TheResumedRunStartsAtTheRememberedComponentWithItsState) {
    RunCommandNode node(7, u"7", u"cp7", 0x04);
    m_document.node = &node;
    m_runner.SetNextRunState(RUN_STATE_FROM_COMPONENT, u"7", true);
    EXPECT_TRUE(m_runner.CanStartAutoRun());
    m_document.log.clear();
    run(RUN_FROM_LAST_RUNNABLE | RUN_NO_CHECKPOINT_PROMPT, nullptr);
    EXPECT_EQ(m_document.log[0], "find 7");
    EXPECT_EQ(m_document.log[2], "nodes 64 node") << "the state's bits replace the checkpoint bit";
    EXPECT_TRUE(contains(m_job.launchOptionsSeen, "RunFromGivenComponent")) << m_job.launchOptionsSeen;

    // A component that is gone resumes a whole run.
    m_document.node = nullptr;
    m_runner.SetNextRunState(RUN_STATE_FROM_COMPONENT, u"7", true);
    EXPECT_FALSE(m_runner.CanStartAutoRun());
    m_document.log.clear();
    run(RUN_FROM_LAST_RUNNABLE | RUN_NO_CHECKPOINT_PROMPT, nullptr);
    EXPECT_EQ(m_document.log[2], "nodes 32");
    EXPECT_EQ(m_runner.GetNextRunState(), RUN_STATE_RESUME);
}

}  // namespace
