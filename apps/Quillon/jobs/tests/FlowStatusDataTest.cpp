// Tests of the per-component statistics of the run status data: counts, marked component, checkpoint
// flags and process times summed per parent run.
#include "jobs/model/FlowStatusData.h"
#include "jobs/model/JobRunData.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "connection/model/ServerConnection.h"
#include "kestrel/Constants.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using Texts = kestrel::Array<kestrel::WideString>;
using kestrel::test::wideTexts;

kestrel::Array<int> ints(std::initializer_list<int> items) {
    kestrel::Array<int> out;
    for (int item : items) {
        out.add(item);
    }
    return out;
}

// Returns null for an id without a record. The pointer leads into the map, so it is good only
// while the map lives and keeps that entry.
const CFlowComponentStats* recordOf(const CFlowStatusData::ComponentMap& map, const char16_t* id) {
    const auto found = map.find(kestrel::WideString(id));
    return found == map.end() ? nullptr : &found->getValue();
}

// The lists passed to InternalSetRunData run in parallel: the first output's counts, the second's,
// the flags, the ids and the process times. An id names its parent by the part before the last
// ":", so "a:b" and "a:c" are children of "a".
TEST(FlowStatusDataStatistics, ChildTimesAddUpToTheirParentAndTop) {
    CFlowStatusData data;
    data.InternalSetRunData(ints({1, 2, 3}), ints({0, 0, 0}), ints({0, 0, 0}), wideTexts({u"a", u"a:b", u"a:c"}),
                            wideTexts({u"5", u"2", u"4"}));
    CFlowStatusData::ComponentMap map(31);
    data.GetComponentStatistics(map);
    ASSERT_NE(recordOf(map, u"A"), nullptr);  // A to Z folded
    // The children's 2 and 4 make the 6. The parent's own 5 is not added, which would give 11.
    EXPECT_EQ(recordOf(map, u"a")->processTime, 6);
    EXPECT_EQ(recordOf(map, u"a:c")->port1, 3);
    std::uint64_t total = 0;
    std::int32_t count = 0;
    // Asked for a child, the answer covers all children of the same parent: 2 + 4 = 6 over two
    // components.
    ASSERT_TRUE(data.GetProcessStats(u"a:b", total, count));
    EXPECT_EQ(total, 6u);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(data.GetTotalProcessTime(u"a"), 6u);
    EXPECT_EQ(data.GetTotalProcessTime(u""), 6u);
    EXPECT_FALSE(data.GetProcessStats(u"", total, count));
    EXPECT_TRUE(data.HasStatistics());
}

// Component 1 is the first with -9999 in both counts, which makes it the marked one. Component 2
// has the same counts and shows that only one component is marked.
TEST(FlowStatusDataStatistics, MarkedComponentFlagsAndUnknownTimes) {
    CFlowStatusData data;
    data.InternalSetRunData(ints({-9999, -9999, 4, 7}), ints({-9999, -9999, 1, 0}), ints({1, 0, 9, 0}),
                            wideTexts({u"1", u"2", u"3", u"4"}), wideTexts({u"10", u"20", u"-1", u"8"}));
    EXPECT_EQ(data.GetMarkedComponentId(), u"1");
    CFlowStatusData::ComponentMap map(31);
    data.GetComponentStatistics(map);
    EXPECT_EQ(recordOf(map, u"1"), nullptr);
    // A second component with both counts -9999 is an ordinary one, and negative counts make no record.
    EXPECT_EQ(recordOf(map, u"2"), nullptr);
    // An unknown time stays -1 in the record, so a reader can tell it from a time of 0.
    EXPECT_EQ(recordOf(map, u"3")->processTime, -1);
    EXPECT_EQ(recordOf(map, u"4")->processTime, 8);
    // The 10 and 20 of components 1 and 2 are missing from the total as well: only component 4's 8
    // is left.
    EXPECT_EQ(data.GetTotalProcessTime(u"4"), 8u);  // the -1 adds nothing to "top"
    Texts holding;
    // Components 1 and 3 both have a flag other than 0, yet only component 3 is counted.
    EXPECT_EQ(data.GetDataHoldingCheckpoints(holding), 1);
    EXPECT_EQ(holding[0], u"3");  // the marked component's flag was skipped with it
}

