// The jobs pane's monitor on the stand-in: the full list on the first pass and when a job appears
// or goes, quiet idle passes, state changes of the rows shown, a server that stops answering, the
// list with and without the details call, and the limit of kept jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Farwire2/SoapBase.h"
#include "connection/tests/StandInConnection.h"
#include "jobs/model/JobList.h"
#include "jobs/model/JobMonitor.h"
#include "zqbaseclient/SchedulerServiceClient.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::test::narrow;

// Drives a CJobMonitor against an in-process server whose jobs and scheduler tasks the tests edit
// under its state lock. After each edit a test runs one pass and compares the messages collected
// in posts and the rows left in the list. pass() plays the pane's part: it moves what the monitor
// has pending into the list, but only when the fill message was posted. Rows can therefore change
// in two ways, through a fill or in place during the pass, and the posted messages tell which one
// happened. The log-on comes before the monitor is made, and both use the same connection.
class JobMonitorOnServer : public StandInConnection {
protected:
    JobMonitorOnServer() {
        logOn(connection.get());
        monitor = std::make_unique<CJobMonitor>(list, connection.get(), [this](int message, CJobRecord*) {
            posts.push_back(message);
        });
    }
    // The connected flag is static state of CSoapBase kept by server name, so it would outlive the
    // fixture. Setting it back here covers a test that ends early, between marking the server lost
    // and marking it connected.
    ~JobMonitorOnServer() override { CSoapBase::SetServerIsConnected(serverName().c_str(), true); }

    // The name under which the connected flag is kept. Copying char by char into UTF-16 is enough
    // because an address and a port are plain ASCII.
    std::u16string serverName() const {
        const std::string name = "127.0.0.1:" + std::to_string(server.port());
        return std::u16string(name.begin(), name.end());
    }

    // Adds the job or overwrites the one with that id, so a second call is a state change on the
    // server. The start time is overwritten too: leaving it out puts it back to -1.
    void setJob(const std::string& id, int status, long long start = -1) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        standin::Job& job = server.scenario().jobs[id];
        job.id = id;
        job.statuses = {status};
        job.infoFromResults = true;
        job.startTime = start;
    }
    void dropJob(const std::string& id) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().jobs.erase(id);
    }
    bool serverHolds(const std::string& id) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        return server.scenario().jobs.count(id) > 0;
    }

    // A pass, and the fill the pane makes when it posts 1826.
    std::vector<int> pass(bool filter = false) {
        // Cleared first, so the result holds this pass's messages alone, followed by those the
        // fill posts.
        posts.clear();
        monitor->RunPass(filter, true, nullptr);
        // Without a posted fill the list is left alone and lastFill still describes an earlier
        // fill.
        if (std::find(posts.begin(), posts.end(), CJobMonitor::FillJobsReportMessage) != posts.end()) {
            lastFill = list.Fill(monitor->TakePending(), monitor->TakePendingTasks(), nullptr, false,
                                 [this](int message, CJobRecord*) {
                posts.push_back(message);
            });
        }
        return posts;
    }

    // "<id>=<status>" of each row, sorted.
    std::string rows() const {
        std::vector<std::string> out;
        for (const CJobList::Row& row : list.GetRows()) {
            out.push_back(narrow(row->GetJobId().c_str()) + "=" + std::to_string(row->GetStatus()));
        }
        // Sorted by bytes, so the text does not depend on the list's own order: a row without an
        // id ("=-1") comes first, then "T1", then "qnc-1".
        std::sort(out.begin(), out.end());
        std::string text;
        for (const std::string& r : out) {
            text += r + ";";
        }
        return text;
    }

    // Counts since the server started, not since the last pass; a test that repeats a scenario has
    // to compare counts taken before and after.
    std::size_t calls(const std::string& operation) const {
        std::size_t n = 0;
        for (const auto& request : server.requests()) {
            n += request.operation == operation ? 1 : 0;
        }
        return n;
    }

    // The values go into the XML as they are, so they must hold no markup characters such as "<"
    // or "&".
    static std::string taskItem(const std::string& name, const std::string& protocol, const std::string& cron,
                                const std::string& disabled = "NONE") {
        return "<qn:TaskName>" + name + "</qn:TaskName><qn:TaskSpec>" + protocol + "</qn:TaskSpec><qn:TriggerType>Cron" +
               "</qn:TriggerType><qn:TriggerSpec>" + cron + "</qn:TriggerSpec><qn:TaskType>Protocol</qn:TaskType>" +
               "<qn:Disabled>" + disabled + "</qn:Disabled>";
    }
    // Replaces the whole list of user "u": a task left out is gone from the scheduler. The
    // connection's user name must be "u" too for the monitor to see these tasks.
    void setTasks(const std::vector<std::string>& items) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().designer.schedulerTasks["u"] = items;
    }
    // Built anew on each call from the connection's present session, root address and user, so
    // those must be set before it is called.
    CSchedulerServiceClient scheduler() {
        kestrel::WideString session;
        connection->GetSessionID(session);
        return CSchedulerServiceClient(session.c_str(), connection->GetRootAddress().c_str(),
                                       connection->GetUserName().c_str());
    }

    // Declared before the monitor, which works on this list, so that it is destroyed after it.
    CJobList list;
    std::unique_ptr<CJobMonitor> monitor;
    std::vector<int> posts;
    CJobList::FillResult lastFill;
};

