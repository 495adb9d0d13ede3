// CAppCatalogHelper: the app catalog of the primary server and its "Search" page.
#include "browser/model/AppCatalogHelper.h"

#include <memory>

#include "browser/model/HtmlUtil.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "connection/model/ShellOpenHelper.h"
#include "connection/model/WyvNetUtils.h"
#include "kestrel/Array.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/Http.h"

namespace {

constexpr const char16_t* kClass = u"CAppCatalogHelper";

// The answer's bytes equal "available", ASCII letters folded.
bool SaysAvailable(const kestrel::Array<unsigned char>& body) {
    const std::u16string expected(CAppCatalogHelper::kAvailable);
    if (body.getSize() != expected.size()) {
        return false;
    }
    for (std::uint32_t i = 0; i < body.getSize(); ++i) {
        unsigned char c = body[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<unsigned char>(c - 'A' + 'a');
        }
        if (c != expected[i]) {
            return false;
        }
    }
    return true;
}

iAppCatalogPages*& pages() {
    static iAppCatalogPages* installed = nullptr;
    return installed;
}

}  // namespace

void CAppCatalogHelper::SetPages(iAppCatalogPages* installed) { pages() = installed; }

CAppCatalogHelper& CAppCatalogHelper::GetInstance() {
    static CAppCatalogHelper helper;
    // Until a primary server is listed nobody is asked; the first use that finds one asks it.
    CQNServerList& list = CQNServerList::GetInstance();
    if (helper.m_lastAsked == nullptr && list.GetCount() > 0) {
        helper.CheckAppCatalogReadiness(list.GetServerConnection(0).get());
    }
    return helper;
}

CAppCatalogHelper::~CAppCatalogHelper() = default;

bool CAppCatalogHelper::IsLastAsked(CQNServerConnection* connection) const {
    return connection != nullptr && connection == m_lastAsked && connection->GetRootAddress() == m_lastAskedRoot;
}

CQNServerConnection* CAppCatalogHelper::FindLastAsked() const {
    CQNServerList& list = CQNServerList::GetInstance();
    const int count = static_cast<int>(list.GetCount());
    for (int i = 0; i < count; ++i) {
        CQNServerConnection* connection = list.GetServerConnection(i).get();
        if (IsLastAsked(connection)) {
            return connection;
        }
    }
    return nullptr;
}

bool CAppCatalogHelper::AskStatus(CQNServerConnection& connection, const kestrel::WideString& root) {
    kestrel::WideString status;
    status.format(kStatusAddress, root.c_str());
    CHttp request;
    // The status address lies on the connection's own server, the only host given the session.
    CHtmlUtil::SetSessionIDInHeader(request, &connection);
    bool available = false;
    if (request.Open(status.c_str())) {
        kestrel::Array<unsigned char> body;
        request.ReadAll(body);
        available = SaysAvailable(body);
    }
    request.Close();
    return available;
}

void CAppCatalogHelper::CheckAppCatalogReadiness(CQNServerConnection* connection) {
    kestrel::guarded(kClass, u"CheckAppCatalogReadiness", [&] {
        if (connection == nullptr || IsLastAsked(connection)) {
            return;
        }
        m_searchEndpoint = u"";
        const kestrel::WideString root = connection->GetRootAddress();
        try {
            if (AskStatus(*connection, root)) {
                m_searchEndpoint.format(kSearchAddress, root.c_str());
            }
        } catch (kestrel::Exception& failure) {
            const kestrel::WideString reason(failure.getErrorMessage(0));
            kestrel::Exception::trace(u"Failed to get Omnicor Catalog information on server %ls bacause: \n\t%ls",
                                      root.c_str(), reason.c_str());
        } catch (...) {
            kestrel::Exception::trace(u"Failed to get Omnicor Catalog information on server %ls for unknown reason.",
                                      root.c_str());
        }
        m_lastAsked = connection;
        m_lastAskedRoot = root;
    });
}

void CAppCatalogHelper::UpdatePane(int change) {
    kestrel::guarded(kClass, u"UpdatePane", [&] {
        CQNServerList& list = CQNServerList::GetInstance();
        if (change != kSessionChanged || list.GetCount() == 0) {
            return;
        }
        CheckAppCatalogReadiness(list.GetServerConnection(0).get());
        if (pages() != nullptr && pages()->HasSearchPage()) {
            pages()->ReloadSearchPage();
        }
    });
}

void CAppCatalogHelper::GetRecookiedCatalogEndpoint(kestrel::WideString& endpoint) {
    kestrel::guarded(kClass, u"GetRecookiedCatalogEndpoint", [&] {
        endpoint = u"";
        CQNServerConnection* connection = m_searchEndpoint.isEmpty() ? nullptr : FindLastAsked();
        if (connection == nullptr) {
            return;
        }
        kestrel::WideString session;
        connection->GetSessionID(session);
        CShellOpenHelper::GetRecookiedTargetEndpoint(session.c_str(), m_searchEndpoint.c_str(), endpoint);
    });
}

bool CAppCatalogHelper::ShowAppCatalog() {
    return kestrel::guarded(kClass, u"ShowAppCatalog", [&] {
        if (pages() == nullptr) {
            return true;
        }
        if (!pages()->HasSearchPage()) {
            pages()->CreateSearchPage();
        }
        pages()->PlaceSearchPageAfterWelcome();
        return true;
    });
}

void CAppCatalogHelper::RunAppCatalogSearch(const kestrel::WideString& text) {
    kestrel::guarded(kClass, u"RunAppCatalogSearch", [&] {
        ShowAppCatalog();
        if (pages() != nullptr && pages()->HasSearchPage()) {
            pages()->PostSearch(text);
        }
    });
}

void CAppCatalogHelper::DoProtocolSearchHelp() {
    kestrel::guarded(kClass, u"DoProtocolSearchHelp", [&] {
        if (CWyvNetUtils::MeetHelpVersionRequirement(kHelpVersion) && pages() != nullptr) {
            pages()->OpenHelp(kHelpKind, kHelpTopic);
        }
    });
}
