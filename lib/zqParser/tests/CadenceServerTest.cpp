// Tests of the cadence built-in on the runner-service client of the suite against the loopback
// stand-in for the server: what the launch sends (the protocol, the parameters the arguments make,
// the time limit, the release on completion), the results it hands back, and failed runs.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Farwire2/RunnerSoap.h"
#include "StandIn/StandIn.h"
#include "kestrel/Array.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/ParameterCollection.h"
#include "zqParser/ValidationContext.h"
#include "zqParserTestSupport/JobScriptFixture.h"
#include "zqParserTestSupport/Text.h"

namespace {

using kestrel::Ptr;
using kestrel::WideString;
using zqParserTest::narrow;

// "(class without its prefix)[element,element]" of a value.
std::string shownValue(const kestrel::Value& value) {
    std::string text = value.getClassTag().getName();
    const std::string prefix = "Veltrane.value.";
    if (text.rfind(prefix, 0) == 0) {
        text = text.substr(prefix.size());
    }
    kestrel::Array<WideString> items;
    value.getArray(items);
    text += "[";
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        text += (i > 0 ? "," : "") + narrow(items[i].c_str());
    }
    return text + "]";
}

// The parameters of a launch as the stand-in read them: "name=value" in the order sent.
std::vector<std::string> parametersSent(const std::string& echo) {
    std::vector<std::string> out;
    static const std::regex pair("<name>([^<]*)</name><values[^>]*>((?:<item>[^<]*</item>|<item/>)*)</values>");
    static const std::regex item("<item>([^<]*)</item>|<item/>");
    for (auto each = std::sregex_iterator(echo.begin(), echo.end(), pair); each != std::sregex_iterator(); ++each) {
        std::string values;
        const std::string items = (*each)[2];
        for (auto v = std::sregex_iterator(items.begin(), items.end(), item); v != std::sregex_iterator(); ++v) {
            values += (values.empty() ? "" : "|") + (*v)[1].str();
        }
        out.push_back((*each)[1].str() + "=" + values);
    }
    return out;
}

// A job's script runs cadence on a runner client logged on as session S1; the launched job echoes
// the parameters it was launched with as its results, and ends as the launch template says.
class CadenceOnTheServer : public zqParserTest::JobScriptFixture {
protected:
    CadenceOnTheServer() {
        standin::User user;
        user.name = "u";
        user.password = "p";
        user.session = "S1";
        m_scenario.users = {user};
        m_scenario.settings = {{"RUNNERENDPOINT", "{self}/vlt/runner"}};
        standin::Job launched;
        launched.id = "template";
        launched.statuses = {12, 2, 6};
        launched.echo = true;
        m_scenario.launch = launched;
    }

    void start() {
        m_server = std::make_unique<standin::StandIn>(m_scenario);
        const std::u16string runner = m_server->wideUrl("/vlt/runner");
        const std::u16string locator = m_server->wideUrl("/vlt/locator");
        m_runner = new CRunnerSoap(runner.c_str(), u"S1", locator.c_str());
        m_context.setRunnerSoap(m_runner.get());
    }

    // The value of the script, or the message of its failure.
    std::string result(const char16_t* text) {
        try {
            return shownValue(parse(text)->getValue(m_context));
        } catch (const kestrel::Exception& e) {
            return narrow(e.what());
        }
    }

    std::vector<standin::HttpRequest> calls(const std::string& operation) const {
        std::vector<standin::HttpRequest> out;
        for (const standin::HttpRequest& r : m_server->requests()) {
            if (r.operation == operation) {
                out.push_back(r);
            }
        }
        return out;
    }

    static std::string field(const std::string& echo, const std::string& name) {
        const std::size_t start = echo.find("<" + name + ">");
        const std::size_t end = echo.find("</" + name + ">");
        return start == std::string::npos || end == std::string::npos
                   ? "(missing)"
                   : echo.substr(start + name.size() + 2, end - start - name.size() - 2);
    }

    standin::Scenario m_scenario;
    std::unique_ptr<standin::StandIn> m_server;
    Ptr<CRunnerSoap> m_runner;
};

TEST_F(CadenceOnTheServer, ArgumentsBecomeParametersTheTimeLimitOrResultNames) {
    start();
    const struct {
        const char16_t* script;
        const char* value;
        std::vector<std::string> parameters;
        const char* timeLimit;
    } cases[] = {
        // The path alone: only "__QuickRun", and the first result.
        {u"cadence('\\Protocols\\P')", "StringArrayValue[true]", {"__QuickRun=true"}, "20000"},
        {u"cadence('P', 'a = 1', 'b=x', '__TIMEOUT = 5000ms')",
         "StringArrayValue[1]",
         {"a=1", "b=x", "__QuickRun=true"},
         "5000"},
        // Split at the first "=", a later argument of the same name winning; "__QuickRun" last.
        {u"cadence('P', 'a=1=2', ' a\t= 3 ', 'e=', '__QuickRun=no')",
         "StringArrayValue[3]",
         {"a=3", "e=", "__QuickRun=true"},
         "20000"},
        {u"cadence('P', '__timeout=abc')", "StringArrayValue[true]", {"__QuickRun=true"}, "0"},
        // Result names: one, or several in one argument or in several.
        {u"cadence('P', 'b', 'b=2')", "StringArrayValue[2]", {"b=2", "__QuickRun=true"}, "20000"},
        {u"cadence('P', 'nothing')", "StringArrayValue[]", {"__QuickRun=true"}, "20000"},
        {u"cadence('P', 'a, nothing', 'a=1')", "ValueArrayValue[1,]", {"a=1", "__QuickRun=true"}, "20000"},
        {u"cadence('P', 'b', 'a=1', 'b=2', 'a')", "ValueArrayValue[2,1]", {"a=1", "b=2", "__QuickRun=true"}, "20000"},
        {u"cadence('P', ' a ,, b ', 'a=1', 'b=2')", "ValueArrayValue[1,,2]", {"a=1", "b=2", "__QuickRun=true"},
         "20000"},
    };
    std::size_t runs = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(narrow(each.script));
        EXPECT_EQ(result(each.script), each.value);
        const auto launched = calls("LaunchBlockingJob");
        ASSERT_EQ(launched.size(), ++runs);
        EXPECT_EQ(parametersSent(launched.back().echo), each.parameters);
        EXPECT_EQ(field(launched.back().echo, "msTimeout"), each.timeLimit);
        // The server is asked to release the job when it ends, and does.
        EXPECT_EQ(field(launched.back().echo, "flags"), "1");
    }
    EXPECT_EQ(field(calls("LaunchBlockingJob")[0].echo, "protocolName"), "\\Protocols\\P");
    EXPECT_TRUE(calls("ReleaseJob").empty());
    // Each run asks the locator for the runner's endpoint again.
    EXPECT_EQ(calls("GetEndpoint").size(), runs);
    std::lock_guard<std::mutex> guard(m_server->stateLock());
    EXPECT_TRUE(m_server->scenario().jobs.empty());
}

