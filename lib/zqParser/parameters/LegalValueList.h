// CLegalValueList: a parameter's static legal values, shared by every parameter whose list holds the
// same texts in the same order.
//
// The many parameters of many components that share a list (a protocol of thousands of components
// of a few kinds) hold one list: its texts are interned once per list, and the copy that
// getStaticLegalValues hands out is made once, when the list is made, instead of once per parameter
// on its first read. A list never changes once made; a parameter given other values takes another
// list. Lists are found through a process-wide table under its own lock, so parameters on different
// threads may make and drop lists; a list leaves the table with its last holder.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CLegalValueList {
public:
    // The shared list of these texts; null for no texts.
    static std::shared_ptr<const CLegalValueList> of(const kestrel::Array<kestrel::WideString>& texts);
    // As of, with the texts' addresses gathered in pointers (emptied first), whose room a caller
    // that asks again and again keeps.
    static std::shared_ptr<const CLegalValueList> of(const kestrel::Array<kestrel::WideString>& texts,
                                                     kestrel::Array<const char16_t*>& pointers);
    // The shared list of these texts, each taken from the unique-string table (null allowed).
    static std::shared_ptr<const CLegalValueList> ofInterned(const kestrel::Array<const char16_t*>& texts);

    // Whether the list holds exactly these texts in this order, as the list of returns it for them.
    bool holdsTexts(const kestrel::Array<kestrel::WideString>& texts) const;

    // The texts as the unique-string table holds them, one hold each.
    const kestrel::Array<const char16_t*>& interned() const { return m_interned; }
    // The texts as getStaticLegalValues hands them out; their lengths are counted, so that reading
    // them from several threads writes nothing.
    const kestrel::Array<kestrel::WideString>& texts() const { return m_texts; }

    CLegalValueList(const CLegalValueList&) = delete;
    CLegalValueList& operator=(const CLegalValueList&) = delete;

private:
    CLegalValueList() = default;
    ~CLegalValueList();
    // Takes the table's lock; drops the list from the table, then frees it.
    static void drop(const CLegalValueList* list);
    static std::shared_ptr<const CLegalValueList> find(kestrel::Array<const char16_t*>& interned);
    // The list in the table that holds these texts (compared by their units), if any.
    static std::shared_ptr<const CLegalValueList> lookUp(const kestrel::Array<const char16_t*>& texts,
                                                         std::size_t hash);
    bool holds(const kestrel::Array<const char16_t*>& texts) const;

    kestrel::Array<const char16_t*> m_interned;
    kestrel::Array<kestrel::WideString> m_texts;
    std::size_t m_hash = 0;
};
