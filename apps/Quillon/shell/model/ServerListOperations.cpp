// CQNServerList: adding, connecting, removing and remembering the servers of the list.
#include <algorithm>
#include <vector>

#include "connection/model/ComponentIconMgr.h"
#include "connection/model/LoginUserInfo.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/ServerList.h"
#include "core/model/ShellUI.h"
#include "core/model/UserPreferences.h"
#include "kestrel/Constants.h"
#include "kestrel/Guard.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqbaseclient/LocatorEndpointIdentity.h"
#include "zqcore/Registry.h"

namespace {

// The operations are the application object's: its name is the one their messages carry.
constexpr const char16_t* kClass = u"CWyvNetApp";

using ListLock = kestrel::Guard<kestrel::ForcedCriticalSection>;
using kestrel::WideString;

bool containsAfterStart(const WideString& text, const char16_t* part) {
    const std::u16string_view view(text.c_str(), text.getLength());
    const std::size_t at = view.find(part);
    return at != std::u16string_view::npos && at > 0;
}

}  // namespace

bool CQNServerList::hasMainWindow() const {
    return m_frame != nullptr && m_frame->HasMainWindow();
}

void CQNServerList::tellIcons(CQNServerConnection* connection, bool primary) {
    if (m_icons != nullptr) {
        m_icons->OnNewServer(connection, primary);
    }
}

