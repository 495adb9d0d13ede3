// CDataHtmlView: the record-view page of a watch pane.
#include "browser/ui/DataHtmlView.h"

#include <QtCore/QUrl>

#include "appframe/Text.h"

#include "browser/ui/DataWatchPane.h"
#include "nodes/model/DataWatchRules.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/UrlCoding.h"

namespace {

constexpr const char16_t* kClass = u"CDataHtmlView";
using Text = kestrel::WideString;

Text encoded(const Text& text) { return kestrel::util::urlEncode(text.isNull() ? u"" : text.c_str(), false, false); }

kestrel::Ptr<CQNServerConnection> dataViewConnection() {
    CQNServerList& list = CQNServerList::GetInstance();
    return list.GetCount() > 0 ? list.GetServerConnection(0) : kestrel::Ptr<CQNServerConnection>();
}

}  // namespace

bool CDataHtmlView::GetInitialUrl(Text& url) {
    return kestrel::guarded(kClass, u"GetInitialUrl", [&] {
        auto* pane = dynamic_cast<CDataWatchPane*>(GetPane());
        if (pane == nullptr || !pane->IsAutoWatch()) {
            return false;
        }
        const DataWatchMessage& first = CDataWatchRules::GetMessage(0);
        BuildUrl(Text(first.kind), Text(first.runText), url);
        if (url.isEmpty()) {
            return false;
        }
        // The first page is the server's: later messages go through its functions once it has
        // completed.
        m_pageRequested = true;
        m_reloadOnMessage = false;
        return true;
    });
}

void CDataHtmlView::OnDocumentComplete(const Text& url) {
    kestrel::guarded(kClass, u"OnDocumentComplete", [&] {
        CHtmlPaneWnd::OnDocumentComplete(url);
        // The placeholder page, or one that a later load replaced, completes too: only the
        // server's page has the functions.
        if (IsServerPage(url)) {
            m_pageLoaded = true;
            m_pageRequested = false;
            if (!m_pendingKind.isNull()) {
                const Text kind = m_pendingKind;
                const Text text = m_pendingText;
                m_pendingKind = Text();
                m_pendingText = Text();
                SetMessage(kind, text);
            }
        }
        if (auto* pane = dynamic_cast<CDataWatchPane*>(GetPane())) {
            pane->Refresh();
        }
    });
}

bool CDataHtmlView::DoLink(const Text& link) {
    return kestrel::guarded(kClass, u"DoLink", [&] {
        if (auto* pane = dynamic_cast<CDataWatchPane*>(GetPane())) {
            pane->OnDoLink(link);
        }
        return true;
    });
}

void CDataHtmlView::Clear(int code, const Text& text) {
    kestrel::guarded(kClass, u"Clear", [&] {
        const DataWatchMessage& row = CDataWatchRules::GetMessage(code);
        SetMessage(Text(row.kind), text.isEmpty() ? Text(row.runText) : text);
    });
}

void CDataHtmlView::SetMessage(const Text& kind, const Text& text) {
    kestrel::guarded(kClass, u"SetMessage", [&] {
        if (kind.isEmpty()) {
            return;
        }
        if (m_reloadOnMessage && !m_keepPage) {
            LoadServerPage(kind, text);
            return;
        }
        if (!m_pageLoaded) {
            if (m_pageRequested) {
                m_pendingKind = kind;
                m_pendingText = text.isNull() ? Text(u"") : text;
            } else {
                LoadServerPage(kind, text);
            }
            return;
        }
        CallJSScript(Text(u"win_showMessage"), std::vector<Text>{kind, encoded(text)});
    });
}

void CDataHtmlView::ReloadData(const Text& query) {
    kestrel::guarded(kClass, u"ReloadData", [&] {
        if (query.isEmpty()) {
            return;
        }
        if (!m_pageLoaded || m_reloadOnMessage) {
            LoadServerPage(Text(), query);
            return;
        }
        CallJSScript(Text(u"win_reloadData"), encoded(query));
    });
}

void CDataHtmlView::SetDocumentTitle(const Text& title) {
    kestrel::guarded(kClass, u"SetDocumentTitle", [&] {
        if (m_pageLoaded && !m_reloadOnMessage) {
            CallJSScript(Text(u"win_setTitle"), encoded(title));
        }
    });
}

void CDataHtmlView::RestoreDisplay(const Text& attributes, const Text& attributeText, const Text& extra) {
    kestrel::guarded(kClass, u"RestoreDisplay", [&] {
        if (attributes.isEmpty()) {
            return;
        }
        std::vector<Text> arguments{attributes, attributeText.isNull() ? Text(u"") : attributeText};
        if (!extra.isEmpty()) {
            arguments.push_back(encoded(extra));
        }
        CallJSScript(Text(u"win_restoreDisplay"), arguments);
    });
}

void CDataHtmlView::LoadServerPage(const Text& kind, const Text& text) {
    kestrel::guarded(kClass, u"LoadServerPage", [&] {
        Text url;
        BuildUrl(kind, text, url);
        if (url.isEmpty()) {
            return;  // no server: nothing to show the page from
        }
        Text session;
        const kestrel::Ptr<CQNServerConnection> primary = dataViewConnection();
        LoadFromURL(url, Text(primary->GetSessionID(session)));
        // The new page carries what it was loaded for; it answers its functions once it has
        // completed.
        m_pageLoaded = false;
        m_pageRequested = true;
        m_reloadOnMessage = false;
        m_pendingKind = Text();
        m_pendingText = Text();
    });
}

void CDataHtmlView::BuildUrl(const Text& kind, const Text& text, Text& url) {
    kestrel::guarded(kClass, u"BuildUrl", [&] {
        const kestrel::Ptr<CQNServerConnection> primary = dataViewConnection();
        if (primary.get() == nullptr) {
            url = u"";
            return;
        }
        // The root address ends with "/" where the page address starts with one.
        Text root = primary->GetRootAddress();
        if (!root.isEmpty() && root.c_str()[root.getLength() - 1] == u'/') {
            root.setLength(root.getLength() - 1);
        }
        url = CDataWatchRules::BuildUrl(root, kind, text);
    });
}

bool CDataHtmlView::IsServerPage(const Text& url) {
    // Any message's address names the page; its query is left out below.
    Text root;
    BuildUrl(Text(u"msg_info"), Text(), root);
    if (url.isEmpty() || root.isEmpty()) {
        return false;
    }
    const QUrl loaded(appframe::toQString(url));
    const QUrl page(appframe::toQString(root));
    const auto portOf = [](const QUrl& address) {
        return address.port(address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    };
    return loaded.isValid() && portOf(loaded) == portOf(page) &&
           loaded.matches(page, QUrl::RemovePort | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo |
                                    QUrl::NormalizePathSegments);
}

void CDataHtmlView::OnReloadURL(bool keepPage) {
    m_reloadOnMessage = true;
    m_keepPage = keepPage;
}
