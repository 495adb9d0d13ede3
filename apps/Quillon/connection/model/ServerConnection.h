// CQNServerConnection: the designer's handle on one protocol server: what the server told it and the
// service clients it lends to any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>

#include "connection/model/PooledObjectDispenser.h"
#include "connection/model/ProtocolValidator.h"
#include "connection/model/PublicationEndpoints.h"
#include "core/model/UserPermissions.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/CText.h"
#include "kestrel/Class.h"
#include "kestrel/HashMap.h"
#include "kestrel/MemPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfoProvider.h"
#include "kestrelCore/Condition.h"
#include "kestrelCore/CriticalSection.h"
#include "zqbaseclient/Credentials.h"

class CFileSoap;
class CHttp;
class CLocatorSoap;
class CServerStatusUpdater;
class CComponentClasses;
struct ComponentDefStruct;
struct LoginUserInfo;
class CRunnerSoap;
class CXmldbSoap;
namespace kestrel {
struct iPropertyCollection;
struct iRunnerSoap;
}  // namespace kestrel

// Every "/" of the text becomes "\\" (the application shell's paths of the default style sheet).
void ConvertSlashesToBackslashes(kestrel::WideString& text);

// One per server in the application's server list (entry 0 the primary); documents, panes and
// workers hold counted references. Made by its class tag, then Initialize gives it its locator
// client; the log-on fills what the server says about itself and the user.
//
// Service clients are lent, never kept: the one locator client to one thread at a time (re-entrant
// for that thread, waiting without a time-out), the database, file and runner clients from pools
// that grow on demand, so that several threads call the server at once. Use a RemoteSoapHolder,
// which gives a loan back on every path. A pooled getter borrows the locator first and then takes
// the pool lock; a thread must not wait for another thread that needs the locator while it holds
// a locator loan.
class CQNServerConnection : public kestrel::iComponentInfoProvider {
    KESTREL_CLASS(CQNServerConnection, kestrel::kNoPool)

    using Texts = kestrel::Array<kestrel::WideString>;

    // The connection states; 7 (log-on cancelled) is only ever returned, never stored.
    enum State : std::int32_t {
        StateNeverConnected = 0,
        StateConnecting = 1,
        StateLoggedOn = 2,
        StateNotReachable = 3,
        StateNotCompatible = 4,
        StateLogOnFailed = 5,
        StateLogOnCancelled = 7,
        StateSessionLost = 8,
    };

    // A server that reports fewer than one allowed job allows this many.
    static constexpr std::int32_t DefaultMaxJobsAllowed = 100;

    CQNServerConnection();
    // The clone: the identity, settings and what the server said, sharing the locator client; the
    // copy starts with the locator not lent, empty pools and its own validator.
    CQNServerConnection(const CQNServerConnection& other);
    CQNServerConnection& operator=(const CQNServerConnection&) = delete;
    ~CQNServerConnection() override;

    // Replaces the locator client by a new one for the endpoint (no session yet), under a locator
    // loan, so that no other thread uses the old one meanwhile.
    void Initialize(const char16_t* endpoint);

    // ---- Locator lending: the only access to the locator client.
    // The locator client (null before Initialize); waits while another thread holds it.
    CLocatorSoap* getLocator();
    // Gives one loan back; the last one frees the locator for the next thread.
    void releaseLocator(CLocatorSoap* locator);

    // ---- Pooled clients, given the locator's session, endpoint and settings.
    // The database client lent has its component-information cache on; it goes off on return.
    CXmldbSoap* GetDatabaseClient();
    CFileSoap* GetFileClient();
    CRunnerSoap* GetRunnerClient();
    void ReleaseDatabaseClient(CXmldbSoap* client);
    void ReleaseFileClient(CFileSoap* client);
    void ReleaseRunnerClient(CRunnerSoap* client);

    // ---- kestrel::iComponentInfoProvider, through a lent database client.
    void findComponentInfo(const char16_t* componentPath, kestrel::Ptr<kestrel::iComponentInfo>& info,
                           int flags) override;
    void findComponentInfoAndPath(const char16_t* componentPath, kestrel::Ptr<kestrel::iComponentInfo>& info,
                                  kestrel::WideString& resolvedPath, int flags) override;

