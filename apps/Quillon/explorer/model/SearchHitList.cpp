// CSearchHitList and CSearchListSorter: collecting, refining, ordering and walking the hits.
#include "explorer/model/SearchHitList.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "connection/model/ServerConnection.h"
#include "explorer/model/SearchPane.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrel/CText.h"
#include "kestrelCore/TextLists.h"

namespace {

// Collects the hits of a walk through the explorer tree, narrows them as the text grows, orders
// them and steps through them. GenerateHitList either walks the tree anew or drops hits from the
// present list, and sorts afterwards. The relevance and name orders use ranks taken once per walk,
// while the other fields go through CSearchListSorter. Each hit holds a pooled copy of its item's
// record, which goes back to the pool when the hit is dropped. Collecting and sorting both reset
// the cursor that the stepping methods share.
constexpr const char16_t* kHitListClass = u"CSearchHitList";
constexpr const char16_t* kSorterClass = u"CSearchListSorter";
// A-Z folded, runs of digits by value.
constexpr unsigned int kNatural = 3;

int natural(const kestrel::WideString& a, const kestrel::WideString& b) {
    return kestrel::util::strcmpAdvanced(a.isEmpty() ? u"" : a.c_str(), b.isEmpty() ? u"" : b.c_str(), kNatural);
}

kestrel::WideString locationOf(const ComponentDefStruct& item) {
    // Stays empty for a record without a server, so such items tie on location and are ordered by
    // name.
    kestrel::WideString host;
    if (item.connection.get() != nullptr) {
        item.connection->GetServerHostAndPort(host);
    }
    return host;
}

}  // namespace

CSearchListSorter::CSearchListSorter(const kestrel::WideString& text, const HitListSortInfo& sort)
    : m_text(text), m_sort(sort) {}

int CSearchListSorter::Compare(const HitListStruct* a, const HitListStruct* b) const {
    // This value stands when the comparison breaks off with an error.
    int result = -1;
    kestrel::guardedCatch(kSorterClass, u"Compare", [&] {
        if (a == nullptr || b == nullptr || (!m_sort.byRelevance && m_sort.fieldName.isEmpty())) {
            result = 0;
            return;
        }
        if (m_sort.byRelevance) {
            result = DefaultCompare(a, b);
            return;
        }
        const kestrel::WideString& field = m_sort.fieldName;
        if (field.equalsNoCase(u"Name")) {
            result = CompareByName(a->item, b->item, false);
            return;
        }
        if (field.equalsNoCase(u"Date")) {
            const std::int64_t ta = a->item->registrationTime;
            const std::int64_t tb = b->item->registrationTime;
            // Equal dates give 0 with no look at the names. For times 5 and 9, ascending gives
            // true == true and so -1; descending gives true == false and so 1.
            result = ta == tb ? 0 : ((ta < tb) == m_sort.ascending ? -1 : 1);
            return;
        }
        kestrel::WideString textA;
        kestrel::WideString textB;
        if (field.equalsNoCase(u"Author")) {
            textA = a->item->owner;
            textB = b->item->owner;
        } else if (field.equalsNoCase(u"Location")) {
            textA = locationOf(*a->item);
            textB = locationOf(*b->item);
        }
        // A field name not known here leaves both texts empty, so the names alone decide.
        int order = natural(textA, textB);
        if (order == 0) {
            order = natural(a->item->name, b->item->name);
        }
        // The sign is turned after the tie-break, so a descending order runs the names of equal
        // authors backwards too.
        result = m_sort.ascending ? order : -order;
    });
    return result;
}

int CSearchListSorter::CompareByName(const ComponentDefStruct* a, const ComponentDefStruct* b, bool forceAscending) const {
    int result = -1;
    kestrel::guardedCatch(kSorterClass, u"CompareByName", [&] {
        // Descending swaps the arguments, so equal names still give 0.
        result = m_sort.ascending || forceAscending ? natural(a->name, b->name) : natural(b->name, a->name);
    });
    return result;
}

// The relevance order: kind first, then the score, then for unused items a match at the start of
// the name, then the name. An unused hit with every token in its name thus stands before a much
// used one that matched only through its description. sortByRankKeys repeats these steps on its
// keys, so a change here has to be made there as well.
int CSearchListSorter::DefaultCompare(const HitListStruct* a, const HitListStruct* b) {
    int result = -1;
    kestrel::guardedCatch(kSorterClass, u"DefaultCompare", [&] {
        if (a->info.kind != b->info.kind) {
            result = a->info.kind > b->info.kind ? -1 : 1;
            return;
        }
        const double sa = a->item->GetHitScore(false);
        const double sb = b->item->GetHitScore(false);
        if (std::isnan(sa) || std::isnan(sb)) {
            result = 1;
            return;
        }
        if (sa != sb) {
            result = sa > sb ? -1 : 1;
            return;
        }
        // Both scores are equal at this point, so testing one of them covers both.
        if (sa <= 0.0 && a->info.kind == 2 && a->info.firstAtStart != b->info.firstAtStart) {
            result = a->info.firstAtStart ? -1 : 1;
            return;
        }
        result = natural(a->item->name, b->item->name);
    });
    return result;
}

