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
#include "nodes/ui/NodeWalkHints.h"
#include "document/model/DocumentRules.h"
#include "document/model/InternalShortcutPropertyHelper.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/NodeBitmap.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/ui/ProtocolSearchResults.h"
#include "core/model/WyvNetDocServices.h"
#include "connection/model/WyvNetUtils.h"
#include "kestrel/AddressNumbers.h"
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
        if (const CLinkNode* next = NodeWalkHints::askAhead(nodes, i)) {
            // A node's own icon keeps its place past the lines of a plain image.
            const CGoBitmap* icon = next->GetIcon();
            if (icon != nullptr && icon == next->GetNodeIcon()) {
                zqb::prefetchObject(icon, sizeof(CNodeBitmap));
            } else if (icon != nullptr) {
                zqb::prefetchObject(icon, sizeof(CGoBitmap));
            }
        }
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
// out of order. moved receives the nodes put back, the rest keeping their order among themselves.
// A node that reads before the last one kept but after the one before that takes its turn, and
// the last one kept is put back instead: a node moved far on in reading order is the one put back,
// rather than every node between its old place and its new one.
bool putBackTheFewOutOfOrder(PlacedNodes& placed, std::vector<CLinkNode*>& moved) {
    constexpr std::size_t kFewest = 64;
    const std::size_t most = std::max(kFewest, placed.size() / 16);
    PlacedNodes inOrder;
    PlacedNodes out;
    inOrder.reserve(placed.size());
    for (const auto& entry : placed) {
        if (inOrder.empty() || readsBefore(inOrder.back(), entry)) {
            inOrder.push_back(entry);
            continue;
        }
        if (out.size() == most) {
            return false;
        }
        if (inOrder.size() == 1 || readsBefore(inOrder[inOrder.size() - 2], entry)) {
            out.push_back(inOrder.back());
            inOrder.back() = entry;
        } else {
            out.push_back(entry);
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
    moved.clear();
    for (const auto& entry : out) {
        moved.push_back(entry.second);
    }
    return true;
}

// The nodes in reading order. True when they were found as a few put back into an order otherwise
// kept (moved: those few); false when they were sorted whole.
bool sortInReadingOrder(PlacedNodes& placed, kestrel::Array<CLinkNode*>& nodes, std::vector<CLinkNode*>& moved) {
    const bool few = putBackTheFewOutOfOrder(placed, moved);
    if (!few) {
        std::sort(placed.begin(), placed.end(), readsBefore);
    }
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        nodes[i] = placed[i].second;
    }
    return few;
}

void sortInReadingOrder(kestrel::Array<CLinkNode*>& nodes) {
    PlacedNodes placed = iconPlaces(nodes);
    std::vector<CLinkNode*> moved;
    sortInReadingOrder(placed, nodes, moved);
}

// The port's links listed again in the order given.
void relist(CPort* port, const std::vector<CGoLink*>& links) {
    for (CGoLink* link : links) {
        port->RemoveLink(link);
    }
    for (CGoLink* link : links) {
        port->AddLink(link);
    }
}

// Whether a later reorder, which sorts the port's links again from the order they now have, is
// sure to leave them so while the reading order of their target nodes among themselves stays:
// every target is a listed node (one not listed counts as the first, whichever node that is then),
// and when two links tie, sorting them again gives the order they have (a sort that meets the same
// comparisons does the same).
bool staysOrdered(const CPort& port, const CWyvNetDoc::ReadingPlaces& placeOf) {
    int last = -1;
    bool ties = false;
    for (const CGoLink* link : port.GetLinks()) {
        const auto found = placeOf.find(CWyvNetDoc::TargetNodeOf(*link));
        if (found == placeOf.end()) {
            return false;
        }
        ties = ties || found->second == last;
        last = found->second;
    }
    return !ties || CWyvNetDoc::OrderedLinks(port, placeOf) == port.GetLinks();
}

// The order OrderedLinks gives links whose targets stand at the places given (one for each link, in
// their order; -1 for a target not listed, which counts as the first): each one's index there.
std::vector<std::uint32_t> orderAt(const std::vector<int>& places) {
    kestrel::Array<CWyvNetDocRules::LinkPlace> sorted;
    for (std::size_t i = 0; i < places.size(); ++i) {
        CWyvNetDocRules::LinkPlace place;
        place.link = static_cast<int>(i);
        if (places[i] >= 0) {
            place.position = places[i];
        }
        sorted.add(place);
    }
    CWyvNetDocRules::OrderLinks(sorted);
    std::vector<std::uint32_t> order;
    order.reserve(sorted.getSize());
    for (std::uint32_t i = 0; i < sorted.getSize(); ++i) {
        order.push_back(static_cast<std::uint32_t>(sorted[i].link));
    }
    return order;
}

// staysOrdered on a port whose links' targets stand at the places given, in the port's order.
bool staysOrderedAt(const std::vector<int>& places) {
    int last = -1;
    bool ties = false;
    for (const int place : places) {
        if (place < 0) {
            return false;
        }
        ties = ties || place == last;
        last = place;
    }
    if (!ties) {
        return true;
    }
    const std::vector<std::uint32_t> order = orderAt(places);
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        if (order[i] != i) {
            return false;
        }
    }
    return true;
}

