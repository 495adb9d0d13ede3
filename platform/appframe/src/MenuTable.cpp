// appframe menu and accelerator tables.
#include "appframe/MenuTable.h"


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

// Runs before any line is added, so a table with unpaired popups throws and leaves the target as
// it was. The depth may not drop below zero on the way: Popup, EndPopup, EndPopup counts 1, 0, -1
// and throws at the third line, even if a later Popup would even it out.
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
        // The index moves past the line first, so a nested call for a popup starts at the popup's
        // own first line.
        const MenuEntry& entry = table[next++];
        switch (entry.line) {
        case MenuLine::Item: {
            QAction* action = commands.action(entry.spec->id);
            action->setText(menuText(*entry.spec));
            target.addAction(action);
            break;
        }
        case MenuLine::Separator:
            target.addSeparator();
            break;
        case MenuLine::Popup: {
            QMenu* popup = target.addMenu(toQString(entry.text));
            commands.updateWhenShown(*popup);
            // The nested call consumes everything up to and including its EndPopup. With Popup at
            // 0, an item at 1 and EndPopup at 2 it returns 3, and this level carries on from
            // there.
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

// A static inside the function is made on first use, so tables can be registered during static
// initialisation in any order. The registry keeps only pointers and spans: names and tables must
// outlive it.
std::vector<std::pair<const char16_t*, std::span<const MenuEntry>>>& contextMenuRegistry() {
    static std::vector<std::pair<const char16_t*, std::span<const MenuEntry>>> tables;
    return tables;
}

void registerContextMenu(const char16_t* name, std::span<const MenuEntry> table) {
    for (const auto& [known, entries] : contextMenuRegistry()) {
        // A table is recognised by the address of its first entry, not by its name. Registering it
        // again does nothing, and the first name stays.
        if (entries.data() == table.data()) {
            return;
        }
    }
    contextMenuRegistry().emplace_back(name, table);
}

std::vector<std::pair<const char16_t*, std::span<const MenuEntry>>> contextMenus() { return contextMenuRegistry(); }

// Alternatives are separated by "|": "Ctrl+Y|Ctrl+Shift+Z" gives two sequences in that order. Null
// keys give an empty list, but an empty part, as in "Ctrl+Y|", throws like an unknown key.
QList<QKeySequence> specKeys(const CommandSpec& spec) {
    QList<QKeySequence> keys;
    if (spec.keys == nullptr) {
        return keys;
    }
    for (const QString& text : toQString(spec.keys).split(u'|')) {
        const QKeySequence key(text, QKeySequence::PortableText);
        if (key.isEmpty() || key[0].key() == Qt::Key_unknown) {
            throw kestrel::Exception(u"The key \"%ls\" of \"%ls\" is not a key Qt knows", wideText(text), spec.name);
        }
        keys.append(key);
    }
    return keys;
}

// A QMenu shows what follows the tab in its shortcut column. The first key goes there in the
// platform's notation; the gesture text is used only when the command has no keys.
QString menuText(const CommandSpec& spec) {
    const QString text = toQString(spec.text);
    const QList<QKeySequence> keys = specKeys(spec);
    if (!keys.isEmpty()) {
        return text + u'\t' + keys.first().toString(QKeySequence::NativeText);
    }
    return spec.gesture != nullptr ? text + u'\t' + toQString(spec.gesture) : text;
}

// A tooltip may hold two lines, the prompt and then the title: for "Saves the document\nSave" this
// gives "Save" and statusPrompt gives "Saves the document". A single line serves as both. Without
// a tooltip the menu text is used, "&Open..." becoming "Open".
QString tooltipTitle(const CommandSpec& spec) {
    if (spec.tooltip == nullptr) {
        QString label = toQString(spec.text).remove(u'&');
        return label.endsWith(QStringLiteral("...")) ? label.chopped(3) : label;
    }
    const QString tooltip = toQString(spec.tooltip);
    const qsizetype lineBreak = tooltip.indexOf(u'\n');
    return lineBreak < 0 ? tooltip : tooltip.mid(lineBreak + 1);
}

QString statusPrompt(const CommandSpec& spec) {
    if (spec.tooltip == nullptr) {
        return tooltipTitle(spec);
    }
    return toQString(spec.tooltip).section(u'\n', 0, 0);
}

// Together with menuShortcutText this undoes what menuText joins: "Copy\tCtrl+C" splits at the
// first tab into "Copy" and "Ctrl+C". Text without a tab is all label and has no shortcut.
QString menuLabel(const QString& text) {
    const qsizetype tab = text.indexOf(u'\t');
    return tab < 0 ? text : text.left(tab);
}

QString menuShortcutText(const QString& text) {
    const qsizetype tab = text.indexOf(u'\t');
    return tab < 0 ? QString() : text.mid(tab + 1);
}

}  // namespace appframe
