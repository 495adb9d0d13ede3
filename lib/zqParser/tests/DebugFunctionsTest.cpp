// Tests of the checking and tracing built-ins: assert, error, debug, __vlt_crash with its
// extension gate and its refusal under the validation context, and the debug messages handed to a
// debugging context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/ExpressionContext.h"
#include "kestrel/Ptr.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/FunctionFactory.h"
#include "zqParser/ParameterCollection.h"
#include "zqParser/ValidationContext.h"
#include "zqParserTestSupport/BuiltInCalls.h"
#include "zqParserTestSupport/JobHostDouble.h"
#include "zqParserTestSupport/Text.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using kestrel::Ptr;
using kestrel::WideString;
using zqParserTest::failureOf;
using zqParserTest::narrow;

// The refusal uses the wording for an unknown name, whether the component does not name the
// extension or the validation context forbids it.
constexpr const char* kUnknownCrash = "Unknown function '__vlt_crash' found in expression.";
// The component parameter that lists the extensions a script may use, as names separated by
// commas.
constexpr const char16_t* kExtensions = u"KestrelScript Extensions";

// A job host whose component's parameters may name extensions.
class DebugFunctions : public ::testing::Test {
protected:
    // The host is given the same collection that the tests add to later, so an extension defined
    // in a test body counts for the scripts parsed after it.
    DebugFunctions() { m_host->parameters = m_parameters.get(); }

    // The check after the parse refuses statements without an effect, such as format('a') followed
    // by another statement. The last expression may still be a plain value, which is why scripts
    // here can end in 1 or be read with getString.
    Ptr<zqExpressionListImp> parse(const char16_t* text) {
        Ptr<zqExpressionListImp> script = zqExpressionParser::ParseExpression(WideString(text), m_host.get());
        script->doesSomethingCheck(false);
        return script;
    }

    // "ran" when the script runs to its end as statements, else the message of its failure.
    std::string run(const char16_t* text) {
        // Parsing stands inside the try as well, so a wrong number of arguments and a failure
        // during evaluation come back in the same way. An exception of another type is not caught
        // and fails the test.
        try {
            parse(text)->evaluate(m_context, true);
            return "ran";
        } catch (const kestrel::Exception& e) {
            return narrow(e.what());
        }
    }

    Ptr<zqParserTest::JobContextDouble> m_host{zqParserTest::JobContextDouble::make()};
    Ptr<CPropertyCollection> m_parameters{CPropertyCollection::newInstance()};
    // Must be declared after m_host, whose pointer it takes when it is made. It starts without a
    // record; a test whose script reads a variable sets one with setPropertyList.
    kestrel::ExpressionContext m_context{m_host.get(), static_cast<kestrel::iDataRecord*>(nullptr), nullptr, nullptr,
                                         nullptr};
};

TEST_F(DebugFunctions, AssertAndErrorFailTheScriptWithTheirMessages) {
    // A missing message and an empty one differ: the first ends in a full stop, the second leaves
    // the colon with nothing after it. error does not treat its text as a pattern, so '%s %d'
    // comes out unchanged. For error('') the expected empty text still means failure, since a
    // script that reaches its end gives "ran".
    const struct {
        const char16_t* script;
        const char* result;
    } cases[] = {
        {u"assert(0)", "line 1, assert failed."},
        {u"\nassert(1 = 2, 'sum ' . 3)", "line 2, assert failed: sum 3"},
        // The condition is read as a truth value: texts only when they read true.
        {u"assert('false')", "line 1, assert failed."},
        {u"assert('TRUE'); assert(2)", "ran"},
        // A message is read only when the assertion fails: reading this one would fail.
        {u"assert(1, error('never'))", "ran"},
        {u"error('%s %d')", "%s %d"},
        {u"error('')", ""},
        {u"assert(0, '')", "line 1, assert failed: "},
        {u"\n\nerror('line ' . 7)", "line 7"},
        // Statements without a value are accepted anywhere.
        {u"debug('unusedTarget', 'x'); assert(1); error('last')", "last"},
        {u"assert(1, 2, 3)", "line 1, The function 'assert' requires 1 to 2 parameters."},
        {u"debug('x')", "line 1, The function 'debug' requires 2 parameters."},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
    }
    // Used as a value they fail.
    EXPECT_EQ(failureOf([&] { parse(u"1 + assert(1)")->getString(m_context); }),
              "line 1, Error, cannot evaluate a void expression as a double. You are probably trying to use a return "
              "value from a function that does not return a value.");
}