// Before the walk of every node's ports reads nodes[i]: the ports of the node half the look-ahead
// on, and the lists of links of the one a quarter on (whose ports were asked for earlier).
void askForPortsAhead(const kestrel::Array<CLinkNode*>& nodes, std::uint32_t i) {
    if (const CLinkNode* ahead = NodeWalkHints::askAhead(nodes, i)) {
        for (int type = 0; type < 3; ++type) {
            NodeWalkHints::askForPart(ahead->GetPort(type));
        }
    }
    if (i + NodeWalkHints::kAhead / 4 < nodes.getSize()) {
        const CLinkNode* near = nodes[i + NodeWalkHints::kAhead / 4];
        for (int type = 0; type < 3; ++type) {
            if (const CPort* port = near->GetPort(type); port != nullptr && !port->GetLinks().empty()) {
                NodeWalkHints::askForPart(port->GetLinks().data());
            }
        }
    }
}

bool isTopLevelIn(const CWyvNetDoc& doc, const CGoObject* object) {
    return object->GetDocument() == &doc && object->GetParent() == nullptr;
}

// The order to reach from the walk of every node's ports (links, with where each node's begin): the
// nodes, then their links, each where the walk meets it last (a link is met at both its ends).
// leftAt receives how many links each node's walk leaves last; numbers, when given, each walked
// link's place among the order's links. False when a link is no top-level object of the document.
bool orderToReach(const CWyvNetDoc& doc, const kestrel::Array<CLinkNode*>& nodes, const std::vector<CGoLink*>& links,
                  const std::vector<std::uint32_t>& walkedFrom, std::vector<CGoObject*>& order,
                  std::vector<std::uint32_t>& leftAt, std::vector<std::uint32_t>* numbers) {
    order.assign(nodes.getSize(), nullptr);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        order[i] = nodes[i];
    }
    kestrel::AddressNumbers seen(links.size());
    leftAt.assign(nodes.getSize(), 0);
    if (numbers != nullptr) {
        numbers->assign(links.size(), 0);
    }
    std::uint32_t node = nodes.getSize();
    for (std::size_t i = links.size(); i > 0; --i) {
        if (i > NodeWalkHints::kAhead) {
            zqb::prefetchObject(links[i - 1 - NodeWalkHints::kAhead], sizeof(CGoObject));
        }
        CGoLink* link = links[i - 1];
        if (!isTopLevelIn(doc, link)) {
            return false;
        }
        while (walkedFrom[node - 1] >= i) {
            --node;
        }
        // Counted from the end until every link is in.
        const auto fromEnd = static_cast<int>(order.size() - nodes.getSize());
        if (seen.insert(link, fromEnd)) {
            order.push_back(link);
            ++leftAt[node - 1];
        }
        if (numbers != nullptr) {
            (*numbers)[i - 1] = static_cast<std::uint32_t>(seen.find(link));
        }
    }
    std::reverse(order.begin() + static_cast<std::ptrdiff_t>(nodes.getSize()), order.end());
    if (numbers != nullptr) {
        const std::size_t count = order.size() - nodes.getSize();
        for (std::uint32_t& number : *numbers) {
            number = static_cast<std::uint32_t>(count - 1 - number);
        }
    }
    return true;
}

