// CMainFrame: what a run or a change of session tells the panes, the data-watch panes and the
// close of a comparison window.
#include <QtWidgets/QDockWidget>

#include "browser/model/AppCatalogHelper.h"
#include "frame/ui/MainFramePrivate.h"
#include "frame/ui/DataWatchMgr.h"
#include "core/ui/PaneMessages.h"
#include "document/ui/WyvNetDoc.h"
#include "core/ui/WyvNetPane.h"
#include "frame/ui/WyvNetPaneFactory.h"
#include "frame/model/WyvNetPaneTable.h"
#include "connection/model/WyvNetUtils.h"
#include "view/ui/WyvNetView.h"
#include "appframe/ChildFrame.h"
#include "appframe/DockingPanes.h"
#include "appframe/MdiArea.h"
#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Passes news of runs and session changes on to the panes, and creates and refreshes the
// data-watch panes. UpdatePanes sorts a notice by its code into the console path or the session
// path, while PreNotifyPanes prepares the watches for a session notice. NotifyWatchWindows
// refreshes the watches through UpdateWatchesOnce, and the shared flag m_suppressWatchUpdate keeps
// a notification that arrives during that refresh from starting another. Panes are found by id,
// through m_paneMap, GetWyvNetPane or the watch manager, and may be null.
constexpr const char16_t* kClass = u"CMainFrame";
// The flags of UpdatePanesForCadence.
constexpr unsigned int kShowConsole = 0x1;
// A separate bit from kShowConsole, so both can be set; with 0x11 the create branch is taken,
// because it is tested first.
constexpr unsigned int kMakeConsole = 0x10;

// Whether the window shows a protocol comparison.
bool IsComparisonWindow(const QWidget* window) {
    // Both casts yield null for null input, so a null window, another kind of window and a frame
    // without a document all answer false.
    const auto* frame = qobject_cast<const appframe::ChildFrame*>(window);
    const auto* doc = frame == nullptr ? nullptr : dynamic_cast<const CWyvNetDoc*>(frame->document());
    return doc != nullptr && doc->IsDiffDocument();
}

}  // namespace

// Code 0 uses the flags to choose how the console is fetched; codes 3 and 4 are session changes
// and ignore the flags. Other codes do nothing.
void CMainFrame::UpdatePanes(int what, unsigned int flags) {
    kestrel::guarded(kClass, u"UpdatePanes", [&] {
        if (what == 0) {
            UpdatePanesForCadence(flags);
        } else if (what == 3 || what == 4) {
            UpdatePanesForChangeSession(what);
        }
    });
}

void CMainFrame::PreNotifyPanes(int what) {
    kestrel::guarded(kClass, u"PreNotifyPanes", [&] {
        if (what != 3 && what != 4) {
            return;
        }
        // Looked up with find, because operator[] would insert a null entry for a pane that does
        // not exist yet.
        const auto autoWatch = d->m_paneMap.find(WyvNetPanes::AutoWatch);
        // Only an Auto Watch pane that is in front gets the message; the watch manager below is
        // told in either case.
        if (autoWatch != d->m_paneMap.end() && autoWatch->second != nullptr && d->m_docking->isPaneInFront(WyvNetPanes::AutoWatch)) {
            PaneMessages::Send(autoWatch->second, PaneMessages::ReloadOnNextUse{});
        }
        d->m_watchMgr->PreNotifyUpdate(what);
    });
}

void CMainFrame::UpdatePanesForCadence(unsigned int flags) {
    kestrel::guarded(kClass, u"UpdatePanesForCadence", [&] {
        iWyvNetPane* console = nullptr;
        // With neither flag set the method returns before it touches the pane, so a plain run
        // notice, such as UpdatePanes(0, 0), neither creates nor shows the console.
        if ((flags & kMakeConsole) != 0) {
            console = GetWyvNetPane(WyvNetPanes::DebugMessages, WyvNetPanes::PaneCreate);
        } else if ((flags & kShowConsole) != 0) {
            console = GetWyvNetPane(WyvNetPanes::DebugMessages, WyvNetPanes::PaneShow);
        } else {
            return;
        }
        if (console != nullptr) {
            PaneMessages::Post(console, PaneMessages::ConsoleUpdate{});
        }
    });
}

