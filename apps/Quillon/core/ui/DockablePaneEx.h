// CDockablePaneEx: the base of every docking pane of the designer: its id, its tab memory against
// a default pane of its tab group, and its context menu and visibility notices.
#pragma once

#include <vector>

#include <QtWidgets/QWidget>

class CLinkNode;
class QDockWidget;
class QString;

// The window the panes dock in, as a pane asks it: the docks by pane id, their tab groups and
// captions, and whether every pane is toggled off. UI thread only.
class iPaneDock {
public:
    virtual ~iPaneDock() = default;
    virtual QDockWidget* GetDockablePane(int id) const = 0;
    virtual bool IsPaneClosed(int id) const = 0;
    virtual void ShowPane(int id, bool activate) = 0;
    virtual bool ArePanesToggledOff() const = 0;
    // The ids of the panes tabbed together with the pane of the id, in tab order.
    virtual std::vector<int> GetTabGroupOf(int id) const = 0;
    // The caption shown above the pane of the id (its tab keeps the pane's name).
    virtual void SetPaneCaption(int id, const QString& caption) = 0;
};

// The pane is the content of its dock (the frame's docking panes own the dock, the dock owns the
// pane). A pane with a default tab id (only the Implementation pane, whose default is the
// Parameters pane) remembers between runs whether its tab was the selected one, under
// "<designer key>\DockingPaneLayouts" "Tab<id>Selected" (1 selected); the key is opened, never made:
// without it nothing is read or written. A pane with default tab id 0 never touches the store and
// ignores SetVisible. Used on the UI thread only.
class CDockablePaneEx : public QWidget {
    Q_OBJECT

public:
    CDockablePaneEx(int id, int defaultTabId);
    ~CDockablePaneEx() override;

    int GetId() const { return m_id; }
    int GetDefaultTabId() const { return m_defaultTabId; }
    bool IsTabSelected() const { return m_tabSelected; }
    // The window the pane docks in (null: none; then the pane acts alone).
    void SetPaneDock(iPaneDock* dock) { m_dock = dock; }
    iPaneDock* GetPaneDock() const { return m_dock; }
    QDockWidget* GetDock() const;

    // A right click on the pane's tab: nothing here; panes with a menu of their own show it.
    virtual void ShowPaneContextMenu(const QPoint& screenPoint);
    // The idle pass saw the pane's visibility change: nothing here.
    virtual void OnShowPane(bool shown);
    virtual void SetTabSelected(bool selected) { m_tabSelected = selected; }
    // Shows (activating when its tab was the selected one) or hides the pane, handing the tab to the
    // default pane on hiding; refused while the frame has every pane toggled off.
    virtual void SetVisible(bool show);
    // Whether the pane wants to be shown for the node: true for any node, false for none.
    virtual bool ShowTab(CLinkNode* node);
    virtual void ShowDefaultTab();
    virtual void LoadSettings();
    virtual void SaveSettings();

    // Called when the dock is shown or hidden (the pane's tab came to the front or went behind).
    void OnShowWindow(bool shown);

private:
    bool KeyExists() const;

    int m_id;
    int m_defaultTabId;
    bool m_tabSelected = false;
    bool m_visibilityManaged = false;
    iPaneDock* m_dock = nullptr;
};
