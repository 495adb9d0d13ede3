// appframe::MdiArea: the multi-document area of a main window, in tab mode.
#include "appframe/MdiArea.h"

#include <QtWidgets/QTabBar>

#include "appframe/ChildFrame.h"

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
    Q_EMIT frameCreated(frame);
    if (visible) {
        frame->show();
        setActiveSubWindow(frame);
    }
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

}  // namespace appframe