std::u16string CSearchListSorter::NaturalKey(const kestrel::WideString& name) {
    std::u16string key;
    AppendNaturalKey(name, key);
    return key;
}

// Appends a form of the name that plain character comparison puts in natural order. Each run of
// digits becomes a "0", its length as one character, and the digits: "7" carries length 1 and "12"
// length 2, so 7 comes before 12 although "1" is below "7".
void CSearchListSorter::AppendNaturalKey(const kestrel::WideString& name, std::u16string& key) {
    if (name.isEmpty()) {
        return;
    }
    const char16_t* at = name.c_str();
    const char16_t* const end = at + name.getLength();
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    while (at < end) {
        if (!isDigit(*at)) {
            key += kestrel::foldAscii(*at++);
            continue;
        }
        // Leading zeros would lengthen the run without raising its value. Without them "007" and
        // "7" give the same key, and a run of zeros has length 0, below every other number.
        while (at < end && *at == u'0') {
            ++at;
        }
        const char16_t* const run = at;
        while (at < end && isDigit(*at)) {
            ++at;
        }
        // Marks the run as a digit, so that against any other character it sorts where a digit
        // would.
        key += u'0';
        // The length has to fit one 16-bit unit; runs longer than 0xFFFF digits share the top
        // value.
        key += static_cast<char16_t>(std::min<std::ptrdiff_t>(at - run, 0xFFFF));
        key.append(run, at);
    }
}

CSearchHitList::CSearchHitList(iSearchPane& pane) : m_pane(pane) {}

CSearchHitList::~CSearchHitList() { ClearHitList(); }

CSearchHelper CSearchHitList::makeHelper(const kestrel::WideString& text) const {
    // The pane's switches are read afresh for each helper: the flat view adds owner and date to
    // the texts searched, and a pane of several servers adds the host.
    return CSearchHelper(text, m_pane.FindsEverywhere(), m_pane.IsFlatView(), !m_pane.IsSingleServerPane());
}

// m_pool owns every record made, and m_free points to those not in use. A new record is made only
// when none is free.
ComponentDefStruct* CSearchHitList::takeRecord(const ComponentDefStruct& from) {
    ComponentDefStruct* record = nullptr;
    if (!m_free.empty()) {
        record = m_free.back();
        m_free.pop_back();
    } else {
        // The pool holds pointers, so records keep their address while the vector grows.
        m_pool.push_back(std::make_unique<ComponentDefStruct>());
        record = m_pool.back().get();
    }
    *record = from;
    return record;
}

void CSearchHitList::giveBack(ComponentDefStruct* record) {
    if (record != nullptr) {
        // Its texts are overwritten when it is handed out again; only the server is let go now.
        record->connection = kestrel::Ptr<CQNServerConnection>();
        m_free.push_back(record);
    }
}

void CSearchHitList::ClearItem(HitListStruct& hit) {
    kestrel::guarded(kHitListClass, u"ClearItem", [&] {
        giveBack(hit.item);
        // Cleared so that a second call gives nothing back; a record listed twice in m_free would
        // be handed to two hits.
        hit.item = nullptr;
        hit.treeItem = nullptr;
    });
}

void CSearchHitList::ClearHitList() {
    // The records go back before the hits are destroyed. Otherwise they would stay in the pool
    // without ever being free again.
    for (const std::unique_ptr<HitListStruct>& hit : m_hits) {
        ClearItem(*hit);
    }
    m_hits.clear();
    m_cursor = -1;
    m_needsRegenerate = true;
    m_hitsRanked = false;
}

void CSearchHitList::GenerateHitList(const kestrel::WideString& text, bool force, const HitListSortInfo* sort) {
    kestrel::guarded(kHitListClass, u"GenerateHitList", [&] {
        if (!force) {
            if (m_text == text) {
                return;
            }
            // Dropping hits is enough only when a finished walk stands behind the list and the new
            // text extends the old one. "gel" to "gel r" refines; going back to "gel" walks the
            // tree again, as the hits dropped are needed once more.
            if (!m_needsRegenerate && !m_text.isEmpty() && CSearchHelper::IsRefineSearch(m_text, text)) {
                RefineHitList(text);
                InternalSortHitList(sort);
                return;
            }
        }
        RegenerateHitList(text);
        InternalSortHitList(sort);
    });
}

