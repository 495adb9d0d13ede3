// Every declared operation writes its request byte for byte as the table in tests/data says: one
// row per operation, the operation's name, a tab, and the content of "SOAP-ENV:Body".
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "EchoService.h"
#include "GoldenCalls.h"
#include "MessageFixture.h"

namespace Farwire2Test {
namespace {

std::map<std::string, std::string> goldenRows() {
    std::map<std::string, std::string> rows;
    std::ifstream file(FARWIRE2_TEST_DATA "/GoldenRequests.txt");
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos) {
            continue;
        }
        rows[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return rows;
}

class GoldenRequestTest : public MessageFixture {};

TEST_F(GoldenRequestTest, EveryOperationWritesItsRowByteForByte) {
    const auto rows = goldenRows();
    const auto table = goldenCalls();
    ASSERT_EQ(rows.size(), table.size()) << "one row per declared operation";
    for (const auto& [name, call] : table) {
        SCOPED_TRACE(name);
        transport.reply("");  // the reply does not matter here
        call(&context, nullptr);
        const auto row = rows.find(name);
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(transport.sentSoapBody(), row->second);
        soap_destroy(&context);
        soap_end(&context);
    }
}

// The server skeleton reads every golden request back into the arguments the stub was given: its
// operation, writing them again as the stub does, writes the same bytes.
TEST_F(GoldenRequestTest, TheSkeletonReadsEveryRequestBackEqual) {
    const auto rows = goldenRows();
    for (const auto& [name, call] : goldenCalls()) {
        SCOPED_TRACE(name);
        transport.reply("");
        call(&context, nullptr);
        soap_destroy(&context);
        soap_end(&context);

        struct soap server;
        Farwire2::prepareMessageContext(&server);
        std::istringstream request(transport.sent());
        std::ostringstream reply;
        server.is = &request;
        server.os = &reply;
        farwire2test::lastEcho().clear();
        EXPECT_EQ(soap_serve(&server), SOAP_OK);
        EXPECT_EQ(farwire2test::lastEcho(), rows.at(name));
        soap_destroy(&server);
        soap_end(&server);
    }
}

}  // namespace
}  // namespace Farwire2Test

std::string& farwire2test::lastEcho() {
    static std::string echoed;
    return echoed;
}
