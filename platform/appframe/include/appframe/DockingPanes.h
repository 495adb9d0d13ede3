// appframe::DockingPanes: the docking panes of a main window and their layouts in the settings store.
#pragma once

#include <map>

#include <QtCore/QObject>
#include <QtCore/QString>

class QDockWidget;
class QMainWindow;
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
    // Puts pane second in the tab group of pane first.
    void tabify(int first, int second);
    // The ids of the other panes in the pane's tab group, in ascending order.
    std::vector<int> tabGroupOf(int id) const;

    // Writes the layout under the key path (created when missing). Failures of the store throw.
    void saveLayout(const QString& keyPath) const;
    // Reads the layout from the key path and applies it; false, changing nothing, when the key holds
    // none or one that this window cannot take. Never throws: a failing store is logged and false.
    bool restoreLayout(const QString& keyPath);

private:
    QMainWindow& m_window;
    std::map<int, QDockWidget*> m_panes;
};

}  // namespace appframe