// The four lists are the two counts, the component ids and the status flags. The process times are
// not among them and may be absent.
TEST(FlowStatusDataStatistics, TheCollectionNeedsItsFourListsAndALaterRunKeepsOldRecords) {
    CFlowStatusData data;
    kestrel::Ptr<kestrel::iPropertyCollection> statistics(CPropertyCollection::newInstance());
    statistics->define(VLT_JobStatsOutPort1, kestrel::IntegerArrayValue(ints({5, 6})), 0);
    statistics->define(VLT_JobStatsOutPort2, kestrel::IntegerArrayValue(ints({1, 2})), 0);
    statistics->define(VLT_JobStatsComponentIDs, kestrel::StringArrayValue(wideTexts({u"1", u"2"})), 0);
    data.SetRunData(statistics.get());
    // Three lists are defined and the flags are not, which is enough for the collection to count
    // as no statistics.
    EXPECT_FALSE(data.HasStatistics());

    statistics->define(VLT_JobStatsComponentStatusFlags, kestrel::IntegerArrayValue(ints({0, 0})), 0);
    data.SetRunData(statistics.get());
    CFlowStatusData::ComponentMap map(31);
    data.GetComponentStatistics(map);
    EXPECT_EQ(recordOf(map, u"2")->port1, 6);
    EXPECT_EQ(recordOf(map, u"2")->processTime, -1);  // no time list: every time unknown

    // This run names component 1 only, and the same map is filled again. Component 2 keeps its 6
    // from the earlier run, so a reader must look at updated to tell an old record from a current
    // one.
    data.InternalSetRunData(ints({9}), ints({0}), ints({0}), wideTexts({u"1"}), wideTexts({u"-1"}));
    data.GetComponentStatistics(map);
    EXPECT_EQ(recordOf(map, u"1")->port1, 9);
    EXPECT_EQ(recordOf(map, u"2")->port1, 6);
    EXPECT_FALSE(recordOf(map, u"2")->updated);

    data.ClearRunData();
    EXPECT_FALSE(data.HasStatistics());
}

// Statistics count as current only for a job with a status that is not waiting in the queue.
TEST(FlowStatusDataStatistics, StatisticsAreCurrentOnceTheJobHasAStatusOtherThanQueued) {
    CFlowStatusData data;
    // A finished status is set before there are statistics, which shows that the status alone is
    // not enough.
    data.SetStatus(6);
    EXPECT_FALSE(data.HasCurrentStats()) << "no statistics";
    // The statistics are set once and only the status varies in the rows below, so each row's
    // answer comes from its status.
    data.InternalSetRunData(ints({3}), ints({0}), ints({0}), wideTexts({u"1"}), wideTexts({u"1"}));
    const struct {
        std::int32_t status;
        bool current;
    } cases[] = {
        {-1, false},  // no status yet
        {0, true},    // the lowest valid status
        {2, true},    // running
        {12, false},  // queued
        {6, true},    // finished
    };
    for (const auto& row : cases) {
        data.SetStatus(row.status);
        EXPECT_EQ(data.HasCurrentStats(), row.current) << "status " << row.status;
    }
    // The last row left a finished job with current statistics, so the false that follows is the
    // work of ResetRun.
    data.ResetRun(u"someone");
    EXPECT_FALSE(data.HasCurrentStats()) << "a new run holds none yet";
}

// The second output's list has one count for two components. Component 1 is complete before the
// gap is met at component 2, so its record stays although the call throws. A caller that catches
// the exception must not assume that the data is unchanged.
TEST(FlowStatusDataStatistics, AShortListFailsAndKeepsWhatCameBefore) {
    CFlowStatusData data;
    EXPECT_THROW(data.InternalSetRunData(ints({1, 2}), ints({0}), ints({0, 0}), wideTexts({u"1", u"2"}), wideTexts({u"1", u"1"})),
                 kestrel::Exception);
    CFlowStatusData::ComponentMap map(31);
    data.GetComponentStatistics(map);
    EXPECT_NE(recordOf(map, u"1"), nullptr);
    EXPECT_EQ(recordOf(map, u"2"), nullptr);
}

