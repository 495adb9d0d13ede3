// CSessionSettings: the client's cache of one server's configuration settings, read once through
// the locator service and shared by copies.
#pragma once

#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/HashMap.h"
#include "kestrel/Object.h"
#include "kestrel/Ptr.h"

// The settings table, name to value (names compared without regard to case); shared by the copies
// of the settings that loaded it.
class CSessionSettingsHashWrapper : public virtual kestrel::CountedObject {
    KESTREL_CLASS(CSessionSettingsHashWrapper, kestrel::kNoPool)

    CSessionSettingsHashWrapper();
    CSessionSettingsHashWrapper(const CSessionSettingsHashWrapper& other);
    ~CSessionSettingsHashWrapper() override = default;

    kestrel::HashMapNoCase<kestrel::WideString, kestrel::WideString> m_map;
};

// The table is loaded lazily at the first question after the locator endpoint is set. A failed
// load never throws: its text is kept as the last configuration error, the settings answer none, 0
// or false, and the next question tries again with a fresh table.
class CSessionSettings : public virtual kestrel::Object {
    KESTREL_CLASS(CSessionSettings, kestrel::kNoPool)

    CSessionSettings();
    // Shares the other's table.
    CSessionSettings(const CSessionSettings& other);
    // The locator endpoint is the part after the first "||" (all of it without one); a non-empty
    // one is set and loaded at once.
    explicit CSessionSettings(const char16_t* locatorEndpoint);
    CSessionSettings& operator=(const CSessionSettings& other);
    ~CSessionSettings() override;

    // Nothing when the text is the current locator endpoint; otherwise everything is emptied (the
    // session id too), the endpoint set and the table loaded.
    void ResetEndpoint(const char16_t* locatorEndpoint);

    // The value of the setting, none without a table or such a name. Loads the table when needed.
    const char16_t* GetSetting(const char16_t* name) const;
    bool GetBooleanSetting(const char16_t* name) const;
    int GetIntegerSetting(const char16_t* name) const;
    double GetDoubleSetting(const char16_t* name) const;
    bool GetStringSettingIsFilled(const char16_t* name) const;

    const char16_t* GetLocatorEndPoint() const { return m_locatorEndpoint.c_str(); }
    const char16_t* GetSessionID() const { return m_sessionId.c_str(); }
    void SetSessionID(const char16_t* sessionId) { m_sessionId = sessionId; }
    // None when empty.
    const char16_t* GetLastConfigError() const;
    bool IsInitialized() const { return m_initialized; }

    const char16_t* GetXmldbEndPoint() const;
    const char16_t* GetFileEndPoint() const;
    const char16_t* GetLogEndPoint() const;
    const char16_t* GetUploadEndpoint() const;
    const char16_t* GetDownloadEndpoint() const;
    const char16_t* GetExchangeServerHost();
    const char16_t* GetPublicationServer() const;
    const char16_t* GetServerRoot() const;
    const char16_t* GetServerLocalRoot() const;
    const char16_t* GetServerRemoteUsageRoot() const;
    const char16_t* GetServerOS() const;
    const char16_t* GetServerVersion() const;
    const char16_t* GetSSLRoot() const;
    const char16_t* GetQueueNames() const;
    const char16_t* GetValidationProtocol() const;
    const char16_t* GetValidationRulesPath() const;
    const char16_t* GetAuthMethod() const;
    int GetMaxGridFailures() const;
    int GetMaxGridJobs() const;
    int GetMaxJobsAllowed() const;
    int GetMaxJobsPerUser() const;
    int GetMaxSubprotocolJobsAllowed() const;
    bool GetAuthenticate() const;
    bool GetImpersonate() const;
    bool AllowSPNEGO() const;
    bool GetCompressionIsSupported() const;
    bool IsInLoadBalancer() const;
    bool IsUsingSessionService() const;
    bool IsXMLDBReadOnly() const;
    bool IsInCluster() const;
    bool IsGrid() const;

private:
    void Reset();
    void LoadConfiguration() const;

    // The load is lazy: the const questions fill these.
    mutable kestrel::Ptr<CSessionSettingsHashWrapper> m_table;
    mutable kestrel::WideString m_lastConfigError;
    mutable bool m_initialized = false;
    kestrel::WideString m_locatorEndpoint;
    kestrel::WideString m_sessionId;
};
