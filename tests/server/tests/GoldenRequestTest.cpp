// Every golden request of the service definition, sent over loopback, reaches the stand-in equal:
// the generated dispatcher reads it and the stand-in writes it again byte for byte.
#include <gtest/gtest.h>

#include <fstream>

#include "RawHttp.h"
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

std::string post(int port, const std::string& message) {
    return exchangeBytes(port, "POST /vlt/locator HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml; "
                               "charset=utf-8\r\nContent-Length: " + std::to_string(message.size()) +
                               "\r\nSOAPAction: \"\"\r\n\r\n" + message);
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
        // Served operations answer from their state, the others with the fault that says the
        // scenario has no answer: either way a SOAP message.
        EXPECT_TRUE(statusOf(answer) == 200 || statusOf(answer) == 500) << operation;
        EXPECT_NE(bodyOf(answer).find("SOAP-ENV:Envelope"), std::string::npos) << operation;
        const standin::HttpRequest logged = server.requests().back();
        EXPECT_EQ(logged.operation, operation);
        EXPECT_EQ(logged.echo, body) << operation;
        ++rows;
    }
    EXPECT_GT(rows, 100);
}

}  // namespace
}  // namespace standintest
