// Xylem::XmlNameConstant: the two hashes of vocabulary names and the comparisons built on them.
#include "XmlNameConstant.h"

#include <cstring>

namespace Xylem {

const char16_t* const kXmlTrueWord = u"true";
const char16_t* const kXmlFalseWord = u"false";

namespace {

char16_t folded(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit; }

}  // namespace

std::int32_t xmlNameHash(const char16_t* text) {
    std::uint32_t hash = 0;
    for (; text != nullptr && *text != 0; ++text) {
        hash = 31 * hash + (*text & 0xFFu);
    }
    return static_cast<std::int32_t>(hash);
}

std::int32_t xmlFoldedHash(const char16_t* text) {
    std::uint32_t hash = 0;
    for (; text != nullptr && *text != 0; ++text) {
        hash = 31 * hash + folded(*text);
    }
    return static_cast<std::int32_t>(hash);
}

std::int32_t XmlNameConstant::nameHash() {
    if (m_nameHash == -1) {
        m_nameHash = xmlNameHash(m_text);
    }
    return m_nameHash;
}

std::int32_t XmlNameConstant::foldedHash() {
    if (m_foldedHash == -1) {
        m_foldedHash = xmlFoldedHash(m_text);
    }
    return m_foldedHash;
}

// The units decide, and a name that differs mostly differs in its first units: hashing the name
// first would cost a pass over it for every constant a handler tests it against.
bool XmlNameConstant::isName(const char16_t* name) {
    if (name == nullptr) {
        return false;
    }
    const char16_t* a = m_text;
    for (; *a != 0 && *a == *name; ++a, ++name) {
    }
    return *a == 0 && *name == 0;
}

// Called only once the lengths agree.
bool XmlNameConstant::sameFoldedUnits(const char16_t* units) const {
    for (std::uint32_t i = 0; i < m_length; ++i) {
        if (folded(units[i]) != folded(m_text[i])) {
            return false;
        }
    }
    return true;
}

bool XmlNameConstant::isWord(const char16_t* word) {
    if (word == nullptr) {
        return false;
    }
    const char16_t* a = m_text;
    for (; *a != 0 && folded(*a) == folded(*word); ++a, ++word) {
    }
    return *a == 0 && *word == 0;
}

}  // namespace Xylem
