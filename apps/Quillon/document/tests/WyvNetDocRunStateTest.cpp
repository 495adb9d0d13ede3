// Tests of the protocol document's run state on real widgets: the working-mode switch with its
// question, the nodes' run marks, the statistics of the last run, the checkpoints holding data and
// the caches a run keeps.
#include <QtWidgets/QMainWindow>

#include "document/tests/DocumentFixture.h"
#include "document/model/DocumentRunRules.h"
#include "jobs/model/FlowStatusData.h"
#include "nodes/ui/LinkNodeProcessData.h"
#include "connection/model/RunRequest.h"
#include "connection/model/WyvNetUtils.h"
#include "appframe/Application.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "kestrel/StringArrayValue.h"

namespace DocumentTest {
namespace {

using Texts = kestrel::Array<kestrel::WideString>;

// Gives each test a freshly opened document and three of its nodes, named after the steps they
// stand for. No run is started here: report() puts statistics straight into the document's status
// data, and the tests then ask the document, its nodes and the checkpoint helpers what they make
// of them.
class WyvNetDocRunState : public DocumentFixture {
protected:
    WyvNetDocRunState() : application(QStringList{QStringLiteral("test")}) { application.setMainWindow(&mainWindow); }

    void SetUp() override {
        doc = openFile("Demo.qnxml");
        // A failed ASSERT in SetUp also skips the test body, so the tests use doc and the three
        // nodes without checking them again.
        ASSERT_NE(doc, nullptr);
        read = node(doc, u"Read");
        filter = node(doc, u"Filter");
        sub = node(doc, u"Sub");
        ASSERT_TRUE(read != nullptr && filter != nullptr && sub != nullptr);
    }

    // One poll's statistics: every listed node's counts (pass, fail), time text and checkpoint flag.
    struct Row {
        kestrel::WideString id;
        int pass;
        int fail;
        // 1 reports that the node's checkpoint holds data, 0 that it does not.
        int flag;
        // Time as text, the way a run reports it; "-1" means that no time is known.
        const char16_t* time;
    };
    // Splits the rows into five parallel arrays, where one index belongs to one node. Rows {read,
    // 5, 0, 0, "10"} and {filter, 3, 2, 1, "20"} give pass 5, 3, fail 0, 2 and flags 0, 1. A new
    // report stands for the whole state: a node left out of it counts as not reported.
    void report(std::initializer_list<Row> rows) {
        kestrel::Array<int> pass;
        kestrel::Array<int> fail;
        kestrel::Array<int> flags;
        Texts ids;
        Texts times;
        for (const Row& row : rows) {
            ids.add(row.id);
            pass.add(row.pass);
            fail.add(row.fail);
            flags.add(row.flag);
            times.add(kestrel::WideString(row.time));
        }
        doc->GetStatusData().InternalSetRunData(pass, fail, flags, ids, times);
    }
    // Sorted so that a comparison does not depend on the order in which the document collects its
    // nodes.
    static std::vector<std::string> sorted(const Texts& ids) {
        std::vector<std::string> out;
        for (std::uint32_t i = 0; i < ids.getSize(); ++i) {
            out.push_back(narrow(ids[i]));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string identifier(CLinkNode* node) { return narrow(node->GetCheckpointState().GetIdentifier()); }

    // Members are built in the order of declaration: the application has to exist before the
    // window, since Qt allows no widget without one, and it is destroyed after it.
    appframe::Application application;
    QMainWindow mainWindow;
    CWyvNetDoc* doc = nullptr;
    CLinkNode* read = nullptr;
    CLinkNode* filter = nullptr;
    CLinkNode* sub = nullptr;
};

TEST_F(WyvNetDocRunState, DesignModeAndItsCacheLimitAreKeptInTheProtocol) {
    EXPECT_EQ(doc->GetWorkingMode(), 0);
    EXPECT_EQ(doc->GetDMCacheLimit(), 0);
    // The limit is set while the document is still in mode 0 and has to survive the switch.
    doc->SetDMCacheLimit(25);
    doc->ChangeWorkingMode(1, false, false);
    EXPECT_EQ(doc->GetWorkingMode(), 1);
    EXPECT_EQ(narrow(doc->GetWorkingModeText()), "design");
    EXPECT_EQ(doc->GetDMCacheLimit(), 25);
    // Masked, because the other run flags do not matter here.
    EXPECT_EQ(doc->GetOnRunFlags(false) & RUN_DESIGN_MODE, RUN_DESIGN_MODE);
    EXPECT_EQ(doc->CanStartRun(true), docrun::START_OK);
    const kestrel::iProperty* stored = doc->GetRootNode()->GetComponentInfo()->getParameterValues()->find(VLT_DesignMode);
    ASSERT_NE(stored, nullptr);
    Texts elements;
    stored->getValue().getArray(elements);
    // The mode is stored first and the cache limit last, so mode 1 with limit 25 reads "1,0,25".
    // The size is checked before the elements are indexed.
    ASSERT_EQ(elements.getSize(), 3u);
    EXPECT_EQ(narrow(elements[0]) + "," + narrow(elements[1]) + "," + narrow(elements[2]), "1,0,25");
    doc->ChangeWorkingMode(0, false, false);
    EXPECT_EQ(doc->GetWorkingMode(), 0);
    // The same question that was answered START_OK in design mode is refused once the document has
    // left it.
    EXPECT_EQ(doc->CanStartRun(true), docrun::START_NOT_IN_DESIGN_MODE);
}

TEST_F(WyvNetDocRunState, TheSwitchAsksBeforeCheckpointDataGoesAndCancelChangesNothing) {
    filter->SetUserCheckpoint(true);
    // Only the filter's row carries the checkpoint flag, hence a count of one. Without a
    // checkpoint holding data the switch would have nothing to ask about.
    report({{read->GetRuntimeID(), 5, 0, 0, u"10"}, {filter->GetRuntimeID(), 3, 2, 1, u"20"}});
    ASSERT_EQ(doc->GetDataHoldingCheckpointCount(), 1);
    {
        // Each block has its own prepared answer, which ends with the block, so Cancel cannot be
        // taken for the later Ok.
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Cancel, false}});
        doc->ChangeWorkingMode(1, false, true);
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text.toStdString(),
                  "Switching to Design Mode will clear the checkpoint data on this protocol.\n\nPress OK to continue.");
    }
    EXPECT_EQ(doc->GetWorkingMode(), 0);
    // Cancel has to keep the run data as well as the mode, or the data would be lost without a
    // switch.
    EXPECT_TRUE(doc->HasRunStatistics());
    {
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
        doc->ChangeWorkingMode(1, false, true);
    }
    EXPECT_EQ(doc->GetWorkingMode(), 1);
    EXPECT_FALSE(doc->HasRunStatistics()) << "the switch clears the run data";
    EXPECT_TRUE(filter->GetCheckpointState().IsDesignModeCache()) << "a checkpoint becomes a cache";
    EXPECT_FALSE(filter->GetCheckpointState().HasData());
}

