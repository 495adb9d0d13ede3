// CWyvNetDoc: saving a protocol or one of its components into the protocol database, and the
// subprotocols that look like shortcuts turned back into shortcuts before a save.
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "core/ui/WindowTabs.h"
#include "document/ui/WyvNetDocPrivate.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "nodes/model/InternalShortcutSearches.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/ProtocolSaveHelper.h"
#include "connection/model/SaveDatabaseOnConnection.h"
#include "dialogs/ui/SaveWindowsUi.h"
#include "connection/model/ServerConnection.h"
#include "document/ui/WyvNetDocSaveSubject.h"
#include "core/model/WyvNetDocServices.h"
#include "core/ui/DiagramView.h"
#include "appframe/WaitCursor.h"
#include "diagram/GoSelection.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "diagram/GoGridView.h"
#include "appframe/Document.h"

namespace {

// Saves a protocol or a single component by handing the work to CProtocolSaveHelper, with the
// windows, the database and the node each behind an object of its own. A document save enters at
// OnSaveDocument, passes through SaveDocument, which first brings the protocol up to date, and
// ends in SaveComponent with the root node. On the way, subprotocols that can count as shortcuts
// become links again and their windows close. SaveDocument sets the saved mark and clears the
// modified flag only when the save succeeds.
constexpr const char16_t* kClass = u"CWyvNetDoc";

void refreshWindowTabs() {
    iWindowTabs::Get().UpdateTabs();
}

}  // namespace

bool CWyvNetDoc::SaveComponent(const char16_t* name, CLinkNode* node, int mode) {
    // Stays false unless the helper reports success, so a save broken off by a caught exception
    // counts as not saved.
    bool saved = false;
    // No wait cursor here: the save's dialog and questions come up on the way.
    catchForWindow(kClass, u"SaveComponent", [&] {
        appframe::View* view = GetViewWidget();
        if (view != nullptr) {
            view->setFocus();
        }
        CQNServerConnection* primary = iWyvNetDocServices::Get().GetPrimaryServerConnection();
        const kestrel::WideString userName = primary != nullptr ? primary->GetUserName() : kestrel::WideString(u"");
        CSaveWindowsUi windows(primary, view);
        CApplicationSavePackages packages;
        CSaveDatabaseOnConnection database(primary);
        CDocumentSaveSubject subject(node, this, primary);
        // The helper works with the objects declared above it; as the last one declared it is
        // destroyed first, while they still exist.
        CProtocolSaveHelper helper(windows, packages, database, primary, userName.c_str());
        // The subject is built even for a null node, but the helper then gets null in its place,
        // because subject methods such as GetName use the node without a test.
        saved = helper.SaveObject(name, node != nullptr ? &subject : nullptr, mode);
    });
    return saved;
}

bool CWyvNetDoc::SaveDocument(const char16_t* name, int mode) {
    return kestrel::guarded(kClass, u"SaveDocument", [&] {
        bool saved = false;
        {
            // This block ends before SaveComponent, whose dialog and questions would otherwise
            // come up under the wait cursor.
            const appframe::WaitCursor wait;
            if (iDiagramView* view = GetDiagramView()) {
                view->GetGoView()->GetSelection()->ClearSelection();
            }
            UpdateProtocol();
            MakeSubProtocolThatLooksLikeaShortcutIntoShortcut(this);
        }
        saved = SaveComponent(name, d->m_root, mode);
        if (saved) {
            d->m_saved = true;
            SetModifiedFlag(false);
        }
        // Runs after a failed or cancelled save too, since the steps above may already have closed
        // subprotocol windows.
        refreshWindowTabs();
        return saved;
    });
}

bool CWyvNetDoc::OnSaveDocument(const char16_t* path) {
    bool saved = false;
    catchForWindow(kClass, u"OnSaveDocument", [&] { saved = SaveDocument(path, 0); });
    return saved;
}

bool CWyvNetDoc::IsInternalShortcut() const { return d->m_root != nullptr && d->m_root->IsInternalShortcut(); }

bool CWyvNetDoc::HasInternalShortcuts() const {
    // The leading :: picks the free search function; without it the name would find this member,
    // which takes no argument.
    return d->m_root != nullptr && ::HasInternalShortcuts(d->m_root->GetProtocolInfo());
}

void CWyvNetDoc::CloseSubprotocolWindow(CProtocolNode* node) {
    CWyvNetDoc* shown = node != nullptr ? node->GetOpenSubprotocolDocument() : nullptr;
    if (shown == nullptr) {
        return;
    }
    // The window goes without asking: the copy it shows is being given up. Its root stays with the
    // diagram that holds it.
    shown->SetModifiedFlag(false);
    shown->OnCloseDocument();
    node->SetOwner(nullptr);
    // The window's document must not reach the node through its root while it closes.
    shown->RootNodeGone();
    // The loop runs over a copy, because closing a frame can take its view off the document's own
    // list.
    const std::vector<appframe::View*> views = shown->views();
    for (appframe::View* view : views) {
        if (QWidget* frame = view->parentWidget()) {
            frame->close();
        }
    }
}

void CWyvNetDoc::MakeSubProtocolThatLooksLikeaShortcutIntoShortcut(CWyvNetDoc* document) {
    kestrel::guardedCatch(kClass, u"MakeSubProtocolThatLooksLikeaShortcutIntoShortcut", [&] {
        if (document == nullptr) {
            return;
        }
        kestrel::Array<CLinkNode*> nodes;
        document->GetLinkNodes(nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            auto* node = dynamic_cast<CProtocolNode*>(nodes[i]);
            if (node == nullptr) {
                continue;
            }
            if (node->CanSaveAsCopy()) {
                node->SetModified(false);
                node->SetMadeLinkIntoCopy(false);
                CloseSubprotocolWindow(node);
                node->MakeByRef(false, false, false);
            } else if (CWyvNetDoc* inside = node->GetOpenSubprotocolDocument()) {
                // A node that is not converted is searched only while its document is open. With a
                // convertible A, an open B and a closed C that are not convertible, A becomes a
                // link, the search goes on inside B, and C is left alone.
                MakeSubProtocolThatLooksLikeaShortcutIntoShortcut(inside);
            }
        }
    });
}
