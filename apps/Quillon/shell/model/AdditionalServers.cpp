// CAdditionalServers: the further servers of the last run, added as placeholders and connected on a worker.
#include "shell/model/AdditionalServers.h"

#include <algorithm>
#include <vector>

#include "connection/model/LoginUserInfo.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/ServerList.h"
#include "core/model/UserPreferences.h"
#include "kestrel/Constants.h"
#include "kestrel/Guard.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/TextLists.h"
#include "zqcore/Registry.h"

namespace {

// The worker is the application object's: its name is the one the log carries.
constexpr const char16_t* kClass = u"CWyvNetApp";

using ListLock = kestrel::Guard<kestrel::ForcedCriticalSection>;
using kestrel::WideString;

// The remembered endpoints in order; none when the key or the value is missing. The empty text
// (no further server) and empty pieces name no server.
std::vector<WideString> rememberedFurtherEndpoints() {
    zqRegistry registry;
    WideString stored;
    if (!registry.Connect(zqRegistry::keyCurrentUser) ||
        !registry.Open(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), zqRegistry::AccessAll) ||
        !registry.GetValue(VLT_AdditionalServerEndpoints, stored)) {
        return {};
    }
    kestrel::Array<WideString> pieces;
    kestrel::util::splitString(stored.c_str(), u";", pieces);
    std::vector<WideString> endpoints;
    for (std::uint32_t i = 0; i < pieces.getSize(); ++i) {
        if (!pieces[i].isEmpty()) {
            endpoints.push_back(pieces[i]);
        }
    }
    return endpoints;
}

bool listsEndpointNoCase(const std::vector<WideString>& endpoints, const WideString& endpoint) {
    return std::any_of(endpoints.begin(), endpoints.end(),
                       [&](const WideString& known) { return known.equalsNoCase(endpoint); });
}

// Where the placeholder is in the list now (the user may have added or removed servers since it was
// appended); -1 when it has gone.
int placeholderIndex(CQNServerList& list, const CQNServerConnection* placeholder) {
    const ListLock lock(list.GetLock());
    for (std::uint32_t i = 0; i < list.GetCount(); ++i) {
        if (list.GetServerConnection(static_cast<int>(i)).get() == placeholder) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// One request for every further server: no texts, never ask the user, saved log-ons used.
void clearFurtherRequest(LoginUserInfo& request) {
    request.server = u"";
    request.userName = u"";
    request.password = u"";
    request.domain = u"";
    request.singleSignOnTicket = u"";
    request.singleSignOnHost = u"";
    request.tryIntegratedLogOn = false;
    request.quietFirstFailure = false;
}

}  // namespace

CAdditionalServers::~CAdditionalServers() { Stop(); }

void CAdditionalServers::LoadAdditionalServers(PanePost post) {
    kestrel::guardedCatch(kClass, u"LoadAdditionalServers", [&] {
        Stop();
        m_worker = std::jthread(
            [this, post = std::move(post)](std::stop_token stop) { ConnectAdditionalServers(post, stop); });
    });
}

void CAdditionalServers::Stop() {
    m_worker.request_stop();
    Wait();
}

void CAdditionalServers::Wait() {
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

int CAdditionalServers::ConnectAdditionalServers(const PanePost& post, std::stop_token stop) {
    int result = 1;
    kestrel::guardedCatch(kClass, u"ConnectAdditionalServers", [&] {
        if (!post) {
            return;
        }
        result = 0;
        const std::vector<WideString> remembered = rememberedFurtherEndpoints();
        if (remembered.empty()) {
            return;
        }

        std::vector<kestrel::Ptr<CQNServerConnection>> placeholders;
        {
            const ListLock lock(m_list.GetLock());
            std::vector<WideString> known;
            for (std::uint32_t i = 0; i < m_list.GetCount(); ++i) {
                known.push_back(m_list.GetServerConnection(static_cast<int>(i))->GetConfiguredEndpoint());
            }
            for (const WideString& endpoint : remembered) {
                if (listsEndpointNoCase(known, endpoint)) {
                    continue;
                }
                m_list.AddProtocolDBNoConnection(endpoint.c_str());
                placeholders.push_back(m_list.GetServerConnection(static_cast<int>(m_list.GetCount()) - 1));
                // A later duplicate of the text is not added twice.
                known.push_back(endpoint);
            }
        }
        post();

        LoginUserInfo request;
        request.interactionLevel = 1;
        request.useSavedLogOns = true;
        request.savePassword = CQNUserPreferences::GetInstance().savePassword;
        for (const kestrel::Ptr<CQNServerConnection>& placeholder : placeholders) {
            if (stop.stop_requested()) {
                return;
            }
            clearFurtherRequest(request);
            kestrel::guardedCatch(kClass, u"ConnectAdditionalServers", [&] {
                const int index = placeholderIndex(m_list, placeholder.get());
                if (index > 0) {
                    m_list.ConnectProtocolDB(index, request);
                }
            });
            post();
        }
    });
    return result;
}
