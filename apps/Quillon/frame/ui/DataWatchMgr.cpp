// CDataWatchMgr: the data-watch panes by id and the watched nodes they show.
#include "frame/ui/DataWatchMgr.h"

#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtWidgets/QDockWidget>

#include "nodes/model/DataWatchRules.h"
#include "nodes/ui/LinkNode.h"
#include "frame/ui/MainFrame.h"
#include "core/ui/PaneMessages.h"
#include "nodes/model/WatchMonitor.h"
#include "document/ui/WyvNetDoc.h"
#include "core/ui/WyvNetPane.h"
#include "connection/model/WyvNetUtils.h"
#include "core/ui/ProtocolWindows.h"
#include "appframe/DockingPanes.h"
#include "appframe/ImageList.h"
#include "kestrel/Guard.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Moves the watch panes between m_free and m_active so that they match the watched nodes of the
// active protocol. InitializeWatchPanes has to run first, as it stores the frame and fills m_free;
// no pane is made after that. Update compares the current watches with the bound panes, keeps
// those whose id is still watched, takes new ones from m_free and releases the rest through
// ReleaseWatch. Changes of session bypass Update and go to PreNotifyUpdate, which messages the
// panes without moving them.
constexpr const char16_t* kClass = u"CDataWatchMgr";
// What UpdatePanes and PreNotifyPanes call a change of session.
bool IsSessionChange(int what) { return what == 3 || what == 4; }

// The top-level document of the active protocol window, or null.
CWyvNetDoc* ActiveTopLevelDocument() {
    // The cast of a null or of another kind of document gives null, which Update treats as having
    // no watches.
    return dynamic_cast<CWyvNetDoc*>(iProtocolWindows::Get().GetActiveRootDoc());
}

constexpr int kIconSize = 16;

}  // namespace

QIcon CDataWatchMgr::GetWatchIcon(int number) {
    // Numbers outside 1 to MaxWatches get the null icon before the strip is loaded.
    if (number < 1 || number > CDataWatchRules::MaxWatches) {
        return QIcon();
    }
    appframe::ImageList icons(kIconSize, kIconSize);
    icons.AddStrip(QImage(QStringLiteral(":/quillon/bitmaps/950.png")), qRgb(255, 0, 255));
    return icons.GetIcon(number);
}

void CDataWatchMgr::InitializeWatchPanes(CMainFrame& frame) {
    kestrel::guarded(kClass, u"InitializeWatchPanes", [&] {
        m_frame = &frame;
        for (int id = CDataWatchRules::FirstWatchID; id <= CDataWatchRules::LastWatchID; ++id) {
            iWyvNetPane* pane = frame.CreateWatchPane(id);
            if (pane == nullptr) {
                int number = 0;
                CDataWatchRules::GetWatchNumber(id, number);
                // Panes made before the failing one stay in m_free, and the exception leaves
                // before the hiding loop below starts.
                throw kestrel::Exception(CDataWatchRules::CreateFailedFormat, number);
            }
            int number = 0;
            CDataWatchRules::GetWatchNumber(id, number);
            // The small icon of the pane and of its docking window.
            pane->setWindowIcon(GetWatchIcon(number));
            if (QDockWidget* dock = frame.GetDocking().pane(id)) {
                dock->setWindowIcon(pane->windowIcon());
            }
            // Held only for the insertion, to the end of this pass; creating the pane and setting
            // its icons happen without the lock.
            kestrel::Guard<kestrel::ForcedCriticalSection> hold(m_lock);
            m_free[id] = pane;
        }
        for (int id = CDataWatchRules::FirstWatchID; id <= CDataWatchRules::LastWatchID; ++id) {
            frame.HidePane(id);
        }
    });
}

// Example: 35511 and 35512 are bound and the watches now name 35512 and 35513. Both bound panes go
// to scratch, 35512 returns to m_active with its node, 35513 comes from m_free, and 35511, left in
// scratch, is released at the end.
void CDataWatchMgr::Update(int what) {
    kestrel::guarded(kClass, u"Update", [&] {
        kestrel::Guard<kestrel::ForcedCriticalSection> hold(m_lock);
        if (IsSessionChange(what)) {
            return;
        }
        // Counted before the document is looked up, so an update that finds no watches counts too.
        ++m_updates;
        CWyvNetDoc* doc = ActiveTopLevelDocument();
        kestrel::Array<CLinkNode*> nodes;
        kestrel::Array<int> ids;
        if (doc != nullptr) {
            doc->GetWatchedNodes()->GetWatches(nodes, ids);
        }
        if (nodes.getSize() == 0) {
            ReleaseAllWatches();
            return;
        }
        PaneMap scratch;
        // Empties m_active in one step; from here on, whatever is still in scratch at the end has
        // lost its watch.
        scratch.swap(m_active);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            const int id = ids[i];
            CLinkNode* node = nodes[i];
            // The pointer is checked before any use of the node. The id of a skipped node stays in
            // scratch, so its pane is released below unless another live node has the same id.
            if (!CLinkNode::IsLiveObject(node)) {
                continue;  // deleted without giving up its watch
            }
            // When two nodes carry one id, the second no longer finds it in scratch or m_free, but
            // finds the pane in m_active and rebinds it: the last node wins.
            if (const auto kept = scratch.find(id); kept != scratch.end()) {
                m_active[id] = kept->second;
                scratch.erase(kept);
                m_active[id]->SetLinkNode(node);
            } else if (CDataWatchRules::IsWatchID(id)) {
                ActivateOrCreateWatch(id, node);
                // Looked up again because ActivateOrCreateWatch binds nothing when the id has no
                // free pane.
                if (const auto now = m_active.find(id); now != m_active.end()) {
                    now->second->SetLinkNode(node);
                }
            }
        }
        while (!scratch.empty()) {
            // ReleaseWatch erases the entry, which is what ends the loop. The id is passed by
            // value and so outlives its map entry.
            ReleaseWatch(scratch, scratch.begin()->first);
        }
    });
}