// The checkpoint table fills from the server's answers; a poll asks for them while the run's
// statistics name checkpoints or the table holds ids; a new run's clearing keeps the ids at 0.
TEST(FlowStatusDataCheckpoints, TheTableTakesTheServersIdsAndAPollAsksWhileCheckpointsAreNamed) {
    CFlowStatusData data;
    EXPECT_FALSE(data.AsksForCheckpointStatus()) << "nothing named yet";
    // -1 says that the table does not hold the id. An id that is held but has no stamp gives 0, as
    // the end of this test shows.
    EXPECT_EQ(data.GetCheckpointStatus(u"Filter_CP"), -1);

    // Statistics whose flags name a checkpoint (held, or being gathered) make the poll ask.
    struct Case {
        int flag;
        bool asks;
    };
    // Each flag gets its own data, so no row is helped by an earlier one. Both 5 and -2 make the
    // poll ask and 0 does not, so the sign of the flag does not matter.
    for (const Case& c : {Case{5, true}, Case{-2, true}, Case{0, false}}) {
        CFlowStatusData run;
        run.InternalSetRunData(ints({5}), ints({0}), ints({c.flag}), wideTexts({u"1"}), wideTexts({u"10"}));
        EXPECT_EQ(run.AsksForCheckpointStatus(), c.asks) << "flag " << c.flag;
    }

    // The server's answer adds the ids it names and updates those held, A to Z folded.
    data.SetCheckpointStatus(ints({7, 9}), wideTexts({u"Filter_CP", u"Sort_CP"}));
    // Filter_CP goes from 7 to 8 under another spelling, Join_CP is added with 4, and Sort_CP is
    // not named, so it keeps its 9. An answer therefore adds to the table and never replaces it
    // whole.
    data.SetCheckpointStatus(ints({8, 4}), wideTexts({u"FILTER_cp", u"Join_CP"}));
    // Two ids come with one status. The first pair is taken and the second id is left out, without
    // an exception, unlike a short list in InternalSetRunData.
    data.SetCheckpointStatus(ints({1}), wideTexts({u"Lost_CP", u"Unpaired"}));
    struct Stamp {
        const char16_t* id;
        int stamp;
        const char* why;
    };
    for (const Stamp& row : {Stamp{u"Filter_CP", 8, "updated"}, Stamp{u"Sort_CP", 9, "kept"}, Stamp{u"Join_CP", 4, "added"},
                             Stamp{u"Lost_CP", 1, "paired"}, Stamp{u"Unpaired", -1, "an id without a status"}}) {
        EXPECT_EQ(data.GetCheckpointStatus(row.id), row.stamp) << row.why;
    }
    // Filter_CP, Sort_CP, Join_CP and Lost_CP; the folded spelling made no fifth entry.
    EXPECT_EQ(data.GetCheckpointIds().getSize(), 4u);
    EXPECT_TRUE(data.HasCheckpoints());
    EXPECT_TRUE(data.AsksForCheckpointStatus()) << "the table's ids are asked again";

    // Clearing for a new run forgets the stamps, not the ids; a reset forgets one id's stamp.
    data.ResetCheckpointStatus(u"sort_cp");
    EXPECT_EQ(data.GetCheckpointStatus(u"Sort_CP"), 0);
    data.ClearRunData();
    // 0 and not -1: the id is still in the table after the clearing, so the next poll can ask for
    // it again.
    EXPECT_EQ(data.GetCheckpointStatus(u"Filter_CP"), 0);
    EXPECT_EQ(data.GetCheckpointIds().getSize(), 4u);
}

