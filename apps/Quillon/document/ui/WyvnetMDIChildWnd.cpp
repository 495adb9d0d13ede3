// CWyvnetMDIChildWnd: the base of the designer's child frames.
#include "document/ui/WyvnetMDIChildWnd.h"

#include <QtCore/QEvent>

#include "core/ui/WindowTabs.h"

CWyvnetMDIChildWnd::CWyvnetMDIChildWnd() {
    connect(this, &QMdiSubWindow::aboutToActivate, this, [this] { OnMDIActivate(true); });
    connect(this, &QWidget::windowTitleChanged, this, [this](const QString& title) {
        if (m_created) {
            iWindowTabs::Get().onMDIUpdateFrameTitle(this, title);
        }
    });
}

CWyvnetMDIChildWnd::~CWyvnetMDIChildWnd() {
    if (m_created) {
        iWindowTabs::Get().onMDIDestroy(this);
    }
}

void CWyvnetMDIChildWnd::OnMDIActivate(bool activate) {
    if (activate) {
        iWindowTabs::Get().onMDIActivate(this, windowTitle());
    }
}

// The frame is made when it joins the area: before that its making may still fail.
bool CWyvnetMDIChildWnd::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange && parentWidget() != nullptr && !m_created) {
        m_created = true;
        iWindowTabs::Get().onMDICreate(this, windowTitle());
    }
    return appframe::ChildFrame::event(event);
}
