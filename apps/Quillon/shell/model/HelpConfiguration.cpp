// CHelpConfiguration: help from the server's help server or the installed pages, and page links.
#include "shell/model/HelpConfiguration.h"

#include <string>

#include "connection/model/ConnectionDataSource.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "connection/model/ShellOpenHelper.h"
#include "core/model/ShellUI.h"
#include "core/model/UserPreferences.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/File.h"

using kestrel::WideString;

namespace {

constexpr const char16_t* kApp = u"CWyvNetApp";

bool beginsWith(const char16_t* text, const char16_t* prefix) {
    const std::u16string t(text), p(prefix);
    return t.compare(0, p.size(), p) == 0;
}

WideString trimmedAfter(const char16_t* link, const char16_t* prefix) {
    WideString text(link);
    text.trimLeft();
    text.trimRight();
    std::u16string rest(text.c_str());
    rest.erase(0, std::u16string(prefix).size());
    return WideString(rest.c_str());
}

// A topic as a relative path of the help folder: "\" made "/"; null when a part would leave it.
bool relativePage(const char16_t* topic, std::u16string& page) {
    page = topic != nullptr ? topic : u"";
    for (char16_t& c : page) {
        c = c == u'\\' ? u'/' : c;
    }
    while (!page.empty() && page.front() == u'/') {
        page.erase(0, 1);
    }
    if (page.empty()) {
        return false;
    }
    std::size_t start = 0;
    while (start <= page.size()) {
        std::size_t end = page.find(u'/', start);
        end = end == std::u16string::npos ? page.size() : end;
        if (page.compare(start, end - start, u"..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

CHelpConfiguration::CHelpConfiguration(iShellUI& ui, SourceOf sourceOf, CHelpServerProxy::StatusOf statusOf)
    : m_ui(ui), m_sourceOf(sourceOf ? std::move(sourceOf) : SourceOf(ConnectionDataSource)), m_proxy(std::move(statusOf)) {}

void CHelpConfiguration::SetHelpPages(iHelpPages* pages) {
    m_pages = pages;
    m_proxy.SetHelpPages(pages);
}

CHelpServerProxy& CHelpConfiguration::GetHelpConfiguration(CQNServerConnection* connection) {
    shellui::catchForUI(m_ui, kApp, u"GetHelpConfiguration", [&] {
        if (connection == nullptr) {
            return;
        }
        const bool primary = CQNServerList::GetInstance().IsPrimary(connection);
        if (m_loaded && primary) {
            return;
        }
        if (!primary) {
            m_loaded = false;
        }
        m_proxy.ResetConnections();
        kestrel::Ptr<kestrel::iPropertyCollection> collection;
        {
            const std::unique_ptr<iServerDataReader> reader = m_sourceOf(connection)();
            reader->LoadData(kDataObject, collection);
        }
        if (collection.get() == nullptr) {
            return;
        }
        m_loaded = primary;
        const kestrel::iProperty* enabled = collection->find(kEnabledProperty);
        if (enabled != nullptr && enabled->getValue().getBoolean()) {
            m_proxy.SetHelpProperties(collection.get());
            m_proxy.SetBrowserOption(!CQNUserPreferences::GetInstance().showHelpInIE);
        }
    });
    return m_proxy;
}

CHelpServerProxy& CHelpConfiguration::GetPrimaryHelpConfiguration() {
    kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
    return GetHelpConfiguration(primary.get());
}

void CHelpConfiguration::DoHelp(int kind, const char16_t* topic, CQNServerConnection* connection, const char16_t* user) {
    shellui::catchForUI(m_ui, kApp, u"DoHelp", [&] {
        kestrel::Ptr<CQNServerConnection> held(connection);
        if (held.get() == nullptr) {
            held = CQNServerList::GetInstance().GetServerConnection(0);
        }
        if (held->GetState() != CQNServerConnection::StateLoggedOn) {
            return;
        }
        CHelpServerProxy& proxy = GetHelpConfiguration(held.get());
        if (proxy.IsEnabled()) {
            proxy.CheckHelpServerAvailable();
            if (proxy.IsEnabled()) {
                DoServerHelp(held.get(), kind, topic, user);
                return;
            }
        }
        DoClientHelp(kind, topic);
    });
}

void CHelpConfiguration::DoServerHelp(CQNServerConnection* connection, int kind, const char16_t* topic,
                                      const char16_t* user) {
    shellui::catchForUI(m_ui, kApp, u"DoServerHelp", [&] {
        if (connection == nullptr) {
            return;
        }
        const bool hasTopic = topic != nullptr && topic[0] != 0;
        int result = 0;
        if (kind == StartPage) {
            result = m_proxy.ShowHelp();
        } else if (kind == ComponentTopic && hasTopic) {
            const bool hasUser = user != nullptr && user[0] != 0;
            m_proxy.NavigateToComponentTopic(topic, hasUser ? user : connection->GetUserName().c_str());
        } else if (kind == UserGuidePage && hasTopic) {
            result = m_proxy.NavigateToUserGuideTopic(topic);
        } else if (kind == ApplicationDoc && hasTopic) {
            result = m_proxy.NavigateToApplicationDoc(topic);
        }
        if (result != 0) {
            throw kestrel::Exception(u"Error HR: %d", result);
        }
    });
}

void CHelpConfiguration::DoClientHelp(int kind, const char16_t* topic) {
    shellui::catchForUI(m_ui, kApp, u"DoClientHelp", [&] {
        if (m_pages == nullptr) {
            return;
        }
        m_pages->ShowPage(LocalPage(kContentsPage));
        if (topic == nullptr || topic[0] == 0) {
            return;
        }
        if (kind == ComponentTopic) {
            m_pages->ShowPage(keywordPage(topic));
        } else if (kind == UserGuidePage) {
            const WideString page = LocalPage(topic);
            m_pages->ShowPage(page.isEmpty() ? LocalPage(kNotFoundPage) : page);
        }
    });
}

void CHelpConfiguration::OpenComponentLink(const char16_t* link) {
    shellui::catchForUI(m_ui, kApp, u"OpenComponentLink", [&] {
        if (link == nullptr || link[0] == 0) {
            showMessage(kEmptyLinkText);
            return;
        }
        if (link[0] == u'{') {
            WideString path;
            if (m_explorer == nullptr || !m_explorer->FindItemPathByGuid(link, path)) {
                return;
            }
            if (path.isEmpty()) {
                showMessage(kNoComponentLinkText);
            } else {
                m_explorer->FindAndSelectItem(path.c_str());
            }
            return;
        }
        if (beginsWith(link, kUserGuidePrefix)) {
            DoHelp(UserGuidePage, trimmedAfter(link, kUserGuidePrefix).c_str(), nullptr, u"");
            return;
        }
        if (beginsWith(link, kApplicationPrefix)) {
            DoHelp(ApplicationDoc, trimmedAfter(link, kApplicationPrefix).c_str(), nullptr, u"");
            return;
        }
        // A page's link is outside text: only a web address reaches the desktop.
        if (!shellopen::IsHttpAddress(link)) {
            showMessage(shellopen::kUnableToOpenLink);
            return;
        }
        CShellOpenHelper::GetInstance().OpenContentInWebBrowser(nullptr, link, true, false);
    });
}

WideString CHelpConfiguration::LocalPage(const char16_t* topic) const {
    std::u16string page;
    if (!relativePage(topic, page)) {
        return WideString(u"");
    }
    std::u16string folder(m_helpFolder.isEmpty() ? u"" : m_helpFolder.c_str());
    while (!folder.empty() && folder.back() == u'/') {
        folder.pop_back();
    }
    return WideString((folder + u"/" + page).c_str());
}

// A keyword names a page of the "keywords" folder of the help; a keyword with a path in it names none.
WideString CHelpConfiguration::keywordPage(const char16_t* keyword) const {
    const std::u16string text(keyword);
    if (text.find_first_of(u"/\\") == std::u16string::npos && text != u"..") {
        const WideString page = LocalPage((u"keywords/" + text + u".html").c_str());
        if (!page.isEmpty() && zqFile::DoesPathExist(page.c_str())) {
            return page;
        }
    }
    return LocalPage(kNotFoundPage);
}

void CHelpConfiguration::showMessage(const char16_t* text) {
    if (m_pages != nullptr) {
        m_pages->ShowMessage(WideString(text));
    }
}