// Everything a reader of the data can see, one value after another.
std::string describe(const CFlowStatusData& data) {
    // Gathers the readable state into one string, so the copy tests can compare two objects with
    // one check. A value that is not written here goes untested by them, so a new member of the
    // data needs its part here. The connection is written as its address: two descriptions match
    // only when both hold the same object.
    std::string out = std::to_string(reinterpret_cast<std::uintptr_t>(data.GetConnection()));
    for (const kestrel::WideString& text : {data.GetJobId(), data.GetJobUrl(), data.GetUserName(),
                                            data.GetMarkedComponentId()}) {
        // Narrows each UTF-16 unit to a char, which loses nothing as long as the test texts are
        // ASCII.
        out += " " + std::string(text.c_str(), text.c_str() + text.getLength());
    }
    out += " " + std::to_string(data.IsRunning()) + std::to_string(data.IsDebug()) +
           std::to_string(data.GetClientRequest()) + " status " + std::to_string(data.GetStatus()) + " phase " +
           std::to_string(data.GetStatsPhase()) + " elapsed " + std::to_string(data.GetElapsedTime());
    Texts messages;
    Texts locations;
    data.GetErrors(messages, locations);
    out += " errors " + std::to_string(messages.getSize()) + "/" + std::to_string(locations.getSize());
    CFlowStatusData::ComponentMap map(31);
    data.GetComponentStatistics(map);
    // These are the ids fillRun uses. Its component 3 has -9999 in both counts, is the marked one
    // and prints as "-".
    for (const char16_t* id : {u"1", u"1:2", u"3"}) {
        const CFlowComponentStats* record = recordOf(map, id);
        out += record == nullptr ? " -" : " " + std::to_string(record->port1) + "," + std::to_string(record->port2) +
                                              "," + std::to_string(record->processTime);
    }
    out += " top " + std::to_string(data.GetTotalProcessTime(u"1"));
    Texts holding;
    out += " holding " + std::to_string(data.GetDataHoldingCheckpoints(holding));
    out += " checkpoints " + std::to_string(data.GetCheckpointIds().getSize()) + " " +
           std::to_string(data.GetCheckpointStatus(u"c1")) + " " + std::to_string(data.GetRunData().get() != nullptr);
    return out;
}

// A run as the workers leave it: every kind of value set.
void fillRun(CFlowStatusData& data, CQNServerConnection* connection, const char16_t* job, int count) {
    data.SetConnection(connection);
    // Has to come before the values below, because a reset drops the statistics of the run before
    // it.
    data.ResetRun(u"alice");
    data.SetJob(job, u"http://runner/1");
    data.SetRunning(true, true);
    data.SetClientRequest(true);
    data.SetStatus(4);
    data.SetStatsPhase(2);
    data.SetElapsedTime(1234);
    data.SetErrors(wideTexts({u"failed"}), wideTexts({u"1:2"}));
    // The count goes into the first component's first output, so runs filled with 9 and with 3
    // differ in their statistics as well as in their job ids.
    data.InternalSetRunData(ints({count, 5, -9999}), ints({1, 0, -9999}), ints({3, 0, 0}), wideTexts({u"1", u"1:2", u"3"}),
                            wideTexts({u"10", u"4", u"1"}));
    data.SetCheckpointStatus(ints({5, 0}), wideTexts({u"c1", u"c2"}));
    // "C1" folds onto "c1": the stamp becomes 77 and the table still holds two ids.
    data.SetCheckpointStatus(ints({77}), wideTexts({u"C1"}));
    // An empty collection will do, since describe writes only whether there is one.
    kestrel::Ptr<kestrel::iPropertyCollection> collection(CPropertyCollection::newInstance());
    data.SetRunData(collection.get());
}

