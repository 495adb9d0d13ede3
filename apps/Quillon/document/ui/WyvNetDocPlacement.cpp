// CWyvNetDoc: placing nodes in the diagram, picking what lies under a point, and keeping the
// kit's object order equal to the diagram's reading order.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "nodes/ui/DiagramLinks.h"
#include "document/ui/WyvNetDocPrivate.h"
#include "document/model/DocumentRules.h"
#include "document/model/InternalShortcutPropertyHelper.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/ui/ProtocolSearchResults.h"
#include "core/model/WyvNetDocServices.h"
#include "connection/model/WyvNetUtils.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetDoc";
// The design-mode change of a node added inside an internal shortcut: its protocol was edited.
constexpr int kNewNodeDesignerChange = 6;

using PlacedNodes = std::vector<std::pair<QPoint, CLinkNode*>>;

// Each node's icon place, read once for every use: it is worked out from the scene.
PlacedNodes iconPlaces(const kestrel::Array<CLinkNode*>& nodes) {
    PlacedNodes placed;
    placed.reserve(nodes.getSize());
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        placed.emplace_back(nodes[i]->GetIconLocation(), nodes[i]);
    }
    return placed;
}

bool readsBefore(const PlacedNodes::value_type& a, const PlacedNodes::value_type& b) {
    return CWyvNetDocRules::ReadsBefore(a.first.x(), a.first.y(), b.first.x(), b.first.y());
}

// The few nodes an edit moved out of an order otherwise kept, each put back into the rest. The
// places come in the order the last reorder gave the document, so after one edit all but a few
// stand in reading order already, and a whole sort would compare every node again and again. Only
// when no two places are the same: then there is one reading order, and this gives what the sort
// gives. False, with the places left as they are, when two places are the same or many nodes stand
// out of order.
bool putBackTheFewOutOfOrder(PlacedNodes& placed) {
    constexpr std::size_t kFewest = 64;
    const std::size_t most = std::max(kFewest, placed.size() / 16);
    PlacedNodes inOrder;
    PlacedNodes out;
    inOrder.reserve(placed.size());
    for (const auto& entry : placed) {
        if (inOrder.empty() || readsBefore(inOrder.back(), entry)) {
            inOrder.push_back(entry);
        } else if (out.size() < most) {
            out.push_back(entry);
        } else {
            return false;
        }
    }
    std::sort(out.begin(), out.end(), readsBefore);
    PlacedNodes merged;
    merged.reserve(placed.size());
    std::merge(inOrder.begin(), inOrder.end(), out.begin(), out.end(), std::back_inserter(merged), readsBefore);
    for (std::size_t i = 1; i < merged.size(); ++i) {
        if (!readsBefore(merged[i - 1], merged[i])) {
            return false;
        }
    }
    placed = std::move(merged);
    return true;
}

void sortInReadingOrder(PlacedNodes& placed, kestrel::Array<CLinkNode*>& nodes) {
    if (!putBackTheFewOutOfOrder(placed)) {
        std::sort(placed.begin(), placed.end(), readsBefore);
    }
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        nodes[i] = placed[i].second;
    }
}

void sortInReadingOrder(kestrel::Array<CLinkNode*>& nodes) {
    PlacedNodes placed = iconPlaces(nodes);
    sortInReadingOrder(placed, nodes);
}

