// The sorted text list and its prefix hits.
#include "lists/model/SearchableList.h"
#include "kestrel/CText.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kestrelCore/CatchProtocol.h"

namespace {

// Keeps a sorted copy of a text list and the indices of the entries that begin with a seed.
// SetFullList sorts, SetSeed passes a changed seed to GenerateHitList, and that fills the hits by
// binary search in addHitRanges or, for seeds with many letters, by walking the list. The binary
// search works only while the sort order and the prefix comparisons agree. The getters turn hit
// positions into texts through the stored indices, so after a new full list the hits must be
// generated again before they are read.
constexpr const char16_t* kClass = u"CSearchableList";

// Code unit by code unit; a null text before every other, a prefix before its longer texts.
bool sortsBefore(const kestrel::WideString& a, const kestrel::WideString& b) {
    // Two null texts compare as equal, which the strict ordering of the sort requires; the test
    // also keeps the loop below off null pointers.
    if (a.isNull() || b.isNull()) {
        return a.isNull() && !b.isNull();
    }
    const char16_t* x = a.c_str();
    const char16_t* y = b.c_str();
    for (; *x != 0 && *x == *y; ++x, ++y) {
    }
    return *x < *y;
}


// Both pointers must be non-null. A text shorter than the seed fails at its terminator, before
// anything past it is read.
bool beginsWithSeed(const char16_t* text, const char16_t* seed) {
    for (; *seed != 0; ++text, ++seed) {
        if (*text == 0 || kestrel::foldAscii(*text) != kestrel::foldAscii(*seed)) {
            return false;
        }
    }
    return true;
}

bool isEmptyText(const char16_t* text) { return text == nullptr || *text == 0; }

// Must order texts exactly as sortsBefore does for non-null ones, or the binary search in
// addHitRanges would miss entries.
bool sortsBeforeText(const char16_t* x, const char16_t* y) {
    for (; *x != 0 && *x == *y; ++x, ++y) {
    }
    return *x < *y;
}

bool startsWithExactly(const char16_t* text, const char16_t* prefix) {
    for (; *prefix != 0; ++text, ++prefix) {
        if (*text != *prefix) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Only the list is filled; there are no hits until GenerateHitList runs or a non-empty seed is
// set.
CSearchableList::CSearchableList(const kestrel::Array<kestrel::WideString>& texts) { SetFullList(texts); }

void CSearchableList::SetFullList(const kestrel::Array<kestrel::WideString>& texts) {
    kestrel::guarded(kClass, u"SetFullList", [&] {
        std::vector<kestrel::WideString> sorted;
        sorted.reserve(texts.getSize());
        for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
            sorted.push_back(texts[i]);
        }
        // Duplicates stay in the list, and equal texts keep the order they came in.
        std::stable_sort(sorted.begin(), sorted.end(), sortsBefore);
        kestrel::Array<kestrel::WideString> full;
        for (const kestrel::WideString& text : sorted) {
            full.add(text);
        }
        // The member is replaced in one step at the end, so a failure while sorting or copying
        // leaves the old list whole.
        m_full = std::move(full);
    });
}

void CSearchableList::SetSeed(const char16_t* seed) {
    kestrel::guarded(kClass, u"SetSeed", [&] {
        if (m_seed == (seed != nullptr ? seed : u"")) {
            return;
        }
        GenerateHitList(seed);
        m_seed = seed;
    });
}

// Does not record the seed, so after a direct call SetSeed still compares against the earlier one.
void CSearchableList::GenerateHitList(const char16_t* seed) {
    kestrel::guarded(kClass, u"GenerateHitList", [&] {
        m_hits.resize(0);
        if (isEmptyText(seed)) {
            // An empty seed hits every entry, null and empty texts included; any other seed leaves
            // those out.
            m_hits.resize(m_full.getSize());
            for (std::uint32_t i = 0; i < m_full.getSize(); ++i) {
                m_hits[i] = static_cast<int>(i);
            }
            return;
        }
        // False comes back before any hit is added, so the walk below cannot add an entry twice.
        // True with no hits is a complete answer.
        if (!addHitRanges(seed)) {
            for (std::uint32_t i = 0; i < m_full.getSize(); ++i) {
                if (!m_full[i].isEmpty() && beginsWithSeed(m_full[i].c_str(), seed)) {
                    m_hits.add(static_cast<int>(i));
                }
            }
        }
    });
}

// The texts that begin with one spelling of the seed stand together in the sorted list, so the hits
// are the ranges of the seed's spellings with each letter A to Z in either case, in list order. A
// seed of many letters has too many spellings; it is walked instead (false).
bool CSearchableList::addHitRanges(const char16_t* seed) {
    std::u16string spelling(seed);
    std::vector<std::size_t> letters;
    for (std::size_t i = 0; i < spelling.size(); ++i) {
        const char16_t folded = kestrel::foldAscii(spelling[i]);
        if (folded >= u'a' && folded <= u'z') {
            letters.push_back(i);
        }
    }
    // Ten letters mean up to 1024 spellings with two binary searches each; every further letter
    // would double that.
    constexpr std::size_t kMostLetters = 10;
    if (letters.size() > kMostLetters) {
        return false;
    }
    if (m_full.getSize() == 0) {
        return true;
    }
    const kestrel::WideString* begin = &m_full[0];
    const kestrel::WideString* end = begin + m_full.getSize();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    // Each bit of the mask picks the case of one letter. For "a1b" the masks 0 to 3 spell "a1b",
    // "A1b", "a1B" and "A1B".
    for (std::uint32_t mask = 0; mask < (1u << letters.size()); ++mask) {
        for (std::size_t l = 0; l < letters.size(); ++l) {
            const char16_t lower = kestrel::foldAscii(spelling[letters[l]]);
            spelling[letters[l]] = (mask & (1u << l)) != 0 ? static_cast<char16_t>(lower - 32) : lower;
        }
        const char16_t* prefix = spelling.c_str();
        const kestrel::WideString* from = std::partition_point(begin, end, [&](const kestrel::WideString& text) {
            // Null texts are sorted first and count as before the prefix, so the range starts
            // after them and the next search needs no null test.
            return text.isNull() || sortsBeforeText(text.c_str(), prefix);
        });
        const kestrel::WideString* to = std::partition_point(from, end, [&](const kestrel::WideString& text) {
            return startsWithExactly(text.c_str(), prefix);
        });
        if (from != to) {
            ranges.emplace_back(static_cast<std::uint32_t>(from - begin), static_cast<std::uint32_t>(to - begin));
        }
    }
    // Masks start with lower case, but capitals sort first. With "AB", "Ab", "ab" and the seed
    // "ab" the ranges are found as 2, 1, 0 and are sorted back to list order. They cannot overlap,
    // since a text begins with only one spelling.
    std::sort(ranges.begin(), ranges.end());
    for (const auto& [from, to] : ranges) {
        for (std::uint32_t i = from; i < to; ++i) {
            m_hits.add(static_cast<int>(i));
        }
    }
    return true;
}

kestrel::WideString CSearchableList::GetHitAt(int position) const {
    return kestrel::guarded(kClass, u"GetHitAt", [&] {
        if (position < 0 || position >= GetHitCount()) {
            return kestrel::WideString();
        }
        // A hit left from an earlier, longer list is an invalid index here.
        return m_full[static_cast<std::uint32_t>(m_hits[static_cast<std::uint32_t>(position)])];
    });
}

void CSearchableList::GetHitList(kestrel::Array<kestrel::WideString>& hits) const {
    kestrel::guarded(kClass, u"GetHitList", [&] {
        hits.resize(0);
        for (int i = 0; i < GetHitCount(); ++i) {
            hits.add(GetHitAt(i));
        }
    });
}

void CSearchableList::GetHitList(const char16_t* seed, kestrel::Array<kestrel::WideString>& hits) {
    kestrel::guarded(kClass, u"GetHitList", [&] {
        hits.resize(0);
        // An unchanged seed keeps the existing hits, even when the full list has been replaced
        // since.
        SetSeed(seed);
        GetHitList(hits);
    });
}

int CSearchableList::FindInHitList(const char16_t* text) const {
    return kestrel::guarded(kClass, u"FindInHitList", [&] {
        const std::uint32_t index = m_full.find(text);
        if (index == kestrel::Array<kestrel::WideString>::npos) {
            return -1;
        }
        // Turns the index in the full list into a position among the hits; an entry that exists
        // but does not match the seed gives -1.
        for (int i = 0; i < GetHitCount(); ++i) {
            if (m_hits[static_cast<std::uint32_t>(i)] == static_cast<int>(index)) {
                return i;
            }
        }
        return -1;
    });
}

void CSearchableList::Clear() {
    m_full.resize(0);
    m_hits.resize(0);
    // With the seed reset as well, setting an earlier seed again after a refill generates new hits
    // instead of returning early.
    m_seed = kestrel::WideString();
}
