// CLegalValueList: the shared static legal-value lists and their table.
#include "LegalValueList.h"

#include <functional>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "kestrel/OnFailure.h"
#include "zqcore/UniqueStrings.h"

namespace {

struct LegalValueListEntry {
    // Compared by address only: the list may be on its way out while its entry is still here.
    const CLegalValueList* list;
    std::weak_ptr<const CLegalValueList> shared;
};

struct LegalValueListTable {
    std::mutex lock;
    std::unordered_multimap<std::size_t, LegalValueListEntry> entries;
};

// Never destroyed: parameters held by statics may drop their lists after the other statics are gone.
LegalValueListTable& legalValueLists() {
    static auto* table = new LegalValueListTable;
    return *table;
}

void giveUpInterned(const kestrel::Array<const char16_t*>& interned) {
    for (std::uint32_t i = 0; i < interned.getSize(); ++i) {
        if (interned[i] != nullptr) {
            zqUniqueStrings::GetUniqueString(nullptr, interned[i], nullptr);
        }
    }
}

std::size_t hashOfInterned(const kestrel::Array<const char16_t*>& interned) {
    std::size_t hash = interned.getSize();
    for (std::uint32_t i = 0; i < interned.getSize(); ++i) {
        hash = hash * 1000003u ^ std::hash<const char16_t*>()(interned[i]);
    }
    return hash;
}

}  // namespace

std::shared_ptr<const CLegalValueList> CLegalValueList::of(const kestrel::Array<kestrel::WideString>& texts) {
    kestrel::Array<const char16_t*> pointers;
    pointers.reserve(texts.getSize());
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        pointers.add(texts[i].c_str());
    }
    return ofInterned(pointers);
}

std::shared_ptr<const CLegalValueList> CLegalValueList::ofInterned(const kestrel::Array<const char16_t*>& texts) {
    if (texts.getSize() == 0) {
        return nullptr;
    }
    kestrel::Array<const char16_t*> interned;
    interned.reserve(texts.getSize());
    kestrel::OnFailure release([&] { giveUpInterned(interned); });
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        interned.add(nullptr);
        interned[interned.getSize() - 1] = zqUniqueStrings::GetUniqueString(texts[i], nullptr, nullptr);
    }
    return find(interned);
}

// Takes over the holds of interned: a list found already holds the texts, so they are given back; a
// new list keeps them.
std::shared_ptr<const CLegalValueList> CLegalValueList::find(kestrel::Array<const char16_t*>& interned) {
    LegalValueListTable& table = legalValueLists();
    const std::size_t hash = hashOfInterned(interned);
    // Lists looked at are let go after the lock: the last hold on one would take the lock to drop it.
    std::vector<std::shared_ptr<const CLegalValueList>> seen;
    std::shared_ptr<const CLegalValueList> found;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        const auto range = table.entries.equal_range(hash);
        // Room first, so that no list taken below is let go here by a failing allocation.
        seen.reserve(static_cast<std::size_t>(std::distance(range.first, range.second)));
        for (auto entry = range.first; entry != range.second && found == nullptr; ++entry) {
            seen.push_back(entry->second.shared.lock());
            if (seen.back() != nullptr && seen.back()->holds(interned)) {
                found = seen.back();
            }
        }
    }
    if (found != nullptr) {
        giveUpInterned(interned);
        interned.resize(0);
        return found;
    }
    std::shared_ptr<const CLegalValueList> made;
    {
        auto* list = new CLegalValueList;
        list->m_interned = std::move(interned);
        interned = kestrel::Array<const char16_t*>();
        list->m_hash = hash;
        // From here the list's destructor gives the holds back.
        made = std::shared_ptr<const CLegalValueList>(list, &CLegalValueList::drop);
        list->m_texts.reserve(list->m_interned.getSize());
        for (std::uint32_t i = 0; i < list->m_interned.getSize(); ++i) {
            list->m_texts.add(kestrel::WideString(list->m_interned[i]));
            list->m_texts[i].getLength();
        }
    }
    {
        std::lock_guard<std::mutex> guard(table.lock);
        table.entries.emplace(hash, LegalValueListEntry{made.get(), made});
    }
    return made;
}

bool CLegalValueList::holds(const kestrel::Array<const char16_t*>& interned) const {
    if (interned.getSize() != m_interned.getSize()) {
        return false;
    }
    for (std::uint32_t i = 0; i < interned.getSize(); ++i) {
        if (interned[i] != m_interned[i]) {
            return false;
        }
    }
    return true;
}

void CLegalValueList::drop(const CLegalValueList* list) {
    {
        LegalValueListTable& table = legalValueLists();
        std::lock_guard<std::mutex> guard(table.lock);
        const auto range = table.entries.equal_range(list->m_hash);
        for (auto entry = range.first; entry != range.second; ++entry) {
            if (entry->second.list == list) {
                table.entries.erase(entry);
                break;
            }
        }
    }
    delete list;
}

CLegalValueList::~CLegalValueList() { giveUpInterned(m_interned); }
