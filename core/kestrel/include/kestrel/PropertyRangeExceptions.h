// kestrel::util::CPropertyOutOfRange and CPropertyIndexOutOfRange: a property number beyond a
// property collection, and a value number beyond the values of one property.
#pragma once

#include "kestrelCore/Exception.h"

namespace kestrel {
struct iPropertyCollection;
}

namespace kestrel::util {

class CPropertyOutOfRange : public Exception {
public:
    // "zqPropListUtils::<operation>: Trying to <verb> property # <propertyIndex + 1> but there's
    // only <propertyCount>".
    CPropertyOutOfRange(const char16_t* operation, int propertyIndex, int propertyCount, const char16_t* verb);
    [[noreturn]] void rethrow() const override;
};

class CPropertyIndexOutOfRange : public Exception {
public:
    // "zqPropListUtils::<operation>: Trying to <verb> value # <valueIndex + 1> of property
    // <propertyName> but there's only <valueCount>", the count being the number of texts the
    // property's value has as a list of texts.
    CPropertyIndexOutOfRange(const char16_t* operation, int valueIndex, const char16_t* propertyName, int valueCount,
                             const char16_t* verb);
    // The same message for the property at propertyIndex in the collection (get by index): its
    // name, and the number of texts its value has when converted to a text array. A failure to
    // reach the property or to convert its value passes on instead of this exception; a collection
    // that hands back no property is reported as property "(null)" with no values.
    CPropertyIndexOutOfRange(const char16_t* operation, int valueIndex, int propertyIndex,
                             const iPropertyCollection& properties, const char16_t* verb);
    [[noreturn]] void rethrow() const override;
};

}  // namespace kestrel::util
