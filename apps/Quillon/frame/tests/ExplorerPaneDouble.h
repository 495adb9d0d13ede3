// ExplorerPaneDouble: an explorer pane for the main window's tests: it finds the items the test gives
// it (by path or GUID, nothing else), has the focus the test gives it, counts how often its search
// list was closed, and shows the stamp it was last refreshed with.
#pragma once

#include <map>
#include <string>

#include "connection/model/ComponentDefStruct.h"
#include "frame/model/ExplorerRouting.h"

class ExplorerPaneDouble : public iExplorerPaneLink {
public:
    bool HasFocus() override { return focus; }
    ComponentDefStruct* FindItemPath(const kestrel::WideString& path) override { return itemOf(path); }
    ComponentDefStruct* FindItemPathByGuid(const kestrel::WideString& guid) override { return itemOf(guid); }
    kestrel::WideString GetTabName() override { return tab; }
    int GetShownStamp() override { return shownStamp; }
    void UpdateView(int stamp, bool) override {
        shownStamp = stamp;
        ++updates;
    }
    bool IsShowingSearchList() override { return false; }
    void EnsureFindListClosed() override { ++closed; }

    ComponentDefStruct* itemOf(const kestrel::WideString& key) {
        const auto found = items.find(key.c_str() != nullptr ? std::u16string(key.c_str()) : std::u16string());
        return found != items.end() ? &found->second : nullptr;
    }

    std::map<std::u16string, ComponentDefStruct> items;  // by path or GUID
    bool focus = false;
    int closed = 0;
    kestrel::WideString tab;
    int shownStamp = 0;
    int updates = 0;
};
