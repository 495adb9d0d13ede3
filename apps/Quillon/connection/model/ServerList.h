// CQNServerList: the application's ordered list of server connections, entry 0 the primary server.
#pragma once

#include <cstdint>

#include "connection/model/ServerConnection.h"
#include "connection/model/ServerListFrame.h"
#include "kestrel/Array.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/CriticalSection.h"

class CComponentIconMgr;
class CComponentInfoCaches;
class iShellUI;
struct LoginUserInfo;

// One for the process (GetInstance, made on first use), owned by the user-interface thread; the
// further-servers worker appends to it. Every entry holds one reference on its connection;
// removing an entry moves the later ones down. Changes and reads take the list's lock (re-entrant
// on one thread). Adding, connecting, removing and remembering servers build on these operations
// (ServerListOperations.cpp): they reach the main frame, the icon catalogue and the error report
// through what SetShell gives; without a frame there is no main window, without a catalogue no
// icons are loaded.
class CQNServerList {
public:
    using Texts = kestrel::Array<kestrel::WideString>;

    // AddNewServer's answer when an entry of that endpoint is logged in already; never stored.
    static constexpr std::int32_t StateAlreadyConnected = 6;
    // The pane that AddServer shows.
    static constexpr std::int32_t ServerExplorerPaneId = 35503;

    static CQNServerList& GetInstance();

    CQNServerList() = default;
    CQNServerList(const CQNServerList&) = delete;
    CQNServerList& operator=(const CQNServerList&) = delete;

    std::uint32_t GetCount();
    // The connection at the index (0 the primary); InvalidIndexException (index, count - 1)
    // outside the list, so (0, -1) for the primary of an empty list.
    kestrel::Ptr<CQNServerConnection> GetServerConnection(int index);
    // Whether the connection is the primary one (the very object, not another of the same server).
    bool IsPrimary(const CQNServerConnection* connection);

    void Append(CQNServerConnection* connection);
    void RemoveAt(std::uint32_t index);
    void Clear();

    // Replaces the connection of an entry; InvalidIndexException outside the list.
    void ReplaceAt(std::uint32_t index, CQNServerConnection* connection);

    // ---- What the operations reach; each must outlive its use here (null: none).
    void SetShell(iServerListFrame* frame, CComponentIconMgr* icons, iShellUI* ui);

    // ---- Adding, connecting, removing (ServerListOperations.cpp).
    // The first entry whose locator endpoint equals it (A-Z folded; two empty texts are equal),
    // without a reference; null when none.
    CQNServerConnection* GetServerConnectionFromEndpoint(const char16_t* endpoint);
    // The server dialog, then AddNewServer of its endpoint: false when cancelled, incompatible,
    // refused (5) or connected already (6), which are shown. Every failure is reported, never thrown.
    bool AddServer();
    // Logs on to the endpoint (case counts when matching an entry): an entry already logged in
    // answers StateAlreadyConnected with "Client is already connected to <endpoint>!"; a logged-on
    // new server is appended, and a further entry of that endpoint is replaced by the new
    // connection whatever the answer. The connection made comes back; the message is its error.
    std::int32_t AddNewServer(const char16_t* endpoint, kestrel::Ptr<CQNServerConnection>& connection,
                              kestrel::WideString& message);
    // Appends a placeholder of the endpoint: state 1, status "Connecting...".
    void AddProtocolDBNoConnection(const char16_t* endpoint);
    // Connects the placeholder at the index silently: 0 outside the list, the state of an entry not
    // waiting (1), 3 when the server does not answer, 4 when incompatible, else the log-on's answer.
    // Changes the entry's connection, not the list.
    std::int32_t ConnectProtocolDB(int index, LoginUserInfo& request);
    // Removes a further server (null does nothing): the primary or a connection not listed is an
    // index error and changes nothing.
    void RemoveServer(CQNServerConnection* connection);
    // Removes every further entry of the connection; whether one was removed.
    bool DisconnectFromServer(CQNServerConnection* connection);

