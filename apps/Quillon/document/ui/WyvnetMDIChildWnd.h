// CWyvnetMDIChildWnd: the base of the designer's child frames, which keeps the main frame's window
// tabs in step with its window.
#pragma once

#include "appframe/ChildFrame.h"

// Its tab is added when the frame joins the multi-document area (a frame whose making failed
// never does), selected when it is activated (added first when missing), renamed with its title
// and removed when it is destroyed.
class CWyvnetMDIChildWnd : public appframe::ChildFrame {
    Q_OBJECT

public:
    CWyvnetMDIChildWnd();
    ~CWyvnetMDIChildWnd() override;

    // What activation does: the tab of the frame is selected.
    void OnMDIActivate(bool activate);

protected:
    bool event(QEvent* event) override;

private:
    bool m_created = false;
};
