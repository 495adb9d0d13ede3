// CWyvNetDoc::Private: the state of CWyvNetDoc, which only its own files see.
#pragma once

#include "document/ui/WyvNetDoc.h"
#include "document/ui/WyvNetDocNodes.h"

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
};
