// The job's polling against the stand-in: the statuses that end it, a debug request, a server out
// of reach for longer than the limit (on a clock whose pauses pass at once), and the release by the
// holder.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "CadenceText.h"
#include "Farwire2/LocatorSoap.h"
#include "Farwire2/RunnerSoap.h"
#include "Farwire2/TickClock.h"
#include "JobRun.h"
#include "StandIn/StandIn.h"
#include "kestrel/Constants.h"
#include "kestrelCore/Exception.h"

namespace {

using cadence::utf8;

class CadenceJobRun : public testing::Test {
protected:
    void serve(const std::string& statuses) {
        server = std::make_unique<standin::StandIn>(standin::readScenario(
            R"({"users": [{"name": "ann", "password": "pw", "session": "S1"}],
                "settings": {"RUNNERENDPOINT": "{self}/veltrane/runner"},
                "methods": "1;Login;GetEndpoint;ListMethods;LaunchJobFromXML;GetJobStatus;GetJobErrors;ReleaseJob",
                "launch": {"id": "t", "statuses": )" +
            statuses + R"(, "errors": ["it failed"], "echo": true}})"));
        locator = std::make_unique<CLocatorSoap>(cadence::wide(server->url("/veltrane/locator")).c_str(), nullptr, false);
        kestrel::WideString session;
        kestrel::WideString error;
        ASSERT_TRUE(locator->Login(u"ann", u"pw", VLT_CadenceClient, u"1", u"here", session, error)) << utf8(error);
        auto runner = std::make_unique<CRunnerSoap>(session.c_str(), locator->GetSettings());
        runner->SetEndpoint(cadence::wide(server->url("/veltrane/runner")).c_str());
        holder = std::make_unique<cadence::RunnerHolder>(std::move(runner), -1);
        std::ifstream in(CADENCE_TEST_DATA "/Demo.xml", std::ios::binary);
        std::ostringstream xml;
        xml << in.rdbuf();
        protocol.append(reinterpret_cast<const unsigned char*>(xml.str().data()),
                        static_cast<std::uint32_t>(xml.str().size()));
        const std::string empty = "<vlt:data/>";
        options.append(reinterpret_cast<const unsigned char*>(empty.data()), static_cast<std::uint32_t>(empty.size()));
    }

    bool run(int pollTime, std::chrono::milliseconds limit = std::chrono::minutes(30)) {
        return cadence::RunThatProtocol(*locator, holder->runner(), false, protocol, options, errors, details,
                                        holder->jobId, pollTime, kestrel::WideString(u"ann"), false, limit);
    }

