// CWyvNetView: the view's own command table, through which the main frame routes its commands.
#include "view/ui/WyvNetViewPrivate.h"
#include "appframe/CommandTable.h"

appframe::CommandTable& CWyvNetView::GetViewCommands() {
    if (d->m_viewCommands == nullptr) {
        // A child of the view: it goes with the view, and so do the handlers that name the view.
        d->m_viewCommands = new appframe::CommandTable(static_cast<appframe::View*>(this));
        InstallCommands(*d->m_viewCommands);
    }
    return *d->m_viewCommands;
}