TEST_F(DebugFunctions, DebugWritesItsMessageUnchangedOnlyWhileItsTargetIsOn) {
    // The log is cleared after the target is switched on, so the lines counted below come from
    // this script. The second target was never switched on, and its message must be missing.
    kestrel::Exception::setDebugTarget(u"dfTraced", true);
    kestrel::test::clearErrorLog();
    EXPECT_EQ(run(u"debug('dfTraced', '50%s done'); debug('dfSilent', 'not written')"), "ran");
    const std::vector<std::string> lines = kestrel::test::errorLogLines();
    // Stops the test here if the count is wrong, because the next line reads the first element.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("dfTraced: 50%s done"), std::string::npos) << lines[0];
    // The target is a static setting and would otherwise stay on for later tests.
    kestrel::Exception::setDebugTarget(u"dfTraced", false);
}

// ---- debugMessage, debugMessageError, debugBreak

TEST_F(DebugFunctions, DebugMessagesAreFormattedAndHandedOverOnlyWhileDebugging) {
    m_host->debugging = true;
    const struct {
        const char16_t* script;
        const char* value;
        const char16_t* delivered;
    } cases[] = {
        {u"debugMessage('x=%d', 3)", "x=3", u"message:x=3|"},
        {u"debugMessageError('%s failed', 'step')", "step failed", u"error:step failed|"},
        {u"debugBreak('at %5.2f', 2)", "at  2.00", u"break:at  2.00|"},
        {u"debugMessage('100%')", "100%", u"message:100%|"},  // the pattern alone stays as it is
        {u"debugMessage('')", "", u"message:|"},
    };
    for (const auto& each : cases) {
        m_host->debugLines.clear();
        EXPECT_EQ(narrow(parse(each.script)->getString(m_context).c_str()), each.value) << narrow(each.script);
        EXPECT_EQ(m_host->debugLines, std::vector<std::u16string>{each.delivered}) << narrow(each.script);
    }
    EXPECT_EQ(failureOf([&] { parse(u"debugMessage('%d %d', 1)")->getString(m_context); }),
              "line 1, Not enough arguments for format() function near '%d'");

    // Not debugging, the node gives what its last formatting left and reads nothing.
    m_host->debugLines.clear();
    // Parsed once and evaluated twice, because the text of the last formatting is kept in the
    // node. The first evaluation reads n as 4 and leaves "n=4". The second, with debugging off and
    // n removed, must return that text without touching n, and the host must still have the single
    // message from the first.
    Ptr<zqExpressionListImp> script = parse(u"debugMessage('n=%d', n)");
    kestrel::Ptr<CPropertyCollection> record = CPropertyCollection::newInstance();
    record->define(u"n", 4.0, 0);
    m_context.setPropertyList(record.get());
    EXPECT_EQ(narrow(script->getString(m_context).c_str()), "n=4");
    m_host->debugging = false;
    record->removeAll();  // n unbound: reading it would fail
    EXPECT_EQ(narrow(script->getString(m_context).c_str()), "n=4");
    EXPECT_EQ(m_host->debugLines, std::vector<std::u16string>{u"message:n=4|"});
}

TEST_F(DebugFunctions, DebugMessagesUnderTheValidationContextSendNothingAndGiveNoText) {
    Ptr<CParameterCollection> parameters(CParameterCollection::newInstance());
    Ptr<CValidationContext> validation(CValidationContext::newInstance());
    validation->setParameters(parameters.get());
    kestrel::ExpressionContext validating(validation.get(), static_cast<kestrel::iDataRecord*>(nullptr), nullptr,
                                          nullptr, nullptr);
    // The second script has too few arguments for its pattern, and its one argument raises an
    // error when read. An empty result therefore shows that under this context neither the
    // formatting nor the arguments are evaluated.
    for (const char16_t* text : {u"debugMessage('x=%d', 3)", u"debugBreak('%d %d', error('never'))"}) {
        Ptr<zqExpressionListImp> script = zqExpressionParser::ParseExpression(WideString(text), validation.get());
        EXPECT_EQ(narrow(script->getString(validating).c_str()), "") << narrow(text);
    }
}

