// The conversion bodies shared by the scalar and text values: scalar to scalar through the getters,
// and a scalar into a typed array as its one element.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringValue.h"

namespace kestrel {

// Makes the array one element, dropping any others, and returns that element.
template <class T>
T& setOneElement(Array<T>& out) {
    out.resize(1);
    return out[0];
}

template <class From>
void scalarToBoolean(const From& from, BooleanValue& to) {
    to = from.getBoolean();
}

template <class From>
void scalarToInteger(const From& from, IntegerValue& to) {
    to = from.getInteger();
}

template <class From>
void scalarToDouble(const From& from, DoubleValue& to) {
    to = from.getDouble();
}

// The source's own text form.
template <class From>
void scalarToString(const From& from, StringValue& to) {
    from.getString(to.getString());
}

// The low 8 bits of the source's integer.
template <class From>
void scalarToByte(const From& from, ByteValue& to) {
    to = from.getInteger();
}

inline void booleanToByte(const BooleanValue& from, ByteValue& to) {
    to = static_cast<unsigned char>(from.getBoolean() ? 1 : 0);
}

template <class From>
void scalarToBooleanArray(const From& from, BooleanArrayValue& to) {
    to.resize(1);
    to[0] = from.getBoolean();
}

template <class From>
void scalarToDoubleArray(const From& from, DoubleArrayValue& to) {
    to.resize(1);
    to[0] = from.getDouble();
}

}  // namespace kestrel
