// CMainFrame: the commands on the active protocol view (selection style, navigate, fit, default
// scale), the run that F5 in a parameter grid starts, and what the protocol windows hand the main
// window (the end of a run, their activation).
#include "compare/ui/ChildDiffFrame.h"
#include "frame/ui/MainFramePrivate.h"
#include "connection/model/WyvNetUtils.h"
#include "frame/ui/ChildFrame.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "jobs/ui/JobPane.h"
#include "jobs/model/JobRecord.h"
#include "core/ui/PaneMessages.h"
#include "compare/ui/SplittedProtocolView.h"
#include "core/model/UserPreferences.h"
#include "view/model/ViewRules.h"
#include "document/ui/WyvNetDoc.h"
#include "document/ui/WyvNetUiUtils.h"
#include "frame/model/WyvNetPaneTable.h"
#include "view/ui/WyvNetView.h"
#include "appframe/CommandTable.h"
#include "appframe/MdiArea.h"
#include "appframe/CommandUpdate.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kFrameViewClass = u"CMainFrame";

// A view whose label editor is open keeps its scale: the editor has the keyboard.
CWyvNetView* scalableView(CWyvNetView* view) {
    return view != nullptr && !view->IsEditingTextControl() ? view : nullptr;
}

}  // namespace

void CMainFrame::InstallViewCommands() {
    // The selection style is one for every diagram and outlives the session.
    CGoView::SetLassoMode(CQNUserPreferences::GetInstance().GetStoredLassoMode());
    d->m_commands->onCommand(toolbar::LassoSelect, [this] { OnToggleLassoSelect(); });
    d->m_commands->onUpdate(toolbar::LassoSelect, [this](appframe::CommandUpdate& update) { OnUpdateLassoSelect(update); });
    d->m_commands->onCommand(toolbar::Navigate, [this] { OnNavigate(); });
    d->m_commands->onUpdate(toolbar::Navigate, [this](appframe::CommandUpdate& update) { OnUpdateNavigate(update); });
    d->m_commands->onCommand(toolbar::FitToScreen, [this] { OnFitToScreen(); });
    d->m_commands->onUpdate(toolbar::FitToScreen, [this](appframe::CommandUpdate& update) { OnUpdateFitToScreen(update); });
    d->m_commands->onCommand(toolbar::ScaleDefault, [this] { OnScaleDefault(); });
    d->m_commands->onUpdate(toolbar::ScaleDefault, [this](appframe::CommandUpdate& update) {
        update.enable(GetActiveProtocolView() != nullptr || CWyvNetUtils::GetActiveDiffWnd() != nullptr);
    });
    // F5 from a grid is the protocol's own run command: asked as a run in either mode, since the
    // design-mode question would refuse every run outside design mode.
    RelayHandlers relay;
    relay.canStartRun = [](CWyvNetDoc* doc) { return doc->CanStartRun(false); };
    relay.perform = [this](CWyvNetDoc* doc, toolbar::RelayAction action) {
        using toolbar::RelayAction;
        if (action == RelayAction::Run) {
            doc->OnRun(doc->GetOnRunFlags(false), nullptr);
            return;
        }
        if (action == RelayAction::DesignModeRun) {
            OnDesignModeRun();
            return;
        }
        CWyvNetView* view = doc->GetView();
        if (view == nullptr) {
            return;
        }
        if (action == RelayAction::ToggleCheckpoint) {
            view->OnToggleCheckpoint();
        } else if (action == RelayAction::ToggleWatch) {
            view->OnToggleWatch();
        } else if (action == RelayAction::ToggleDisable) {
            view->OnToggledisable();
        }
    };
    SetRelayHandlers(std::move(relay));
}

void CMainFrame::InstallChildFrameHandlers() {
    CChildFrame::RunEndHandlers handlers;
    handlers.explorerUpdateViews = [this] { ExplorerUpdateViews(-1, false, false); };
    handlers.notifyWatchWindows = [this] { NotifyWatchWindows(); };
    handlers.displayErrors = [](CWyvNetDoc* doc) { doc->DisplayErrors(true); };
    handlers.reconfigureRunState = [](CWyvNetDoc* doc) { doc->ReconfigureRunState(); };
    handlers.updateJobsPane = [this](CWyvNetDoc* doc, std::int32_t state) {
        CJobRecord* record = doc != nullptr ? doc->GetJobRecord() : nullptr;
        iWyvNetPane* jobs = GetWyvNetPane(WyvNetPanes::Jobs, 0);
        if (record == nullptr || jobs == nullptr) {
            return;
        }
        record->SetStatus(state, true);
        PaneMessages::Post(jobs, CJobPane::UpdateJobResults{record});
    };
    CChildFrame::SetRunEndHandlers(std::move(handlers));
    CChildFrame::SetLinkNodeTarget([this](CLinkNode* node) { SetLinkNode(node); });
}

