// A value as the class that its tag says it is.
#pragma once

#include "kestrel/Value.h"

namespace zqbaseclient_value {

template <class T>
const T& as(const kestrel::Value& value) {
    return *static_cast<const T*>(value.getAs(T::Tag()));
}

}  // namespace zqbaseclient_value
