// Following running jobs: twenty protocol windows' runners polling their jobs at once against a
// stand-in (in a process of its own) that takes 1 ms over every answer, for a few seconds of the
// real poll schedule: the client's CPU time per poll (one window's status and statistics, against
// the goal of 0.2 ms a poll), over the whole follow and over its settled part alone, and the UI
// thread's time for the posts the workers send. Beside the settled part, as its reference, twenty
// threads that call the bare generated stub for the same jobs at the same pace: what the message
// library and the loopback alone cost a poll on this machine, in the same run. Then one window of
// 1,000 pipes whose record-count labels are brought up to date from the statistics and repainted,
// while another thread writes new statistics every 10 ms, fifty times as often as the polls do
// (goal: under 50 ms a repaint).
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QWidget>

#include "BenchTable.h"
#include "BenchDocumentServices.h"
#include "OffscreenBench.h"
#include "core/model/ClientTempFiles.h"
#include "jobs/model/FlowStatusData.h"
#include "jobs/model/JobRecord.h"
#include "nodes/ui/LinkNode.h"
#include "jobs/model/ProtocolRunner.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/ui/RunnerHostOnDispatcher.h"
#include "jobs/model/RunnerServerOnConnection.h"
#include "document/ui/WyvNetDoc.h"
#include "shell/ui/WyvNetDocTemplate.h"
#include "view/ui/WyvNetView.h"
#include "Farwire2/LocatorSoap.h"
#include "Xylem/ComponentInfo.h"
#include "appframe/MdiArea.h"
#include "appframe/UiDispatcher.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Condition.h"
#include "kestrelCore/Unicode.h"
#include "Farwire2/MessageContext.h"
#include "soapH.h"

namespace {

constexpr int kWindows = 20;
constexpr auto kPolling = std::chrono::seconds(6);
// From then on every window has launched and polls at its settled pace of one poll a half second:
// what a long follow costs a poll, without the launches and the first quick polls.
constexpr auto kSettled = std::chrono::seconds(3);
// A settled window's time from one poll to the next.
constexpr auto kSettledPace = std::chrono::milliseconds(500);
constexpr double kPollGoalMs = 0.2;
constexpr auto kAnswerCost = std::chrono::milliseconds(1);
constexpr int kLabels = 1000;
constexpr int kRepaints = 20;
// New statistics fifty times as often as the half-second polls bring them.
constexpr auto kWriteEvery = std::chrono::milliseconds(10);

double cpuSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double threadCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The stand-in runs in a child process, made before this process starts any thread, so that the
// client's CPU time is measured alone. Its jobs stay running for longer than the measurement.
pid_t startServer(int& port) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child != 0) {
        ::close(pipeEnds[1]);
        if (::read(pipeEnds[0], &port, sizeof port) != static_cast<ssize_t>(sizeof port)) {
            port = 0;
        }
        ::close(pipeEnds[0]);
        return child;
    }
    ::close(pipeEnds[0]);
    standin::Scenario s;
    s.users.push_back({"u", "p", "S-1", {}});
    // Every service endpoint, as a server names them: settings without one never count as loaded,
    // and each question asked of them would go to the locator again.
    s.settings = {{"ROOT", "{self}"}, {"SERVERVERSION", "9.0"}, {"RUNNERENDPOINT", "{self}/vlt/runner"},
                  {"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"}};
    s.methods = "1;ListMethods;GetEndpoint;GetJobStatistics2";
    standin::Job job;
    job.id = "template";
    job.statuses.assign(100000, 2);
    job.statuses.front() = 0;
    job.statusStatistics = true;
    s.launch = job;
    // Every window keeps the connections of its pooled clients open: a thread for each, so that no
    // window's poll waits for another's connection to close.
    standin::Limits limits;
    limits.connections = 64;
    standin::StandIn server(std::move(s), nullptr, true, limits);
    server.inject(standin::Fault::delayed(kAnswerCost), 1000000);
    const int listening = server.port();
    if (::write(pipeEnds[1], &listening, sizeof listening) != static_cast<ssize_t>(sizeof listening)) {
        ::_exit(1);
    }
    ::close(pipeEnds[1]);
    for (;;) {
        ::pause();
    }
}

