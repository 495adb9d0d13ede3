// iSearchPane: what the search hit list and the lists that show it ask of their explorer pane.
#pragma once

class iExplorerTree;
struct ComponentDefStruct;

class iSearchPane {
public:
    virtual ~iSearchPane() = default;
    virtual iExplorerTree* GetSearchTree() = 0;
    // A key other than Backspace, Up or Down waits, or the pane was told to stop: a long walk or
    // fill ends at once.
    virtual bool IsUpdateInterrupted() = 0;
    virtual bool IsFlatView() const = 0;
    virtual bool IsSingleServerPane() const = 0;
    // The main window's find-everywhere switch: hidden items take part.
    virtual bool FindsEverywhere() const = 0;
    // The help of the item (null: of none).
    virtual void ShowItemHelp(const ComponentDefStruct* /*item*/) {}
};
