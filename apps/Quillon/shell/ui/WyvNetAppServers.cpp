// CWyvNetApp: the server list, the services that follow the primary server, and the recent protocols.
#include "shell/ui/WyvNetAppPrivate.h"

#include "browser/ui/BaseHtmlWnd.h"
#include "core/model/ShellUI.h"
#include "frame/model/WyvNetPaneTable.h"

#include "serverfiles/ui/SFDEntryPoints.h"
#include "shell/model/AdditionalServers.h"
#include "shell/model/AutoParameters.h"
#include "shell/ui/BrowserCookies.h"
#include "shell/ui/ComponentIconImages.h"
#include "connection/model/ComponentIconMgr.h"
#include "shell/model/ComponentLookups.h"
#include "shell/model/IntellisenseLists.h"
#include "shell/model/UserKeyCheck.h"
#include "connection/model/ConnectionDataSource.h"
#include "editors/ui/ScriptWords.h"
#include "grids/model/CalculablePropertyCache.h"
#include "dialogs/ui/ConnectionUiDispatcher.h"
#include "browser/ui/HtmlPageHelper.h"
#include "frame/ui/MainFrame.h"
#include "shell/ui/RecentProtocolList.h"
#include "shell/ui/RecentProtocols.h"
#include "core/model/RegistryKeys.h"
#include "dialogs/ui/NewServerDlg.h"
#include "core/ui/ProtocolDocument.h"
#include "explorer/model/ExplorerTreeModel.h"
#include "explorer/model/XmlDBLoader.h"
#include "explorer/ui/ExplorerPane.h"
#include "frame/ui/WyvNetCaptionPane.h"
#include "jobs/ui/JobPane.h"
#include "shell/model/HelpConfiguration.h"
#include "connection/model/ServerList.h"
#include <QtWidgets/QDockWidget>
#include "appframe/CommandTable.h"
#include "appframe/Document.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/MessageBox.h"
#include "appframe/RecentFileList.h"
#include "appframe/Text.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetApp";

}  // namespace

// ---- Made with the application object; reached by the server list once it is connected.

void CWyvNetApp::connectServerList() {
    CQNServerList& list = GetServerList();
    d->m_lookups = std::make_unique<CComponentLookups>(*d->m_connectionUi);
    list.SetComponentCaches(&d->m_lookups->Caches());
    // The script editors read their words from whichever server is the primary when they ask.
    d->m_scriptLists = std::make_unique<CIntellisenseLists>(PrimaryServerDataSource(), *d->m_connectionUi);
    scriptwords::SetLists(d->m_scriptLists.get());
    scriptwords::SetDeveloperRoleCheck([] { return IsDeveloperRole(CQNRegistryKeys::GetInstance()); });
    list.SetShell(this, d->m_icons.get(), d->m_connectionUi.get());
    d->m_icons->Initialize();
    d->m_recentList->ReadList();
    UpdateAutoParamsComponents();
    d->m_recent = std::make_unique<CRecentProtocols>(*d->m_recentList, *this, *d->m_connectionUi);
    d->m_mainFrame->GetCommands().onCommandRange(
        appframe::RecentFileList::FirstRecentFileCommand, appframe::RecentFileList::LastRecentFileCommand,
        [this](appframe::CommandId id) {
            OpenMRU(static_cast<int>(id - appframe::RecentFileList::FirstRecentFileCommand));
        });
    // A connection whose session key changed asks for the new session's cookies.
    const appframe::UiDispatcher::Target target = dispatcher().onPost<CConnectionUiDispatcher::BrowserCookiesChanged>(
        d->m_mainFrame.get(), [this](CConnectionUiDispatcher::BrowserCookiesChanged&) {
            kestrel::guardedCatch(kClass, u"UpdateCEFCookies", [this] { UpdateCEFCookies(); });
        });
    d->m_connectionUi->SetMainWindowTarget(target);
    d->m_mainWindowTarget = target;
    // The further servers' worker tells the Network pane of each step it made.
    d->m_serverExplorerTarget = dispatcher().onPost<ServerListChanged>(d->m_mainFrame.get(), [this](ServerListChanged&) {
        if (d->m_mainFrame != nullptr) {
            d->m_mainFrame->ExplorerServerConnectionsChanged();
        }
    });
    // The start's log-on came before the list had its frame, so its session has not reached the
    // browser yet: without it neither the server's pages nor the forwarded ones carry the session.
    if (GetServerList().GetCount() > 0 && d->m_browserProfile != nullptr) {
        kestrel::guardedCatch(kClass, u"UpdateCEFCookies", [this] { UpdateCEFCookies(); });
    }
}

