// CMainFrame: closing: the explorer trees' states, the save questions of every window, the
// "Normal" layout, and the explorer workers stopped before their panes go.
#include <QtGui/QCloseEvent>

#include "frame/ui/MainFramePrivate.h"
#include "frame/model/MainFrameRules.h"
#include "core/model/RegistryKeys.h"
#include "core/model/WaitCondition.h"
#include "appframe/ChildFrame.h"
#include "appframe/Document.h"
#include "appframe/MdiArea.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Settings.h"

namespace {

constexpr const char16_t* kCloseClass = u"CMainFrame";

// The explorer trees User, Protocols, Components and All keep their state for the next start.
constexpr int kSavedTrees = 4;

}  // namespace

void CMainFrame::timerEvent(QTimerEvent* event) {
    if (event->timerId() == d->m_runStateTimer || event->timerId() == d->m_serverStatusTimer) {
        OnTimer(event->timerId());
        return;
    }
    QMainWindow::timerEvent(event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    bool accept = false;
    kestrel::guardedCatch(kCloseClass, u"OnClose", [&] { accept = OnClose(); });
    if (accept) {
        event->accept();
    } else {
        event->ignore();
    }
}

void CMainFrame::SetExplorerWorker(int index, iExplorerWorker* worker) {
    if (index >= 0 && index < static_cast<int>(d->m_explorerWorkers.size())) {
        d->m_explorerWorkers[static_cast<std::size_t>(index)] = worker;
    }
}

// False keeps the window open.
bool CMainFrame::OnClose() {
    // A print preview in the active window is closed by its own bar, not by closing the designer.
    if (appframe::ChildFrame* active = d->m_mdiArea->activeFrame()) {
        if (active->view() != nullptr && active->view()->isPrintPreview()) {
            return false;
        }
    }
    const kestrel::WideString tabsKey = CQNRegistryKeys::GetInstance().GetSectionKey(u"WorkSpaceTabs");
    for (int index = 0; index < kSavedTrees; ++index) {
        kestrel::WideString state;
        bool showList = false;
        if (d->m_treeState) {
            d->m_treeState(index, state, showList);
        }
        kestrel::WideString name;
        name.format(u"TabState%d", index);
        zqSettings::SetValue(tabsKey.c_str(), name.c_str(),
                             zqSettingValue::ofText(state.c_str() != nullptr ? state.c_str() : u""));
        name += u"_ShowList";
        zqSettings::SetValue(tabsKey.c_str(), name.c_str(), zqSettingValue::ofInt32(showList ? 1 : 0));
    }
    d->m_wndTabs.SetNewProtocolWhenEmpty(false);
    const bool closedAll = CloseWindows(true, false);
    d->m_wndTabs.SetNewProtocolWhenEmpty(true);
    if (!closedAll) {
        return false;
    }
    SaveClosingState();
    SaveFavorites();
    d->m_wndTabs.SetShuttingDown();
    d->m_closing = true;
    StopExplorerWorkers();
    return true;
}

// Each worker is asked to end, then waited for in turn: 3000 ms for the first, 1000 ms for each
// later one. One still running is cancelled and joined once the window is gone, before its pane.
void CMainFrame::StopExplorerWorkers() {
    for (iExplorerWorker* worker : d->m_explorerWorkers) {
        if (worker != nullptr) {
            kestrel::guardedCatch(kCloseClass, u"MainFrame OnClose: Terminating worker threads in Explorer panes",
                                  [&] { worker->RequestExit(); });
        }
    }
    int waited = 0;
    for (iExplorerWorker* worker : d->m_explorerWorkers) {
        if (worker == nullptr) {
            continue;
        }
        bool stopped = false;
        const bool reached = kestrel::guardedCatch(
            kCloseClass, u"MainFrame OnClose: Terminating worker threads in Explorer panes",
            [&] { stopped = worker->GetStopCondition().wait(MainFrameRules::ExplorerStopWaitMs(waited)); });
        if (reached) {
            ++waited;
        }
        if (!stopped) {
            d->m_lateWorkers.push_back(worker);
        }
    }
}

void CMainFrame::JoinLateExplorerWorkers() {
    for (iExplorerWorker* worker : d->m_lateWorkers) {
        kestrel::guardedCatch(kCloseClass, u"JoinLateExplorerWorkers", [&] { worker->CancelAndJoin(); });
    }
    d->m_lateWorkers.clear();
}
