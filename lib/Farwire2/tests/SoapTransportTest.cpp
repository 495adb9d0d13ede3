// The transport: time-outs from the settings store, the refusal of in-process calls, a silent
// server, and the masking of traces.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ConfigurationReply.h"
#include "Farwire2/SessionSettings.h"
#include "Farwire2/SoapStruct.h"
#include "Farwire2/XmldbSoap.h"
#include "StandIn/StandIn.h"
#include "SoapTransport.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "soapH.h"
#include "kestrelCore/Exception.h"
#include "zqcore/Http.h"
#include "zqcore/HttpCookieStore.h"
#include "zqcore/Settings.h"

namespace Farwire2Test {
namespace {

// The settings store in a folder of the test's own, and time-outs read anew.
class SoapTransportTest : public testing::Test {
protected:
    SoapTransportTest() : m_config("XDG_CONFIG_HOME", m_temp.path().c_str()) { Farwire2::resetTransportTimeouts(); }
    ~SoapTransportTest() override { Farwire2::resetTransportTimeouts(); }

    static void setTimeout(const char16_t* name, std::int32_t seconds) {
        zqSettings::SetValue(u"Software\\Veltrane", name, zqSettingValue::ofInt32(seconds));
    }

    kestrel::test::TempFolder m_temp;
    kestrel::test::ScopedEnv m_config;
};

// A stand-in that answers GetMessages with the message, whatever the session.
standin::Scenario messagesScenario(const std::string& message) {
    standin::Scenario s;
    s.checkSessions = false;
    s.replies["GetMessages"] = messagesReply(message);
    return s;
}

TEST_F(SoapTransportTest, TimeoutsComeFromTheSettingsStoreOrTheirDefaults) {
    SoapUtils::SoapStruct defaults(true, nullptr, true, false, nullptr);
    EXPECT_EQ(defaults.m_soap->connect_timeout, 2);
    EXPECT_EQ(defaults.m_soap->recv_timeout, 300);
    EXPECT_EQ(defaults.m_soap->send_timeout, 300);
    Farwire2::resetTransportTimeouts();
    setTimeout(u"SoapConnectTimeOut", 7);
    setTimeout(u"SoapReceiveTimeOut", 1);
    SoapUtils::SoapStruct stored(true, nullptr, true, false, nullptr);
    EXPECT_EQ(stored.m_soap->connect_timeout, 7);
    EXPECT_EQ(stored.m_soap->recv_timeout, 1);
}

// The HTTP client gets the connect time-out in milliseconds.
TEST_F(SoapTransportTest, TheHttpClientGetsTheConnectTimeout) {
    kestrel::Ptr<CHttpCookieStore> store(CHttpCookieStore::newInstance());
    SoapUtils::SoapStruct defaults(true, nullptr, true, false, store.get());
    ASSERT_NE(defaults.m_http, nullptr);
    EXPECT_EQ(defaults.m_http->GetConnectTimeout(), 2000u);
    Farwire2::resetTransportTimeouts();
    setTimeout(u"SoapConnectTimeOut", 5);
    SoapUtils::SoapStruct stored(true, nullptr, true, false, store.get());
    EXPECT_EQ(stored.m_http->GetConnectTimeout(), 5000u);
}

TEST_F(SoapTransportTest, ASilentServerEndsTheCall) {
    setTimeout(u"SoapReceiveTimeOut", 1);
    standin::StandIn server(messagesScenario("late"));
    // The request is read and not answered while the stand-in lives.
    server.inject(standin::Fault::delayed(std::chrono::minutes(10)));
    SoapUtils::SoapStruct s(true, nullptr, true, false, nullptr);
    StringArray messages;
    const int result = soap_call_vlt__GetMessages(s.m_soap, server.url("/vlt/locator").c_str(), nullptr,
                                                  const_cast<char*>("SID"), &messages);
    EXPECT_NE(result, SOAP_OK);
}

TEST_F(SoapTransportTest, KeepAliveAndCompressionSetTheOutputMode) {
    const struct {
        bool keepAlive;
        bool compress;
        int mode;  // the bits of the output mode that the set-up chooses
    } rows[] = {{true, false, SOAP_IO_KEEPALIVE | SOAP_IO_STORE},
                {true, true, SOAP_ENC_ZLIB | SOAP_IO_KEEPALIVE | SOAP_IO_CHUNK},
                {false, true, SOAP_ENC_ZLIB | SOAP_IO_CHUNK}};
    for (const auto& row : rows) {
        SoapUtils::SoapStruct s(true, nullptr, row.keepAlive, row.compress, nullptr);
        EXPECT_EQ(s.m_soap->omode & (SOAP_ENC_ZLIB | SOAP_IO_KEEPALIVE | SOAP_IO), row.mode)
            << row.keepAlive << row.compress;
    }
}

// A request is offered to the socket whole before the library waits for it: one larger than the
// socket takes at once goes on from where the socket stopped, and a kept-alive connection carries
// the next request after it, on the same connection.
TEST_F(SoapTransportTest, ARequestLargerThanTheSocketTakesAtOnceArrivesWhole) {
    standin::StandIn server(messagesScenario("taken"));
    SoapUtils::SoapStruct s(true, nullptr, true, false, nullptr);
    const std::string url = server.url("/vlt/locator");
    // Numbers one after another: a piece sent twice or left out shows.
    std::string large;
    for (int i = 0; large.size() < (16u << 20); ++i) {
        large += std::to_string(i) + ",";
    }
    for (const std::string& session : {large, std::string("SID")}) {
        StringArray messages;
        ASSERT_EQ(soap_call_vlt__GetMessages(s.m_soap, url.c_str(), nullptr, const_cast<char*>(session.c_str()),
                                             &messages),
                  SOAP_OK)
            << session.size();
        ASSERT_EQ(messages.__size, 1);
        EXPECT_STREQ(messages.__ptr[0], "taken");
        soap_destroy(s.m_soap);
        soap_end(s.m_soap);
    }
    const std::vector<standin::HttpRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].body.find(large), std::string::npos);
    EXPECT_EQ(requests[0].bodySize, requests[0].body.size());
    EXPECT_EQ(requests[1].connection, requests[0].connection);
}

