// Tests of the server-status picture and its worker: the status pages (fixtures), the details text,
// and the worker against the stand-in (session header, sign-on route, an unreachable page, a page
// held back while polling is switched off).
#include "connection/model/ServerStatusUpdater.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "Farwire2/SoapBase.h"
#include "connection/model/ServerStatusPicture.h"
#include "StandIn/StandIn.h"
#include "StandIn/TlsMaterial.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqcore/File.h"
#include "zqcore/Http.h"
#include "zqcore/ProcessContextAdapter.h"

namespace {

using Clock = std::chrono::steady_clock;

// An empty NarrowString may hand out null, from which a std::string must not be built; null
// becomes empty text here.
std::string text(const kestrel::NarrowString& s) { return s.c_str() != nullptr ? s.c_str() : ""; }

// Reads a page on top of the given picture. The picture is taken by value, so the caller's copy
// stays as it was, and a later cycle is played by passing in the result of an earlier one.
ServerStatusPicture readFixture(const std::string& name, std::uint32_t mask, ServerStatusPicture picture = {}) {
    zqFile page;
    const std::u16string path = kestrel::test::widen(std::string(QUILLON_CONNECTION_TEST_DATA) + "/" + name);
    EXPECT_TRUE(page.Open(path.c_str(), zqFile::ModeRead, zqFile::EncodingUTF8, false)) << name;
    picture.ReadStatusPage(page, mask);
    return picture;
}

// The old content of the buffer shows that GetDetails replaces the text even when it has nothing
// to say.
std::string details(const ServerStatusPicture& picture) {
    kestrel::NarrowString out("stale");
    picture.GetDetails(out);
    return text(out);
}

TEST(ServerStatusPicture, StatusPagesSetLevelTextAndColour) {
    struct Case {
        const char* file;
        std::int32_t level;
        const char* text;
        std::uint32_t colour;
        const char* proves;
    };
    // 0xFFFFFF is the colour of a picture that has read none, which is why the row with the short
    // colour ends with it. Colours keep red in the low byte and blue in the high one.
    const Case cases[] = {
        {"status-index-only.txt", 4, "Resource level is", 0xFFFFFF, "the text alone is trimmed, no trailing blank"},
        {"status-capital-keys.txt", 2, "Resource level is Busy", 0x0080FF, "keys ignore the case of A-Z"},
        {"status-maintenance.txt", -3,
         "Access to the server is disabled while the administrator has enabled maintenance mode: back at noon",
         0xDDDDDD, "after maintenance mode text and colour lines change nothing"},
        {"status-short-colour.txt", 1, "Resource level is Ready", 0xFFFFFF, "a short colour keeps the colour"},
        {"status-first-cycle.txt", 3, "Resource level is Ready", 0x7FFF00, "red in the low byte; CR LF lines"},
    };
    for (const Case& c : cases) {
        // Each row starts from a new picture and waits for every line of a first cycle, so no row
        // depends on the one before.
        const ServerStatusPicture picture = readFixture(c.file, 0x1FF);
        EXPECT_EQ(picture.level, c.level) << c.proves;
        EXPECT_EQ(text(picture.text), c.text) << c.proves;
        EXPECT_EQ(picture.colour, c.colour) << c.proves;
    }
}

TEST(ServerStatusPicture, InstalledFiguresOfTheFirstCycleStayInTheDetails) {
    ServerStatusPicture picture = readFixture("status-first-cycle.txt", 0x1FF);
    EXPECT_EQ(details(picture),
              "\nCPU Usage:            42%\nCommit Charge:     4096M / 16384M (25%)\nPhysical Memory:   2048M / 8192M (25%)");
    // A later cycle asks without the installed memory; a colour that is not hexadecimal keeps the colour.
    picture = readFixture("status-later-cycle.txt", 0x1D7, picture);
    // The colour is still that of the first page, because the bad value of the second changes
    // nothing.
    EXPECT_EQ(picture.colour, 0x7FFF00u);
    // The installed totals come from the first page and the used figures from the second: 8192 of
    // 16384 is 50%. Percentages are cut and not rounded, so 1024 of 8192, which is 12.5%, shows as
    // 12%.
    EXPECT_EQ(details(picture),
              "\nCPU Usage:            7%\nCommit Charge:     8192M / 16384M (50%)\nPhysical Memory:   1024M / 8192M (12%)");
    // An installed total of 0 suppresses its line; a load balancer shows no details.
    picture.SetSysInfoOrStatus(ServerStatusPicture::InstalledCommitMemory, "0");
    // A total of 0 gives no percentage to work out. Just the line of that total goes; the physical
    // memory has its own total and stays.
    EXPECT_EQ(details(picture), "\nCPU Usage:            7%\nPhysical Memory:   1024M / 8192M (12%)");
    // The figures are still in the picture; the kind alone silences them.
    picture.kind = ServerStatusPicture::KindLoadBalancer;
    EXPECT_EQ(details(picture), "");
    EXPECT_EQ(details(ServerStatusPicture()), "") << "no figures, no details";
}

TEST(ServerStatusPicture, TheReadStopsOnceEveryExpectedLineWasSeen) {
    // Mask 1: only the level line is waited for, so the text line after it is never read.
    const ServerStatusPicture picture = readFixture("status-capital-keys.txt", 1);
    EXPECT_EQ(picture.level, 2);
    // With the full mask the same file gives "Resource level is Busy", so the missing word shows
    // that the read ended early.
    EXPECT_EQ(text(picture.text), "Resource level is");
}

TEST(ServerStatusPicture, AFailedAllocationWhileReadingEndsInACleanErrorAndLeavesTheShownPictureAlone) {
    std::string page;
    {
        // The file is read once, before the loop, so that its own allocations are not among those
        // made to fail.
        zqFile fixture;
        const std::u16string path =
            kestrel::test::widen(std::string(QUILLON_CONNECTION_TEST_DATA) + "/status-first-cycle.txt");
        ASSERT_TRUE(fixture.Open(path.c_str(), zqFile::ModeRead, zqFile::EncodingUTF8, false));
        page.resize(static_cast<std::size_t>(fixture.GetLength()));
        fixture.Read(page.data(), static_cast<std::uint32_t>(page.size()));
    }
    const std::uint64_t allocations = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        const ServerStatusPicture shown;
        ServerStatusPicture read = shown;  // the worker reads into a copy and publishes it whole
        // The failures are aimed at the work inside this call. The two pictures are made before
        // it, so they exist whichever allocation fails.
        run([&] {
            zqFile memory;
            memory.OpenMemory(page.data(), static_cast<std::uint32_t>(page.size()));
            read.ReadStatusPage(memory, 0x1FF);
        });
        // The new picture's starting text must still be there after every failure, whatever state
        // the copy was left in.
        EXPECT_EQ(text(shown.text), "Undefined");
    });
    // Guards the test itself: if nothing had been allocated, no failure would have been tried and
    // the loop would have proved nothing.
    EXPECT_GT(allocations, 0u);
}

