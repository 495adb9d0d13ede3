// The jobs pane's monitor and fill at 1,000 jobs and 200 scheduled tasks of the user, against a
// stand-in in this process: the cheap pass (the ids, the tasks and one status call for the rows
// shown, nothing new), the full pass (the whole job list in one details call and the tasks), the
// fill of the rows from a full list, and the pane's fill of its report (the rows filled, then put on
// the report control with their cells and sorted), each beside its reference, building the same
// rows alone (goal: the fill within 2x the reference).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>


#include "BenchTable.h"
#include "BenchDocumentServices.h"
#include "OffscreenBench.h"
#include "connection/model/RemoteSoapHolder.h"
#include "jobs/model/JobList.h"
#include "jobs/model/JobMonitor.h"
#include "jobs/model/ScheduledTasks.h"
#include "jobs/ui/JobControl.h"
#include "jobs/model/JobRecord.h"
#include "appframe/Text.h"
#include "Farwire2/LocatorSoap.h"

namespace {

constexpr int kJobs = 1000;
constexpr int kTasks = 200;
constexpr int kRounds = 7;

// The best of the rounds, in milliseconds: on a busy machine the others measure its other work too.
double bestMs(const std::function<void()>& body, const std::function<void()>& before = nullptr) {
    double best = 1e300;
    for (int i = 0; i < kRounds; ++i) {
        if (before) {
            before();
        }
        const auto begin = std::chrono::steady_clock::now();
        body();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    return best;
}

standin::Scenario jobsScenario() {
    standin::Scenario s;
    s.users.push_back({"u", "p", "S-1", {}});
    s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"},
                  {"SERVERVERSION", "9.0"}};
    s.methods = "1;ListMethods;GetEndpoint;GetAllJobsWithDetails;GetJobInfoExForJobList";
    for (int i = 0; i < kJobs; ++i) {
        const std::string id = "qnc-" + std::to_string(i);
        standin::Job& job = s.jobs[id];
        job.id = id;
        job.statuses = {6};
        job.infoFromResults = true;
        job.startTime = 1600000000 + i;
        job.results = {{"Rows", {std::to_string(i)}}};
    }
    std::vector<std::string>& tasks = s.designer.schedulerTasks["u"];
    for (int i = 0; i < kTasks; ++i) {
        tasks.push_back("<qn:TaskName>T" + std::to_string(i) + "</qn:TaskName><qn:TaskSpec>/Protocols/Demo/Flow " +
                        std::to_string(i) + "</qn:TaskSpec><qn:TriggerType>Cron</qn:TriggerType><qn:TriggerSpec>0 " +
                        std::to_string(i % 60) + " 8 ? * 2-4,6 *</qn:TriggerSpec><qn:TaskType>Protocol</qn:TaskType>");
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenBench offscreen(argc, argv);
    BenchDocumentServices services;
    standin::StandIn server(jobsScenario());
    kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
    const kestrel::Ptr<CQNServerConnection> own(static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
    CQNServerConnection& connection = *own;
    connection.Initialize(server.wideUrl("/veltrane/locator").c_str());
    {
        const RemoteLocatorHolder locator(&connection);
        kestrel::WideString session;
        kestrel::WideString error;
        if (!locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error)) {
            std::printf("the log-on failed\n");
            return 1;
        }
    }
    connection.LoadServerSettings();
    connection.SetUserName(u"u");
    connection.SetState(2);
    connection.SetHasScheduledTasks(true);

    CJobList list;
    CJobMonitor monitor(list, &connection, nullptr);
    CJobList::JobInfos pending;
    CJobList::TaskEntries tasks;
    // The first pass is a full one; its list fills the rows that the cheap passes then follow.
    monitor.RunPass(false, true, nullptr);
    pending = monitor.TakePending();
    tasks = monitor.TakePendingTasks();
    list.Fill(pending, tasks, nullptr, false, nullptr);
    if (pending.getSize() != kJobs || tasks.size() != kTasks) {
        std::printf("the stand-in listed %u jobs and %zu tasks\n", pending.getSize(), tasks.size());
        return 1;
    }

    const double cheap = bestMs([&] { monitor.RunPass(false, true, nullptr); });
    // A full pass: what the monitor does when a job appeared or went (here: the filter changed).
    // The cheap passes ran unfiltered, so every round's filter differs from the pass before it:
    // a round that kept it would be a cheap pass, and the best round would time that.
    bool filter = false;
    const double full = bestMs([&] {
        filter = !filter;
        monitor.RunPass(filter, true, nullptr);
        monitor.TakePending();
        monitor.TakePendingTasks();
    });

    // The fill of an empty report from the full list, beside building the same rows alone.
    CJobList filled;
    const double fill = bestMs([&] { filled.Fill(pending, tasks, nullptr, false, nullptr); }, [&] { filled.Clear(); });
    CJobList::Rows built;
    const double rows = bestMs(
        [&] {
            for (std::uint32_t i = 0; i < pending.getSize(); ++i) {
                built.push_back(CJobList::MakeRow(pending[i], nullptr, false, nullptr));
            }
            for (const jobtasks::TaskEntry& task : tasks) {
                built.push_back(jobtasks::MakeTaskRow(task, nullptr));
            }
        },
        [&] { built.clear(); });

    // The pane's fill: the list filled, then each row on the report (as the pane's Populate makes them)
    // and the report's rows built and sorted by the start, newest first.
    CJobControl report;
    report.SetupColumns(false);
    CJobList shown;
    const double reportFill = bestMs(
        [&] {
            shown.Fill(pending, tasks, nullptr, false, nullptr);
            for (const CJobList::Row& row : shown.GetRows()) {
                const kestrel::WideString name = CJobRecord::LastNamePart(CJobRecord::GetDisplayName(row->GetDetails().protocolName));
                report.AddJobRow(appframe::toQString(name), *row, row->IsHighlighted(), false, true);
            }
            report.populate();
        },
        [&] {
            report.resetContent();
            shown.Clear();
        });

    // Its reference: the report's rows (their records and cells) built alone from the rows filled.
    const double reportRows = bestMs(
        [&] {
            for (const CJobList::Row& row : filled.GetRows()) {
                const kestrel::WideString name = CJobRecord::LastNamePart(CJobRecord::GetDisplayName(row->GetDetails().protocolName));
                report.AddJobRow(appframe::toQString(name), *row, row->IsHighlighted(), false, true);
            }
        },
        [&] { report.resetContent(); });
    report.resetContent();
    // The fill again, for the count it leaves.
    shown.Clear();
    shown.Fill(pending, tasks, nullptr, false, nullptr);
    for (const CJobList::Row& row : shown.GetRows()) {
        report.AddJobRow(QString(), *row, false, false, true);
    }
    report.populate();

    std::printf("%d jobs and %d scheduled tasks of the user\n", kJobs, kTasks);
    std::printf("cheap monitor pass (nothing new): %.2f ms\n", cheap);
    std::printf("full monitor pass (one details call and the tasks): %.2f ms\n", full);
    std::printf("fill of %zu rows: %.2f ms; building the rows alone: %.2f ms; ratio %.2f (goal: within 2)\n",
                filled.GetRows().size(), fill, rows, fill / rows);
    std::printf("the pane's fill of its report, %d rows (the rows filled, their report rows built and sorted): %.2f ms; "
                "building the report's rows alone: %.2f ms; ratio %.2f (goal: within 2)\n",
                report.recordCount(), reportFill, reportRows, reportFill / reportRows);
    bench::tableRow("jobs pane: the cheap monitor pass / its full pass", cheap, full, "ms", "under its full pass");
    bench::tableRow("jobs pane: fill of 1,200 rows / building the rows alone", fill, rows, "ms", "ratio within 2");
    bench::tableRow("jobs pane: the report's fill / its rows built alone", reportFill, reportRows, "ms",
                    "ratio within 2");
    return 0;
}
