// One WSDL load on its own thread: from a file, from the stand-in's page, failing, and given up
// while the page is held back.
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "StandIn/StandIn.h"
#include "dialogs/model/WsdlLoad.h"

namespace {

std::string loadFixture(const char* name) { return std::string(QUILLON_DIALOGS_TEST_DATA) + "/wsdl/" + name; }

kestrel::WideString wideAscii(const std::string& text) {
    const std::u16string units(text.begin(), text.end());
    return kestrel::WideString(units.c_str());
}

std::string narrowAscii(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* at = text.c_str() != nullptr ? text.c_str() : u""; *at != 0; ++at) {
        out += static_cast<char>(*at);
    }
    return out;
}

// Binary mode keeps the line ends as they are in the file. A fixture that cannot be opened yields
// an empty body instead of an error here.
std::string fixtureBytes(const char* name) {
    std::ifstream file(loadFixture(name), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

namespace {

TEST(WsdlLoad, ALoadEndsLoadedWithTheOperationsOrFailedWithThePath) {
    standin::Scenario scenario;
    standin::Scenario::WebPage page;
    page.contentType = "text/xml";
    page.body = fixtureBytes("RpcCalc.wsdl");
    scenario.webPages["/calc.wsdl"] = page;
    scenario.webPages["/gone.wsdl"] = standin::Scenario::WebPage{404, "text/plain", "gone", {}, 0};
    // The server has to exist before the rows, because their URLs come from it.
    standin::StandIn server(scenario);
    struct Row {
        std::string path;
        CWsdlLoad::State state;
        std::size_t operations;
        std::string errorStart;
        const char* why;
    };
    // The expected error stops at the opening bracket, as the reason after it depends on the
    // system or the server.
    const std::vector<Row> rows = {
        {loadFixture("RpcCalc.wsdl"), CWsdlLoad::Loaded, 2, "", "a file"},
        {server.url("/calc.wsdl"), CWsdlLoad::Loaded, 2, "", "a URL, fetched and kept compressed"},
        {"", CWsdlLoad::Loaded, 0, "", "no path: loaded at once, nothing read"},
        {loadFixture("Missing.wsdl"), CWsdlLoad::Failed, 0, "Unable to load " + loadFixture("Missing.wsdl") + " (",
         "a file that is not there"},
        {server.url("/gone.wsdl"), CWsdlLoad::Failed, 0, "Unable to load " + server.url("/gone.wsdl") + " (",
         "a page the server does not have"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        std::atomic<int> notices{0};
        // Atomic because the callback may run on the loading thread while the counter belongs to
        // the test's thread.
        CWsdlLoad load([&](const CWsdlLoad&) { ++notices; });
        CWsdlLoad::Request request;
        request.path = wideAscii(row.path);
        // The join comes before any check, so state and result are read only after the load has
        // ended, and the locals captured by reference outlive the thread.
        std::thread([&] { load.Run(request, std::stop_token()); }).join();
        EXPECT_EQ(load.GetState(), row.state);
        // Compares only as many characters as errorStart has; for the loaded rows that is none, so
        // their error text is not checked.
        EXPECT_EQ(narrowAscii(load.GetError()).substr(0, row.errorStart.size()), row.errorStart);
        CWsdlLoad::Result result = load.TakeResult();
        EXPECT_EQ(result.operations.size(), row.operations);
        EXPECT_GE(notices.load(), 1);
        // The row without a path reads no document, so only rows with operations look into the
        // reader.
        if (row.operations != 0) {
            CWsdlParser::Bytes zipped;
            EXPECT_TRUE(result.reader->GetZippedWsdl(zipped)) << "the document is kept for the connector";
        }
    }
}

TEST(WsdlLoad, ADetachedLoadStopsItsDownloadAndTellsNothing) {
    standin::Scenario scenario;
    standin::Scenario::WebPage page;
    page.contentType = "text/xml";
    page.body = fixtureBytes("RpcCalc.wsdl");
    // Long enough that only a stopped request lets the loader end before the test does.
    page.delayMs = 30000;
    scenario.webPages["/slow.wsdl"] = page;
    // The handler answers nothing: it only tells that the request has reached the server.
    std::atomic<bool> asked{false};
    // Declared after asked, so the server is destroyed first and its handler cannot touch a dead
    // flag.
    standin::StandIn server(scenario, [&](const standin::HttpRequest&) -> std::optional<standin::HttpAnswer> {
        asked = true;
        return std::nullopt;
    });
    std::atomic<int> notices{0};
    auto load = std::make_shared<CWsdlLoad>([&](const CWsdlLoad&) { ++notices; });
    CWsdlLoad::Request request;
    request.path = wideAscii(server.url("/slow.wsdl"));
    // The thread holds its own shared pointer and a copy of the request, so the load stays alive
    // until Run returns, whoever lets go first.
    std::thread loader([load, request] { load->Run(request, std::stop_token()); });
    // Waits until the request is under way; a detach before that would not exercise the stop of a
    // running download.
    while (!asked.load()) {
        std::this_thread::yield();
    }
    load->Detach();
    // Notices sent before the detach are allowed, so the count is taken after Detach returns and
    // compared once the thread has ended.
    const int seen = notices.load();
    loader.join();
    EXPECT_EQ(notices.load(), seen) << "nothing is told after the detach";
    EXPECT_EQ(load->GetState(), CWsdlLoad::Failed);
    // A detached load ends like a failed one, with no reader to take, so a caller must test for
    // null.
    EXPECT_EQ(load->TakeResult().reader, nullptr);
}

}  // namespace