TEST_F(WyvNetDocRunState, StatisticsAreReadByRunTimeIdAndPort) {
    // Port 1 reads the pass count and port 2 the fail count: 5 and 1 for the reader. Port 0, a
    // node the run did not report and a null node have no answer.
    report({{read->GetRuntimeID(), 5, 1, 0, u"-1"}, {filter->GetRuntimeID(), 3, 2, 0, u"20"}});
    struct Case {
        CLinkNode* node;
        int port;
        bool answer;
        int count;
    };
    for (const Case& c : {Case{read, 1, true, 5}, Case{read, 2, true, 1}, Case{read, 0, false, 0},
                          Case{filter, 2, true, 2}, Case{sub, 1, false, 0}, Case{nullptr, 1, false, 0}}) {
        // Starts at a value no case expects, so the zeros below prove that a refused question
        // still writes the count.
        int count = 99;
        EXPECT_EQ(doc->GetStats(c.node, c.port, count), c.answer) << c.port;
        EXPECT_EQ(count, c.count);
    }
    std::int64_t time = 0;
    EXPECT_FALSE(doc->GetProcessTime(read, time)) << "a time of -1 is none";
    EXPECT_TRUE(doc->GetProcessTime(filter, time));
    EXPECT_EQ(time, 20);
    // A document that never ran has no statistics, and asking makes no runner.
    CWyvNetDoc* other = openFile("Demo.qnxml");
    int count = 7;
    EXPECT_FALSE(other->GetStats(node(other, u"Read"), 1, count));
    EXPECT_EQ(other->GetRunStatusData(), nullptr);
}

TEST_F(WyvNetDocRunState, RecordsOutAndProcessTimesAreReadFromTheLatestRunData) {
    // The times are shown before the document has run: the text has no run data yet.
    doc->ChangeProcessTimeDisplay(2);
    // The time text is made while there is no status data at all, so it cannot have taken hold of
    // any and must look the data up when it is asked.
    ASSERT_EQ(doc->GetRunStatusData(), nullptr);
    ASSERT_NE(read->GetProcessData(), nullptr);
    report({{read->GetRuntimeID(), 5, 0, 0, u"10"}, {filter->GetRuntimeID(), 0, 0, 0, u"20"}});
    read->UpdateProcessTimeDisplay();
    const std::string tip = narrow(read->GetProcessData()->GetFlyOverHelp());
    // rfind with position 0 finds the text at the very start or not at all.
    EXPECT_EQ(tip.rfind("Component Process Time:", 0), 0u) << "the text reads the run that came after it: " << tip;

    // Read's pass port has a pipe: its count shows there, on no label of the node.
    EXPECT_TRUE(read->HasRecordsOut());
    EXPECT_FALSE(filter->HasRecordsOut()) << "it sent nothing on";
    EXPECT_FALSE(sub->HasRecordsOut()) << "the run did not report it";
}

