// CQNServerConnection: the designer's handle on one protocol server.
#include "connection/model/ServerConnection.h"

#include <unistd.h>

#include <type_traits>

#include "Farwire2/FileSoap.h"
#include "Farwire2/LocatorSoap.h"
#include "Farwire2/RunnerSoap.h"
#include "Farwire2/XmldbSoap.h"
#include "connection/model/ComponentClasses.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnectionStatusView.h"
#include "connection/model/ServerStatusUpdater.h"
#include "connection/model/WyvNetUtils.h"
#include "kestrel/Constants.h"
#include "kestrel/Guard.h"
#include "kestrel/HostInfo.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ListParsing.h"
#include "zqbaseclient/LocatorEndpointIdentity.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/IPResolver.h"

// Lends one server's locator client to one thread at a time and its database, file and runner
// clients from pools, and copies what the locator reports into plain fields. Nearly every method
// that needs the locator opens a scoped loan, which waits for its turn and is given back when the
// scope ends. Taking a pooled client borrows the locator for the session, settings and endpoint,
// then takes the pool lock; giving it back needs the pool lock alone. Two locks therefore guard
// separate state, the lending count and the pools, and they are taken in the order locator, then
// pool.
KESTREL_DEFINE_CLASS(CQNServerConnection, "Veltrane.CQNServerConnection.1", kestrel::iComponentInfoProvider)

namespace {

// Passed to each guard in this file along with the method name, so a renamed method needs its
// literal changed by hand as well.
constexpr const char16_t* kClass = u"CQNServerConnection";
constexpr std::uint32_t kBuckets = 31;

using Lock = kestrel::Guard<kestrel::ForcedCriticalSection>;

// Asked at every loan; the system call is made once per thread.
std::uint32_t currentThreadId() {
    // Linux thread ids are positive, so 0 stays free to mean "no owner" in m_lendingOwner.
    thread_local const std::uint32_t id = static_cast<std::uint32_t>(::gettid());
    return id;
}

// One loan of the connection's own locator for the length of a scope. The connection's own steps
// use it rather than a holder, which would take and drop a reference on the connection.
class LocatorLoan {
public:
    // If getLocator throws, the loan was never constructed and its destructor does not run, so the
    // count is lowered only for a loan that was really taken.
    explicit LocatorLoan(CQNServerConnection& connection) : m_connection(connection), m_locator(connection.getLocator()) {}
    ~LocatorLoan() {
        kestrel::guardedDestructor(kClass, [this] { m_connection.releaseLocator(m_locator); });
    }
    // A copy would give the same loan back twice and could free the locator while the outer scope
    // still uses it.
    LocatorLoan(const LocatorLoan&) = delete;
    LocatorLoan& operator=(const LocatorLoan&) = delete;

    // The one access without the null check, for callers such as GetServerHostAndPort that have an
    // answer even when there is no locator.
    CLocatorSoap* get() const { return m_locator; }
    // "Cannot dereference a NULL pointer" before the connection has a locator.
    CLocatorSoap& operator*() const {
        if (m_locator == nullptr) {
            kestrel::throwNullDereference();
        }
        return *m_locator;
    }
    // Goes through operator*, so a member call on a missing locator throws instead of
    // dereferencing null.
    CLocatorSoap* operator->() const { return &**this; }

private:
    CQNServerConnection& m_connection;
    CLocatorSoap* m_locator;
};

// One database client of the connection's pool for the length of a scope.
class DatabaseLoan {
public:
    // The locator is borrowed only inside GetDatabaseClient and is free again when this
    // constructor returns. Calls made through the loan therefore do not keep other threads from
    // the locator.
    explicit DatabaseLoan(CQNServerConnection& connection)
        : m_connection(connection), m_client(connection.GetDatabaseClient()) {}
    ~DatabaseLoan() {
        kestrel::guardedDestructor(kClass, [this] { m_connection.ReleaseDatabaseClient(m_client); });
    }
    // Two copies would return one client to the pool twice, and the pool could then lend it to two
    // threads.
    DatabaseLoan(const DatabaseLoan&) = delete;
    DatabaseLoan& operator=(const DatabaseLoan&) = delete;

