// CPortKinds and CLinkRouting: the table of port kinds, and how a pipe is routed, labelled, hit by a
// dropped component and switched to its node's other output, in diagram units with y upwards.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

struct NodePoint {
    int x = 0;
    int y = 0;
    bool operator==(const NodePoint& other) const { return x == other.x && y == other.y; }
};

// A rectangle with y growing upwards: top is at or above bottom.
struct NodeRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Port kinds 0 input, 1 pass, 2 fail; any other kind raises "Bad PortType".
class CPortKinds {
public:
    static const char16_t* GetPortName(int kind);
    static int GetPortBitmapID(int kind);
    // The image's size (width, height) and the size the port is made with.
    static void GetPortSize(int kind, int& width, int& height);
    static void GetCreationSize(int kind, int& width, int& height);
    static const char16_t* GetPortAttribute(int kind);
    // 0x00BBGGRR colour value of the record-count text; the input kind has none ("Bad PortType").
    static std::uint32_t GetPortColor(int kind);
    static bool IsOutput(int kind) { return kind != 0; }
    // The label's vertical offset beside the pipe, and the height of a level backward detour.
    static int GetLabelOffset(int kind, bool small, int labelHeight);
    static int GetDetourY(int kind, const NodeRect& rect);
};

// A node as the upstream walk of a detour sees it.
class iStrokeNode {
public:
    virtual ~iStrokeNode() = default;
    virtual bool HasInputPort() const = 0;
    virtual NodeRect GetBounds() const = 0;
    // The nodes whose pipes end at this node's input port, in list order.
    virtual void GetUpstreamNodes(kestrel::Array<const iStrokeNode*>& nodes) const = 0;
};

// The ends of a pipe as the kit gives them.
struct StrokeEnds {
    NodePoint from;
    int fromDir = 0;
    int fromMinOffset = 10;
    bool fromArrow = false;
    NodePoint to;
    int toDir = 180;
    int toMinOffset = 10;
    bool toArrow = false;
    int penWidth = 6;
    // The kit's segment settings.
    int calcLinkSegment = 4;
    int minLinkSegment = 10;
    int maxLinkSegment = 40;
};

// A routed pipe's points, in order: both ends, a piece straight out of each port and two more
// around a detour. Held in place: a pipe is routed again on every move of its ends.
struct StrokePoints {
    static constexpr std::uint32_t Most = 6;
    NodePoint points[Most];
    std::uint32_t count = 0;
    void add(NodePoint point) { points[count++] = point; }
};

// Where a label goes, and what becomes of its line height (-1 unchanged).
struct LabelPlacement {
    NodePoint location;
    int lineHeight = -1;
    bool small = false;
};

class CLinkRouting {
public:
    // Whether a backward pipe makes a detour, and at what height. fromNode null (or no to-node) makes
    // none; with automatic layout on (or no document) only a target within the node's span does.
    static bool DecideDetour(const iStrokeNode* fromNode, bool hasToNode, bool autoLayoutOrNoDocument, int fromKind,
                             NodePoint from, NodePoint to, int& detourY);
    // The stroke's points.
    static void AutoStroke(const StrokeEnds& ends, bool detour, int detourY, StrokePoints& points);
    // The label of a pipe: on the second segment (the first when there are only two points).
    static LabelPlacement PositionLabel(const kestrel::Array<NodePoint>& points, int labelWidth, int labelHeight,
                                        int lineHeight, int defaultLineHeight, bool special, int fromKind);
    // At most 100 points along the segment.
    static void SampleSegment(NodePoint a, NodePoint b, kestrel::Array<NodePoint>& out);
    // Whether the stroke passes the box of a quarter of the to-node's icon around the point.
    static bool DoesDropPointIntersect(const kestrel::Array<NodePoint>& points, const NodeRect& toIcon, NodePoint point);
    // The output kind a double-clicked pipe moves to, or -1 for none.
    static int SwitchedKind(int fromKind, const bool hasPort[3]);
    // The difference key: the index alone at the top level ("-1"), else "level:index".
    static void FormatPortLabel(const char16_t* levelPath, int index, kestrel::WideString& out);
};
