// Xylem::XmlNameConstant: a name of the vocabulary that element handlers test, with its two hashes.
#pragma once

#include <cstdint>

namespace Xylem {

// The name hash keeps case (h = 31h + low byte of each unit); the folded hash ignores the case of A-Z
// (h = 31h + unit, A-Z taken as a-z). Both wrap at 32 bits.
std::int32_t xmlNameHash(const char16_t* text);
std::int32_t xmlFoldedHash(const char16_t* text);

// One record per name a handler tests, made at load. Each hash is computed the first time it is
// needed; a stored -1 means "not yet" (a name whose hash is -1 is simply hashed again each time).
// Computing without a lock is safe: every computation stores the same value.
class XmlNameConstant {
public:
    explicit XmlNameConstant(const char16_t* text) : m_text(text) {}

    const char16_t* text() const { return m_text; }
    std::int32_t nameHash();
    std::int32_t foldedHash();
    // Whether an element or attribute name is this one, case kept.
    bool isName(const char16_t* name);
    // Whether an attribute word is this one in any letter case ("TRUE" is "true").
    bool isWord(const char16_t* word);

private:
    const char16_t* m_text;
    std::int32_t m_nameHash = -1;
    std::int32_t m_foldedHash = -1;
};

// The two boolean words of the component documents' attributes.
extern const char16_t* const kXmlTrueWord;
extern const char16_t* const kXmlFalseWord;

}  // namespace Xylem