    std::size_t count(const std::string& operation) const {
        std::size_t n = 0;
        for (const standin::HttpRequest& r : server->requests()) {
            n += r.body.find("<vlt:" + operation + ">") != std::string::npos ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<standin::StandIn> server;
    std::unique_ptr<CLocatorSoap> locator;
    std::unique_ptr<cadence::RunnerHolder> holder;
    kestrel::Array<unsigned char> protocol;
    kestrel::Array<unsigned char> options;
    kestrel::Array<kestrel::WideString> errors;
    kestrel::Array<kestrel::WideString> details;
};

TEST_F(CadenceJobRun, PollsUntilDoneAndTheHolderReleasesTheJob) {
    serve("[12, 2, 2, 6]");
    EXPECT_TRUE(run(0));  // no pause asked: the shortest pause, never a busy loop
    EXPECT_EQ(errors.getSize(), 0u);
    EXPECT_EQ(count("GetJobStatus"), 4u);
    EXPECT_EQ(utf8(holder->jobId), "JOB-1");
    holder.reset();
    EXPECT_EQ(count("ReleaseJob"), 1u);
}

TEST_F(CadenceJobRun, EndsThatFail) {
    const struct {
        const char* statuses;
        std::string error;
    } cases[] = {
        {"[12, 7]", "it failed"},                                                     // done with errors
        {"[11]", "A non-GUI client is being requested to debug a protocol.\n"},       // debug request
        {"[13, 13, 13]", "Unable to contact the server"},                             // out of reach too long
    };
    for (const auto& c : cases) {
        serve(c.statuses);
        EXPECT_FALSE(run(1, std::chrono::milliseconds(0))) << c.statuses;
        ASSERT_EQ(errors.getSize(), 1u) << c.statuses;
        EXPECT_EQ(utf8(errors[0]), c.error);
        holder.reset();
        EXPECT_EQ(count("ReleaseJob"), 1u) << c.statuses;
    }
}

// Out of reach for a while, then back: the limit counts only statuses 13 in a row.
TEST_F(CadenceJobRun, AServerBackInTimeGoesOn) {
    serve("[13, 13, 12, 13, 6]");
    EXPECT_TRUE(run(1, std::chrono::minutes(1)));
}

// A server out of reach is asked less and less often: over a limit of 1.2 s with a poll time of
// 100 ms, the growing pauses (0.2, 0.4 and 0.8 s) leave room for four requests where a steady poll
// time would make some twelve. Machine load only spaces them further apart. The run then says why:
// out of reach, or replies that could not be read.
TEST_F(CadenceJobRun, AServerOutOfReachIsAskedLessOften) {
    using standin::Fault;
    const std::string outOfReach = "Unable to contact the server";
    const std::string unreadable = "Unable to read the job's status from the server: ";
    const struct {
        const char* name;
        const char* statuses;
        std::optional<Fault> fault;
        std::string error;
    } cases[] = {
        {"the server says the job's server is out of reach", "[13]", std::nullopt, outOfReach},
        {"every poll meets HTTP 503", "[2]", Fault::httpError(503).on("GetJobStatus"),
         unreadable + "The server answered HTTP 503 (Service unavailable)"},
        {"every poll's reply is of another shape", "[2]",
         Fault::reply("<vlt:SomethingElseResponse><x>1</x></vlt:SomethingElseResponse>").on("GetJobStatus"),
         unreadable + "The server's reply was not the expected message"},
        {"every poll's connection is dropped", "[2]", Fault::of(Fault::Kind::drop).on("GetJobStatus"), outOfReach},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.statuses);
        if (c.fault) {
            server->inject(*c.fault, 1000);
        }
        EXPECT_FALSE(cadence::RunThatProtocol(*locator, holder->runner(), false, protocol, options, errors, details,
                                              holder->jobId, 100, kestrel::WideString(u"ann"), false,
                                              std::chrono::milliseconds(1200), std::chrono::seconds(30)));
        ASSERT_EQ(errors.getSize(), 1u);
        EXPECT_EQ(utf8(errors[0]), c.error);
        EXPECT_LE(count("GetJobStatus"), 4u);
        EXPECT_GE(count("GetJobStatus"), 2u);
        holder.reset();
    }
}

// A clock whose pauses pass at once: time moves only by them.
class PauseClock : public Farwire2::TickClock {
public:
    std::uint32_t now() override { return m_now; }
    void sleep(std::uint32_t milliseconds) override { m_now += milliseconds; }

private:
    std::uint32_t m_now = 0;
};

// With a limit of a minute the run gives up at the minute after the first failure, not at the end
// of the pause that would pass it: the pauses of 0.2 to 25.6 s end at 51 s, and the next is cut from
// 30 s to 9 s, after which no further poll is made.
TEST_F(CadenceJobRun, TheRunGivesUpAtTheLimitNotAPauseLater) {
    serve("[13]");
    PauseClock clock;
    holder->runner().SetClock(&clock);
    EXPECT_FALSE(cadence::RunThatProtocol(*locator, holder->runner(), false, protocol, options, errors, details,
                                          holder->jobId, 100, kestrel::WideString(u"ann"), false,
                                          std::chrono::minutes(1), std::chrono::seconds(30)));
    ASSERT_EQ(errors.getSize(), 1u);
    EXPECT_EQ(utf8(errors[0]), "Unable to contact the server");
    EXPECT_EQ(clock.now(), 60000u);
    EXPECT_EQ(count("GetJobStatus"), 9u);
    holder->runner().SetClock(nullptr);
}

// After giving up on a server out of reach, the release that closes the run waits only briefly for a
// server that does not answer (the calls' own receive time-out is 300 s here), and is not sent again.
TEST_F(CadenceJobRun, AfterGivingUpTheReleaseWaitsBriefly) {
    serve("[13]");
    EXPECT_FALSE(run(1, std::chrono::milliseconds(0)));
    server->inject(standin::Fault::of(standin::Fault::Kind::silent).on("ReleaseJob"));
    const auto start = std::chrono::steady_clock::now();
    holder.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(cadence::kClosingTimeoutSeconds + 25));
    EXPECT_EQ(count("ReleaseJob"), 1u);
}

// A holder told to leave the job to the server's release delay does not release it.
TEST_F(CadenceJobRun, AReleaseDelayLeavesTheJob) {
    serve("[6]");
    auto runner = std::make_unique<CRunnerSoap>(locator->GetSessionID(), locator->GetSettings());
    runner->SetEndpoint(cadence::wide(server->url("/veltrane/runner")).c_str());
    {
        cadence::RunnerHolder delayed(std::move(runner), 10);
        delayed.jobId = u"JOB-9";
    }
    EXPECT_EQ(count("ReleaseJob"), 0u);
}

}  // namespace