TEST(ServerStatusPicture, ColourTexts) {
    struct Case {
        const char* value;
        std::uint32_t colour;
    };
    // The six digits after the blank are read as red, green and blue and stored in reverse: "
    // 0a0b0c" becomes 0x0C0B0A. Further digits are ignored, so " ABCDEF99" gives 0xEFCDAB. Without
    // a blank, with five digits or with a letter beyond f, the old colour stays.
    const Case cases[] = {
        {" 0a0b0c", 0x0C0B0A}, {"x 102030", 0x302010}, {" 10203", 0x123456}, {"102030", 0x123456},
        {" 1020zz", 0x123456}, {" ABCDEF99", 0xEFCDAB},
    };
    for (const Case& c : cases) {
        ServerStatusPicture picture;
        // A starting colour that no row would set, so a kept colour can be told from one that was
        // read.
        picture.colour = 0x123456;
        picture.SetCurrentStatusColor(c.value);
        EXPECT_EQ(picture.colour, c.colour) << c.value;
    }
}

// A connection over the stand-in, as the status thread sees it.
class StandInConnection : public iServerStatusConnection {
public:
    // The root address is copied here, so the server must already have its final address, TLS
    // included, when the connection is made.
    explicit StandInConnection(const standin::StandIn& server)
        : m_root(kestrel::test::widen(server.url("")).c_str()) {}
    // Called from the worker thread. It counts the calls and reports success without asking the
    // server.
    bool ExtendSession(CHttp&) override {
        ++extensions;
        return true;
    }
    kestrel::WideString GetWebRootAddress() override { return m_root; }
    kestrel::WideString GetRootAddress() override { return m_root; }
    kestrel::WideString GetStatusSessionID() override { return kestrel::WideString(u"S1"); }
    bool IsInCluster() override { return false; }
    bool IsGrid() override { return false; }
    bool IsInLoadBalancer() override { return loadBalancer; }

    // Atomic because the worker counts up while the test reads.
    std::atomic<int> extensions{0};
    // Not atomic, so it must be set before the worker starts and left alone while it runs.
    bool loadBalancer = false;

private:
    kestrel::WideString m_root;
};

