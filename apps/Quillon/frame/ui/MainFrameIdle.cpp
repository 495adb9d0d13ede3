// CMainFrame: the tooltip store's entry points and the idle pass over the panes.
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>

#include "core/ui/DockablePaneEx.h"
#include "frame/ui/MainFramePrivate.h"
#include "frame/model/ExplorerRouting.h"
#include "core/ui/WyvNetPane.h"
#include "frame/model/WyvNetPaneTable.h"
#include "appframe/DockingPanes.h"
#include "kestrelCore/CatchProtocol.h"

bool CMainFrame::UpdateTooltipInfo(unsigned int id, const char16_t* tooltip, const char16_t* prompt, bool set) {
    return d->m_tooltips.UpdateTooltipInfo(id, tooltip, prompt, set);
}

bool CMainFrame::GetToolbarButtonToolTipText(unsigned int commandId, kestrel::WideString& text) {
    bool found = false;
    kestrel::guardedCatch(u"CMainFrame", u"GetToolbarButtonToolTipText", [&] { found = d->m_tooltips.GetTooltipText(commandId, text); });
    return found;
}

// The stored prompt, else the command's own.
kestrel::WideString CMainFrame::GetMessageString(unsigned int commandId) {
    kestrel::WideString text;
    kestrel::guardedCatch(u"CMainFrame", u"GetMessageString", [&] {
        if (!d->m_tooltips.GetMessagePrompt(commandId, text)) {
            text = u"";
        }
    });
    return text;
}

void CMainFrame::OnMainFrameIdle() {
    kestrel::guardedCatch(u"CMainFrame", u"OnMainFrameIdle", [this] {
        const int pane = CalculateActivePane();
        if (pane != d->m_lastFocusedPane) {
            OnDockingPaneAction(1, d->m_lastFocusedPane);
            OnDockingPaneAction(0, pane);
            d->m_lastFocusedPane = pane;
        }
        UpdateVisiblePanes();
    });
}

int CMainFrame::CalculateActivePane() const {
    return kestrel::guarded(u"CMainFrame", u"CalculateActivePane", [this] {
        for (const QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
            if (const auto* dock = qobject_cast<const QDockWidget*>(w)) {
                return d->m_docking->idOf(dock);
            }
        }
        return 0;
    });
}

// Selection handles of the active diagram are hidden while an explorer pane, or the Help pane
// with an explorer item's help, has the focus; an explorer pane that loses it closes its search list.
void CMainFrame::OnDockingPaneAction(int action, int id) {
    kestrel::guarded(u"CMainFrame", u"OnDockingPaneAction", [&] {
        if (id == 0) {
            return;
        }
        if (action == 1) {
            if (iExplorerPaneLink* explorer = WyvNetPanes::IsExplorerPane(id) ? d->m_explorerRouting->GetPaneById(id) : nullptr) {
                explorer->EnsureFindListClosed();
            }
            return;
        }
        if (action != 0) {
            return;
        }
        bool handles = !WyvNetPanes::IsExplorerPane(id);
        if (id == WyvNetPanes::Help) {
            const auto help = d->m_paneMap.find(id);
            handles = help == d->m_paneMap.end() || help->second == nullptr || !help->second->IsShowingExplorerItemHelp();
        }
        if (d->m_selectionHandles) {
            d->m_selectionHandles(handles);
        }
    });
}

void CMainFrame::UpdateVisiblePanes() {
    kestrel::guarded(u"CMainFrame", u"UpdateVisiblePanes", [this] {
        for (auto& [id, recorded] : d->m_paneVisibility) {
            QDockWidget* dock = GetDockablePane(id);
            if (dock == nullptr) {
                continue;
            }
            const bool visible = d->m_docking->isPaneInFront(id);
            if (visible != recorded) {
                recorded = visible;
                if (auto* pane = qobject_cast<CDockablePaneEx*>(dock->widget())) {
                    pane->OnShowPane(visible);
                }
            }
        }
    });
}
