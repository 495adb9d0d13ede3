// Text rules of the WSDL reader: A-Z folding, qualified names, attribute texts and the class name
// its errors carry.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/Value.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"

namespace wsdl {

using kestrel::WideString;

inline constexpr const char16_t* kWsdlClass = u"CWsdlParser";

inline char16_t folded(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

inline const char16_t* orEmpty(const char16_t* text) { return text != nullptr ? text : u""; }

// Equal with A-Z folded; a null text equals the empty one.
inline bool equalsNoCase(const char16_t* a, const char16_t* b) {
    a = orEmpty(a);
    b = orEmpty(b);
    for (; *a != 0 && *b != 0; ++a, ++b) {
        if (folded(*a) != folded(*b)) {
            return false;
        }
    }
    return *a == *b;
}

inline bool equalsExactly(const char16_t* a, const char16_t* b) {
    a = orEmpty(a);
    b = orEmpty(b);
    for (; *a != 0 && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

// Whether text begins with the first count units of start (A-Z folded when foldCase).
inline bool beginsWith(const char16_t* text, const char16_t* start, bool foldCase) {
    text = orEmpty(text);
    for (start = orEmpty(start); *start != 0; ++start, ++text) {
        if (*text == 0 || (foldCase ? folded(*text) != folded(*start) : *text != *start)) {
            return false;
        }
    }
    return true;
}

inline bool contains(const char16_t* text, const char16_t* part, bool foldCase) {
    for (text = orEmpty(text);; ++text) {
        if (beginsWith(text, part, foldCase)) {
            return true;
        }
        if (*text == 0) {
            return false;
        }
    }
}

// A name split at its first colon; without one there is no prefix and the name is its own local
// part.
struct QualifiedName {
    explicit QualifiedName(const char16_t* name) {
        name = orEmpty(name);
        const char16_t* colon = name;
        while (*colon != 0 && *colon != u':') {
            ++colon;
        }
        if (*colon == u':') {
            hasPrefix = true;
            prefix.assign(name, static_cast<std::uint32_t>(colon - name));
            local = colon + 1;
        } else {
            local = name;
        }
    }

    bool hasPrefix = false;
    WideString prefix;
    WideString local;
};

inline const char16_t* localPart(const char16_t* name) {
    name = orEmpty(name);
    for (const char16_t* at = name; *at != 0; ++at) {
        if (*at == u':') {
            return at + 1;
        }
    }
    return name;
}

// The value of a property as text.
inline WideString valueText(const kestrel::iProperty* property) {
    WideString text;
    if (property != nullptr && !property->hasNullValue()) {
        property->getValue().getString(text);
    }
    return text;
}

// The properties of a node without making a collection for a node that has none.
inline const kestrel::iPropertyCollection* propertiesOf(const kestrel::iNode* node) {
    return node != nullptr && node->hasProperties() ? node->getProperties() : nullptr;
}

// Defines an annotation (a text attribute) on the node.
inline void annotate(kestrel::iNode* node, const char16_t* name, const char16_t* value) {
    node->getProperties()->define(name, orEmpty(value), 0);
}

}  // namespace wsdl