int CQNServerList::findExactEndpoint(const WideString& endpoint) {
    const ListLock lock(m_lock);
    for (std::uint32_t i = 0; i < m_entries.getSize(); ++i) {
        if (m_entries[i]->GetConfiguredEndpoint() == endpoint) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

CQNServerConnection* CQNServerList::GetServerConnectionFromEndpoint(const char16_t* endpoint) {
    return kestrel::guarded(kClass, u"GetServerConnectionFromEndpoint", [&]() -> CQNServerConnection* {
        const WideString wanted(endpoint != nullptr ? endpoint : u"");
        const ListLock lock(m_lock);
        for (std::uint32_t i = 0; i < m_entries.getSize(); ++i) {
            if (m_entries[i]->GetConfiguredEndpoint().equalsNoCase(wanted)) {
                return m_entries[i].get();
            }
        }
        return nullptr;
    });
}

bool CQNServerList::AddServer() {
    bool added = false;
    const auto body = [&] {
        if (m_frame == nullptr) {
            return;
        }
        WideString endpoint;
        std::int32_t verdict = iServerListFrame::VerdictIncompatible;
        if (!m_frame->ShowAddServerDialog(endpoint, verdict) || verdict == iServerListFrame::VerdictIncompatible) {
            return;
        }
        kestrel::Ptr<CQNServerConnection> connection;
        WideString message;
        const std::int32_t result = AddNewServer(endpoint.c_str(), connection, message);
        if (result == CQNServerConnection::StateLogOnFailed || result == StateAlreadyConnected) {
            m_frame->ShowMessage(message, containsAfterStart(message, u"already exists!"));
            return;
        }
        if (connection.get() != nullptr && verdict == iServerListFrame::VerdictRestricted) {
            connection->SetBackwardSupport(true);
        }
        m_frame->ShowPane(ServerExplorerPaneId);
        added = true;
    };
    if (m_ui == nullptr) {
        kestrel::guardedCatch(kClass, u"AddServer", body);
        return added;
    }
    const WideString method(u"AddServer: Unable to add server");
    return shellui::catchForUI(*m_ui, kClass, method.c_str(), body) && added;
}

std::int32_t CQNServerList::AddNewServer(const char16_t* endpoint, kestrel::Ptr<CQNServerConnection>& connection,
                                         WideString& message) {
    return kestrel::guarded(kClass, u"AddNewServer", [&]() -> std::int32_t {
        message = u"";
        const WideString target(endpoint != nullptr ? endpoint : u"");
        const int match = findExactEndpoint(target);
        if (match >= 0 && GetServerConnection(match)->GetState() == CQNServerConnection::StateLoggedOn) {
            message.format(u"Client is already connected to %ls!", target.c_str());
            return StateAlreadyConnected;
        }

        connection = kestrel::Ptr<CQNServerConnection>(CQNServerConnection::newInstance());
        connection->Initialize(target.c_str());
        LoginUserInfo request;
        request.interactionLevel = 2;
        request.savePassword = CQNUserPreferences::GetInstance().savePassword;
        connection->GetServerHostAndPort(request.server);
        WideString error;
        const std::int32_t result = connection->SetUpServerVars(error, request, false);

        if (result != CQNServerConnection::StateLoggedOn) {
            connection->SetState(result);
            connection->SetLastError(error.c_str());
            message = error.isEmpty() ? connection->GetLastError() : error;
        }
        int index = match;
        if (result == CQNServerConnection::StateLoggedOn && match < 0) {
            const ListLock lock(m_lock);
            Append(connection.get());
            index = static_cast<int>(GetCount()) - 1;
        }
        if (match > 0) {
            ReplaceAt(static_cast<std::uint32_t>(match), connection.get());
        }
        if (result == CQNServerConnection::StateLoggedOn) {
            tellIcons(connection.get(), index == 0);
            CacheAdditionalServers();
            if (hasMainWindow()) {
                m_frame->AddNewServer(index);
            }
        }
        return result;
    });
}

void CQNServerList::AddProtocolDBNoConnection(const char16_t* endpoint) {
    kestrel::guarded(kClass, u"AddProtocolDBNoConnection", [&] {
        const kestrel::Ptr<CQNServerConnection> placeholder(CQNServerConnection::newInstance());
        placeholder->SetConfiguredEndpoint(endpoint != nullptr ? endpoint : u"");
        placeholder->SetState(CQNServerConnection::StateConnecting);
        placeholder->SetLastError(u"Connecting...");
        Append(placeholder.get());
    });
}

std::int32_t CQNServerList::ConnectProtocolDB(int index, LoginUserInfo& request) {
    return kestrel::guarded(kClass, u"ConnectProtocolDB", [&]() -> std::int32_t {
        if (index < 0 || index >= static_cast<int>(GetCount())) {
            return 0;
        }
        const kestrel::Ptr<CQNServerConnection> connection = GetServerConnection(index);
        if (connection->GetState() != CQNServerConnection::StateConnecting) {
            return connection->GetState();
        }
        const WideString endpoint = connection->GetConfiguredEndpoint();
        connection->Initialize(endpoint.c_str());
        WideString error;
        if (!CQNServerConnection::CheckConnectivity(connection->GetConfiguredEndpoint().c_str(), error)) {
            connection->SetState(CQNServerConnection::StateNotReachable);
            connection->SetLastError(error.c_str());
            return CQNServerConnection::StateNotReachable;
        }
        const int verdict = CQNServerConnection::TestCompatibility(connection->GetConfiguredEndpoint().c_str(),
                                                                   CQNRegistryKeys::ProductVersion, error, true);
        if (verdict == 0) {
            connection->SetState(CQNServerConnection::StateNotCompatible);
            connection->SetLastError(error.c_str());
            return CQNServerConnection::StateNotCompatible;
        }
        if (verdict == 2) {
            connection->SetBackwardSupport(true);
        }
        const std::int32_t result = connection->SetUpServerVars(error, request, true);
        if (result == CQNServerConnection::StateLoggedOn) {
            tellIcons(connection.get(), index == 0);
        }
        return result;
    });
}

void CQNServerList::RemoveServer(CQNServerConnection* connection) {
    kestrel::guarded(kClass, u"RemoveServer", [&] {
        if (connection == nullptr) {
            return;
        }
        int found = -1;
        {
            const ListLock lock(m_lock);
            for (std::uint32_t i = 1; i < m_entries.getSize() && found < 0; ++i) {
                found = m_entries[i].get() == connection ? static_cast<int>(i) : -1;
            }
        }
        if (found < 0) {
            // The primary is never removed here, nor what the list does not hold.
            throw kestrel::InvalidIndexException(found, static_cast<int>(GetCount()) - 1);
        }
        if (hasMainWindow()) {
            try {
                m_frame->RemoveExplorerServer(found);
            } catch (...) {
                m_frame->ResetServerExplorerPane();
                WideString hostAndPort;
                connection->GetServerHostAndPort(hostAndPort);
                throw kestrel::Exception(u"Failed to remove server %ls.", hostAndPort.c_str());
            }
        }
        RemoveAt(static_cast<std::uint32_t>(found));
        CacheAdditionalServers();
    });
}

bool CQNServerList::DisconnectFromServer(CQNServerConnection* connection) {
    return kestrel::guarded(kClass, u"DisconnectFromServer", [&] {
        std::vector<kestrel::Ptr<CQNServerConnection>> gone;
        {
            const ListLock lock(m_lock);
            for (std::uint32_t i = m_entries.getSize(); i > 1; --i) {
                if (m_entries[i - 1].get() == connection) {
                    gone.push_back(m_entries[i - 1]);
                    m_entries.remove(i - 1);
                }
            }
        }
        if (!gone.empty() && hasMainWindow()) {
            m_frame->ResetServerExplorerPane();
        }
        CacheAdditionalServers();
        return !gone.empty();
    });
}

bool CQNServerList::CacheLocatorEndPoint(const char16_t* endpoint) {
    bool written = false;
    kestrel::guardedCatch(kClass, u"CacheLocatorEndPoint", [&] {
        zqRegistry registry;
        written = registry.Connect(zqRegistry::keyCurrentUser) &&
                  registry.Open(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), zqRegistry::AccessAll) &&
                  registry.SetValue(VLT_SERVERENDPOINT, endpoint != nullptr ? endpoint : u"");
    });
    return written;
}

void CQNServerList::CacheAdditionalServers() {
    kestrel::guardedCatch(kClass, u"CacheAdditionalServers", [&] {
        const ListLock lock(m_lock);
        std::vector<WideString> endpoints;
        for (std::uint32_t i = 1; i < m_entries.getSize(); ++i) {
            const WideString& endpoint = m_entries[i]->GetConfiguredEndpoint();
            const bool seen = std::any_of(endpoints.begin(), endpoints.end(),
                                          [&](const WideString& earlier) { return earlier.equalsNoCase(endpoint); });
            if (!seen) {
                endpoints.push_back(endpoint);
            }
        }
        WideString joined;
        for (std::size_t i = 0; i < endpoints.size(); ++i) {
            joined += i == 0 ? u"" : u";";
            joined += endpoints[i];
        }
        zqRegistry registry;
        if (registry.Connect(zqRegistry::keyCurrentUser) &&
            registry.Open(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), zqRegistry::AccessAll)) {
            registry.SetValue(VLT_AdditionalServerEndpoints, joined.c_str());
        }
    });
}

