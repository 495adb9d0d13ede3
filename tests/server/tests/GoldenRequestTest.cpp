// Every golden request of the service definition, sent over loopback, reaches the stand-in equal:
// the generated dispatcher reads it and the stand-in writes it again byte for byte.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "StandIn/StandIn.h"

namespace standintest {
namespace {

std::string envelope(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:vlt=\"http://www.veltrane.com/soap\">"
           "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// Posts the message and returns the whole answer.
std::string post(int port, const std::string& message) {
    const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(connection);
        return {};
    }
    const std::string request = "POST /vlt/locator HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml; "
                                "charset=utf-8\r\nContent-Length: " + std::to_string(message.size()) +
                                "\r\nSOAPAction: \"\"\r\n\r\n" + message;
    ::send(connection, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char block[4096];
    ssize_t n;
    while ((n = ::recv(connection, block, sizeof block, 0)) > 0) {
        answer.append(block, static_cast<std::size_t>(n));
    }
    ::close(connection);
    return answer;
}

TEST(StandInGolden, EveryRequestReachesTheStandInEqual) {
    std::ifstream table(STANDIN_GOLDEN);
    ASSERT_TRUE(table.good());
    standin::StandIn server;
    std::string row;
    int rows = 0;
    while (std::getline(table, row)) {
        if (row.empty() || row[0] == '#') {
            continue;
        }
        const std::size_t tab = row.find('\t');
        const std::string operation = row.substr(0, tab);
        const std::string body = row.substr(tab + 1);
        const std::string answer = post(server.port(), envelope(body));
        EXPECT_EQ(answer.rfind("HTTP/1.1 ", 0), 0u) << operation;
        const standin::HttpRequest logged = server.requests().back();
        EXPECT_EQ(logged.operation, operation);
        EXPECT_EQ(logged.echo, body) << operation;
        ++rows;
    }
    EXPECT_GT(rows, 100);
}

}  // namespace
}  // namespace standintest
