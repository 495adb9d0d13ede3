// CPortKinds and CLinkRouting: the port kinds and the routing and labelling of pipes.
#include "nodes/model/LinkRouting.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "kestrel/Constants.h"
#include "kestrelCore/Exception.h"

namespace {

struct PortKind {
    const char16_t* name;
    int bitmapId;
    int width;
    int height;
    int madeSize;
};

constexpr PortKind kKinds[3] = {
    {u"InputPort", 568, 10, 13, 5},
    {u"PassPort", 562, 8, 12, 3},
    {u"FailPort", 565, 8, 12, 3},
};

const PortKind& kindOf(int kind) {
    if (kind < 0 || kind > 2) {
        throw kestrel::Exception(u"Bad PortType");
    }
    return kKinds[kind];
}

int clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// The offset of a link end leaving in a direction; false for no direction.
bool endOffset(int direction, int horizontal, int vertical, NodePoint& offset) {
    switch (direction) {
        case 0: offset = {horizontal, 0}; return true;
        case 90: offset = {0, vertical}; return true;
        case 180: offset = {-horizontal, 0}; return true;
        case 270: offset = {0, -vertical}; return true;
        default: offset = {0, 0}; return false;
    }
}

int upstreamLowest(const iStrokeNode* start, int toX) {
    int lowest = start->GetBounds().bottom;
    const iStrokeNode* current = start;
    // A ring of pipes would walk for ever: no walk is longer than the nodes it can meet.
    for (int steps = 0; steps < 100000 && current->HasInputPort(); ++steps) {
        kestrel::Array<const iStrokeNode*> upstream;
        current->GetUpstreamNodes(upstream);
        const int right = current->GetBounds().right;
        const iStrokeNode* chosen = nullptr;
        for (std::uint32_t i = 0; i < upstream.getSize(); ++i) {
            const NodeRect bounds = upstream[i]->GetBounds();
            if (bounds.right < right && (chosen == nullptr || bounds.bottom < chosen->GetBounds().bottom)) {
                chosen = upstream[i];
            }
        }
        if (chosen == nullptr || chosen->GetBounds().right < toX) {
            break;
        }
        lowest = std::min(lowest, chosen->GetBounds().bottom);
        current = chosen;
    }
    return lowest;
}

}  // namespace

const char16_t* CPortKinds::GetPortName(int kind) { return kindOf(kind).name; }
int CPortKinds::GetPortBitmapID(int kind) { return kindOf(kind).bitmapId; }

void CPortKinds::GetPortSize(int kind, int& width, int& height) {
    width = kindOf(kind).width;
    height = kindOf(kind).height;
}

void CPortKinds::GetCreationSize(int kind, int& width, int& height) {
    width = kindOf(kind).madeSize;
    height = kindOf(kind).madeSize;
}

const char16_t* CPortKinds::GetPortAttribute(int kind) {
    kindOf(kind);
    const char16_t* words[3] = {VLT_ComponentTakesInput, VLT_ComponentReturnsPass, VLT_ComponentReturnsFail};
    return words[kind];
}

std::uint32_t CPortKinds::GetPortColor(int kind) {
    if (kind == 1) {
        return 0x00009600;
    }
    if (kind == 2) {
        return 0x00000096;
    }
    throw kestrel::Exception(u"Bad PortType");
}

int CPortKinds::GetLabelOffset(int kind, bool small, int labelHeight) {
    kindOf(kind);
    if (kind == 1) {
        return labelHeight + (small ? 4 : 8);
    }
    return kind == 2 ? -5 : 0;
}

int CPortKinds::GetDetourY(int kind, const NodeRect& rect) {
    kindOf(kind);
    if (kind == 1) {
        return rect.top + 15;
    }
    return kind == 2 ? rect.bottom - 15 : 0;
}

bool CLinkRouting::DecideDetour(const iStrokeNode* fromNode, bool hasToNode, bool autoLayoutOrNoDocument, int fromKind,
                                NodePoint from, NodePoint to, int& detourY) {
    detourY = 0;
    if (fromNode == nullptr || !hasToNode || to.x >= from.x) {
        return false;
    }
    const NodeRect rect = fromNode->GetBounds();
    if (autoLayoutOrNoDocument && !(rect.bottom < to.y && to.y < rect.top)) {
        return false;
    }
    if (to.y > from.y) {
        detourY = rect.top + 15;
    } else if (to.y == from.y) {
        detourY = CPortKinds::GetDetourY(fromKind, rect);
    } else {
        detourY = upstreamLowest(fromNode, to.x) - 15;
    }
    return true;
}

