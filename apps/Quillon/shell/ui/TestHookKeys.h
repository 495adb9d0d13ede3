// What the test hook reads of the keys a window binds: each key of the actions, shortcuts and menu
// mnemonics of its widgets, with the part of the window it works in; and the keys bound twice there.
#pragma once

#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QKeySequence>

class QWidget;

namespace testhook {

// One key of a window and where it works: in the whole window, in a widget and its children, or in
// the widget alone. A reader of another kind of binding adds its bindings to KeyBindings().
struct KeyBinding {
    enum class Reach { Window, WidgetAndChildren, WidgetAlone };
    QKeySequence key;
    Reach reach = Reach::Window;
    const QWidget* widget = nullptr;
    // What the key runs, as a person names it: an action's text, a menu's title.
    QString what;
};

// Every key of the window's own widgets that Qt takes keys from (those drawn in it, not in windows
// of their own, shown and enabled): the keys of their actions and shortcuts, of the items of its
// menu bar's menus, and its menu bar's mnemonics.
std::vector<KeyBinding> KeyBindings(const QWidget& window);

// Each key that two of the bindings hold where both work, as "<key> (<what> | <what>)"; Qt runs
// neither of them.
QStringList KeyClashes(const std::vector<KeyBinding>& bindings);

}  // namespace testhook
