// ExplorerPaneDouble: an explorer pane for the main window's tests: it finds nothing, has the focus
// the test gives it, counts how often its search list was closed, and shows the stamp it was last
// refreshed with.
#pragma once

#include "ComponentDefStruct.h"
#include "ExplorerRouting.h"

class ExplorerPaneDouble : public iExplorerPaneLink {
public:
    bool HasFocus() override { return focus; }
    ComponentDefStruct* FindItemPath(const kestrel::WideString&) override { return nullptr; }
    ComponentDefStruct* FindItemPathByGuid(const kestrel::WideString&) override { return nullptr; }
    kestrel::WideString GetTabName() override { return tab; }
    int GetShownStamp() override { return shownStamp; }
    void UpdateView(int stamp, bool) override {
        shownStamp = stamp;
        ++updates;
    }
    bool IsShowingSearchList() override { return false; }
    void EnsureFindListClosed() override { ++closed; }

    bool focus = false;
    int closed = 0;
    kestrel::WideString tab;
    int shownStamp = 0;
    int updates = 0;
};
