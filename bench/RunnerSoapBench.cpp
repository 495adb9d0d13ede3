// The runner client beside the bare generated stub, both against the loopback stand-in: 10,000
// status polls on one keep-alive wrapper (client CPU per call, connections counted), the results of
// a job holding 1,000,000 values, and a launch from 50 MB of protocol XML (time and peak memory).
// Then 1,000 polls through one wrapper over http and over https, each poll timed: every 101st call
// starts a fresh context and connection, and the slowest poll against the median shows what that
// costs. Beside them a TLS connection made with OpenSSL alone, resumed as a fresh context resumes
// it, with one request: the library's own share of such a poll, and the key-exchange group it chose.
// Its own main prints the wrapper-to-stub ratios and the slowest-to-median ratios.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <openssl/objects.h>
#include <openssl/ssl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "Farwire2/MessageContext.h"
#include "Farwire2/RunnerSoap.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "StandIn/StandIn.h"
#include "StandIn/TlsMaterial.h"
#include "soapH.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/Compress.h"

namespace {

constexpr int kPolls = 10000;
constexpr int kResultPairs = 1000;
constexpr int kValuesPerPair = 1000;
constexpr std::size_t kProtocolBytes = 50u << 20;
constexpr int kTimedPolls = 1000;

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// What the stand-ins serve: a job that keeps running, one with the large results, and launches that
// echo nothing.
standin::Scenario benchScenario() {
    standin::Scenario scenario;
    scenario.users = {{"bench", "pw", "S1", {}}};
    scenario.settings = {{"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}};
    scenario.methods = "1;GetJobResults2;GetJobStatistics2";
    standin::Job running;
    running.id = "RUN";
    running.statuses = {2};
    scenario.jobs["RUN"] = running;
    // A running job that answers its status as statistics, as a followed job's poll reads them.
    standin::Job polled;
    polled.id = "STATS";
    polled.statuses = {2};
    polled.statusStatistics = true;
    scenario.jobs["STATS"] = polled;
    standin::Job big;
    big.id = "BIG";
    big.statuses = {6};
    for (int p = 0; p < kResultPairs; ++p) {
        std::vector<std::string> values(kValuesPerPair, std::to_string(p));
        big.results.emplace_back("result" + std::to_string(p), values);
    }
    scenario.jobs["BIG"] = big;
    standin::Job launched;
    launched.id = "template";
    launched.statuses = {6};
    scenario.launch = launched;
    return scenario;
}

// One stand-in for the whole run.
standin::StandIn& server() {
    static standin::StandIn* const instance = new standin::StandIn(benchScenario(), nullptr, false);
    return *instance;
}

// The same over TLS; the process trusts its CA through the default trust paths, set before the
// first TLS connection.
standin::StandIn& tlsServer() {
    static standin::StandIn* const instance = [] {
        static const standin::TlsMaterial material;
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("runner-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        material.writeCaFile((folder / "ca.pem").string());
        ::setenv("SSL_CERT_FILE", (folder / "ca.pem").c_str(), 1);
        ::setenv("SSL_CERT_DIR", folder.c_str(), 1);
        auto* made = new standin::StandIn(benchScenario(), nullptr, false);
        made->useTls(material.trusted());
        return made;
    }();
    return *instance;
}

std::string runnerUrl() { return server().url("/vlt/runner"); }

kestrel::Ptr<CRunnerSoap> wrapper(standin::StandIn& on = server()) {
    const std::u16string endpoint = on.wideUrl("/vlt/runner");
    const std::u16string locator = on.wideUrl("/vlt/locator");
    kestrel::Ptr<CRunnerSoap> made(new CRunnerSoap(endpoint.c_str(), u"S1", locator.c_str()));
    made->GetServerRoot();
    return made;
}

// A bare context as a program calling the stubs itself would keep it: keep-alive, one connection.
struct BareContext {
    BareContext() {
        Farwire2::prepareMessageContext(&context);
        soap_set_imode(&context, SOAP_IO_KEEPALIVE);
        soap_set_omode(&context, SOAP_IO_KEEPALIVE);
    }
    ~BareContext() {
        soap_destroy(&context);
        soap_end(&context);
        soap_done(&context);
    }
    soap context;
};

std::size_t connectionsSince(std::size_t firstRequest) {
    const std::vector<standin::HttpRequest> log = server().requests();
    std::set<int> connections;
    for (std::size_t i = firstRequest; i < log.size(); ++i) {
        connections.insert(log[i].connection);
    }
    return connections.size();
}

void WrapperStatus(benchmark::State& state) {
    auto runner = wrapper();
    const std::size_t first = server().requests().size();
    for (auto _ : state) {
        int status = -1;
        runner->GetJobStatus(u"RUN", status);
        benchmark::DoNotOptimize(status);
    }
    state.counters["connections"] = static_cast<double>(connectionsSince(first));
}
BENCHMARK(WrapperStatus)->Iterations(kPolls)->Unit(benchmark::kMicrosecond);

void StubStatus(benchmark::State& state) {
    BareContext bare;
    const std::string endpoint = runnerUrl();
    const std::size_t first = server().requests().size();
    for (auto _ : state) {
        int status = -1;
        if (soap_call_vlt__GetJobStatus(&bare.context, endpoint.c_str(), "", const_cast<char*>("S1"),
                                        const_cast<char*>("RUN"), status) != SOAP_OK) {
            state.SkipWithError("GetJobStatus failed");
            break;
        }
        soap_destroy(&bare.context);
        soap_end(&bare.context);
        benchmark::DoNotOptimize(status);
    }
    state.counters["connections"] = static_cast<double>(connectionsSince(first));
}
BENCHMARK(StubStatus)->Iterations(kPolls)->Unit(benchmark::kMicrosecond);

double threadCpuUs();

// A followed job's poll: its statistics, read into a property collection; the client thread's own
// CPU time per call beside the wall clock (the stand-in answers on threads of its own).
void WrapperStatistics(benchmark::State& state) {
    auto runner = wrapper();
    kestrel::Ptr<kestrel::iPropertyCollection> statistics;
    const double cpuStart = threadCpuUs();
    for (auto _ : state) {
        runner->GetJobStatistics(u"STATS", u"STATS", 0, statistics);
        if (statistics.get() == nullptr || statistics->find(u"JobInfoStatus") == nullptr) {
            state.SkipWithError("GetJobStatistics answered no status");
            break;
        }
    }
    state.counters["cpu_us"] = (threadCpuUs() - cpuStart) / static_cast<double>(state.iterations());
}
BENCHMARK(WrapperStatistics)->Iterations(kPolls)->Unit(benchmark::kMicrosecond);

// The bare stub's call alone: the document is received, never read.
void StubStatistics(benchmark::State& state) {
    BareContext bare;
    const std::string endpoint = runnerUrl();
    const double cpuStart = threadCpuUs();
    for (auto _ : state) {
        xsd__base64Binary statistics;
        if (soap_call_vlt__GetJobStatistics2(&bare.context, endpoint.c_str(), "", const_cast<char*>("S1"),
                                             const_cast<char*>("STATS"), const_cast<char*>("STATS"), 0,
                                             &statistics) != SOAP_OK) {
            state.SkipWithError("GetJobStatistics2 failed");
            break;
        }
        benchmark::DoNotOptimize(statistics.__size);
        soap_destroy(&bare.context);
        soap_end(&bare.context);
    }
    state.counters["cpu_us"] = (threadCpuUs() - cpuStart) / static_cast<double>(state.iterations());
}
BENCHMARK(StubStatistics)->Iterations(kPolls)->Unit(benchmark::kMicrosecond);

// The same two after a pause each, as a followed job's poll comes (half a second apart, beside the
// other windows' polls): what a poll costs the client thread when its code and data are no longer
// in the processor's caches. The wrapper and the stub take turns, so that both see the same machine;
// the medians of the client thread's CPU time per call are kept.
constexpr int kPausedPolls = 200;
constexpr auto kPollPause = std::chrono::milliseconds(25);

struct PausedPolls {
    double wrapperCpuMedianUs = 0;
    double stubCpuMedianUs = 0;
};

PausedPolls& pausedPolls() {
    static PausedPolls kept;
    return kept;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void PausedStatistics(benchmark::State& state) {
    auto runner = wrapper();
    BareContext bare;
    const std::string endpoint = runnerUrl();
    kestrel::Ptr<kestrel::iPropertyCollection> statistics;
    std::vector<double> wrapperCpu;
    std::vector<double> stubCpu;
    for (auto _ : state) {
        for (int i = 0; i < kPausedPolls; ++i) {
            std::this_thread::sleep_for(kPollPause);
            double start = threadCpuUs();
            runner->GetJobStatistics(u"STATS", u"STATS", 0, statistics);
            wrapperCpu.push_back(threadCpuUs() - start);
            if (statistics.get() == nullptr || statistics->find(u"JobInfoStatus") == nullptr) {
                state.SkipWithError("GetJobStatistics answered no status");
                return;
            }
            std::this_thread::sleep_for(kPollPause);
            start = threadCpuUs();
            xsd__base64Binary document;
            const int result = soap_call_vlt__GetJobStatistics2(&bare.context, endpoint.c_str(), "",
                                                                const_cast<char*>("S1"), const_cast<char*>("STATS"),
                                                                const_cast<char*>("STATS"), 0, &document);
            soap_destroy(&bare.context);
            soap_end(&bare.context);
            stubCpu.push_back(threadCpuUs() - start);
            if (result != SOAP_OK) {
                state.SkipWithError("GetJobStatistics2 failed");
                return;
            }
        }
    }
    PausedPolls& kept = pausedPolls();
    kept.wrapperCpuMedianUs = median(wrapperCpu);
    kept.stubCpuMedianUs = median(stubCpu);
    state.counters["wrapper_cpu_us"] = kept.wrapperCpuMedianUs;
    state.counters["stub_cpu_us"] = kept.stubCpuMedianUs;
}
BENCHMARK(PausedStatistics)->Iterations(1)->Unit(benchmark::kMillisecond);

void WrapperResults(benchmark::State& state) {
    auto runner = wrapper();
    kestrel::Ptr<kestrel::iPropertyCollection> results(CPropertyCollection::newInstance());
    for (auto _ : state) {
        runner->GetJobResults(u"BIG", results.get());
        benchmark::DoNotOptimize(results->getSize());
    }
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(WrapperResults)->Iterations(3)->Unit(benchmark::kMillisecond);

void StubResults(benchmark::State& state) {
    BareContext bare;
    const std::string endpoint = runnerUrl();
    for (auto _ : state) {
        NameValuePairArray results;
        if (soap_call_vlt__GetJobResults2(&bare.context, endpoint.c_str(), "", const_cast<char*>("S1"),
                                          const_cast<char*>("BIG"), 0, &results) != SOAP_OK) {
            state.SkipWithError("GetJobResults2 failed");
            break;
        }
        benchmark::DoNotOptimize(results.__size);
        soap_destroy(&bare.context);
        soap_end(&bare.context);
    }
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(StubResults)->Iterations(3)->Unit(benchmark::kMillisecond);

// 50 MB of protocol XML: one top-level parameter whose value is the bulk.
const kestrel::Array<unsigned char>& protocolXml() {
    static const kestrel::Array<unsigned char>* const bytes = [] {
        std::string xml =
            "<vlt:data object=\"Veltrane.Protocol.1\"><vlt:component name=\"P\">"
            "<vlt:arg name=\"bulk\" multi=\"false\"><vlt:value>";
        const std::string tail = "</vlt:value></vlt:arg></vlt:component></vlt:data>";
        xml.append(kProtocolBytes - xml.size() - tail.size(), 'x');
        xml += tail;
        auto* out = new kestrel::Array<unsigned char>();
        out->append(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<std::uint32_t>(xml.size()));
        return out;
    }();
    return *bytes;
}

kestrel::Array<unsigned char> globalsXml() {
    kestrel::Array<unsigned char> out;
    const std::string xml = "<vlt:data/>";
    out.append(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<std::uint32_t>(xml.size()));
    return out;
}

void WrapperLaunchFromXml(benchmark::State& state) {
    auto runner = wrapper();
    const kestrel::Array<unsigned char> globals = globalsXml();
    for (auto _ : state) {
        kestrel::WideString jobId;
        runner->LaunchJobFromXML(nullptr, protocolXml(), globals, jobId, 0);
        benchmark::DoNotOptimize(jobId.c_str());
    }
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(WrapperLaunchFromXml)->Iterations(2)->Unit(benchmark::kMillisecond);

// The stub compresses the documents as the wrapper must, then sends them.
void StubLaunchFromXml(benchmark::State& state) {
    BareContext bare;
    const std::string endpoint = runnerUrl();
    const kestrel::Array<unsigned char> globals = globalsXml();
    for (auto _ : state) {
        kestrel::Array<unsigned char> zippedProtocol;
        kestrel::Array<unsigned char> zippedGlobals;
        zqCompress(5, true, false).Compress(zippedProtocol, protocolXml());
        zqCompress(5, true, false).Compress(zippedGlobals, globals);
        xsd__base64Binary protocolBlock;
        protocolBlock.__ptr = &zippedProtocol[0];
        protocolBlock.__size = static_cast<int>(zippedProtocol.getSize());
        xsd__base64Binary globalsBlock;
        globalsBlock.__ptr = &zippedGlobals[0];
        globalsBlock.__size = static_cast<int>(zippedGlobals.getSize());
        char* jobId = nullptr;
        if (soap_call_vlt__LaunchJobFromXML(&bare.context, endpoint.c_str(), "", const_cast<char*>("S1"), nullptr,
                                            &protocolBlock, &globalsBlock, jobId) != SOAP_OK) {
            state.SkipWithError("LaunchJobFromXML failed");
            break;
        }
        benchmark::DoNotOptimize(jobId);
        soap_destroy(&bare.context);
        soap_end(&bare.context);
    }
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(StubLaunchFromXml)->Iterations(2)->Unit(benchmark::kMillisecond);

// The median and the slowest of the timed polls, per road, with the numbers of the slowest ones and
// the median of the polls that started a fresh context (every 101st). Beside the wall-clock times
// the client thread's own CPU time per poll: on a loaded machine the scheduler's delays swamp the
// wall clock, while the CPU time still shows what a fresh context costs the client itself.
struct PollSpread {
    double medianUs = 0;
    double slowestUs = 0;
    std::vector<int> slowestPolls;
    double freshMedianUs = 0;
    double cpuMedianUs = 0;
    double cpuSlowestUs = 0;
    double cpuFreshMedianUs = 0;
};

double threadCpuUs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The median of the times, and of those of the polls that started a fresh context.
std::pair<double, double> medians(std::vector<std::pair<double, int>> times) {
    std::vector<double> fresh;
    for (const auto& [time, poll] : times) {
        if (poll % 101 == 0) {
            fresh.push_back(time);
        }
    }
    std::sort(fresh.begin(), fresh.end());
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2].first, fresh[fresh.size() / 2]};
}

std::map<std::string, PollSpread>& spreads() {
    static std::map<std::string, PollSpread> kept;
    return kept;
}

void TimedPolls(benchmark::State& state, bool tls) {
    standin::StandIn& on = tls ? tlsServer() : server();
    for (auto _ : state) {
        auto runner = wrapper(on);
        std::vector<std::pair<double, int>> times;
        std::vector<std::pair<double, int>> cpuTimes;
        times.reserve(kTimedPolls);
        cpuTimes.reserve(kTimedPolls);
        for (int i = 0; i < kTimedPolls; ++i) {
            int status = -1;
            const double cpuStart = threadCpuUs();
            const auto start = std::chrono::steady_clock::now();
            runner->GetJobStatus(u"RUN", status);
            times.emplace_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count(),
                               i + 1);
            cpuTimes.emplace_back(threadCpuUs() - cpuStart, i + 1);
            if (status != 2) {
                state.SkipWithError("GetJobStatus failed");
                return;
            }
        }
        PollSpread& spread = spreads()[tls ? "https" : "http"];
        std::tie(spread.medianUs, spread.freshMedianUs) = medians(times);
        std::tie(spread.cpuMedianUs, spread.cpuFreshMedianUs) = medians(cpuTimes);
        spread.cpuSlowestUs = std::max_element(cpuTimes.begin(), cpuTimes.end())->first;
        std::sort(times.begin(), times.end());
        spread.slowestUs = times.back().first;
        spread.slowestPolls.clear();
        for (std::size_t i = times.size() - 5; i < times.size(); ++i) {
            spread.slowestPolls.push_back(times[i].second);
        }
        state.counters["median_us"] = spread.medianUs;
        state.counters["slowest_us"] = spread.slowestUs;
    }
}
BENCHMARK_CAPTURE(TimedPolls, http, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TimedPolls, https, true)->Iterations(1)->Unit(benchmark::kMillisecond);

// A connection to the TLS stand-in made with OpenSSL alone, as the wrapper's transport makes it: the
// same defaults (the system's configuration), the last session offered for resumption, one request
// and its reply read to the end, the session it leaves kept for the next. Its client CPU is what the
// library costs a poll on a fresh context, whatever the wrapper adds.
struct BareTlsConnections {
    double cpuMedianUs = 0;
    int resumed = 0;
    int made = 0;
    std::string group;
};

BareTlsConnections& bareTls() {
    static BareTlsConnections kept;
    return kept;
}

bool oneBareTlsConnection(SSL_CTX* context, SSL_SESSION*& session, int port, bool& resumed, std::string& group) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool answered = false;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, socket);
        SSL_set_tlsext_host_name(ssl, "127.0.0.1");
        if (session != nullptr) {
            SSL_set_session(ssl, session);
        }
        const std::string request = "GET /vlt/runner HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        std::size_t written = 0;
        if (SSL_connect(ssl) == 1 && SSL_write_ex(ssl, request.data(), request.size(), &written) == 1) {
            char buffer[4096];
            std::size_t read = 0;
            while (SSL_read_ex(ssl, buffer, sizeof buffer, &read) == 1) {
                answered = true;
            }
            resumed = SSL_session_reused(ssl) == 1;
            const char* name = OBJ_nid2sn(static_cast<int>(SSL_get_negotiated_group(ssl) & 0xffff));
            group = name != nullptr ? name : "unknown";
            SSL_SESSION_free(session);
            session = SSL_get1_session(ssl);
        }
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    ::close(socket);
    return answered;
}

void BareTlsConnection(benchmark::State& state) {
    standin::StandIn& on = tlsServer();
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_default_verify_paths(context);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    SSL_SESSION* session = nullptr;
    std::vector<double> cpuTimes;
    BareTlsConnections& kept = bareTls();
    kept = BareTlsConnections{};
    for (auto _ : state) {
        bool resumed = false;
        const double cpuStart = threadCpuUs();
        if (!oneBareTlsConnection(context, session, on.port(), resumed, kept.group)) {
            state.SkipWithError("the TLS stand-in did not answer");
            break;
        }
        cpuTimes.push_back(threadCpuUs() - cpuStart);
        ++kept.made;
        kept.resumed += resumed ? 1 : 0;
    }
    SSL_SESSION_free(session);
    SSL_CTX_free(context);
    if (!cpuTimes.empty()) {
        std::sort(cpuTimes.begin(), cpuTimes.end());
        kept.cpuMedianUs = cpuTimes[cpuTimes.size() / 2];
    }
}
BENCHMARK(BareTlsConnection)->Iterations(100)->Unit(benchmark::kMicrosecond);

void printRatios(const bench::RatioReporter& reporter) {
    auto ratio = [&](const char* ours, const char* reference) {
        const auto a = reporter.value(ours);
        const auto b = reporter.value(reference);
        if (a && b && *b > 0) {
            std::printf("%s / %s: %.2f\n", ours, reference, *a / *b);
            bench::timeRow(std::string("runner client ") + ours + " / the bare stub", *a, *b, "");
        }
    };
    ratio("WrapperStatus/iterations:10000", "StubStatus/iterations:10000");
    ratio("WrapperStatistics/iterations:10000", "StubStatistics/iterations:10000");
    ratio("WrapperResults/iterations:3", "StubResults/iterations:3");
    ratio("WrapperLaunchFromXml/iterations:2", "StubLaunchFromXml/iterations:2");
    for (const auto& [road, spread] : spreads()) {
        if (spread.medianUs > 0) {
            std::printf("slowest / median of %d polls over %s: %.2f (%.0f us / %.0f us); the five slowest: polls",
                        kTimedPolls, road.c_str(), spread.slowestUs / spread.medianUs, spread.slowestUs,
                        spread.medianUs);
            for (const int poll : spread.slowestPolls) {
                std::printf(" %d", poll);
            }
            std::printf("; polls on a fresh context: median %.0f us\n", spread.freshMedianUs);
            std::printf("client CPU per poll over %s: slowest / median %.2f (%.0f us / %.0f us); fresh context: median "
                        "%.0f us\n",
                        road.c_str(), spread.cpuSlowestUs / spread.cpuMedianUs, spread.cpuSlowestUs,
                        spread.cpuMedianUs, spread.cpuFreshMedianUs);
        }
    }
    const PausedPolls& paused = pausedPolls();
    if (paused.stubCpuMedianUs > 0) {
        std::printf("statistics polls after a pause: client CPU median %.0f us, the bare stub %.0f us: %.2f\n",
                    paused.wrapperCpuMedianUs, paused.stubCpuMedianUs,
                    paused.wrapperCpuMedianUs / paused.stubCpuMedianUs);
        bench::tableRow("runner client statistics poll after a pause (client CPU) / the bare stub",
                        paused.wrapperCpuMedianUs / 1000, paused.stubCpuMedianUs / 1000, "ms", "");
    }
    const BareTlsConnections& bare = bareTls();
    if (bare.made > 0) {
        std::printf("TLS connection with OpenSSL alone, one request: client CPU median %.0f us; %d of %d resumed; "
                    "key exchange on %s\n",
                    bare.cpuMedianUs, bare.resumed, bare.made, bare.group.c_str());
        const auto https = spreads().find("https");
        if (https != spreads().end() && bare.cpuMedianUs > 0) {
            std::printf("client CPU of a https poll on a fresh context / of that TLS connection alone: %.2f\n",
                        https->second.cpuFreshMedianUs / bare.cpuMedianUs);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, &printRatios);
}