void CWyvNetApp::disconnectServerList() {
    d->m_additionalServers->Stop();
    d->m_serverExplorerTarget = 0;
    d->m_autoParams->WaitForLoaders();
    CQNServerList& list = GetServerList();
    list.SetShell(nullptr, nullptr, nullptr);
    list.SetComponentCaches(nullptr);
    d->m_icons->UnloadImageList();
    d->m_mainWindowTarget = 0;
    d->m_recent.reset();
    d->m_lookups.reset();
    scriptwords::SetLists(nullptr);
    scriptwords::SetDeveloperRoleCheck(nullptr);
    d->m_scriptLists.reset();
    // The names were the server's; nothing may list them once it has gone.
    CCalculablePropertyCache::GetApplicationCache().Clear();
}

void CWyvNetApp::ResetCalculablePropertyCache() { CCalculablePropertyCache::GetApplicationCache().Clear(); }

void CWyvNetApp::ResetExpressionIntel() {
    if (d->m_scriptLists != nullptr) {
        d->m_scriptLists->ResetExpressionIntel();
    }
}

CQNServerList& CWyvNetApp::GetServerList() { return CQNServerList::GetInstance(); }

// ---- The server list.

CQNServerConnection* CWyvNetApp::GetServerConnectionFromEndpoint(const char16_t* endpoint) {
    return GetServerList().GetServerConnectionFromEndpoint(endpoint);
}
bool CWyvNetApp::AddServer() { return GetServerList().AddServer(); }
void CWyvNetApp::RemoveServer(CQNServerConnection* connection) { GetServerList().RemoveServer(connection); }
bool CWyvNetApp::DisconnectFromServer(CQNServerConnection* connection) {
    return GetServerList().DisconnectFromServer(connection);
}
void CWyvNetApp::GetRegistryServerList(kestrel::Array<kestrel::WideString>& servers) {
    CQNServerList::GetRegistryServerList(servers);
}
std::int32_t CWyvNetApp::GetUserMaxJobs(const CQNServerConnection* connection) {
    return CQNServerList::GetUserMaxJobs(connection);
}
void CWyvNetApp::GetQueueNamesForActiveServer(kestrel::Array<kestrel::WideString>& names) {
    GetServerList().GetQueueNamesForActiveServer(names);
}
bool CWyvNetApp::CacheLocatorEndPoint(const char16_t* endpoint) { return CQNServerList::CacheLocatorEndPoint(endpoint); }
std::int32_t CWyvNetApp::AddNewServer(const char16_t* endpoint, kestrel::Ptr<CQNServerConnection>& connection,
                                      kestrel::WideString& message) {
    return GetServerList().AddNewServer(endpoint, connection, message);
}
std::int32_t CWyvNetApp::ConnectProtocolDB(int index, LoginUserInfo& request) {
    return GetServerList().ConnectProtocolDB(index, request);
}
void CWyvNetApp::AddProtocolDBNoConnection(const char16_t* endpoint) {
    GetServerList().AddProtocolDBNoConnection(endpoint);
}
void CWyvNetApp::CacheAdditionalServers() { GetServerList().CacheAdditionalServers(); }

// ---- The primary server and log-on changes.

// The server file browser shows the primary server's files: it closes when another server becomes
// the primary one.
namespace {
bool closingFileBrowser(bool changed) {
    if (changed) {
        SFD::CloseFileBrowser();
    }
    return changed;
}
}  // namespace

