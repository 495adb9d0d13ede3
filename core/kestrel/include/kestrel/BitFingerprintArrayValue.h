// kestrel::BitFingerprintArrayValue, the array value whose elements are bit fingerprints.
#pragma once

#include <cstdint>

#include "kestrel/BitFingerprintValue.h"
#include "kestrel/TypedArrayValue.h"

namespace kestrel {

// Two fingerprints are equal with equal bit counts and words; unequal ones have no order, so the
// first difference always counts as "greater".
struct BitFingerprintComparator {
    static bool equals(const BitFingerprintValue& a, const BitFingerprintValue& b) { return a == b; }
    static bool less(const BitFingerprintValue& /*a*/, const BitFingerprintValue& /*b*/) { return false; }
};

// An element in the binary form is the bitset's own form.
inline void writeArrayElement(iByteOutputStream& out, const BitFingerprintValue& element) { element.serialize(out); }
inline void readArrayElement(iByteInputStream& in, BitFingerprintValue& element) { element.deserialize(in); }

// Elements need not have equal bit counts. Slots given up by a shrink are emptied, so growing again
// shows empty fingerprints.
class BitFingerprintArrayValue : public ArrayValueImpl<BitFingerprintValue, BitFingerprintComparator> {
    KESTREL_POOLED_VALUE(BitFingerprintArrayValue, -1)

    // The conversions from and to a bit fingerprint array.
    static void registerConverters();

    BitFingerprintArrayValue() = default;
    BitFingerprintArrayValue(const BitFingerprintArrayValue& other) : ArrayValueImpl(other) {}
    explicit BitFingerprintArrayValue(const Array<BitFingerprintValue>& elements) : ArrayValueImpl(elements) {}
    ~BitFingerprintArrayValue() override;
    BitFingerprintArrayValue& operator=(const BitFingerprintArrayValue& other);
    BitFingerprintArrayValue& operator=(const Array<BitFingerprintValue>& elements);

    // An index not below the size throws InvalidIndexException (index, size - 1).
    BitFingerprintValue& operator[](std::uint32_t index) { return m_array[index]; }
    const BitFingerprintValue& operator[](std::uint32_t index) const { return m_array[index]; }
    // The elements themselves.
    Array<BitFingerprintValue>& getArray() { return m_array; }
    const Array<BitFingerprintValue>& getArray() const { return m_array; }

    // Adds a copy at the end.
    void append(const BitFingerprintValue& element) override;

    // ---- Value
    // The element count, then each element's own form.
    void serialize(iByteOutputStream& out) const override;
    // Elements left over from before are emptied; a bad element fails the read.
    void deserialize(iByteInputStream& in) override;
    // No element remains and the storage is freed.
    void clear() override;
    // h = h * 31 + element hash over the elements, from 0.
    std::uint64_t hash() const override;
    Value* cloneValue() const override;
    // Each element's position text.
    void getArray(Array<WideString>& out) const override;
    // Each element's getDouble, getInteger, getBoolean.
    void getArray(Array<double>& out) const override;
    void getArray(Array<int>& out) const override;
    void getArray(Array<bool>& out) const override;
    // BitFingerprintValue's tag.
    const ClassTag& getItemValueType() const override;
    void assignToSameClass(Value& target) const override;
    // Against another fingerprint array: -1 when this one has more elements, 1 when fewer; else the
    // first non-zero element compare (which is 1 for any difference). Any other class: by class name.
    int compare(const Value& other) const override;

    // ---- ArrayValue
    void remove(std::uint32_t index) override;
    // New elements are empty fingerprints; elements cut off are emptied.
    void resize(std::uint32_t count) override;
    // Each new element is the value (or its item, or its cell) converted into a fingerprint.
    void appendValue(const Value& value) override;
    // The value converted into an empty fingerprint, inserted before index; an index past the size
    // throws and leaves the array as it was.
    void insertValue(std::uint32_t index, const Value& value) override;
    double getIthDouble(std::uint32_t index) const override;
    int getIthInteger(std::uint32_t index) const override;
    bool getIthBoolean(std::uint32_t index) const override;
    // The element's position text.
    void getIthString(std::uint32_t index, WideString& text) const override;
    // A copy of the element.
    void getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const override;
    // The element converted into the target.
    void getIthValue(std::uint32_t index, Value& target) const override;
    // The value converted into the element.
    void setIthValue(std::uint32_t index, const Value& value) override;

private:
    // What insertValue converts into before inserting.
    BitFingerprintValue m_scratch;
};

}  // namespace kestrel
