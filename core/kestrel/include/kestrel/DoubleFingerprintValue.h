// kestrel::DoubleFingerprintValue, a list of doubles typed as a fingerprint.
#pragma once

#include <cstdint>

#include "kestrel/DoubleArrayValue.h"

namespace kestrel {

// The double array under a tag of its own, so that it converts by its own rules. Items keep their
// order and duplicates; NaNs are items like any other.
class DoubleFingerprintValue : public DoubleArrayValue {
    KESTREL_CLASS(DoubleFingerprintValue, -1)

    // The conversions from and to a double fingerprint whose other class is built.
    static void registerConverters();

    DoubleFingerprintValue() = default;
    DoubleFingerprintValue(const DoubleFingerprintValue& other) : DoubleArrayValue(other) {}
    explicit DoubleFingerprintValue(const Array<double>& elements) : DoubleArrayValue(elements) {}
    DoubleFingerprintValue(const double* elements, std::uint32_t count) : DoubleArrayValue(elements, count) {}
    ~DoubleFingerprintValue() override;
    DoubleFingerprintValue& operator=(const DoubleFingerprintValue& other);
    DoubleFingerprintValue& operator=(const DoubleArrayValue& other);
    DoubleFingerprintValue& operator=(const Array<double>& elements);

    // ---- Value
    Value* cloneValue() const override;
    void assignToSameClass(Value& target) const override;
    // Against another double fingerprint: fewer items first, then the first differing item. Any
    // other class, a double array included: by class name.
    int compare(const Value& other) const override;
};

}  // namespace kestrel
