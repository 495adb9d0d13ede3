// The one process-wide hook for the user-interface side of remote calls (CRemoteWrapperUI), the
// console implementation, and the scope object that brackets a remote call with the hook.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/Object.h"

// A program installs exactly one implementation for its lifetime, before it starts other threads
// (the installed instance has no lock).
class CRemoteWrapperUI : public virtual kestrel::Object {
    KESTREL_CLASS(CRemoteWrapperUI, kestrel::kAbstract)

    ~CRemoteWrapperUI() override;

    // "A CRemoteWrapperUI object must be created." when none is installed.
    static CRemoteWrapperUI& GetInstance();
    static bool IsInstance() { return m_instance != nullptr; }

    virtual void BeginCall() = 0;
    virtual void EndCall() = 0;
    virtual void ShowErrors(const char16_t* title, const kestrel::Array<kestrel::WideString>& messages) = 0;
    virtual void SetServerStatus(bool reachable) = 0;
    virtual void DisplayMessage(const char16_t* text) = 0;
    void ShowLocalErrorStack() {}

protected:
    // Installs this object; "Only one CRemoteWrapperUI object is allwed per session." when one is.
    CRemoteWrapperUI();
    // A copy is not installed.
    struct NotInstalled {};
    explicit CRemoteWrapperUI(NotInstalled) {}

private:
    static CRemoteWrapperUI* m_instance;
};

// Writes to standard output in UTF-8.
class CRemoteWrapperUIForConsole : public CRemoteWrapperUI {
    KESTREL_CLASS(CRemoteWrapperUIForConsole, kestrel::kNoPool)

    CRemoteWrapperUIForConsole() = default;
    // The copy is not installed.
    CRemoteWrapperUIForConsole(const CRemoteWrapperUIForConsole&) : kestrel::Object(), CRemoteWrapperUI(NotInstalled{}) {}
    ~CRemoteWrapperUIForConsole() override = default;

    void BeginCall() override {}
    void EndCall() override {}
    // "ERRORS" (with "(title)" when there is one), then each message after seven blanks; never throws.
    void ShowErrors(const char16_t* title, const kestrel::Array<kestrel::WideString>& messages) override;
    void SetServerStatus(bool) override {}
    void DisplayMessage(const char16_t* text) override;
};

// Brackets a remote call with BeginCall and EndCall of the installed hook.
class CRemoteWrapperCall {
public:
    CRemoteWrapperCall();
    ~CRemoteWrapperCall();
    CRemoteWrapperCall(const CRemoteWrapperCall&) = delete;
    CRemoteWrapperCall& operator=(const CRemoteWrapperCall&) = delete;
};
