// kestrel::NDimensionalArrayValue, the abstract base of the values whose elements are addressed by a
// tuple of indexes, one per dimension.
//
// So far only what the one-dimensional arrays read when they append such a value: its dimensions and
// its elements by index tuple.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/Value.h"

namespace kestrel {

class NDimensionalArrayValue : public Value {
    KESTREL_ABSTRACT_VALUE(NDimensionalArrayValue)

    // One size per dimension, the first dimension first.
    const Array<unsigned int>& getDimensions() const { return m_dimensions; }
    // The number of dimensions.
    std::uint32_t getNumDimensions() const override;

    // The element at a complete index tuple (one index per dimension).
    virtual double getDoubleAt(const Array<unsigned int>& indexes) const = 0;
    virtual int getIntegerAt(const Array<unsigned int>& indexes) const = 0;
    virtual bool getBooleanAt(const Array<unsigned int>& indexes) const = 0;
    // Replaces text with the element's text.
    virtual void getStringAt(WideString& text, const Array<unsigned int>& indexes) const = 0;

protected:
    NDimensionalArrayValue() = default;
    NDimensionalArrayValue(const NDimensionalArrayValue& other) : Value(other), m_dimensions(other.m_dimensions) {}
    NDimensionalArrayValue& operator=(const NDimensionalArrayValue& other);
    ~NDimensionalArrayValue() override;

    Array<unsigned int> m_dimensions;
};

}  // namespace kestrel
