// CVBScriptComponentDispatcher: the client-side component dispatcher that the designer and cadence
// make; it sends every request that is not for temporary files, transfers or a program to the
// script runner.
#pragma once

#include "connection/model/ClientComponentDispatcher.h"
#include "connection/model/ScriptRunner.h"

class CVBScriptComponentDispatcher : public CClientComponentDispatcher {
public:
    CVBScriptComponentDispatcher() = default;
    ~CVBScriptComponentDispatcher() override = default;

protected:
    // The base form first; anything else is a script component, refused here with "Script Runner
    // error: " and the runner's error stack (no script engine runs on this platform).
    bool internalRunClientComponent(iJobDataChannel& job, iFileData& files, const char16_t* userName,
                                    kestrel::iPropertyCollection& component) override;

private:
    CScriptRunner m_scriptRunner;
};
