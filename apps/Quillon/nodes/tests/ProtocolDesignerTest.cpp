// Tests of design mode: which edits mark which nodes, what the runner is told, and the guard.
#include <gtest/gtest.h>

#include <map>

#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "nodes/model/ProtocolDesigner.h"

namespace {

struct DesignFakeDocument;

struct DesignFakeNode : iDesignNode {
    DesignFakeDocument* document = nullptr;
    kestrel::iComponentInfo* component = nullptr;
    bool affected = false;
    int designCache = -1;
    unsigned checkpoint = 0;
    bool userCheckpoint = false;
    int order = 0;
    std::vector<iDesignNode*> inputs;

    iDesignDocument* GetDesignDocument() const override;
    kestrel::iComponentInfo* GetComponentInfo() const override { return component; }
    bool IsNodeStateAffected() const override { return affected; }
    void SetNodeStateAffected() override { affected = true; }
    void OnChangeWorkingMode(bool designMode) override { designCache = designMode ? 1 : 0; }
    unsigned GetCheckpointStateWord() const override { return checkpoint; }
    void UpdateCheckpointState() override {}
    void SetUserCheckpoint(bool set) override { userCheckpoint = set; }
    int GetProcessingOrder() const override { return order; }
    std::vector<iDesignNode*> GetInputNodes() const override { return inputs; }
    bool HasRecordsOut() const override { return false; }
};

struct DesignRunState {
    int state;
    iDesignNode* node;
    bool forced;
};

struct DesignFakeDocument : iDesignDocument {
    kestrel::Ptr<kestrel::CProtocolInfo> protocol{kestrel::CProtocolInfo::newInstance()};
    bool editing = false;
    bool diff = false;
    int mode = kWorkingModeDesign;
    DesignFakeDocument* top = nullptr;
    std::vector<iDesignNode*> nodes;
    std::map<const iDesignDocument*, iDesignNode*> subNodes;
    int runnerState = 0;
    int updates = 0;
    int stateQueries = 0;
    std::vector<DesignRunState> runStates;

    bool HasRootProtocolNode() const override { return true; }
    kestrel::iProtocolInfo* GetRootProtocolInfo() override { return protocol.get(); }
    bool IsEditing() const override { return editing; }
    void SetEditing(bool value) override { editing = value; }
    bool IsDiffDocument() const override { return diff; }
    bool IsSubprotocolDocument() const override { return top != nullptr; }
    iDesignDocument* GetTopLevelDocument() override { return top; }
    int GetWorkingMode() override { return mode; }
    void UpdateProtocol() override { ++updates; }
    std::vector<iDesignNode*> GetTopLevelNodes() override { return nodes; }
    std::vector<iDesignNode*> GetAllNodes() override { return nodes; }
    iDesignNode* GetSubNodeInTopLevelDoc(const iDesignDocument* sub) override {
        auto found = subNodes.find(sub);
        return found == subNodes.end() ? nullptr : found->second;
    }
    iDesignNode* FindNodeInDoc(const kestrel::iComponentInfo* component) override {
        for (iDesignNode* node : nodes) {
            if (node->GetComponentInfo() == component) {
                return node;
            }
        }
        return nullptr;
    }
    int GetRunnerState() override { return runnerState; }
    void SetNextRunState(int state, iDesignNode* node, bool forced) override {
        runStates.push_back({state, node, forced});
        runnerState = state;
    }
    kestrel::iComponentInfo* FindLastRunnableComponent() override { return nullptr; }
    bool NodeHasError(iDesignNode*) override { return false; }
    bool HasDataHoldingCheckpoints() override {
        stateQueries++;
        return false;
    }
    void FillProtocolStateInfo(kestrel::CProtocolStateInfo&) override {}
};

iDesignDocument* DesignFakeNode::GetDesignDocument() const { return document; }

// A top document with two pipes A -> B -> C, each member on a node of its own.
struct DesignFixture : ::testing::Test {
    DesignFakeDocument doc;
    DesignFakeNode a, b, c;
    kestrel::Ptr<kestrel::CComponentInfo> components[3];

    void SetUp() override {
        DesignFakeNode* nodes[3] = {&a, &b, &c};
        const char16_t* names[3] = {u"A", u"B", u"C"};
        for (int i = 0; i < 3; ++i) {
            components[i] = kestrel::Ptr<kestrel::CComponentInfo>(kestrel::CComponentInfo::newInstance());
            components[i]->setName(names[i]);
            components[i]->setLocalID(i + 1);
            doc.protocol->addComponent(components[i].get(), false);
            nodes[i]->component = components[i].get();
            nodes[i]->document = &doc;
            doc.nodes.push_back(nodes[i]);
        }
        doc.protocol->connectComponents(1, 2, 1);
        doc.protocol->connectComponents(2, 3, 1);
    }

