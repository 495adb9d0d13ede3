// iNodeDocument and iNodeRunDocument: what a node asks of the protocol document whose diagram
// holds it, or whose inside it shows, beyond what every window asks (iProtocolDocument): its edits
// and watches, and the marks of the last run.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ui/ProtocolDocument.h"

class CFlowStatusData;
class CGoObject;
class CLinkNode;
class CWatchMonitor;

// Implemented by the protocol document; a node reaches it from the document it lies in or the one
// it owns. UI thread only.
class iNodeDocument {
public:
    virtual ~iNodeDocument() = default;

    // The document is modified (nothing changes while the diagram is being drawn).
    virtual void SetModifiedFlag(bool modified) = 0;
    // The plain title of the window.
    virtual void SetTitle(const char16_t* title) = 0;
    // Brings the root's protocol model up to date from the diagram.
    virtual void UpdateProtocol() = 0;
    // Told by the root node of a subprotocol document when the diagram that holds it deletes it.
    virtual void RootNodeGone() = 0;
    virtual bool IsInternalShortcut() const = 0;
    // A change of the protocol for the design-mode rules (a design-mode change code and the
    // diagram objects it concerns).
    virtual void UpdateDesignFeatures(int code, const std::vector<CGoObject*>& objects) = 0;
    // The governing document's watches: every watched node with its watch window id; the node of
    // a watch window; a watch registered or let go (with notify the watch windows follow).
    virtual CWatchMonitor* GetWatchedNodes() = 0;
    virtual CLinkNode* GetWatchedNode(int id) = 0;
    virtual void NotifyDataWatchAction(bool added, CLinkNode* node, bool notify) = 0;
};

// The last run as the nodes show it, read from the governing document's run status. UI thread
// only.
class iNodeRunDocument {
public:
    virtual ~iNodeRunDocument() = default;

    // The run status data, or null while no runner was made.
    virtual CFlowStatusData* GetRunStatusData() = 0;
    // The node's pass (port 1) or fail (port 2) record count; false when there is none.
    virtual bool GetStats(CLinkNode* node, std::int32_t port, std::int32_t& count) = 0;
    // The node's process time in microseconds; false when it has none.
    virtual bool GetProcessTime(CLinkNode* node, std::int64_t& time) = 0;
    // 0 not shown, 1 as a share of the run, 2 as a duration.
    virtual int GetProcessTimeDisplay() = 0;
    // A top-level node starts or stops keeping the protocol from running.
    virtual void NoteNodeStoppingRun(bool stops) = 0;
    // Whether an error of the last run points at the node or inside it; whether the run errors
    // window is up.
    virtual bool NodeHasError(CLinkNode* node) = 0;
    virtual bool AreErrorsShown() = 0;
    // Runs the protocol (flags: the runner's run flags; node: where the command was given).
    virtual void OnRun(std::int32_t flags, CLinkNode* node) = 0;
};

// The node-facing sides of a protocol document, or null (for a null document too).
inline iNodeDocument* NodeDocumentOf(iProtocolDocument* doc) { return dynamic_cast<iNodeDocument*>(doc); }
inline iNodeRunDocument* NodeRunDocumentOf(iProtocolDocument* doc) { return dynamic_cast<iNodeRunDocument*>(doc); }
