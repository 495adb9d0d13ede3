// appframe::DockingPanes: the docking panes of a main window and their layouts in the settings store.
#include "appframe/DockingPanes.h"

#include <algorithm>

#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMainWindow>

#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Settings.h"

namespace appframe {

namespace {
// The version stamp of QMainWindow::saveState: a layout of another stamp is not applied.
constexpr int kDockStateVersion = 128;
}  // namespace

DockingPanes::DockingPanes(QMainWindow& window) : QObject(&window), m_window(window) {}

DockingPanes::~DockingPanes() = default;

QDockWidget* DockingPanes::addPane(int id, const QString& title, QWidget* content, Qt::DockWidgetArea area) {
    if (m_panes.contains(id)) {
        delete content;
        throw kestrel::Exception(u"DockingPanes::addPane: the pane id %d is taken", id);
    }
    auto* dock = new QDockWidget(title, &m_window);
    dock->setObjectName(QStringLiteral("Pane%1").arg(id));
    dock->setWidget(content);
    m_window.addDockWidget(area, dock);
    m_panes[id] = dock;
    connect(dock, &QObject::destroyed, this, [this, id] { m_panes.erase(id); });
    return dock;
}

QDockWidget* DockingPanes::pane(int id) const {
    const auto found = m_panes.find(id);
    return found == m_panes.end() ? nullptr : found->second;
}

void DockingPanes::showPane(int id, bool show) {
    if (QDockWidget* dock = pane(id)) {
        dock->setVisible(show);
    }
}

void DockingPanes::activatePane(int id) {
    QDockWidget* dock = pane(id);
    if (dock == nullptr) {
        return;
    }
    dock->show();
    dock->raise();
    if (dock->widget() != nullptr) {
        dock->widget()->setFocus(Qt::OtherFocusReason);
    }
}

bool DockingPanes::isPaneClosed(int id) const {
    const QDockWidget* dock = pane(id);
    // A pane behind another tab of its group is hidden by the layout, not closed: its view action
    // stays checked.
    return dock == nullptr || !dock->toggleViewAction()->isChecked();
}

void DockingPanes::tabify(int first, int second) {
    QDockWidget* a = pane(first);
    QDockWidget* b = pane(second);
    if (a != nullptr && b != nullptr && a != b) {
        m_window.tabifyDockWidget(a, b);
    }
}

std::vector<int> DockingPanes::tabGroupOf(int id) const {
    std::vector<int> ids;
    const QDockWidget* dock = pane(id);
    if (dock == nullptr) {
        return ids;
    }
    for (const QDockWidget* other : m_window.tabifiedDockWidgets(const_cast<QDockWidget*>(dock))) {
        for (const auto& [otherId, candidate] : m_panes) {
            if (candidate == other) {
                ids.push_back(otherId);
            }
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

void DockingPanes::saveLayout(const QString& keyPath) const {
    kestrel::guarded(u"DockingPanes", u"saveLayout", [&] {
        const QByteArray state = m_window.saveState(kDockStateVersion);
        zqSettings::SetValue(wideText(keyPath), StateValue,
                             zqSettingValue::ofBinary(std::vector<unsigned char>(state.begin(), state.end())));
    });
}

bool DockingPanes::restoreLayout(const QString& keyPath) {
    bool restored = false;
    kestrel::guardedCatch(u"DockingPanes", u"restoreLayout", [&] {
        zqSettingValue value;
        if (!zqSettings::GetValue(wideText(keyPath), StateValue, value) || value.type != zqSettingValue::Type::Binary) {
            return;
        }
        const QByteArray state(reinterpret_cast<const char*>(value.bytes.data()), static_cast<qsizetype>(value.bytes.size()));
        restored = m_window.restoreState(state, kDockStateVersion);
    });
    return restored;
}

}  // namespace appframe