    // ---- Questions to the locator, each under one loan.
    const char16_t* GetSessionID(kestrel::WideString& sessionId);
    void SetSessionID(const char16_t* sessionId);
    const char16_t* GetEndpoint(const char16_t* serviceName, kestrel::WideString& endpoint);
    kestrel::WideString GetLocatorEndPoint();
    kestrel::WideString GetAuthMethod();
    bool IsUsingSessionService();
    bool IsJobDirRestricted();
    kestrel::WideString GetPublicationServer();
    // The server's short identity ("host" or "host:port") of the locator's endpoint, else of the
    // configured one; empty when there is neither.
    const char16_t* GetServerHostAndPort(kestrel::WideString& hostAndPort);
    // Whether the server runs on this machine: over HTTP the server's hardware address is asked;
    // otherwise the endpoint names "localhost:" or this machine's host name.
    bool IsEndpointLocal();

    // The runner of the validator: made anew (under a locator loan) when there is none or renew is
    // set. The connection keeps it.
    kestrel::iRunnerSoap* getValidationRunner(bool renew);

    // Servers before 9.0 keep roles in legacy credentials.
    bool UseLegacyCredentials() const;

    // Reads the server's settings from the locator into the connection, under one loan: server
    // runs Windows, requires authentication, locator endpoint, root and web root, server version,
    // cluster, load balancer, read-only, maximum jobs, shared public folder, user data prefix,
    // grid and grid engine names. The log-on runs it once the user is logged on.
    void LoadServerSettings();

    // ---- Log-on and session upkeep (ServerConnectionLogOn.cpp).
    // Logs on (the interaction level is first set from whether the server requires
    // authentication, unless it is 1) and, logged on, learns the server's settings. A failure is
    // swallowed: one that leaves the connection logged off is the caller's to show, named in the
    // error text (which receives the last error when empty); one after the log-on went through is
    // shown in the error report unless quiet. Answers the state: 2 logged on, 5 failed, 1 after a
    // cancelled dialog.
    std::int32_t SetUpServerVars(kestrel::WideString& errorText, LoginUserInfo& request, bool quiet);
    // Answers 2 (logged on), 5 (failed) or 7 (cancelled in the dialog). Holds the locator loan for
    // its whole length, dialog included.
    std::int32_t Authenticate(LoginUserInfo& request, kestrel::WideString& errorText);
    // Fills an empty request from the connection and the saved log-on of the server.
    void GetLoginUserInfo(LoginUserInfo& request, bool& promptNeeded);
    // Tells the user, the first time in the process, that a password could not be saved.
    static void TellPasswordNotSaved();
    // Logged on: the server's settings, the globals, the time-zone difference, the publication
    // endpoints and whether there is a publication server.
    void UpdateServerVarsAfterAuth();
    void CalculateServerTimeZoneDifference();
    void UpdateUserPermissions();
    void GetPermissionNames(Texts& names);
    void UpdateCustomParameters();
    // Extends the session while logged on and takes a new key the server hands out; never throws.
    // A session the server no longer knows ("Invalid Bearer token") tells the main window.
    bool ExtendSession();
    // The same through the caller's request, which another thread may stop.
    bool ExtendSession(CHttp& request);
    // Whether the server's locator answers at the endpoint; false with the reason.
    static bool CheckConnectivity(const char16_t* endpoint, kestrel::WideString& errorText);
    // The server's verdict on this client version: 0 refuse, 1 go on, 2 go on with restricted
    // backward support; a refusal says why in the error text.
    static int TestCompatibility(const char16_t* endpoint, const char16_t* clientVersion, kestrel::WideString& errorText,
                                 bool allowBackwardSupport);
    void ToggleServerStatusPolling(bool on);
    void EnsureStatusPollingThreadIsActive();
    CServerStatusUpdater& GetStatusUpdater() { return *m_statusUpdater; }

    // ---- The user's scheduled tasks (ServerConnectionRights.cpp).
    // Rewrites the user's recurring tasks on a thread of its own, which holds a reference to the
    // connection; a rewrite still running is waited for first.
    void UpdateUserScheduledTasks();
    // Waits until a rewrite that runs has ended.
    void WaitForScheduledTasksUpdate();