void CMainFrame::RemoveChildFrameHandlers() {
    CChildFrame::SetRunEndHandlers(CChildFrame::RunEndHandlers());
    CChildFrame::SetLinkNodeTarget(nullptr);
}

void CMainFrame::OnToggleLassoSelect() {
    catchForWindow(kFrameViewClass, u"OnToggleLassoSelect", [] {
        CGoView::SetLassoMode(!CGoView::IsLassoMode());
        CQNUserPreferences::GetInstance().SaveLassoSelection(CGoView::IsLassoMode());
    });
}

void CMainFrame::OnUpdateLassoSelect(appframe::CommandUpdate& update) {
    kestrel::guardedCatch(kFrameViewClass, u"OnUpdateLassoSelect", [&] {
        const bool enabled = GetActiveProtocolDocument() != nullptr;
        update.enable(enabled);
        update.setCheck(CGoView::IsLassoMode());
        CWyvNetUiUtils::UpdateCmdUITooltipTitle(&update, enabled, CGoView::IsLassoMode());
    });
}

void CMainFrame::OnNavigate() {
    catchForWindow(kFrameViewClass, u"OnNavigate", [this] {
        if (CSplittedProtocolView* comparison = CWyvNetUtils::GetActiveDiffWnd()) {
            comparison->Navigate();
            return;
        }
        if (CWyvNetView* view = GetActiveProtocolView()) {
            view->Navigate();
        }
    });
}

// The bird's-eye view shows the diagram at the scale that fits it, so while it is on the button
// stays enabled: it is also the way back.
void CMainFrame::OnUpdateNavigate(appframe::CommandUpdate& update) {
    kestrel::guardedCatch(kFrameViewClass, u"OnUpdateNavigate", [&] {
        if (CWyvNetUtils::GetActiveDiffWnd() != nullptr) {
            update.enable(true);
            update.setCheck(false);
            return;
        }
        CWyvNetView* view = scalableView(GetActiveProtocolView());
        if (view == nullptr || view->GetWyvNetDoc()->IsEmptyDocument()) {
            update.enable(false);
            update.setCheck(false);
            return;
        }
        const bool navigating = view->IsBirdsEyeViewActive();
        update.enable(navigating || view->GetScaleToFit(toolbar::FitMargin) < view->GetScale());
        update.setCheck(navigating);
    });
}

void CMainFrame::OnFitToScreen() {
    catchForWindow(kFrameViewClass, u"OnFitToScreen", [this] {
        if (CSplittedProtocolView* comparison = CWyvNetUtils::GetActiveDiffWnd()) {
            comparison->SetScaleToFitOrDefault(true);
        }
        if (CWyvNetView* view = scalableView(GetActiveProtocolView())) {
            view->SetScaleToFit(toolbar::FitMargin);
        }
    });
}

void CMainFrame::OnUpdateFitToScreen(appframe::CommandUpdate& update) {
    kestrel::guardedCatch(kFrameViewClass, u"OnUpdateFitToScreen", [&] {
        CWyvNetView* view = scalableView(GetActiveProtocolView());
        update.enable((view != nullptr && !view->GetWyvNetDoc()->IsEmptyDocument()) ||
                      CWyvNetUtils::GetActiveDiffWnd() != nullptr);
    });
}

void CMainFrame::OnScaleDefault() {
    catchForWindow(kFrameViewClass, u"OnScaleDefault", [this] {
        if (CSplittedProtocolView* comparison = CWyvNetUtils::GetActiveDiffWnd()) {
            comparison->SetScaleToFitOrDefault(false);
        }
        if (CWyvNetView* view = scalableView(GetActiveProtocolView())) {
            view->AdjustScaleStepwise(CViewRules::ScaleResetCommand);
        }
    });
}
