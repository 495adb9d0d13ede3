// CWyvnetMDIChildWnd: the base of the designer's child frames.
#include "document/ui/WyvnetMDIChildWnd.h"

#include <QtCore/QEvent>

#include "frame/ui/WndTabs.h"

CWyvnetMDIChildWnd::CWyvnetMDIChildWnd() {
    connect(this, &QMdiSubWindow::aboutToActivate, this, [this] { OnMDIActivate(true); });
    connect(this, &QWidget::windowTitleChanged, this, [this](const QString& title) {
        if (CWndTabs* tabs = CWndTabs::Get(); tabs != nullptr && m_created) {
            tabs->onMDIUpdateFrameTitle(this, title);
        }
    });
}

CWyvnetMDIChildWnd::~CWyvnetMDIChildWnd() {
    if (CWndTabs* tabs = CWndTabs::Get(); tabs != nullptr && m_created) {
        tabs->onMDIDestroy(this);
    }
}

void CWyvnetMDIChildWnd::OnMDIActivate(bool activate) {
    if (CWndTabs* tabs = CWndTabs::Get(); tabs != nullptr && activate) {
        tabs->onMDIActivate(this, windowTitle());
    }
}

// The frame is made when it joins the area: before that its making may still fail.
bool CWyvnetMDIChildWnd::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange && parentWidget() != nullptr && !m_created) {
        m_created = true;
        if (CWndTabs* tabs = CWndTabs::Get()) {
            tabs->onMDICreate(this, windowTitle());
        }
    }
    return appframe::ChildFrame::event(event);
}