void CSearchHitList::RegenerateHitList(const kestrel::WideString& text) {
    kestrel::guarded(kHitListClass, u"RegenerateHitList", [&] {
        // Also marks the list as unfinished. Only a walk that reaches its end takes the mark away.
        ClearHitList();
        m_text = text;
        iExplorerTree* tree = m_pane.GetSearchTree();
        if (tree == nullptr) {
            return;
        }
        CSearchHelper helper = makeHelper(text);
        // Noted for RefineHitList: a walk without tokens lets hidden items through, so its hits
        // still need that test.
        m_walkHadTokens = !helper.GetTokens().empty();
        m_walkIncludedHidden = m_pane.FindsEverywhere();
        SearchHitInfo info;
        ExplorerTreeItem found = tree->FindNextSearchHit(helper, nullptr, info);
        while (true) {
            // Asked after each step, before the hit is stored. A list cut short is thrown away,
            // and with the mark still set no refinement can build on it.
            if (m_pane.IsUpdateInterrupted()) {
                ClearHitList();
                return;
            }
            if (found == nullptr) {
                break;
            }
            const ComponentDefStruct* record = tree->GetItemRecord(found);
            // Without tokens the helper accepts folders as well, so they are kept out here.
            if (record != nullptr && !record->isFolder) {
                auto hit = std::make_unique<HitListStruct>();
                hit->item = takeRecord(*record);
                hit->treeItem = found;
                hit->info = info;
                m_hits.push_back(std::move(hit));
            }
            // Without tokens the helper leaves info untouched, so the last hit's values must not
            // remain in it.
            info = SearchHitInfo();
            found = tree->FindNextSearchHit(helper, found, info);
        }
        m_needsRegenerate = false;
    });
}

void CSearchHitList::RefineHitList(const kestrel::WideString& text) {
    kestrel::guarded(kHitListClass, u"RefineHitList", [&] {
        m_cursor = -1;
        m_text = text;
        CSearchHelper helper = makeHelper(text);
        // Every hit passed the walk's test for hidden items, and its record is the walk's copy.
        helper.SetItemsKnownShown(m_walkHadTokens && m_pane.FindsEverywhere() == m_walkIncludedHidden);
        // One pass that keeps the hits still matching in their order; the others go.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_hits.size(); ++i) {
            HitListStruct& hit = *m_hits[i];
            // Also rewrites the hit's info, since with the new tokens its kind and its match at
            // the start may differ.
            if (helper.IsSearchHit(hit.item, hit.info)) {
                // kept never passes i, so no hit still to be tested is overwritten. Of four hits
                // with the second failing, 0 stays, 2 goes to 1, 3 goes to 2, and the list is cut
                // to three.
                m_hits[kept++] = std::move(m_hits[i]);
            } else {
                ClearItem(hit);
            }
        }
        m_hits.resize(kept);
    });
}

void CSearchHitList::InternalSortHitList(const HitListSortInfo* sort) {
    kestrel::guarded(kHitListClass, u"InternalSortHitList", [&] {
        if (sort != nullptr) {
            // SortHitListByField passes m_sort itself, which needs no copy.
            if (sort != &m_sort) {
                m_sort = *sort;
            }
        } else if (!m_text.isEmpty()) {
            // With a text the default is relevance, which does not use the direction; without one
            // it is the name, ascending.
            m_sort = HitListSortInfo{true, kestrel::WideString(u""), false};
        } else {
            m_sort = HitListSortInfo{false, kestrel::WideString(u"Name"), true};
        }
        if (m_hits.size() > 1) {
            if (m_sort.byRelevance || m_sort.fieldName.equalsNoCase(u"Name")) {
                sortByRankKeys();
            } else {
                const CSearchListSorter sorter(m_text, m_sort);
                const auto before = [&](const std::unique_ptr<HitListStruct>& a, const std::unique_ptr<HitListStruct>& b) {
                    // A sort may compare an element with itself and must get false, but Compare
                    // can return -1 after an error.
                    return a != b && sorter.Compare(a.get(), b.get()) < 0;
                };
                // A refinement mostly leaves the order as it was: one pass tells.
                if (!std::is_sorted(m_hits.begin(), m_hits.end(), before)) {
                    std::stable_sort(m_hits.begin(), m_hits.end(), before);
                }
            }
        }
        // An index from before the sort may now point to another hit.
        m_cursor = -1;
    });
}

