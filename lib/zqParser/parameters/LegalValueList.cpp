// CLegalValueList: the shared static legal-value lists and their table.
#include "LegalValueList.h"

#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "kestrel/OnFailure.h"
#include "zqcore/UniqueStrings.h"

namespace {

struct LegalValueListEntry {
    // A list on its way out keeps its entry, and stays whole, until its drop erases the entry under
    // the table's lock: under that lock its texts may be read, but it may no longer be taken.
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
        zqUniqueStrings::ReleaseHeld(interned[i]);
    }
}

// Lists are hashed by their texts' units, not by the interned addresses, so that a list already in
// the table is found from plain texts without interning them first.
std::size_t hashOfText(const char16_t* text) {
    return text == nullptr ? 0x9e3779b9u : std::hash<std::u16string_view>()(std::u16string_view(text));
}

std::size_t hashOfTexts(const kestrel::Array<const char16_t*>& texts) {
    std::size_t hash = texts.getSize();
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        hash = hash * 1000003u ^ hashOfText(texts[i]);
    }
    return hash;
}

// The same hash as of the texts' addresses gathered in an array.
std::size_t hashOfTexts(const kestrel::Array<kestrel::WideString>& texts) {
    std::size_t hash = texts.getSize();
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        hash = hash * 1000003u ^ hashOfText(texts[i].c_str());
    }
    return hash;
}

// The list in the table under this hash that matches(list) accepts, taken; null when none is.
template <class Matches>
std::shared_ptr<const CLegalValueList> takeMatching(std::size_t hash, Matches&& matches) {
    LegalValueListTable& table = legalValueLists();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto range = table.entries.equal_range(hash);
    for (auto entry = range.first; entry != range.second; ++entry) {
        // Only the list that matches is taken: a list taken here and let go under the lock could be
        // its last hold, whose drop takes the lock.
        if (matches(*entry->second.list)) {
            if (std::shared_ptr<const CLegalValueList> taken = entry->second.shared.lock()) {
                return taken;
            }
        }
    }
    return nullptr;
}

bool sameText(const char16_t* a, const char16_t* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return a == b || std::u16string_view(a) == std::u16string_view(b);
}

}  // namespace

std::shared_ptr<const CLegalValueList> CLegalValueList::of(const kestrel::Array<kestrel::WideString>& texts) {
    if (texts.getSize() == 0) {
        return nullptr;
    }
    // A list in the table is found from the texts themselves: only a new one needs their addresses
    // gathered, in an array of its own.
    if (std::shared_ptr<const CLegalValueList> known = takeMatching(
            hashOfTexts(texts), [&](const CLegalValueList& list) { return list.holdsTexts(texts); })) {
        return known;
    }
    kestrel::Array<const char16_t*> pointers;
    return of(texts, pointers);
}

std::shared_ptr<const CLegalValueList> CLegalValueList::of(const kestrel::Array<kestrel::WideString>& texts,
                                                           kestrel::Array<const char16_t*>& pointers) {
    if (texts.getSize() == 0) {
        return nullptr;
    }
    pointers.resize(0);
    pointers.reserve(texts.getSize());
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        pointers.add(texts[i].c_str());
    }
    return ofInterned(pointers);
}

// Most lists read or set are already in the table (many parameters of a few kinds): such a list is
// found by its texts alone, and only a new one interns them.
std::shared_ptr<const CLegalValueList> CLegalValueList::ofInterned(const kestrel::Array<const char16_t*>& texts) {
    if (texts.getSize() == 0) {
        return nullptr;
    }
    if (std::shared_ptr<const CLegalValueList> known = lookUp(texts, hashOfTexts(texts))) {
        return known;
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

std::shared_ptr<const CLegalValueList> CLegalValueList::lookUp(const kestrel::Array<const char16_t*>& texts,
                                                               std::size_t hash) {
    return takeMatching(hash, [&](const CLegalValueList& list) { return list.holds(texts); });
}

// Takes over the holds of interned: a list found already holds the texts, so they are given back; a
// new list keeps them.
std::shared_ptr<const CLegalValueList> CLegalValueList::find(kestrel::Array<const char16_t*>& interned) {
    LegalValueListTable& table = legalValueLists();
    const std::size_t hash = hashOfTexts(interned);
    // Another thread may have made the same list since the caller looked.
    std::shared_ptr<const CLegalValueList> found = lookUp(interned, hash);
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

bool CLegalValueList::holds(const kestrel::Array<const char16_t*>& texts) const {
    if (texts.getSize() != m_interned.getSize()) {
        return false;
    }
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        if (!sameText(texts[i], m_interned[i])) {
            return false;
        }
    }
    return true;
}

bool CLegalValueList::holdsTexts(const kestrel::Array<kestrel::WideString>& texts) const {
    if (texts.getSize() != m_interned.getSize()) {
        return false;
    }
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        if (!sameText(texts[i].c_str(), m_interned[i])) {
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