// The order reached, kept for the next reorder: the nodes, their links after them, and where each
// node's links begin.
KeptReadingOrder& keepOrderReached(const CWyvNetDoc& doc, const kestrel::Array<CLinkNode*>& nodes,
                                   const std::vector<CGoObject*>& order, const std::vector<std::uint32_t>& leftAt,
                                   std::optional<KeptReadingOrder>& kept) {
    const std::size_t firstLink = nodes.getSize();
    KeptReadingOrder& left = kept.emplace();
    left.nodes.reserve(nodes.getSize());
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        left.nodes.push_back(nodes[i]);
    }
    left.links.reserve(order.size() - firstLink);
    for (std::size_t i = firstLink; i < order.size(); ++i) {
        left.links.push_back(static_cast<CGoLink*>(order[i]));
    }
    left.linksFrom.reserve(leftAt.size() + 1);
    std::uint32_t from = 0;
    for (const std::uint32_t count : leftAt) {
        left.linksFrom.push_back(from);
        from += count;
    }
    left.linksFrom.push_back(from);
    left.at = doc.GetChangeCount();
    return left;
}

// The order ReorderNodeObjects gives the document, reached by moving only what stands out of it.
// That order is every other object as it lies, then the nodes in reading order, then their links,
// each where the last of its two moves (from either end's port) would put it. The objects at the
// document's end are walked against that order and each one found out of place is moved next to
// the one before it, so that after an edit that moved few nodes few objects move (the whole
// reorder touches every node and link twice). False, with the ports' lists left alone, when an
// object that is no node or link of theirs stands among them: the caller moves everything.
// The reading places of the nodes are worked out only when a port holds two pipes or more: a port
// with one pipe or none is in order as it is, and is neither copied nor compared. kept receives the
// order reached, unless a port's links may come out in another order from a later sort; with it,
// walk (when given) receives how the walk met every node's links (KeptLinkWalk).
bool reorderInPlace(CWyvNetDoc& doc, const kestrel::Array<CLinkNode*>& nodes, std::optional<KeptReadingOrder>& kept,
                    std::optional<KeptLinkWalk>* walk) {
    kept.reset();
    std::vector<CGoLink*> links;
    links.reserve(2 * static_cast<std::size_t>(nodes.getSize()));
    // Where each node's links begin among those walked.
    std::vector<std::uint32_t> walkedFrom;
    walkedFrom.reserve(static_cast<std::size_t>(nodes.getSize()) + 1);
    std::vector<std::pair<CPort*, std::vector<CGoLink*>>> reordered;
    std::vector<CPort*> sorted;
    std::optional<CWyvNetDoc::ReadingPlaces> placeOf;
    // What the walk keeps, when asked for: the sorted ports' places among the links, their links'
    // targets, and where each node's sorted ports begin.
    std::vector<KeptLinkWalk::SortedPort> sortedAt;
    std::vector<std::uint32_t> sortedFrom;
    std::vector<int> targets;
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        askForPortsAhead(nodes, i);
        walkedFrom.push_back(static_cast<std::uint32_t>(links.size()));
        if (walk != nullptr) {
            sortedFrom.push_back(static_cast<std::uint32_t>(sortedAt.size()));
        }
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
            if (walk != nullptr) {
                sortedAt.push_back({port, static_cast<std::uint32_t>(links.size()),
                                    static_cast<std::uint32_t>(ordered.size()),
                                    static_cast<std::uint32_t>(targets.size())});
                for (const CGoLink* link : ordered) {
                    const auto found = placeOf->find(CWyvNetDoc::TargetNodeOf(*link));
                    targets.push_back(found != placeOf->end() ? found->second : -1);
                }
            }
            links.insert(links.end(), ordered.begin(), ordered.end());
            sorted.push_back(port);
            if (ordered != port->GetLinks()) {
                reordered.emplace_back(port, std::move(ordered));
            }
        }
    }
    walkedFrom.push_back(static_cast<std::uint32_t>(links.size()));
    std::vector<CGoObject*> order;
    std::vector<std::uint32_t> leftAt;
    std::vector<std::uint32_t> numbers;
    if (!orderToReach(doc, nodes, links, walkedFrom, order, leftAt, walk != nullptr ? &numbers : nullptr)) {
        return false;
    }
    const std::size_t firstLink = nodes.getSize();
    if (order.size() > doc.GetNumObjects()) {
        return false;
    }
    // The walk starts at the first node in reading order rather than as many objects before the end
    // as the order holds, which would step back through every node and link. When the document
    // ends with the order's objects, in whatever order, both starts give the same list: whatever
    // of the order stands before the first node is moved into place as its turn comes. Any other
    // object behind the first node is left over at the end, as it is from the other start.
    if (!order.empty() && !isTopLevelIn(doc, order.front())) {
        return false;
    }
    GoPosition at = order.empty() ? doc.GetLastObjectPos() : GoPosition(order.front());
    GoPosition before = at;
    doc.GetPrevObjectAtTop(before);
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The walk follows each object's link to the next: asked for ahead, the nodes' lines that
        // hold it do not miss one after another (the links' lines were read just before).
        if (i + NodeWalkHints::kAhead < firstLink) {
            zqb::prefetchObject(order[i + NodeWalkHints::kAhead], sizeof(CGoObject));
        }
        CGoObject* object = order[i];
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
        relist(port, ordered);
    }
    for (const CPort* port : sorted) {
        if (!staysOrdered(*port, *placeOf)) {
            return true;
        }
    }
    keepOrderReached(doc, nodes, order, leftAt, kept);
    if (walk != nullptr) {
        sortedFrom.push_back(static_cast<std::uint32_t>(sortedAt.size()));
        KeptLinkWalk& met = walk->emplace();
        met.structureAt = CGoObject::GetStructureChangeCount();
        met.links = std::move(numbers);
        met.linksFrom = std::move(walkedFrom);
        met.sorted = std::move(sortedAt);
        met.sortedFrom = std::move(sortedFrom);
        met.targets = std::move(targets);
    }
    return true;
}

