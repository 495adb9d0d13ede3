// What the test hook reads of the keys a window binds, and the keys bound twice there.
#include "shell/ui/TestHookKeys.h"

#include <set>

#include <QtGui/QAction>
#include <QtGui/QShortcut>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

namespace testhook {

namespace {

KeyBinding::Reach reachOf(Qt::ShortcutContext context) {
    switch (context) {
        case Qt::WidgetShortcut: return KeyBinding::Reach::WidgetAlone;
        case Qt::WidgetWithChildrenShortcut: return KeyBinding::Reach::WidgetAndChildren;
        default: return KeyBinding::Reach::Window;
    }
}

QString nameOf(const QAction& action) {
    QString text = action.text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    return text.isEmpty() ? action.objectName() : text;
}

// An action's keys count whether it is enabled now or not: it may be enabled at the same time as
// another of the same key.
void addAction(std::vector<KeyBinding>& bindings, std::set<const QAction*>& seen, const QAction& action,
               const QWidget& widget) {
    if (!seen.insert(&action).second) {
        return;
    }
    for (const QKeySequence& key : action.shortcuts()) {
        bindings.push_back({key, reachOf(action.shortcutContext()), &widget, nameOf(action)});
    }
}

// A menu's items work as keys of the window whose menu bar holds it, its submenus' items too.
void addMenu(std::vector<KeyBinding>& bindings, std::set<const QAction*>& seen, const QMenu& menu,
             const QWidget& window) {
    for (const QAction* action : menu.actions()) {
        addAction(bindings, seen, *action, window);
        if (action->menu() != nullptr) {
            addMenu(bindings, seen, *action->menu(), window);
        }
    }
}

// Whether a key that works in b's place also works in a's.
bool reachesInto(const KeyBinding& a, const KeyBinding& b) {
    switch (a.reach) {
        case KeyBinding::Reach::Window: return true;
        case KeyBinding::Reach::WidgetAndChildren: return a.widget == b.widget || a.widget->isAncestorOf(b.widget);
        case KeyBinding::Reach::WidgetAlone: return a.widget == b.widget;
    }
    return false;
}

}  // namespace

std::vector<KeyBinding> KeyBindings(const QWidget& window) {
    std::vector<KeyBinding> bindings;
    std::set<const QAction*> seen;
    // Qt takes the keys of a widget only while it is shown and enabled (a file view's keys while
    // that view is the one shown); the items of a menu bar's menus work while the bar is shown.
    const auto works = [&window](const QWidget& widget) {
        return widget.window() == &window && widget.isVisible() && widget.isEnabled();
    };
    QList<const QWidget*> widgets{&window};
    for (const QWidget* child : window.findChildren<QWidget*>()) {
        if (works(*child)) {
            widgets.append(child);
        }
    }
    for (const QWidget* widget : widgets) {
        for (const QAction* action : widget->actions()) {
            addAction(bindings, seen, *action, *widget);
        }
        if (const auto* bar = qobject_cast<const QMenuBar*>(widget)) {
            for (const QAction* item : bar->actions()) {
                const QKeySequence mnemonic = QKeySequence::mnemonic(item->text());
                if (!mnemonic.isEmpty()) {
                    bindings.push_back({mnemonic, KeyBinding::Reach::Window, &window, QStringLiteral("menu ") + nameOf(*item)});
                }
                if (item->menu() != nullptr) {
                    addMenu(bindings, seen, *item->menu(), window);
                }
            }
        }
    }
    for (const QShortcut* shortcut : window.findChildren<QShortcut*>()) {
        const auto* owner = qobject_cast<const QWidget*>(shortcut->parent());
        if (owner != nullptr && works(*owner)) {
            // A shortcut without a name is named by the widget that holds it.
            const QString what = !shortcut->objectName().isEmpty() ? shortcut->objectName()
                                 : !owner->objectName().isEmpty() ? owner->objectName()
                                                                  : QString::fromUtf8(owner->metaObject()->className());
            for (const QKeySequence& key : shortcut->keys()) {
                bindings.push_back({key, reachOf(shortcut->context()), owner, what});
            }
        }
    }
    return bindings;
}

QStringList KeyClashes(const std::vector<KeyBinding>& bindings) {
    QStringList clashes;
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        for (std::size_t j = i + 1; j < bindings.size(); ++j) {
            const KeyBinding& a = bindings[i];
            const KeyBinding& b = bindings[j];
            if (a.key == b.key && (reachesInto(a, b) || reachesInto(b, a))) {
                clashes.append(a.key.toString(QKeySequence::PortableText) + QStringLiteral(" (") + a.what +
                               QStringLiteral(" | ") + b.what + QLatin1Char(')'));
            }
        }
    }
    return clashes;
}

}  // namespace testhook
