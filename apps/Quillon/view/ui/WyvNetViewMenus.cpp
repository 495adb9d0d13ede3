// CWyvNetView: the canvas context menu adapted to the document, and the start nodes of pipelines.
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "nodes/ui/MenuUtils.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "nodes/ui/DiagramMenus.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/NodeMenuTrimmers.h"
#include "nodes/ui/ProtocolNode.h"
#include "nodes/ui/ViewCommands.h"
#include "appframe/CommandTable.h"
#include "diagram/GoSelection.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"

namespace {

namespace vc = viewcommands;

// Trims the diagram's context menu to the document under it, picks the help topic for the
// selection and finds the pipeline start nodes above or below a point. PrepareContextMenu takes a
// menu that is already built and only relabels, checks or deletes entries. It uses GetStartNodes
// to decide whether the two pipeline entries stay, with the same test that later fills the
// selection when one of them is chosen.
constexpr const char16_t* kClass = u"CWyvNetView";

// A command that is not in the menu is skipped, so callers need not know which entries are there.
void setText(QMenu* menu, const appframe::CommandTable& commands, appframe::CommandId id, const char* text) {
    if (QAction* action = DiagramMenus::FindCommand(menu, commands, id)) {
        action->setText(QString::fromLatin1(text));
    }
}

}  // namespace

// Returns false without a document or menu, or after a caught exception. In the last case the
// entries deleted so far stay deleted.
bool CWyvNetView::PrepareContextMenu(QMenu* menu, const appframe::CommandTable& commands, QPoint documentPoint) {
    try {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr || menu == nullptr) {
            return false;
        }
        const bool sub = doc->IsSubprotocolDocument();
        const bool empty = doc->IsEmptyDocument();
        // Process times are not shown yet: "None" carries the mark.
        for (const appframe::CommandId id : {vc::ShowProcessTimeNone.id, vc::ShowProcessTimePercentage.id,
                                               vc::ShowProcessTimeDuration.id}) {
            if (QAction* action = DiagramMenus::FindCommand(menu, commands, id)) {
                action->setCheckable(true);
                action->setChecked(id == vc::ShowProcessTimeNone.id);
            }
        }
        if (sub || empty) {
            DiagramMenus::DeleteCommand(menu, commands, vc::CanvasCompare.id);
        } else {
            // The label follows the view's diff document: with one already held, the same command
            // reads "Recompare".
            setText(menu, commands, vc::CanvasCompare.id, d->m_diffDocument != nullptr ? "Recompare" : "Compare");
        }
        if (!sub) {
            DiagramMenus::DeleteCommand(menu, commands, vc::CanvasBringParentToTop.id);
            DiagramMenus::DeleteCommand(menu, commands, vc::CanvasUncollapse.id);
        }
        // A subprotocol loses the save entry even when modified; a top-level document keeps it
        // only while it has changes.
        if (sub || !doc->isModified()) {
            DiagramMenus::DeleteCommand(menu, commands, vc::CanvasSave.id);
        }
        if (empty) {
            DiagramMenus::DeleteCommand(menu, commands, vc::CanvasExport.id);
            DiagramMenus::DeleteCommand(menu, commands, vc::CanvasMail.id);
            CMenuUtils::DeleteMenuItemByName(menu, u"Select");
        }
        CProtocolNode* root = doc->GetRootNode();
        // A root held by reference cannot be edited from here. Without any root the entry stays
        // and reads "Edit Component...".
        if (root != nullptr && root->IsByRef()) {
            DiagramMenus::DeleteCommand(menu, commands, vc::CanvasEditProtocol.id);
        } else {
            setText(menu, commands, vc::CanvasEditProtocol.id,
                    root != nullptr && root->IsProtocolNodeClass() ? "Edit Protocol..." : "Edit Component...");
        }
        if (QMenu* select = DiagramMenus::FindPopup(menu, u"Select")) {
            kestrel::Array<CLinkNode*> starts;
            // The array serves both calls because GetStartNodes empties it first; only the
            // returned flag matters here.
            if (!GetStartNodes(documentPoint, false, starts)) {
                CMenuUtils::DeleteFirstMenuItemByID(select, commands, vc::CanvasPipelinesBelow.id, 0);
            }
            if (!GetStartNodes(documentPoint, true, starts)) {
                CMenuUtils::DeleteFirstMenuItemByID(select, commands, vc::CanvasPipelinesAbove.id, 0);
            }
        }
        // Has to come after the last deletion, since each removed entry can leave separators side
        // by side or at an end.
        CMenuUtils::RemoveExtraSeparators(menu);
        return true;
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"PrepareContextMenu");
        return false;
    }
}

// Kind 0 means no topic, 1 a topic that is the node's GUID, 2 a topic that is a help page path.
// Anything but exactly one selected link node gives 0.
void CWyvNetView::GetHelpTypeAndTopic(int& kind, kestrel::WideString& topic) const {
    kind = 0;
    topic = u"";
    const CGoSelection* selection = GetSelection();
    const auto* node = selection->GetCount() == 1 ? dynamic_cast<const CLinkNode*>(selection->GetPrimarySelection()) : nullptr;
    if (node == nullptr) {
        return;
    }
    const kestrel::iPropertyCollection* parameters = node->GetParameters();
    const kestrel::iProperty* local = parameters != nullptr ? parameters->find(VLT_ByLocalReference) : nullptr;
    // A missing collection, a missing property and a null value all count as "not a local
    // reference". The null test must precede getValue().getBoolean().
    if (local != nullptr && !local->hasNullValue() && local->getValue().getBoolean()) {
        kind = 2;
        topic = u"user\\subprots\\local_shortcut.htm";
        return;
    }
    kind = 1;
    topic = node->GetGUID();
}

bool CWyvNetView::GetStartNodes(QPoint documentPoint, bool above, kestrel::Array<CLinkNode*>& nodes) const {
    // Emptied before the document check, so a false result never leaves nodes from an earlier call
    // in the array.
    nodes.resize(0);
    const CWyvNetDoc* doc = GetWyvNetDoc();
    if (doc == nullptr) {
        return false;
    }
    kestrel::Array<CLinkNode*> all;
    doc->GetLinkNodes(all);
    for (std::uint32_t i = 0; i < all.getSize(); ++i) {
        if (!CNodeMenuTrimmers::StartsPipeline(all[i])) {
            continue;
        }
        // Document coordinates grow upwards: a node above the point has its top edge higher, one
        // below has its bottom edge lower.
        const GoRect bounds = all[i]->GetBoundingRect();
        // With the point at y 100, a node with top 120 and bottom 80 passes both tests (120 > 100,
        // 80 < 100) and is listed for either direction. One with top 90 and bottom 60 is listed
        // only as below.
        const bool wholly = above ? bounds.top > documentPoint.y() : bounds.bottom < documentPoint.y();
        if (wholly) {
            nodes.add(all[i]);
        }
    }
    return nodes.getSize() > 0;
}