// The walk of every node's ports in the nodes' order, from how the last reorder met them (walk):
// each node (by its place in the kept order, keptPlace) with its links as met then, each port of two
// links or more ordered again by its targets' new places (newPlace: each kept node's). links (by
// their places among the kept order's links) and walkedFrom as reorderInPlace walks them; reordered
// receives the ports whose links come out in another order. False when a later reorder might order
// a port's links otherwise (as staysOrdered).
bool walkAgain(const KeptLinkWalk& walk, const std::vector<CGoLink*>& keptLinks,
               const std::vector<std::uint32_t>& keptPlace, const std::vector<int>& newPlace,
               std::vector<std::uint32_t>& links, std::vector<std::uint32_t>& walkedFrom,
               std::vector<std::pair<CPort*, std::vector<CGoLink*>>>& reordered) {
    bool stays = true;
    links.reserve(walk.links.size());
    walkedFrom.reserve(keptPlace.size() + 1);
    const auto copy = [&](std::uint32_t first, std::uint32_t last) {
        links.insert(links.end(), walk.links.begin() + first, walk.links.begin() + last);
    };
    for (const std::uint32_t k : keptPlace) {
        walkedFrom.push_back(static_cast<std::uint32_t>(links.size()));
        std::uint32_t next = walk.linksFrom[k];
        for (std::uint32_t s = walk.sortedFrom[k]; s < walk.sortedFrom[k + 1]; ++s) {
            const KeptLinkWalk::SortedPort& port = walk.sorted[s];
            copy(next, port.from);
            std::vector<int> places(port.count);
            for (std::uint32_t j = 0; j < port.count; ++j) {
                const int target = walk.targets[port.targetsFrom + j];
                places[j] = target >= 0 ? newPlace[static_cast<std::size_t>(target)] : -1;
            }
            const std::vector<std::uint32_t> sorted = orderAt(places);
            std::vector<int> placesNow;
            placesNow.reserve(port.count);
            bool same = true;
            for (std::uint32_t j = 0; j < port.count; ++j) {
                links.push_back(walk.links[port.from + sorted[j]]);
                placesNow.push_back(places[sorted[j]]);
                same = same && sorted[j] == j;
            }
            stays = stays && staysOrderedAt(placesNow);
            if (!same) {
                std::vector<CGoLink*> ordered;
                ordered.reserve(port.count);
                for (std::uint32_t j = 0; j < port.count; ++j) {
                    ordered.push_back(keptLinks[walk.links[port.from + sorted[j]]]);
                }
                reordered.emplace_back(port.port, std::move(ordered));
            }
            next = port.from + port.count;
        }
        copy(next, walk.linksFrom[k + 1]);
    }
    walkedFrom.push_back(static_cast<std::uint32_t>(links.size()));
    return stays;
}

