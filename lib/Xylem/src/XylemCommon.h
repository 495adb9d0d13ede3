// Small steps and numbers that several sources of Xylem share.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "kestrel/BaseString.h"
#include "kestrel/CText.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"

namespace kestrel::xylem_common {

inline constexpr const char16_t* kTrue = u"true";
inline constexpr const char16_t* kFalse = u"false";

// The starting bucket count of the hash maps kept by component id.
inline constexpr std::uint32_t kBuckets = 31;

// Bits of a parameter's flags word, as an argument's flags in the component XML.
inline constexpr int kRequired = 0x01;
inline constexpr int kShown = 0x02;
inline constexpr int kMulti = 0x04;
inline constexpr int kHidden = 0x08;

// The tag prefix of value classes.
inline constexpr const char16_t* kValueClassPrefix = u"Veltrane.value.";

// Bits of a node's metadata flags word.
inline constexpr std::uint32_t kAttributeFlag = 0x01;
inline constexpr std::uint32_t kReadOnlyFlag = 0x02;
inline constexpr std::uint32_t kNotWrittenFlag = 0x04;
inline constexpr std::uint32_t kTextFlag = 0x08;
inline constexpr std::uint32_t kEncryptedFlag = 0x20;
inline constexpr std::uint32_t kHiddenFlag = 0x80;

inline bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A name or an attribute text as the parser gives it (UTF-8, terminated), widened as the XML reader
// widens every one it hands on; null gives the empty text.
void widenXmlText(const char* text, WideString& out);

inline bool isEmpty(const char16_t* text) { return text == nullptr || *text == 0; }
inline bool hasText(const char16_t* text) { return !isEmpty(text); }

// Whether the text is one of the names, the letters A-Z in any case; a null text is none of them.
// The first units are compared here: most names differ from the text there.
inline bool isOneOf(const char16_t* text, std::initializer_list<const char16_t*> names) {
    if (text == nullptr) {
        return false;
    }
    const char16_t first = foldAscii(text[0]);
    for (const char16_t* name : names) {
        if (name != nullptr && foldAscii(name[0]) == first && compareNoCase(text, name) == 0) {
            return true;
        }
    }
    return false;
}

// Whether the text begins with the prefix, the letters A-Z in any case; a null text does not.
inline bool beginsWithNoCase(const char16_t* text, const char16_t* prefix) {
    return text != nullptr && compareNoCase(text, prefix, textLength(prefix));
}

// The value as text.
inline WideString textOf(const Value& value) {
    WideString text;
    value.getString(text);
    return text;
}

// Whether an element's name is the tag, unit for unit; a null text is the empty one. Compared in
// place: a name is tested against several tags at every element.
inline bool is(const char16_t* name, const char16_t* tag) {
    const char16_t* a = name != nullptr ? name : u"";
    const char16_t* b = tag != nullptr ? tag : u"";
    for (; *a != 0 && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

// The property's parameter interface, null for none.
inline const iParameter* parameterOf(const iProperty* property) {
    return property == nullptr ? nullptr : static_cast<const iParameter*>(property->findAs(iParameter::Tag()));
}

// The protocol's own component part; null for a null protocol. getAs throws for a protocol
// without one.
inline const iComponentInfo* componentOf(const iProtocolInfo* protocol) {
    return protocol == nullptr ? nullptr
                               : static_cast<const iComponentInfo*>(protocol->getAs(iComponentInfo::Tag()));
}

inline iComponentInfo* componentOf(iProtocolInfo* protocol) {
    return protocol == nullptr ? nullptr : static_cast<iComponentInfo*>(protocol->getAs(iComponentInfo::Tag()));
}

}  // namespace kestrel::xylem_common