// The app catalog's page is the only pane that follows a change of session.
void CMainFrame::UpdatePanesForChangeSession(int what) {
    kestrel::guarded(kClass, u"UpdatePanesForChangeSession", [&] { CAppCatalogHelper::GetInstance().UpdatePane(what); });
}

// The flag is true exactly while the manager updates. The guard resets it if Update throws, the
// last line if it returns; were it left set, NotifyWatchWindows would go on returning early.
void CMainFrame::UpdateWatchesOnce() {
    d->m_suppressWatchUpdate = true;
    kestrel::OnFailure clear([this] { d->m_suppressWatchUpdate = false; });
    d->m_watchMgr->Update(0);
    d->m_suppressWatchUpdate = false;
}

void CMainFrame::NotifyWatchWindows() {
    kestrel::guarded(kClass, u"NotifyWatchWindows", [&] {
        // True during UpdateWatchesOnce, and also while another part holds updates back through
        // SetWatchUpdateSuppressed.
        if (d->m_suppressWatchUpdate) {
            return;
        }
        // A watch being dragged to another node is refreshed once, when it is dropped.
        CWyvNetDoc* active = CWyvNetUtils::GetActiveWyvNetDoc();
        if (active != nullptr && active->GetView() != nullptr && active->GetView()->IsInMovingWatch()) {
            return;
        }
        UpdateWatchesOnce();
        // The Auto Watch pane refreshes without a node.
        const auto autoWatch = d->m_paneMap.find(WyvNetPanes::AutoWatch);
        if (autoWatch != d->m_paneMap.end() && autoWatch->second != nullptr) {
            autoWatch->second->SetLinkNode(nullptr);
        }
    });
}

iWyvNetPane* CMainFrame::FindDataWatchPane(int id) {
    return kestrel::guarded(kClass, u"FindDataWatchPane", [&] { return d->m_watchMgr->GetWatchPane(id); });
}

// Answers null for an id that is no watch pane. Otherwise the pane is created at the bottom and
// then tabbed with a neighbour, if that neighbour exists.
iWyvNetPane* CMainFrame::CreateWatchPane(int id) {
    return kestrel::guarded(kClass, u"CreateWatchPane", [&]() -> iWyvNetPane* {
        if (!WyvNetPanes::IsWatchPane(id)) {
            return nullptr;
        }
        // The first watch pane joins Auto Watch, or Jobs when Auto Watch has no dock. Every later
        // watch pane joins the first one, so the watches end up in one tab group.
        int joins = WyvNetPanes::FirstWatch;
        if (id == WyvNetPanes::FirstWatch) {
            joins = GetDockablePane(WyvNetPanes::AutoWatch) != nullptr ? WyvNetPanes::AutoWatch : WyvNetPanes::Jobs;
        }
        iWyvNetPane* pane = CWyvNetPaneFactory::CreateWyvNetPane(WyvNetPanes::GetWatchCaption(id).c_str(),
                                                                 WyvNetPanes::DockSide::Bottom, id, *this);
        // Without a pane to join the new one stays docked by itself.
        if (pane != nullptr && GetDockablePane(joins) != nullptr) {
            d->m_docking->tabify(joins, id);
        }
        return pane;
    });
}

// The comparison pane is hidden when a comparison closes and the active frame is not another
// comparison. With two comparisons, closing one while the other is active leaves the pane up; with
// no active frame left, the pane is hidden.
void CMainFrame::NotifyMDIWndClose(QWidget* window) {
    kestrel::guarded(kClass, u"NotifyMDIWndClose", [&] {
        if (IsComparisonWindow(window) && !IsComparisonWindow(d->m_mdiArea->activeFrame())) {
            GetWyvNetPane(WyvNetPanes::ProtocolComparison, WyvNetPanes::PaneHide);
        }
    });
}
