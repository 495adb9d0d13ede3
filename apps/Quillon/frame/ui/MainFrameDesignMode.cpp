// CMainFrame: the design-mode switch, the data-caches command and the store of the cache limit,
// each on the active protocol.
#include "dialogs/ui/ClientErrorReport.h"
#include "frame/ui/MainFramePrivate.h"
#include "nodes/model/ProtocolDesigner.h"
#include "frame/model/ToolbarRules.h"
#include "document/ui/DocumentCommands.h"
#include "document/ui/WyvNetDoc.h"
#include "document/ui/WyvNetUiUtils.h"
#include "appframe/CommandTable.h"
#include "appframe/CommandUpdate.h"
#include "kestrelCore/CatchProtocol.h"

void CMainFrame::InstallDesignModeCommands() {
    d->m_commands->onCommand(toolbar::DesignMode, [this] { OnToggleAutoKestrel(); });
    d->m_commands->onUpdate(toolbar::DesignMode, [this](appframe::CommandUpdate& update) { OnUpdateAutoKestrel(update); });
    d->m_commands->onCommand(toolbar::DataCaches, [this] { OnDesignModeRun(); });
    d->m_commands->onUpdate(toolbar::DataCaches,
                         [this](appframe::CommandUpdate& update) { OnUpdateDesignModeRun(update); });
}

bool CMainFrame::IsActiveProtocolInDesignMode() const {
    CWyvNetDoc* doc = GetActiveProtocolDocument();
    return doc != nullptr && doc->GetGoverningDocument()->IsInDesignMode();
}

void CMainFrame::OnToggleAutoKestrel() {
    catchForWindow(u"CMainFrame", u"OnToggleAutoKestrel", [this] {
        CWyvNetDoc* doc = GetActiveProtocolDocument();
        if (doc == nullptr) {
            return;
        }
        doc->ChangeWorkingMode(doc->IsInDesignMode() ? 0 : 1, true, true);
        UpdateFrameForWorkingMode();
    });
}

void CMainFrame::OnUpdateAutoKestrel(appframe::CommandUpdate& update) {
    kestrel::guardedCatch(u"CMainFrame", u"OnUpdateAutoKestrel", [&] {
        CWyvNetDoc* doc = GetActiveProtocolDocument();
        const bool on = doc != nullptr && doc->IsInDesignMode();
        update.enable(doc != nullptr);
        update.setCheck(on);
        if (doc != nullptr) {
            CWyvNetUiUtils::UpdateCmdUITooltipTitle(&update, true, on);
        }
    });
}

void CMainFrame::OnDesignModeRun() {
    catchForWindow(u"CMainFrame", u"OnDesignModeRun", [this] {
        if (CWyvNetDoc* doc = GetActiveProtocolDocument()) {
            doc->DoSmartRun();
        }
    });
}

void CMainFrame::OnUpdateDesignModeRun(appframe::CommandUpdate& update) {
    kestrel::guardedCatch(u"CMainFrame", u"OnUpdateDesignModeRun", [&] {
        CWyvNetDoc* doc = GetActiveProtocolDocument();
        const toolbar::DataCachesState state =
            toolbar::DataCachesItem(doc != nullptr, doc != nullptr ? doc->CanStartRun(true) : 0);
        UpdateTooltipInfo(toolbar::DataCaches, state.tooltip.c_str(), nullptr, true);
        if (doc == nullptr) {
            update.enable(false);
            return;
        }
        // A grey item says why, on its button and in the status bar, as the protocol's commands do.
        documentcommands::ApplyDecision(doccmd::Decide(u"Data Caches (F6)", toolbar::kFillCachesTooltip,
                                                       state.enabled ? nullptr : state.tooltip.c_str()),
                                        update, {});
    });
}

void CMainFrame::StoreCacheLimit(CWyvNetDoc* doc, int limit) {
    if (doc == nullptr || limit == doc->GetDMCacheLimit()) {
        return;
    }
    doc->SetDMCacheLimit(limit);
    // A new limit concerns the whole protocol, not one edit's document.
    doc->GetProtocolDesigner().OnProtocolChangeEvent(kDesignWholeProtocol, DesignNodeList(), nullptr);
}
