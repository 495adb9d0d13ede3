// CVBScriptComponentDispatcher: script components handed to the script runner.
#include "connection/model/ScriptComponentDispatcher.h"

#include "connection/model/ClientComponentProperties.h"
#include "Farwire2/RunnerSoap.h"
#include "kestrel/Constants.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

const char16_t* const kClass = u"CVBScriptComponentDispatcher";

}  // namespace

bool CVBScriptComponentDispatcher::internalRunClientComponent(iJobDataChannel& job, iFileData& files,
                                                              const char16_t* userName,
                                                              kestrel::iPropertyCollection& component) {
    return kestrel::guarded(kClass, u"internalRunClientComponent", [&] {
        if (CClientComponentDispatcher::internalRunClientComponent(job, files, userName, component)) {
            return true;
        }
        const kestrel::WideString key = clientcomponent::textOf(component, VLT_ComponentID);
        const kestrel::WideString typeLibrary = clientcomponent::textOf(component, u"TypeLibProgID");
        const bool reinitialise = clientcomponent::booleanOf(component, u"Initialize ScriptEngine");
        if (!m_scriptRunner.Init(job.GetJobId(), key.c_str(), typeLibrary.c_str(), reinitialise)) {
            kestrel::WideString stack;
            m_scriptRunner.GetErrorStack(key.c_str(), stack);
            throw kestrel::Exception(u"Script Runner error: %ls", stack.c_str() != nullptr ? stack.c_str() : u"");
        }
        // Init succeeds only where a script engine runs, which this platform has not: the script's
        // objects, its run and the lists it changed are not built here.
        return true;
    });
}