// The links met so far in one walk, in one block with room for twice as many as may come, so that
// a reorder of a large diagram does not allocate a cell per link.
class SeenLinks {
public:
    explicit SeenLinks(std::size_t most) {
        std::size_t size = 16;
        while (size < 2 * most) {
            size *= 2;
        }
        m_slots.assign(size, nullptr);
    }
    // True when the link was not met before.
    bool insert(const CGoLink* link) {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t slot = (reinterpret_cast<std::uintptr_t>(link) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & mask;
        while (m_slots[slot] != nullptr) {
            if (m_slots[slot] == link) {
                return false;
            }
            slot = (slot + 1) & mask;
        }
        m_slots[slot] = link;
        return true;
    }

private:
    std::vector<const CGoLink*> m_slots;
};

// The order ReorderNodeObjects gives the document, reached by moving only what stands out of it.
// That order is every other object as it lies, then the nodes in reading order, then their links,
// each where the last of its two moves (from either end's port) would put it. The objects at the
// document's end are walked against that order and each one found out of place is moved next to
// the one before it, so that after an edit that moved few nodes few objects move (the whole
// reorder touches every node and link twice). False, with the ports' lists left alone, when an
// object that is no node or link of theirs stands among them: the caller moves everything.
// The reading places of the nodes are worked out only when a port holds two pipes or more: a port
// with one pipe or none is in order as it is, and is neither copied nor compared.
bool reorderInPlace(CWyvNetDoc& doc, const kestrel::Array<CLinkNode*>& nodes) {
    std::vector<CGoObject*> order(nodes.getSize());
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        order[i] = nodes[i];
    }
    std::vector<CGoLink*> links;
    links.reserve(2 * static_cast<std::size_t>(nodes.getSize()));
    std::vector<std::pair<CPort*, std::vector<CGoLink*>>> reordered;
    std::optional<CWyvNetDoc::ReadingPlaces> placeOf;
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        for (int type = 0; type < 3; ++type) {
            CPort* port = nodes[i]->GetPort(type);
            if (port == nullptr) {
                continue;
            }
            const std::vector<CGoLink*>& held = port->GetLinks();
            if (held.size() < 2) {
                if (!held.empty()) {
                    links.push_back(held.front());
                }
                continue;
            }
            if (!placeOf) {
                placeOf = CWyvNetDoc::ReadingPlacesOf(nodes);
            }
            std::vector<CGoLink*> ordered = CWyvNetDoc::OrderedLinks(*port, *placeOf);
            links.insert(links.end(), ordered.begin(), ordered.end());
            if (ordered != port->GetLinks()) {
                reordered.emplace_back(port, std::move(ordered));
            }
        }
    }
    SeenLinks seen(links.size());
    const std::size_t firstLink = order.size();
    for (std::size_t i = links.size(); i > 0; --i) {
        CGoLink* link = links[i - 1];
        if (link->GetDocument() != &doc || link->GetParent() != nullptr) {
            return false;
        }
        if (seen.insert(link)) {
            order.push_back(link);
        }
    }
    std::reverse(order.begin() + static_cast<std::ptrdiff_t>(firstLink), order.end());
    if (order.size() > doc.GetNumObjects()) {
        return false;
    }
    // The walk starts at the first node in reading order rather than as many objects before the end
    // as the order holds, which would step back through every node and link. When the document
    // ends with the order's objects, in whatever order, both starts give the same list: whatever
    // of the order stands before the first node is moved into place as its turn comes. Any other
    // object behind the first node is left over at the end, as it is from the other start.
    if (!order.empty() && (order.front()->GetDocument() != &doc || order.front()->GetParent() != nullptr)) {
        return false;
    }
    GoPosition at = order.empty() ? doc.GetLastObjectPos() : GoPosition(order.front());
    GoPosition before = at;
    doc.GetPrevObjectAtTop(before);
    for (CGoObject* object : order) {
        if (at.object() == object) {
            before = at;
            doc.GetNextObjectAtTop(at);
            continue;
        }
        doc.MoveObjectAfter(before, object);
        before = GoPosition(object);
    }
    if (at) {
        return false;
    }
    for (auto& [port, ordered] : reordered) {
        for (CGoLink* link : ordered) {
            port->RemoveLink(link);
        }
        for (CGoLink* link : ordered) {
            port->AddLink(link);
        }
    }
    return true;
}