// ReorderNodeObjects after a layout moved the nodes, from how the last whole reorder met every
// node's links (walk) and the order it left (kept), rather than from the nodes, their ports and
// their links, which the moves of a large diagram have left out of the cache. While both stand, the
// document ends with the kept order's objects and every port lists what the walk met: the new order
// and the moves that reach it, those reorderInPlace makes, are worked out from the two alone, and
// only the objects out of place are moved, only the ports whose links come out in another order
// listed again. False, with nothing changed, when they do not fit the nodes (in reading order): the
// caller reorders from the diagram. When true, kept holds the order reached, as reorderInPlace
// leaves it.
bool reorderFromWalk(CWyvNetDoc& doc, const kestrel::Array<CLinkNode*>& nodes, std::optional<KeptReadingOrder>& kept,
                     const KeptLinkWalk& walk) {
    const std::size_t count = nodes.getSize();
    if (!kept || count == 0 || kept->nodes.size() != count || kept->at != doc.GetChangeCount() ||
        walk.structureAt != CGoObject::GetStructureChangeCount() || walk.linksFrom.size() != count + 1 ||
        walk.sortedFrom.size() != count + 1) {
        return false;
    }
    kestrel::AddressNumbers keptNumber(count);
    for (std::size_t k = 0; k < count; ++k) {
        keptNumber.insert(kept->nodes[k], static_cast<int>(k));
    }
    // Each node's place in the kept order, and each kept node's in the new one.
    std::vector<std::uint32_t> keptPlace(count);
    std::vector<int> newPlace(count, -1);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        const int k = keptNumber.find(nodes[i]);
        if (k < 0 || newPlace[static_cast<std::size_t>(k)] >= 0) {
            return false;
        }
        keptPlace[i] = static_cast<std::uint32_t>(k);
        newPlace[static_cast<std::size_t>(k)] = static_cast<int>(i);
    }
    const std::vector<CGoLink*>& keptLinks = kept->links;
    std::vector<std::uint32_t> links;
    std::vector<std::uint32_t> walkedFrom;
    std::vector<std::pair<CPort*, std::vector<CGoLink*>>> reordered;
    const bool stays = walkAgain(walk, keptLinks, keptPlace, newPlace, links, walkedFrom, reordered);
    // The document's objects from the kept order's first node on are its nodes, then its links:
    // each object of the new order by its place there. Each link goes where the walk meets it last.
    std::vector<std::uint32_t> place(keptPlace);
    place.reserve(count + keptLinks.size());
    std::vector<bool> taken(keptLinks.size(), false);
    std::vector<std::uint32_t> leftAt(count, 0);
    std::uint32_t node = nodes.getSize();
    for (std::size_t i = links.size(); i > 0; --i) {
        while (walkedFrom[node - 1] >= i) {
            --node;
        }
        const std::uint32_t link = links[i - 1];
        if (!taken[link]) {
            taken[link] = true;
            place.push_back(static_cast<std::uint32_t>(count) + link);
            ++leftAt[node - 1];
        }
    }
    if (place.size() != count + keptLinks.size()) {
        return false;
    }
    std::reverse(place.begin() + static_cast<std::ptrdiff_t>(count), place.end());
    std::vector<CGoObject*> order(place.size());
    for (std::size_t i = 0; i < place.size(); ++i) {
        order[i] = i < count ? static_cast<CGoObject*>(nodes[static_cast<std::uint32_t>(i)])
                             : static_cast<CGoObject*>(keptLinks[place[i] - count]);
    }
    // reorderInPlace's walk of the document, on the list of places: the first object in the new
    // order stands where the walk starts, so every move goes just after an object of the order.
    const auto none = static_cast<std::uint32_t>(place.size());
    std::vector<std::uint32_t> after(place.size());
    std::vector<std::uint32_t> ahead(place.size());
    for (std::uint32_t k = 0; k < none; ++k) {
        after[k] = k + 1;
        ahead[k] = k == 0 ? none : k - 1;
    }
    std::uint32_t at = place.front();
    CGoObject* last = nullptr;
    std::uint32_t lastAt = none;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t k = place[i];
        if (k == at) {
            last = order[i];
            lastAt = k;
            at = after[k];
            continue;
        }
        doc.MoveObjectAfter(GoPosition(last), order[i]);
        if (ahead[k] != none) {
            after[ahead[k]] = after[k];
        }
        if (after[k] != none) {
            ahead[after[k]] = ahead[k];
        }
        after[k] = after[lastAt];
        ahead[k] = lastAt;
        if (after[lastAt] != none) {
            ahead[after[lastAt]] = k;
        }
        after[lastAt] = k;
        last = order[i];
        lastAt = k;
    }
    for (auto& [port, ordered] : reordered) {
        relist(port, ordered);
    }
    kept.reset();
    if (stays) {
        keepOrderReached(doc, nodes, order, leftAt, kept);
    }
    return true;
}

