// appframe::DockingPanes: the docking panes of a main window and their layouts in the settings store.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QString>

class QDockWidget;
class QMainWindow;
class QPoint;
class QToolBar;
class QWidget;

namespace appframe {

// The docking panes of one main window, each known by an id: shown, hidden, activated (shown, its
// tab brought to the front and its content given the focus), asked whether the user closed it, and
// put in tab groups. A layout (where each pane is, which are closed, floating or tabbed together) is
// saved under a key path of the settings store and restored from there, also by a later run of the
// program; the caller names the key (the program's layout key with the layout's name).
//
// The panes are QDockWidgets named "Pane<id>", so that a layout finds them again by id. Used on the
// UI thread only.
class DockingPanes : public QObject {
    Q_OBJECT

public:
    // The value under a layout's key that holds the window's docking state.
    static constexpr const char16_t* StateValue = u"DockingState";

    explicit DockingPanes(QMainWindow& window);
    ~DockingPanes() override;

    // Adds a pane around content in the area; the pane owns content. An id already used throws (and
    // content is deleted).
    QDockWidget* addPane(int id, const QString& title, QWidget* content, Qt::DockWidgetArea area);
    // The pane, or null.
    QDockWidget* pane(int id) const;

    void showPane(int id, bool show);
    void activatePane(int id);
    // True when the pane is closed (hidden as a whole), not when it is merely behind another tab of
    // its group. An unknown id counts as closed.
    bool isPaneClosed(int id) const;
    // True when the pane is open and in front: alone, or the current tab of its group (a pane behind
    // another tab is open but not in front).
    bool isPaneInFront(int id) const;
    // Puts pane second in the tab group of pane first.
    void tabify(int first, int second);
    // Puts pane second beside pane first (a container of the two), split in the orientation.
    void dockBeside(int first, int second, Qt::Orientation orientation);
    // The caption above the pane: while it differs from the pane's title, which stays the pane's tab
    // text, a caption bar of its own shows it (with the float and close buttons). Unknown ids do
    // nothing; the caption of an unknown id is empty.
    void setCaption(int id, const QString& caption);
    QString caption(int id) const;
    // Whether the pane has a close button; every pane floats.
    void setClosable(int id, bool closable);
    bool isClosable(int id) const;
    // The id of a pane, or 0.
    int idOf(const QDockWidget* dock) const;

    // A right click on a pane's tab (of a tab group) reaches the handler with the pane's id and the
    // click's screen point.
    void setTabContextMenuHandler(std::function<void(int id, const QPoint& screenPoint)> handler);

    // A bar whose place is fixed: a restored layout never moves it; after every restore it is
    // docked again in its area and shown.
    // ownRow: the bar starts a row of its own, so that it never shares one with the bars before it.
    void addFixedBar(QToolBar* bar, Qt::ToolBarArea area, bool ownRow = false);
    // The ids of the other panes in the pane's tab group, in ascending order.
    std::vector<int> tabGroupOf(int id) const;
    // The width that the tab bar of the pane's group needs to show the tab of every open pane of
    // the group (the pane's own first) with its caption whole, as the window's own tab bars measure
    // them; 0 for an unknown id.
    int tabGroupWidth(int id) const;

    // While the window is made smaller, the panes docked above and below its central widget give way
    // so that the central widget keeps at least this share (0 to 1) of the height the three take,
    // down to the panes' least heights; 0, the default, leaves them their heights. A larger window
    // leaves them as they are.
    void setCentralHeightShare(double share);
    double centralHeightShare() const { return m_centralShare; }

    // Writes the layout under the key path (created when missing). Failures of the store throw.
    void saveLayout(const QString& keyPath) const;
    // Reads the layout from the key path and applies it; false, changing nothing, when the key holds
    // none or one that this window cannot take (a damaged one among them). Never throws: a failing
    // store is logged and false. The fixed bars are docked again at their places in every case.
    bool restoreLayout(const QString& keyPath);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void redockFixedBars();
    // After the window's layout placed everything: the panes above and below give way as above.
    void scheduleGiveWay();
    void giveWayToCentral();
    void watchTabBar(QObject* child);
    bool tabRightClicked(class QTabBar* bar, const QPoint& point);
    // The id of the pane of a tab of one of the window's tab bars, or 0.
    int paneOfTab(const QTabBar* bar, int index) const;

    QMainWindow& m_window;
    std::map<int, QDockWidget*> m_panes;
    struct FixedBar {
        QToolBar* bar;
        Qt::ToolBarArea area;
        bool ownRow;
    };
    std::vector<FixedBar> m_fixedBars;
    std::function<void(int, const QPoint&)> m_tabMenu;
    double m_centralShare = 0;
    bool m_giveWayPending = false;
};

}  // namespace appframe