bool CWyvNetApp::ChangeServer() { return closingFileBrowser(GetServerList().ChangeServer()); }
bool CWyvNetApp::SetPrimaryServerEndpoint(const char16_t* endpoint, kestrel::WideString& error, bool frameFlag) {
    return closingFileBrowser(GetServerList().SetPrimaryServerEndpoint(endpoint, error, frameFlag));
}
bool CWyvNetApp::ChangeServerToPrimary(int index) {
    return closingFileBrowser(GetServerList().ChangeServerToPrimary(index));
}
void CWyvNetApp::SetPrimaryServer(CQNServerConnection* connection, bool frameFlag) {
    GetServerList().SetPrimaryServer(connection, frameFlag);
    closingFileBrowser(true);
}
void CWyvNetApp::RefreshCollectionsInfo() { GetServerList().RefreshCollectionsInfo(); }
void CWyvNetApp::UpdateUser(const kestrel::WideString& previousUser, bool resetJobPane) {
    GetServerList().UpdateUser(previousUser, resetJobPane);
}
std::int32_t CWyvNetApp::Authenticate(LoginUserInfo& request, kestrel::WideString& error) {
    return GetServerList().Authenticate(request, error);
}
std::int32_t CWyvNetApp::ChangeServerLoginUser(CQNServerConnection* connection, LoginUserInfo& request) {
    return GetServerList().ChangeServerLoginUser(connection, request);
}
void CWyvNetApp::ChangeAdminPrivileges(CQNServerConnection* connection, bool adminMode, bool update) {
    GetServerList().ChangeAdminPrivileges(connection, adminMode, update);
}

// ---- The further servers.

void CWyvNetApp::LoadAdditionalServers() {
    CAdditionalServers::PanePost post;
    if (d->m_serverExplorerTarget != 0) {
        post = [&dispatcher = dispatcher(), target = d->m_serverExplorerTarget] {
            dispatcher.post(target, ServerListChanged{});
        };
    }
    d->m_additionalServers->LoadAdditionalServers(std::move(post));
}

void CWyvNetApp::WaitForAdditionalServers() { d->m_additionalServers->Wait(); }

// ---- The automatic parameters.

bool CWyvNetApp::GetAutoParam(const char16_t* name, kestrel::Ptr<kestrel::iParameter>& parameter) {
    return d->m_autoParams->GetAutoParam(name, parameter);
}
kestrel::Ptr<kestrel::iParameterCollection> CWyvNetApp::GetAutoParamsCollection() {
    return d->m_autoParams->GetAutoParamsCollection();
}
bool CWyvNetApp::FindAutoParams(const char16_t* key, kestrel::Array<kestrel::WideString>& names) {
    return d->m_autoParams->FindAutoParams(key, names);
}
void CWyvNetApp::AddAutoParamsComponent(const kestrel::WideString& key,
                                        const kestrel::Array<kestrel::WideString>& names) {
    d->m_autoParams->AddAutoParamsComponent(key, names);
}
void CWyvNetApp::SetPrimaryServer(CQNServerConnection* newPrimary, CQNServerConnection* /*oldPrimary*/, bool /*flag*/) {
    if (d->m_mainFrame != nullptr) {
        d->m_mainFrame->SetPrimaryServer(newPrimary);
    }
}
void CWyvNetApp::LoadXmlDBStates(CQNServerConnection* connection) {
    CXmlDBLoader::GetInstance().LoadXmlDBStates(connection);
}
void CWyvNetApp::ClearXmlDBStates() { CXmlDBLoader::GetInstance().Clear(); }
void CWyvNetApp::ClearHelpConfigurationLoaded() {
    if (d->m_help) {
        d->m_help->ForgetConfiguration();
    }
}

bool CWyvNetApp::HasExplorerPanes() {
    return d->m_mainFrame != nullptr && d->m_mainFrame->GetExplorerPane(0) != nullptr &&
           d->m_mainFrame->GetExplorerPane(3) != nullptr;
}

