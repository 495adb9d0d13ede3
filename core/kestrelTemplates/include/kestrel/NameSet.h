// kestrel::NameSet, a fixed set of reserved names (parameter names the system treats specially)
// tested for membership with only A-Z folded.
//
// Such sets are asked about every parameter a document holds, and most names asked are in none of
// them. The set keeps its names by length, so a name is measured once and compared only with the
// names of its own length, most of which differ in their first unit: no hash of the whole name is
// computed and no text of another length is read.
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
                m_byLength[row(textLength(names[i]))].add(names[i]);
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
        const Array<const char16_t*>& sameLength = m_byLength[row(textLength(name))];
        for (std::uint32_t i = 0; i < sameLength.getSize(); ++i) {
            if (compareNoCase(sameLength[i], name) == 0) {
                return true;
            }
        }
        return false;
    }

private:
    // Names of kRows - 1 units or more share the last row.
    static constexpr std::uint32_t kRows = 48;
    static std::uint32_t row(std::uint32_t length) { return length < kRows ? length : kRows - 1; }

    Array<const char16_t*> m_byLength[kRows];
};

}  // namespace kestrel
