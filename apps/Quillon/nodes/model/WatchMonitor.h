// CWatchMonitor: a document's register of which node each watch window watches.
#pragma once

#include "kestrel/Array.h"

class CLinkNode;
class CWyvNetView;

// Three parallel arrays, one entry per watch, appended at the end and removed from all three at
// once. The nodes and views are the document's; the monitor only points at them. A node keeps its
// watch id itself, and the document registers it under that id, so an entry's id is its node's.
class CWatchMonitor {
public:
    // The lowest of 35511-35513 not registered, or -1 when all three are (the caller tells the user).
    int GetNextAvailableWatchID() const;
    // Nothing for a null node or an id already registered (the first registration stays).
    void AddWatchNode(int id, CLinkNode* node, CWyvNetView* view);
    // The first entry of the id goes; an id not registered changes nothing.
    void RemoveWatchNode(int id);
    CLinkNode* GetWatchedNode(int id) const;
    int GetNodeIdx(int id) const;
    // The nodes recorded with the view, the newest watch first; none for a null view.
    void GetWatchNodesInView(const CWyvNetView* view, kestrel::Array<CLinkNode*>& nodes) const;
    // Every watch in order of registration, with its id.
    void GetWatches(kestrel::Array<CLinkNode*>& nodes, kestrel::Array<int>& ids) const;
    std::uint32_t GetCount() const { return m_ids.getSize(); }
    void RemoveAll();

private:
    kestrel::Array<CLinkNode*> m_nodes;
    kestrel::Array<int> m_ids;
    kestrel::Array<CWyvNetView*> m_views;
};
