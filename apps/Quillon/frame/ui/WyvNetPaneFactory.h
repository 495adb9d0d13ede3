// CWyvNetPaneFactory: makes every program pane of the designer by its id.
#pragma once

#include "frame/model/WyvNetPaneTable.h"

class CMainFrame;
class iWyvNetPane;

// The pane is docked on the side given, given its close button (or none) and its first update.
// Panes whose own parts have not come yet are empty captioned panes of their id and caption.
class CWyvNetPaneFactory {
public:
    // Null for a null or empty caption and for 35497; an id it does not make throws "Creating pane
    // -- %d is not implemented in WyvNetPaneFactory::CreateWyvNetPane".
    static iWyvNetPane* CreateWyvNetPane(const char16_t* caption, WyvNetPanes::DockSide side, int id, CMainFrame& frame);
};
