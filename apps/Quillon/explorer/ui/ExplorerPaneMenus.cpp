// CExplorerPane: the entry points of the context menus and of import, export, clipboard copy and
// mail. The pane calls them from its tree's right click, its tab's right click and the commands it
// routes; until those are built they do nothing.
#include "explorer/ui/ExplorerPane.h"

void CExplorerPane::ShowContextMenu(const QPoint&) {}

void CExplorerPane::ShowTabContextMenu(const QPoint&) {}

void CExplorerPane::OnImport(bool) {}

void CExplorerPane::OnExport() {}

void CExplorerPane::OnCopyItem() {}

void CExplorerPane::OnMailItem() {}
