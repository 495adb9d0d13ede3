// kestrel::BitsetArrayValue, the array value whose elements are bitsets.
#pragma once

#include <cstdint>

#include "kestrel/BitsetValue.h"
#include "kestrel/TypedArrayValue.h"

namespace kestrel {

// Two bitsets are equal with equal bit counts and words; the order among unequal ones is the
// bitset's own.
struct BitsetComparator {
    static bool equals(const BitsetValue& a, const BitsetValue& b) { return a == b; }
    static bool less(const BitsetValue& a, const BitsetValue& b) { return a < b; }
};

// An element in the binary form is the bitset's own form.
inline void writeArrayElement(iByteOutputStream& out, const BitsetValue& element) { element.serialize(out); }
inline void readArrayElement(iByteInputStream& in, BitsetValue& element) { element.deserialize(in); }

// Elements need not have equal bit counts. Slots given up by a shrink are emptied, so growing again
// shows empty bitsets.
class BitsetArrayValue : public ArrayValueImpl<BitsetValue, BitsetComparator> {
    KESTREL_POOLED_VALUE(BitsetArrayValue, -1)

    // The conversions from and to a bitset array whose other class is built.
    static void registerConverters();

    BitsetArrayValue() = default;
    BitsetArrayValue(const BitsetArrayValue& other) : ArrayValueImpl(other) {}
    explicit BitsetArrayValue(const Array<BitsetValue>& elements) : ArrayValueImpl(elements) {}
    ~BitsetArrayValue() override;
    BitsetArrayValue& operator=(const BitsetArrayValue& other);
    BitsetArrayValue& operator=(const Array<BitsetValue>& elements);

    // An index not below the size throws InvalidIndexException (index, size - 1).
    BitsetValue& operator[](std::uint32_t index) { return m_array[index]; }
    const BitsetValue& operator[](std::uint32_t index) const { return m_array[index]; }
    // The elements themselves.
    Array<BitsetValue>& getArray() { return m_array; }
    const Array<BitsetValue>& getArray() const { return m_array; }

    // Adds a copy at the end.
    void append(const BitsetValue& element) override;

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
    // BitsetValue's tag.
    const ClassTag& getItemValueType() const override;
    void assignToSameClass(Value& target) const override;
    // Against another bitset array: -1 when this one has more elements, 1 when fewer; else the
    // first non-zero element compare. Any other class: by class name.
    int compare(const Value& other) const override;

    // ---- ArrayValue
    void remove(std::uint32_t index) override;
    // New elements are empty bitsets; elements cut off are emptied.
    void resize(std::uint32_t count) override;
    // Each new element is the value (or its item, or its cell) converted into a bitset.
    void appendValue(const Value& value) override;
    // The value converted into a bitset, inserted before index; an index past the size throws and
    // leaves the array as it was.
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
    BitsetValue m_scratch;
};

}  // namespace kestrel
