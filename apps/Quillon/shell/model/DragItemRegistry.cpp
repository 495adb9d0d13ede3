// CDragItemRegistry: the records of dragged items by token.
#include "shell/model/DragItemRegistry.h"

#include "shell/model/DragToken.h"

// Each drag's records sit in one list under a number counted up from 1, and that number travels as
// token text. Find and Release turn the text back into the number and search the list, so an entry
// stays until Release is called with its token.
CDragItemRegistry& CDragItemRegistry::Instance() {
    static CDragItemRegistry registry;
    return registry;
}

kestrel::WideString CDragItemRegistry::Register(const std::vector<ComponentDefStruct>& records) {
    const std::uint64_t id = m_next++;
    m_entries.push_back(Entry{id, records});
    return DragToken::Format(id);
}

std::uint64_t CDragItemRegistry::ParseToken(const kestrel::WideString& token) { return DragToken::Parse(token); }

const std::vector<ComponentDefStruct>* CDragItemRegistry::Find(const kestrel::WideString& token) const {
    const std::uint64_t id = ParseToken(token);
    for (const Entry& entry : m_entries) {
        // Parse answers 0 for a damaged text, so 0 matches no entry.
        if (id != 0 && entry.id == id) {
            // The pointer leads into m_entries: a later Register or Release can move or destroy
            // what it points to.
            return &entry.records;
        }
    }
    return nullptr;
}

void CDragItemRegistry::Release(const kestrel::WideString& token) {
    const std::uint64_t id = ParseToken(token);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (id != 0 && it->id == id) {
            m_entries.erase(it);
            return;
        }
    }
}
