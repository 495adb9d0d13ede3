// The messages and typed rethrow of the property range exceptions.
#include "kestrel/PropertyRangeExceptions.h"

#include <cstdint>

namespace kestrel::util {

// Numbers are shown from 1, computed in 64 bits so that the largest index cannot overflow; "%d"
// shows them in 32 bits, as it always has.

CPropertyOutOfRange::CPropertyOutOfRange(const char16_t* operation, int propertyIndex, int propertyCount,
                                         const char16_t* verb)
    : Exception(u"zqPropListUtils::%ls: Trying to %ls property # %d but there's only %d", operation, verb,
                static_cast<std::int64_t>(propertyIndex) + 1, propertyCount) {}

void CPropertyOutOfRange::rethrow() const {
    throw *this;
}

CPropertyIndexOutOfRange::CPropertyIndexOutOfRange(const char16_t* operation, int valueIndex,
                                                   const char16_t* propertyName, int valueCount,
                                                   const char16_t* verb)
    : Exception(u"zqPropListUtils::%ls: Trying to %ls value # %d of property %ls but there's only %d", operation,
                verb, static_cast<std::int64_t>(valueIndex) + 1, propertyName, valueCount) {}

void CPropertyIndexOutOfRange::rethrow() const {
    throw *this;
}

}  // namespace kestrel::util