// The machine's clock, counting the waits: a runner waits once after each of its polls.
class CountingClock : public iRunnerClock {
public:
    std::uint32_t Now() override { return System().Now(); }
    std::int64_t WallTime() override { return System().WallTime(); }
    bool Wait(kestrel::Condition& condition, std::uint32_t milliseconds) override {
        ++waits;
        return System().Wait(condition, milliseconds);
    }
    std::atomic<long> waits{0};
};

struct Window {
    CJobRecord row;
    CRunnerServerOnConnection server;
    std::unique_ptr<CProtocolRunner> runner;
};

// The reference of a settled poll: one thread for each job, each with a context of its own kept
// alive as a program calling the stub itself would keep it, asking for the job's statistics and
// waiting the settled half second, the threads' first polls spread over that half second as the
// windows' are. Nothing is read of the answers. The process's CPU time a poll over a stretch as long
// as the settled part, once every thread has polled.
double bareStubCpuPerPoll(int port, const std::string& session, const std::vector<std::string>& jobs) {
    const std::string endpoint = "http://127.0.0.1:" + std::to_string(port) + "/vlt/runner";
    std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
    std::atomic<long> polls{0};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        threads.emplace_back([&, i] {
            soap context;
            Farwire2::prepareMessageContext(&context);
            soap_set_imode(&context, SOAP_IO_KEEPALIVE);
            soap_set_omode(&context, SOAP_IO_KEEPALIVE);
            std::unique_lock<std::mutex> held(lock);
            const auto firstPoll = kSettledPace * static_cast<long>(i) / static_cast<long>(jobs.size());
            wake.wait_for(held, firstPoll, [&] { return stop; });
            while (!stop) {
                held.unlock();
                xsd__base64Binary document;
                if (soap_call_vlt__GetJobStatistics2(&context, endpoint.c_str(), "", const_cast<char*>(session.c_str()),
                                                     const_cast<char*>(jobs[i].c_str()),
                                                     const_cast<char*>(jobs[i].c_str()), 0, &document) == SOAP_OK) {
                    ++polls;
                }
                soap_destroy(&context);
                soap_end(&context);
                held.lock();
                wake.wait_for(held, kSettledPace, [&] { return stop; });
            }
            held.unlock();
            soap_done(&context);
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    const long pollsBefore = polls.load();
    std::this_thread::sleep_for(kPolling - kSettled);
    const double cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    const long counted = polls.load() - pollsBefore;
    {
        const std::lock_guard<std::mutex> held(lock);
        stop = true;
    }
    wake.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::printf("the bare generated stub, %zu threads at the same pace for %lld s: %ld polls, client CPU %.3f s, "
                "%.3f ms a poll\n",
                jobs.size(), static_cast<long long>((kPolling - kSettled).count()), counted, cpu,
                counted > 0 ? cpu * 1000 / static_cast<double>(counted) : 0.0);
    return counted > 0 ? cpu * 1000 / static_cast<double>(counted) : 0.0;
}

void pollTwentyWindows(int port) {
    kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
    kestrel::Ptr<CQNServerConnection> connection(static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
    kestrel::WideString url;
    url.format(u"http://127.0.0.1:%d/veltrane/locator", port);
    connection->Initialize(url.c_str());
    {
        const RemoteLocatorHolder locator(connection.get());
        kestrel::WideString session;
        kestrel::WideString error;
        if (!locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error)) {
            std::printf("the log-on failed\n");
            return;
        }
    }
    connection->LoadServerSettings();
    connection->SetUserName(u"u");

    // Every post of the workers reaches a window on the UI thread, which counts it.
    appframe::UiDispatcher dispatcher;
    QWidget jobsPane;
    long refreshes = 0;
    const appframe::UiDispatcher::Target target = dispatcher.onPost<CRunnerHostOnDispatcher::JobRefresh>(
        &jobsPane, [&](CRunnerHostOnDispatcher::JobRefresh&) { ++refreshes; });
    CRunnerHostOnDispatcher host(dispatcher, nullptr);
    host.SetJobsTarget(target);
    CountingClock clock;

    const char xml[] = "<vlt:data object=\"Veltrane.Protocol.1\"><vlt:component name=\"P\"/></vlt:data>";
    std::vector<std::unique_ptr<Window>> windows;
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    const double uiBefore = threadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kWindows; ++i) {
        auto window = std::make_unique<Window>();
        window->runner = std::make_unique<CProtocolRunner>(window->server, host, clock);
        window->runner->GetRunStatusData().SetConnection(connection.get());
        window->row.XmlBuffer().append(reinterpret_cast<const unsigned char*>(xml), sizeof xml - 1);
        window->runner->GetRunStatusData().SetRunning(true, false);
        RunRequest request;
        request.jobRecord = &window->row;
        window->runner->StartLaunch(request);
        windows.push_back(std::move(window));
    }
    QEventLoop loop;
    double settledCpu = 0;
    long settledPolls = 0;
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(kSettled), &loop, [&] {
        settledCpu = cpuSeconds(RUSAGE_SELF);
        settledPolls = clock.waits.load();
    });
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(kPolling), &loop, &QEventLoop::quit);
    loop.exec();
    const double steadyCpu = cpuSeconds(RUSAGE_SELF) - settledCpu;
    const long steadyPolls = clock.waits.load() - settledPolls;
    const double uiSeconds = threadCpuSeconds() - uiBefore;
    for (const auto& window : windows) {
        window->runner->HaltPolling();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    const long polls = clock.waits.load();
    const double cpuPerPoll = polls > 0 ? cpu * 1000 / static_cast<double>(polls) : 0.0;
    std::printf("%d windows polling for %.1f s (the server 1 ms an answer): %ld polls, client CPU %.3f s, "
                "%.3f ms a poll (goal: under %.1f ms, %s); UI thread %.3f ms for %ld refresh posts (%.3f ms a poll)\n",
                kWindows, seconds, polls, cpu, cpuPerPoll, kPollGoalMs, cpuPerPoll < kPollGoalMs ? "met" : "missed",
                uiSeconds * 1000, refreshes, polls > 0 ? uiSeconds * 1000 / static_cast<double>(polls) : 0.0);
    bench::tableRow("client CPU a poll, 20 windows following their jobs", cpuPerPoll, 0, "ms", "under 0.2 ms");
    std::printf("settled polling (from %lld s to %lld s, every window launched): %ld polls, client CPU %.3f s, "
                "%.3f ms a poll\n",
                static_cast<long long>(kSettled.count()), static_cast<long long>(kPolling.count()), steadyPolls,
                steadyCpu, steadyPolls > 0 ? steadyCpu * 1000 / static_cast<double>(steadyPolls) : 0.0);
    std::vector<std::string> jobs;
    for (const auto& window : windows) {
        kestrel::NarrowString job;
        kestrel::util::ConvertStringtoUTF8(window->row.GetJobId(), job);
        jobs.emplace_back(job.c_str());
    }
    windows.clear();
    kestrel::WideString sessionId;
    kestrel::NarrowString session;
    kestrel::util::ConvertStringtoUTF8(connection->GetSessionID(sessionId), session, -1, false);
    const double bare = bareStubCpuPerPoll(port, session.c_str(), jobs);
    bench::tableRow("client CPU a settled poll / the bare generated stub at the same pace",
                    steadyPolls > 0 ? steadyCpu * 1000 / static_cast<double>(steadyPolls) : 0.0, bare, "ms", "");
    dispatcher.shutDown();
}

