// The class tests that every evaluation makes on the values and lists it meets, answered from
// identifiers taken once: each class's Tag() is a call into the library that defines it.
#pragma once

#include <cstdint>

#include "kestrel/BooleanValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringValue.h"
#include "zqbaseclient/PropertyCollection.h"

namespace zqvalue {
// Each file that asks keeps its own identifiers, reached without the library's symbol table.
namespace {

template <class T>
std::int32_t classId() {
    static const std::int32_t id = T::Tag().getId();
    return id;
}

template <class T>
bool isOfClass(const kestrel::Object& object) {
    return object.getClassTag().getId() == classId<T>();
}

// The value as text when it is one, as findAs with the text class's tag answers. A class presents
// itself only as itself or one of its bases, so a value of the text class's tag is a text, and one
// of the number's or truth value's tag is exactly that final class, which is no text; any other
// class is asked.
inline const kestrel::StringValue* asText(const kestrel::Value& value) {
    const std::int32_t id = value.getClassTag().getId();
    if (id == classId<kestrel::StringValue>()) {
        return static_cast<const kestrel::StringValue*>(&value);
    }
    if (id == classId<kestrel::DoubleValue>() || id == classId<kestrel::BooleanValue>()) {
        return nullptr;
    }
    return static_cast<const kestrel::StringValue*>(value.findAs(kestrel::StringValue::Tag()));
}

// The list as the plain property collection it mostly is, as findAs with the collection's tag
// answers; a list of another class is asked.
inline const CPropertyCollection* asPlainCollection(const kestrel::iPropertyCollection& list) {
    if (isOfClass<CPropertyCollection>(list)) {
        return static_cast<const CPropertyCollection*>(&list);
    }
    return static_cast<const CPropertyCollection*>(list.findAs(CPropertyCollection::Tag()));
}

}  // namespace
}  // namespace zqvalue
