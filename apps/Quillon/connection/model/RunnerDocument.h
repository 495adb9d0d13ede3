// What the protocol runner's steps on the UI thread ask of the document it runs and of its nodes.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CJobRecord;

// One node of the document's diagram, as a run sees it.
class iRunNode {
public:
    virtual ~iRunNode() = default;
    virtual kestrel::WideString GetRuntimeID() = 0;
    virtual kestrel::WideString GetCheckpointId() = 0;
    // The node's checkpoint bits: 0x01 it holds a cache, 0x0C it carries a checkpoint.
    virtual std::int32_t GetCheckpointBits() = 0;
    virtual std::int32_t GetLocalId() = 0;
    virtual void ResetNodeState(std::int32_t flags, bool all) = 0;
    virtual void ClearStatsDisplay(bool ports, bool links) = 0;
};

// The top-level document a runner belongs to. Nodes it hands out live at least until the runner's
// call that asked for them returns.
class iRunnerDocument {
public:
    using Texts = kestrel::Array<kestrel::WideString>;
    virtual ~iRunnerDocument() = default;

    virtual bool IsDiffDocument() = 0;
    virtual bool IsInDesignMode() = 0;
    // The node of the component with this local id, in this diagram or an open subprotocol document
    // below it; null when there is none.
    virtual iRunNode* FindNodeByLocalId(std::int32_t localId) = 0;
    // The data-holding checkpoints of the active protocol document plus, when that is another
    // document, of this one.
    virtual std::int32_t CountDataHoldingCheckpoints() = 0;
    // Whether the user lets the checkpoint data go.
    virtual bool UserConfirmClearCheckpoint() = 0;
    // The protocol model rebuilt from the diagram, with its component ids confirmed.
    virtual void UpdateProtocolForRun() = 0;
    // The caches a run may reuse: all that the changes leave valid, those out of a pipe, those out
    // of a component.
    virtual void GetUnaffectedCaches(Texts& ids) = 0;
    virtual void GetCachesOutOfPipe(iRunNode& node, Texts& ids) = 0;
    virtual void GetCachesOutOfComponent(iRunNode& node, Texts& ids) = 0;
    virtual void HideErrors() = 0;
    virtual void SetNodesState(std::int32_t flags, iRunNode* node) = 0;
    virtual void RefreshSubprotocolsThatLookLikeShortcuts() = 0;
    // The jobs pane's row of the document's view; null when there is none.
    virtual CJobRecord* FindJobRecord() = 0;
    // The root's protocol XML of a run, into the buffer (left empty when it cannot be written).
    virtual void WriteProtocolXML(kestrel::Array<unsigned char>& buffer) = 0;
    // The protocol's "Keep Alive" parameter; false without one.
    virtual bool IsPoolable() = 0;
    virtual std::int32_t GetDMCacheLimit() = 0;
    virtual void SetFrameRunning(bool running) = 0;
    // Tells the document and those above it whether the run is a debug run.
    virtual void SetDebugRun(bool debug) = 0;
    virtual void UpdatePanes(std::int32_t flags) = 0;
    // A message box on the UI thread.
    virtual void ShowMessage(const char16_t* text) = 0;
};
