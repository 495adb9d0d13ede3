// CDragDropScene: the drop scene read once per drag; the pipes near the pointer from the scene's index.
#include "view/ui/DragDropScene.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <QtCore/QRectF>
#include <QtWidgets/QGraphicsItem>

#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/LinkNode.h"
#include "document/ui/WyvNetDoc.h"
#include "diagram/GoCoordinates.h"
#include "diagram/GoLink.h"

namespace {

// A node without an icon is represented by its whole bounds, so it can still be hit by a drop.
DropRect dropIconRect(const CLinkNode& node) {
    const GoRect box = node.GetIcon() != nullptr ? node.GetIcon()->GetBoundingRect() : node.GetBoundingRect();
    return DropRect{box.left, box.top, box.right, box.bottom};
}

}  // namespace

// The nodes must be read before the pipes, because each pipe looks up its target in the node
// index. The object count is kept for isOf. The document is held by reference and has to outlive
// this object.
CDragDropScene::CDragDropScene(CWyvNetDoc& doc) : m_doc(doc), m_objectCount(doc.GetNumObjects()) {
    readNodes();
    readPipes();
    readReach();
}

// m_nodes and m_scene.nodes are filled in step, so one index means the same node in both. The
// index is taken from the size before the push.
void CDragDropScene::readNodes() {
    kestrel::Array<CLinkNode*> nodes;
    m_doc.GetLinkNodes(nodes);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        CLinkNode* node = nodes[i];
        m_nodeIndex.emplace(node, static_cast<int>(m_nodes.size()));
        m_nodes.push_back(node);
        DropNode entry;
        entry.icon = dropIconRect(*node);
        entry.hasInput = node->GetPort(CPort::InputPort) != nullptr;
        entry.hasPass = node->GetPort(CPort::PassPort) != nullptr;
        entry.hasFail = node->GetPort(CPort::FailPort) != nullptr;
        m_scene.nodes.push_back(entry);
    }
}

// Pipes are found from their source's output ports, so each is entered once. m_pipes and
// m_scene.pipes stay parallel, as the node lists do.
void CDragDropScene::readPipes() {
    for (std::size_t from = 0; from < m_nodes.size(); ++from) {
        for (int type = CPort::PassPort; type <= CPort::FailPort; ++type) {
            const CPort* port = m_nodes[from]->GetPort(type);
            if (port == nullptr) {
                continue;
            }
            for (CGoLink* goLink : port->GetLinks()) {
                auto* link = dynamic_cast<CLink*>(goLink);
                const auto* to = link != nullptr ? dynamic_cast<const CPort*>(link->GetToPort()) : nullptr;
                const int target = to != nullptr ? indexOfNode(to->GetNode()) : -1;
                // Left out are links of another class, links that do not start at this port and
                // links whose target is not a known node. indexOfPipe gives -1 for them later.
                if (link == nullptr || link->GetFromPort() != port || target < 0) {
                    continue;
                }
                m_pipeIndex.emplace(link, static_cast<int>(m_pipes.size()));
                m_pipes.push_back(link);
                m_scene.pipes.push_back(DropPipe{static_cast<int>(from), target, type, false});
            }
        }
    }
}

void CDragDropScene::readReach() {
    // A pipe's drop test reaches a quarter of its target's icon beyond its bounds: every pipe of
    // the diagram counts, those the decision leaves out too, since a pick may take them.
    for (GoPosition pos = m_doc.GetFirstObjectPos(); pos;) {
        const auto* link = dynamic_cast<const CLink*>(m_doc.GetNextObjectAtTop(pos));
        CLinkNode* from = nullptr;
        CLinkNode* to = nullptr;
        bool pass = false;
        // For an object that is not a pipe the cast gives null, and GetLinkInfo then leaves the
        // target null, so the object is skipped.
        CLink::GetLinkInfo(link, from, pass, to);
        if (to != nullptr && to->GetIcon() != nullptr) {
            const GoRect box = to->GetIcon()->GetBoundingRect();
            // The added 1 makes up for the integer division: an icon 30 wide reaches 7.5, and 30 /
            // 4 + 1 gives 8. The largest reach over all pipes is kept, so one search rectangle
            // serves them all.
            m_reachX = std::max(m_reachX, std::abs(box.width()) / 4 + 1);
            m_reachY = std::max(m_reachY, std::abs(box.height()) / 4 + 1);
        }
    }
}

