// Numbers and small steps that the editing helpers share.
#pragma once

#include <cstdint>

#include "kestrel/StringArrayValue.h"

namespace editing_common {

// The starting bucket count of the hash maps the helpers keep.
inline constexpr std::uint32_t kBuckets = 31;
// The connection type of a pass output.
inline constexpr std::uint32_t kPass = 1;
// The connection type of a fail output.
inline constexpr std::uint32_t kFail = 2;
// Asks getConnections for the connection types as well.
inline constexpr int kWithTypes = 1;
// The flag of a parameter that is shown on the component.
inline constexpr int kVisibleFlag = 2;
// A relative position that the assemblies never gave a component.
inline constexpr int kUndefinedPosition = 999999;
// Where an automatic layout last moved a component to.
inline constexpr const char16_t* kComponentMovedTo = u"VLT_ComponentMovedTo";
// The first element of the stored notes of a component or protocol: the only form understood.
inline constexpr const char16_t* kStickyNotesVersion = u"%VERSION 3%";

// A stored y (downwards) as the layout keeps it (upwards), and back. Negated with wrapping: a
// hand-edited file may hold the lowest int, which has no negation.
inline int flippedY(int y) { return static_cast<int>(0u - static_cast<std::uint32_t>(y)); }

// The value as a text array, null when it is none.
inline const kestrel::StringArrayValue* asTextArray(const kestrel::Value& value) {
    return static_cast<const kestrel::StringArrayValue*>(value.findAs(kestrel::StringArrayValue::Tag()));
}

}  // namespace editing_common
