// CWyvNetView: a subprotocol node made a database shortcut again, and subprotocols made local
// shortcuts.
#include <QtWidgets/QGraphicsView>

#include "dialogs/ui/ClientErrorReport.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "document/model/MakeShortcutsLocalShortcuts.h"
#include "nodes/model/ProtocolDesigner.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/WyvNetUtils.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "diagram/GoSelection.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

const char16_t* const kClass = u"CWyvNetView";
const char16_t* const kMakeLocalStep = u"Make Local Shortcut";
const char16_t* const kCannotMakeLocal = u"Cannot create a local shortcut from shortcut %ls.";

// The selected database shortcuts by GUID (A-Z folded), groups in the order first met, each group's
// nodes in the list's order.
std::vector<std::vector<CProtocolNode*>> groupSelectedShortcuts(const std::vector<CGoObject*>& objects) {
    std::vector<std::vector<CProtocolNode*>> groups;
    std::vector<kestrel::WideString> guids;
    for (CGoObject* object : objects) {
        auto* node = dynamic_cast<CProtocolNode*>(object);
        if (node == nullptr || !node->IsSubprotocolShortcut()) {
            continue;
        }
        const kestrel::WideString guid = node->GetGUID();
        std::size_t at = 0;
        while (at < guids.size() && !guids[at].equalsNoCase(guid.c_str())) {
            ++at;
        }
        if (at == guids.size()) {
            guids.push_back(guid);
            groups.emplace_back();
        }
        groups[at].push_back(node);
    }
    return groups;
}


}  // namespace

CLinkNode* CWyvNetView::ConvertProtocolToShortcut(CProtocolNode* node, bool upgrade) {
    CLinkNode* result = nullptr;
    kestrel::guardedCatch(kClass, u"ConvertProtocolToShortcut", [&] {
        if (node == nullptr) {
            return;
        }
        node->SetModified(false);
        node->SetMadeLinkIntoCopy(false);
        CWyvNetDoc::CloseSubprotocolWindow(node);
        result = node->MakeByRef(true, true, upgrade);
        if (result != nullptr) {
            result->UpdateIconAndPortsDisplay(false);
            result->update();
        }
    });
    return result;
}

void CWyvNetView::OnMakeLocalShortcut() {
    kestrel::guardedCatch(kClass, u"OnMakeLocalShortcut", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr || !doc->PreCheckPoint(kMakeLocalStep, false)) {
            return;
        }
        std::vector<CGoObject*> changed;
        if (GetSelection()->GetCount() == 1) {
            MakeSubprotocolLocalShortcut(changed);
        } else {
            MakeShortcutsLocalShortcuts(GetSelection()->GetObjects(), changed);
        }
        doc->SetModifiedFlag(true);
        widget()->update();
        UpdateDesignFeatures(kDesignPaste, changed);
    });
}

void CWyvNetView::MakeSubprotocolLocalShortcut(std::vector<CGoObject*>& changed) {
    kestrel::guardedCatch(kClass, u"MakeSubprotocolLocalShortcut", [&] {
        const std::vector<CGoObject*> selected = GetSelection()->GetObjects();
        auto* node = selected.empty() ? nullptr : dynamic_cast<CProtocolNode*>(selected.front());
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (node == nullptr || doc == nullptr) {
            return;
        }
        if (node->IsByRef()) {
            MakeShortcutsLocalShortcuts(std::vector<CGoObject*>{node}, changed);
            return;
        }
        node->MakeInternalShortcut();
        changed.push_back(node);
        doc->UpdateProtocol();
    });
}

void CWyvNetView::MakeShortcutsLocalShortcuts(const std::vector<CGoObject*>& objects, std::vector<CGoObject*>& changed) {
    kestrel::guardedCatch(kClass, u"MakeShortcutsLocalShortcuts", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr) {
            return;
        }
        CMakeShortcutsLocalShortcuts::SourceMap elsewhere;
        std::vector<CProtocolNode*> toClose;
        for (const std::vector<CProtocolNode*>& group : groupSelectedShortcuts(objects)) {
            CProtocolNode* first = nullptr;
            bool windowKept = false;
            kestrel::WideString guid;
            for (CProtocolNode* node : group) {
                guid = node->GetGUID();
                if (!node->MakeShortcutInternalShortcut(first)) {
                    elsewhere.put(guid, kestrel::Ptr<kestrel::iProtocolInfo>());
                    continue;
                }
                if (!node->IsInternalShortcut()) {
                    kestrel::WideString message;
                    message.format(kCannotMakeLocal, node->GetName().c_str());
                    appframe::MessageBox(QString(), appframe::toQString(message)).exec(this);
                    return;
                }
                if (node->GetOpenSubprotocolDocument() != nullptr) {
                    if (windowKept) {
                        toClose.push_back(node);
                    }
                    windowKept = true;
                }
                changed.push_back(node);
                if (first == nullptr) {
                    first = node;
                }
            }
            if (first != nullptr) {
                elsewhere.put(first->GetGUID(), kestrel::Ptr<kestrel::iProtocolInfo>(first->GetProtocolInfo()));
            }
        }
        for (CProtocolNode* node : toClose) {
            CWyvNetDoc::CloseSubprotocolWindow(node);
        }
        doc->UpdateProtocol();
        CWyvNetDoc* top = doc->GetGoverningDocument();
        CProtocolNode* root = top != nullptr ? top->GetRootNode() : nullptr;
        if (elsewhere.getCount() > 0 && root != nullptr && root->GetProtocolInfo() != nullptr) {
            CMakeShortcutsLocalShortcuts(elsewhere).DoIt(root->GetProtocolInfo(), top->GetServerConnection());
        }
        // Drawing the protocol again makes new nodes: the changed ones are found again by local id.
        std::vector<int> ids;
        for (CGoObject* node : changed) {
            ids.push_back(static_cast<CLinkNode*>(node)->GetLocalID());
        }
        changed.clear();
        doc->ClearAndRedrawProtocol(false, nullptr, false, false, false);
        for (const int id : ids) {
            if (CLinkNode* drawn = CWyvNetUtils::FindNodeInDocByID(doc, id)) {
                changed.push_back(drawn);
            }
        }
    });
}
