// CMainFrame: the frame's commands routed through the active protocol view first, and the view's keys.
#include "frame/ui/MainFramePrivate.h"
#include "view/ui/WyvNetView.h"
#include "appframe/ChildFrame.h"
#include "appframe/CommandTable.h"
#include "appframe/MdiArea.h"

void CMainFrame::RouteCommandsThroughActiveView() {
    // The view is looked up at each command, so that a closed view is never called. What the view
    // does not handle itself (its context menus hold commands of the protocol window and of the
    // frame) is asked of this table in turn.
    d->m_commands->routeFirstThrough([this]() -> appframe::CommandTable* {
        CWyvNetView* view = GetActiveProtocolView();
        if (view == nullptr) {
            return nullptr;
        }
        view->GetViewCommands().fallBackTo([this] { return d->m_commands; });
        return &view->GetViewCommands();
    });
}