TEST_F(JobMonitorOnServer, TheFirstPassFillsIdlePassesPostNothingAndNewOrGoneJobsFillAgain) {
    setJob("qnc-1", 2);
    setJob("qnc-2", 6);
    EXPECT_EQ(pass(), std::vector<int>{CJobMonitor::FillJobsReportMessage});
    EXPECT_EQ(rows(), "qnc-1=2;qnc-2=6;");

    EXPECT_EQ(pass(), std::vector<int>{}) << "nothing changed";
    EXPECT_EQ(pass(), std::vector<int>{});

    setJob("qnc-1", 6);
    EXPECT_EQ(pass(), (std::vector<int>{1824, 1825, 1823})) << "the end of a job: its results, the limit, the list";
    // No fill was posted, so the pass itself wrote status 6 into the row already shown.
    EXPECT_EQ(rows(), "qnc-1=6;qnc-2=6;");

    setJob("qnc-3", 12);
    EXPECT_EQ(pass(), std::vector<int>{CJobMonitor::FillJobsReportMessage}) << "a new job";
    EXPECT_EQ(rows(), "qnc-1=6;qnc-2=6;qnc-3=12;");

    dropJob("qnc-2");
    EXPECT_EQ(pass(), std::vector<int>{CJobMonitor::FillJobsReportMessage}) << "a job gone";
    EXPECT_EQ(rows(), "qnc-1=6;qnc-3=12;");
    ASSERT_EQ(lastFill.removed.size(), 1u);
    EXPECT_EQ(narrow(lastFill.removed[0].c_str()), "qnc-2");

    // The jobs are the same as in the pass before; the changed argument alone is enough for a full
    // list.
    EXPECT_EQ(pass(true), std::vector<int>{CJobMonitor::FillJobsReportMessage}) << "the filter changed";
}

TEST_F(JobMonitorOnServer, AServerThatStopsAnsweringLosesOnlyTheRunningRows) {
    setJob("qnc-1", 2);
    setJob("qnc-2", 6);
    pass();
    auto protocol = std::make_shared<CJobRecord>();
    list.Add(protocol);  // an open protocol that never ran

    // What the server status updater records when the server stops answering.
    CSoapBase::SetServerIsConnected(serverName().c_str(), false);
    // Neither message is a fill, so the rows are changed in place: running (2) becomes 13, while
    // the finished row keeps 6 and the record without a job keeps -1.
    EXPECT_EQ(pass(), (std::vector<int>{1823, 1823}));
    EXPECT_EQ(rows(), "=-1;qnc-1=13;qnc-2=6;");
    EXPECT_EQ(narrow(CJobRecord::GetRunStateText(13)), "Lost connection to server");

    CSoapBase::SetServerIsConnected(serverName().c_str(), true);
    pass();
    EXPECT_EQ(rows(), "=-1;qnc-1=2;qnc-2=6;") << "the real state on the first pass that reaches the server";
}