TEST_F(DebugFunctions, DebugMessagesStandAloneAsStatementsButFormatDoesNot) {
    // These functions return a text, yet may stand as statements because sending the message is an
    // effect. format only returns its text, so dropping it is refused.
    EXPECT_EQ(run(u"debugMessage('a'); debugMessageError('b'); debugBreak('c'); 1"), "ran");
    EXPECT_EQ(run(u"format('a'); 1"), "line 1, Statement doesn't appear to do anything.");
}

// ---- __vlt_crash

TEST_F(DebugFunctions, CrashIsUnknownUnlessTheComponentNamesItAndLeavesNothingBehind) {
    EXPECT_EQ(run(u"__vlt_crash('x')"), kUnknownCrash);
    // The listed name merely begins with __vlt_crash. Names are compared whole, so this must not
    // enable the function.
    m_parameters->define(kExtensions, u"FileOpen, __vlt_crash_later", 0);
    EXPECT_EQ(run(u"__vlt_crash('x')"), kUnknownCrash);

    // The refused node shares nothing: the argument is held by the list and this test only.
    zqExpressionVariableFactory variables(m_host.get());
    zqRefCount<zqBasicExpressionListImp> list = zqFunctionFactory::NewArgumentList();
    const zqRefCount<zqValueExprImp> argument = zqParserTest::text(u"x");
    list->Add(argument);
    // Counted after the list has taken its share. If the refused call left a node behind that
    // still held the argument, the count afterwards would be higher.
    const std::uint32_t before = argument->getRefCount();
    EXPECT_EQ(failureOf([&] { zqFunctionFactory::GetFunctionByName(u"__vlt_crash", 1, variables, list); }),
              kUnknownCrash);
    EXPECT_EQ(argument->getRefCount(), before);
}

TEST_F(DebugFunctions, CrashNamedAsAnExtensionEndsTheProcessWithStatus255) {
    // The upper-case spelling and the blank after the comma must not prevent the match.
    m_parameters->define(kExtensions, u"FileOpen, __VLT_CRASH", 0);
    Ptr<zqExpressionListImp> script = parse(u"__vlt_crash('bye ' . 1); error('still running')");
    kestrel::test::clearErrorLog();
    // The script runs in a child process, so the test itself survives the exit. If the call
    // returned, error('still running') would throw and the expected status 255 would not be seen.
    // The warning is written by the child as well, and is looked for afterwards in the log that
    // the parent reads.
    EXPECT_EXIT(script->evaluate(m_context, true), ::testing::ExitedWithCode(255), "");
    bool warned = false;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        warned = warned || line.find("__vlt_crash: bye 1") != std::string::npos;
    }
    EXPECT_TRUE(warned);
}

TEST_F(DebugFunctions, CrashIsRefusedUnderTheValidationContextEvenWhenNamed) {
    // The extension is named both for the job and for the validation context, so the refusals
    // below are due to the context and not to a missing name.
    m_parameters->define(kExtensions, u"__vlt_crash", 0);
    Ptr<CParameterCollection> parameters(CParameterCollection::newInstance());
    parameters->define(kExtensions, u"__vlt_crash", 0);
    Ptr<CValidationContext> validation(CValidationContext::newInstance());
    validation->setParameters(parameters.get());
    const WideString crash(u"__vlt_crash('x')");
    EXPECT_EQ(failureOf([&] { zqExpressionParser::ParseExpression(crash, validation.get()); }), kUnknownCrash);

    // A script parsed for a job and run under the validation context does not end the process.
    Ptr<zqExpressionListImp> script = parse(u"__vlt_crash('x')");
    kestrel::ExpressionContext validating(validation.get(), static_cast<kestrel::iDataRecord*>(nullptr), nullptr,
                                          nullptr, nullptr);
    // The parse under the job's host was allowed, so the context has to be checked again when the
    // call is evaluated. Without that second check this line would end the test process.
    EXPECT_EQ(failureOf([&] { script->evaluate(validating, true); }), kUnknownCrash);
}

}  // namespace