    // ---- The primary server and log-on changes (PrimaryServerChange.cpp). Each runs under the
    // list's lock with the wait cursor; the services that follow the primary are reset in a fixed
    // order through the frame.
    // The component caches that follow the list's entries (null: none); must outlive the list.
    void SetComponentCaches(CComponentInfoCaches* caches) { m_caches = caches; }
    // The change-server dialog: refused while protocols run; an endpoint of the list is promoted
    // (its component cache swapped with the primary's), another one connected as the primary (the
    // primary's cache emptied). A new primary that cannot log on is shown, the old endpoint
    // written back and connected again. True when a new primary is in place; failures are reported.
    bool ChangeServer();
    // Logs on to the endpoint (the log-on may ask) and makes that connection the primary: false for
    // an empty endpoint or a log-on that failed (error says why).
    bool SetPrimaryServerEndpoint(const char16_t* endpoint, kestrel::WideString& error, bool frameFlag);
    // Promotes entry i: the two entries swap and "SERVERENDPOINT" names the new primary. False
    // outside the list, true for 0; a failure puts the old primary back and throws.
    bool ChangeServerToPrimary(int index);
    // Installs the connection as entry 0 and resets what follows the primary; an empty list is an
    // index error.
    void SetPrimaryServer(CQNServerConnection* connection, bool frameFlag);
    // Reloads the primary's collections.
    void RefreshCollectionsInfo();
    // A user other than the previous one (A-Z folded; an empty previous name is none) is shown in
    // the explorer panes, and the jobs pane emptied when asked; the browser's cookies are always
    // refreshed.
    void UpdateUser(const kestrel::WideString& previousUser, bool resetJobPane);
    // Logs on to the primary again with the request: logged on (2), the collections are reloaded
    // and the user updated. Never throws: a failure is logged and the primary's state answered.
    std::int32_t Authenticate(LoginUserInfo& request, kestrel::WideString& error);

    // ---- The log-on user and the administrator mode (ServerLogOnChange.cpp).
    // Logs on to the connection again with the request: 0 changed, 1 failed (a null connection
    // too), 2 cancelled, or refused for the primary while protocols run. The primary's views,
    // panes and documents follow the new user; a further server not logged in is tested first.
    std::int32_t ChangeServerLoginUser(CQNServerConnection* connection, LoginUserInfo& request);
    // Switches a logged-in client administrator's mode when it differs; with update, the explorer
    // shows the change.
    void ChangeAdminPrivileges(CQNServerConnection* connection, bool adminMode, bool update);

    // ---- Remembered and looked up.
    // Writes "SERVERENDPOINT" into the existing main key; false when not written (logged).
    static bool CacheLocatorEndPoint(const char16_t* endpoint);
    // Writes "AdditionalServerEndpoints": the further entries' endpoints in order, a later one equal
    // but for A-Z case left out, joined with ";". A failure is logged.
    void CacheAdditionalServers();
    // The server dialog's endpoints ("HTTPServers" of the Servers key), each as host and port.
    static void GetRegistryServerList(Texts& servers);
    // The smaller of the server's maximum of jobs and the preference "UserMaxJobs".
    static std::int32_t GetUserMaxJobs(const CQNServerConnection* connection);
    // The primary's grid engine names split at ";"; an empty list is an index error.
    void GetQueueNamesForActiveServer(Texts& names);

    // The list's lock, for a caller that makes several changes as one.
    kestrel::ForcedCriticalSection& GetLock() { return m_lock; }

private:
    // The index of the first entry of exactly that endpoint; -1 when none.
    int findExactEndpoint(const kestrel::WideString& endpoint);
    // The index of the very connection in the list; -1 when not listed.
    int indexOf(const CQNServerConnection* connection);
    // The explorer follows a new log-on or mode of the primary.
    void refreshPrimaryExplorer(CQNServerConnection* primary);
    void tellIcons(CQNServerConnection* connection, bool primary);
    bool hasMainWindow() const;

    iServerListFrame* m_frame = nullptr;
    CComponentIconMgr* m_icons = nullptr;
    iShellUI* m_ui = nullptr;
    CComponentInfoCaches* m_caches = nullptr;
    kestrel::ForcedCriticalSection m_lock;
    kestrel::Array<kestrel::Ptr<CQNServerConnection>> m_entries;  // under m_lock
};
