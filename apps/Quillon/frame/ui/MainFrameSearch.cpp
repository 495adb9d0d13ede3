// CMainFrame: the search commands (Find in the explorer panes, F3 and Shift+F3 through a
// comparison's differences or the explorer's search results) and the two layout commands.
#include "compare/ui/ChildDiffFrame.h"
#include "frame/ui/MainFramePrivate.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "frame/model/ExplorerRouting.h"
#include "frame/model/PaneLayoutRules.h"
#include "appframe/CommandTable.h"
#include "appframe/MdiArea.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kFrameSearchClass = u"CMainFrame";

}  // namespace

void CMainFrame::InstallSearchCommands() {
    d->m_commands->onCommand(CmdFind, [this] { OnFind(false); });
    d->m_commands->onCommand(CmdFindEverywhere, [this] { OnFind(true); });
    d->m_commands->onCommand(CmdFindNext, [this] {
        catchForWindow(kFrameSearchClass, u"OnFindNext", [this] { FindNext(true); });
    });
    d->m_commands->onCommand(CmdFindPrev, [this] {
        catchForWindow(kFrameSearchClass, u"OnFindPrev", [this] { FindNext(false); });
    });
    d->m_commands->onCommand(CmdStartupLayout, [this] {
        catchForWindow(kFrameSearchClass, u"OnRestoreWindowLocations", [this] { RestoreLayout(PaneLayouts::Normal); });
    });
    d->m_commands->onCommand(CmdDefaultLayout, [this] {
        catchForWindow(kFrameSearchClass, u"OnRestoreVltDefaultWindowLocations",
                              [this] { RestoreLayout(PaneLayouts::Default); });
    });
}

// The explorer pane with the focus, else the last active one, becomes the last active one and is
// shown; the pane then runs its part of the search (until the explorer panes exist there is none).
void CMainFrame::OnFind(bool everywhere) {
    kestrel::guardedCatch(kFrameSearchClass, everywhere ? u"OnFindEverywhere" : u"OnFind", [&] {
        if (everywhere) {
            d->m_searchEverywhere = true;
        }
        if (d->m_panesToggledOff && AreAllPanesClosed()) {
            ToggleAllWindowPanes();
        }
        const int index = d->m_explorerRouting->GetActiveIndex();
        const int id = CExplorerRouting::PaneIdOf(index);
        d->m_explorerRouting->SetLastActivePane(id);
        ShowPane(id, true);
        if (iExplorerPaneLink* pane = d->m_explorerRouting->GetPane(index)) {
            pane->StartFind();
        }
    });
}

void CMainFrame::FindNext(bool forward) {
    kestrel::guarded(kFrameSearchClass, u"FindNext", [&] {
        if (CChildDiffFrame* comparison = CChildDiffFrame::FrameOf(d->m_mdiArea->currentSubWindow())) {
            comparison->OnNavigateDiff(0, forward ? 1 : 0);
            return;
        }
        if (iExplorerPaneLink* pane = d->m_explorerRouting->GetActivePane()) {
            pane->FindNextItem(forward);
        }
    });
}