TEST_F(JobMonitorOnServer, TheDetailsCallGivesTheSameRowsInOneCall) {
    setJob("qnc-1", 2, 1000);
    setJob("abc-2", 6, 2000);
    const struct {
        const char* methods;
        std::size_t detailsCalls;
        std::size_t infoCalls;
    } cases[] = {
        {"1;ListMethods;GetEndpoint", 0, 2},                        // one call per job
        {"1;ListMethods;GetEndpoint;GetAllJobsWithDetails", 1, 0},  // one call for all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.methods);
        setMethods(c.methods);
        // A connection of its own: the method list is read once per client.
        const kestrel::Ptr<CQNServerConnection> own = makeConnection();
        own->Initialize(locatorUrl().c_str());
        logOn(own.get());
        // The request log still holds the calls of the case before, so each case counts only what
        // it adds.
        const std::size_t detailsBefore = calls("GetAllJobsWithDetails");
        const std::size_t infoBefore = calls("GetJobInfoEx");
        CJobList jobs;
        CJobMonitor first(jobs, own.get(), nullptr);
        first.RunPass(false, true, nullptr);
        jobs.Fill(first.TakePending(), nullptr, false, nullptr);
        EXPECT_EQ(calls("GetAllJobsWithDetails") - detailsBefore, c.detailsCalls);
        EXPECT_EQ(calls("GetJobInfoEx") - infoBefore, c.infoCalls);
        ASSERT_EQ(jobs.GetRows().size(), 2u);
        const CJobList::Row other = jobs.FindRecord(u"ABC-2");
        ASSERT_NE(other, nullptr) << "ids found A-Z folded";
        EXPECT_EQ(other->GetStatus(), 6);
        EXPECT_EQ(other->GetStartTime(), 2000);
        EXPECT_EQ(other->GetKind(), CJobRecord::OtherClientJob);
        EXPECT_EQ(narrow(other->GetDetails().protocolName.c_str()), "abc-2");
        EXPECT_EQ(narrow(other->GetEndpoint().c_str()), server.url("/vlt/runner")) << "followed at the runner";
        EXPECT_EQ(jobs.FindRecord(u"qnc-1")->GetStatus(), 2);
    }
}

TEST_F(JobMonitorOnServer, JobsBeyondTheLimitAreTheOldestFinishedOwnJobsAndAreReleased) {
    for (int i = 1; i <= 5; ++i) {
        // Starts run from 5000 for qnc-1 down to 1000 for qnc-5.
        setJob("qnc-" + std::to_string(i), 6, 1000 * (6 - i));  // qnc-5 the oldest
    }
    // Starts 10 and 5 are older than all the others, so these two jobs would be the first marked
    // if they were counted.
    setJob("abc-9", 6, 10);  // another client's: never counted
    setJob("qnc-7", 2, 5);   // running: not counted
    pass();
    const CJobList::Row withExpiry = list.FindRecord(u"qnc-4");
    withExpiry->SetExpiry(999999);  // an expiry given: not counted

    // Four jobs count: qnc-1 (5000), qnc-2 (4000), qnc-3 (3000) and qnc-5 (1000). The limit of 2
    // keeps the two newest and marks qnc-3 and qnc-5. Marking only highlights: the rows stay in
    // the list until the release below.
    const CJobList::Rows marked = list.MarkJobsOverLimit(2);
    std::vector<std::string> names;
    for (const CJobList::Row& row : marked) {
        names.push_back(narrow(row->GetJobId().c_str()));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"qnc-3", "qnc-5"}));
    EXPECT_TRUE(list.FindRecord(u"qnc-5")->IsHighlighted());
    EXPECT_FALSE(list.FindRecord(u"qnc-1")->IsHighlighted());

    const CJobList::Rows released = monitor->ReleaseJobsOverLimit(2);
    EXPECT_EQ(released.size(), 2u);
    EXPECT_FALSE(serverHolds("qnc-5"));
    EXPECT_FALSE(serverHolds("qnc-3"));
    EXPECT_TRUE(serverHolds("qnc-2"));
    EXPECT_TRUE(serverHolds("abc-9"));
    EXPECT_EQ(list.FindRecord(u"qnc-5"), nullptr);
    EXPECT_EQ(calls("ReleaseJob"), 2u);
    EXPECT_TRUE(monitor->ReleaseJobsOverLimit(2).empty()) << "within the limit now";
}