    CXmldbSoap* operator->() const { return m_client; }

private:
    CQNServerConnection& m_connection;
    CXmldbSoap* m_client;
};

// Settings and session getters may answer null; it becomes an empty string here, so the fields and
// results built from them need no null case.
kestrel::WideString wideText(const char16_t* text) { return kestrel::WideString(text != nullptr ? text : u""); }

// Whether the text begins with the prefix, ignoring the case of A-Z.
bool startsWithNoCase(const char16_t* text, const char16_t* prefix) {
    // The length test comes first, so the comparison covers only characters that both texts have.
    // With the prefix "Windows" (7), "WINDOWS 10" passes the length test and matches on its first
    // 7 characters, while "Win" (3) fails at once. Null text counts as empty.
    const kestrel::WideString whole = wideText(text);
    const kestrel::WideString start(prefix);
    return whole.getLength() >= start.getLength() && kestrel::compareNoCase(whole.c_str(), start.c_str(), start.getLength());
}

// Whether the text contains the part, ignoring the case of A-Z.
bool containsNoCase(const kestrel::WideString& text, const char16_t* part) {
    // The null test keeps a string without a buffer away from the search; it counts as not
    // containing the part.
    return text.c_str() != nullptr && kestrel::findTextNoCase(text.c_str(), part) != nullptr;
}

// The names every new connection starts with. Their order fixes the index under which each value
// is found.
const char16_t* const kGlobalNames[] = {
    VLT_DefaultStylesheetGlobal,
    u"/veltrane/nbutils/ExchangeRoot",
    u"/vltdev/tests/ExchangeRoot",
    u"/vltdev/tests/NBExchangeHost",
};

}  // namespace

// ---- Construction and life

CQNServerConnection::CQNServerConnection()
    : m_clientTypeMap(kBuckets),
      m_lendingCondition(m_lendingLock),
      m_statusView(std::make_unique<StatusView>(*this)),
      m_statusUpdater(std::make_unique<CServerStatusUpdater>()),
      m_validator(kestrel::ObjectDeallocator<CProtocolValidator>::allocate()),
      m_componentClasses(std::make_unique<CComponentClasses>()),
      m_permissionSet(kBuckets) {
    // The two arrays run in parallel: the value at index i belongs to the name at index i. They
    // must grow together, so each name gets an empty value in the same step.
    kestrel::guarded(kClass, u"CQNServerConnection", [&] {
        for (const char16_t* name : kGlobalNames) {
            m_globalNames.add(kestrel::WideString(name));
            m_globalValues.add(kestrel::WideString(u""));
        }
        // Registered last: if an earlier step throws out of the constructor, no destructor runs to
        // take the entry out again.
        AddToLeakDetector();
    });
}

