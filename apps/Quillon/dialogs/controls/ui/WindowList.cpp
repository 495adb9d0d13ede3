// xxWindowList: rebuilding the Window menu's entries and acting on them.
#include "dialogs/controls/ui/WindowList.h"

#include <QtGui/QAction>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>

#include "dialogs/ui/WinListDlg.h"
#include "dialogs/controls/model/WindowListEntries.h"
#include "appframe/CommandTable.h"
#include "appframe/Text.h"

// Keeps a block of window entries in a menu directly behind a place-holder action, refreshed each
// time the menu is about to show. Rebuild removes the previous block, describes the area's windows
// topmost first, lets WindowListEntries::Build choose the entries and inserts their actions. A
// click comes back through the command range to OnWindowCommand, which works out the visible
// windows afresh and activates the one at the id's position. The ids thus stand for places in the
// stacking order, not for particular windows.
xxWindowList::xxWindowList(QMenu& menu, QAction* placeholder, QMdiArea* area, appframe::CommandTable& commands)
    : QObject(&menu), m_menu(menu), m_placeholder(placeholder), m_area(area), m_commands(commands) {
    connect(&menu, &QMenu::aboutToShow, this, [this] { Rebuild(); });
    commands.onCommandRange(WindowListEntries::FirstId, WindowListEntries::MoreWindowsId,
                            [this](appframe::CommandId id) { OnWindowCommand(id); });
}

std::vector<QMdiSubWindow*> xxWindowList::windowsInStackingOrder() const {
    std::vector<QMdiSubWindow*> windows;
    if (m_area == nullptr) {
        return windows;
    }
    // Qt lists the stacking order bottom first; the menu lists the topmost first.
    const QList<QMdiSubWindow*> stacked = m_area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stacked.rbegin(); it != stacked.rend(); ++it) {
        windows.push_back(*it);
    }
    return windows;
}

// Keeps the topmost-first order and leaves out hidden windows. OnWindowCommand indexes into this
// list, so its order decides which window an id means.
std::vector<QMdiSubWindow*> xxWindowList::VisibleWindows() const {
    std::vector<QMdiSubWindow*> visible;
    for (QMdiSubWindow* window : windowsInStackingOrder()) {
        if (!window->isHidden()) {
            visible.push_back(window);
        }
    }
    return visible;
}

void xxWindowList::Rebuild() {
    // The entries directly after the place-holder are last time's.
    QList<QAction*> actions = m_menu.actions();
    const qsizetype at = actions.indexOf(m_placeholder);
    // actions is a copy of the menu's list, so removing entries does not shift the index. If the
    // place-holder is not in the menu, at is -1 and nothing is removed. The first action that is
    // neither a window command nor a marked separator ends the block.
    for (qsizetype i = at + 1; at >= 0 && i < actions.size(); ++i) {
        appframe::CommandId id = 0;
        if (!m_commands.commandOf(actions[i], id) || id < WindowListEntries::FirstId || id > WindowListEntries::MoreWindowsId) {
            // A separator that began the group goes with it.
            if (actions[i]->isSeparator() && actions[i]->property("xxWindowListGroup").toBool()) {
                m_menu.removeAction(actions[i]);
                delete actions[i];
                continue;
            }
            break;
        }
        // Command actions are taken out but not deleted, since they are fetched again by id below;
        // the separators are created here and so are deleted.
        m_menu.removeAction(actions[i]);
    }
    if (m_area == nullptr) {
        // Without an MDI area the place-holder stands in for the list.
        m_placeholder->setVisible(true);
        return;
    }
    m_placeholder->setVisible(false);
    const std::vector<QMdiSubWindow*> windows = windowsInStackingOrder();
    std::vector<WindowListWindow> listed;
    for (QMdiSubWindow* window : windows) {
        WindowListWindow entry;
        entry.title = appframe::toWideString(window->windowTitle());
        entry.visible = !window->isHidden();
        entry.active = window == m_area->activeSubWindow();
        listed.push_back(entry);
    }
    // Inserted in order before whatever followed the place-holder.
    actions = m_menu.actions();
    const qsizetype next = actions.indexOf(m_placeholder) + 1;
    // Null when the place-holder is the last action, in which case insertAction appends. Inserting
    // each entry before this same action keeps them in order.
    QAction* before = next < actions.size() ? actions[next] : nullptr;
    for (const WindowListEntry& entry : WindowListEntries::Build(listed)) {
        // No separator is added when the place-holder is the menu's first action, as there would
        // be nothing above to divide off.
        if (entry.beginsGroup && m_menu.actions().indexOf(m_placeholder) > 0) {
            QAction* separator = new QAction(&m_menu);
            separator->setSeparator(true);
            // The mark tells this separator from the menu's own, so the next Rebuild removes it
            // and stops at others.
            separator->setProperty("xxWindowListGroup", true);
            m_menu.insertAction(before, separator);
        }
        QAction* action = m_commands.action(entry.id);
        action->setText(appframe::toQString(entry.caption));
        // The entry for more windows opens a chooser and stands for no single window, so it
        // carries no check mark.
        action->setCheckable(entry.id != WindowListEntries::MoreWindowsId);
        action->setChecked(entry.checked);
        m_menu.insertAction(before, action);
    }
}

void xxWindowList::OnWindowCommand(unsigned id) {
    const std::vector<QMdiSubWindow*> visible = VisibleWindows();
    if (id == WindowListEntries::MoreWindowsId) {
        const std::vector<QWidget*> all(visible.begin(), visible.end());
        QWidget* chosen = nullptr;
        if (m_chooser) {
            // A chooser, when set, replaces the modal dialog and receives the same visible
            // windows.
            chosen = m_chooser(all);
        } else {
            xxWinListDlg dialog(all, m_area);
            chosen = dialog.DoModal() == CQuillonBaseDlg::IDOK ? dialog.GetChosenWindow() : nullptr;
        }
        for (QMdiSubWindow* window : visible) {
            // The choice is compared with the list instead of being cast, so null from a cancelled
            // dialog, or a widget that is not listed, activates nothing.
            if (window == chosen) {
                m_area->setActiveSubWindow(window);
            }
        }
        return;
    }
    // FirstId + 2, for example, means the third visible window from the top. An index beyond the
    // list, as when fewer windows are visible than when the menu was built, is ignored.
    const std::size_t index = id - WindowListEntries::FirstId;
    if (m_area != nullptr && index < visible.size()) {
        m_area->setActiveSubWindow(visible[index]);
    }
}
