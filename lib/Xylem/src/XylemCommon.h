// Small steps and numbers that several sources of Xylem share.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"

namespace kestrel::xylem_common {

inline constexpr const char16_t* kTrue = u"true";

// The starting bucket count of the hash maps kept by component id.
inline constexpr std::uint32_t kBuckets = 31;

// Bits of an argument's flags word in the component XML.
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

inline bool isEmpty(const char16_t* text) { return text == nullptr || *text == 0; }

// Whether an element's name is the tag.
inline bool is(const char16_t* name, const char16_t* tag) { return WideString(name) == tag; }

// The property's parameter interface, null for none.
inline const iParameter* parameterOf(const iProperty* property) {
    return property == nullptr ? nullptr : static_cast<const iParameter*>(property->findAs(iParameter::Tag()));
}

}  // namespace kestrel::xylem_common