// Every field to be carried over must be named in this list, since a hand-written copy constructor
// default-initialises whatever it leaves out. The pools, the loan count, the validation runner and
// the scheduled-tasks thread are left out on purpose of that rule and start fresh. The status view
// is built on the new object, so its updater reports on the copy and not on the source.
CQNServerConnection::CQNServerConnection(const CQNServerConnection& other)
    : kestrel::CountedObject(other),
      kestrel::iComponentInfoProvider(other),
      m_clientTypeMap(kBuckets),
      m_locator(other.m_locator),
      m_lendingCondition(m_lendingLock),
      m_requiresAuthentication(other.m_requiresAuthentication),
      m_locatorEndpoint(other.m_locatorEndpoint),
      m_rootAddress(other.m_rootAddress),
      m_webRootAddress(other.m_webRootAddress),
      m_serverVersion(other.m_serverVersion),
      m_inCluster(other.m_inCluster),
      m_inLoadBalancer(other.m_inLoadBalancer),
      m_xmldbReadOnly(other.m_xmldbReadOnly),
      m_maxJobsAllowed(other.m_maxJobsAllowed),
      m_sharedPublicDir(other.m_sharedPublicDir),
      m_userDataPrefix(other.m_userDataPrefix),
      m_serverRunsWindows(other.m_serverRunsWindows),
      m_serverTimeZoneDifference(other.m_serverTimeZoneDifference),
      m_hasScheduledTasks(other.m_hasScheduledTasks),
      m_userName(other.m_userName),
      m_domain(other.m_domain),
      m_password(other.m_password),
      m_credentials(other.m_credentials),
      m_adminMode(other.m_adminMode),
      m_backwardSupport(other.m_backwardSupport),
      m_integratedLogOn(other.m_integratedLogOn),
      m_integratedDelegation(other.m_integratedDelegation),
      m_grid(other.m_grid),
      m_hasPublicationServer(other.m_hasPublicationServer),
      m_gridEngineNames(other.m_gridEngineNames),
      m_configuredEndpoint(other.m_configuredEndpoint),
      m_state(other.m_state),
      m_lastError(other.m_lastError),
      m_statusView(std::make_unique<StatusView>(*this)),
      m_statusUpdater(std::make_unique<CServerStatusUpdater>()),
      m_validator(kestrel::ObjectDeallocator<CProtocolValidator>::allocate()),
      m_componentClasses(std::make_unique<CComponentClasses>()),
      m_permissionSet(kBuckets),
      m_userPermissions(other.m_userPermissions),
      m_packageEditors(other.m_packageEditors),
      m_globalNames(other.m_globalNames),
      m_globalValues(other.m_globalValues),
      m_publicationEndpoints(other.m_publicationEndpoints) {
    kestrel::guarded(kClass, u"CQNServerConnection(copy)", [&] {
        m_permissionSet = other.m_permissionSet;
        // The copy gets a collection of its own, filled from the source, rather than a second
        // reference to the same one. Without custom parameters in the source the pointer stays
        // null.
        if (other.m_customParameters.get() != nullptr) {
            kestrel::Ptr<kestrel::iPropertyCollection> copy(CPropertyCollection::newInstance());
            copy->assignFrom(other.m_customParameters.get(), true);
            m_customParameters = copy;
        }
        AddToLeakDetector();
    });
}

CQNServerConnection::~CQNServerConnection() {
    kestrel::guardedDestructor(kClass, [this] {
        RemoveFromLeakDetector();
        // The status thread ends before anything it reaches through the view goes.
        m_statusUpdater->StopWorkerThread();
        // The rewrite holds a reference, so it has let it go by now, unless this is its own thread
        // dropping the last one: that thread is ending and cannot join itself.
        if (m_scheduledTasksThread.joinable()) {
            // A thread that joins itself fails with an error, and a std::thread destroyed while
            // still joinable ends the process. Detaching leaves the member unjoinable, so its
            // destructor can run.
            if (m_scheduledTasksThread.get_id() == std::this_thread::get_id()) {
                m_scheduledTasksThread.detach();
            } else {
                m_scheduledTasksThread.join();
            }
        }
    });
}

namespace {

// The component database of a logged-on connection, through loans of its database client.
class ClassesOnConnection : public iComponentClassSource {
public:
    // Holds only a reference, so it must not outlive the connection. Each question below takes its
    // own client and returns it on leaving, so none stays lent between two questions.
    explicit ClassesOnConnection(CQNServerConnection& connection) : m_connection(connection) {}
    void FolderNames(const kestrel::WideString& folder, kestrel::Array<kestrel::WideString>& names) override {
        const RemoteXmldbHolder database(&m_connection);
        database->GetFolderNames(folder.c_str(), names);
    }
    void ComponentNames(const kestrel::WideString& folder, kestrel::Array<kestrel::WideString>& names) override {
        const RemoteXmldbHolder database(&m_connection);
        database->GetComponentNames(folder.c_str(), names);
    }
    bool ClassOf(const kestrel::WideString& path, kestrel::WideString& className) override {
        const RemoteXmldbHolder database(&m_connection);
        int version = -1;
        kestrel::Ptr<kestrel::iComponentInfo> component;
        // A failed request and a request that brings no component both give false, and className
        // then keeps what the caller had in it.
        if (!database->GetComponentInfo(path.c_str(), version, true, component, 0, false, false) ||
            component.get() == nullptr) {
            return false;
        }
        // Cleared first, so a component without a class name answers true with an empty name and
        // not with the name left from the previous question.
        className = u"";
        if (const char* name = component->getClassName()) {
            className = name;
        }
        return true;
    }

private:
    CQNServerConnection& m_connection;
};

}  // namespace

