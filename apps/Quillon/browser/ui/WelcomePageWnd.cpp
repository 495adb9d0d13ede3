// CWelcomePageWnd: the start page, its recent protocols and its links.
#include "browser/ui/WelcomePageWnd.h"

#include "shell/model/AppCommandRules.h"
#include "browser/ui/BaseHtmlWnd.h"
#include "connection/model/ComponentDefStruct.h"
#include "dialogs/ui/ConnectionUiDispatcher.h"
#include "shell/model/HelpConfiguration.h"
#include "browser/ui/QNCefClient.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "core/model/UserPreferences.h"
#include "dialogs/model/WelcomePageRules.h"
#include "core/ui/ApplicationServices.h"
#include "appframe/CommandTable.h"
#include "appframe/Text.h"
#include "webview/BrowserView.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Shows the start page and carries out what its links ask for. LoadPage picks the page by the
// primary server's settings and hands its text to the browser client; when the document is
// complete, the recent protocols and the state of the show-at-start option are sent to it by
// script. Links come back as texts: ProcessLinkAction maps them to commands, help pages or a
// preference, and ProcessLinkMessage opens a recent protocol. m_mru links the two directions, as
// the page's messages name a protocol by its index in the list last sent.
constexpr const char16_t* kClass = u"CWelcomePageWnd";

// The primary server is the first connection of the server list.
kestrel::Ptr<CQNServerConnection> primaryConnection() { return CQNServerList::GetInstance().GetServerConnection(0); }

}  // namespace

// When Create fails, no page is loaded and the constructor itself reports nothing.
CWelcomePageWnd::CWelcomePageWnd(QWidget* parent) : CBaseHtmlWnd(parent) {
    if (Create()) {
        LoadPage();
    }
}

int CWelcomePageWnd::GetPageResource() {
    return kestrel::guarded(kClass, u"GetPageResource", [] {
        const kestrel::Ptr<CQNServerConnection> primary = primaryConnection();
        return welcomepage::PageResource(!primary->GetNBPublicationServer().isEmpty());
    });
}

kestrel::WideString CWelcomePageWnd::GetPageText(int resource) { return CBaseHtmlWnd::GetProgramPageText(resource); }

void CWelcomePageWnd::LoadPage() {
    if (GetClient() != nullptr) {
        GetClient()->LoadFromString(GetPageText(GetPageResource()));
    }
}

// The scripts wait for this point because the functions they call are defined by the page itself.
void CWelcomePageWnd::OnDocumentComplete(const kestrel::WideString& /*url*/) {
    kestrel::guardedCatch(kClass, u"OnDocumentComplete", [this] {
        kestrel::Exception::debug(VLT_CefClientDebugTarget, u"CWelcomePageWnd::OnDocumentComplete: starting");
        JSUpdateMRU();
        JSCheckShowPage(CQNUserPreferences::GetInstance().showStartUpPage);
    });
}

// A change of the recent protocols alone is sent to the page that stands. Otherwise the page is
// loaded again, since the choice of page may have changed too.
void CWelcomePageWnd::OnUpdateWelcomePage(bool recentOnly) {
    kestrel::guardedCatch(kClass, u"OnUpdateWelcomePage", [&] {
        if (recentOnly) {
            JSUpdateMRU();
        } else {
            LoadPage();
        }
    });
}

void CWelcomePageWnd::JSUpdateMRU() {
    kestrel::guarded(kClass, u"JSUpdateMRU", [this] {
        // Starts from an empty array, so no entry of the former list can remain and shift the
        // indexes the page will send back.
        m_mru = kestrel::Array<kestrel::WideString>();
        iApplicationServices::Get().GetMRUsOnPrimServer(m_mru);
        const std::vector<kestrel::WideString> arguments = welcomepage::UpdateRecentArguments(m_mru);
        CallJSScript(kestrel::WideString(u"win_updateMRU"), arguments);
    });
}

// The page's function gets the text "true" or "false", not a boolean.
void CWelcomePageWnd::JSCheckShowPage(bool show) {
    CallJSScript(kestrel::WideString(u"win_checkShowPage"), kestrel::WideString(show ? u"true" : u"false"));
}

