// CLocatorSoap's integrated log-on: the address of the login-session document, and the session
// taken from the document that the caller's file context fetches.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Farwire2/LocatorSoap.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqcore/ProcessContextAdapter.h"

namespace {

using kestrel::test::narrow;

TEST(SessionEndpointUrl, TheRootTakesThePathTypeAndVersion) {
    struct Case {
        const char16_t* endpoint;
        const char16_t* type;
        const char16_t* version;
        const char* url;
    };
    const Case cases[] = {
        {u"https://127.0.0.1:9944/path/x", nullptr, nullptr,
         "https://127.0.0.1:9944/security/sessions/current?$format=xml"},
        {u"https://127.0.0.1:9944/path/x", u"T", u"", "https://127.0.0.1:9944/security/sessions/current?$format=xml&$clienttype=T"},
        {u"https://127.0.0.1:9944/path/x", u"", u"V", "https://127.0.0.1:9944/security/sessions/current?$format=xml"},
        {u"https://127.0.0.1:9944/a/b", u"T", u"V",
         "https://127.0.0.1:9944/security/sessions/current?$format=xml&$clienttype=T&$clientversion=V"},
        {u"https://127.0.0.1:9944", u"T", nullptr, "https://127.0.0.1:9944/security/sessions/current?$format=xml&$clienttype=T"},
        // A type or version that would change the query is escaped.
        {u"http://h:1/p", u"a&b=c d", u"1#2", "http://h:1/security/sessions/current?$format=xml&$clienttype=a%26b%3Dc+d&$clientversion=1%232"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(narrow(CLocatorSoap::SessionEndpointUrl(c.endpoint, c.type, c.version).c_str()), c.url);
    }
}

// Answers every GET with the document and records the request lines.
class DocumentServer {
public:
    explicit DocumentServer(std::string document) : m_document(std::move(document)) {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        ::listen(m_socket, 4);
        m_thread = std::thread([this] { serve(); });
    }
    ~DocumentServer() {
        m_stop = true;
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_thread.join();
    }
    int port() const { return m_port; }
    // The GET lines (the locator's own configuration read posts here too).
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<std::string> out;
        for (const std::string& line : m_lines) {
            if (line.rfind("GET ", 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }

private:
    void serve() {
        while (!m_stop) {
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            std::string head;
            char c = 0;
            while (head.find("\r\n\r\n") == std::string::npos && ::recv(client, &c, 1, 0) == 1) {
                head += c;
            }
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_lines.push_back(head.substr(0, head.find("\r\n")));
            }
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
                                       std::to_string(m_document.size()) + "\r\n\r\n" + m_document;
            ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    std::string m_document;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
    std::thread m_thread;
};

std::string sessionDocument(const std::string& key) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<vlt:data object=\"Veltrane.PropertyList.1\" "
           "xmlns:vlt=\"http://www.veltrane.com/xml/vlt\"><vlt:proplist><vlt:propval name=\"key\">" +
           key + "</vlt:propval><vlt:propval name=\"user\">ann</vlt:propval></vlt:proplist></vlt:data>";
}

class SessionEndpointTest : public testing::Test {
protected:
    // A locator whose endpoint is on the document server's port, with a path. (Its configuration
    // read goes there too and fails; the integrated log-on does not need it.)
    std::unique_ptr<CLocatorSoap> locatorFor(const DocumentServer& server) {
        const std::string endpoint = "http://127.0.0.1:" + std::to_string(server.port()) + "/vlt/locator";
        const std::u16string wideEndpoint(endpoint.begin(), endpoint.end());
        return std::make_unique<CLocatorSoap>(wideEndpoint.c_str(), nullptr, false);
    }
};

TEST_F(SessionEndpointTest, TheDocumentsKeyBecomesTheSession) {
    DocumentServer server(sessionDocument("S-77"));
    auto l = locatorFor(server);
    ProcessContextAdapter context;
    kestrel::WideString error;
    kestrel::Ptr<kestrel::iPropertyCollection> properties;
    ASSERT_TRUE(l->LoginBySessionEndpoint(&context, u"T", u"V", error, &properties)) << narrow(error.c_str());
    EXPECT_EQ(narrow(l->GetSessionID()), "S-77");
    ASSERT_NE(properties.get(), nullptr);
    EXPECT_NE(properties->find(u"user"), nullptr);
    ASSERT_EQ(server.lines().size(), 1u);
    EXPECT_EQ(server.lines()[0], "GET /security/sessions/current?$format=xml&$clienttype=T&$clientversion=V HTTP/1.1");
}

TEST_F(SessionEndpointTest, AnEmptyKeyIsNoSession) {
    DocumentServer server(sessionDocument(""));
    auto l = locatorFor(server);
    l->SetSessionId(u"S-OLD");
    ProcessContextAdapter context;
    kestrel::WideString error;
    EXPECT_FALSE(l->LoginBySessionEndpoint(&context, nullptr, nullptr, error));
    EXPECT_EQ(narrow(error.c_str()), "Unknown error accessing session endpoint");
    EXPECT_EQ(l->GetSessionID(), nullptr);
}

TEST_F(SessionEndpointTest, ANullContextChangesNothing) {
    DocumentServer server(sessionDocument("S-1"));
    auto l = locatorFor(server);
    kestrel::WideString error(u"before");
    EXPECT_FALSE(l->LoginBySessionEndpoint(nullptr, nullptr, nullptr, error));
    EXPECT_EQ(narrow(error.c_str()), "before");
    EXPECT_TRUE(server.lines().empty());
}

}  // namespace
