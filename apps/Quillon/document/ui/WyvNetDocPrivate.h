// CWyvNetDoc::Private: the state of CWyvNetDoc, which only its own files see.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "document/ui/WyvNetDoc.h"
#include "document/ui/WyvNetDocNodes.h"

class CPort;

// What the last reorder left in the document: the nodes in reading order (every node of the
// document when whole), their links in the document's order after them, and where each node's
// links begin among those (one more entry than nodes). It stands while the document's change
// count stays at `at`; none is kept when the ports' order could come out otherwise in a later
// reorder (links that tie, or lead to no listed node).
struct KeptReadingOrder {
    std::uint64_t at = 0;
    bool whole = false;
    std::vector<CLinkNode*> nodes;
    std::vector<CGoLink*> links;
    std::vector<std::uint32_t> linksFrom;
};

// How the last whole reorder met the links of every node of the order it kept, for the reorder
// after a layout's moves: node by node in the kept order, each node's ports by type, each port's
// links as it lists them, each by its place among the kept order's links (links, with where each
// node's begin: one more entry than nodes); and of the ports with two links or more, which are
// ordered by their targets' places, where their links lie among those, with each link's target by
// its place among the kept order's nodes (-1 for one not listed; sortedFrom: where each node's such
// ports begin). It stands while the kept order stands and no diagram's structure has changed
// (CGoObject's count at `structureAt`): every port then lists the same links, with the same ends,
// and every link is a top-level object of the document still. Kept only from one reorder to the
// next.
struct KeptLinkWalk {
    struct SortedPort {
        CPort* port = nullptr;
        std::uint32_t from = 0;
        std::uint32_t count = 0;
        std::uint32_t targetsFrom = 0;
    };
    std::uint64_t structureAt = 0;
    std::vector<std::uint32_t> links;
    std::vector<std::uint32_t> linksFrom;
    std::vector<SortedPort> sorted;
    std::vector<std::uint32_t> sortedFrom;
    std::vector<int> targets;
};

// What the node map was last made of: the keys and nodes in the order they were put, and how many
// of them each bucket of its table holds. It stands while the map is as those puts left it (nothing
// else put, took or cleared, nobody was handed the map to edit) and they did not grow its table.
// The map's order of iteration, which the design checks and the state walks follow, is its buckets'
// order and, in each bucket, the reverse of the puts' order there: puts that differ from the last
// only in where entries alone in their buckets come give the same map, entries and order. A build
// that grew the table relinked its nodes, so the same puts into the grown one would give another
// order: such a build does not stand.
struct NodeMapPuts {
    struct Entry {
        int key = -1;
        CLinkNode* node = nullptr;
        bool operator==(const Entry&) const = default;
    };
    // The node's entry, under the key CWyvNetDocRules::NodeMapKey gives it; false, as there, for a
    // node the map keeps only when no repair is asked.
    static bool entryOf(CLinkNode* node, Entry& entry);
    // The map made by these puts, in their order; left as it is when that is what they make.
    void make(CWyvNetDoc::NodeMap& map, std::vector<Entry> puts);
    // The map emptied.
    void clear(CWyvNetDoc::NodeMap& map);

    bool stands = false;
    std::vector<Entry> entries;
    std::vector<std::uint32_t> inBucket;

private:
    // Whether the puts would make the map it holds now.
    bool makeSame(const CWyvNetDoc::NodeMap& map, const std::vector<Entry>& puts) const;
};

struct CWyvNetDoc::Private {
    NodeMap m_nodeMap{31};
    NodeMapPuts m_nodeMapPuts;
    std::uint32_t m_nodesStoppingRun = 0;
    CProtocolNode* m_root = nullptr;
    kestrel::Ptr<CQNServerConnection> m_connection;
    bool m_drawing = false;
    int m_historyGroups = 0;
    bool m_historyGroupRecorded = false;
    bool m_saved = false;
    bool m_showStickyNotes = true;
    int m_processTimeDisplay = 0;
    kestrel::WideString m_plainTitle;
    // The local file the protocol was read from, with its extension; empty for any other.
    kestrel::WideString m_localFile;
    std::uint64_t m_lastModifiedTime = 0;
    int m_sourceVersion = -3;
    int m_subprotocol = 0;
    // A subprotocol document shows a node of its parent's tree, except the stand-alone root that
    // MakeSubProtocol made, which is this document's own to free.
    bool m_ownsSubprotocolRoot = false;
    HistoryHolder m_history;
    std::unique_ptr<CWatchMonitor> m_watchMonitor;
    RunHolder m_run;
    bool m_debugRun = false;
    std::uint32_t m_stateNumber = 0;
    CFlowStatusData* m_runStatus = nullptr;
    CAutoParamMap m_autoParams;
    bool m_designEditing = false;
    std::unique_ptr<CProtocolDesigner> m_designer;
    ErrorsHolder m_errors;
    std::unique_ptr<CWyvNetDocNodes> m_lookups;
    std::optional<KeptReadingOrder> m_readingOrder;
    std::optional<KeptLinkWalk> m_linkWalk;
};