bool CQNServerConnection::LacksComponentClass(const char16_t* className) {
    // Answered before the source is built, so a connection that is not logged on makes no server
    // call here.
    if (GetState() != StateLoggedOn) {
        return false;
    }
    ClassesOnConnection source(*this);
    // Only Unknown counts as lacking. Every other answer gives false, so a caller never takes a
    // class for missing on an uncertain result.
    return m_componentClasses->Ask(className, source) == CComponentClasses::Answer::Unknown;
}

void CQNServerConnection::Initialize(const char16_t* endpoint) {
    kestrel::guarded(kClass, u"Initialize", [&] {
        const LocatorLoan loan(*this);
        // Made before the old one goes, so that a server that cannot be reached leaves the
        // connection with the locator it had.
        kestrel::Ptr<CLocatorSoap> fresh(new CLocatorSoap(endpoint, nullptr, false));
        // This may drop the last reference to the old locator while the loan still holds its raw
        // pointer. The pointer is not used again: the loan only passes it to releaseLocator, which
        // ignores it.
        m_locator = fresh;
        // Read back from the new locator rather than taken from the argument, so the stored text
        // is the endpoint as the locator states it.
        m_configuredEndpoint = wideText(m_locator->GetLocatorEndPoint());
    });
}

// ---- Locator lending

CLocatorSoap* CQNServerConnection::getLocator() {
    // The count makes the loan re-entrant. Say thread 41 borrows twice: the owner is 41 and the
    // count goes 1, 2. Thread 42 waits, because one release leaves the count at 1; the second
    // brings it to 0, clears the owner and signals, and 42 goes on as owner with count 1. Each
    // successful call needs exactly one releaseLocator.
    return kestrel::guarded(kClass, u"getLocator", [&] {
        const std::uint32_t self = currentThreadId();
        const Lock lock(m_lendingLock);
        if (m_lendingOwner != self) {
            // Tested again after each wake-up, because another thread may have taken the locator
            // between the signal and this thread getting the lock back.
            while (m_lendingCount != 0) {
                m_lendingCondition.wait(-1);
            }
        }
        m_lendingOwner = self;
        ++m_lendingCount;
        // Null before Initialize, yet the loan is counted all the same and has to be given back.
        return m_locator.get();
    });
}

// The argument is not looked at, nor is the calling thread compared with the owner: a release
// simply lowers the count. Only a thread that holds a loan may call it, or it would end the loan
// of another.
void CQNServerConnection::releaseLocator(CLocatorSoap* /*locator*/) {
    kestrel::guarded(kClass, u"releaseLocator", [&] {
        const Lock lock(m_lendingLock);
        // A give-back without a loan leaves the count at 0 rather than below it.
        if (m_lendingCount > 0) {
            --m_lendingCount;
        }
        if (m_lendingCount == 0) {
            // The owner is cleared only with the last nested loan; clearing it earlier would make
            // the borrowing thread wait for itself at its next getLocator.
            m_lendingOwner = 0;
            m_lendingCondition.signal();
        }
    });
}

// A snapshot, 0 while the locator is not lent; it may be out of date as soon as the lock is
// released.
std::uint32_t CQNServerConnection::GetLocatorOwner() {
    const Lock lock(m_lendingLock);
    return m_lendingOwner;
}

std::int32_t CQNServerConnection::GetLocatorLoanCount() {
    const Lock lock(m_lendingLock);
    return m_lendingCount;
}

// ---- Pooled clients