// The trees themselves follow the primary at their next refresh; what names the user changes now.
void CWyvNetApp::ShowUserName(const kestrel::WideString& userName) {
    if (!HasExplorerPanes()) {
        return;
    }
    iWyvNetCaptionPane* user = d->m_mainFrame->GetExplorerPane(0);
    user->SetTitle(userName.c_str());
    user->SetCaption(userName.c_str());
    if (QDockWidget* dock = d->m_mainFrame->GetDockablePane(WyvNetPanes::User)) {
        dock->setWindowTitle(appframe::toQString(userName));
    }
    if (auto* all = dynamic_cast<CExplorerPane*>(d->m_mainFrame->GetExplorerPane(3))) {
        all->GetTree().RenameUserRoot(userName);
    }
    d->m_mainFrame->update();
}

void CWyvNetApp::ResetJobPane() {
    if (auto* jobs = dynamic_cast<CJobPane*>(d->m_mainFrame != nullptr ? d->m_mainFrame->GetWyvNetPane(WyvNetPanes::Jobs, 0) : nullptr)) {
        jobs->Reset();
    }
}

void CWyvNetApp::SetAutoParamsInitialized(bool initialized) { d->m_autoParams->SetAutoParamsInitialized(initialized); }
// A folder key names the components the Components pane shows below that folder; without that
// pane the map stays as it is.
void CWyvNetApp::UpdateAutoParamsComponents() {
    kestrel::guarded(kClass, u"UpdateAutoParamsComponents", [&] {
        auto* components =
            dynamic_cast<CExplorerPane*>(d->m_mainFrame != nullptr ? d->m_mainFrame->GetExplorerPane(2) : nullptr);
        if (components == nullptr || GetServerList().GetCount() == 0) {
            return;
        }
        d->m_autoParams->UpdateAutoParamsComponents(
            [components](const kestrel::WideString& folder, kestrel::Array<kestrel::WideString>& keys) {
                kestrel::guarded(kClass, u"getComponentsFromFolder",
                                 [&] { components->GetComponentsFromFolder(folder, keys); });
            });
    });
}

// ---- The recent protocols.

void CWyvNetApp::AddMRU(const char16_t* path) {
    if (d->m_recent != nullptr) {
        d->m_recent->AddMRU(path);
    }
}
int CWyvNetApp::GetMRUsOnPrimServer(kestrel::Array<kestrel::WideString>& paths) {
    return d->m_recent != nullptr ? d->m_recent->GetMRUsOnPrimServer(paths) : 0;
}
void CWyvNetApp::OpenMRU(int index) {
    if (d->m_recent != nullptr) {
        d->m_recent->OpenMRU(index);
    }
}
void CWyvNetApp::RunMainCommand(unsigned int id) {
    if (d->m_mainFrame != nullptr) {
        d->m_mainFrame->GetCommands().execute(id);
    }
}

void CWyvNetApp::OpenMRU(const char16_t* path) {
    if (d->m_recent != nullptr) {
        d->m_recent->OpenMRU(path);
    }
}

// ---- The frame's answers.

bool CWyvNetApp::HasMainWindow() { return d->m_mainFrame != nullptr; }

// The server list's changes reach the main window's Network pane.
void CWyvNetApp::AddNewServer(std::int32_t index) {
    if (d->m_mainFrame != nullptr) {
        d->m_mainFrame->AddNewServer(index);
    }
}
void CWyvNetApp::ShowPane(std::int32_t paneId) {
    if (d->m_mainFrame != nullptr) {
        d->m_mainFrame->ShowPane(paneId, true);
    }
}
void CWyvNetApp::RemoveExplorerServer(std::int32_t index) {
    if (d->m_mainFrame != nullptr) {
        d->m_mainFrame->RemoveExplorerServer(index);
    }
}
void CWyvNetApp::ResetServerExplorerPane() {
    if (d->m_mainFrame != nullptr) {
        d->m_mainFrame->ResetServerExplorerPane();
    }
}
void CWyvNetApp::SwapServers(std::int32_t first, std::int32_t second) {
    if (d->m_mainFrame != nullptr) {
        d->m_mainFrame->SwapServers(first, second);
    }
}
void CWyvNetApp::UpdateServerTree(std::int32_t index) {
    if (d->m_mainFrame != nullptr) {
        d->m_mainFrame->UpdateServerTree(index);
    }
}

