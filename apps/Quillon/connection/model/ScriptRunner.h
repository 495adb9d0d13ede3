// CScriptRunner: the host of the client-side script components of a job, one entry per component
// key with the last error reported for it.
#pragma once

#include <map>
#include <string>

#include "kestrel/BaseString.h"

// No script engine runs on this platform: Init refuses every key with the error "Client-side
// script components are not supported on this platform", which the key's error stack then holds.
// What a script needs after a successful Init (its objects, the run, the results) is not built.
class CScriptRunner {
public:
    CScriptRunner() = default;
    CScriptRunner(const CScriptRunner&) = delete;
    CScriptRunner& operator=(const CScriptRunner&) = delete;

    // Prepares the engine of the key (keys differ only beyond the case of A-Z); false with the
    // reason as the key's error stack when it cannot.
    bool Init(const char16_t* jobId, const char16_t* key, const char16_t* typeLibProgID, bool reinitialise);
    // The key's error stack; false when it has none.
    bool GetErrorStack(const char16_t* key, kestrel::WideString& text) const;

private:
    struct Entry {
        std::u16string errorStack;
    };
    static std::u16string keyOf(const char16_t* key);

    std::map<std::u16string, Entry> m_engines;
};