template <class Condition>
bool waitFor(Condition condition) {
    // The limit of 20 seconds leaves room for a second status cycle, which comes 5 seconds after
    // the first. The steady clock is not moved by changes to the system time.
    const auto until = Clock::now() + std::chrono::seconds(20);
    // The condition is tested before the time, so one that already holds succeeds without a sleep.
    while (!condition()) {
        if (Clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::vector<standin::HttpRequest> statusRequests(const standin::StandIn& server) {
    std::vector<standin::HttpRequest> found;
    for (const standin::HttpRequest& request : server.requests()) {
        if (request.path.find("/serverstatus") != std::string::npos) {
            found.push_back(request);
        }
    }
    return found;
}

std::int32_t levelOf(const CServerStatusUpdater& updater, std::string* statusText = nullptr,
                     std::uint32_t* colour = nullptr) {
    kestrel::NarrowString textOut;
    kestrel::NarrowString detailsOut;
    std::uint32_t colourOut = 0;
    std::int32_t kind = 0;
    // Level, text and colour come from one call, so they belong to the same picture even while the
    // worker publishes a new one. A caller passes null for what it does not need.
    const std::int32_t level = updater.GetCurrentStatus(textOut, colourOut, kind, detailsOut);
    if (statusText != nullptr) {
        *statusText = text(textOut);
    }
    if (colour != nullptr) {
        *colour = colourOut;
    }
    return level;
}

standin::Scenario statusScenario() {
    standin::Scenario scenario;
    // Level 5 differs from the 0 before any page and from the -1 of a failed one, so waiting for 5
    // means waiting for a page that was read.
    scenario.designer.statusLines = {"availability.index: 5", "availability.text: Ready", "sysstatus.cpu-usage: 12"};
    return scenario;
}

TEST(ServerStatusUpdater, AWorkerReadsThePageWithTheSessionAndStops) {
    standin::StandIn server(statusScenario());
    // Declared before the updater and therefore destroyed after it. The worker uses the connection
    // through a plain pointer, which must stay valid until the thread has ended.
    StandInConnection connection(server);
    CServerStatusUpdater updater;
    EXPECT_EQ(levelOf(updater), 0);
    ASSERT_TRUE(updater.StartWorkerThread(&connection));
    EXPECT_TRUE(updater.IsPollingOn());
    ASSERT_TRUE(waitFor([&] { return levelOf(updater) == 5; }));
    std::string statusText;
    levelOf(updater, &statusText);
    EXPECT_EQ(statusText, "Resource level is Ready");
    // At least one and not exactly one, because another cycle may have begun by now.
    EXPECT_GE(connection.extensions.load(), 1);

    const std::vector<standin::HttpRequest> requests = statusRequests(server);
    // A fatal check, because the first request is indexed below.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].path, "/veltrane/serverstatus");
    EXPECT_EQ(requests[0].query, "format=text&availability_gui=1&sysstatus=1&sysinfo=1");
    EXPECT_EQ(requests[0].header("X-Kestrel-Session"), "S1");

    EXPECT_TRUE(updater.StopWorkerThread());
    EXPECT_FALSE(updater.IsThreadActive());
    EXPECT_FALSE(updater.IsPollingOn());
    EXPECT_FALSE(updater.StopWorkerThread()) << "no thread: false, polling stays off";
    // This restarts a lost worker while polling is on. The stop above switched polling off, so the
    // call has no effect.
    updater.EnsureThreadIsActive(&connection);
    EXPECT_FALSE(updater.IsThreadActive()) << "polling off: nothing is started";
}

TEST(ServerStatusUpdater, ThePageIsReadOverTlsTrustingTheStoreOfTheServiceCalls) {
    kestrel::test::TempFolder folder;
    standin::TlsMaterial material;
    material.writeCaFile((folder.path() / "ca.pem").string());
    // Set before the server and the worker exist and declared ahead of them, so the trust store is
    // in place for as long as the worker can open a page.
    kestrel::test::ScopedEnv trust("SSL_CERT_FILE", (folder.path() / "ca.pem").c_str());
    standin::StandIn server(statusScenario());
    // Must come before the connection is made, since the connection copies the server's address in
    // its constructor.
    server.useTls(material.trusted());
    StandInConnection connection(server);
    CServerStatusUpdater updater;
    ASSERT_TRUE(updater.StartWorkerThread(&connection));
    // Waits for any result and not for 5. A refused certificate would give -1 and end the wait at
    // once, and the check after the stop would then report the level.
    ASSERT_TRUE(waitFor([&] { return levelOf(updater) != 0; }));
    updater.StopWorkerThread();
    EXPECT_EQ(levelOf(updater), 5);
}

TEST(ServerStatusUpdater, AfterASignOnThePageIsUnderAuthWithTheSignOnContext) {
    standin::StandIn server(statusScenario());
    StandInConnection connection(server);
    connection.loadBalancer = true;
    kestrel::Ptr<ProcessContextAdapter> signOn(ProcessContextAdapter::newInstance());
    signOn->SetSessionID(u"SSO-1");
    signOn->SetSendSessionKey(true);
    CServerStatusUpdater updater;
    // Route and context are set before the start, so that even the first request goes to /auth.
    // The session there is SSO-1 from the context, not the S1 that the connection would give.
    updater.SetSingleSignOn(true, signOn.get());
    ASSERT_TRUE(updater.StartWorkerThread(&connection));
    // Waits for the level as well as the request, because a request is recorded before its page
    // has been read.
    ASSERT_TRUE(waitFor([&] { return !statusRequests(server).empty() && levelOf(updater) == 5; }));
    updater.StopWorkerThread();
    const standin::HttpRequest request = statusRequests(server).front();
    EXPECT_EQ(request.path, "/auth/serverstatus");
    EXPECT_EQ(request.header("X-Kestrel-Session"), "SSO-1");
    kestrel::NarrowString textOut;
    kestrel::NarrowString detailsOut("stale");
    std::uint32_t colour = 0;
    std::int32_t kind = 0;
    updater.GetCurrentStatus(textOut, colour, kind, detailsOut);
    // The worker takes the kind from the connection, where loadBalancer was set before the start.
    EXPECT_EQ(kind, ServerStatusPicture::KindLoadBalancer);
    EXPECT_EQ(text(detailsOut), "") << "a load balancer has no details";
}

TEST(ServerStatusUpdater, AnUnreachablePageMarksTheServerNotConnectedUntilAPageOpensAgain) {
    standin::StandIn server(statusScenario());
    // The fault meets the first request for the page; the next cycle gets through, which the
    // second half of the test relies on.
    server.inject(standin::Fault::httpError(503).on("/veltrane/serverstatus"));
    StandInConnection connection(server);
    // The connected mark is kept by host and port, the same form that ServerNameOfRoot makes from
    // the root address.
    const std::u16string name = u"127.0.0.1:" + kestrel::test::widen(std::to_string(server.port()));
    CServerStatusUpdater updater;
    ASSERT_TRUE(updater.StartWorkerThread(&connection));
    ASSERT_TRUE(waitFor([&] { return levelOf(updater) == -1; }));
    std::string statusText;
    std::uint32_t colour = 0;
    levelOf(updater, &statusText, &colour);
    EXPECT_EQ(statusText, "Resource level is Inaccessible");
    EXPECT_EQ(colour, 0xDDDDDDu);
    // The mark is asked of the class, so the worker's failure is visible to code that does not
    // know the updater.
    EXPECT_FALSE(CSoapBase::ServerIsConnected(name.c_str()));
    // The next cycle, 5000 ms later, opens the page again: connected.
    ASSERT_TRUE(waitFor([&] { return levelOf(updater) == 5; }));
    EXPECT_TRUE(CSoapBase::ServerIsConnected(name.c_str()));
    // Set back by hand, because the successful cycle has already marked the server connected and
    // the effect of the stop could not be seen otherwise.
    CSoapBase::SetServerIsConnected(name.c_str(), false);
    updater.StopWorkerThread();
    EXPECT_TRUE(CSoapBase::ServerIsConnected(name.c_str())) << "the end of the thread marks it connected";
}

TEST(ServerStatusUpdater, SwitchingOffWhileAPageIsHeldBackStopsItsRequest) {
    standin::StandIn server(statusScenario());
    // The delay is longer than waitFor's 20 seconds, so the page cannot arrive while the test is
    // waiting for the request.
    server.inject(standin::Fault::delayed(std::chrono::seconds(30)).on("/veltrane/serverstatus"));
    StandInConnection connection(server);
    CServerStatusUpdater updater;
    ASSERT_TRUE(updater.StartWorkerThread(&connection));
    // The stop must meet a request that is under way. Without this wait it could come before the
    // page was asked for.
    ASSERT_TRUE(waitFor([&] { return !statusRequests(server).empty(); }));
    EXPECT_TRUE(updater.StopWorkerThread());
    EXPECT_FALSE(updater.IsThreadActive());
    // The page never arrived: its stopped open showed the server inaccessible.
    EXPECT_EQ(levelOf(updater), -1);
}

TEST(ServerStatusUpdater, ARestartedWorkerAsksForTheInstalledMemoryAgain) {
    standin::StandIn server(statusScenario());
    StandInConnection connection(server);
    CServerStatusUpdater updater;
    // The second start comes without a stop in between. Run 0 waits for one request and run 1 for
    // two, so each start is seen to ask for the page.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(updater.StartWorkerThread(&connection));
        ASSERT_TRUE(waitFor([&] { return statusRequests(server).size() > static_cast<std::size_t>(run); }));
    }
    updater.StopWorkerThread();
    const std::vector<standin::HttpRequest> requests = statusRequests(server);
    // Just the first two requests are looked at, one for each start. A second request without
    // sysinfo=1 would mean that the new worker had gone on as if in a later cycle, without the
    // installed totals.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(requests[i].query.find("&sysinfo=1"), std::string::npos) << i;
    }
}

}  // namespace