// Refreshes the bindings first, so the pane brought up belongs to a current watch; with none
// active nothing is shown.
void CDataWatchMgr::Show() {
    kestrel::guarded(kClass, u"Show", [&] {
        Update(0);
        int first = 0;
        {
            kestrel::Guard<kestrel::ForcedCriticalSection> hold(m_lock);
            if (m_active.empty() || m_frame == nullptr) {
                return;
            }
            // The map is ordered by id, so this is the lowest one: 35512 when 35512 and 35513 are
            // active. The inner block ends the lock before ShowPane is called.
            first = m_active.begin()->first;
        }
        m_frame->ShowPane(first, false);
    });
}

iWyvNetPane* CDataWatchMgr::GetWatchPane(int id) const {
    return kestrel::guarded(kClass, u"GetWatchPane", [&]() -> iWyvNetPane* {
        const auto found = m_active.find(id);
        return found == m_active.end() ? nullptr : found->second;
    });
}

// Looks among the active panes first, then the free ones. While Update runs, a pane still waiting
// in scratch is in neither map and gives null.
iWyvNetPane* CDataWatchMgr::FindPane(int id) const {
    if (iWyvNetPane* active = GetWatchPane(id)) {
        return active;
    }
    const auto found = m_free.find(id);
    return found == m_free.end() ? nullptr : found->second;
}

// Only moves an existing pane from m_free to m_active and shows it; an unknown id or a null node
// changes nothing. The node is not bound here: Update calls SetLinkNode afterwards.
void CDataWatchMgr::ActivateOrCreateWatch(int id, CLinkNode* node) {
    kestrel::guarded(kClass, u"ActivateOrCreateWatch", [&] {
        const auto found = m_free.find(id);
        if (id < 0 || node == nullptr || found == m_free.end()) {
            return;
        }
        iWyvNetPane* pane = found->second;
        if (m_frame != nullptr) {
            m_frame->ShowPane(id, false);
        }
        m_active[id] = pane;
        m_free.erase(found);
    });
}

// The map is either m_active or Update's scratch, and the pane ends up in m_free in both cases. An
// id that is not in the map is ignored.
void CDataWatchMgr::ReleaseWatch(PaneMap& map, int id) {
    kestrel::guarded(kClass, u"ReleaseWatch", [&] {
        const auto found = map.find(id);
        if (found == map.end()) {
            return;
        }
        iWyvNetPane* pane = found->second;
        map.erase(found);
        // The pane changes maps before it is told to drop its node, so a lookup through
        // GetWatchPane during that call no longer finds it as active.
        m_free[id] = pane;
        // Without a watched node of its id the pane shows the state-0 message.
        if (pane != nullptr) {
            pane->SetLinkNode(nullptr);
        }
        if (m_frame != nullptr) {
            m_frame->HidePane(id);
        }
    });
}

void CDataWatchMgr::ReleaseAllWatches() {
    kestrel::guarded(kClass, u"ReleaseAllWatches", [&] {
        // Takes the first entry anew each time, since ReleaseWatch erases from the very map the
        // loop runs over.
        while (!m_active.empty()) {
            ReleaseWatch(m_active, m_active.begin()->first);
        }
    });
}

void CDataWatchMgr::PreNotifyUpdate(int what) {
    kestrel::guarded(kClass, u"PreNotifyUpdate", [&] {
        // The reverse of the test in Update: for a given value only one of the two methods acts.
        if (!IsSessionChange(what)) {
            return;
        }
        // Sent from copies: a pane's handler may ask the manager again.
        const PaneMap active = m_active;
        const PaneMap idle = m_free;
        for (const PaneMap* map : {&active, &idle}) {
            for (const auto& [id, pane] : *map) {
                PaneMessages::Send(pane, PaneMessages::ReloadOnNextUse{});
            }
        }
    });
}

int CDataWatchMgr::GetUpdateCount() const {
    // The lock is mutable so that this const method can take it.
    kestrel::Guard<kestrel::ForcedCriticalSection> hold(m_lock);
    return m_updates;
}