// The reading places of the targets of a port's links, looked up in the numbers of every node.
CWyvNetDoc::ReadingPlaces targetPlaces(const std::vector<CGoLink*>& held, const kestrel::AddressNumbers& number) {
    CWyvNetDoc::ReadingPlaces placeOf;
    for (const CGoLink* link : held) {
        const CLinkNode* target = CWyvNetDoc::TargetNodeOf(*link);
        if (const int found = number.find(target); found >= 0) {
            placeOf.emplace(target, found);
        }
    }
    return placeOf;
}

// Whether the walk of every node's ports (in reading order, each node's ports by type) meets the
// link last at the given port of the node numbered `at`, rather than at its other end.
bool metLastAt(const CGoLink* link, const CPort* port, int at, int type, const kestrel::AddressNumbers& number) {
    const CGoPort* end = link->GetFromPort() == port ? link->GetToPort() : link->GetFromPort();
    const auto* other = dynamic_cast<const CPort*>(end);
    if (other == nullptr || other == port) {
        return true;
    }
    const CLinkNode* node = other->GetNode();
    const int otherAt = node != nullptr ? number.find(node) : -1;
    if (otherAt < 0) {
        return true;
    }
    int otherType = 0;
    while (otherType < 3 && node->GetPort(otherType) != other) {
        ++otherType;
    }
    const std::vector<CGoLink*>& held = other->GetLinks();
    if (otherType == 3 || std::find(held.begin(), held.end(), link) == held.end()) {
        return true;
    }
    return otherAt < at || (otherAt == at && otherType < type);
}

// The links the walk of every node's ports leaves at one node, in their order there, with the ports
// whose links it lists again.
struct NodeLinks {
    std::vector<CGoLink*> links;
    std::vector<std::pair<CPort*, std::vector<CGoLink*>>> relisted;
};

// The node's NodeLinks, the node numbered `at` in reading order. False when one of its links is no
// top-level object of the document.
bool linksLeftAt(const CWyvNetDoc& doc, const CLinkNode* node, int at, const kestrel::AddressNumbers& number,
                 NodeLinks& left) {
    for (int type = 0; type < 3; ++type) {
        CPort* port = node->GetPort(type);
        if (port == nullptr) {
            continue;
        }
        std::vector<CGoLink*> ordered = port->GetLinks();
        if (ordered.size() >= 2) {
            const CWyvNetDoc::ReadingPlaces placeOf = targetPlaces(ordered, number);
            ordered = CWyvNetDoc::OrderedLinks(*port, placeOf);
            if (ordered != port->GetLinks()) {
                left.relisted.emplace_back(port, ordered);
            }
        }
        for (CGoLink* link : ordered) {
            if (!isTopLevelIn(doc, link)) {
                return false;
            }
            if (metLastAt(link, port, at, type, number)) {
                left.links.push_back(link);
            }
        }
    }
    return true;
}

// The numbers of the listed nodes at either end of the node's links.
void addLinkedNodes(const CLinkNode& node, const kestrel::AddressNumbers& number, std::vector<int>& touched) {
    for (int type = 0; type < 3; ++type) {
        const CPort* port = node.GetPort(type);
        if (port == nullptr) {
            continue;
        }
        for (const CGoLink* link : port->GetLinks()) {
            for (const CGoPort* end : {link->GetFromPort(), link->GetToPort()}) {
                const auto* other = dynamic_cast<const CPort*>(end);
                const CLinkNode* neighbour = other != nullptr ? other->GetNode() : nullptr;
                const int at = neighbour != nullptr ? number.find(neighbour) : -1;
                if (at >= 0) {
                    touched.push_back(at);
                }
            }
        }
    }
}