    bool anyAffected() const { return a.affected || b.affected || c.affected; }
};

TEST_F(DesignFixture, NoCodeActsInRunModeOnAComparisonOrWhileEditing) {
    struct Case {
        const char* what;
        int mode;
        bool diff;
        bool editing;
    } cases[] = {
        {"run mode", 0, false, false},
        {"comparison document", kWorkingModeDesign, true, false},
        {"editing mark set", kWorkingModeDesign, false, true},
    };
    for (const Case& row : cases) {
        for (int code : {2, 3, 6, 11, 13, 14, 16, 17, 18, 99}) {
            DesignFakeDocument fresh;
            fresh.mode = row.mode;
            fresh.diff = row.diff;
            fresh.editing = row.editing;
            DesignFakeNode node;
            node.document = &fresh;
            fresh.nodes.push_back(&node);
            CProtocolDesigner(&fresh).OnProtocolChangeEvent(code, DesignNodeList{&node}, &fresh);
            EXPECT_EQ(fresh.updates, 0) << row.what << " code " << code;
            EXPECT_FALSE(node.affected) << row.what << " code " << code;
            EXPECT_TRUE(fresh.runStates.empty()) << row.what << " code " << code;
        }
    }
}

TEST_F(DesignFixture, OpeningASubprotocolAndUnsettingACheckpointDoNothingNotEvenTheUpdate) {
    for (int code : {kDesignOpenSubprotocol, kDesignUnsetCheckpoint}) {
        CProtocolDesigner(&doc).OnProtocolChangeEvent(code, DesignNodeList{&b}, &doc);
        EXPECT_EQ(doc.updates, 0) << code;
        EXPECT_FALSE(anyAffected()) << code;
        EXPECT_TRUE(doc.runStates.empty()) << code;
    }
}

TEST_F(DesignFixture, AWholeProtocolChangeWithoutDocumentMarksEveryTopNodeAndRunsAll) {
    CProtocolDesigner(&doc).OnProtocolChangeEvent(kDesignWholeProtocol, DesignNodeList(), nullptr);
    EXPECT_EQ(doc.updates, 0);
    EXPECT_TRUE(a.affected && b.affected && c.affected);
    ASSERT_EQ(doc.runStates.size(), 1u);
    EXPECT_EQ(doc.runStates[0].state, kNextRunEntireProtocol);
    EXPECT_EQ(doc.runStates[0].node, nullptr);
    EXPECT_FALSE(doc.runStates[0].forced);
}

TEST_F(DesignFixture, ACheckpointInTheTopDocumentChangesNothing) {
    CProtocolDesigner(&doc).OnProtocolChangeEvent(kDesignSetCheckpoint, DesignNodeList{&b}, &doc);
    EXPECT_EQ(doc.updates, 1);
    EXPECT_FALSE(anyAffected());
    EXPECT_EQ(b.designCache, -1);
    EXPECT_TRUE(doc.runStates.empty());
}

TEST_F(DesignFixture, ACheckpointInASubprotocolMarksItsNodeOrOnlySetsTheUserCheckpoint) {
    DesignFakeDocument sub;
    sub.top = &doc;
    DesignFakeNode inner;
    inner.document = &sub;
    sub.nodes.push_back(&inner);
    doc.subNodes[&sub] = &b;

    CProtocolDesigner(&sub).OnProtocolChangeEvent(kDesignSetCheckpoint, DesignNodeList{&inner}, &sub);
    EXPECT_TRUE(b.affected) << "the subprotocol's node in the top document";
    EXPECT_TRUE(inner.affected);
    EXPECT_EQ(doc.updates, 1) << "the top document is the one rebuilt";
    EXPECT_EQ(sub.updates, 0);

    for (unsigned state : {kCheckpointPresent | kCheckpointFilling, kCheckpointPresent | kCheckpointHoldsData}) {
        DesignFakeNode filling;
        filling.document = &sub;
        filling.checkpoint = state;
        b.affected = false;
        CProtocolDesigner(&sub).OnProtocolChangeEvent(kDesignSetCheckpoint, DesignNodeList{&filling}, &sub);
        EXPECT_TRUE(filling.userCheckpoint) << state;
        EXPECT_FALSE(filling.affected) << state;
        EXPECT_FALSE(b.affected) << state;
    }
}

TEST_F(DesignFixture, NoAnalysisRunsWhileTheEntireProtocolIsDue) {
    doc.runnerState = kNextRunEntireProtocol;
    CProtocolDesigner(&doc).OnProtocolChangeEvent(kDesignModifiedComponent, DesignNodeList{&b}, &doc);
    EXPECT_TRUE(b.affected);
    EXPECT_EQ(b.designCache, 1);
    EXPECT_FALSE(a.affected);
    EXPECT_EQ(doc.stateQueries, 0);
    EXPECT_TRUE(doc.runStates.empty());
}

TEST_F(DesignFixture, AnEditAnalysesTheNetworkOnce) {
    CProtocolDesigner(&doc).OnProtocolChangeEvent(kDesignModifiedComponent, DesignNodeList{&b}, &doc);
    EXPECT_TRUE(b.affected);
    EXPECT_EQ(doc.updates, 1);
    EXPECT_EQ(doc.stateQueries, 1);
    EXPECT_EQ(doc.runStates.size(), 1u);
}

TEST_F(DesignFixture, AGuardMakesExactlyOneDispatchWithItsCode) {
    {
        CProtocolDesignerGuard guard(&b, kDesignModifiedComponent);
        EXPECT_TRUE(doc.editing);
        // What the edit raises meanwhile is held back.
        CProtocolDesigner(&doc).OnProtocolChangeEvent(kDesignNewLinkOrMove, DesignNodeList{&a}, &doc);
        CProtocolDesigner(&doc).OnProtocolChangeEvent(kDesignWholeProtocol, DesignNodeList(), nullptr);
        EXPECT_EQ(doc.updates, 0);
        EXPECT_FALSE(anyAffected());
    }
    EXPECT_FALSE(doc.editing);
    EXPECT_EQ(doc.updates, 1);
    EXPECT_TRUE(b.affected);
    EXPECT_EQ(b.designCache, 1);
    EXPECT_EQ(a.designCache, -1) << "the held-back move never marked its node";
    EXPECT_EQ(doc.stateQueries, 1);
}

TEST_F(DesignFixture, AGuardInsideAnotherLeavesTheOneReportToTheOuterGuard) {
    {
        CProtocolDesignerGuard outer(&b, kDesignModifiedComponent);
        {
            // A, upstream of B, is marked only if the inner guard's node is reported.
            CProtocolDesignerGuard inner(&a, kDesignModifiedComponent);
            CProtocolDesignerGuard same(&b, kDesignModifiedComponent);
        }
        EXPECT_TRUE(doc.editing) << "the inner guard's end keeps the outer one's mark";
        EXPECT_EQ(doc.updates, 0);
        EXPECT_FALSE(a.affected);
    }
    EXPECT_FALSE(doc.editing);
    EXPECT_EQ(doc.updates, 1) << "one report, the outer guard's";
    EXPECT_TRUE(b.affected);
    EXPECT_TRUE(a.affected) << "the inner guard's node is reported with the outer one's";
    // Once the outer guard is gone, a new guard reports on its own.
    { CProtocolDesignerGuard later(&c, kDesignModifiedComponent); }
    EXPECT_EQ(doc.updates, 2);
}

TEST_F(DesignFixture, AGuardWithoutNodeOrCodeDispatchesNothing) {
    { CProtocolDesignerGuard guard(&b, 0); }
    { CProtocolDesignerGuard guard(nullptr, kDesignModifiedComponent); }
    EXPECT_EQ(doc.updates, 0);
    EXPECT_FALSE(doc.editing);
}

TEST_F(DesignFixture, CollapseFirstStepClearsTheCaches) {
    a.designCache = 1;
    CProtocolDesigner(&doc).OnProtocolChangeEvent(kDesignCollapseFirstStep, DesignNodeList{&a}, &doc);
    EXPECT_EQ(a.designCache, 0);
    EXPECT_EQ(doc.updates, 0);
}

TEST_F(DesignFixture, RunningFromACheckpointMarksWhatFollowsButNotTheComponent) {
    CProtocolDesigner(&doc).OnProtocolChangeEvent(kDesignRunFromCheckpoint, DesignNodeList{&a}, &doc);
    EXPECT_FALSE(a.affected);
    EXPECT_TRUE(b.affected);
    EXPECT_TRUE(c.affected);
    EXPECT_TRUE(doc.runStates.empty());
}

}  // namespace