// A chain of kLabels + 1 components, 41 to a row: kLabels pipes, each with its record-count label.
kestrel::Ptr<kestrel::iComponentInfo> chainProtocol() {
    kestrel::Ptr<kestrel::CProtocolInfo> made(kestrel::CProtocolInfo::newInstance());
    kestrel::Ptr<kestrel::iComponentInfo> protocol(static_cast<kestrel::iComponentInfo*>(made.get()));
    protocol->setName(u"Counts");
    auto* model = static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()));
    for (int i = 0; i <= kLabels; ++i) {
        kestrel::Ptr<kestrel::CComponentInfo> member(kestrel::CComponentInfo::newInstance());
        member->setName(u"Filter");
        member->setLocalID(i);
        kestrel::WideString point;
        point.format(u"%d %d", 50 + (i % 41) * 200, -50 - (i / 41) * 150);
        member->setParameter(VLT_ComponentPoint, VLT_StringType, 0, u"", u"");
        member->getParameterValues()->find(VLT_ComponentPoint)->setValue(point.c_str());
        model->addComponent(member.get(), false);
        if (i > 0) {
            model->connectComponents(i - 1, i, 1);
        }
    }
    return protocol;
}

void repaintCountsWhilePolling(BenchDocumentServices& services, appframe::MdiArea& area) {
    CWyvNetDocTemplateFactory factory(area);
    auto* doc = dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile({}, true));
    const kestrel::Ptr<kestrel::iComponentInfo> protocol = chainProtocol();
    doc->SetProtocolNode(protocol.get(), services.connection.get());
    CWyvNetView* view = doc->GetView();
    view->DrawProtocol(true, false);
    view->SetScale(10, CWyvNetView::ScaleFactor);  // every label in sight
    view->canvas().resize(1400, 900);
    view->canvas().show();

    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    CFlowStatusData::Texts ids;
    CFlowStatusData::Texts times;
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        ids.add(nodes[i]->GetRuntimeID());
        times.add(kestrel::WideString(u"12"));
    }
    CFlowStatusData statistics;
    doc->SetRunStatusData(&statistics);
    statistics.SetRunning(true, false);
    std::atomic<bool> stop{false};
    std::atomic<long> written{0};
    // The poll's side: new counts for every component.
    std::thread poller([&] {
        kestrel::Array<int> pass;
        kestrel::Array<int> fail;
        kestrel::Array<int> flags;
        for (std::uint32_t i = 0; i < ids.getSize(); ++i) {
            pass.add(0);
            fail.add(0);
            flags.add(0);
        }
        for (int round = 1; !stop.load(); ++round) {
            for (std::uint32_t i = 0; i < ids.getSize(); ++i) {
                pass[i] = round * 10 + static_cast<int>(i);
                fail[i] = round;
            }
            statistics.InternalSetRunData(pass, fail, flags, ids, times);
            ++written;
            std::this_thread::sleep_for(kWriteEvery);
        }
    });
    // The first paint also fills the font caches: it is not counted.
    view->UpdateRecordCounts();
    view->widget()->repaint();
    std::vector<double> repaints;
    for (int i = 0; i < kRepaints; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        view->UpdateRecordCounts();
        view->widget()->repaint();
        repaints.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    stop = true;
    poller.join();
    doc->SetRunStatusData(nullptr);
    std::sort(repaints.begin(), repaints.end());
    std::printf("%d record-count labels brought up to date and repainted while the statistics were written %ld "
                "times: median %.1f ms, slowest %.1f ms a repaint (goal: under 50 ms)\n",
                kLabels, written.load(), repaints[repaints.size() / 2], repaints.back());
    bench::tableRow("the slowest repaint of 1,000 record-count labels", repaints.back(), 0, "ms", "under 50 ms");
    doc->OnCloseDocument();
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    const pid_t server = startServer(port);
    if (server < 0 || port == 0) {
        std::printf("the stand-in did not start\n");
        return 1;
    }
    bench::OffscreenBench start(argc, argv);
    QTemporaryDir& folder = start.Folder();
    ::setenv("TMPDIR", folder.path().toUtf8().constData(), 1);
    CClientTempFiles::InitializeVltDirectory(u"Quillon");
    BenchDocumentServices services;
    pollTwentyWindows(port);
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    appframe::MdiArea area;
    area.resize(1400, 900);
    repaintCountsWhilePolling(services, area);
    return 0;
}
