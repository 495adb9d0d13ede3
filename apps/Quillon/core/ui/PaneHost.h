// iPaneHost: the docking panes of the main window by id, and the texts of its status bar.
#pragma once

class iWyvNetPane;
class QWidget;

// Installed by the main window while it lives (Set); without one there is no pane, every pane
// counts as open and nothing is shown. Pane ids are those of WyvNetPanes. UI thread only.
class iPaneHost {
public:
    // GetPane's flags.
    static constexpr unsigned int CreatePane = 1;
    static constexpr unsigned int ShowIt = 2;
    static constexpr unsigned int HideIt = 4;
    static constexpr unsigned int ActivateIt = 8;

    virtual ~iPaneHost() = default;

    // The pane of the id: flags 1 create when missing (and dock), 2 show, 4 hide, 8 activate when
    // showing. Null when there is none.
    virtual iWyvNetPane* GetPane(int id, unsigned int flags) {
        (void)id;
        (void)flags;
        return nullptr;
    }
    virtual void ShowPane(int id, bool activate) {
        (void)id;
        (void)activate;
    }
    virtual void HidePane(int id) { (void)id; }
    virtual bool IsPaneClosed(int id) {
        (void)id;
        return false;
    }
    // Whether the pane is open and in front: alone, or the tab on top of its group.
    virtual bool IsPaneInFront(int id) {
        (void)id;
        return false;
    }
    // The pane of the id loads what it shows again.
    virtual void RefreshPane(int id) { (void)id; }
    // While every pane was hidden by the toggle, they come back.
    virtual void ShowToggledPanes() {}
    // What 0: a run started (the flags say what the console pane does); 3 or 4: the session
    // changed; any other: nothing.
    virtual void UpdatePanes(int what, unsigned int flags) {
        (void)what;
        (void)flags;
    }
    // The watch pane of the id (35511-35513), or null.
    virtual iWyvNetPane* FindDataWatchPane(int id) {
        (void)id;
        return nullptr;
    }
    // The main window itself, the parent of what the panes show over it; null without one.
    virtual QWidget* GetMainWindow() { return nullptr; }
    // The text of a pane of the status bar (0: the message pane).
    virtual void SetStatusText(int pane, const char16_t* text) {
        (void)pane;
        (void)text;
    }

    // The process-wide one, or null; the caller keeps it alive while it is set.
    static void Set(iPaneHost* host);
    static iPaneHost& Get();
};
