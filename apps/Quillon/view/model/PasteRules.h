// CPasteRules: where pasted diagram objects go, the missing parent parameter warning and the
// protocol XML dump commands, without widgets.
#pragma once

#include <span>
#include <vector>

#include "kestrel/BaseString.h"

class CPasteRules {
public:
    // Diagram units, y growing upwards.
    struct Point {
        int x = 0;
        int y = 0;
    };

    static constexpr int OriginX = 50;
    static constexpr int OriginY = -50;
    // A group pasted beside one selected node starts this far right of the node's left edge.
    static constexpr int AnchorGap = 306;
    // Repeated pastes with nothing (or several objects) selected cascade by this much.
    static constexpr int CascadeX = 175;
    static constexpr int CascadeY = -150;
    // One component pasted into pipes that leave one node stands this far right of it.
    static constexpr int PipeInsertGap = 240;
    // A pasted group that could not be joined to its anchor moves down by this much.
    static constexpr int UnconnectedDrop = 300;

    static constexpr const char16_t* PasteStep = u"Paste";
    // Asked before a paste into a window of its own protocol that would nest local shortcuts in
    // themselves.
    static constexpr const char16_t* RecursivePasteAlert =
        u"The clipboard contains local shortcuts that cannot be pasted into the active subprotocol view. "
        u"Subprotocol copies of those local shortcuts will be pasted instead.";
    static constexpr const char16_t* AutoConnectStep = u"Auto Connect";
    static constexpr const char16_t* DeleteStep = u"Delete";
    // Design-mode change codes of a paste and a delete.
    static constexpr int PasteChange = 4;
    static constexpr int DeleteChange = 5;

    // The point a paste aims at before an anchor is known: the origin, below what the layout reached.
    static Point PasteOrigin(int lowestLayoutY);
    // Beside an anchor node: right of its left edge, top aligned.
    static Point AnchorTarget(int anchorLeft, int anchorTop);
    // A point of the context menu kept inside the origin's quarter.
    static Point ClampContextPoint(Point point);
    // Whether the group cascades by (175, -150) instead of going to the target.
    static bool CascadesGroup(bool atSelection, int selectionCount, bool hasContextPoint);
    // How far every pasted node moves.
    static Point GroupOffset(bool cascade, Point target, int groupLeft, int groupTop);

    // One component pasted into several selected pipes: 240 right of the common from-node, else at
    // the first pipe's to-node.
    static Point PipeInsertLocation(bool allFromOneNode, Point fromNodeLocation, Point firstToNodeLocation);
    // With automatic layout off: how far the to-nodes and what lies downstream of them move right
    // (0: they stay and the copy is centred in the gap instead).
    static int PipeInsertShift(bool allIntoOneNode, int distanceToFirstToNode, int width);
    // The copy's left edge centred in the gap between its icon and the first to-node's icon.
    static int PipeInsertCentredLeft(int copyRight, int firstToNodeLeft, int width);

    // Adds the name unless it is listed already (A-Z folded).
    static void AddMissingName(std::vector<kestrel::WideString>& names, const kestrel::WideString& name);
    // The warning for pasted nodes (counted) that link to parent parameters the protocol lacks; empty
    // without names.
    static kestrel::WideString MissingParentParametersWarning(int countedNodes, const std::vector<kestrel::WideString>& names);

    // One protocol XML dump command: the writer's purpose and format codes and its title.
    struct DumpCommand {
        int id;
        int purpose;
        int format;
        const char16_t* title;
    };
    static std::span<const DumpCommand> DumpCommands();
    static const DumpCommand* FindDumpCommand(int id);
    // The status-bar text after a dump.
    static kestrel::WideString DumpStatusText(const char16_t* title);
};