TEST(FlowStatusDataCopies, ACopyTakesEveryValueAndItsOwnConnectionReference) {
    kestrel::Ptr<CQNServerConnection> first(CQNServerConnection::newInstance());
    kestrel::Ptr<CQNServerConnection> second(CQNServerConnection::newInstance());
    // Taken before any data holds the connection, so the checks below count only the references
    // the data objects add.
    const std::uint32_t held = first->getRefCount();
    CFlowStatusData data;
    fillRun(data, first.get(), u"J1", 9);
    const std::string before = describe(data);
    auto copy = std::make_unique<CFlowStatusData>(data);
    EXPECT_EQ(describe(*copy), before);
    // One reference for data and one for the copy. A copy that took the pointer without a
    // reference would leave the count at held + 1.
    EXPECT_EQ(first->getRefCount(), held + 2) << "the copy holds the connection too";

    // The two go their own ways afterwards.
    fillRun(data, second.get(), u"J2", 3);
    // data now has another job, another connection and other flags. If the copy shared any of the
    // described state with it, its description would change too.
    data.SetRunning(false, false);
    EXPECT_EQ(describe(*copy), before);
    EXPECT_NE(describe(data), before);

    // An assignment lets the connection it replaces go; a self-assignment changes nothing.
    data = *copy;
    EXPECT_EQ(describe(data), before);
    // Back at the starting count: data was the only holder of the second connection and gave it up
    // in the assignment.
    EXPECT_EQ(second->getRefCount(), held);
    // The reference makes the next line a real self-assignment without the plain form that
    // compilers warn about. An assignment that released its connection before taking the new one
    // could lose it here.
    const CFlowStatusData& same = data;
    data = same;
    EXPECT_EQ(describe(data), before);
    copy.reset();
    // data and the copy both held the first connection; with the copy destroyed, only data's
    // reference is left.
    EXPECT_EQ(first->getRefCount(), held + 1);

    // A saved copy restored keeps whether a job is being followed now.
    CFlowStatusData live;
    fillRun(live, second.get(), u"J2", 3);
    live.SetRunning(false, false);
    live.SetClientRequest(false);
    // The saved data is running and waits for the client, while live does neither. The restore has
    // to take over everything else and leave these as they are in live.
    live.RestoreSaved(data);
    // Built as the saved data with live's own running and client request values, which is what the
    // restore should leave behind.
    CFlowStatusData expected(data);
    expected.SetRunning(false, false);
    expected.SetClientRequest(false);
    EXPECT_EQ(describe(live), describe(expected));
    // live held J2 before, so J1 can only have come from the saved data.
    EXPECT_EQ(live.GetJobId(), u"J1");
}

// The job id and ":" the server puts before each runtime id: 39 characters.
const std::u16string kGuidPrefix = u"{0F3C2B7A-5D4E-4A1B-9C8D-7E6F5A4B3C2D}:";

// The separators are the colons left once the prefix is gone: "1:2" has one and "1:2:7" has two,
// so the second is deeper.
TEST(FlowStatusDataErrors, TheDeepestErrorIdHasTheMostSeparatorsAfterThePrefix) {
    struct Case {
        std::vector<std::u16string> locations;
        const char16_t* deepest;  // empty: none found
        const char* proves;
    };
    // The id with a dash has two separators and still loses to "1", which has none. The last
    // location is 41 characters long, more than the 39 of a prefix, so length alone cannot decide
    // whether a prefix is cut off.
    const Case cases[] = {
        {{kGuidPrefix + u"1:2", kGuidPrefix + u"1:2:7"}, u"1:2:7", "the deeper one wins"},
        {{kGuidPrefix + u"1:2:7", kGuidPrefix + u"1:3:1"}, u"1:2:7", "a tie keeps the earlier"},
        {{kGuidPrefix + u"4", kGuidPrefix + u"5"}, u"4", "without separators the first wins"},
        {{kGuidPrefix + u"1:2:3-4", kGuidPrefix + u"1"}, u"1", "an id with a dash is never chosen"},
        {{kGuidPrefix + u" 2:3 "}, u"2:3", "white space is trimmed"},
        {{kGuidPrefix}, u"", "a bare prefix names nothing"},
        {{u"3:1"}, u"3:1", "a short location has no prefix"},
        {{u"1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17"}, u"1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17",
         "a long location without the job id keeps all of its path"},
    };
    for (const Case& row : cases) {
        CFlowStatusData data;
        Texts messages;
        Texts locations;
        // Every location gets its message, because locations without messages do not count as
        // errors.
        for (const std::u16string& location : row.locations) {
            messages.add(kestrel::WideString(u"failed"));
            locations.add(kestrel::WideString(location.c_str()));
        }
        data.SetErrors(messages, locations);
        // No row expects this text, so a call that left the id untouched would fail the
        // comparison.
        kestrel::WideString id(u"stale");
        EXPECT_EQ(data.GetDeepestErrorID(id), *row.deepest != 0) << row.proves;
        EXPECT_EQ(std::u16string(id.c_str()), std::u16string(row.deepest)) << row.proves;
    }
    // Locations without messages are no errors.
    CFlowStatusData data;
    data.SetErrors(Texts(), wideTexts({u"1:2"}));
    kestrel::WideString id;
    EXPECT_FALSE(data.GetDeepestErrorID(id));
}

}  // namespace

