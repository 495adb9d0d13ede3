// CQNServerList: changing the primary server (by dialog, by endpoint, by promotion) and logging on to it again.
#include "connection/model/Collections.h"
#include "connection/model/ComponentIconMgr.h"
#include "shell/model/ComponentInfoCaches.h"
#include "connection/model/LoginUserInfo.h"
#include "connection/model/ServerList.h"
#include "core/model/ShellUI.h"
#include "core/model/UserPreferences.h"
#include "kestrel/Guard.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kClass = u"CQNServerList";
constexpr const char16_t* kJobsRunning =
    u"Open protocols are currently running. You cannot switch servers unless you close the running protocols.";

using ListLock = kestrel::Guard<kestrel::ForcedCriticalSection>;
using kestrel::WideString;

// The application's wait cursor for one scope; nothing without a user interface.
class WaitCursor {
public:
    explicit WaitCursor(iShellUI* ui) : m_ui(ui) {
        if (m_ui != nullptr) {
            m_ui->BeginWaitCursor();
        }
    }
    ~WaitCursor() {
        if (m_ui != nullptr) {
            m_ui->EndWaitCursor();
        }
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    iShellUI* m_ui;
};

}  // namespace

bool CQNServerList::ChangeServer() {
    bool changed = false;
    const auto body = [&] {
        if (m_frame == nullptr) {
            return;
        }
        if (m_frame->IsRunningJobs()) {
            m_frame->ShowMessage(WideString(kJobsRunning), false);
            return;
        }
        const kestrel::Ptr<CQNServerConnection> old = GetServerConnection(0);
        WideString endpoint;
        std::int32_t verdict = iServerListFrame::VerdictIncompatible;
        if (!m_frame->ShowChangeServerDialog(endpoint, verdict) || verdict != iServerListFrame::VerdictCompatible) {
            return;
        }
        const WaitCursor wait(m_ui);
        int found = -1;
        {
            const ListLock lock(m_lock);
            for (std::uint32_t i = 0; i < m_entries.getSize() && found < 0; ++i) {
                found = m_entries[i]->GetConfiguredEndpoint().equalsNoCase(endpoint) ? static_cast<int>(i) : -1;
            }
        }
        if (found >= 0) {
            changed = ChangeServerToPrimary(found);
            if (changed && m_caches != nullptr) {
                if (static_cast<std::uint32_t>(found) < m_caches->GetSize()) {
                    m_caches->Swap(0, static_cast<std::uint32_t>(found));
                } else {
                    m_caches->Clear(0);
                }
            }
            return;
        }
        WideString error;
        if (SetPrimaryServerEndpoint(endpoint.c_str(), error, true)) {
            if (m_caches != nullptr) {
                m_caches->Clear(0);
            }
            changed = true;
            return;
        }
        WideString message(u"Unable to log into server.\n");
        message += error;
        m_frame->ShowMessage(message, false);
        // The dialog wrote the endpoint that failed; the old primary comes back in its place.
        const WideString oldEndpoint = old->GetConfiguredEndpoint();
        CacheLocatorEndPoint(oldEndpoint.c_str());
        WideString again;
        // The log-on leaves its failure to be told here, as for the new server.
        if (!SetPrimaryServerEndpoint(oldEndpoint.c_str(), again, true) && !again.isEmpty()) {
            WideString back(u"Unable to log into server.\n");
            back += again;
            m_frame->ShowMessage(back, false);
        }
    };
    if (m_ui == nullptr) {
        kestrel::guardedCatch(kClass, u"ChangeServer", body);
        return changed;
    }
    const WideString method(u"ChangeServer: Unable to Change Server");
    return shellui::catchForUI(*m_ui, kClass, method.c_str(), body) && changed;
}

bool CQNServerList::SetPrimaryServerEndpoint(const char16_t* endpoint, WideString& error, bool frameFlag) {
    return kestrel::guarded(kClass, u"SetPrimaryServerEndpoint", [&]() -> bool {
        const WideString target(endpoint != nullptr ? endpoint : u"");
        if (target.isEmpty()) {
            return false;
        }
        const kestrel::Ptr<CQNServerConnection> connection(CQNServerConnection::newInstance());
        connection->Initialize(target.c_str());
        LoginUserInfo request;
        request.interactionLevel = 2;
        request.savePassword = CQNUserPreferences::GetInstance().savePassword;
        connection->GetServerHostAndPort(request.server);
        if (connection->SetUpServerVars(error, request, false) != CQNServerConnection::StateLoggedOn) {
            return false;
        }
        if (m_frame != nullptr) {
            m_frame->LoadXmlDBStates(connection.get());
        }
        try {
            SetPrimaryServer(connection.get(), frameFlag);
        } catch (...) {
            if (m_frame != nullptr) {
                m_frame->ClearXmlDBStates();
            }
            throw;
        }
        if (m_frame != nullptr) {
            m_frame->ClearXmlDBStates();
        }
        return true;
    });
}

