// appframe::MdiArea: the multi-document area of a main window, in tab mode.
#include "appframe/MdiArea.h"

#include <QtWidgets/QTabBar>

#include "appframe/ChildFrame.h"
#include "appframe/Document.h"

namespace appframe {

MdiArea::MdiArea(QWidget* parent) : QMdiArea(parent), m_relay(new QObject(this)) {
    setViewMode(QMdiArea::TabbedView);
    setDocumentMode(true);
    setTabsClosable(true);
    setTabsMovable(true);
    connect(this, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (auto* frame = qobject_cast<ChildFrame*>(window)) {
            Q_EMIT frameActivated(frame);
        }
    });
}

MdiArea::~MdiArea() = default;

void MdiArea::addFrame(ChildFrame* frame, bool visible) {
    addSubWindow(frame);
    // QMdiArea drops every connection from a frame to itself when the frame closes, so the frame's
    // moments reach the area through a relay of its own. The pointer is only reported: by the time
    // destroyed() comes the frame is no longer a ChildFrame.
    connect(frame, &QObject::destroyed, m_relay, [this, frame] { Q_EMIT frameDestroyed(frame); });
    connect(frame, &QWidget::windowTitleChanged, m_relay, [this, frame] { Q_EMIT frameTitleChanged(frame); });
    // The area names a tab after its window's title on every change of it; the document's own tab
    // label comes after that.
    connect(frame, &ChildFrame::tabLabelChanged, m_relay, [this, frame] { showTabLabel(frame); });
    showTabLabel(frame);
    Q_EMIT frameCreated(frame);
    if (visible) {
        frame->show();
        setActiveSubWindow(frame);
    }
}

void MdiArea::tileFrames(Qt::Orientation orientation) {
    QList<QMdiSubWindow*> visible;
    const QList<QMdiSubWindow*> stacked = subWindowList(QMdiArea::StackingOrder);
    for (auto it = stacked.rbegin(); it != stacked.rend(); ++it) {
        if (!(*it)->isHidden()) {
            visible.append(*it);
        }
    }
    if (visible.isEmpty()) {
        return;
    }
    const QRect area = viewport()->rect();
    const int count = static_cast<int>(visible.size());
    for (int i = 0; i < count; ++i) {
        QRect place;
        if (orientation == Qt::Horizontal) {
            const int top = area.height() * i / count;
            place = QRect(0, top, area.width(), area.height() * (i + 1) / count - top);
        } else {
            const int left = area.width() * i / count;
            place = QRect(left, 0, area.width() * (i + 1) / count - left, area.height());
        }
        visible[i]->showNormal();
        visible[i]->setGeometry(place);
    }
}

void MdiArea::showTabLabel(ChildFrame* frame) {
    QTabBar* bar = tabBar();
    const Document* doc = frame->document();
    // The area keeps its windows in the order of its tabs.
    const int index = subWindowList(QMdiArea::CreationOrder).indexOf(frame);
    if (bar == nullptr || doc == nullptr || index < 0 || index >= bar->count()) {
        return;
    }
    bar->setTabText(index, doc->tabText());
    bar->setTabToolTip(index, doc->tabToolTip());
}

QList<ChildFrame*> MdiArea::frames() const {
    QList<ChildFrame*> out;
    for (QMdiSubWindow* window : subWindowList(QMdiArea::CreationOrder)) {
        if (auto* frame = qobject_cast<ChildFrame*>(window)) {
            out.push_back(frame);
        }
    }
    return out;
}

ChildFrame* MdiArea::activeFrame() const { return qobject_cast<ChildFrame*>(activeSubWindow()); }

QTabBar* MdiArea::tabBar() const { return findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly); }

void MdiArea::setWindowOrder(const QList<QMdiSubWindow*>& order) {
    QTabBar* bar = tabBar();
    QList<QMdiSubWindow*> windows = subWindowList(QMdiArea::CreationOrder);
    // The area moves a window with its tab only while its tabs are movable; a bar that does not
    // hold one tab per window is no guide to the windows' places.
    if (bar == nullptr || bar->count() != windows.size()) {
        return;
    }
    const bool movable = tabsMovable();
    setTabsMovable(true);
    int place = 0;
    for (QMdiSubWindow* window : order) {
        const int at = windows.indexOf(window);
        if (at < place) {
            continue;  // not the area's, or named twice
        }
        if (at != place) {
            bar->moveTab(at, place);
            windows.move(at, place);
        }
        ++place;
    }
    setTabsMovable(movable);
}

}  // namespace appframe
