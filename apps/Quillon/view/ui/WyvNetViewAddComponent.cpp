// CWyvNetView: a component added from the explorer by command, into the active protocol window (or
// a new one), after the last node or below the diagram.
#include "core/ui/CurrentNode.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "connection/model/ComponentDefStruct.h"
#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "nodes/model/ProtocolDesigner.h"
#include "appframe/ChildFrame.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/MdiArea.h"
#include "diagram/GoSelection.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Finds or opens a protocol window, creates one component node in its document, and then places
// and connects it. AddComponent drives the work: addTargetView chooses the view, the document
// makes the node between PreCheckPoint and PostCheckPoint, and ShareAddedSubprotocol settles
// whether a subprotocol becomes a copy or a reference. The position then depends on what the
// diagram held before the node arrived.
constexpr const char16_t* kAddClass = u"CWyvNetView";
constexpr const char16_t* kAddAutoConnect = u"Auto Connect";
// Where the first node of an empty protocol goes, the gap after the last node and below the lowest.
constexpr int kAddMargin = 50;
constexpr int kAddBelow = 150;

// The view of the active protocol window, or of a new protocol when there is none, it is
// minimised or the active window shows something else (the Welcome page); null when no protocol
// can be made.
CWyvNetView* addTargetView(appframe::MdiArea& area, appframe::DocumentTemplate& protocols) {
    // A minimised frame, or one whose view is of another class, falls through to the new document
    // below.
    appframe::ChildFrame* frame = area.activeFrame();
    if (frame != nullptr && !frame->isMinimized()) {
        if (auto* view = dynamic_cast<CWyvNetView*>(frame->view())) {
            return view;
        }
    }
    auto* doc = dynamic_cast<CWyvNetDoc*>(protocols.OpenDocumentFile(appframe::OpenRequest(), true));
    return doc != nullptr ? doc->GetView() : nullptr;
}

}  // namespace

// Returns true when there is nothing to share or the sharing succeeded, and false once the
// reference error has been shown. The node itself is not removed on false.
bool CWyvNetView::ShareAddedSubprotocol(CLinkNode* node, const ComponentDefStruct& item) {
    auto* subprotocol = dynamic_cast<CProtocolNode*>(node);
    // Ordinary nodes, items flagged as neither protocol nor subprotocol, and the item with the
    // VLT_SubprotocolGUID id are left as NewItem made them.
    if (subprotocol == nullptr || !(item.isProtocol || item.isSubprotocol) || item.guid.equalsNoCase(VLT_SubprotocolGUID)) {
        return true;
    }
    if (subprotocol->IsDefaultToCopy()) {
        subprotocol->SetOwner(nullptr);
        subprotocol->ResolveByRefNess();
        subprotocol->SetModified(false);
        subprotocol->SetMadeLinkIntoCopy(false);
        return true;
    }
    // The node is made a reference first and checked afterwards, because CanMakeByRef is asked
    // about the node as it now stands.
    subprotocol->MakeByRef(false, false, false);
    if (CLinkNode::CanMakeByRef(subprotocol)) {
        return true;
    }
    kestrel::WideString message;
    message.format(VLT_InvalidRefMessage, (!item.name.isEmpty() ? item.name : item.guid).c_str());
    // Both lists are emptied first and then filled in step, so the id and the message at the same
    // index belong together and errors from an earlier call are not shown again.
    d->m_referenceErrorIds.resize(0);
    d->m_referenceErrorMessages.resize(0);
    d->m_referenceErrorIds.add(subprotocol->GetRuntimeID());
    d->m_referenceErrorMessages.add(message);
    showReferenceErrors();
    return false;
}

// Returns null when there is no target document or PreCheckPoint refuses. A returned view does not
// prove that a node was added, since it also comes back when the item has no path, guid or
// definition, or when NewItem yields nothing.
CWyvNetView* CWyvNetView::AddComponent(appframe::MdiArea& area, appframe::DocumentTemplate& protocols,
                                       CQNServerConnection* connection, const ComponentDefStruct& item, bool select,
                                       kestrel::iComponentInfo* definition) {
    return kestrel::guarded(kAddClass, u"AddComponent", [&]() -> CWyvNetView* {
        CWyvNetView* view = addTargetView(area, protocols);
        CWyvNetDoc* doc = view != nullptr ? view->GetWyvNetDoc() : nullptr;
        if (doc == nullptr) {
            return nullptr;
        }
        const kestrel::WideString step = !item.label.isEmpty() ? item.label : item.name;
        if (!doc->PreCheckPoint(step.c_str(), false)) {
            return nullptr;
        }
        // The last node and the empty state must be read before NewItem runs; afterwards the new
        // node could count as the last one and the document would no longer be empty.
        CLinkNode* last = doc->GetLastLinkNode();
        view->GetSelection()->ClearSelection();
        const bool empty = doc->IsEmptyDocument();
        const kestrel::WideString path = !item.path.isEmpty() ? item.path : item.guid;
        if (path.isEmpty() && definition == nullptr) {
            return view;
        }
        // A given definition takes precedence over the path. Without one, the caller's connection
        // is used, or the document's own when that is null.
        CLinkNode* node =
            definition != nullptr
                ? doc->NewItem(definition, QPoint(0, 0), true)
                : doc->NewItem(connection != nullptr ? connection : doc->GetServerConnection(), path.c_str(),
                               item.isProtocol || item.isSubprotocol, item.isProtocol ? 1 : 0, QPoint(0, 0), 0);
        if (node == nullptr) {
            return view;
        }
        doc->AddNodeComponentToProtocol(node);
        doc->PostCheckPoint(step.c_str());
        view->ShareAddedSubprotocol(node, item);
        // Needs an input port to receive the pipe and an earlier node to send it. With the last
        // node at x 200 and 80 wide, the new one goes to x 200 + 80 + 50 = 330, at the same top.
        if (node->GetPort(CPort::InputPort) != nullptr && last != nullptr) {
            const QPoint lastTopLeft = last->GetSpotLocation(GoSpotTopLeft);
            const QPoint point(lastTopLeft.x() + last->GetWidth() + kAddMargin, lastTopLeft.y());
            node->SetSpotLocation(GoSpotTopLeft, point);
            int kind = 0;
            view->AutoConnectObject(node, last, point, false, true, false, kind);
        } else if (empty) {
            node->SetSpotLocation(GoSpotTopLeft, kAddMargin, -kAddMargin);
        } else {
            // Heights grow upwards here, so subtracting moves down: if the layout returns -300,
            // the node's top goes to -450.
            node->SetSpotLocation(GoSpotTopLeft, kAddMargin, view->AutoLayoutObjects() - kAddBelow);
        }
        view->AutoLayoutObjects();
        view->ScrollToObject(node);
        doc->RefreshNodeMap(true);
        if (!node->HasConnectedPorts()) {
            view->UpdateDesignFeatures(kDesignAddComponent, std::vector<CGoObject*>{node});
        }
        if (select) {
            view->GetSelection()->SelectObject(node);
        }
        iCurrentNode::Get().ShowParamTab();
        return view;
    });
}
