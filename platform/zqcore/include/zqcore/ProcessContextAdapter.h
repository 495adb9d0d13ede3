// ProcessContextAdapter: the file context of a process's own requests, which authenticates them with
// its session id.
#pragma once

#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/iAuthentication.h"

// No user or password: the session id is the credential, sent as the session key only while the
// second setting is on.
class ProcessContextAdapter final : public kestrel::iFileContext {
    KESTREL_CLASS(ProcessContextAdapter, kestrel::kNoPool)

    ProcessContextAdapter() = default;
    ProcessContextAdapter(const ProcessContextAdapter&) = default;
    ~ProcessContextAdapter() override = default;

    void SetSessionID(const char16_t* sessionId) { m_sessionId = sessionId; }
    void SetSendSessionKey(bool send) { m_sendSessionKey = send; }

    const char16_t* GetUsername() const override { return u""; }
    const char16_t* GetPassword() const override { return u""; }
    const char16_t* GetSessionKey() const override { return m_sessionId.c_str() != nullptr ? m_sessionId.c_str() : u""; }
    CredentialSource GetCredentialSource(const char16_t*) override { return CredentialSource_SessionKey; }
    bool ShouldSendSessionKey(const char16_t*) const override { return m_sendSessionKey && !m_sessionId.isEmpty(); }

private:
    kestrel::WideString m_sessionId;
    bool m_sendSessionKey = false;
};
