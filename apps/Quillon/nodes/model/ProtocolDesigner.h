// CProtocolDesigner, CProtocolDesignImpl and CProtocolDesignerGuard: design mode, which marks what
// an edit makes due to run again and tells the document's runner what the next run covers.
#pragma once

#include <memory>
#include <vector>

#include "kestrel/Array.h"
#include "nodes/model/DesignModeTargets.h"

namespace kestrel {
struct CProtocolStateInfo;
}

class CProtocolDesignImpl;

// The change codes the editing code raises.
enum DesignChangeCode : int {
    kDesignOpenSubprotocol = 1,
    kDesignModifiedProtocol = 2,
    kDesignAddComponent = 3,
    kDesignPaste = 4,
    kDesignDelete = 5,
    kDesignModifiedComponent = 6,
    kDesignCollapseSecondStep = 8,
    kDesignUncollapse = 9,
    kDesignRunFromCheckpoint = 11,
    kDesignRunPipe = 12,
    kDesignRunFromComponent = 13,
    kDesignSetCheckpoint = 14,
    kDesignUnsetCheckpoint = 15,
    kDesignWholeProtocol = 16,
    kDesignNewLinkOrMove = 17,
    kDesignReconfigureRunState = 18,
    kDesignModifiedProtocolOwn = 19,
    kDesignCollapseFirstStep = 20,
};

using DesignNodeList = std::vector<iDesignNode*>;

class CProtocolDesigner {
public:
    explicit CProtocolDesigner(iDesignDocument* document);
    ~CProtocolDesigner();
    CProtocolDesigner(const CProtocolDesigner&) = delete;
    CProtocolDesigner& operator=(const CProtocolDesigner&) = delete;

    // Validates and dispatches by code; never starts a run.
    void OnProtocolChangeEvent(int code, const DesignNodeList& nodes, iDesignDocument* editDocument);
    void OnNodeChange(int code, iDesignDocument* editDocument);
    // True when design mode applies; the designer's document becomes the top-level one.
    bool ValidateWorkingEnvs(int code, const DesignNodeList& nodes, iDesignDocument* editDocument);

    iDesignDocument* GetDocument() const { return m_document; }
    kestrel::iProtocolInfo* GetProtocolInfo() const { return m_protocolInfo; }

private:
    void dispatch(int code, const DesignNodeList& nodes, iDesignDocument* editDocument);
    CProtocolDesignImpl& impl();

    iDesignDocument* m_document;
    kestrel::iProtocolInfo* m_protocolInfo = nullptr;
    std::unique_ptr<CProtocolDesignImpl> m_impl;
};

class CProtocolDesignImpl {
public:
    explicit CProtocolDesignImpl(CProtocolDesigner& designer) : m_designer(designer) {}

    void DesignModifiedProtocol(iDesignDocument* document);
    void DesignNewComponents(const DesignNodeList& nodes, iDesignDocument* editDocument);
    void DesignModifiedComponents(const DesignNodeList& nodes, bool analysisOff, iDesignDocument* editDocument);
    void DesignRunFromCheckpoint(const DesignNodeList& nodes);
    void DesignRunFromPipe(const DesignNodeList& nodes, bool pipeOnly);
    void DesignCollapsedComponents(const DesignNodeList& nodes, iDesignDocument* editDocument);
    void DesignUncollapsedComponents(const DesignNodeList& nodes, iDesignDocument* editDocument);
    void DesignCheckpointComponents(const DesignNodeList& nodes, iDesignDocument* editDocument);
    void ReconfigureRunState();
    void DisableComponentDataCaches(const DesignNodeList& nodes);
    void AnalyzeProtocolNetworkForNextRun(const kestrel::Array<kestrel::iComponentInfo*>& changed, bool forced);
    void SetRunEntireProtocol();
    void GetProtocolStateInfo(kestrel::CProtocolStateInfo& state);

private:
    iDesignDocument& top() const;
    // The node standing for the edit's document in the top document, when the edit happened in a
    // subprotocol document; null otherwise.
    iDesignNode* subNodeOf(iDesignDocument* editDocument) const;
    void collapsedAround(iDesignNode* node, iDesignDocument* editDocument);
    static void markForDesign(iDesignNode* node);

    CProtocolDesigner& m_designer;
};

class CProtocolDesignerGuard {
public:
    CProtocolDesignerGuard(iDesignNode* node, int code);
    ~CProtocolDesignerGuard();
    CProtocolDesignerGuard(const CProtocolDesignerGuard&) = delete;
    CProtocolDesignerGuard& operator=(const CProtocolDesignerGuard&) = delete;

private:
    void DoDesign();

    // The guard that owns the report of an edit in progress on the document, or null.
    static CProtocolDesignerGuard* outerGuardOf(const iDesignDocument* document);

    iDesignDocument* m_document = nullptr;
    iDesignNode* m_node;
    int m_code;
    // The other nodes that guards inside this one stood for; reported with this guard's node.
    DesignNodeList m_innerNodes;
};
