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
using HtmlViewText = kestrel::WideString;

HtmlViewText encoded(const HtmlViewText& text) { return kestrel::util::urlEncode(text.isNull() ? u"" : text.c_str(), false, false); }

kestrel::Ptr<CQNServerConnection> dataViewConnection() {
    CQNServerList& list = CQNServerList::GetInstance();
    return list.GetCount() > 0 ? list.GetServerConnection(0) : kestrel::Ptr<CQNServerConnection>();
}

}  // namespace

bool CDataHtmlView::GetInitialUrl(HtmlViewText& url) {
    return kestrel::guarded(kClass, u"GetInitialUrl", [&] {
        auto* pane = dynamic_cast<CDataWatchPane*>(GetPane());
        if (pane == nullptr || !pane->IsAutoWatch()) {
            return false;
        }
        const DataWatchMessage& first = CDataWatchRules::GetMessage(0);
        BuildUrl(HtmlViewText(first.kind), HtmlViewText(first.runText), url);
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

void CDataHtmlView::OnDocumentComplete(const HtmlViewText& url) {
    kestrel::guarded(kClass, u"OnDocumentComplete", [&] {
        CHtmlPaneWnd::OnDocumentComplete(url);
        // The placeholder page, or one that a later load replaced, completes too: only the
        // server's page has the functions.
        if (IsServerPage(url)) {
            m_pageLoaded = true;
            m_pageRequested = false;
            if (!m_pendingKind.isNull()) {
                const HtmlViewText kind = m_pendingKind;
                const HtmlViewText text = m_pendingText;
                m_pendingKind = HtmlViewText();
                m_pendingText = HtmlViewText();
                SetMessage(kind, text);
            }
        }
        if (auto* pane = dynamic_cast<CDataWatchPane*>(GetPane())) {
            pane->Refresh();
        }
    });
}

bool CDataHtmlView::DoLink(const HtmlViewText& link) {
    return kestrel::guarded(kClass, u"DoLink", [&] {
        if (auto* pane = dynamic_cast<CDataWatchPane*>(GetPane())) {
            pane->OnDoLink(link);
        }
        return true;
    });
}

void CDataHtmlView::Clear(int code, const HtmlViewText& text) {
    kestrel::guarded(kClass, u"Clear", [&] {
        const DataWatchMessage& row = CDataWatchRules::GetMessage(code);
        SetMessage(HtmlViewText(row.kind), text.isEmpty() ? HtmlViewText(row.runText) : text);
    });
}

void CDataHtmlView::SetMessage(const HtmlViewText& kind, const HtmlViewText& text) {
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
                m_pendingText = text.isNull() ? HtmlViewText(u"") : text;
            } else {
                LoadServerPage(kind, text);
            }
            return;
        }
        CallJSScript(HtmlViewText(u"win_showMessage"), std::vector<HtmlViewText>{kind, encoded(text)});
    });
}

void CDataHtmlView::ReloadData(const HtmlViewText& query) {
    kestrel::guarded(kClass, u"ReloadData", [&] {
        if (query.isEmpty()) {
            return;
        }
        if (!m_pageLoaded || m_reloadOnMessage) {
            LoadServerPage(HtmlViewText(), query);
            return;
        }
        CallJSScript(HtmlViewText(u"win_reloadData"), encoded(query));
    });
}

void CDataHtmlView::SetDocumentTitle(const HtmlViewText& title) {
    kestrel::guarded(kClass, u"SetDocumentTitle", [&] {
        if (m_pageLoaded && !m_reloadOnMessage) {
            CallJSScript(HtmlViewText(u"win_setTitle"), encoded(title));
        }
    });
}

void CDataHtmlView::RestoreDisplay(const HtmlViewText& attributes, const HtmlViewText& attributeText, const HtmlViewText& extra) {
    kestrel::guarded(kClass, u"RestoreDisplay", [&] {
        if (attributes.isEmpty()) {
            return;
        }
        std::vector<HtmlViewText> arguments{attributes, attributeText.isNull() ? HtmlViewText(u"") : attributeText};
        if (!extra.isEmpty()) {
            arguments.push_back(encoded(extra));
        }
        CallJSScript(HtmlViewText(u"win_restoreDisplay"), arguments);
    });
}

void CDataHtmlView::LoadServerPage(const HtmlViewText& kind, const HtmlViewText& text) {
    kestrel::guarded(kClass, u"LoadServerPage", [&] {
        HtmlViewText url;
        BuildUrl(kind, text, url);
        if (url.isEmpty()) {
            return;  // no server: nothing to show the page from
        }
        HtmlViewText session;
        const kestrel::Ptr<CQNServerConnection> primary = dataViewConnection();
        LoadFromURL(url, HtmlViewText(primary->GetSessionID(session)));
        // The new page carries what it was loaded for; it answers its functions once it has
        // completed.
        m_pageLoaded = false;
        m_pageRequested = true;
        m_reloadOnMessage = false;
        m_pendingKind = HtmlViewText();
        m_pendingText = HtmlViewText();
    });
}

void CDataHtmlView::BuildUrl(const HtmlViewText& kind, const HtmlViewText& text, HtmlViewText& url) {
    kestrel::guarded(kClass, u"BuildUrl", [&] {
        const kestrel::Ptr<CQNServerConnection> primary = dataViewConnection();
        if (primary.get() == nullptr) {
            url = u"";
            return;
        }
        // The root address ends with "/" where the page address starts with one.
        HtmlViewText root = primary->GetRootAddress();
        if (!root.isEmpty() && root.c_str()[root.getLength() - 1] == u'/') {
            root.setLength(root.getLength() - 1);
        }
        url = CDataWatchRules::BuildUrl(root, kind, text);
    });
}

bool CDataHtmlView::IsServerPage(const HtmlViewText& url) {
    // Any message's address names the page; its query is left out below.
    HtmlViewText root;
    BuildUrl(HtmlViewText(u"msg_info"), HtmlViewText(), root);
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
