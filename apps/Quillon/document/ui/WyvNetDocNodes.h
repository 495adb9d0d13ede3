// CWyvNetDocNodes: a protocol document's diagram searched by id, pipeline order, checkpoint or watch
// (iDiagramNodes), for the windows that hold an id and want the node or pipe it names.
#pragma once

#include "core/ui/DiagramNodes.h"

class CWyvNetDoc;

// One per document, living as long as it. UI thread only.
class CWyvNetDocNodes : public iDiagramNodes {
public:
    explicit CWyvNetDocNodes(CWyvNetDoc& doc) : m_doc(doc) {}

    CLinkNode* FindNodeByID(int id) override;
    CLink* FindLink(int fromId, bool fromPass, int toId) override;
    CLinkNode* FindPipeStartingNode(int order) override;
    CLinkNode* GetFirstPinnedComponent(int bits) override;
    CLinkNode* GetDWComponent(int watchId) override;
    CLinkNode* GetLinkNodeByCPID(const char16_t* cpid, int bits) override;

private:
    CWyvNetDoc& m_doc;
};
