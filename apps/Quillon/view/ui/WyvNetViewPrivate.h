// CWyvNetView::Private: the state of CWyvNetView, which only its own files see. The view's own
// files work on their protocol document's class itself, so it is included here once for them all;
// every other file reaches the document through iProtocolDocument.
#pragma once

#include "document/ui/WyvNetDoc.h"
#include "view/ui/WyvNetView.h"
#include "nodes/ui/ProtocolNode.h"
#include "kestrel/AddressNumbers.h"
#include "zqbaseclient/ProtocolLayoutUtils.h"

// What the last walk of every node for the pipe starts found (RenumberPipeIndexes): the nodes whose
// SetPipeIndex does more than write the number a node keeps without a marker (those that start a
// pipe, numbered 1, and those with a marker, 0), while the diagram's structure and every node's
// index stand as that walk left them. Then only these nodes are numbered again: every other node
// starts no pipe and has no marker, and its index is already -1.
struct KeptPipeStarts {
    const CWyvNetDoc* document = nullptr;
    std::uint32_t nodes = 0;
    std::uint32_t listedCount = 0;
    std::uint64_t structureAt = 0;
    std::uint64_t writesAt = 0;
    kestrel::AddressNumbers listed;
    bool valid = false;
};

struct CWyvNetView::Private {
    CLinkNode* m_hookedNode = nullptr;
    std::uint64_t m_hookedSerial = 0;
    CWyvNetDiffDoc* m_diffDocument = nullptr;
    bool m_reuseOpenSubprotocolWindow = true;
    bool m_birdsEyeActive = false;
    QPoint m_contextPoint;
    kestrel::Array<kestrel::WideString> m_referenceErrorIds;
    kestrel::Array<kestrel::WideString> m_referenceErrorMessages;
    kestrel::Array<CGoObject*> m_floatingObjects;
    CCommentNode* m_hookedNote = nullptr;
    CCanvasPromptRule m_promptRule;
    QPointer<QObject> m_noteLines;
    int m_collapseCount = 0;
    appframe::CommandTable* m_viewCommands = nullptr;
    bool m_labelEditingAllowed = true;
    bool m_pasteAtContextPoint = false;
    // The layout engine's layering rule and alternate flag, kept while "LayoutAlgorithm" names
    // neither.
    int m_layoutRule = 1;
    bool m_layoutAlternate = true;
    // What the layout engine read of each component at the last layout, for the next one.
    CProtocolUtils::MemberReads m_layoutReads;
    // The layout engine of every layout of the view: a layout after the first finds the room of
    // the engine's lists made. It holds no protocol between layouts.
    CProtocolLayoutUtils m_layoutEngine;
    KeptPipeStarts m_pipeStarts;
    // While DrawProtocol makes the nodes and links: its check of whether the protocol holds them.
    CProtocolNode::DrawnCheck* m_drawnCheck = nullptr;
    DropFeedbackShown m_dropFeedback;
    // The pointer's document point at the last drag event.
    QPoint m_lastDragPoint;
    // Set while a right drag's replace is followed by the move's own handling: the node already
    // stands in the replaced node's place with its pipes, and wiring it again at the pointer would
    // add pipes the user never asked for (a loop back into itself among them).
    bool m_replacedByDrag = false;
    // The drag under way opened its "Move" step (DoMoveSelection) that GeometryUpdatedSelection ends.
    bool m_moveStepOpen = false;
    StatusTextSink m_statusTextSink;
    bool m_selectionHandlesHidden = false;
    int m_dropEffect = 0;
    std::unique_ptr<CDesignModeBanner> m_banner;
    std::unique_ptr<CDataWatchMoveHelper> m_watchMover;
    // The drop scene of the drag under way, and the pipes its feedback made bright; null between drags.
    std::unique_ptr<CDragDropScene> m_dragScene;
    std::vector<CLink*> m_dragBright;
    WatchPress m_watchPress;
};