TEST_F(SoapTransportTest, InProcessCallsAreRefusedNeverAnEmptySuccess) {
    SoapUtils::SoapStruct s(false, "wsrunner.dll", true, false, nullptr);
    StringArray messages;
    const int result = soap_call_vlt__GetMessages(s.m_soap, "http://localhost/vlt/runner", nullptr,
                                                  const_cast<char*>("SID"), &messages);
    EXPECT_EQ(result, SOAP_SVR_FAULT);
    ASSERT_NE(s.m_soap->fault, nullptr);
    EXPECT_STREQ(s.m_soap->fault->detail->__any, "In-process service calls are not available: wsrunner.dll");
    EXPECT_EQ(kestrel::test::raised([] { SoapUtils::SoapStruct bad(false, nullptr, true, false, nullptr); }),
              "Invalid Dll name SoapStruct constructor");
}

// With the proxy trace on, a log-on leaves neither the password nor the session it got in the log.
TEST_F(SoapTransportTest, ATracedLoginLeavesNoSecretInTheLog) {
    standin::Scenario scenario;
    scenario.users.push_back({"user", "s3cret", "SID-1", {}});
    standin::StandIn server(scenario);
    kestrel::test::clearErrorLog();
    kestrel::Exception::setDebugTarget("ClientProxyDebug", true);
    std::string session;
    {
        SoapUtils::SoapStruct s(true, nullptr, true, false, nullptr);
        char* sessionId = nullptr;
        EXPECT_EQ(soap_call_vlt__Login(s.m_soap, server.url("/vlt/locator").c_str(), nullptr, const_cast<char*>("user"),
                                       const_cast<char*>("s3cret"), const_cast<char*>("Quillon"),
                                       const_cast<char*>("20.1"), const_cast<char*>("box"), sessionId),
                  SOAP_OK);
        session = sessionId != nullptr ? sessionId : "";
    }
    kestrel::Exception::setDebugTarget("ClientProxyDebug", false);
    EXPECT_EQ(session, "SID-1");
    bool traced = false;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        EXPECT_EQ(line.find("SID-1"), std::string::npos) << line;
        traced = traced || line.find("stdsoap2::fsend: starting") != std::string::npos;
    }
    EXPECT_TRUE(traced);
}

