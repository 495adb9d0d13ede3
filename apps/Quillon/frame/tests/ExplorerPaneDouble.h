// ExplorerPaneDouble: an explorer pane for the main window's tests: it finds nothing, has the focus
// the test gives it and counts how often its search list was closed.
#pragma once

#include "ComponentDefStruct.h"
#include "ExplorerRouting.h"

class ExplorerPaneDouble : public iExplorerPaneLink {
public:
    bool HasFocus() override { return focus; }
    ComponentDefStruct* FindItemPath(const kestrel::WideString&) override { return nullptr; }
    ComponentDefStruct* FindItemPathByGuid(const kestrel::WideString&) override { return nullptr; }
    kestrel::WideString GetTabName() override { return kestrel::WideString(); }
    int GetShownStamp() override { return 0; }
    void UpdateView(int, bool) override {}
    bool IsShowingSearchList() override { return false; }
    void EnsureFindListClosed() override { ++closed; }

    bool focus = false;
    int closed = 0;
};