    // ---- Rights, admin mode and what the server offers (ServerConnectionRights.cpp).
    bool IsClientAdmin(bool excludeIntegratedLogOn);
    // Throws on failure, keeping the old mode unless the change was confirmed.
    void SetAdminMode(bool on);
    bool CanOpen(const ComponentDefStruct* item, int level) const;
    bool CanModify(const ComponentDefStruct* item) const;
    bool CanDelete(const ComponentDefStruct* item, bool allowPackageRights) const;
    bool CanPublish();
    // Outside admin mode none; in it the user first, then every other user sorted, never the
    // service account.
    void GetAllViewableUsers(Texts& users);
    kestrel::WideString GetNBPublicationServer() const;
    kestrel::WideString GetNBExchangeServerHost();
    void UpdatePackageGlobals();
    // The client types by name, read once from the server's data object.
    kestrel::HashMap<kestrel::WideString, Texts>& InitializeClientTypeMap();
    static bool IsValidationRuleEnabled(CQNServerConnection* connection, const char16_t* rule, const char16_t* path);

    // ---- What the connection holds.
    std::int32_t GetState() const { return m_state; }
    void SetState(std::int32_t state) { m_state = state; }
    const kestrel::WideString& GetLastError() const { return m_lastError; }
    void SetLastError(const char16_t* text) { m_lastError = text; }
    const kestrel::WideString& GetConfiguredEndpoint() const { return m_configuredEndpoint; }
    void SetConfiguredEndpoint(const char16_t* endpoint) { m_configuredEndpoint = endpoint; }

    bool RequiresAuthentication() const { return m_requiresAuthentication; }
    const kestrel::WideString& GetLocatorEndpointAtLogOn() const { return m_locatorEndpoint; }
    const kestrel::WideString& GetRootAddress() const { return m_rootAddress; }
    const kestrel::WideString& GetWebRootAddress() const { return m_webRootAddress; }
    const kestrel::WideString& GetServerVersion() const { return m_serverVersion; }
    void SetServerVersion(const char16_t* version) { m_serverVersion = version; }
    bool IsInCluster() const { return m_inCluster; }
    bool IsInLoadBalancer() const { return m_inLoadBalancer; }
    bool IsXMLDBReadOnly() const { return m_xmldbReadOnly; }
    std::int32_t GetMaxJobsAllowed() const { return m_maxJobsAllowed; }
    // What the server reports; fewer than one counts as DefaultMaxJobsAllowed.
    void SetMaxJobsAllowed(std::int32_t serverMaximum);
    const kestrel::WideString& GetSharedPublicDir() const { return m_sharedPublicDir; }
    const kestrel::WideString& GetUserDataPrefix() const { return m_userDataPrefix; }
    bool IsServerWindows() const { return m_serverRunsWindows; }
    std::int32_t GetServerTimeZoneDifference() const { return m_serverTimeZoneDifference; }
    void SetServerTimeZoneDifference(std::int32_t minutes) { m_serverTimeZoneDifference = minutes; }
    bool HasScheduledTasks() const { return m_hasScheduledTasks; }
    void SetHasScheduledTasks(bool has) { m_hasScheduledTasks = has; }
    bool IsGrid() const { return m_grid; }
    const kestrel::WideString& GetGridEngineNames() const { return m_gridEngineNames; }

    const kestrel::WideString& GetUserName() const { return m_userName; }
    void SetUserName(const char16_t* name) { m_userName = name; }
    const kestrel::WideString& GetDomain() const { return m_domain; }
    void SetDomain(const char16_t* domain) { m_domain = domain; }
    // Kept in memory only, to log on again and to save the log-on.
    const kestrel::WideString& GetPassword() const { return m_password; }
    void SetPassword(const char16_t* password) { m_password = password; }
    CCredentials& GetCredentials() { return m_credentials; }

    bool IsAdminMode() const { return m_adminMode; }
    bool IsBackwardSupport() const { return m_backwardSupport; }
    void SetBackwardSupport(bool on) { m_backwardSupport = on; }
    bool IsIntegratedLogOn() const { return m_integratedLogOn; }
    bool IsIntegratedDelegation() const { return m_integratedDelegation; }
    bool HasPublicationServer() const { return m_hasPublicationServer; }

    kestrel::iPropertyCollection* GetCustomParameters() const { return m_customParameters.get(); }
    // The permission set of servers from 9.0 on: the session record's permission names.
    kestrel::HashMap<kestrel::WideString, bool>& GetPermissionSet() { return m_permissionSet; }
    CQNUserPermissions& GetUserPermissions() { return m_userPermissions; }
    const CQNUserPermissions& GetUserPermissions() const { return m_userPermissions; }
    // The packages the user may edit: the session record's package editor list.
    const Texts& GetPackageEditorList() const { return m_packageEditors; }
    void SetPackageEditorList(const Texts& packages) { m_packageEditors = packages; }
    const Texts& GetApplicationGlobalNames() const { return m_globalNames; }
    const Texts& GetApplicationGlobalValues() const { return m_globalValues; }

