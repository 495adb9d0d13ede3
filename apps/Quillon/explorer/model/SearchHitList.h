// CSearchHitList: the ordered search hits of one explorer pane: collected from the pane's tree,
// narrowed while the search text only grows, sorted by relevance or a column, re-ranked when an
// item's usage score rises. CSearchListSorter decides the order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "connection/model/ComponentDefStruct.h"
#include "explorer/model/ExplorerTree.h"
#include "explorer/model/SearchHelper.h"
#include "kestrel/BaseString.h"

class iSearchPane;

// One hit: a copy of the tree item's record, the tree item and how it matched.
struct HitListStruct {
    ComponentDefStruct* item = nullptr;
    ExplorerTreeItem treeItem = nullptr;
    SearchHitInfo info;
    // The place of the item's name among the names of the walk's hits in the natural order (equal
    // names share it), given when the hits are first sorted; refinements keep it.
    std::uint32_t nameRank = 0;
    // The item's usage score as relevance ranks it, read with the name's rank and kept up to date
    // by ReorderHitList.
    double rankScore = 0.0;
};

struct HitListSortInfo {
    bool byRelevance = true;
    kestrel::WideString fieldName;
    bool ascending = false;
};

class CSearchListSorter {
public:
    CSearchListSorter(const kestrel::WideString& text, const HitListSortInfo& sort);
    // Negative when a comes first, 0 for equal, positive when b does.
    int Compare(const HitListStruct* a, const HitListStruct* b) const;
    int CompareByName(const ComponentDefStruct* a, const ComponentDefStruct* b, bool forceAscending) const;
    // Relevance: kind, then usage score, then (both unused, all in name) the first token at the
    // start, then the names in natural order.
    static int DefaultCompare(const HitListStruct* a, const HitListStruct* b);
    // The name written so that two such keys compare as plain texts in the order the names compare
    // in (A-Z folded, runs of digits by value, leading zeros skipped): letters folded, and each run
    // of digits as "0", its length without the leading zeros as one unit, then those digits. Every
    // digit orders against every other character alike, so the marker "0" stands for the run's first
    // digit there.
    static std::u16string NaturalKey(const kestrel::WideString& name);
    static void AppendNaturalKey(const kestrel::WideString& name, std::u16string& key);

private:
    kestrel::WideString m_text;
    HitListSortInfo m_sort;
};

class CSearchHitList {
public:
    explicit CSearchHitList(iSearchPane& pane);
    ~CSearchHitList();
    CSearchHitList(const CSearchHitList&) = delete;
    CSearchHitList& operator=(const CSearchHitList&) = delete;

    // Brings the list up to date for the text: nothing for the same text (unless forced), a
    // refinement when the text only grows after a complete walk, else a new walk; then sorts.
    void GenerateHitList(const kestrel::WideString& text, bool force, const HitListSortInfo* sort);
    void RegenerateHitList(const kestrel::WideString& text);
    void RefineHitList(const kestrel::WideString& text);
    void InternalSortHitList(const HitListSortInfo* sort);
    void SortHitListByField(const kestrel::WideString& fieldName, bool ascending);
    // False (field empty, ascending) in relevance order.
    bool GetSortingInfo(kestrel::WideString& fieldName, bool& ascending) const;
    // Moves the hit of the item (same server object, path A-Z folded) to its rank by relevance;
    // its new index, or -1.
    int ReorderHitList(ComponentDefStruct* item);
    void ClearHitList();

    HitListStruct* GetFirstHit();
    HitListStruct* GetLastHit();
    // After the end the walk starts again at the first hit.
    HitListStruct* GetNextHit();
    HitListStruct* GetPrevHit();
    HitListStruct* GetHitListStructAt(int index);
    int FindHitByTreeItem(ExplorerTreeItem treeItem) const;

    int GetCount() const { return static_cast<int>(m_hits.size()); }
    const kestrel::WideString& GetSearchText() const { return m_text; }
    bool NeedsRegenerate() const { return m_needsRegenerate; }
    // How many records the pool has made (each is handed out again once given back).
    int GetPooledRecordCount() const { return static_cast<int>(m_pool.size()); }

private:
    ComponentDefStruct* takeRecord(const ComponentDefStruct& from);
    void giveBack(ComponentDefStruct* record);
    void ClearItem(HitListStruct& hit);
    CSearchHelper makeHelper(const kestrel::WideString& text) const;
    // Sorts by relevance, or by name, through keys read once per hit.
    void sortByRankKeys();
    // Gives each hit its name's rank and its score, once per walk.
    void rankHits();

    iSearchPane& m_pane;
    std::vector<std::unique_ptr<HitListStruct>> m_hits;
    bool m_needsRegenerate = true;
    bool m_hitsRanked = false;
    // The walk's test for hidden items: whether it had tokens (without them every item is a hit)
    // and its switch.
    bool m_walkHadTokens = false;
    bool m_walkIncludedHidden = false;
    int m_cursor = -1;
    kestrel::WideString m_text;
    HitListSortInfo m_sort;
    std::vector<std::unique_ptr<ComponentDefStruct>> m_pool;
    std::vector<ComponentDefStruct*> m_free;
};