TEST_F(JobMonitorOnServer, ScheduledTasksAreRowsThatFollowTheScheduler) {
    setJob("qnc-1", 6);
    setTasks({taskItem("T1", "/Protocols/Demo/My Flow", "0 30 8 ? * 2 *"),
              taskItem("T2", "/Protocols/Old", "10 9 8 3 3 ? 2017")});  // no next run: no row
    // What a log-on that listed tasks records: logged on, the server's root, the user.
    setSetting("ROOT", server.url(""));
    // Reads the ROOT setting just given, so it has to come after it; the scheduler client is later
    // made with the connection's root address.
    connection->LoadServerSettings();
    connection->SetState(2);
    connection->SetUserName(u"u");
    connection->SetHasScheduledTasks(true);
    EXPECT_EQ(pass(), std::vector<int>{CJobMonitor::FillJobsReportMessage});
    EXPECT_EQ(rows(), "T1=-1;qnc-1=6;");
    const CJobList::Row task = list.FindRecord(u"t1");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetKind(), CJobRecord::ScheduledTask);
    // The last part of the task's path, not the task's name "T1", which serves as the row's id.
    EXPECT_EQ(narrow(task->GetDetails().protocolName.c_str()), "My Flow");
    EXPECT_EQ(task->GetDetails().taskFrequency, SchedulerTask::Weekly);
    EXPECT_GT(task->GetStartTime(), 0) << "its next run";
    EXPECT_EQ(pass(), std::vector<int>{}) << "nothing changed";

    // The task written back disabled (as Disable Task does): the row follows on the next pass.
    kestrel::Array<SchedulerTask> listed;
    ASSERT_TRUE(scheduler().getTasks(listed));
    // A copy: the changed reason reaches the scheduler only when addTask sends it. The name is
    // unchanged, so the task is replaced and no second row appears.
    SchedulerTask disabled = *jobtasks::FindScheduledTask(listed, u"T1");
    disabled.setDisabledReason(SchedulerTask::DisabledUserDisabled);
    scheduler().addTask(disabled);
    EXPECT_EQ(pass(), std::vector<int>{CJobRecord::RefreshJobWindowMessage});
    // The row fetched before the change shows the new reason, so the pass updated that same
    // record.
    EXPECT_EQ(task->GetDetails().disabledReason, SchedulerTask::DisabledUserDisabled);

    // T1 stays disabled as it was written back, so T3 is the only difference the pass can find.
    setTasks({taskItem("T1", "/Protocols/Demo/My Flow", "0 30 8 ? * 2 *", "USER_DISABLED"),
              taskItem("T3", "/Protocols/New", "0 0 6 * * ? *")});
    EXPECT_EQ(pass(), std::vector<int>{CJobMonitor::FillJobsReportMessage}) << "a new task";
    EXPECT_EQ(rows(), "T1=-1;T3=-1;qnc-1=6;");

    scheduler().deleteTask(u"T3");
    EXPECT_EQ(pass(), std::vector<int>{CJobMonitor::FillJobsReportMessage}) << "a task gone";
    EXPECT_EQ(rows(), "T1=-1;qnc-1=6;");
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        EXPECT_EQ(server.scenario().designer.deletedTasks, std::vector<std::string>{"T3"});
    }

    // Tasks hidden: their rows go, and the tasks the scheduler still lists are no reason to fetch
    // the whole list at every pass.
    posts.clear();
    monitor->RunPass(false, false, nullptr);
    // Filled directly, without looking for the posted message as pass() does.
    list.Fill(monitor->TakePending(), monitor->TakePendingTasks(), nullptr, false, nullptr);
    EXPECT_EQ(rows(), "qnc-1=6;");
    posts.clear();
    monitor->RunPass(false, false, nullptr);
    EXPECT_EQ(posts, std::vector<int>{});
}

// Two full passes may each post their fill before the pane fills once: the first fill takes the
// latest list, the second finds none and leaves the rows (it emptied them until the next pass).
TEST_F(JobMonitorOnServer, AFillThatFindsTheListTakenLeavesTheRows) {
    setJob("qnc-1", 6);
    monitor->RunPass(false, true, nullptr);
    // Nothing has taken the first pass's list yet; this one replaces it rather than adding to it,
    // hence the single job below.
    monitor->RunPass(true, true, nullptr);  // the filter changed: a full pass again
    CJobList::JobInfos jobs;
    CJobList::TaskEntries tasks;
    ASSERT_TRUE(monitor->TakePendingFill(jobs, tasks));
    EXPECT_EQ(jobs.getSize(), 1u);
    CJobList::JobInfos again;
    EXPECT_FALSE(monitor->TakePendingFill(again, tasks)) << "the list was taken";
    EXPECT_EQ(again.getSize(), 0u);
    list.Fill(jobs, tasks, nullptr, false, nullptr);
    EXPECT_EQ(rows(), "qnc-1=6;");
    // The same filter as in the pass before and the same job, so this pass is idle.
    monitor->RunPass(true, true, nullptr);
    EXPECT_FALSE(monitor->TakePendingFill(again, tasks)) << "an idle pass leaves no list";
}

}  // namespace
}  // namespace QuillonConnectionTest