template <class T>
T* CQNServerConnection::takeFromPool(zqPooledObjectDispenser<T>& pool, const char16_t* endpointSetting) {
    // The loan comes before the pool lock. In the reverse order a thread waiting for the locator
    // would hold the pool lock and block every return of a client. The loan also keeps the
    // settings reference below usable, since Initialize on another thread has to wait for it.
    const LocatorLoan loan(*this);
    CLocatorSoap& locator = *loan;
    const Lock lock(m_poolLock);
    const CSessionSettings& settings = locator.GetSettings();
    // The runner pool passes no setting name, so its clients are requested with a null endpoint.
    const char16_t* endpoint = endpointSetting != nullptr ? settings.GetSetting(endpointSetting) : nullptr;
    const kestrel::WideString session = wideText(locator.GetSessionID());
    T* client = pool.Get(endpoint, session.c_str(), settings);
    // Covers the steps between Get and the return: if one of them throws, the client goes back and
    // does not stay counted as out. Being declared after the lock, this object is destroyed first,
    // so Put still runs under the pool lock.
    const kestrel::OnFailure giveBack([&] { pool.Put(client); });
    if constexpr (std::is_same_v<T, CXmldbSoap>) {
        client->EnableComponentInfoCaching(true);
    }
    // Set at every loan, because a reused client may still carry the session of an earlier one.
    // The cast picks the setter of the common base for all three client types.
    static_cast<CSoapBase*>(client)->SetSessionId(session.c_str());
    return client;
}

template <class T>
void CQNServerConnection::returnToPool(zqPooledObjectDispenser<T>& pool, T* client) {
    const Lock lock(m_poolLock);
    pool.Put(client);
}

CXmldbSoap* CQNServerConnection::GetDatabaseClient() {
    return kestrel::guarded(kClass, u"GetDatabaseClient", [&] { return takeFromPool(m_databasePool, VLT_XMLDBENDPOINT); });
}

CFileSoap* CQNServerConnection::GetFileClient() {
    return kestrel::guarded(kClass, u"GetFileClient", [&] { return takeFromPool(m_filePool, VLT_FILEENDPOINT); });
}

CRunnerSoap* CQNServerConnection::GetRunnerClient() {
    return kestrel::guarded(kClass, u"GetRunnerClient", [&] { return takeFromPool(m_runnerPool, nullptr); });
}

void CQNServerConnection::ReleaseDatabaseClient(CXmldbSoap* client) {
    kestrel::guarded(kClass, u"ReleaseDatabaseClient", [&] {
        // The cache is switched off before the client reaches the pool, while this thread alone
        // has it. A null client skips that step but is still passed on to the pool.
        if (client != nullptr) {
            client->EnableComponentInfoCaching(false);
        }
        returnToPool(m_databasePool, client);
    });
}

void CQNServerConnection::ReleaseFileClient(CFileSoap* client) {
    kestrel::guarded(kClass, u"ReleaseFileClient", [&] { returnToPool(m_filePool, client); });
}

void CQNServerConnection::ReleaseRunnerClient(CRunnerSoap* client) {
    kestrel::guarded(kClass, u"ReleaseRunnerClient", [&] { returnToPool(m_runnerPool, client); });
}

std::uint32_t CQNServerConnection::GetIdleDatabaseClients() {
    const Lock lock(m_poolLock);
    return m_databasePool.GetIdleCount();
}

std::uint64_t CQNServerConnection::GetDatabaseClientsOut() {
    const Lock lock(m_poolLock);
    return m_databasePool.GetOutCount();
}

// ---- kestrel::iComponentInfoProvider

void CQNServerConnection::findComponentInfo(const char16_t* componentPath, kestrel::Ptr<kestrel::iComponentInfo>& info,
                                            int flags) {
    kestrel::guarded(kClass, u"findComponentInfo", [&] {
        const DatabaseLoan loan(*this);
        loan->findComponentInfo(componentPath, info, flags);
    });
}

