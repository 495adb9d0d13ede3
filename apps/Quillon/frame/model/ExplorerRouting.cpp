// CExplorerRouting: the main window's way to its five explorer panes.
#include "frame/model/ExplorerRouting.h"

#include <string_view>

#include "connection/model/ComponentDefStruct.h"

namespace {

// Routes the main window's calls to pane pointers held in a fixed array, which this class never
// deletes. Lookups go through GetPane, so a bad index and an unset slot both come back as null.
// Ids reach an index through a map filled in the constructor and extended by SetLastActivePane.
// Keyboard focus decides the active pane first, and the remembered index is the fallback. Path
// searches and refreshes walk indices 0 to 2; the Network pane takes part only in GUID lookups and
// the focus test.
constexpr int kNetworkPaneIndex = 4;

}  // namespace

CExplorerRouting::CExplorerRouting()
    : m_indexOfId{{PaneIdOf(0), 0}, {PaneIdOf(1), 1}, {PaneIdOf(2), 2}, {PaneIdOf(3), 3},
                  {PaneIdOf(kNetworkPaneIndex), kNetworkPaneIndex}} {}

void CExplorerRouting::SetPane(int index, iExplorerPaneLink* pane) {
    if (index >= 0 && index < PaneCount) {
        m_panes[static_cast<std::size_t>(index)] = pane;
    }
}

iExplorerPaneLink* CExplorerRouting::GetPane(int index) const {
    return index >= 0 && index < PaneCount ? m_panes[static_cast<std::size_t>(index)] : nullptr;
}

iExplorerPaneLink* CExplorerRouting::GetPaneById(int id) const {
    const auto found = m_indexOfId.find(id);
    return found == m_indexOfId.end() ? nullptr : GetPane(found->second);
}

void CExplorerRouting::SetLastActivePane(int id) {
    // An id the map does not know joins it with index 0, as the panes' own ids do.
    m_lastActive = m_indexOfId.emplace(id, 0).first->second;
}

iExplorerPaneLink* CExplorerRouting::GetActivePane() const { return GetPane(GetActiveIndex()); }

iExplorerPaneLink* CExplorerRouting::GetFocusedCommandPane() const {
    for (int index : {0, 1, 2}) {
        iExplorerPaneLink* pane = GetPane(index);
        if (pane != nullptr && pane->HasFocus()) {
            return pane;
        }
    }
    return nullptr;
}

int CExplorerRouting::GetActiveIndex() const {
    // Pane 3 is not asked for focus, so it becomes the active one only through m_lastActive.
    for (int index : {1, 2, 0, kNetworkPaneIndex}) {
        iExplorerPaneLink* pane = GetPane(index);
        if (pane != nullptr && pane->HasFocus()) {
            return index;
        }
    }
    return m_lastActive;
}

int CExplorerRouting::PaneIdOf(int index) {
    static constexpr int kIds[PaneCount] = {35491, 35492, 35493, 35494, 35503};
    return index >= 0 && index < PaneCount ? kIds[index] : 0;
}

ComponentDefStruct* CExplorerRouting::FindItemPath(const kestrel::WideString& path) const {
    for (int index = 0; index <= 2; ++index) {
        iExplorerPaneLink* pane = GetPane(index);
        if (pane == nullptr) {
            return nullptr;
        }
        if (ComponentDefStruct* item = pane->FindItemPath(path)) {
            return item;
        }
    }
    return nullptr;
}

ComponentDefStruct* CExplorerRouting::FindItemPathByGuid(const kestrel::WideString& guid, bool includeNetwork,
                                                         bool anyServer, const CQNServerConnection* primary) const {
    for (int index = 0; index <= 2; ++index) {
        // Unlike the path search, a missing pane is skipped here and the next one is still asked.
        if (iExplorerPaneLink* pane = GetPane(index)) {
            if (ComponentDefStruct* item = pane->FindItemPathByGuid(guid)) {
                return item;
            }
        }
    }
    if (!includeNetwork && !anyServer) {
        return nullptr;
    }
    iExplorerPaneLink* network = GetPane(kNetworkPaneIndex);
    ComponentDefStruct* item = network != nullptr ? network->FindItemPathByGuid(guid) : nullptr;
    if (item == nullptr) {
        return nullptr;
    }
    // Without anyServer, a null primary rejects the hit even when includeNetwork is set.
    return anyServer || (primary != nullptr && item->connection.get() == primary) ? item : nullptr;
}

bool CExplorerRouting::FindAndSelectItem(const kestrel::WideString& path) const {
    for (int index = 0; index <= 2; ++index) {
        iExplorerPaneLink* pane = GetPane(index);
        if (pane == nullptr) {
            return false;
        }
        // A pane that holds the item but cannot show it leaves it to the next one.
        if (pane->FindItemPath(path) != nullptr && pane->LocateItem(path)) {
            return true;
        }
    }
    return false;
}

void CExplorerRouting::SetItemSelection(const ComponentDefStruct& item, bool showHelp) const {
    const std::u16string_view path(item.path.c_str() != nullptr ? item.path.c_str() : u"", item.path.getLength());
    int index = 0;
    if (path.starts_with(u"Protocols\\")) {
        // The match is case-sensitive and includes the backslash: "Protocols\A" picks pane 1,
        // while "protocols\A" or plain "Protocols" stays with pane 0.
        index = 1;
    } else if (path.starts_with(u"Components\\")) {
        index = 2;
    }
    iExplorerPaneLink* pane = GetPane(index);
    if (pane == nullptr || pane->IsFlatView()) {
        return;
    }
    pane->SelectItemOf(item.path, item.connection.get(), showHelp);
}

void CExplorerRouting::UpdateViews(int index, bool onlyIfChanged, bool useSearchState, const StampSource& stampOf) const {
    // The loop below uses its panes without a null test and relies on this check.
    if (GetPane(0) == nullptr || GetPane(1) == nullptr || GetPane(2) == nullptr) {
        return;
    }
    int first = 0;
    int last = 2;
    if (index != -1) {
        first = last = index == 0 || index == 1 ? index : 2;
    }
    for (int i = first; i <= last; ++i) {
        iExplorerPaneLink* pane = GetPane(i);
        // The stamp is fetched even for a forced refresh because UpdateView is given it; stampOf
        // must therefore hold a callable.
        const int stamp = stampOf(pane->GetTabName());
        if (stamp != pane->GetShownStamp() || !onlyIfChanged) {
            pane->UpdateView(stamp, useSearchState ? pane->IsShowingSearchList() : true);
        }
    }
}
