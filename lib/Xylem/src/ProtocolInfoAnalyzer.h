// CProtocolInfoAnalyzer: where a partial rerun of a protocol starts and what it must run.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"

namespace kestrel {

struct CProtocolStateInfo;

// The work of CProtocolInfo::AnalyzeProtocolNetwork, on the stack for one call. From the changed
// components and the state the last run left (asked by each component's local id as decimal text)
// it finds the affected set A (the changed components and what runs after them), the start
// branches above A, and in them the latest point a rerun can start from: a runnable checkpoint
// whose later components cover A (its checkpoint is resumed), else a start node run from scratch.
// A checkpoint that lies on only one of several paths between a split and a merge never becomes the
// start: the other paths would not run.
//
// Holds plain pointers into the protocol, which outlives the analyzer and is not changed meanwhile.
class CProtocolInfoAnalyzer {
public:
    CProtocolInfoAnalyzer(const iProtocolInfo* protocol, const CProtocolStateInfo& state);
    CProtocolInfoAnalyzer(const CProtocolInfoAnalyzer&) = delete;
    CProtocolInfoAnalyzer& operator=(const CProtocolInfoAnalyzer&) = delete;
    ~CProtocolInfoAnalyzer();

    // As CProtocolInfo::AnalyzeProtocolNetwork.
    bool AnalyzeProtocolNetwork(const Array<iComponentInfo*>& changed, iComponentInfo** startComponent,
                                bool& startAfter, Ptr<iComponentReferenceSet>& toRun);

private:
    // What CanBeRerunStartNode says of a node; the larger codes can start a rerun.
    enum RerunCode : int {
        kCannotStart = 0,
        kSkipNode = 1,            // the node itself can be left out
        kSkipBranch = 2,          // its whole branch can be left out: the entry needs no work
        kRunnableCheckpoint = 3,  // a checkpoint whose later components cover all of A
        kStartFromScratch = 4,    // a start node the rerun can begin with
    };
    // A candidate start branch: its start node, and whether it needs no more work.
    struct StartEntry {
        iComponentInfo* node;
        bool done;
    };
    using StartEntries = std::vector<StartEntry>;
    // The nodes of one path from a branch node towards a merge node, in the order found, and how
    // many of them can be skipped (kSkippedBranch once the path's first node skips its branch).
    struct PathRecord {
        std::vector<iComponentInfo*> nodes;
        int skipCount = 0;
    };
    static constexpr int kSkippedBranch = 10000;

    bool NeedAnalysis(const Array<iComponentInfo*>& changed);
    // Empties set (or makes it) and fills it with each non-null changed component and what runs
    // after it, and with what runs after start when start is given and not changed itself.
    void CompleteAllChangedComps(const Array<iComponentInfo*>& changed, const iComponentInfo* start,
                                 Ptr<iComponentReferenceSet>& set);
    bool FindRerunStartComps(iComponentInfo*& startComponent, bool& startAfter);
    void FindAllStartNodesInAffectedNetwork(const iComponentReferenceSet* set, StartEntries& entries);
    void QuickExamineSubNetwork(StartEntries& entries);
    bool AnalyzeSubNetwork(StartEntries& entries, iComponentInfo*& startComponent, bool& startAfter);
    int CanBeRerunStartNode(iComponentInfo* node);
    iComponentInfo* AnalyzeBranch(StartEntry& entry, int code);
    void FindRunnableNodesInBranch(iComponentInfo* node, iEditableComponentReferenceSet& runnable);
    void FindNodesInClosedBranches(const std::vector<iComponentInfo*>& mergeNodes);
    void FindBranchedNodesClosedInBetween(iComponentInfo* branch, iComponentInfo* merge);
    void GetNodesInBetween(iComponentInfo* from, iComponentInfo* to, PathRecord& path);

    // The run state's key of a component: its local id in decimal, in m_idText.
    const char16_t* idOf(const iComponentInfo* component);
    // What runs after the component (with it, when includeSelf), as the protocol answers it.
    Ptr<iComponentReferenceSet> subsequentNodes(const iComponentInfo* component, bool includeSelf) const;
    bool affects(const iComponentInfo* component) const;

    const iProtocolInfo* m_protocol;
    const CProtocolStateInfo& m_state;
    Ptr<iComponentReferenceSet> m_startNodes;
    Ptr<iComponentReferenceSet> m_affected;
    std::vector<std::pair<iComponentInfo*, iComponentInfo*>> m_examinedPairs;
    std::vector<iComponentInfo*> m_closedBranchNodes;
    StartEntries m_startEntries;
    WideString m_idText;
};

}  // namespace kestrel
