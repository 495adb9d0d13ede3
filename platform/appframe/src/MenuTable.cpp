// appframe menu and accelerator tables.
#include "appframe/MenuTable.h"

#include <map>

#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

#include "appframe/CommandTable.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace appframe {

namespace {

void checkPopupsPair(std::span<const MenuEntry> table) {
    int depth = 0;
    for (const MenuEntry& entry : table) {
        if (entry.line == MenuLine::Popup) {
            ++depth;
        } else if (entry.line == MenuLine::EndPopup && --depth < 0) {
            throw kestrel::Exception(u"The menu table ends a popup that it did not open");
        }
    }
    if (depth != 0) {
        throw kestrel::Exception(u"The menu table leaves %d popup(s) open", depth);
    }
}

// Adds the lines from `next` to the end of the current popup (or of the table) to target, a menu bar
// or menu; returns the index after what it used.
template <class Target>
std::size_t addLines(CommandTable& commands, Target& target, std::span<const MenuEntry> table, std::size_t next) {
    while (next < table.size()) {
        const MenuEntry& entry = table[next++];
        switch (entry.line) {
        case MenuLine::Item: {
            QAction* action = commands.action(entry.id);
            action->setText(toQString(entry.text));
            target.addAction(action);
            break;
        }
        case MenuLine::Separator:
            target.addSeparator();
            break;
        case MenuLine::Popup: {
            QMenu* popup = target.addMenu(toQString(entry.text));
            commands.updateWhenShown(*popup);
            next = addLines(commands, *popup, table, next);
            break;
        }
        case MenuLine::EndPopup:
            return next;
        }
    }
    return next;
}

}  // namespace

void buildMenuBar(CommandTable& commands, QMenuBar& bar, std::span<const MenuEntry> table) {
    kestrel::guarded(u"MenuTable", u"buildMenuBar", [&] {
        checkPopupsPair(table);
        addLines(commands, bar, table, 0);
    });
}

void buildMenu(CommandTable& commands, QMenu& menu, std::span<const MenuEntry> table) {
    kestrel::guarded(u"MenuTable", u"buildMenu", [&] {
        checkPopupsPair(table);
        addLines(commands, menu, table, 0);
    });
}

void addAccelerators(CommandTable& commands, QWidget& window, std::span<const AcceleratorEntry> table) {
    kestrel::guarded(u"MenuTable", u"addAccelerators", [&] {
        std::map<CommandId, QList<QKeySequence>> keysOfCommand;
        for (const AcceleratorEntry& entry : table) {
            const QKeySequence keys(toQString(entry.keys), QKeySequence::PortableText);
            if (keys.isEmpty() || keys[0].key() == Qt::Key_unknown) {
                throw kestrel::Exception(u"The accelerator \"%ls\" is not a key Qt knows", entry.keys);
            }
            keysOfCommand[entry.id].append(keys);
        }
        for (const auto& [id, keys] : keysOfCommand) {
            QAction* action = commands.action(id);
            action->setShortcuts(action->shortcuts() + keys);
            window.addAction(action);
        }
    });
}

QString menuLabel(const QString& text) {
    const qsizetype tab = text.indexOf(u'\t');
    return tab < 0 ? text : text.left(tab);
}

QString menuShortcutText(const QString& text) {
    const qsizetype tab = text.indexOf(u'\t');
    return tab < 0 ? QString() : text.mid(tab + 1);
}

}  // namespace appframe
