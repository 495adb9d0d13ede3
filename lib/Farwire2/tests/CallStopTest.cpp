// Stopping a call in flight from another thread: the SOAP call frame of CSoapBase and the HTTP client
// CHttp, each against a stand-in that does not answer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ConfigurationReply.h"
#include "Farwire2/SoapBase.h"
#include "Farwire2/SoapExceptions.h"
#include "StandIn/StandIn.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "soapH.h"
#include "zqcore/Http.h"

namespace Farwire2Test {
namespace {

using StopClock = std::chrono::steady_clock;
// A stopped call ends in milliseconds; the receive time-out it would otherwise wait out is 300 s.
constexpr std::chrono::seconds kStopBound{1};

// A wrapper with one operation, as the service wrappers write theirs.
class StoppableWrapper : public CSoapBase {
public:
    StoppableWrapper(const char16_t* endpoint, const char16_t* locator)
        : CSoapBase(endpoint, u"SID-1", locator, false) {
        InitializeSoapStruct(true, "wslocator.dll", true);
    }
    void ListMethods(MethodMap&) const override {}
    void GetDefaultMethods(MethodMap&) const override {}

    std::string GetMessage() {
        std::string out;
        StringArray messages;
        callService(
            u"StoppableWrapper", u"GetMessage", u"soap_call_vlt__GetMessages() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetMessages(context, endpoint, nullptr, session, &messages);
            },
            [&] { out = messages.__size > 0 && messages.__ptr[0] != nullptr ? messages.__ptr[0] : ""; });
        return out;
    }
};

// Runs the request on a thread of its own, stops it once the stand-in has read the request, and
// gives the lines of the error it raised (none when it raised none) and how long after the stop it
// ended.
struct StoppedRequest {
    std::vector<std::string> lines;
    StopClock::duration afterStop{};
};

StoppedRequest stopInFlight(const std::function<std::size_t()>& requestsRead, const std::function<void()>& request,
                            const std::function<void()>& stop) {
    const std::size_t before = requestsRead();
    StoppedRequest outcome;
    StopClock::time_point ended;
    std::thread caller([&] {
        try {
            request();
        } catch (const kestrel::Exception& e) {
            for (unsigned int i = 0; i < e.getMessageTotal(); ++i) {
                outcome.lines.push_back(kestrel::test::narrow(e.getErrorMessage(i)));
            }
        }
        ended = StopClock::now();
    });
    while (requestsRead() == before) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const StopClock::time_point stopped = StopClock::now();
    stop();
    caller.join();
    outcome.afterStop = ended - stopped;
    return outcome;
}

// The stand-in serves the locator's settings and answers GetMessages with "hello".
class CallStopThreads : public testing::Test {
protected:
    CallStopThreads() : server(scenario()) {}

    static standin::Scenario scenario() {
        standin::Scenario s;
        s.users.push_back({"u", "p", "SID-1", {}});
        s.settings = {{"ROOT", "{self}/veltrane"}};
        s.replies["GetMessages"] = messagesReply("hello");
        return s;
    }

    std::size_t calls() const {
        std::size_t count = 0;
        for (const standin::HttpRequest& r : server.requests()) {
            count += r.path == "/vlt/test" ? 1 : 0;
        }
        return count;
    }

    standin::StandIn server;
};

TEST_F(CallStopThreads, AStoppedCallRaisesAtOnceAndTheNextCallWorks) {
    const std::u16string endpoint = server.wideUrl("/vlt/test");
    const std::u16string locator = server.wideUrl("/vlt/locator");
    StoppableWrapper wrapper(endpoint.c_str(), locator.c_str());
    wrapper.requestStop();  // between calls: nothing to stop, and nothing kept for the next call
    ASSERT_EQ(wrapper.GetMessage(), "hello");

    const struct {
        const char* proves;
        standin::Fault fault;
        int times;
    } rows[] = {
        // over the connection the first call kept alive
        {"a server that never answers", standin::Fault::of(standin::Fault::Kind::silent), 1},
        // the stop meets the call between attempts or in one: no retry follows it
        {"a connection lost again and again", standin::Fault::of(standin::Fault::Kind::drop), 6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.proves);
        server.inject(row.fault, row.times);
        const std::size_t before = calls();
        const StoppedRequest outcome = stopInFlight([&] { return calls(); }, [&] { wrapper.GetMessage(); },
                                                    [&] { wrapper.requestStop(); });
        EXPECT_LT(outcome.afterStop, kStopBound);
        ASSERT_GE(outcome.lines.size(), 3u) << "a SoapException";
        EXPECT_EQ(outcome.lines.front(), "The call was stopped before the server answered");
        EXPECT_EQ(outcome.lines[outcome.lines.size() - 2], "soap_call_vlt__GetMessages() failed");
        EXPECT_LE(calls() - before, 2u) << "no retry after the stop";
        // The drops the stop left over are retried away by the next call.
        EXPECT_EQ(wrapper.GetMessage(), "hello") << "the next call on the same wrapper";
    }
}

TEST(HttpStopThreads, AStoppedRequestRaisesAtOnceAndTheNextRequestWorks) {
    standin::StandIn server([](const standin::HttpRequest&) {
        return std::optional<standin::HttpAnswer>(standin::HttpAnswer{200, "fine", "text/plain"});
    });
    const std::u16string url = server.wideUrl("/page");
    const std::string stoppedText = "The request to " + server.url("/page") + " was stopped";
    CHttp http;
    http.requestStop();  // no request open: nothing to stop

    const struct {
        const char* proves;
        std::function<void()> request;
    } rows[] = {
        {"a GET waiting for its answer", [&] { http.Open(url.c_str()); }},
        {"a POST waiting for its answer",
         [&] {
             http.OpenConnect(url.c_str(), CHttp::VerbPost, CHttp::LengthChunked, CHttp::FormRaw);
             http.Write("body", 4);
             http.CheckResponseHeader(300000, false);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.proves);
        server.inject(standin::Fault::of(standin::Fault::Kind::silent));
        const StoppedRequest outcome = stopInFlight([&] { return server.requests().size(); }, row.request,
                                                    [&] { http.requestStop(); });
        EXPECT_LT(outcome.afterStop, kStopBound);
        ASSERT_FALSE(outcome.lines.empty());
        EXPECT_EQ(outcome.lines.front(), stoppedText);

        ASSERT_TRUE(http.Open(url.c_str())) << "the next request on the same client";
        kestrel::Array<unsigned char> body;
        http.ReadAll(body);
        std::string text;
        for (std::uint32_t i = 0; i < body.getSize(); ++i) {
            text += static_cast<char>(body[i]);
        }
        EXPECT_EQ(text, "fine");
    }
}

}  // namespace
}  // namespace Farwire2Test
