// appframe::RecentFileList: entries, their menu texts, the menu and the settings store.
#include "appframe/RecentFileList.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "appframe/CommandTable.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/Settings.h"

namespace appframe {

namespace {

constexpr const char16_t* kClass = u"RecentFileList";
constexpr char16_t kDelimiter = u'/';
constexpr char16_t kEllipsis[] = u"...";
constexpr int kEllipsisLength = 3;

// Kept in a static because operator[] hands out a reference: for an index outside the list it
// needs an object that outlives the call.
const kestrel::WideString& emptyEntry() {
    static const kestrel::WideString empty(u"");
    return empty;
}

std::u16string standard(const kestrel::WideString& text) {
    return std::u16string(text.c_str(), text.getLength());
}

// Answers -1 when there is no delimiter, so that the result plus one is always the start of the
// file name: 0 for a bare "name.xml".
int lastDelimiter(const kestrel::WideString& path) {
    for (int i = static_cast<int>(path.getLength()) - 1; i >= 0; --i) {
        if (path.c_str()[i] == kDelimiter) {
            return i;
        }
    }
    return -1;
}

// Does no range check: start and count must lie within text.
kestrel::WideString part(const kestrel::WideString& text, int start, int count) {
    kestrel::WideString out;
    out.assign(text.c_str() + start, static_cast<std::uint32_t>(count));
    return out;
}

// The path cut to at most length units: its first folder, "..." and as many of its last parts as
// fit ("/data/.../c/name.xml"); the name alone (or nothing) when not even ".../name" fits.
kestrel::WideString abbreviated(const kestrel::WideString& path, int length, bool atLeastName) {
    const int total = static_cast<int>(path.getLength());
    if (total <= length) {
        return path;
    }
    const int leafStart = lastDelimiter(path) + 1;
    const kestrel::WideString leaf = part(path, leafStart, total - leafStart);
    int headEnd = 0;  // the first folder with its delimiters: "/data/" of "/data/a/b"
    while (headEnd < total && path.c_str()[headEnd] == kDelimiter) {
        ++headEnd;
    }
    while (headEnd < total && path.c_str()[headEnd] != kDelimiter) {
        ++headEnd;
    }
    // Tries the cuts from left to right, so the first that fits keeps the most folders. For
    // "/data/a/b/c/name.xml" (20 units) and length 18, headEnd is 5 and the cuts at 5, 7 and 9
    // need 24, 22 and 20 units; the cut at 11 needs 6 + 3 + 9 = 18 and gives "/data/.../name.xml".
    for (int start = headEnd; leafStart > 0 && start < leafStart; ++start) {
        if (path.c_str()[start] == kDelimiter && headEnd + 1 + kEllipsisLength + (total - start) <= length) {
            kestrel::WideString out = part(path, 0, headEnd + 1);
            out += kEllipsis;
            out += part(path, start, total - start);
            return out;
        }
    }
    // Reached when the first folder leaves no room: "/data/a/name.xml" at length 12 becomes
    // ".../name.xml", exactly 12 units. A path without a delimiter has no folder to leave out and
    // skips this.
    if (leafStart > 0 && kEllipsisLength + 1 + static_cast<int>(leaf.getLength()) <= length) {
        kestrel::WideString out(kEllipsis);
        out += u"/";
        out += leaf;
        return out;
    }
    // With atLeastName the name comes back whole, even when it is longer than length.
    return atLeastName ? leaf : kestrel::WideString(u"");
}

// "&" shows the next letter underlined in a menu; a name keeps its own as it is written.
QString menuEscaped(const kestrel::WideString& name) {
    QString text = toQString(name);
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    return text;
}

// Puts the menu's shortcut digit before the name: "&1 " to "&9 ", then "1&0 " so that the tenth
// answers to 0. From the eleventh on the first digit is underlined again, "&11 " sharing the 1
// with the first entry.
QString numbered(int index, const kestrel::WideString& name) {
    const int number = index + 1;
    QString prefix;
    if (number < 10) {
        prefix = QStringLiteral("&%1 ").arg(number);
    } else if (number == 10) {
        prefix = QStringLiteral("1&0 ");
    } else {
        prefix = QStringLiteral("&%1 ").arg(number);
    }
    // Only the name is escaped; the prefix must keep its single "&" to mark the shortcut.
    return prefix + menuEscaped(name);
}

}  // namespace

RecentFileList::RecentFileList(CommandId firstCommand, const char16_t* profileKey, const char16_t* section,
                               const char16_t* entryFormat, int size, int maxDisplayLength)
    : m_firstCommand(firstCommand),
      m_profileKey(profileKey == nullptr ? u"" : profileKey),
      m_section(section == nullptr ? u"" : section),
      m_entryFormat(entryFormat == nullptr ? u"" : entryFormat),
      m_maxDisplayLength(maxDisplayLength) {
    kestrel::guarded(kClass, u"RecentFileList", [&] {
        // At least one slot is needed: Add computes size() - 1 and writes to the first slot
        // without asking.
        if (size < 1 || size > MaxEntries) {
            throw kestrel::Exception(u"Invalid recent file list size %d", size);
        }
    });
    // The list has its full length from here on. Adding, removing and reading only change the
    // slots' texts, and an empty text marks a free slot.
    m_entries.assign(static_cast<std::size_t>(size), kestrel::WideString(u""));
}

RecentFileList::~RecentFileList() = default;

// The reference is to the slot, not to the file: after a later Add or Remove it can show another
// path.
const kestrel::WideString& RecentFileList::operator[](int index) const {
    if (index < 0 || index >= GetSize()) {
        return emptyEntry();
    }
    return m_entries[static_cast<std::size_t>(index)];
}

void RecentFileList::Add(const char16_t* path, const char16_t* /*applicationId*/) { Add(path); }

void RecentFileList::Add(const char16_t* path) {
    const kestrel::WideString added(path == nullptr ? u"" : path);
    // The last slot is the one given up when the path is not found among the others, so the search
    // below can leave it out.
    std::size_t found = m_entries.size() - 1;
    for (std::size_t i = 0; i + 1 < m_entries.size(); ++i) {
        if (m_entries[i] == added) {
            found = i;
            break;
        }
    }
    // Moves the slots before found down by one, over the old place of the path. With A, B, C, D,
    // adding C gives C, A, B, D; adding E gives E, A, B, C and drops D.
    for (std::size_t i = found; i > 0; --i) {
        m_entries[i] = m_entries[i - 1];
    }
    m_entries[0] = added;
}

// Closes the gap by moving later entries up and empties the last slot, so the size stays: removing
// 1 from A, B, C gives A, C and a free slot. An index outside the list changes nothing.
void RecentFileList::Remove(int index) {
    if (index < 0 || index >= GetSize()) {
        return;
    }
    for (std::size_t i = static_cast<std::size_t>(index); i + 1 < m_entries.size(); ++i) {
        m_entries[i] = m_entries[i + 1];
    }
    m_entries.back() = u"";
}

bool RecentFileList::GetDisplayName(kestrel::WideString& name, int index, const char16_t* currentDirectory,
                                    int currentDirectoryLength, bool atLeastName) const {
    if (currentDirectory == nullptr || index < 0 || index >= GetSize()) {
        return false;
    }
    const kestrel::WideString& path = m_entries[static_cast<std::size_t>(index)];
    if (path.getLength() == 0) {
        return false;
    }
    const int leafStart = lastDelimiter(path) + 1;
    const int directoryLength = currentDirectoryLength;
    // Holds only for a file directly in the current directory, whose length is given without the
    // closing delimiter: for "/data/a" (7) and "/data/a/x.xml" the name starts at 8. The test of
    // leafStart comes first, so the comparison stays inside path. The name is then shown whole,
    // whatever the display length.
    if (directoryLength > 0 && leafStart == directoryLength + 1 &&
        std::u16string_view(path.c_str(), static_cast<std::size_t>(directoryLength)) ==
            std::u16string_view(currentDirectory, static_cast<std::size_t>(directoryLength))) {
        name = part(path, leafStart, static_cast<int>(path.getLength()) - leafStart);
        return true;
    }
    // May leave name empty when atLeastName is false, and the answer is still true; MenuItems
    // therefore tests the length as well.
    name = abbreviated(path, m_maxDisplayLength, atLeastName);
    return true;
}

std::vector<QAction*> RecentFileList::MenuItems(CommandTable& commands) const {
    std::vector<QAction*> items;
    const char16_t* noDirectory = u"";
    for (int i = 0; i < GetSize(); ++i) {
        kestrel::WideString name;
        if (!GetDisplayName(name, i, noDirectory, 0, true) || name.getLength() == 0) {
            continue;
        }
        // The command follows the slot, not the position in the menu, so command minus
        // m_firstCommand gives the index for operator[]. A skipped slot leaves a gap in the
        // numbers too.
        QAction* action = commands.action(m_firstCommand + static_cast<CommandId>(i));
        action->setText(numbered(i, name));
        items.push_back(action);
    }
    return items;
}

void RecentFileList::UpdateMenu(CommandTable& commands, QMenu& menu, const QString& emptyText) const {
    // Removes the items of the last update first, including the placeholder, which the menu owns
    // and so deletes here.
    menu.clear();
    const std::vector<QAction*> items = MenuItems(commands);
    for (QAction* action : items) {
        menu.addAction(action);
    }
    if (items.empty()) {
        QAction* placeholder = menu.addAction(emptyText);
        placeholder->setEnabled(false);
    }
}

kestrel::WideString RecentFileList::keyPath() const {
    kestrel::WideString path = m_profileKey;
    // The separator goes in only between two parts that both have text, so a missing one leaves no
    // stray backslash.
    if (path.getLength() > 0 && m_section.getLength() > 0) {
        path += u"\\";
    }
    path += m_section;
    return path;
}

// Stored names count from 1: a format "File%d" gives "File1" for index 0. The format must give
// each index its own name, or entries would overwrite one another in the store.
kestrel::WideString RecentFileList::valueName(int index) const {
    kestrel::WideString name;
    name.format(m_entryFormat.c_str(), index + 1);
    return name;
}

void RecentFileList::ReadList() {
    kestrel::guarded(kClass, u"ReadList", [&] {
        // Loaded before any slot is touched: if this throws, the list keeps its old entries.
        const zqSettingsData data = zqSettings::Load();
        const std::u16string key = standard(keyPath());
        for (int i = 0; i < GetSize(); ++i) {
            const zqSettingValue* value = data.find(key, standard(valueName(i)));
            kestrel::WideString entry(u"");
            if (value != nullptr && value->type == zqSettingValue::Type::Text) {
                entry.assign(value->text.c_str(), static_cast<std::uint32_t>(value->text.size()));
            }
            // Assigned even when the value is missing or not a text, so nothing of the former list
            // remains among the entries read.
            m_entries[static_cast<std::size_t>(i)] = entry;
        }
    });
}

void RecentFileList::WriteList() const {
    kestrel::guarded(kClass, u"WriteList", [&] {
        const std::u16string key = standard(keyPath());
        zqSettings::Update([&](zqSettingsData& data) {
            bool changed = data.createKey(key);
            for (int i = 0; i < GetSize(); ++i) {
                const std::u16string name = standard(valueName(i));
                const kestrel::WideString& entry = m_entries[static_cast<std::size_t>(i)];
                if (entry.getLength() == 0) {
                    // The call stands before "|| changed" on purpose: the other way round, the
                    // first change would keep all later values from being removed or set.
                    changed = data.removeValue(key, name) || changed;
                } else {
                    changed = data.set(key, name, zqSettingValue::ofText(standard(entry))) || changed;
                }
            }
            return changed;
        });
    });
}

}  // namespace appframe
