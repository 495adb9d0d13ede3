// appframe::DockingPanes: the docking panes of a main window and their layouts in the settings store.
#include "appframe/DockingPanes.h"

#include <algorithm>
#include <cmath>

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include "appframe/ControlLabels.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Settings.h"

namespace appframe {

namespace {

// The caption bar of a pane whose caption differs from its tab text: the caption, then the float
// and close buttons as the platform's own bar has them.
class CaptionBar : public QWidget {
public:
    explicit CaptionBar(QDockWidget& dock) : QWidget(&dock), m_label(new QLabel(this)) {
        setObjectName(QStringLiteral("PaneCaption"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 2, 2, 2);
        layout->setSpacing(2);
        layout->addWidget(m_label, 1);
        m_float = addButton(*layout, QStyle::SP_TitleBarNormalButton, [&dock] { dock.setFloating(!dock.isFloating()); });
        m_close = addButton(*layout, QStyle::SP_TitleBarCloseButton, [&dock] { dock.close(); });
        m_close->setVisible(dock.features().testFlag(QDockWidget::DockWidgetClosable));
        connect(&dock, &QDockWidget::featuresChanged, this, [this](QDockWidget::DockWidgetFeatures features) {
            m_close->setVisible(features.testFlag(QDockWidget::DockWidgetClosable));
        });
    }
    void setText(const QString& text) { m_label->setText(text); }
    QString text() const { return m_label->text(); }

private:
    template <class F>
    QToolButton* addButton(QHBoxLayout& layout, QStyle::StandardPixmap icon, F action) {
        auto* button = new QToolButton(this);
        button->setIcon(style()->standardIcon(icon));
        button->setAutoRaise(true);
        button->setIconSize(QSize(10, 10));
        connect(button, &QToolButton::clicked, this, action);
        layout.addWidget(button);
        return button;
    }

    QLabel* m_label;
    QToolButton* m_float;
    QToolButton* m_close;
};

// The version stamp of QMainWindow::saveState: a layout of another stamp is not applied.
constexpr int kDockStateVersion = 128;
}  // namespace

DockingPanes::DockingPanes(QMainWindow& window) : QObject(&window), m_window(window) {
    // The tab bars of tab groups are made by the window as groups form: each is watched when it
    // joins the window.
    m_window.installEventFilter(this);
    for (QTabBar* bar : m_window.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
        watchTabBar(bar);
    }
}

DockingPanes::~DockingPanes() = default;

QDockWidget* DockingPanes::addPane(int id, const QString& title, QWidget* content, Qt::DockWidgetArea area) {
    if (m_panes.contains(id)) {
        delete content;
        throw kestrel::Exception(u"DockingPanes::addPane: the pane id %d is taken", id);
    }
    auto* dock = new QDockWidget(title, &m_window);
    dock->setObjectName(QStringLiteral("Pane%1").arg(id));
    dock->setWidget(content);
    nameInputs(*content, title);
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

void DockingPanes::dockBeside(int first, int second, Qt::Orientation orientation) {
    QDockWidget* a = pane(first);
    QDockWidget* b = pane(second);
    if (a != nullptr && b != nullptr && a != b) {
        m_window.splitDockWidget(a, b, orientation);
    }
}

void DockingPanes::setCaption(int id, const QString& caption) {
    QDockWidget* dock = pane(id);
    if (dock == nullptr) {
        return;
    }
    auto* bar = dynamic_cast<CaptionBar*>(dock->titleBarWidget());
    if (bar == nullptr && caption == dock->windowTitle()) {
        return;
    }
    if (bar == nullptr) {
        bar = new CaptionBar(*dock);
        dock->setTitleBarWidget(bar);
    }
    bar->setText(caption);
}

QString DockingPanes::caption(int id) const {
    const QDockWidget* dock = pane(id);
    if (dock == nullptr) {
        return {};
    }
    const auto* bar = dynamic_cast<const CaptionBar*>(dock->titleBarWidget());
    return bar != nullptr ? bar->text() : dock->windowTitle();
}

void DockingPanes::setClosable(int id, bool closable) {
    if (QDockWidget* dock = pane(id)) {
        dock->setFeatures(closable ? dock->features() | QDockWidget::DockWidgetClosable
                                   : dock->features() & ~QDockWidget::DockWidgetFeatures(QDockWidget::DockWidgetClosable));
    }
}

bool DockingPanes::isClosable(int id) const {
    const QDockWidget* dock = pane(id);
    return dock != nullptr && dock->features().testFlag(QDockWidget::DockWidgetClosable);
}

int DockingPanes::idOf(const QDockWidget* dock) const {
    for (const auto& [id, candidate] : m_panes) {
        if (candidate == dock) {
            return id;
        }
    }
    return 0;
}

void DockingPanes::setTabContextMenuHandler(std::function<void(int, const QPoint&)> handler) {
    m_tabMenu = std::move(handler);
}

void DockingPanes::addFixedBar(QToolBar* bar, Qt::ToolBarArea area, bool ownRow) {
    if (ownRow) {
        m_window.addToolBarBreak(area);
    }
    m_window.addToolBar(area, bar);
    m_fixedBars.push_back({bar, area, ownRow});
}

void DockingPanes::redockFixedBars() {
    for (const FixedBar& fixed : m_fixedBars) {
        m_window.removeToolBar(fixed.bar);
    }
    for (const FixedBar& fixed : m_fixedBars) {
        if (fixed.ownRow) {
            m_window.addToolBarBreak(fixed.area);
        }
        m_window.addToolBar(fixed.area, fixed.bar);
        fixed.bar->show();
    }
}

void DockingPanes::watchTabBar(QObject* child) {
    if (auto* bar = qobject_cast<QTabBar*>(child)) {
        bar->installEventFilter(this);
    }
}

void DockingPanes::setCentralHeightShare(double share) {
    m_centralShare = std::clamp(share, 0.0, 1.0);
    scheduleGiveWay();
}

void DockingPanes::scheduleGiveWay() {
    if (m_centralShare <= 0 || m_giveWayPending) {
        return;
    }
    // The filter sees the resize before the window's layout does: the panes are measured once the
    // layout has placed them.
    m_giveWayPending = true;
    QMetaObject::invokeMethod(this, [this] { giveWayToCentral(); }, Qt::QueuedConnection);
}

void DockingPanes::giveWayToCentral() {
    m_giveWayPending = false;
    const QWidget* central = m_window.centralWidget();
    if (central == nullptr || m_centralShare <= 0 || !m_window.isVisible()) {
        return;
    }
    // The docked panes in front above and below the central widget, and the height of their bands
    // (a band's panes side by side or stacked, with the separators between them).
    QList<QDockWidget*> docks;
    QList<int> heights;
    int bands = 0;
    for (const Qt::DockWidgetArea area : {Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea}) {
        bool any = false;
        int top = 0;
        int bottom = 0;
        for (QDockWidget* dock : m_window.findChildren<QDockWidget*>()) {
            // A pane behind another tab of its group counts as shown but is moved out of the window.
            if (dock->isFloating() || !dock->isVisible() || m_window.dockWidgetArea(dock) != area ||
                !m_window.rect().intersects(dock->geometry())) {
                continue;
            }
            const QRect place = dock->geometry();
            top = any ? std::min(top, place.top()) : place.top();
            bottom = any ? std::max(bottom, place.bottom() + 1) : place.bottom() + 1;
            any = true;
            docks.append(dock);
            heights.append(dock->height());
        }
        bands += bottom - top;
    }
    const int total = central->height() + bands;
    const int wanted = static_cast<int>(std::ceil(total * m_centralShare));
    if (bands <= 0 || central->height() >= wanted) {
        return;
    }
    // Each pane shrinks by the same factor; the window keeps each at its least height.
    const double factor = static_cast<double>(std::max(0, total - wanted)) / bands;
    for (int& height : heights) {
        height = std::max(1, static_cast<int>(height * factor));
    }
    m_window.resizeDocks(docks, heights, Qt::Vertical);
}

bool DockingPanes::eventFilter(QObject* watched, QEvent* event) {
    // A child is known as a tab bar only once made: when it is polished.
    if (watched == &m_window && event->type() == QEvent::ChildPolished) {
        watchTabBar(static_cast<QChildEvent*>(event)->child());
    } else if (watched == &m_window && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->size().height() < resize->oldSize().height() || !resize->oldSize().isValid()) {
            scheduleGiveWay();
        }
    } else if (event->type() == QEvent::MouseButtonPress && m_tabMenu) {
        auto* bar = qobject_cast<QTabBar*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (bar != nullptr && mouse->button() == Qt::RightButton) {
            return tabRightClicked(bar, mouse->position().toPoint());
        }
    }
    return QObject::eventFilter(watched, event);
}

// The window keeps each tab's pane in the tab's data; a tab whose data names no pane of ours is
// found by its text.
bool DockingPanes::tabRightClicked(QTabBar* bar, const QPoint& point) {
    const int index = bar->tabAt(point);
    if (index < 0) {
        return false;
    }
    const int id = paneOfTab(bar, index);
    if (id == 0) {
        return false;
    }
    bar->setCurrentIndex(index);
    const QPoint screenPoint = bar->mapToGlobal(point);
    kestrel::guardedCatch(u"CMFCTabCtrlEx", u"OnRButtonDown", [&] { m_tabMenu(id, screenPoint); });
    return true;
}

int DockingPanes::paneOfTab(const QTabBar* bar, int index) const {
    const auto data = bar->tabData(index).value<quintptr>();
    int id = idOf(reinterpret_cast<const QDockWidget*>(data));
    for (auto it = m_panes.begin(); id == 0 && it != m_panes.end(); ++it) {
        if (it->second->windowTitle() == bar->tabText(index) && m_window.dockWidgetArea(it->second) != Qt::NoDockWidgetArea) {
            id = it->first;
        }
    }
    return id;
}

bool DockingPanes::isPaneInFront(int id) const {
    const QDockWidget* dock = pane(id);
    if (dock == nullptr || isPaneClosed(id) || !dock->isVisible()) {
        return false;
    }
    if (dock->isFloating()) {
        return true;
    }
    for (const QTabBar* bar : m_window.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
        if (!bar->isVisible()) {
            continue;
        }
        for (int i = 0; i < bar->count(); ++i) {
            if (paneOfTab(bar, i) == id) {
                return bar->currentIndex() == i;
            }
        }
    }
    return true;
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

int DockingPanes::tabGroupWidth(int id) const {
    const QDockWidget* dock = pane(id);
    if (dock == nullptr) {
        return 0;
    }
    // A bar of the window's font and of the shape its tab bars have in the pane's area, which
    // measures each tab at the size that shows its text whole; the window's own bar cuts texts
    // short once the group is narrower than that.
    QTabBar measure;
    measure.setFont(m_window.font());
    measure.setDrawBase(false);
    const Qt::DockWidgetArea area = m_window.dockWidgetArea(const_cast<QDockWidget*>(dock));
    const bool south = area != Qt::NoDockWidgetArea && m_window.tabPosition(area) == QTabWidget::South;
    measure.setShape(south ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    std::vector<int> ids{id};
    const std::vector<int> others = tabGroupOf(id);
    ids.insert(ids.end(), others.begin(), others.end());
    for (int member : ids) {
        // Until the window is first shown its panes' view actions are all off: a pane is closed
        // then when it was hidden.
        const QDockWidget* shown = pane(member);
        const bool closed = m_window.isVisible()
                                ? isPaneClosed(member)
                                : shown->isHidden() && shown->testAttribute(Qt::WA_WState_ExplicitShowHide);
        if (!closed) {
            measure.addTab(shown->windowTitle());
        }
    }
    return measure.count() > 0 ? measure.sizeHint().width() : 0;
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
    redockFixedBars();
    scheduleGiveWay();
    return restored;
}

}  // namespace appframe
