// The fixture of the built-in tests that run whole scripts.
#include "zqParserTestSupport/ScriptFixture.h"

#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionParser.h"

namespace zqParserTest {

namespace {

kestrel::Ptr<zqExpressionListImp> parsed(const char16_t* text, kestrel::iContext* context) {
    kestrel::Ptr<zqExpressionListImp> script = zqExpressionParser::ParseExpression(kestrel::WideString(text), context);
    script->doesSomethingCheck(false);
    return script;
}

}  // namespace

std::string ScriptFixture::run(const char16_t* text) {
    try {
        return narrow(parsed(text, m_testContext.get())->getString(m_context).c_str());
    } catch (const kestrel::Exception& e) {
        return narrow(e.what());
    }
}

double ScriptFixture::number(const char16_t* text) {
    try {
        return parsed(text, m_testContext.get())->getDouble(m_context);
    } catch (const kestrel::Exception& e) {
        ADD_FAILURE() << narrow(text) << ": " << narrow(e.what());
        return 0;
    }
}

}  // namespace zqParserTest