void CWyvNetApp::ShowMessage(const kestrel::WideString& text, bool information) {
    appframe::MessageBox(QString(), appframe::toQString(text), QMessageBox::Ok,
                         information ? appframe::MessageIcon::Information : appframe::MessageIcon::Error)
        .exec(d->m_mainFrame.get());
}

// The dialog in its add mode tests the server's compatibility itself; its verdict is the action it
// found (0 refused, 1 compatible, 2 restricted). The server it shows as current is not refused here:
// the list answers that one with its own "already connected" message.
bool CWyvNetApp::ShowAddServerDialog(kestrel::WideString& endpoint, std::int32_t& verdict) {
    CNewServerDlg dialog(false, d->m_mainFrame.get());
    dialog.m_allowCurrentServer = true;
    dialog.m_clientVersion = CQNRegistryKeys::ProductVersion;
    if (dialog.DoModal() != CNewServerDlg::IDOK) {
        return false;
    }
    endpoint = dialog.m_serverEndpoint;
    verdict = dialog.m_compatAction;
    return true;
}

// The dialog in its change mode takes only a fully compatible server (a restricted one comes back
// with its own verdict, which the list refuses) and has stored the server it accepted as the last
// used one itself.
bool CWyvNetApp::ShowChangeServerDialog(kestrel::WideString& endpoint, std::int32_t& verdict) {
    CNewServerDlg dialog(true, d->m_mainFrame.get());
    dialog.m_allowCurrentServer = true;
    dialog.m_clientVersion = CQNRegistryKeys::ProductVersion;
    if (dialog.DoModal() != CNewServerDlg::IDOK) {
        return false;
    }
    endpoint = dialog.m_serverEndpoint;
    verdict = dialog.m_compatAction;
    return true;
}

// A protocol that runs holds its server: while one does, the primary is not switched.
bool CWyvNetApp::IsRunningJobs() {
    for (appframe::DocumentTemplate* documents :
         d->m_mainFrame != nullptr ? d->m_mainFrame->GetDocumentTemplates() : std::vector<appframe::DocumentTemplate*>()) {
        for (appframe::Document* document : documents->documents()) {
            auto* protocol = dynamic_cast<iProtocolDocument*>(document);
            if (protocol != nullptr && protocol->IsRunning()) {
                return true;
            }
        }
    }
    return false;
}

void CWyvNetApp::UpdateCEFCookies() {
    kestrel::guarded(kClass, u"UpdateCEFCookies", [this] {
        const kestrel::Ptr<CQNServerConnection> primary = GetServerList().GetServerConnection(0);
        CBrowserCookies::UpdateCEFCookies(*primary, d->m_browserProfile);
    });
}

// The recent protocols are those the explorer's trees hold; one is opened as the explorer opens it.
bool CWyvNetApp::ExplorerFindItemPath(const char16_t* path) {
    return d->m_mainFrame != nullptr && d->m_mainFrame->ExplorerFindItemPath(path) != nullptr;
}
void CWyvNetApp::ExplorerOpenItem(const char16_t* path) {
    shellui::catchForUI(*d->m_connectionUi, kClass, u"ExplorerOpenItem", [&] {
        kestrel::WideString error;
        if (CBaseHtmlWnd::OpenItemByPath(kestrel::WideString(path), error) == nullptr && !error.isEmpty()) {
            ShowMessage(error, false);
        }
    });
}
void CWyvNetApp::UpdateWelcomePage() {
    // The recent protocols changed: the page lists them again.
    kestrel::guardedCatch(u"CWyvNetApp", u"UpdateWelcomePage", [] { CHtmlPageHelper::UpdateWelcomePage(true); });
}

void CWyvNetApp::ShowMessage(const kestrel::WideString& text) {
    appframe::MessageBox(QString(), appframe::toQString(text), QMessageBox::Ok, appframe::MessageIcon::Information)
        .exec(d->m_mainFrame.get());
}