TEST_F(WyvNetDocRunState, TheFirstFilledCheckpointIsATopLevelOne) {
    filter->SetUserCheckpoint(true);
    // The run-time id of a node inside Sub is Sub's own id with ":0" added; no such node has to be
    // looked up for the report.
    kestrel::WideString inside = sub->GetRuntimeID();
    inside += u":0";
    report({{filter->GetRuntimeID(), 3, 0, 1, u"-1"}, {inside, 1, 0, 1, u"-1"}});
    EXPECT_EQ(doc->GetDataHoldingCheckpointCount(), 1) << "the one inside counts in its own window only";
    EXPECT_EQ(CWyvNetUtils::GetFirstFilledCheckpoint(doc), filter);
    // With more than one, the first by location whose checkpoint can start a run.
    read->SetUserCheckpoint(true);
    // Both top-level nodes are flagged now, but only the filter's own checkpoint state is made
    // full below. Where there are several to choose from, the reported flag alone is not enough.
    report({{read->GetRuntimeID(), 5, 0, 1, u"-1"}, {filter->GetRuntimeID(), 3, 0, 1, u"-1"}, {inside, 1, 0, 1, u"-1"}});
    filter->GetCheckpointState().SetState(CCheckpointStateHolder::StateSet | CCheckpointStateHolder::StateFull);
    EXPECT_EQ(CWyvNetUtils::GetFirstFilledCheckpoint(doc), filter) << "the reader's checkpoint holds no data";
    // Only the inner checkpoint is left, and it is no start for a run of this document.
    report({{inside, 1, 0, 1, u"-1"}});
    EXPECT_EQ(CWyvNetUtils::GetFirstFilledCheckpoint(doc), nullptr);
    EXPECT_EQ(CWyvNetUtils::GetFirstFilledCheckpoint(nullptr), nullptr);
}

TEST_F(WyvNetDocRunState, ARunFromANodeResetsTheMarksOfWhatFollowsIt) {
    read->SetNodeStateAffected();
    filter->SetNodeStateAffected();
    // With 64 and a node, the marks behind that node are reset while its own stays.
    doc->SetNodesState(64, read);
    EXPECT_TRUE(read->IsNodeStateAffected()) << "the node itself is the caller's";
    EXPECT_FALSE(filter->IsNodeStateAffected());
    // With 32 and no node the whole protocol is reset, so the reader's mark goes too.
    doc->SetNodesState(32, nullptr);
    EXPECT_FALSE(read->IsNodeStateAffected());
}

TEST_F(WyvNetDocRunState, CachesAreTheCheckpointsARunDoesNotReach) {
    read->SetUserCheckpoint(true);
    filter->SetUserCheckpoint(true);
    Texts ids;
    doc->GetUserCheckpointsInProtocol(ids, true);
    // The expected list is built from the two identifiers and sorted the same way as the answer.
    EXPECT_EQ(sorted(ids), sorted([&] {
                  Texts both;
                  both.add(read->GetCheckpointState().GetIdentifier());
                  both.add(filter->GetCheckpointState().GetIdentifier());
                  return both;
              }()));
    // The array still holds the two ids from above, so an empty result also shows that the call
    // clears it first.
    doc->GetUnaffectedCachesInProtocol(ids, true);
    EXPECT_EQ(ids.getSize(), 0u) << "no checkpoint holds data yet";

    report({{read->GetRuntimeID(), 5, 0, 1, u"-1"}, {filter->GetRuntimeID(), 3, 0, 1, u"-1"}});
    // Asked from the reader, the filter's cache is left out because a run from there would fill it
    // again; the reader's own cache stays in the list.
    doc->GetAllCachesOutofThisPipe(read, ids, true);
    EXPECT_EQ(sorted(ids), std::vector<std::string>{identifier(read)}) << "the filter follows the reader";
    doc->GetAllCachesOutofThisComponent(read, ids, true);
    EXPECT_EQ(sorted(ids), std::vector<std::string>{identifier(read)});
    // Here the run marks decide, not the place in the protocol: the marked filter drops out and
    // the unmarked reader remains.
    filter->SetNodeStateAffected();
    doc->GetUnaffectedCachesInProtocol(ids, true);
    EXPECT_EQ(sorted(ids), std::vector<std::string>{identifier(read)});
}

}  // namespace
}  // namespace DocumentTest