bool isOwnLink(const CLinkNode* node, const CGoObject* object) {
    for (int type = 0; type < 3; ++type) {
        const CPort* port = node->GetPort(type);
        if (port == nullptr) {
            continue;
        }
        for (const CGoLink* link : port->GetLinks()) {
            if (link == object) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// A node the user added: it gets the document's automatic parameters, and inside an internal
// shortcut the design-mode views of the shortcut's group hear of the change.
void CWyvNetDoc::noticeNewNode(CLinkNode* node) {
    EnsureAutoParamsAdded(node);
    UpdateAncestorShortcutDesigner(d->m_root, kNewNodeDesignerChange);
}

CLinkNode* CWyvNetDoc::NewItem(kestrel::iComponentInfo* info, QPoint location, bool notify, bool placeFromSettings) {
    return kestrel::guarded(kClass, u"NewItem", [&]() -> CLinkNode* {
        if (info == nullptr) {
            return nullptr;
        }
        CLinkNode* node = nullptr;
        if (info->findAs(kestrel::iProtocolInfo::Tag()) != nullptr) {
            node = new CProtocolNode(d->m_connection.get(), info, false, notify);
        } else {
            node = new CComponentNode(d->m_connection.get(), info);
        }
        AddObjectAtTail(node);
        // The parent first: the images Initialize puts on the node (the error mark) go by its runtime id.
        node->SetParentNode(d->m_root);
        node->Initialize(location, QSize(NodeWidth, NodeHeight), placeFromSettings);
        // A diagram drawn again (an undo, a refresh) keeps the marks of the last search.
        if (CWyvNetDoc* searched = CWyvNetUtils::GetSearchDocument(this)) {
            CProtocolSearchResults(searched).HighlightComponent(node, false);
        }
        if (notify) {
            noticeNewNode(node);
        }
        return node;
    });
}

CLinkNode* CWyvNetDoc::NewItem(CQNServerConnection* connection, const char16_t* name, bool asSubprotocol, int kind,
                               QPoint location, int) {
    return kestrel::guarded(kClass, u"NewItem(name)", [&]() -> CLinkNode* {
        kestrel::Ptr<kestrel::iComponentInfo> model;
        if (!iWyvNetDocServices::Get().CreateComponentByName(connection != nullptr ? connection : d->m_connection.get(),
                                                             name, kind, model, false) ||
            model.get() == nullptr) {
            return nullptr;
        }
        CLinkNode* node = nullptr;
        if (asSubprotocol) {
            node = new CProtocolNode(d->m_connection.get(), model.get(), true, true);
        } else {
            node = new CComponentNode(d->m_connection.get(), model.get());
        }
        AddObjectAtTail(node);
        node->SetParentNode(d->m_root);
        node->Initialize(location, QSize(NodeWidth, NodeHeight), false);
        noticeNewNode(node);
        return node;
    });
}

void CWyvNetDoc::AddNodeComponentToProtocol(CLinkNode* node) {
    kestrel::guarded(kClass, u"AddNodeComponentToProtocol", [&] {
        kestrel::iProtocolInfo* protocol = d->m_root != nullptr ? d->m_root->GetProtocolInfo() : nullptr;
        if (node == nullptr || protocol == nullptr || node->GetComponentInfo() == nullptr) {
            return;
        }
        protocol->addComponent(node->GetComponentInfo(), true);
        protocol->confirmComponentIDs(false, nullptr);
    });
}

CGoObject* CWyvNetDoc::PickObjectNearestMe(CLinkNode* exclude, QPoint point, bool needSource, bool needFreeInput) {
    std::vector<CGoObject*> all;
    all.reserve(GetNumObjects());
    for (GoPosition pos = GetFirstObjectPos(); pos;) {
        all.push_back(GetNextObjectAtTop(pos));
    }
    return PickObjectNearestMe(exclude, point, needSource, needFreeInput, all);
}

CGoObject* CWyvNetDoc::PickObjectNearestMe(CLinkNode* exclude, QPoint point, bool needSource, bool needFreeInput,
                                           const std::vector<CGoObject*>& candidates) {
    try {
        std::vector<CGoObject*> under;
        for (CGoObject* object : candidates) {
            if (auto* node = dynamic_cast<CLinkNode*>(object)) {
                if (node != exclude && node->IsPtOnIcon(point, false)) {
                    under.push_back(node);
                }
            } else if (auto* link = dynamic_cast<CLink*>(object)) {
                if (link->DoesDropPointIntersectLink(point)) {
                    under.push_back(link);
                }
            }
        }
        if (exclude == nullptr) {
            return under.empty() ? nullptr : under.front();
        }
        if (needFreeInput && (exclude->GetPort(CPort::InputPort) == nullptr || exclude->HasLinks(CPort::InputPort))) {
            return nullptr;
        }
        for (CGoObject* object : under) {
            if (dynamic_cast<CLink*>(object) != nullptr) {
                if (!isOwnLink(exclude, object)) {
                    return object;
                }
                continue;
            }
            auto* node = static_cast<CLinkNode*>(object);
            if (needSource && node->GetPort(CPort::PassPort) == nullptr) {
                continue;
            }
            return node;
        }
        return nullptr;
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"PickObjectNearestMe");
        return nullptr;
    }
}

CGoObject* CWyvNetDoc::GetPickedObjectInDocument(QPoint point, bool withMarks) const {
    return kestrel::guarded(kClass, u"GetPickedObjectInDocument", [&]() -> CGoObject* {
        for (GoPosition pos = GetFirstObjectPos(); pos;) {
            CGoObject* object = GetNextObjectAtTop(pos);
            if (auto* node = dynamic_cast<CLinkNode*>(object)) {
                if (node->IsPtOnIcon(point, withMarks)) {
                    return node;
                }
            } else if (auto* link = dynamic_cast<CLink*>(object)) {
                if (link->DoesDropPointIntersectLink(point)) {
                    return link;
                }
            }
        }
        return nullptr;
    });
}

// The document is as large as the nodes it holds reach, so that the view scrolls to every one.
void CWyvNetDoc::GrowToCoverNodes(const kestrel::Array<CLinkNode*>& nodes) {
    growToCover(iconPlaces(nodes));
}

void CWyvNetDoc::growToCover(const std::vector<std::pair<QPoint, CLinkNode*>>& placed) {
    int largestX = 0;
    int smallestY = 0;
    for (const auto& [at, node] : placed) {
        largestX = std::max(largestX, at.x());
        smallestY = std::min(smallestY, at.y());
    }
    QSize size = GetDocumentSize();
    bool grown = false;
    if (size.width() < largestX) {
        size.setWidth(largestX + NodeWidth);
        grown = true;
    }
    if (size.height() < -smallestY) {
        size.setHeight(NodeHeight - smallestY);
        grown = true;
    }
    if (grown) {
        SetDocumentSize(size);
    }
}

PlacedNodes CWyvNetDoc::ReorderNodeObjects() {
    return kestrel::guarded(kClass, u"ReorderNodeObjects", [&] {
        kestrel::Array<CLinkNode*> nodes;
        GetLinkNodes(nodes);
        return ReorderNodeObjects(iconPlaces(nodes));
    });
}

PlacedNodes CWyvNetDoc::ReorderNodeObjects(PlacedNodes placed) {
    // The nodes and their places are handed back without a copy.
    kestrel::guarded(kClass, u"ReorderNodeObjects", [&] {
        kestrel::Array<CLinkNode*> nodes;
        nodes.reserve(static_cast<std::uint32_t>(placed.size()));
        for (const auto& entry : placed) {
            nodes.add(entry.second);
        }
        growToCover(placed);
        sortInReadingOrder(placed, nodes);
        if (reorderInPlace(*this, nodes)) {
            return;
        }
        const ReadingPlaces placeOf = ReadingPlacesOf(nodes);
        // Moved to the tail in turn without leaving the document, which would take their links.
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            BringObjectToFront(nodes[i]);
        }
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            for (int type = 0; type < 3; ++type) {
                if (CPort* port = nodes[i]->GetPort(type)) {
                    ReorderLinks(this, port, placeOf);
                }
            }
        }
    });
    return placed;
}

