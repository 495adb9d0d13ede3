// The messages and typed rethrow of the property range exceptions.
#include "kestrel/PropertyRangeExceptions.h"

#include <cstdint>

#include "kestrel/ObjPtr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"

namespace kestrel::util {

namespace {

const char16_t* const kValueOutOfRange =
    u"zqPropListUtils::%ls: Trying to %ls value # %d of property %ls but there's only %d";

// The number of texts the property's value gives when it is converted to a text array.
std::uint32_t countValueTexts(const iProperty& property) {
    ObjPtr<StringArrayValue> texts(StringArrayValue::newInstance());
    property.getValue().assignTo(*texts);
    return texts->getSize();
}

}  // namespace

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
    : Exception(kValueOutOfRange, operation, verb, static_cast<std::int64_t>(valueIndex) + 1, propertyName,
                valueCount) {}

// A negative property index reaches the collection as a number past its end, which it refuses.
CPropertyIndexOutOfRange::CPropertyIndexOutOfRange(const char16_t* operation, int valueIndex, int propertyIndex,
                                                   const iPropertyCollection& properties, const char16_t* verb) {
    const iProperty* property = properties.get(static_cast<std::uint32_t>(propertyIndex));
    const char16_t* name = property != nullptr ? property->getName() : nullptr;
    const std::uint32_t valueCount = property != nullptr ? countValueTexts(*property) : 0;
    appendMessage(kValueOutOfRange, operation, verb, static_cast<std::int64_t>(valueIndex) + 1, name, valueCount);
}

void CPropertyIndexOutOfRange::rethrow() const {
    throw *this;
}

}  // namespace kestrel::util