void CQNServerConnection::findComponentInfoAndPath(const char16_t* componentPath,
                                                   kestrel::Ptr<kestrel::iComponentInfo>& info,
                                                   kestrel::WideString& resolvedPath, int flags) {
    kestrel::guarded(kClass, u"findComponentInfoAndPath", [&] {
        const DatabaseLoan loan(*this);
        loan->findComponentInfoAndPath(componentPath, info, resolvedPath, flags);
    });
}

// ---- Questions to the locator

const char16_t* CQNServerConnection::GetSessionID(kestrel::WideString& sessionId) {
    return kestrel::guarded(kClass, u"GetSessionID", [&] {
        const LocatorLoan loan(*this);
        // The session id is taken over into the caller's string under the loan. The returned
        // pointer is that string's buffer and holds only until the caller changes or destroys the
        // string.
        sessionId = wideText(loan->GetSessionID());
        return sessionId.c_str();
    });
}

void CQNServerConnection::SetSessionID(const char16_t* sessionId) {
    kestrel::guarded(kClass, u"SetSessionID", [&] {
        const LocatorLoan loan(*this);
        // Clients already lent are not touched; the pools hand out the new session from the next
        // loan on.
        loan->SetSessionId(sessionId);
    });
}

const char16_t* CQNServerConnection::GetEndpoint(const char16_t* serviceName, kestrel::WideString& endpoint) {
    return kestrel::guarded(kClass, u"GetEndpoint", [&] {
        const LocatorLoan loan(*this);
        endpoint = loan->GetEndpoint(serviceName, 0);
        return endpoint.c_str();
    });
}

kestrel::WideString CQNServerConnection::GetLocatorEndPoint() {
    return kestrel::guarded(kClass, u"GetLocatorEndPoint", [&] {
        const LocatorLoan loan(*this);
        return wideText(loan->GetLocatorEndPoint());
    });
}

kestrel::WideString CQNServerConnection::GetAuthMethod() {
    return kestrel::guarded(kClass, u"GetAuthMethod", [&] {
        const LocatorLoan loan(*this);
        return wideText(loan->GetSettings().GetSetting(VLT_AuthMethod));
    });
}

bool CQNServerConnection::IsUsingSessionService() {
    return kestrel::guarded(kClass, u"IsUsingSessionService", [&] {
        const LocatorLoan loan(*this);
        return kestrel::util::stringToBoolean(loan->GetSettings().GetSetting(VLT_SEND_SESSION_AS_KEY));
    });
}

bool CQNServerConnection::IsJobDirRestricted() {
    return kestrel::guarded(kClass, u"IsJobDirRestricted", [&] {
        const LocatorLoan loan(*this);
        return kestrel::util::stringToBoolean(loan->GetSettings().GetSetting(VLT_ConfigTokensJobDirRestrict));
    });
}

kestrel::WideString CQNServerConnection::GetPublicationServer() {
    return kestrel::guarded(kClass, u"GetPublicationServer", [&] {
        const LocatorLoan loan(*this);
        return wideText(loan->GetSettings().GetSetting(VLT_PublicationServer));
    });
}

const char16_t* CQNServerConnection::GetServerHostAndPort(kestrel::WideString& hostAndPort) {
    return kestrel::guarded(kClass, u"GetServerHostAndPort", [&] {
        // Emptied first, so a string the caller reuses does not keep an earlier server's name when
        // neither endpoint exists.
        hostAndPort = u"";
        const LocatorLoan loan(*this);
        if (loan.get() != nullptr) {
            LocatorEndpointIdentity::EndPointToHostAndPort(loan->GetLocatorEndPoint(), hostAndPort);
        } else if (!m_configuredEndpoint.isEmpty()) {
            LocatorEndpointIdentity::EndPointToHostAndPort(m_configuredEndpoint.c_str(), hostAndPort);
        }
        return hostAndPort.c_str();
    });
}

