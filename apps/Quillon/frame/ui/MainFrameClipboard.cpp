// CMainFrame: the designer's copy-and-paste contents and the open documents of the shortcut rules.
#include "document/model/ClipboardContents.h"
#include "frame/ui/MainFramePrivate.h"
#include "document/ui/WyvNetDoc.h"
#include "document/ui/WyvNetShortcutDocuments.h"
#include "view/ui/WyvNetView.h"
#include "appframe/DocumentTemplate.h"
#include "kestrelCore/CatchProtocol.h"

void CMainFrame::InstallShortcutDocuments() {
    d->m_shortcutDocuments = std::make_unique<CWyvNetShortcutDocuments>(
        [this] {
            std::vector<CWyvNetDoc*> open;
            const std::vector<appframe::DocumentTemplate*> templates = GetDocumentTemplates();
            if (!templates.empty() && templates.front() != nullptr) {
                for (appframe::Document* document : templates.front()->documents()) {
                    if (auto* protocol = dynamic_cast<CWyvNetDoc*>(document)) {
                        open.push_back(protocol);
                    }
                }
            }
            return open;
        },
        [this] { return GetActiveProtocolDocument(); });
    iShortcutDocuments::Set(d->m_shortcutDocuments.get());
    d->m_clipboard = std::make_unique<CClipboardContents>(0);
    // The diagram views copy into and paste from this window's contents.
    CWyvNetView::SetClipboardContentsSource([this] { return d->m_clipboard.get(); });
}

void CMainFrame::ReleaseShortcutDocuments() {
    kestrel::guardedDestructor(u"CMainFrame", [this] {
        CWyvNetView::SetClipboardContentsSource(nullptr);
        d->m_clipboard.reset();
        if (iShortcutDocuments::Find() == d->m_shortcutDocuments.get()) {
            iShortcutDocuments::Set(nullptr);
        }
    });
}
