// CHelpPreview: the help preview's text and its writing into the help page.
#include "browser/ui/HelpPreview.h"

#include "browser/model/ComponentHelpUtils.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "core/model/HtmlSanitizer.h"
#include "kestrelCore/CatchProtocol.h"

namespace {
// Builds one HTML string from a summary and a description, keeps it in m_html and hands it to the
// page's script after sanitizing. SetHelp stores the string before it writes, and
// OnDocumentComplete writes the stored string again, so the text appears whether it was set before
// or after the page finished loading.
const char16_t* const kPreviewClass = u"CHelpPreview";
}  // namespace

CHelpPreview::CHelpPreview(QWidget* parent) : CHtmlPaneWnd(parent) {
    // The page can complete before SetHelp has been called; that write then sends an empty text.
    m_html = u"";
    SetLinksNeedUserGesture(true);
}

bool CHelpPreview::GetInitialResourceId(int& id) {
    id = kPageResource;
    return true;
}

kestrel::WideString CHelpPreview::PreviewHtml(const kestrel::WideString& summary,
                                             const kestrel::WideString& description, const char16_t* serverRoot) {
    kestrel::WideString html(u"");
    if (!summary.isEmpty()) {
        // FixImageLinks edits its argument in place, so both texts are copied first and the
        // caller's strings stay as they were.
        kestrel::WideString heading(summary);
        CComponentHelpUtils::FixImageLinks(heading, serverRoot);
        html += u"<h6>";
        html += heading;
        html += u"</h6>";
    }
    kestrel::WideString body(description.isNull() ? kestrel::WideString(u"") : description);
    CComponentHelpUtils::FixImageLinks(body, serverRoot);
    // Only the description gets paragraph handling; the summary is already wrapped as a heading.
    CComponentHelpUtils::HackHTMLPTag(body);
    html += body;
    return html;
}

void CHelpPreview::SetHelp(const kestrel::WideString& summary, const kestrel::WideString& description) {
    kestrel::guarded(kPreviewClass, u"SetHelp", [&] {
        CQNServerConnection* connection = m_connection;
        // The fallback is looked up on each call and not stored, so a later SetServerConnection
        // still decides.
        if (connection == nullptr && CQNServerList::GetInstance().GetCount() != 0) {
            connection = CQNServerList::GetInstance().GetServerConnection(0).get();
        }
        const kestrel::WideString root = connection != nullptr ? connection->GetRootAddress() : kestrel::WideString(u"");
        m_html = PreviewHtml(summary, description, root.c_str());
        write();
    });
}

void CHelpPreview::OnDocumentComplete(const kestrel::WideString& url) {
    CHtmlPaneWnd::OnDocumentComplete(url);
    write();
}

void CHelpPreview::write() {
    // Help is written by component authors: the sanitizer keeps anything in it from running.
    kestrel::guardedCatch(kPreviewClass, u"WriteBufferToWindow",
                          [this] { CallJSScript(kestrel::WideString(u"win_setText"), HtmlSanitizer::Clean(m_html)); });
}