// Only the marks of the last call are cleared, which is enough because all pipes start unmarked
// and m_near lists each one marked since. The cost thus depends on the pipes nearby and not on the
// size of the diagram.
void CDragDropScene::markPipesNear(QPoint point) {
    for (const int index : m_near) {
        m_scene.pipes[static_cast<std::size_t>(index)].nearPoint = false;
    }
    m_near.clear();
    for (QGraphicsItem* item : m_doc.scene().items(around(point), Qt::IntersectsItemBoundingRect, Qt::AscendingOrder)) {
        const auto* object = dynamic_cast<const CGoObject*>(item);
        const int index = object != nullptr ? indexOfPipe(object) : -1;
        // The scene's search goes by bounding rectangles and gives mere candidates; the pipe's own
        // drop test decides.
        if (index >= 0 && m_pipes[static_cast<std::size_t>(index)]->DoesDropPointIntersectLink(point)) {
            m_scene.pipes[static_cast<std::size_t>(index)].nearPoint = true;
            m_near.push_back(index);
        }
    }
}

QRectF CDragDropScene::around(QPoint point) const {
    // One unit wider on every side than the drop test's own reach, so that no pipe it would take
    // lies outside.
    const QPointF centre = diagram::toScene(point);
    // With a reach of 8 and the point at x = 100, the rectangle runs from 91 to 109: 8 + 1 to the
    // left and a width of 18.
    return QRectF(centre.x() - m_reachX - 1, centre.y() - m_reachY - 1, 2.0 * (m_reachX + 1), 2.0 * (m_reachY + 1));
}

std::vector<CGoObject*> CDragDropScene::objectsNear(QPoint point) const {
    std::vector<CGoObject*> near;
    for (QGraphicsItem* item : m_doc.scene().items(around(point), Qt::IntersectsItemBoundingRect, Qt::AscendingOrder)) {
        // The search may return a child, such as a node's icon, so it is traced up to its
        // outermost item. Several children of one node then name the same object, and the repeats
        // are removed below.
        auto* object = dynamic_cast<CGoObject*>(item->topLevelItem());
        if (object != nullptr && object->GetDocument() == &m_doc && object->GetParent() == nullptr) {
            near.push_back(object);
        }
    }
    // The document's order is its top-level objects' stacking order; an object is named once.
    std::sort(near.begin(), near.end(), [](const CGoObject* a, const CGoObject* b) {
        // Equal stacking values are ordered by address. Without that, repeats of one object could
        // be separated by another at the same height, and unique, which drops only neighbours,
        // would miss them.
        return a->zValue() < b->zValue() || (a->zValue() == b->zValue() && std::less<const CGoObject*>()(a, b));
    });
    near.erase(std::unique(near.begin(), near.end()), near.end());
    return near;
}

void CDragDropScene::readIconAgain(int node) {
    // A negative index, as indexOfNode gives for an unknown node, does nothing. Only the icon's
    // rectangle is refreshed; ports and pipes stay as read.
    if (node >= 0) {
        m_scene.moveIcon(node, dropIconRect(*m_nodes[static_cast<std::size_t>(node)]));
    }
}

// Moving objects leaves their number alone, so the scene stays valid throughout a drag, while
// adding or removing one makes it stale.
bool CDragDropScene::isOf(const CWyvNetDoc& doc) const {
    return &doc == &m_doc && doc.GetNumObjects() == m_objectCount;
}

// The pointer is only looked up and not dereferenced, so any object may be asked about, even null.
int CDragDropScene::indexOfNode(const CGoObject* node) const {
    const auto at = m_nodeIndex.find(node);
    return at == m_nodeIndex.end() ? -1 : at->second;
}

int CDragDropScene::indexOfPipe(const CGoObject* pipe) const {
    const auto at = m_pipeIndex.find(pipe);
    return at == m_pipeIndex.end() ? -1 : at->second;
}

// Null and objects that are neither a known pipe nor a known node, such as a note, give the
// default pick.
DropPick CDragDropScene::pickOf(const CGoObject* dropObject) const {
    if (dropObject == nullptr) {
        return DropPick{};
    }
    if (const int pipe = indexOfPipe(dropObject); pipe >= 0) {
        return DropPick{DropPick::Pipe, pipe};
    }
    if (const int node = indexOfNode(dropObject); node >= 0) {
        return DropPick{DropPick::Node, node};
    }
    return DropPick{};
}
