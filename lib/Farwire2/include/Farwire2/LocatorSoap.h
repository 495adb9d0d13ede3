// CLocatorSoap: the client of the server's locator service, the entry service through which a
// client logs on and reads the server's configuration.
#pragma once

#include "Farwire2/SoapBase.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"
#include "kestrel/iAuthentication.h"
#include "kestrel/iProperty.h"
#include "kestrel/iSoap.h"

class CLocatorSoap : public CSoapBase, public kestrel::iLocatorSoap {
    KESTREL_CLASS(CLocatorSoap, kestrel::kNoPool)

public:

    using ValuesMap = kestrel::HashMapNoCase<kestrel::WideString, kestrel::Array<kestrel::WideString>>;

    // On the process-wide settings, targeted at their locator or the last used server endpoint.
    CLocatorSoap();
    // With useStatics on the process-wide settings, completed as the default constructor does;
    // otherwise on settings of its own loaded from the endpoint.
    CLocatorSoap(const char16_t* endpoint, const char16_t* sessionId, bool useStatics);
    // On its own copy of the settings.
    CLocatorSoap(const char16_t* endpoint, const char16_t* sessionId, const CSessionSettings& settings);
    // Refused: "Unable to clone CLocatorSoap".
    CLocatorSoap(const CLocatorSoap& other);

    // Targets the wrapper at the endpoint with the session, the endpoint also being its locator.
    void RemoteInitialize(const char16_t* endpoint, const char16_t* sessionId) override;

    // Log-on by name and password; true when the server handed back a session id, which the
    // wrapper then uses. Never throws: a failure is false with its reason in errorText.
    bool Login(const char16_t* user, const char16_t* password, const char16_t* clientType,
               const char16_t* clientVersion, const char16_t* machine, kestrel::WideString& sessionId,
               kestrel::WideString& errorText) override;
    // Asks the server to confirm a session (the given one, else the wrapper's); the response's other
    // values go to the map under their names in upper case. Never throws.
    bool GetValidSessionID2(kestrel::WideString& sessionId, const char16_t* clientType, const char16_t* clientVersion,
                            const char16_t* machine, const kestrel::Array<kestrel::WideString>& flags,
                            ValuesMap& values, kestrel::WideString& errorText);

    // Integrated log-on: reads the server's login-session document through the caller's file
    // context (which authenticates) and takes its "key" as the session id; the document's
    // properties go to the optional pointer. Never throws; a null context is false, error untouched.
    bool LoginBySessionEndpoint(kestrel::iFileContext* context, const char16_t* clientType,
                                const char16_t* clientVersion, kestrel::WideString& errorText,
                                kestrel::Ptr<kestrel::iPropertyCollection>* properties = nullptr);
    bool LoginSPNEGO(kestrel::iFileContext* context, const char16_t* clientType, const char16_t* clientVersion,
                     kestrel::WideString& errorText, kestrel::Ptr<kestrel::iPropertyCollection>* properties) override {
        return LoginBySessionEndpoint(context, clientType, clientVersion, errorText, properties);
    }
    // The address of the login-session document of the server at the endpoint: its root (scheme,
    // host and port), the session path and the format, then the client type and, with it, the
    // version, each escaped as a query value.
    static kestrel::WideString SessionEndpointUrl(const char16_t* endpoint, const char16_t* clientType,
                                                  const char16_t* clientVersion);

    using TextMap = kestrel::HashMapNoCase<kestrel::WideString, kestrel::WideString>;

    // Where the server's service of that name is: "GetEndpoint2" with the flags when the wrapper
    // has a session and the server offers it, else "GetEndpoint" with the name alone.
    kestrel::WideString GetEndpoint(const char16_t* serviceName, int flags);
    using CSoapBase::GetEndpoint;
    // The server's settings, names in upper case, merged into the map.
    void GetConfigurationSettings(TextMap& map);
    void GetMessages(const kestrel::WideString& sessionId, kestrel::Array<kestrel::WideString>& messages);
    // Appends each job's id and host endpoint.
    void GetAllJobs(kestrel::Array<kestrel::WideString>& jobIds, const char16_t* clientType, int flags,
                    kestrel::Array<kestrel::WideString>& hostEndpoints);
    // Appends one record per job, decoded from its job-information document.
    void GetAllJobDetails(const char16_t* clientType, int flags, kestrel::Array<JOBINFO>& jobs);
    // One map per configuration detail the server holds, in its order; the array takes their
    // number, and map j gets detail j's settings (names as sent) merged into what it holds.
    void GetServerConfig(const kestrel::WideString& sessionId, kestrel::Array<TextMap>& configs) override;
    void GetPackageNameMap(TextMap& map);
    void GetCollectionsInfo(kestrel::Array<kestrel::WideString>& ids, kestrel::Array<kestrel::WideString>& names,
                            kestrel::Array<kestrel::WideString>& third, kestrel::Array<kestrel::WideString>& fourth,
                            kestrel::Array<kestrel::WideString>& fifth);
    // Role id to role name; unchanged, and nothing sent, when the server does not offer it.
    void GetRolesMap(kestrel::HashMap<unsigned int, kestrel::WideString>& roles);
    // The user's roles; empty when the server does not offer it or cannot be reached.
    void GetUserRoles(kestrel::Array<kestrel::WideString>& roles);
    // Empty when the server cannot be reached.
    void GetHWAddress(kestrel::WideString& address) override;

    // Settings of the settings in use, none when absent; no call, no lock.
    const char16_t* GetConfiguredAuthMethod() override;
    const char16_t* GetPublicationServer();
    const char16_t* GetValidationProtocol();
    const char16_t* GetValidationRulesPath();

    // Reads the server's configuration settings from the locator at the endpoint (UTF-8) into the
    // map: each setting's name in upper case with its first value, merged into what the map holds.
    // A dropped connection or end of input is tried again twice, 200 ms apart; then, or on any other
    // failure, SoapException "soap_call_vlt__GetConfigurationSettings() failed".
    static void GetConfigurationSettingsDirect(kestrel::HashMapNoCase<kestrel::WideString, kestrel::WideString>& map,
                                               const char* endpoint);

protected:
    void ListMethods(MethodMap& methods) const override;
    // The seven operations every locator offers.
    void GetDefaultMethods(MethodMap& methods) const override;

private:
    // Endpoint from the settings in use or the last used server endpoint; session id from the
    // settings when the wrapper has none.
    void completeFromSettings();
    void initializeStructure();
    // The endpoint and structure checks of the log-on calls.
    void checkReady() const;
    // "Configuration isn't loaded. Create a CLocatorSoap first." without an endpoint.
    void checkConfigured() const;
};
