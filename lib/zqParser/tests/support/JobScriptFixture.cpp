// The fixture of the built-in tests that run scripts inside a job.
#include "zqParserTestSupport/JobScriptFixture.h"

#include "kestrel/BaseString.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionParser.h"
#include "zqParserTestSupport/Text.h"
#include "zqbaseclient/BaseNode.h"

namespace zqParserTest {

JobScriptFixture::JobScriptFixture() {
    m_parameters->define(kExtensions,
                         u"DataOutputPort, DataSetOutputPort, ReturnData, DataIsNew, DataSetIsNew, DataSerialize, "
                         u"DataSetFromSerialized, Define, RunComponentCreate, RunComponentDestroy, "
                         u"RunComponentProcess, RunComponentSetParameter, RunComponentState",
                         0);
    m_host->parameters = m_parameters.get();
    m_host->record = m_record;
    m_host->globalData = m_globalData.get();
    kestrel::Ptr<kestrel::iNode> root(CBaseNode::newInstance());
    root->setName(u"molecule");
    m_record->root = root;
    m_record->properties->define(u"a", 1.0, 0);
}

kestrel::Ptr<zqExpressionListImp> JobScriptFixture::parse(const char16_t* text) {
    kestrel::Ptr<zqExpressionListImp> script =
        zqExpressionParser::ParseExpression(kestrel::WideString(text), m_host.get());
    script->doesSomethingCheck(false);
    return script;
}

std::string JobScriptFixture::run(const char16_t* text, kestrel::ExpressionContext& context) {
    try {
        parse(text)->evaluate(context, true);
        return "ran";
    } catch (const zqExpressionTerminateException& signal) {
        return "signal " + std::to_string(static_cast<int>(signal.GetProcessState())) + " on " +
               std::to_string(signal.GetPortIdentifier());
    } catch (const kestrel::Exception& e) {
        return narrow(e.what());
    }
}

std::string JobScriptFixture::value(const char16_t* text, kestrel::ExpressionContext& context) {
    try {
        return narrow(parse(text)->getString(context).c_str());
    } catch (const kestrel::Exception& e) {
        return narrow(e.what());
    }
}

std::string JobScriptFixture::parses(const char16_t* text) {
    try {
        parse(text);
        return "parsed";
    } catch (const kestrel::Exception& e) {
        return narrow(e.what());
    }
}

}  // namespace zqParserTest