bool CQNServerList::ChangeServerToPrimary(int index) {
    return kestrel::guarded(kClass, u"ChangeServerToPrimary", [&]() -> bool {
        const ListLock lock(m_lock);
        if (index < 0 || index >= static_cast<int>(m_entries.getSize())) {
            return false;
        }
        if (index == 0) {
            return true;
        }
        const WaitCursor wait(m_ui);
        const kestrel::Ptr<CQNServerConnection> old = m_entries[0];
        const kestrel::Ptr<CQNServerConnection> promoted = m_entries[static_cast<std::uint32_t>(index)];
        if (old.get() == nullptr || promoted.get() == nullptr) {
            return false;
        }
        if (m_frame != nullptr) {
            m_frame->LoadXmlDBStates(promoted.get());
        }
        try {
            SetPrimaryServer(promoted.get(), false);
        } catch (...) {
            if (m_frame != nullptr) {
                m_frame->ClearXmlDBStates();
            }
            SetPrimaryServer(old.get(), false);
            throw kestrel::Exception(u"Change server %ls to primary server failed.",
                                     promoted->GetConfiguredEndpoint().c_str());
        }
        ReplaceAt(static_cast<std::uint32_t>(index), old.get());
        if (hasMainWindow()) {
            try {
                m_frame->SwapServers(0, index);
            } catch (...) {
                m_frame->ResetServerExplorerPane();
            }
        }
        if (m_frame != nullptr) {
            m_frame->ClearXmlDBStates();
        }
        CacheLocatorEndPoint(promoted->GetConfiguredEndpoint().c_str());
        CacheAdditionalServers();
        return true;
    });
}

void CQNServerList::SetPrimaryServer(CQNServerConnection* connection, bool frameFlag) {
    kestrel::guarded(kClass, u"SetPrimaryServer", [&] {
        const ListLock lock(m_lock);
        const WaitCursor wait(m_ui);
        kestrel::Ptr<CQNServerConnection> old;
        if (m_entries.getSize() > 0) {
            old = m_entries[0];
            old->ToggleServerStatusPolling(false);
        }
        ReplaceAt(0, connection);

        RefreshCollectionsInfo();
        if (old.get() != nullptr) {
            UpdateUser(old->GetUserName(), false);
        }
        if (m_frame != nullptr) {
            m_frame->CloseFileBrowser();
            m_frame->ClearHelpConfigurationLoaded();
            m_frame->ResetCalculablePropertyCache();
            m_frame->ResetExpressionIntel();
        }
        tellIcons(connection, true);
        if (hasMainWindow()) {
            m_frame->SetPrimaryServer(connection, old.get(), frameFlag);
            m_frame->SetAutoParamsInitialized(false);
            m_frame->UpdateAutoParamsComponents();
        }
        connection->ToggleServerStatusPolling(true);
    });
}

void CQNServerList::RefreshCollectionsInfo() {
    kestrel::guarded(kClass, u"RefreshCollectionsInfo",
                     [&] { CQNCollections::GetInstance().Reload(GetServerConnection(0).get()); });
}

void CQNServerList::UpdateUser(const WideString& previousUser, bool resetJobPane) {
    kestrel::guarded(kClass, u"UpdateUser", [&] {
        if (m_frame == nullptr) {
            return;
        }
        if (!previousUser.isEmpty()) {
            const WideString current = GetServerConnection(0)->GetUserName();
            if (!previousUser.equalsNoCase(current) && m_frame->HasExplorerPanes()) {
                m_frame->ShowUserName(current);
                if (resetJobPane) {
                    m_frame->ResetJobPane();
                }
            }
        }
        m_frame->UpdateCEFCookies();
    });
}

std::int32_t CQNServerList::Authenticate(LoginUserInfo& request, WideString& error) {
    std::int32_t result = CQNServerConnection::StateNeverConnected;
    const bool done = kestrel::guardedCatch(kClass, u"Authenticate", [&] {
        const kestrel::Ptr<CQNServerConnection> primary = GetServerConnection(0);
        const WideString previous = primary->GetUserName();
        result = primary->Authenticate(request, error);
        if (result == CQNServerConnection::StateLoggedOn) {
            RefreshCollectionsInfo();
            UpdateUser(previous, request.interactionLevel == 3);
        }
    });
    if (!done) {
        const ListLock lock(m_lock);
        result = m_entries.getSize() > 0 ? m_entries[0]->GetState() : CQNServerConnection::StateNeverConnected;
    }
    return result;
}