void CWyvNetDoc::ReorderObjects(CLinkNode* node) {
    kestrel::guarded(kClass, u"ReorderObjects", [&] {
        if (node == nullptr || node->GetDocument() != this || node->GetParent() != nullptr) {
            return;
        }
        const int left = node->GetBoundingRect().left;
        std::vector<CLinkNode*> moving;
        for (int type = 0; type < 3; ++type) {
            const CPort* port = node->GetPort(type);
            if (port == nullptr) {
                continue;
            }
            for (const CGoLink* link : port->GetLinks()) {
                const auto* toPort = dynamic_cast<const CPort*>(link->GetToPort());
                CLinkNode* target = toPort != nullptr ? toPort->GetNode() : nullptr;
                if (target != nullptr && target != node && target->GetBoundingRect().left > left &&
                    std::find(moving.begin(), moving.end(), target) == moving.end()) {
                    moving.push_back(target);
                }
            }
        }
        CGoObject* after = node;
        for (CLinkNode* target : moving) {
            if (target->GetDocument() != this || target->GetParent() != nullptr) {
                continue;
            }
            MoveObjectAfter(GoPosition(after), target);
            after = target;
        }
    });
}

CLinkNode* CWyvNetDoc::GetLastLinkNode() {
    try {
        kestrel::Array<CLinkNode*> nodes;
        GetLinkNodes(nodes);
        sortInReadingOrder(nodes);
        for (std::uint32_t i = nodes.getSize(); i > 0; --i) {
            CLinkNode* node = nodes[i - 1];
            if (!node->HasConnectedPorts() && node->HasAnyPort()) {
                return node;
            }
        }
        return nullptr;
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"GetLastLinkNode");
        return nullptr;
    }
}