// A job opened from the Jobs pane: its details become the window's run data; earlier run data goes.
TEST(JobRunData, AJobsDetailsBecomeTheRunDataOfItsWindow) {
    CFlowStatusData data;
    // Run data from before, under an id the job does not have, so the test can tell whether
    // filling clears it.
    data.InternalSetRunData(ints({9}), ints({0}), ints({0}), wideTexts({u"old"}), wideTexts({u"1"}));
    Farwire2::JobInfo info;
    info.status = 3;
    info.elapsedTime = 4200;
    info.componentIDs = wideTexts({u"a", u"a:b"});
    info.componentFlags = ints({0, 0});
    info.outputPort1Counts = ints({5, 2});
    info.outputPort2Counts = ints({1, 0});
    info.onProcessTimes.add(7);
    info.onProcessTimes.add(3);
    info.errorTexts = wideTexts({u"Bad row"});
    info.errorIDs = wideTexts({u"a:b"});
    // The job's lists are matched by position: "a" gets the counts 5 and 1, "a:b" gets 2 and 0 and
    // the process time 3.
    jobrundata::FillFromJob(data, info);

    CFlowStatusData::ComponentMap map(31);
    data.GetComponentStatistics(map);
    EXPECT_EQ(recordOf(map, u"old"), nullptr) << "the earlier run is gone";
    ASSERT_NE(recordOf(map, u"a:b"), nullptr);
    EXPECT_EQ(recordOf(map, u"a")->port1, 5);
    EXPECT_EQ(recordOf(map, u"a")->port2, 1);
    EXPECT_EQ(recordOf(map, u"a:b")->processTime, 3);
    EXPECT_EQ(data.GetElapsedTime(), 4200u);
    EXPECT_EQ(data.GetStatus(), 3);
    EXPECT_TRUE(data.GetClientRequest()) << "state 3 waits for the client";
    Texts messages;
    Texts locations;
    data.GetErrors(messages, locations);
    ASSERT_EQ(messages.getSize(), 1u);
    EXPECT_EQ(messages[0], u"Bad row");
    // Error texts become the messages and error ids the locations, paired by position.
    EXPECT_EQ(locations[0], u"a:b");

    // Lists that do not match are no statistics; a finished job asks for no client input.
    Farwire2::JobInfo uneven;
    uneven.status = 6;
    uneven.componentIDs = wideTexts({u"a", u"b"});
    // One flag for two components. InternalSetRunData throws on a list that is too short; here the
    // job simply ends up without statistics, and its status is still taken over.
    uneven.componentFlags = ints({0});
    uneven.outputPort1Counts = ints({1, 1});
    uneven.outputPort2Counts = ints({0, 0});
    jobrundata::FillFromJob(data, uneven);
    EXPECT_FALSE(data.HasStatistics());
    // The first job had set this to true, so the filling must also be able to turn it off.
    EXPECT_FALSE(data.GetClientRequest());
    EXPECT_EQ(data.GetStatus(), 6);
}
