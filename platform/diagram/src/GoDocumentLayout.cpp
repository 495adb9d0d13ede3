// CGoDocument::LayoutDiagram: the layered layout of the top-level objects along their links.
#include <map>
#include <utility>
#include <vector>

#include "GoLayeredLayout.h"
#include "diagram/GoDocument.h"
#include "diagram/GoLink.h"
#include "diagram/GoPort.h"

namespace {

// The laid-out object that holds a port: the port's top-level object.
CGoObject* holderOf(CGoPort* port) { return port != nullptr ? port->GetTopLevelObject() : nullptr; }

}  // namespace

// Numbers the objects to lay out by their place in nodes, turns links into pairs of those numbers
// for layerGraph, and reads the places back by the same numbers. Links, strokes, hidden objects
// and those with GetNoLayout are not placed. The unnamed int parameter has no effect.
void CGoDocument::LayoutDiagram(int direction, int rowSpacing, int layerSpacing, int margin, int sweeps, int,
                                int originX, int originY) {
    std::vector<CGoObject*> nodes;
    std::map<const CGoObject*, int> indexOf;
    std::vector<const CGoLink*> links;
    for (GoPosition pos = GetFirstObjectPos(); pos;) {
        CGoObject* object = GetNextObjectAtTop(pos);
        if (const auto* link = dynamic_cast<const CGoLink*>(object)) {
            links.push_back(link);
        } else if (dynamic_cast<const CGoStroke*>(object) == nullptr && object->IsVisible() && !object->GetNoLayout()) {
            indexOf[object] = static_cast<int>(nodes.size());
            nodes.push_back(object);
        }
    }
    std::vector<std::pair<int, int>> edges;
    for (const CGoLink* link : links) {
        // A missing port gives a null holder, which indexOf never contains, so a link with a loose
        // end, or one to an object left out above, adds no edge.
        const auto from = indexOf.find(holderOf(link->GetFromPort()));
        const auto to = indexOf.find(holderOf(link->GetToPort()));
        if (from != indexOf.end() && to != indexOf.end()) {
            edges.emplace_back(from->second, to->second);
        }
    }
    const std::vector<diagram::LayeredPlace> places = diagram::layerGraph(nodes.size(), edges, sweeps);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const int along = places[i].layer * layerSpacing;
        const int across = places[i].row * rowSpacing;
        // Direction 1 stacks layers towards smaller y; any other value runs them towards larger x.
        // With origin 0, margin 10, layer 2 of spacing 100 and row 1 of spacing 50, that gives
        // (60, -210) or (210, -60).
        const QPoint topLeft = direction == 1 ? QPoint(originX + margin + across, originY - margin - along)
                                              : QPoint(originX + margin + along, originY - margin - across);
        nodes[i]->SetLocation(topLeft);
    }
}
