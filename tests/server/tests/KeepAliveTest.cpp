// Kept-alive connections: a client that asks keeps its connection for its next requests, every
// other one is closed after its answer, and faults that cut an answer short close it too.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "StandIn/StandIn.h"

namespace {

// One client connection of raw HTTP to the stand-in.
class RawConnection {
public:
    explicit RawConnection(int port) : m_socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        m_connected = ::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(m_socket); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return m_connected; }

    // Sends a GET with the given extra header lines ("Name: value\r\n" each).
    void get(const std::string& path, const std::string& headers, const char* version = "HTTP/1.1") {
        const std::string request = "GET " + path + " " + version + "\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
        ::send(m_socket, request.data(), request.size(), MSG_NOSIGNAL);
    }

    // The next answer, headers and the body of its length; empty when the connection ended first.
    std::string answer() {
        std::size_t end;
        while ((end = m_buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!fill()) {
                return {};
            }
        }
        const std::string head = m_buffer.substr(0, end + 4);
        const std::size_t at = head.find("Content-Length: ");
        const std::size_t length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
        while (m_buffer.size() < end + 4 + length) {
            if (!fill()) {
                return {};
            }
        }
        std::string whole = m_buffer.substr(0, end + 4 + length);
        m_buffer.erase(0, whole.size());
        return whole;
    }

    // Whether the stand-in closed the connection (nothing more comes after what was read).
    bool closedByPeer() { return !fill(); }

private:
    bool fill() {
        char block[4096];
        const ssize_t n = ::recv(m_socket, block, sizeof block, 0);
        if (n <= 0) {
            return false;
        }
        m_buffer.append(block, static_cast<std::size_t>(n));
        return true;
    }

    int m_socket;
    bool m_connected = false;
    std::string m_buffer;
};

std::string connectionHeader(const std::string& answer) {
    const std::size_t at = answer.find("\r\nConnection: ");
    return at == std::string::npos ? std::string() : answer.substr(at + 14, answer.find("\r\n", at + 14) - at - 14);
}

standin::StandIn::Handler answersOk() {
    return [](const standin::HttpRequest& request) -> std::optional<standin::HttpAnswer> {
        return standin::HttpAnswer{200, "ok " + request.path, "text/plain"};
    };
}

TEST(StandInKeepAlive, OnlyAClientThatAsksKeepsItsConnection) {
    const struct {
        const char* headers;
        const char* version;
        bool kept;
    } rows[] = {
        {"Connection: keep-alive\r\n", "HTTP/1.1", true},
        {"connection: Keep-Alive\r\n", "HTTP/1.0", true},
        {"", "HTTP/1.1", false},
        {"", "HTTP/1.0", false},
        {"Connection: close\r\n", "HTTP/1.1", false},
        {"Connection: keep-alive, close\r\n", "HTTP/1.1", false},
        {"Connection: keep-alive\r\nConnection: close\r\n", "HTTP/1.1", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.version) + " " + row.headers);
        standin::StandIn server(answersOk());
        RawConnection client(server.port());
        ASSERT_TRUE(client.connected());
        client.get("/first", row.headers, row.version);
        const std::string first = client.answer();
        EXPECT_NE(first.find("ok /first"), std::string::npos) << first;
        // One Connection header, saying what happens next.
        EXPECT_EQ(first.find("\r\nConnection:"), first.rfind("\r\nConnection:"));
        EXPECT_EQ(connectionHeader(first), row.kept ? "keep-alive" : "close");
        if (row.kept) {
            client.get("/second", "Connection: close\r\n");
            const std::string second = client.answer();
            EXPECT_NE(second.find("ok /second"), std::string::npos) << second;
            EXPECT_EQ(connectionHeader(second), "close");
        }
        EXPECT_TRUE(client.closedByPeer());
        const std::vector<standin::HttpRequest> log = server.requests();
        ASSERT_EQ(log.size(), row.kept ? 2u : 1u);
        EXPECT_EQ(log.front().connection, log.back().connection);
        // A new connection gets the next number.
        RawConnection other(server.port());
        other.get("/third", "");
        EXPECT_NE(other.answer(), "");
        EXPECT_EQ(server.requests().back().connection, log.front().connection + 1);
    }
}

// A fault that leaves the answer whole keeps the connection; one that cuts it closes it.
TEST(StandInKeepAlive, FaultsThatCutTheAnswerCloseTheConnection) {
    using Kind = standin::Fault::Kind;
    const struct {
        standin::Fault fault;
        bool kept;
        const char* shows;  // in the answer that is kept
    } rows[] = {
        {standin::Fault::of(Kind::drop), false, ""},
        {standin::Fault::of(Kind::truncated), false, ""},
        {standin::Fault::serverFault("busy"), true, "<detail>busy</detail>"},
        {standin::Fault::httpError(503), true, "HTTP/1.1 503 "},
        {standin::Fault::of(Kind::notXml), true, "this is not XML"},
        {standin::Fault::delayed(std::chrono::milliseconds(1)), true, "ok /faulty"},
        {standin::Fault::reply("<vlt:Scripted/>"), true,
         "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><vlt:Scripted/>"
         "</SOAP-ENV:Body>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.fault.kind));
        standin::StandIn server(answersOk());
        server.inject(row.fault);
        RawConnection client(server.port());
        client.get("/faulty", "Connection: keep-alive\r\n");
        const std::string first = client.answer();
        if (row.kept) {
            EXPECT_EQ(connectionHeader(first), "keep-alive") << first;
            EXPECT_NE(first.find(row.shows), std::string::npos) << first;
            client.get("/after", "Connection: keep-alive\r\n");
            EXPECT_NE(client.answer().find("ok /after"), std::string::npos);
            EXPECT_EQ(server.requests().back().connection, server.requests().front().connection);
        } else {
            EXPECT_EQ(first, "");
            EXPECT_TRUE(client.closedByPeer());
        }
    }
}

// A stand-in that goes while a kept connection waits for its next request closes it and does not
// wait out the read time limit.
TEST(StandInKeepAlive, AnIdleKeptConnectionEndsWithTheStandIn) {
    standin::Limits limits;
    limits.read = std::chrono::minutes(10);
    auto server = std::make_unique<standin::StandIn>(standin::Scenario(), answersOk(), true, limits);
    RawConnection client(server->port());
    client.get("/one", "Connection: keep-alive\r\n");
    EXPECT_EQ(connectionHeader(client.answer()), "keep-alive");
    server.reset();
    EXPECT_TRUE(client.closedByPeer());
}

}  // namespace
