// CWyvNetDoc::Private: the state of CWyvNetDoc, which only its own files see.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "document/ui/WyvNetDoc.h"
#include "document/ui/WyvNetDocNodes.h"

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

struct CWyvNetDoc::Private {
    NodeMap m_nodeMap{31};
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
};
