// CDockablePaneEx: the base of the designer's docking panes.
#include "core/ui/DockablePaneEx.h"

#include <QtWidgets/QDockWidget>

#include "frame/model/PaneLayoutRules.h"
#include "core/model/RegistryKeys.h"
#include "appframe/DockingPanes.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Settings.h"

namespace {

// Remembers whether a pane's tab was the selected one, from construction to destruction through
// the settings, and uses it when SetVisible opens the pane again. A default tab id of 0 turns all
// of this off; one above 1 also names the pane to bring forward before this one hides.
kestrel::WideString TabMemoryKey() { return PaneLayouts::GetTabMemoryKey(CQNRegistryKeys::GetInstance().GetMainKey()); }

}  // namespace

CDockablePaneEx::CDockablePaneEx(int id, int defaultTabId) : m_id(id), m_defaultTabId(defaultTabId) {
    setObjectName(QStringLiteral("PaneContent%1").arg(id));
    LoadSettings();
}

CDockablePaneEx::~CDockablePaneEx() {
    kestrel::guardedDestructor(u"CDockablePaneEx", [this] { SaveSettings(); });
}

QDockWidget* CDockablePaneEx::GetDock() const { return qobject_cast<QDockWidget*>(parentWidget()); }

void CDockablePaneEx::ShowPaneContextMenu(const QPoint&) {}

void CDockablePaneEx::OnShowPane(bool) {}

bool CDockablePaneEx::ShowTab(CLinkNode* node) { return node != nullptr; }

bool CDockablePaneEx::KeyExists() const { return zqSettings::KeyExists(TabMemoryKey().c_str()); }

// Without the key or the value, m_tabSelected keeps its initial state.
void CDockablePaneEx::LoadSettings() {
    kestrel::guarded(u"CDockablePaneEx", u"LoadSettings", [this] {
        if (m_defaultTabId == 0 || !KeyExists()) {
            return;
        }
        zqSettingValue value;
        const bool present = zqSettings::GetValue(TabMemoryKey().c_str(), PaneLayouts::GetTabSelectedValue(m_id).c_str(), value);
        if (!present) {
            return;
        }
        const bool isNumber = value.type == zqSettingValue::Type::Int32 || value.type == zqSettingValue::Type::Int64;
        m_tabSelected = PaneLayouts::ReadsAsSelected(present, isNumber, value.number);
    });
}

// Writes only under a key that already exists, so it never creates one.
void CDockablePaneEx::SaveSettings() {
    kestrel::guarded(u"CDockablePaneEx", u"SaveSettings", [this] {
        if (m_defaultTabId == 0 || !KeyExists()) {
            return;
        }
        zqSettings::SetValue(TabMemoryKey().c_str(), PaneLayouts::GetTabSelectedValue(m_id).c_str(),
                             zqSettingValue::ofInt32(m_tabSelected ? 1 : 0));
    });
}

void CDockablePaneEx::SetVisible(bool show) {
    kestrel::guarded(u"CDockablePaneEx", u"SetVisible", [&] {
        if (m_defaultTabId == 0) {
            return;
        }
        // Set before anything is hidden: on a managed hide, OnShowWindow(false) then finds the
        // flag off and the remembered selection survives. It is also kept when there is no dock
        // yet.
        m_visibilityManaged = show;
        QDockWidget* dock = GetDock();
        if (dock == nullptr) {
            return;
        }
        const bool toggledOff = m_dock != nullptr && m_dock->ArePanesToggledOff();
        // The action stays checked for a dock that is open but behind another tab, where isVisible
        // would be false.
        const bool open = dock->toggleViewAction()->isChecked();
        if (show && !open && !toggledOff) {
            dock->show();
            if (m_tabSelected) {
                dock->raise();
            }
        } else if (!show && open) {
            // Runs before the hide, while this pane is still open in its tab group.
            ShowDefaultTab();
            dock->hide();
        }
    });
}

void CDockablePaneEx::ShowDefaultTab() {
    kestrel::guarded(u"CDockablePaneEx", u"ShowDefaultTab", [this] {
        // With id 1 the selection is remembered but no other pane comes forward.
        if (m_defaultTabId <= 1 || m_dock == nullptr) {
            return;
        }
        QDockWidget* dock = GetDock();
        QDockWidget* other = m_dock->GetDockablePane(m_defaultTabId);
        if (dock == nullptr || other == nullptr || m_dock->IsPaneClosed(m_defaultTabId)) {
            return;
        }
        const int otherId = m_defaultTabId;
        const std::vector<int> group = m_dock->GetTabGroupOf(m_id);
        // A default pane docked elsewhere is left alone; only one sharing this tab group takes
        // over.
        if (std::find(group.begin(), group.end(), otherId) != group.end()) {
            m_dock->ShowPane(otherId, true);
        }
    });
}

// Only a change while the pane is meant to be shown counts as the user's choice of tab.
void CDockablePaneEx::OnShowWindow(bool shown) {
    if (m_defaultTabId != 0 && m_visibilityManaged) {
        m_tabSelected = shown;
    }
}
