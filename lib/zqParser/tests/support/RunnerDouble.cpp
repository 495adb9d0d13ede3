// The stand-in for the server's component runner.
#include "zqParserTestSupport/RunnerDouble.h"

#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponent.h"
#include "kestrel/iDataRecord.h"
#include "zqParserTestSupport/Text.h"

namespace zqParserTest {

KESTREL_DEFINE_CLASS(RunnerDouble, "Veltrane.test.RunComponent", kestrel::iRunComponent)
KESTREL_DEFINE_CLASS(OutputParameterDouble, "Veltrane.test.OutputParameter", kestrel::test::TestParameter)

OutputParameterDouble* OutputParameterDouble::make(const char16_t* name) {
    OutputParameterDouble* parameter = newInstance();
    parameter->reset(name, nullptr);
    return parameter;
}

RunnerDouble* RunnerDouble::make(RunnerScript& script) {
    RunnerDouble* runner = newInstance();
    runner->m_script = &script;
    runner->m_componentParameters->define(VLT_ComponentGUID, script.componentGUID.c_str(), 0);
    if (script.outputParameter) {
        OutputParameterDouble* output = runner->m_componentParameters->add(OutputParameterDouble::make(VLT_Output));
        for (const std::u16string& name : script.outputs) {
            output->legalValues.add(kestrel::WideString(name.c_str()));
        }
        output->flags = script.multipleOutputs ? 4 : 0;
    }
    ++script.made;
    return runner;
}

void RunnerDouble::initialize(kestrel::iContext*, const char16_t* componentPath) {
    m_script->components.emplace_back(componentPath);
}

void RunnerDouble::process(kestrel::iDataRecord* record) {
    ++m_script->runs;
    if (m_state != 2) {
        m_repeatsLeft = m_script->repeats;
    }
    m_state = m_repeatsLeft-- > 0 ? 2 : 0;
    if (m_state == 2) {
        return;
    }
    if (!m_script->produce) {
        record->setNotNewFlag(false);
        return;
    }
    auto* list = static_cast<kestrel::iPropertyCollection*>(record->getDataAs(kestrel::iPropertyCollection::Tag()));
    const kestrel::Value& output = m_parameters->get(VLT_Output)->getValue();
    kestrel::WideString text;
    output.getString(text);
    m_script->runOutputs.push_back(narrow(text.c_str()));
    kestrel::Array<kestrel::WideString> names;
    output.getArray(names);
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        list->define(names[i].c_str(), m_script->value, 0);
    }
}

ScopedRunnerClass::ScopedRunnerClass(RunnerScript& script)
    : m_class(kestrel::ClassTag(kestrel::kRunComponentClassTag), [&script] {
          return static_cast<kestrel::Object*>(static_cast<kestrel::iRunComponent*>(RunnerDouble::make(script)));
      }) {}

}  // namespace zqParserTest
