// CPathLookInList: the folder chain of a protocol-database path.
#include "dialogs/controls/model/PathLookInList.h"

#include "kestrel/Array.h"
#include "kestrelCore/TextLists.h"

namespace {

// The database's path separator.
constexpr char16_t kLookInPathSeparator[] = u"\\";

bool inLookInList(int index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count; }

}  // namespace

int CPathLookInList::Load(const kestrel::WideString& path) {
    kestrel::Array<kestrel::WideString> parts;
    kestrel::util::singleStringToMultipleStrings(path.c_str(), kLookInPathSeparator, parts, true);
    m_entries.clear();
    int selected = -1;
    for (const Folder& folder : m_topLevel) {
        if (selected < 0 && parts.getSize() > 0 && folder.name == parts[0]) {
            selected = static_cast<int>(m_entries.size());
        }
        m_entries.push_back(Entry{folder, 0});
    }
    if (selected < 0 || parts.getSize() == 0) {
        return selected;
    }
    kestrel::WideString current(parts[0]);
    for (std::uint32_t i = 1; i < parts.getSize(); ++i) {
        // Each part is joined by the database's separator; a path written with "/" at its end
        // has it turned into that separator.
        const std::uint32_t length = current.getLength();
        if (length > 0 && current.c_str()[length - 1] == u'/') {
            current.remove(length - 1, 1);
        }
        current += kLookInPathSeparator;
        current += parts[i];
        selected = InsertBelow(selected, Folder{parts[i], current});
    }
    return selected;
}

int CPathLookInList::InsertBelow(int index, Folder folder) {
    if (!inLookInList(index, m_entries.size())) {
        return -1;
    }
    const int indent = m_entries[static_cast<std::size_t>(index)].indent + 1;
    m_entries.insert(m_entries.begin() + index + 1, Entry{std::move(folder), indent});
    return index + 1;
}

void CPathLookInList::RemoveChildren(int index) {
    if (!inLookInList(index, m_entries.size())) {
        return;
    }
    const int indent = m_entries[static_cast<std::size_t>(index)].indent;
    auto first = m_entries.begin() + index + 1;
    auto last = first;
    while (last != m_entries.end() && last->indent > indent) {
        ++last;
    }
    m_entries.erase(first, last);
}

bool CPathLookInList::Choose(int index, kestrel::WideString& reported) {
    if (!inLookInList(index, m_entries.size()) || m_entries.size() < 2) {
        return false;
    }
    reported = ShownText(m_entries[static_cast<std::size_t>(index)]);
    RemoveChildren(index);
    return true;
}

int CPathLookInList::MoveUp(int index) {
    if (!inLookInList(index, m_entries.size()) || m_entries.size() < 2 || m_entries[static_cast<std::size_t>(index)].indent == 0) {
        return -1;
    }
    RemoveChildren(index - 1);
    return index - 1;
}

const kestrel::WideString& CPathLookInList::ShownText(const Entry& entry) {
    return entry.folder.path.isEmpty() ? entry.folder.name : entry.folder.path;
}