// The orders a keystroke asks for (relevance, and the names with an empty text) over tens of
// thousands of hits: each hit's kind, score and name rank go into a compact key, the keys are
// sorted, and the hits follow them. The order is the sorter's; hits that compare equal keep the
// order they had. A score that is not a number ranks below every number (the sorter's own answer
// for it orders nothing).
void CSearchHitList::sortByRankKeys() {
    struct RankKey {
        int kind;
        double score;
        bool firstAtStart;
        std::uint32_t nameRank;
        std::uint32_t position;
    };
    // Must come first: the keys copy each hit's score and name rank.
    rankHits();
    const bool byRelevance = m_sort.byRelevance;
    const bool ascending = m_sort.ascending;
    std::vector<RankKey> keys;
    keys.reserve(m_hits.size());
    for (std::size_t i = 0; i < m_hits.size(); ++i) {
        const HitListStruct& hit = *m_hits[i];
        // For the name order the score is a filler that the comparison never reads.
        keys.push_back({hit.info.kind, byRelevance ? hit.rankScore : 0.0, hit.info.firstAtStart, hit.nameRank,
                        static_cast<std::uint32_t>(i)});
    }
    const auto before = [byRelevance, ascending](const RankKey& a, const RankKey& b) {
        if (byRelevance) {
            if (a.kind != b.kind) {
                return a.kind > b.kind;
            }
            if (a.score != b.score) {
                return a.score > b.score;
            }
            if (a.score <= 0.0 && a.kind == 2 && a.firstAtStart != b.firstAtStart) {
                return a.firstAtStart;
            }
        }
        if (a.nameRank != b.nameRank) {
            // Relevance always takes names upwards. In a descending name order, ranks 2 and 5 give
            // true == false, so 2 does not come first.
            return (a.nameRank < b.nameRank) == (byRelevance || ascending);
        }
        // No two keys share a position, so the plain sort below keeps ties in their earlier order.
        return a.position < b.position;
    };
    // A refinement mostly leaves the order as it was: one pass tells.
    if (std::is_sorted(keys.begin(), keys.end(), before)) {
        return;
    }
    std::sort(keys.begin(), keys.end(), before);
    std::vector<std::unique_ptr<HitListStruct>> sorted;
    sorted.reserve(m_hits.size());
    for (const RankKey& key : keys) {
        // Each position occurs once, so each hit is moved once; m_hits holds empty pointers until
        // the next assignment.
        sorted.push_back(std::move(m_hits[key.position]));
    }
    m_hits = std::move(sorted);
}

// The names are sorted once, as keys in one buffer; a refinement only drops hits, so the ranks
// stay in order. A score that cannot be had is logged and counts as unused; one that is not a
// number ranks below every number.
void CSearchHitList::rankHits() {
    // Only ClearHitList takes this flag back, so the scores stay those of the first sort after the
    // walk, apart from a hit that ReorderHitList updates.
    if (m_hitsRanked) {
        return;
    }
    for (const std::unique_ptr<HitListStruct>& hit : m_hits) {
        double score = 0.0;
        // Guarded hit by hit, so one failure leaves that score at 0.0 and the others are still
        // fetched.
        kestrel::guardedCatch(kSorterClass, u"DefaultCompare", [&] { score = hit->item->GetHitScore(false); });
        // NaN compares false with everything, which would break the strict order that std::sort
        // relies on.
        hit->rankScore = std::isnan(score) ? -std::numeric_limits<double>::infinity() : score;
    }
    // Offsets instead of views, because the buffer may move while names are still being added.
    struct NameKey {
        std::size_t offset;
        std::size_t length;
        HitListStruct* hit;
    };
    std::u16string buffer;
    std::vector<NameKey> names;
    names.reserve(m_hits.size());
    for (const std::unique_ptr<HitListStruct>& hit : m_hits) {
        const std::size_t offset = buffer.size();
        CSearchListSorter::AppendNaturalKey(hit->item->name, buffer);
        names.push_back({offset, buffer.size() - offset, hit.get()});
    }
    const auto viewOf = [&buffer](const NameKey& name) { return std::u16string_view(buffer).substr(name.offset, name.length); };
    std::sort(names.begin(), names.end(), [&](const NameKey& a, const NameKey& b) { return viewOf(a) < viewOf(b); });
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Equal names share a rank, so later steps can tell a tie: the keys a, a, b get 0, 0, 1.
        if (i > 0 && viewOf(names[i]) != viewOf(names[i - 1])) {
            ++rank;
        }
        names[i].hit->nameRank = rank;
    }
    m_hitsRanked = true;
}

