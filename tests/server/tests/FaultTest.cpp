// Each injected fault as a bare stub meets it, and the stand-in's read limits.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "Client.h"

namespace standintest {
namespace {

using standin::Fault;

// The fault is queued for two calls, so the loop uses up both and the third call gets the real
// settings. One client makes all three calls, which shows that it recovers from a dropped
// connection without being rebuilt.
TEST(StandInFaults, DroppedConnectionsFailThenTheNextCallSucceeds) {
    standin::StandIn server(settingsScenario());
    server.inject(Fault::of(Fault::Kind::drop), 2);
    Client client(server);
    int error = 0;
    for (int i = 0; i < 2; ++i) {
        // A connection closed by the peer can surface as an end of file or as a TCP error,
        // depending on when the client notices, so either code is accepted.
        client.settings(error);
        EXPECT_TRUE(error == SOAP_EOF || error == SOAP_TCP_ERROR) << error;
    }
    EXPECT_EQ(client.settings(error), "RUNNERENDPOINT=" + server.url("/vlt/runner") + ";SERVERVERSION=20.1;");
    EXPECT_EQ(error, SOAP_OK);
}

TEST(StandInFaults, EachFaultGivesItsErrorCode) {
    struct Case {
        const char* what;
        Fault fault;
        // SOAP_OK is itself 0, so 0 can never be a wanted error code and is free to mark the cases
        // where the exact code doesn't matter.
        int expected;  // the error code, or 0: any error
    };
    const Case cases[] = {
        {"server fault", Fault::serverFault("Invalid Bastion token\nsecond line"), SOAP_SVR_FAULT},
        {"HTTP 503 page", Fault::httpError(503), 503},
        {"truncated", Fault::of(Fault::Kind::truncated), 0},
        {"not XML", Fault::of(Fault::Kind::notXml), 0},
        {"not HTTP", Fault::of(Fault::Kind::notHttp), 0},
    };
    for (const Case& c : cases) {
        standin::StandIn server(settingsScenario());
        server.inject(c.fault);
        Client client(server);
        int error = 0;
        client.settings(error);
        if (c.expected == 0) {
            EXPECT_NE(error, SOAP_OK) << c.what;
        } else {
            EXPECT_EQ(error, c.expected) << c.what;
        }
    }
}

TEST(StandInFaults, TheFaultDetailIsKept) {
    standin::StandIn server(settingsScenario());
    server.inject(Fault::serverFault("Invalid Bastion token\nsecond line"));
    Client client(server);
    NameValuePairArray pairs;
    // Calls the stub directly, since the fault detail has to be read from the client's context
    // afterwards.
    ASSERT_EQ(soap_call_vlt__GetConfigurationSettings(&client.context, client.endpoint.c_str(), "", &pairs),
              SOAP_SVR_FAULT);
    const char** detail = soap_faultdetail(&client.context);
    // soap_faultdetail returns a pointer to the detail string, so both levels are checked before
    // the text is read.
    ASSERT_TRUE(detail != nullptr && *detail != nullptr);
    EXPECT_NE(std::string(*detail).find("Invalid Bastion token\nsecond line"), std::string::npos) << *detail;
}

TEST(StandInFaults, ADelayLongerThanTheClientWaitsIsAnError) {
    standin::StandIn server(settingsScenario());
    server.inject(Fault::delayed(std::chrono::milliseconds(2000)));
    Client client(server);
    // A positive gSOAP timeout counts in seconds: the client gives up after 1 second, while the
    // answer is held back for 2.
    client.context.recv_timeout = 1;
    int error = 0;
    client.settings(error);
    EXPECT_EQ(error, SOAP_EOF);
}

// A held answer reaches the client only once the test lets it go; a stand-in that stops lets go
// of what it holds, so that a test that never releases it still ends.
TEST(StandInFaults, AHeldAnswerWaitsForItsRelease) {
    for (const bool release : {true, false}) {
        SCOPED_TRACE(release ? "released" : "the stand-in stops");
        std::optional<standin::StandIn> server(std::in_place, settingsScenario());
        server->inject(Fault::held());
        Client client(*server);
        // The call blocks until the answer arrives, so it runs on its own thread. The explicit
        // async policy matters: a deferred call would not start before get(), and nothing would
        // ever be held.
        std::future<int> answered = std::async(std::launch::async, [&client] {
            int error = 0;
            client.settings(error);
            return error;
        });
        for (int i = 0; i < 2000 && server->holding() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(server->holding(), 1);
        EXPECT_EQ(server->requests().size(), 1u) << "logged while it is held";
        EXPECT_EQ(answered.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        if (release) {
            server->release();
            EXPECT_EQ(answered.wait_for(std::chrono::seconds(5)), std::future_status::ready);
            EXPECT_EQ(server->holding(), 0);
        } else {
            server.reset();
        }
        EXPECT_EQ(answered.get(), SOAP_OK);
    }
}

// A client that sends half a request and waits is cut off at the read time limit; the stand-in
// goes on serving others.
TEST(StandInFaults, AStalledClientIsCutOff) {
    standin::Limits limits;
    // Short enough to keep the test quick; the normal call at the end has to fit within the same
    // limit.
    limits.read = std::chrono::milliseconds(200);
    standin::StandIn server(settingsScenario(), nullptr, true, limits);
    const int stalled = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
    ASSERT_EQ(::connect(stalled, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Announces 100 body bytes but carries only the two of "<a", so the server keeps waiting for
    // the other 98.
    const char half[] = "POST /vlt/locator HTTP/1.1\r\nContent-Length: 100\r\n\r\n<a";
    // The size is reduced by one to leave out the string's terminating null, which would otherwise
    // count as a third body byte.
    ASSERT_GT(::send(stalled, half, sizeof half - 1, 0), 0);
    char byte;
    // Blocks until the server acts. A result of 0 is an orderly close, whereas an error reply
    // would have returned 1.
    EXPECT_EQ(::recv(stalled, &byte, 1, 0), 0);  // closed without an answer
    ::close(stalled);
    Client client(server);
    int error = 0;
    client.settings(error);
    EXPECT_EQ(error, SOAP_OK);
    // Only the complete call is logged; the request that was cut off never enters the list.
    EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
}  // namespace standintest