TEST_F(CadenceOnTheServer, ResultsAreOnlyAValueAndRunsAsAStatementDropThem) {
    start();
    EXPECT_EQ(zqParserTest::failureOf([&] { parse(u"cadence('P', 'r=1')")->getString(m_context); }),
              "Unable to return string result from protocol");
    EXPECT_EQ(zqParserTest::failureOf([&] { parse(u"cadence('P', 'r=1')")->getBool(m_context); }),
              "Unable to return boolean result from protocol");
    EXPECT_EQ(zqParserTest::failureOf([&] { parse(u"cadence('P', 'r=1')")->getDouble(m_context); }),
              "Unable to return double result from protocol");
    // Only the two runs as statements reached the server.
    EXPECT_EQ(run(u"cadence('P'); cadence('Q')"), "ran");
    EXPECT_EQ(calls("LaunchBlockingJob").size(), 2u);
    EXPECT_EQ(value(u"r := cadence('P', 'r=1'); r"), "1");
}

TEST_F(CadenceOnTheServer, FailedRunsAndMissingRunnersFail) {
    m_scenario.launch->statuses = {2, 7};
    start();
    // A job that ends with an error and gives no text.
    EXPECT_EQ(result(u"cadence('P')"), "Error running protocol 'P':  Unknown Protocol Error");
    {
        std::lock_guard<std::mutex> guard(m_server->stateLock());
        m_server->scenario().launch->errors = {"", "second"};
    }
    EXPECT_EQ(result(u"cadence('P')"), "Error running protocol 'P':  Unknown Protocol Error");
    {
        std::lock_guard<std::mutex> guard(m_server->stateLock());
        m_server->scenario().launch->errors = {"disk full", "job 7 stopped"};
    }
    try {
        parse(u"cadence('P')")->getValue(m_context);
        ADD_FAILURE() << "nothing thrown";
    } catch (kestrel::Exception& e) {
        EXPECT_EQ(narrow(e.what()), "Error running protocol 'P':  disk full");
        const std::string all = e.getCharErrorMessageBlock("|");
        EXPECT_NE(all.find("|disk full|job 7 stopped"), std::string::npos) << all;
    }

    // Without a runner client nothing can run: no earlier results come back as if it had.
    {
        std::lock_guard<std::mutex> guard(m_server->stateLock());
        m_server->scenario().launch->statuses = {6};
    }
    Ptr<zqExpressionListImp> script = parse(u"cadence('P', 'r=old', 'r')");
    EXPECT_EQ(shownValue(script->getValue(m_context)), "StringArrayValue[old]");
    m_context.setRunnerSoap(nullptr);
    EXPECT_EQ(zqParserTest::failureOf([&] { script->getValue(m_context); }),
              "Unable to run protocol 'P'.  No runner defined.");
    EXPECT_EQ(calls("LaunchBlockingJob").size(), 4u);
}

// Where a protocol's parameters are only validated, cadence is refused and nothing reaches the server.
TEST_F(CadenceOnTheServer, RefusedWhereAProtocolIsOnlyValidated) {
    start();
    Ptr<CParameterCollection> parameters(CParameterCollection::newInstance());
    Ptr<CValidationContext> validation(CValidationContext::newInstance());
    validation->setParameters(parameters.get());
    kestrel::ExpressionContext validating(validation.get(), static_cast<kestrel::iDataRecord*>(nullptr), nullptr,
                                          nullptr, m_runner.get());
    EXPECT_EQ(zqParserTest::failureOf([&] {
                  zqExpressionParser::ParseExpression(WideString(u"cadence('P')"), validation.get())
                      ->evaluate(validating, true);
              }),
              "line 1, 'cadence' cannot run while a protocol's parameters are validated.");
    EXPECT_TRUE(calls("LaunchBlockingJob").empty());
}

// A server that cannot launch the protocol: the launch's failure passes out of the script.
TEST_F(CadenceOnTheServer, ALaunchTheServerRefusesFailsTheScript) {
    m_scenario.launch.reset();
    start();
    std::string failure = "(nothing thrown)";
    try {
        parse(u"cadence('P')")->getValue(m_context);
    } catch (kestrel::Exception& e) {
        failure = e.getCharErrorMessageBlock("|");
    }
    EXPECT_NE(failure.find("The stand-in launches no job"), std::string::npos) << failure;
    EXPECT_NE(failure.find("zqCadenceFunction"), std::string::npos) << failure;
}

}  // namespace
