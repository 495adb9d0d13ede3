// kestrel::NameSet, a fixed set of reserved names (parameter names the system treats specially)
// tested for membership with only A-Z folded.
//
// Such sets are asked about every parameter a document holds, and most names asked are in none of
// them. The set keeps its names in rows by their first two units, folded, so a name is compared
// only with the few names of its row, which mostly differ from it within a unit or two: neither a
// hash nor the length of the whole name is computed.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/CText.h"

namespace kestrel {

class NameSet {
public:
    // The texts are referenced, not copied: they must outlive the set (the system's constants).
    // Null texts are left out.
    NameSet(const char16_t* const* names, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) {
            if (names[i] != nullptr) {
                m_rows[row(names[i])].add(names[i]);
            }
        }
    }
    NameSet(const NameSet&) = delete;
    NameSet& operator=(const NameSet&) = delete;

    // Whether the name is one of the set's, A-Z folded; a null name is none.
    bool contains(const char16_t* name) const {
        if (name == nullptr) {
            return false;
        }
        const Array<const char16_t*>& candidates = m_rows[row(name)];
        for (std::uint32_t i = 0; i < candidates.getSize(); ++i) {
            if (compareNoCase(candidates[i], name) == 0) {
                return true;
            }
        }
        return false;
    }

private:
    static constexpr std::uint32_t kRows = 64;
    // Equal names, A-Z folded, have equal first two units once folded, so they share a row.
    static std::uint32_t row(const char16_t* name) {
        const std::uint32_t first = foldAscii(name[0]);
        const std::uint32_t second = first == 0 ? 0 : foldAscii(name[1]);
        return (first * 31 + second) % kRows;
    }

    Array<const char16_t*> m_rows[kRows];
};

}  // namespace kestrel