void CSearchHitList::SortHitListByField(const kestrel::WideString& fieldName, bool ascending) {
    kestrel::guarded(kHitListClass, u"SortHitListByField", [&] {
        m_sort.byRelevance = false;
        m_sort.fieldName = fieldName;
        m_sort.ascending = ascending;
        InternalSortHitList(&m_sort);
    });
}

bool CSearchHitList::GetSortingInfo(kestrel::WideString& fieldName, bool& ascending) const {
    if (m_sort.byRelevance) {
        // Relevance has no field to show, so the caller gets false with an empty name and
        // ascending.
        fieldName = u"";
        ascending = true;
        return false;
    }
    fieldName = m_sort.fieldName;
    ascending = m_sort.ascending;
    return true;
}

// Moves the hit of an item whose score has changed towards the front, without sorting the whole
// list, and returns its new index, or -1 when the item is null or not in the list.
int CSearchHitList::ReorderHitList(ComponentDefStruct* item) {
    return kestrel::guarded(kHitListClass, u"ReorderHitList", [&] {
        if (item == nullptr) {
            return -1;
        }
        int at = -1;
        for (std::size_t i = 0; i < m_hits.size() && at < 0; ++i) {
            const ComponentDefStruct* record = m_hits[i]->item;
            // The hits hold copies, so the item is recognised by server and path rather than by
            // its address.
            if (record->connection.get() == item->connection.get() && record->path.equalsNoCase(item->path)) {
                at = static_cast<int>(i);
            }
        }
        if (at < 0) {
            return -1;
        }
        item->GetHitScore(false);
        HitListStruct* moving = m_hits[static_cast<std::size_t>(at)].get();
        // The hit's own copy takes the new score.
        moving->item->hitScore = item->hitScore;
        moving->rankScore = std::isnan(item->hitScore) ? -std::numeric_limits<double>::infinity() : item->hitScore;
        int target = at;
        // Only a strictly better hit passes its neighbour. With scores 9, 5, 3, 1 of one kind, the
        // last rising to 6 passes 3 and 5 and stops behind 9, at index 1.
        while (target > 0 && CSearchListSorter::DefaultCompare(moving, m_hits[static_cast<std::size_t>(target - 1)].get()) < 0) {
            --target;
        }
        std::unique_ptr<HitListStruct> taken = std::move(m_hits[static_cast<std::size_t>(at)]);
        m_hits.erase(m_hits.begin() + at);
        // target is never behind at, so the erase has not shifted it.
        m_hits.insert(m_hits.begin() + target, std::move(taken));
        return target;
    });
}

HitListStruct* CSearchHitList::GetFirstHit() {
    m_cursor = m_hits.empty() ? -1 : 0;
    return m_cursor < 0 ? nullptr : m_hits.front().get();
}

HitListStruct* CSearchHitList::GetLastHit() {
    // An empty list gives -1, the value for no current hit.
    m_cursor = static_cast<int>(m_hits.size()) - 1;
    return m_cursor < 0 ? nullptr : m_hits.back().get();
}

HitListStruct* CSearchHitList::GetNextHit() {
    // With no current hit the walk starts at the front, so two hits give the first, the second,
    // null, and then the first again.
    if (m_cursor < 0) {
        return GetFirstHit();
    }
    if (++m_cursor >= static_cast<int>(m_hits.size())) {
        m_cursor = -1;
        return nullptr;
    }
    return m_hits[static_cast<std::size_t>(m_cursor)].get();
}

HitListStruct* CSearchHitList::GetPrevHit() {
    // Stepping back from the first hit ends the walk; the next call of GetNextHit starts at the
    // front.
    if (m_cursor <= 0) {
        m_cursor = -1;
        return nullptr;
    }
    --m_cursor;
    return m_hits[static_cast<std::size_t>(m_cursor)].get();
}

HitListStruct* CSearchHitList::GetHitListStructAt(int index) {
    // Does not move the cursor, so a lookup by index leaves a walk where it was.
    return index < 0 || index >= static_cast<int>(m_hits.size()) ? nullptr : m_hits[static_cast<std::size_t>(index)].get();
}

int CSearchHitList::FindHitByTreeItem(ExplorerTreeItem treeItem) const {
    // Hits without a tree item hold null too, so null must not be searched for.
    if (treeItem == nullptr) {
        return -1;
    }
    for (std::size_t i = 0; i < m_hits.size(); ++i) {
        if (m_hits[i]->treeItem == treeItem) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
