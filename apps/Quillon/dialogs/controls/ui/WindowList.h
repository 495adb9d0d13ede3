// xxWindowList: the Window menu's place-holder that lists the visible protocol windows each time the menu opens.
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QObject>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QWidget;
namespace appframe {
class CommandTable;
}

// Made by the main window for its Window menu: each time the menu is about to show, the entries
// added last time are taken out and one entry per visible child of the area is put in after the
// place-holder, topmost first (commands 32001-32009), with "More Windows..." (32010) past nine.
// Without an area the place-holder shows itself. The commands are handled here: an entry activates
// its window; "More Windows..." lets the user pick one from all of them (in the window-list dialog,
// unless a chooser is set).
class xxWindowList : public QObject {
    Q_OBJECT

public:
    xxWindowList(QMenu& menu, QAction* placeholder, QMdiArea* area, appframe::CommandTable& commands);

    // Picks one of the windows offered, or none.
    using Chooser = std::function<QWidget*(const std::vector<QWidget*>& windows)>;
    void SetChooser(Chooser chooser) { m_chooser = std::move(chooser); }

    void Rebuild();
    // The visible children, topmost first.
    std::vector<QMdiSubWindow*> VisibleWindows() const;
    void OnWindowCommand(unsigned id);

private:
    std::vector<QMdiSubWindow*> windowsInStackingOrder() const;

    QMenu& m_menu;
    QAction* m_placeholder;
    QMdiArea* m_area;
    appframe::CommandTable& m_commands;
    Chooser m_chooser;
};