// The header values that an upload to another server hands on (its authorization among them) are
// the caller's secrets: the traced request shows neither them nor the session.
TEST_F(SoapTransportTest, ATracedUploadToAnotherServerLeavesNoHeaderValueInTheLog) {
    standin::Scenario scenario;
    scenario.users.push_back({"user", "pw", "SID-77", {}});
    scenario.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"}};
    scenario.methods = "1;UploadComponentToRemoteQNServer";
    scenario.replies["UploadComponentToRemoteQNServer"] = "<vlt:EmptyResponse/>";
    standin::StandIn server(scenario);
    const CSessionSettings settings(server.wideUrl("/vlt/locator").c_str());
    CXmldbSoap client(server.wideUrl("/vlt/xmldb").c_str(), u"SID-77", settings);
    CXmldbSoap::TextMap headers(31);
    headers.put(kestrel::WideString(u"Authorization"), kestrel::WideString(u"Basic dXNlcjpzM2NyZXQ="));
    headers.put(kestrel::WideString(u"X-Password"), kestrel::WideString(u"s3cret"));
    client.UploadComponentToRemoteQNServer(u"Components/Filter", u"other-host", u"D:\\drop", headers, 0);
    kestrel::test::clearErrorLog();
    kestrel::Exception::setDebugTarget("ClientProxyDebug", true);
    client.UploadComponentToRemoteQNServer(u"Components/Filter", u"other-host", u"D:\\drop", headers, 0);
    kestrel::Exception::setDebugTarget("ClientProxyDebug", false);
    bool traced = false;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        for (const char* secret : {"dXNlcjpzM2NyZXQ=", "s3cret", "SID-77"}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in " << line;
        }
        traced = traced || line.find("<vlt:UploadComponentToRemoteQNServer>") != std::string::npos;
    }
    EXPECT_TRUE(traced);
    // The server still got them.
    EXPECT_NE(server.requests().back().body.find("dXNlcjpzM2NyZXQ="), std::string::npos);
}

// The HTTP client road: the client writes its own request line and Host; the message's own headers
// go as extra headers, and a compressed request goes out chunked.
TEST_F(SoapTransportTest, TheHttpClientRoadPassesTheMessageHeadersOnly) {
    standin::StandIn server(messagesScenario("hello"));
    kestrel::Ptr<CHttpCookieStore> store(CHttpCookieStore::newInstance());
    for (const bool compress : {false, true}) {
        SCOPED_TRACE(compress);
        SoapUtils::SoapStruct s(true, nullptr, true, compress, store.get());
        ASSERT_TRUE(s.m_useCHttp);
        StringArray messages;
        ASSERT_EQ(soap_call_vlt__GetMessages(s.m_soap, server.url("/vlt/locator").c_str(), nullptr, const_cast<char*>("SID"),
                                             &messages),
                  SOAP_OK);
        ASSERT_EQ(messages.__size, 1);
        EXPECT_STREQ(messages.__ptr[0], "hello");
        const standin::HttpRequest request = server.requests().back();
        EXPECT_EQ(request.chunked, compress);
        EXPECT_EQ(request.header("Content-Encoding").empty(), !compress);
        EXPECT_NE(request.header("Content-Type").find("text/xml"), std::string::npos);
        // One Host header: the client's own.
        EXPECT_EQ(request.headerCount("Host"), 1u);
        if (!compress) {
            EXPECT_NE(request.body.find("<sessionID>SID</sessionID>"), std::string::npos);
        } else {
            // The body is the compressed stream itself: the library's chunk framing was taken off
            // before the client framed it again.
            ASSERT_GE(request.body.size(), 2u);
            const bool gzip = request.body[0] == '\x1f' && request.body[1] == '\x8b';
            const bool zlib = request.body[0] == '\x78';
            EXPECT_TRUE(request.header("Content-Encoding") == "gzip" ? gzip : zlib) << request.header("Content-Encoding");
        }
    }
}