void CLinkRouting::AutoStroke(const StrokeEnds& ends, bool detour, int detourY, StrokePoints& points) {
    points.count = 0;
    points.add(ends.from);
    const int segX = clamp(std::abs(ends.from.x - ends.to.x) / ends.calcLinkSegment, ends.minLinkSegment,
                           ends.maxLinkSegment);
    const int segY = clamp(std::abs(ends.from.y - ends.to.y) / ends.calcLinkSegment, ends.minLinkSegment,
                           ends.maxLinkSegment);
    const int hFrom = std::max(ends.fromArrow ? ends.penWidth + 75 : ends.fromMinOffset, segX);
    const int hTo = std::max(ends.toArrow ? ends.penWidth + 75 : ends.toMinOffset, segX);
    NodePoint fromOffset;
    NodePoint last = ends.from;
    if (endOffset(ends.fromDir, hFrom, segY, fromOffset) && !(fromOffset == NodePoint{0, 0})) {
        last = {ends.from.x + fromOffset.x, ends.from.y + fromOffset.y};
        points.add(last);
    }
    NodePoint toOffset;
    const bool toHasOffset = endOffset(ends.toDir, hTo, segY, toOffset) && !(toOffset == NodePoint{0, 0});
    if (detour) {
        points.add(NodePoint{last.x, detourY});
        points.add(NodePoint{ends.to.x + toOffset.x, detourY});
    }
    if (toHasOffset) {
        points.add(NodePoint{ends.to.x + toOffset.x, ends.to.y + toOffset.y});
    }
    points.add(ends.to);
}

LabelPlacement CLinkRouting::PositionLabel(const kestrel::Array<NodePoint>& points, int labelWidth, int labelHeight,
                                           int lineHeight, int defaultLineHeight, bool special, int fromKind) {
    LabelPlacement placed;
    if (points.getSize() < 2) {
        return placed;
    }
    const NodePoint p0 = points.getSize() > 2 ? points[1] : points[0];
    const NodePoint p1 = points.getSize() > 2 ? points[2] : points[1];
    const int dx = ((p1.x - p0.x) - labelWidth) / 2;
    const int dy = (p1.y - p0.y) / 2;
    const bool tight = dx < 17 && std::abs(dy) < 12;
    if (special) {
        if (tight && lineHeight != 38) {
            placed.lineHeight = 38;
        } else if ((dx > 27 || std::abs(dy) > 17) && lineHeight != defaultLineHeight) {
            placed.lineHeight = defaultLineHeight;
        }
        placed.small = tight;
    } else if (lineHeight == 38) {
        placed.lineHeight = defaultLineHeight;
    }
    placed.location = {p0.x + dx, p0.y + dy + CPortKinds::GetLabelOffset(fromKind, placed.small, labelHeight)};
    return placed;
}

void CLinkRouting::SampleSegment(NodePoint a, NodePoint b, kestrel::Array<NodePoint>& out) {
    out.resize(0);
    if (std::abs(b.x - a.x) > 10) {
        if (a.x > b.x) {
            std::swap(a, b);
        }
        const int length = b.x - a.x;
        const int step = length <= 100 ? 1 : length / 100 + 1;
        const double m = static_cast<double>(b.y - a.y) / static_cast<double>(b.x - a.x);
        const int c = a.y - static_cast<int>(a.x * m);
        for (int x = a.x; x <= b.x; x += step) {
            out.add(NodePoint{x, static_cast<int>(x * m + c)});
        }
        return;
    }
    if (a.y < b.y) {
        std::swap(a, b);
    }
    const int length = a.y - b.y;
    const int step = length <= 100 ? 1 : length / 100 + 1;
    for (int y = a.y; y >= b.y; y -= step) {
        out.add(NodePoint{a.x, y});
    }
}

bool CLinkRouting::DoesDropPointIntersect(const kestrel::Array<NodePoint>& points, const NodeRect& toIcon,
                                          NodePoint point) {
    const int qw = (toIcon.right - toIcon.left) / 4;
    const int qh = (toIcon.bottom - toIcon.top) / 4;
    const int left = std::min(point.x - qw, point.x + qw);
    const int right = std::max(point.x - qw, point.x + qw);
    const int low = std::min(point.y - qh, point.y + qh);
    const int high = std::max(point.y - qh, point.y + qh);
    kestrel::Array<NodePoint> samples;
    for (std::uint32_t i = 0; i + 1 < points.getSize(); ++i) {
        SampleSegment(points[i], points[i + 1], samples);
        for (std::uint32_t s = 0; s < samples.getSize(); ++s) {
            const NodePoint& p = samples[s];
            if (p.x >= left && p.x < right && p.y >= low && p.y < high) {
                return true;
            }
        }
    }
    return false;
}

int CLinkRouting::SwitchedKind(int fromKind, const bool hasPort[3]) {
    if (fromKind < 0 || fromKind > 2) {
        return -1;
    }
    for (int kind = (fromKind + 1) % 3; kind != fromKind; kind = (kind + 1) % 3) {
        if (kind != 0 && hasPort[kind]) {
            return kind;
        }
    }
    return -1;
}

void CLinkRouting::FormatPortLabel(const char16_t* levelPath, int index, kestrel::WideString& out) {
    const kestrel::WideString level(levelPath != nullptr ? levelPath : u"");
    if (level == u"-1") {
        out.format(u"%d", index);
    } else {
        out.format(u"%ls%ls%d", level.c_str(), u":", index);
    }
}