// ReorderNodeObjects after an edit or a layout that moved few nodes out of the order the last one
// left (kept, which the document still stands in): nodes, in reading order, are those of the kept
// order with the few moved put back among them. Only the moved nodes, and the links of the nodes
// they link with, are looked at and moved; every other node's links stand where they are, for the
// walk meets them in the same order as before. False, with nothing moved, when the kept order does
// not fit the nodes or too many nodes would be looked at; the caller then reorders everything.
// When true, keptOrder holds the order reached, or none when a touched port's links may come out
// of a later sort in another order.
bool reorderFew(CWyvNetDoc& doc, std::optional<KeptReadingOrder>& keptOrder, const kestrel::Array<CLinkNode*>& nodes,
                std::vector<CLinkNode*> moved) {
    KeptReadingOrder& kept = *keptOrder;
    const std::size_t count = nodes.getSize();
    if (count != kept.nodes.size() || count == 0) {
        return false;
    }
    if (moved.empty()) {
        return true;
    }
    kestrel::AddressNumbers number(count);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        number.insert(nodes[i], static_cast<int>(i));
    }
    std::sort(moved.begin(), moved.end());
    const auto isMoved = [&](const CLinkNode* node) { return std::binary_search(moved.begin(), moved.end(), node); };
    // The moved nodes and every node they link with: the walk meets their links in another order.
    std::vector<int> touched;
    for (const CLinkNode* node : moved) {
        touched.push_back(number.find(node));
        addLinkedNodes(*node, number, touched);
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    if (touched.front() < 0 || touched.size() > std::max<std::size_t>(256, count / 8)) {
        return false;
    }
    std::vector<NodeLinks> left(touched.size());
    for (std::size_t t = 0; t < touched.size(); ++t) {
        if (!linksLeftAt(doc, nodes[static_cast<std::uint32_t>(touched[t])], touched[t], number, left[t])) {
            return false;
        }
    }
    // The links in their new order: each node's as kept, the touched nodes' as walked now. Those
    // walked now are the links the touched nodes held before, no more, no fewer.
    KeptReadingOrder next;
    next.whole = kept.whole;
    next.nodes.reserve(count);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        next.nodes.push_back(nodes[i]);
    }
    next.links.reserve(kept.links.size());
    next.linksFrom.reserve(count + 1);
    std::vector<std::uint32_t> walked;
    std::vector<CGoLink*> before;
    std::vector<CGoLink*> after;
    std::size_t k = 0;
    std::size_t t = 0;
    const auto keptLinksOf = [&](std::size_t at) {
        return std::pair(kept.links.begin() + kept.linksFrom[at], kept.links.begin() + kept.linksFrom[at + 1]);
    };
    for (std::size_t i = 0; i < count; ++i) {
        next.linksFrom.push_back(static_cast<std::uint32_t>(next.links.size()));
        const bool nodeTouched = t < touched.size() && touched[t] == static_cast<int>(i);
        if (isMoved(nodes[static_cast<std::uint32_t>(i)]) && !nodeTouched) {
            return false;
        }
        if (!isMoved(nodes[static_cast<std::uint32_t>(i)])) {
            while (k < count && isMoved(kept.nodes[k])) {
                const auto [first, last] = keptLinksOf(k++);
                before.insert(before.end(), first, last);
            }
            if (k == count || kept.nodes[k] != nodes[static_cast<std::uint32_t>(i)]) {
                return false;
            }
            const auto [first, last] = keptLinksOf(k++);
            if (!nodeTouched) {
                next.links.insert(next.links.end(), first, last);
                continue;
            }
            before.insert(before.end(), first, last);
        }
        for (CGoLink* link : left[t].links) {
            walked.push_back(static_cast<std::uint32_t>(next.links.size()));
            next.links.push_back(link);
            after.push_back(link);
        }
        ++t;
    }
    while (k < count) {
        const auto [first, last] = keptLinksOf(k++);
        before.insert(before.end(), first, last);
    }
    next.linksFrom.push_back(static_cast<std::uint32_t>(next.links.size()));
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    if (before != after || t != touched.size()) {
        return false;
    }
    // Each moved object goes just after the one before it in the new order; the others keep their
    // order among themselves, so every one then follows the one before it.
    const auto moveAfter = [&](CGoObject* previous, CGoObject* object) {
        GoPosition at(object);
        doc.GetPrevObjectAtTop(at);
        if (at.object() != previous) {
            doc.MoveObjectAfter(GoPosition(previous), object);
        }
    };
    GoPosition head(kept.nodes.front());
    doc.GetPrevObjectAtTop(head);
    CGoObject* const beforeNodes = head.object();
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        if (isMoved(nodes[i])) {
            moveAfter(i == 0 ? beforeNodes : nodes[i - 1], nodes[i]);
        }
    }
    for (const std::uint32_t at : walked) {
        moveAfter(at == 0 ? static_cast<CGoObject*>(nodes[nodes.getSize() - 1]) : next.links[at - 1], next.links[at]);
    }
    for (const NodeLinks& touchedLinks : left) {
        for (const auto& [port, ordered] : touchedLinks.relisted) {
            relist(port, ordered);
        }
    }
    // The ports of the nodes not touched stand as the kept order found them.
    for (const int at : touched) {
        for (int type = 0; type < 3; ++type) {
            const CPort* port = nodes[static_cast<std::uint32_t>(at)]->GetPort(type);
            if (port != nullptr && port->GetLinks().size() >= 2 &&
                !staysOrdered(*port, targetPlaces(port->GetLinks(), number))) {
                keptOrder.reset();
                return true;
            }
        }
    }
    next.at = doc.GetChangeCount();
    kept = std::move(next);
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