TEST(SoapTraces, SecretsAndSessionHeadersAreMasked) {
    const struct {
        const char* in;
        const char* out;
    } rows[] = {
        // a password and a session id
        {"<name>u</name><password>s3cret</password><sessionID>SID-1</sessionID>",
         "<name>u</name><password>***</password><sessionID>***</sessionID>"},
        // a byte block, an empty element
        {"<zippedData>AAAA</zippedData><password/>", "<zippedData>***</zippedData><password/>"},
        // header lines that carry the session
        {"POST / HTTP/1.1\r\nCookie: SID=1\r\nX-Kestrel-Session: k\r\nHost: h\r\n", "POST / HTTP/1.1\r\nHost: h\r\n"},
        // HTTP header values handed on to another server, names and all
        {"<flags>0</flags><headerValues SOAP-ENC:arrayType=\"vlt:NameValuePair[1]\"><item><name>Authorization</name>"
         "<values><item>Basic x</item></values></item></headerValues><flags>1</flags>",
         "<flags>0</flags><headerValues SOAP-ENC:arrayType=\"vlt:NameValuePair[1]\">***</headerValues><flags>1</flags>"},
        // the values of launch parameters that carry a password, beside one that does not
        {"<item><name>Password</name><values SOAP-ENC:arrayType=\"xsd:string[1]\"><item>pw</item></values></item>"
         "<item><name>datarecord</name><values><item>&lt;p&gt;pw&lt;/p&gt;</item></values></item>"
         "<item><name>Username</name><values><item>ann</item></values></item>",
         "<item><name>Password</name><values SOAP-ENC:arrayType=\"xsd:string[1]\">***</values></item>"
         "<item><name>datarecord</name><values>***</values></item>"
         "<item><name>Username</name><values><item>ann</item></values></item>"},
        // a name that only begins like one
        {"<item><name>PasswordHint</name><values><item>h</item></values></item>",
         "<item><name>PasswordHint</name><values><item>h</item></values></item>"},
    };
    for (const auto& row : rows) {
        std::string secret;
        std::string out;
        Farwire2::maskTraceText(row.in, std::strlen(row.in), secret, out);
        EXPECT_EQ(out, row.out);
    }
    // A secret cut by the end of a piece stays hidden in the next.
    std::string secret;
    std::string first;
    std::string second;
    Farwire2::maskTraceText("<password>s3", 12, secret, first);
    Farwire2::maskTraceText("cret</password>", 15, secret, second);
    EXPECT_EQ(first + second, "<password>******</password>");
    // So do the values of a secret parameter whose name ends one piece.
    std::string parameter;
    std::string secretName;
    std::string secretValues;
    Farwire2::maskTraceText("<name>Password</name>", 21, parameter, secretName);
    Farwire2::maskTraceText("<values><item>pw</item></values>", 32, parameter, secretValues);
    EXPECT_EQ(secretName + secretValues, "<name>Password</name><values>***</values>");
    EXPECT_TRUE(parameter.empty());
}

// A plain GET keeps the cookies its answer sets, a redirect's too, as the other verbs do.
TEST_F(SoapTransportTest, AGetKeepsTheCookiesOfItsAnswer) {
    standin::Scenario scenario;
    scenario.users.push_back({"u", "p", "S-1", {}});
    scenario.designer.reauthCookies = {"SESSION={session}; Path=/; HttpOnly"};
    standin::StandIn server(std::move(scenario));
    kestrel::Ptr<CHttpCookieStore> store(CHttpCookieStore::newInstance());
    CHttp http;
    http.SetCookieStore(store.get());
    ASSERT_TRUE(http.Open(server.wideUrl("/veltrane/recookie?$session=S-1&redir=x").c_str()));
    EXPECT_EQ(http.GetStatus(), 302);
    kestrel::Array<kestrel::Ptr<kestrel::iHttpCookie>> cookies;
    store->GetCookiesForHost(u"127.0.0.1", nullptr, 0, false, cookies);
    ASSERT_EQ(cookies.getSize(), 1u);
    EXPECT_STREQ(cookies[0]->GetName(), "SESSION");
    EXPECT_STREQ(cookies[0]->GetValue(), "S-1");
}

}  // namespace
}  // namespace Farwire2Test