    CProtocolValidator& GetValidator() { return *m_validator; }
    // True when the server surely has no component of the class (CComponentClasses): its component
    // database is read for that at the first question after each log-on. False while not logged on
    // and when the database could not be read whole.
    bool LacksComponentClass(const char16_t* className);
    CPublicationEndpoints& GetPublicationEndpoints() { return m_publicationEndpoints; }

    // For checks of the loans and the pools: the locator's owner thread and loan count, and each
    // pool's idle and out counts, read under their locks.
    std::uint32_t GetLocatorOwner();
    std::int32_t GetLocatorLoanCount();
    std::uint32_t GetIdleDatabaseClients();
    std::uint64_t GetDatabaseClientsOut();

private:
    // The settings, endpoint and session of the lent locator that a pooled client is made with.
    struct LocatorView;
    template <class T>
    T* takeFromPool(zqPooledObjectDispenser<T>& pool, const char16_t* endpointSetting);
    template <class T>
    void returnToPool(zqPooledObjectDispenser<T>& pool, T* client);

    // In declaration order the fields a clone copies and the destructor undoes in reverse.
    kestrel::ForcedCriticalSection m_clientTypeMapLock;
    kestrel::HashMap<kestrel::WideString, Texts> m_clientTypeMap;  // under m_clientTypeMapLock

    kestrel::Ptr<CLocatorSoap> m_locator;
    kestrel::ForcedCriticalSection m_lendingLock;
    std::uint32_t m_lendingOwner = 0;  // thread id of the borrower; under m_lendingLock
    std::int32_t m_lendingCount = 0;   // its nested loans; under m_lendingLock
    kestrel::Condition m_lendingCondition;

    kestrel::Ptr<CRunnerSoap> m_validationRunner;
    zqPooledObjectDispenser<CXmldbSoap> m_databasePool;  // the three pools under m_poolLock
    zqPooledObjectDispenser<CFileSoap> m_filePool;
    zqPooledObjectDispenser<CRunnerSoap> m_runnerPool;
    kestrel::ForcedCriticalSection m_poolLock;

    bool m_requiresAuthentication = false;
    kestrel::WideString m_locatorEndpoint;
    kestrel::WideString m_rootAddress;
    // Every HTTP endpoint that the designer calls itself lies under it.
    kestrel::WideString m_webRootAddress;
    kestrel::WideString m_serverVersion;
    bool m_inCluster = false;
    bool m_inLoadBalancer = false;
    bool m_xmldbReadOnly = false;
    std::int32_t m_maxJobsAllowed = DefaultMaxJobsAllowed;
    kestrel::WideString m_sharedPublicDir;
    kestrel::WideString m_userDataPrefix;
    bool m_serverRunsWindows = true;
    std::int32_t m_serverTimeZoneDifference = 0;  // minutes
    bool m_hasScheduledTasks = false;
    kestrel::WideString m_userName;
    kestrel::WideString m_domain;
    kestrel::WideString m_password;
    CCredentials m_credentials;  // servers before 9.0: session string, roles cache, active admin
    bool m_adminMode = false;
    bool m_backwardSupport = false;
    bool m_integratedLogOn = false;
    bool m_integratedDelegation = false;
    bool m_grid = false;
    bool m_hasPublicationServer = false;
    kestrel::WideString m_gridEngineNames;

    kestrel::WideString m_configuredEndpoint;  // the server state record: endpoint, state, error
    std::int32_t m_state = StateNeverConnected;
    kestrel::WideString m_lastError;

    // Stopped (its thread ended) by the destructor before the clients go; reaches the connection
    // through its view.
    class StatusView;
    std::unique_ptr<StatusView> m_statusView;
    std::unique_ptr<CServerStatusUpdater> m_statusUpdater;
    // The rewrite of the scheduled tasks; joined before the connection goes.
    std::thread m_scheduledTasksThread;
    kestrel::MemPtr<CProtocolValidator> m_validator;
    std::unique_ptr<CComponentClasses> m_componentClasses;
    kestrel::Ptr<kestrel::iPropertyCollection> m_customParameters;
    kestrel::HashMap<kestrel::WideString, bool> m_permissionSet;
    CQNUserPermissions m_userPermissions;
    Texts m_packageEditors;
    Texts m_globalNames;
    Texts m_globalValues;
    CPublicationEndpoints m_publicationEndpoints;
};