PlacedNodes CWyvNetDoc::ReorderNodeObjects() { return reorderNodeObjects(false); }

PlacedNodes CWyvNetDoc::ReorderNodeObjectsBeforeMoves() { return reorderNodeObjects(true); }

PlacedNodes CWyvNetDoc::reorderNodeObjects(bool keepWalk) {
    return kestrel::guarded(kClass, u"ReorderNodeObjects", [&] {
        std::optional<KeptReadingOrder>& kept = d->m_readingOrder;
        if (kept && (kept->at != GetChangeCount() || !kept->whole)) {
            kept.reset();
        }
        kestrel::Array<CLinkNode*> nodes;
        if (kept) {
            // The document holds the nodes the last reorder left, in its order: they are not looked
            // for among its every object.
            nodes.reserve(static_cast<std::uint32_t>(kept->nodes.size()));
            for (CLinkNode* node : kept->nodes) {
                nodes.add(node);
            }
        } else {
            GetLinkNodes(nodes);
        }
        return reorderNodeObjects(iconPlaces(nodes), true, keepWalk);
    });
}

PlacedNodes CWyvNetDoc::ReorderNodeObjects(PlacedNodes placed) {
    std::optional<KeptReadingOrder>& kept = d->m_readingOrder;
    // The nodes the last reorder left, in its order, with nothing in the document changed since.
    bool asKept = kept && kept->at == GetChangeCount() && kept->nodes.size() == placed.size();
    for (std::size_t i = 0; asKept && i < placed.size(); ++i) {
        asKept = placed[i].second == kept->nodes[i];
    }
    if (!asKept) {
        kept.reset();
    }
    return reorderNodeObjects(std::move(placed), asKept && kept->whole, false);
}

PlacedNodes CWyvNetDoc::reorderNodeObjects(PlacedNodes placed, bool whole, bool keepWalk) {
    // The nodes and their places are handed back without a copy.
    kestrel::guarded(kClass, u"ReorderNodeObjects", [&] {
        std::optional<KeptReadingOrder>& kept = d->m_readingOrder;
        // The last reorder's walk serves this one at most.
        std::optional<KeptLinkWalk> walk = std::move(d->m_linkWalk);
        d->m_linkWalk.reset();
        kestrel::Array<CLinkNode*> nodes;
        nodes.reserve(static_cast<std::uint32_t>(placed.size()));
        for (const auto& entry : placed) {
            nodes.add(entry.second);
        }
        growToCover(placed);
        std::vector<CLinkNode*> moved;
        if (sortInReadingOrder(placed, nodes, moved) && kept && reorderFew(*this, kept, nodes, std::move(moved))) {
            return;
        }
        if (walk && reorderFromWalk(*this, nodes, kept, *walk)) {
            if (kept) {
                kept->whole = whole;
            }
            return;
        }
        if (reorderInPlace(*this, nodes, kept, keepWalk ? &d->m_linkWalk : nullptr)) {
            if (kept) {
                kept->whole = whole;
            }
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
                CLinkNode* target = TargetNodeOf(*link);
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
