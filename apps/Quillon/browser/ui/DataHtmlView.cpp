// CDataHtmlView: the record-view page of a watch pane.
#include "browser/ui/DataHtmlView.h"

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

kestrel::Ptr<CQNServerConnection> primaryConnection() {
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
        // The first page is the server's: later messages go through its functions.
        m_pageLoaded = true;
        m_reloadOnMessage = false;
        return true;
    });
}

void CDataHtmlView::OnDocumentComplete(const Text& url) {
    kestrel::guarded(kClass, u"OnDocumentComplete", [&] {
        CHtmlPaneWnd::OnDocumentComplete(url);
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
        if (!m_pageLoaded || (m_reloadOnMessage && !m_keepPage)) {
            LoadServerPage(kind, text);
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
        const kestrel::Ptr<CQNServerConnection> primary = primaryConnection();
        LoadFromURL(url, Text(primary->GetSessionID(session)));
        m_pageLoaded = true;
        m_reloadOnMessage = false;
    });
}

void CDataHtmlView::BuildUrl(const Text& kind, const Text& text, Text& url) {
    kestrel::guarded(kClass, u"BuildUrl", [&] {
        const kestrel::Ptr<CQNServerConnection> primary = primaryConnection();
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

void CDataHtmlView::OnReloadURL(bool keepPage) {
    m_reloadOnMessage = true;
    m_keepPage = keepPage;
}
