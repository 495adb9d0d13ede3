// CQNServerList: changing the log-on user or the administrator mode of a server of the list.
#include "connection/model/ComponentIconMgr.h"
#include "connection/model/LoginUserInfo.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/ServerList.h"
#include "core/model/ShellUI.h"
#include "core/model/UserPreferences.h"
#include "kestrel/Guard.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

constexpr const char16_t* kClass = u"CQNServerList";
constexpr const char16_t* kUserJobsRunning =
    u"Open protocols are currently running. You cannot change the login user to the active server unless you "
    u"close the running protocols.";
// The kind of pane notification and explorer event that a change of user sends.
constexpr std::int32_t kUserChanged = 3;

using ListLock = kestrel::Guard<kestrel::ForcedCriticalSection>;
using kestrel::WideString;

// The application's wait cursor for one scope; nothing without a user interface.
class LogOnWaitCursor {
public:
    explicit LogOnWaitCursor(iShellUI* ui) : m_ui(ui) {
        if (m_ui != nullptr) {
            m_ui->BeginWaitCursor();
        }
    }
    ~LogOnWaitCursor() {
        if (m_ui != nullptr) {
            m_ui->EndWaitCursor();
        }
    }
    LogOnWaitCursor(const LogOnWaitCursor&) = delete;
    LogOnWaitCursor& operator=(const LogOnWaitCursor&) = delete;

private:
    iShellUI* m_ui;
};

}  // namespace

int CQNServerList::indexOf(const CQNServerConnection* connection) {
    const ListLock lock(m_lock);
    for (std::uint32_t i = 0; i < m_entries.getSize(); ++i) {
        if (m_entries[i].get() == connection) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CQNServerList::refreshPrimaryExplorer(CQNServerConnection* primary) {
    m_frame->LoadXmlDBStates(primary);
    try {
        m_frame->ExplorerUpdateViews();
        m_frame->ResetExplorerSearch();
        m_frame->UpdateServerTree(0);
    } catch (...) {
        m_frame->ClearXmlDBStates();
        throw;
    }
    m_frame->ClearXmlDBStates();
}

std::int32_t CQNServerList::ChangeServerLoginUser(CQNServerConnection* connection, LoginUserInfo& request) {
    return kestrel::guarded(kClass, u"ChangeServerLoginUser", [&]() -> std::int32_t {
        const bool primary = IsPrimary(connection);
        if (primary && m_frame != nullptr && m_frame->IsRunningJobs()) {
            m_frame->ShowMessage(WideString(kUserJobsRunning), false);
            return 2;
        }
        if (GetCount() == 0) {
            throw kestrel::InvalidIndexException(0, -1);
        }
        if (connection == nullptr) {
            return 1;
        }
        request.savePassword = CQNUserPreferences::GetInstance().savePassword;
        WideString error;
        if (primary) {
            std::int32_t result = CQNServerConnection::StateNeverConnected;
            {
                const LogOnWaitCursor wait(m_ui);
                result = Authenticate(request, error);
            }
            if (result == CQNServerConnection::StateLogOnCancelled) {
                return 2;
            }
            if (result != CQNServerConnection::StateLoggedOn) {
                return 1;
            }
            connection->SetState(CQNServerConnection::StateLoggedOn);
            tellIcons(connection, true);
            if (m_frame != nullptr) {
                refreshPrimaryExplorer(connection);
                m_frame->PreNotifyPanes(kUserChanged);
                m_frame->ResetOpenDocumentStates();
                m_frame->HandleExplorerEvent(kUserChanged, WideString());
                m_frame->UpdatePanes(kUserChanged);
                m_frame->SanitizeOpenDocs(connection);
            }
            return 0;
        }

        const int index = indexOf(connection);
        std::int32_t result = CQNServerConnection::StateNeverConnected;
        {
            const LogOnWaitCursor wait(m_ui);
            if (connection->GetState() != CQNServerConnection::StateLoggedOn) {
                const WideString endpoint = connection->GetConfiguredEndpoint();
                connection->Initialize(endpoint.c_str());
                const bool reachable = CQNServerConnection::CheckConnectivity(endpoint.c_str(), error);
                const int verdict = reachable ? CQNServerConnection::TestCompatibility(
                                                    endpoint.c_str(), CQNRegistryKeys::ProductVersion, error, true)
                                              : 0;
                if (verdict == 0) {
                    if (request.interactionLevel != 1 && m_frame != nullptr) {
                        WideString message;
                        message.format(u"Failed to connect to server %ls: %ls", endpoint.c_str(), error.c_str());
                        m_frame->ShowMessage(message, false);
                    }
                    return 1;
                }
                if (verdict == 2) {
                    connection->SetBackwardSupport(true);
                }
            }
            result = connection->Authenticate(request, error);
        }
        if (result == CQNServerConnection::StateLogOnCancelled) {
            return 2;
        }
        if (result != CQNServerConnection::StateLoggedOn) {
            return 1;
        }
        connection->SetState(CQNServerConnection::StateLoggedOn);
        connection->SetLastError(u"");
        connection->UpdateServerVarsAfterAuth();
        tellIcons(connection, false);
        if (m_frame != nullptr && index >= 0) {
            m_frame->UpdateServerTree(index);
            m_frame->DoListSearch(index);
        }
        return 0;
    });
}

void CQNServerList::ChangeAdminPrivileges(CQNServerConnection* connection, bool adminMode, bool update) {
    kestrel::guarded(kClass, u"ChangeAdminPrivileges", [&] {
        if (connection == nullptr || connection->GetState() != CQNServerConnection::StateLoggedOn ||
            !connection->IsClientAdmin(false) || connection->IsAdminMode() == adminMode) {
            return;
        }
        connection->SetAdminMode(adminMode);
        if (!update || m_frame == nullptr) {
            return;
        }
        if (IsPrimary(connection)) {
            m_frame->ExplorerUpdateViews();
            m_frame->UpdateServerTree(0);
            return;
        }
        const int index = indexOf(connection);
        if (index >= 0) {
            m_frame->UpdateServerTree(index);
            m_frame->DoListSearch(index);
        }
    });
}