void CQNServerList::GetRegistryServerList(Texts& servers) {
    kestrel::guarded(kClass, u"GetRegistryServerList", [&] {
        zqRegistry registry;
        std::vector<WideString> stored;
        if (registry.Connect(zqRegistry::keyCurrentUser) &&
            registry.Create(CQNRegistryKeys::GetInstance().GetServersKey().c_str(), 0, zqRegistry::AccessAll)) {
            registry.GetValue(u"HTTPServers", stored);
        }
        for (const WideString& endpoint : stored) {
            WideString hostAndPort;
            LocatorEndpointIdentity::EndPointToHostAndPort(endpoint.c_str(), hostAndPort);
            servers.add(hostAndPort);
        }
    });
}

std::int32_t CQNServerList::GetUserMaxJobs(const CQNServerConnection* connection) {
    const std::int32_t preference = CQNUserPreferences::GetInstance().userMaxJobs;
    return connection == nullptr ? preference : std::min(connection->GetMaxJobsAllowed(), preference);
}

void CQNServerList::GetQueueNamesForActiveServer(Texts& names) {
    kestrel::guarded(kClass, u"GetQueueNamesForActiveServer", [&] {
        const kestrel::Ptr<CQNServerConnection> primary = GetServerConnection(0);
        if (primary.get() == nullptr) {
            return;
        }
        const WideString& text = primary->GetGridEngineNames();
        const std::u16string_view all(text.c_str(), text.getLength());
        std::size_t start = 0;
        while (start <= all.size()) {
            const std::size_t end = std::min(all.find(u';', start), all.size());
            names.add(WideString(std::u16string(all.substr(start, end - start)).c_str()));
            start = end + 1;
        }
    });
}
