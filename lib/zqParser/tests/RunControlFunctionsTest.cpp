// Tests of the run-control built-ins: the termination signals and their scopes and ports, sleep on
// the scripts' clock, messages to the job's client, isupports, and their refusals under the
// validation context.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kestrel/ExpressionContext.h"
#include "kestrel/Ptr.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/ParameterCollection.h"
#include "zqParser/ValidationContext.h"
#include "zqParserTestSupport/JobScriptFixture.h"
#include "zqParserTestSupport/Text.h"
#include "zqcore/Clock.h"

namespace {

using kestrel::Ptr;
using zqParserTest::narrow;

using RunControl = zqParserTest::JobScriptFixture;

std::vector<std::uint32_t> g_pauses;

void recordPause(std::uint32_t milliseconds) { g_pauses.push_back(milliseconds); }

// The pauses asked of the clock while it lives, none of them waited out.
class RecordedSleeps {
public:
    RecordedSleeps() : m_previous(zqClock::setSleeper(recordPause)) { g_pauses.clear(); }
    ~RecordedSleeps() { zqClock::setSleeper(m_previous); }
    RecordedSleeps(const RecordedSleeps&) = delete;
    RecordedSleeps& operator=(const RecordedSleeps&) = delete;

private:
    zqClock::Sleeper m_previous;
};

TEST_F(RunControl, TerminatingBuiltInsSignalTheirStateAndPort) {
    const struct {
        const char16_t* script;
        const char* outcome;
    } cases[] = {
        {u"halt()", "signal 256 on 0"},
        {u"terminate()", "signal 256 on 0"},
        {u"haltprotocol()", "signal 260 on 0"},
        {u"blockpipeline()", "signal 0 on 0"},
        {u"terminatepipeline()", "signal 256 on 0"},
        {u"terminatepipeline('source')", "signal 257 on 1"},
        {u"terminatepipeline('SOURCE', 'FAIL')", "signal 257 on 2"},
        {u"terminatepipeline('source', '2')", "signal 257 on 2"},
        {u"terminatepipeline('source', '0')", "signal 257 on 0"},
        {u"terminatepipeline('Source', 'None')", "signal 257 on 0"},
        {u"terminatepipeline('source', 'pass')", "signal 257 on 1"},
        {u"terminatepipeline('source', ' 2')", "signal 257 on 1"},  // exactly "2" only
        {u"terminatepipeline('UpAndDownstream')", "signal 258 on 0"},
        {u"terminatepipeline('network')", "signal 259 on 0"},
        {u"terminatepipeline('network', error('never read'))", "signal 259 on 0"},
        {u"terminatepipeline('everything')", "signal 256 on 0"},
        // Statements before a signal run; those after it do not.
        {u"a := 2; halt(); a := 3", "signal 256 on 0"},
        {u"halt(1)", "line 1, The function 'halt' requires 0 parameters."},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(run(each.script), each.outcome) << narrow(each.script);
    }
    EXPECT_EQ(value(u"a"), "2");
}

TEST_F(RunControl, SleepPausesOnTheClockAndRefusesWhatItCannotWait) {
    const RecordedSleeps sleeps;
    const struct {
        const char16_t* script;
        const char* outcome;
        std::vector<std::uint32_t> pauses;
    } cases[] = {
        {u"sleep(250)", "ran", {250}},
        {u"sleep(1.9)", "ran", {1}},
        {u"sleep(2147483647)", "ran", {2147483647u}},
        // Nothing to wait for: back at once.
        {u"sleep(0)", "ran", {}},
        {u"sleep(-5)", "ran", {}},
        {u"sleep(0.5)", "ran", {}},
        {u"sleep(sqrt(-1))", "ran", {}},
        {u"sleep(2147483648)", "line 1, sleep cannot pause for more than 2147483647 milliseconds.", {}},
        {u"sleep(1e300)", "line 1, sleep cannot pause for more than 2147483647 milliseconds.", {}},
    };
    for (const auto& each : cases) {
        g_pauses.clear();
        EXPECT_EQ(run(each.script), each.outcome) << narrow(each.script);
        EXPECT_EQ(g_pauses, each.pauses) << narrow(each.script);
    }
}

TEST_F(RunControl, MessagesGoToTheContextTheScriptWasParsedIn) {
    EXPECT_EQ(run(u"sendmessagetoclient('50% done'); sendmessagetoclient('')"), "ran");
    EXPECT_EQ(m_host->clientMessages, (std::vector<std::u16string>{u"50% done", u""}));
    kestrel::ExpressionContext none;
    EXPECT_EQ(zqParserTest::failureOf([&] {
                  zqExpressionParser::ParseExpression(kestrel::WideString(u"sendmessagetoclient('x')"), nullptr)
                      ->evaluate(none, true);
              }),
              "Cannot dereference a NULL pointer");
}

TEST_F(RunControl, IsupportsAnswersForTheRecordAndTheCurrentNode) {
    kestrel::ExpressionContext bare(m_host.get(), static_cast<kestrel::iDataRecord*>(nullptr), nullptr, nullptr,
                                    nullptr);
    const struct {
        const char16_t* script;
        const char* withRecord;
        const char* withoutRecord;
    } cases[] = {
        {u"isupports('idatarecord')", "true", "false"},
        {u"isupports('IDataRecord')", "true", "false"},
        // The record's root is named so; without a record there is no node to ask.
        {u"isupports('MOLECULE')", "true", "false"},
        {u"isupports('atom')", "false", "false"},
        // This record's data is neither molecule nor reaction.
        {u"isupports('IMolecule')", "false", "false"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(value(each.script), each.withRecord) << narrow(each.script);
        EXPECT_EQ(value(each.script, bare), each.withoutRecord) << narrow(each.script);
    }
}

TEST_F(RunControl, UnderTheValidationContextNothingPausesOrReachesTheClient) {
    const RecordedSleeps sleeps;
    Ptr<CParameterCollection> parameters(CParameterCollection::newInstance());
    Ptr<CValidationContext> validation(CValidationContext::newInstance());
    validation->setParameters(parameters.get());
    kestrel::ExpressionContext validating(validation.get(), static_cast<kestrel::iDataRecord*>(nullptr), nullptr,
                                          nullptr, nullptr);
    const auto outcome = [&](const char16_t* text) {
        return zqParserTest::failureOf([&] {
            zqExpressionParser::ParseExpression(kestrel::WideString(text), validation.get())
                ->evaluate(validating, true);
        });
    };
    EXPECT_EQ(outcome(u"sleep(100000)"), "line 1, 'sleep' cannot run while a protocol's parameters are validated.");
    EXPECT_EQ(outcome(u"sendmessagetoclient('x')"), "This method is not supported for validation");
    EXPECT_TRUE(g_pauses.empty());
}

}  // namespace