bool CQNServerConnection::IsEndpointLocal() {
    return kestrel::guarded(kClass, u"IsEndpointLocal", [&] {
        const LocatorLoan loan(*this);
        // Over HTTP the hardware address alone decides, and the endpoint text is not consulted.
        if (loan->GetUseHTTP()) {
            kestrel::WideString address;
            loan->GetHWAddress(address);
            return CIPResolver::IsHWAddressOnLocalMachine(address.c_str());
        }
        const kestrel::WideString endpoint = wideText(loan->GetLocatorEndPoint());
        // The colon is part of the match: "LOCALHOST:80" is found, while "localhost" without a
        // port falls through to the host name test.
        if (containsNoCase(endpoint, u"localhost:")) {
            return true;
        }
        kestrel::WideString host;
        kestrel::util::getHostName(host, false);
        // An unknown host name would be found in every endpoint.
        return !endpoint.isEmpty() && !host.isEmpty() && containsNoCase(endpoint, host.c_str());
    });
}

kestrel::iRunnerSoap* CQNServerConnection::getValidationRunner(bool renew) {
    return kestrel::guarded(kClass, u"getValidationRunner", [&]() -> kestrel::iRunnerSoap* {
        if (m_validationRunner.get() == nullptr || renew) {
            // The old runner goes before the new one is made, so after a failure the field is null
            // and the next call tries again even without renew. Pointers handed out earlier must
            // not be used after a renewal, since the connection keeps the only reference taken
            // here.
            m_validationRunner = nullptr;
            const LocatorLoan loan(*this);
            try {
                const kestrel::WideString session = wideText(loan->GetSessionID());
                m_validationRunner = new CRunnerSoap(session.c_str(), loan->GetSettings());
            } catch (kestrel::Exception& e) {
                // The exception is caught by reference and passed on with a bare throw, so the
                // added text travels with the original error.
                e.appendMessage(u"Creating validation runner failed");
                throw;
            }
        }
        return m_validationRunner.get();
    });
}

bool CQNServerConnection::UseLegacyCredentials() const {
    // Depends on m_serverVersion, so the answer has a meaning only once LoadServerSettings or
    // SetServerVersion has stored the server's version.
    return CWyvNetUtils::CompareVersions(m_serverVersion.c_str(), u"9.0", 2) < 0;
}

void CQNServerConnection::SetMaxJobsAllowed(std::int32_t serverMaximum) {
    // For example 0 and -1 both become 100, while 1 and 250 stay as they are.
    m_maxJobsAllowed = serverMaximum < 1 ? DefaultMaxJobsAllowed : serverMaximum;
}

void CQNServerConnection::LoadServerSettings() {
    kestrel::guarded(kClass, u"LoadServerSettings", [&] {
        const LocatorLoan loan(*this);
        // Without a locator this throws before any field has changed. A failure further down
        // leaves the fields above it already updated.
        CLocatorSoap& locator = *loan;
        const CSessionSettings& settings = locator.GetSettings();
        // A server that names no operating system counts as not running Windows, although the
        // field starts out true.
        m_serverRunsWindows = startsWithNoCase(settings.GetSetting(VLT_ServerOS), u"Windows");
        m_requiresAuthentication = locator.GetAuthenticate();
        m_locatorEndpoint = wideText(locator.GetLocatorEndPoint());
        m_rootAddress = wideText(settings.GetSetting(VLT_ROOT));
        m_webRootAddress = wideText(settings.GetSetting(VLT_SSLROOT));
        m_serverVersion = wideText(settings.GetSetting(VLT_SERVERVERSION));
        m_inCluster = locator.IsInCluster();
        m_inLoadBalancer = locator.IsInLoadBalancer();
        m_xmldbReadOnly = locator.IsXMLDBReadOnly();
        SetMaxJobsAllowed(locator.GetMaxJobsAllowed());
        m_sharedPublicDir = wideText(settings.GetSetting(VLT_SharedPublicDir));
        // A fixed text, the one value here that does not come from the locator.
        m_userDataPrefix = u"userdata:";
        m_grid = locator.IsGrid();
        m_gridEngineNames = wideText(settings.GetSetting(VLT_GridEngineNames));
    });
}
