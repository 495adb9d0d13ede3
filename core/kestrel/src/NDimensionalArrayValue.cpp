// kestrel::NDimensionalArrayValue: the class statics and the dimensions.
#include "kestrel/NDimensionalArrayValue.h"

namespace kestrel {

KESTREL_DEFINE_ABSTRACT_VALUE(NDimensionalArrayValue, Value, "Veltrane.value.NDimensionalArrayValue")

NDimensionalArrayValue::~NDimensionalArrayValue() = default;

NDimensionalArrayValue& NDimensionalArrayValue::operator=(const NDimensionalArrayValue& other) {
    m_dimensions = other.m_dimensions;
    return *this;
}

std::uint32_t NDimensionalArrayValue::getNumDimensions() const { return m_dimensions.getSize(); }

}  // namespace kestrel
