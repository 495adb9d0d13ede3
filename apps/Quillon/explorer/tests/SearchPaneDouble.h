// A pane over an in-memory tree whose interruption can be scripted: after a number of polls, or
// at once.
#pragma once

#include "explorer/model/SearchPane.h"
#include "explorer/tests/InMemoryExplorerTree.h"

struct TestSearchPane : iSearchPane {
    InMemoryExplorerTree tree;
    // Polls answered "go on" before the pane reports an interruption; negative: never.
    int pollsBeforeInterrupt = -1;
    int polls = 0;
    bool flatView = false;
    bool singleServer = true;
    // Items under "\Internals" and "\Deprecated" take part.
    bool findsEverywhere = false;

    iExplorerTree* GetSearchTree() override { return &tree; }
    bool IsUpdateInterrupted() override {
        ++polls;
        if (pollsBeforeInterrupt < 0) {
            return false;
        }
        if (pollsBeforeInterrupt == 0) {
            return true;
        }
        --pollsBeforeInterrupt;
        return false;
    }
    bool IsFlatView() const override { return flatView; }
    bool IsSingleServerPane() const override { return singleServer; }
    bool FindsEverywhere() const override { return findsEverywhere; }
};
