// Variable types: the numeric type behind a parameter or variable type name, its value class, and
// the test for the system's own parameter type names.
#pragma once

#include <cstdint>

#include "kestrel/ClassTag.h"

namespace kestrel {

// Named after the texts getVariableTypeName gives. 20 is a type without a name text whose values
// are flexible values.
enum VariableType : std::int32_t {
    BoolType = 1,
    ByteType = 2,
    LongType = 3,
    Int64Type = 4,
    DoubleType = 5,
    StringType = 6,
    AnyType = 8,
    BitFingerprintType = 16,
    LongFingerprintType = 17,
    DoubleFingerprintType = 18,
    StringFingerprintType = 19,
};

namespace util {

// The name text; a type without one throws "Illegal variable type".
const char16_t* getVariableTypeName(VariableType type);
// The class whose values a variable of the type holds; an unknown type throws "Unknown Type".
const ClassTag& classTagFromVariableType(VariableType type);
// The type a value class counts as: plain arrays as the fingerprint of their element kind,
// date-times as doubles, every class not named as a string.
VariableType classTagToVariableType(const ClassTag& tag);
// The type of a type name (A-Z matched in either case); array type names give their element's type.
// No name throws "getVariableType:  NULL type string", an unknown one "getVariableType:  Unknown
// type %ls".
VariableType getVariableType(const char16_t* name);
// Whether the name is one of the system's own parameter type names (A-Z matched in either case).
bool isVeltraneType(const char16_t* name);

}  // namespace util

}  // namespace kestrel