// The path is emptied first, so it never keeps an old value on failure. With three recent
// protocols the indexes 0 to 2 succeed, and -1 or 3 returns false; the negative check must precede
// the cast, which would turn -1 into a huge number.
bool CWelcomePageWnd::GetMRUPathName(int index, kestrel::WideString& path) const {
    path = u"";
    if (index < 0 || static_cast<std::uint32_t>(index) >= m_mru.getSize()) {
        return false;
    }
    path = m_mru[static_cast<std::uint32_t>(index)];
    return true;
}

// The result is true whatever the link was decided to mean, also when no action follows.
bool CWelcomePageWnd::ProcessLinkAction(const kestrel::WideString& value) {
    ProcessLinkAction(value.c_str());
    return true;
}

bool CWelcomePageWnd::ProcessLinkMessage(const kestrel::WideString& value) {
    ProcessLinkMessage(value.c_str());
    return true;
}

void CWelcomePageWnd::ProcessLinkAction(const char16_t* value) {
    kestrel::guarded(kClass, u"ProcessLinkAction", [&] {
        const welcomepage::LinkAction decided = welcomepage::DecideLinkAction(value);
        iApplicationServices& app = iApplicationServices::Get();
        switch (decided.action) {
        case welcomepage::Action::None: break;
        case welcomepage::Action::NewProtocol:
            app.RunMainCommand(appcommands::kFileNew);
            break;
        case welcomepage::Action::ExampleProtocol: OpenExampleProtocol(); break;
        case welcomepage::Action::OnlineHelp: GoToOnlineHelpCenter(); break;
        case welcomepage::Action::WhatsNew: OpenWhatsNew(); break;
        case welcomepage::Action::HelpTopic: app.DoHelp(CHelpConfiguration::UserGuidePage, decided.topic); break;
        case welcomepage::Action::ShowHideWelcomePage: {
            CQNUserPreferences& preferences = CQNUserPreferences::GetInstance();
            // Flips the stored preference and takes no state from the page: if it was on, the
            // first click turns it off and a second one turns it on again.
            preferences.SetShowStartUpPage(!preferences.showStartUpPage);
            break;
        }
        }
    });
}

void CWelcomePageWnd::OpenExampleProtocol() {
    kestrel::WideString error;
    if (!OpenItemByGuid(kestrel::WideString(welcomepage::kExampleProtocolGuid), error)) {
        // An error text from OpenItemByGuid is kept; the general message stands in only when it
        // gave none.
        if (error.isEmpty()) {
            error = u"Could not find the Example Protocol in the protocol database";
        }
        // PlainText matters here: a plain literal is read as a format, where a percent sign in the
        // error would count as a placeholder.
        throw kestrel::Exception(kestrel::PlainText(error.c_str()));
    }
}

void CWelcomePageWnd::OpenWhatsNew() {
    const kestrel::Ptr<CQNServerConnection> primary = primaryConnection();
    const kestrel::WideString version = primary->GetServerVersion();
    const kestrel::WideString document = welcomepage::WhatsNewDocument(version.c_str());
    // No document is known for this server version, so the user gets a message naming the host and
    // version instead of a help page.
    if (document.isEmpty()) {
        kestrel::WideString host;
        primary->GetServerHostAndPort(host);
        throw kestrel::Exception(kestrel::PlainText(welcomepage::WhatsNewNotAvailable(host.c_str(), version.c_str()).c_str()));
    }
    iApplicationServices::Get().DoHelp(CHelpConfiguration::UserGuidePage, document.c_str());
}

void CWelcomePageWnd::ProcessLinkMessage(const char16_t* value) {
    kestrel::guarded(kClass, u"ProcessLinkMessage", [&] {
        const int index = welcomepage::RecentProtocolOfMessage(value);
        kestrel::WideString path;
        // A message that names no recent protocol, an index beyond the current list or an empty
        // path is ignored without an error. The index is resolved against m_mru as it is now, so
        // that list must still be the one the page shows.
        if (index >= 0 && GetMRUPathName(index, path) && !path.isEmpty()) {
            iApplicationServices::Get().OpenMRU(path.c_str());
        }
    });
}
