// CMainFrame: the frame's commands routed through the active protocol view first, and the view's keys.
#include "MainFrame.h"
#include "WyvNetView.h"
#include "appframe/ChildFrame.h"
#include "appframe/CommandTable.h"
#include "appframe/MdiArea.h"

void CMainFrame::RouteCommandsThroughActiveView() {
    // The view is looked up at each command, so that a closed view is never called.
    m_commands->routeFirstThrough([this]() -> appframe::CommandTable* {
        CWyvNetView* view = GetActiveProtocolView();
        return view != nullptr ? &view->GetViewCommands() : nullptr;
    });
    CWyvNetView::AddAccelerators(*m_commands, *this);
}

