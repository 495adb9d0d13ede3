// iDesignNode and iDesignDocument: what design mode needs of a component node and of a protocol
// document, so that its rules run without the widgets (the diagram's nodes and documents answer
// them).
#pragma once

#include <vector>

namespace kestrel {
struct iComponentInfo;
struct iProtocolInfo;
struct CProtocolStateInfo;
}  // namespace kestrel

class iDesignDocument;

// Checkpoint state bits of a node: checkpoint or cache present, filling, holding data.
inline constexpr unsigned kCheckpointPresent = 1;
inline constexpr unsigned kCheckpointFilling = 4;
inline constexpr unsigned kCheckpointHoldsData = 8;

// Next-run states of a document's runner: what the analysis found (up to a node), the whole
// protocol, up to a node.
inline constexpr int kNextRunAnalysed = 8;
inline constexpr int kNextRunEntireProtocol = 32;
inline constexpr int kNextRunUpToNode = 64;

// The working mode in which components keep data caches.
inline constexpr int kWorkingModeDesign = 1;

class iDesignNode {
public:
    virtual ~iDesignNode() = default;
    virtual iDesignDocument* GetDesignDocument() const = 0;
    virtual kestrel::iComponentInfo* GetComponentInfo() const = 0;
    // Node state 1: shown as affected and due to run.
    virtual bool IsNodeStateAffected() const = 0;
    virtual void SetNodeStateAffected() = 0;
    // True clears the run-statistics display and sets the design-mode cache flag; false clears both.
    virtual void OnChangeWorkingMode(bool designMode) = 0;
    virtual unsigned GetCheckpointStateWord() const = 0;
    virtual void UpdateCheckpointState() = 0;
    virtual void SetUserCheckpoint(bool set) = 0;
    virtual int GetProcessingOrder() const = 0;
    // The nodes on the input side.
    virtual std::vector<iDesignNode*> GetInputNodes() const = 0;
    // An output port of type 1 or 2 carries a label reading as a count above 0.
    virtual bool HasRecordsOut() const = 0;
};

class iDesignDocument {
public:
    virtual ~iDesignDocument() = default;
    virtual bool HasRootProtocolNode() const = 0;
    virtual kestrel::iProtocolInfo* GetRootProtocolInfo() = 0;
    // Set while a design guard lives.
    virtual bool IsEditing() const = 0;
    virtual void SetEditing(bool editing) = 0;
    virtual bool IsDiffDocument() const = 0;
    virtual bool IsSubprotocolDocument() const = 0;
    // The top-level document of a subprotocol document, or null.
    virtual iDesignDocument* GetTopLevelDocument() = 0;
    virtual int GetWorkingMode() = 0;
    // Rebuilds the protocol model from the diagram.
    virtual void UpdateProtocol() = 0;
    virtual std::vector<iDesignNode*> GetTopLevelNodes() = 0;
    // Every component node of the document, not only the top level.
    virtual std::vector<iDesignNode*> GetAllNodes() = 0;
    // Called on the top document: the node that stands for the subprotocol document, or null.
    virtual iDesignNode* GetSubNodeInTopLevelDoc(const iDesignDocument* subDocument) = 0;
    virtual iDesignNode* FindNodeInDoc(const kestrel::iComponentInfo* component) = 0;
    virtual int GetRunnerState() = 0;
    virtual void SetNextRunState(int state, iDesignNode* node, bool forced) = 0;
    virtual kestrel::iComponentInfo* FindLastRunnableComponent() = 0;
    virtual bool NodeHasError(iDesignNode* node) = 0;
    virtual bool HasDataHoldingCheckpoints() = 0;
    // Copies the entries of the last run's statistics for the document's nodes into the state.
    virtual void FillProtocolStateInfo(kestrel::CProtocolStateInfo& state) = 0;
};
