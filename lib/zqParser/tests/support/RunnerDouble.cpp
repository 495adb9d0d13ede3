// The stand-in for the server's component runner.
#include "zqParserTestSupport/RunnerDouble.h"

#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/iDataRecord.h"

namespace zqParserTest {

KESTREL_DEFINE_CLASS(RunnerDouble, "Veltrane.test.RunComponent", kestrel::iRunComponent)

RunnerDouble* RunnerDouble::make(RunnerScript& script) {
    RunnerDouble* runner = newInstance();
    runner->m_script = &script;
    runner->m_componentParameters->define(VLT_ComponentGUID, script.componentGUID.c_str(), 0);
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
    kestrel::WideString output;
    m_parameters->get(VLT_Output)->getValue().getString(output);
    list->define(output.c_str(), m_script->value, 0);
}

ScopedRunnerClass::ScopedRunnerClass(RunnerScript& script)
    : m_class(kestrel::ClassTag(u"Veltrane.zqRunComponent.1"), [&script] {
          return static_cast<kestrel::Object*>(static_cast<kestrel::iRunComponent*>(RunnerDouble::make(script)));
      }) {}

}  // namespace zqParserTest
