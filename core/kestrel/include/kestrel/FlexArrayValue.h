// kestrel::FlexArrayValue, the array value whose items are flex values, each keeping its own kind.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/FlexValue.h"
#include "kestrel/ObjPtr.h"

namespace kestrel {

class FlexArrayValue : public ArrayValue {
    KESTREL_CLASS(FlexArrayValue, -1)

    // The conversions into and out of a flex array whose other class is built.
    static void registerConverters();

    FlexArrayValue() = default;
    // A copy of every item.
    FlexArrayValue(const FlexArrayValue& other);
    ~FlexArrayValue() override;
    FlexArrayValue& operator=(const FlexArrayValue& other);

    // An index not below the size throws InvalidIndexException (index, size - 1).
    FlexValue& operator[](std::uint32_t index) { return m_items[index]; }
    const FlexValue& operator[](std::uint32_t index) const { return m_items[index]; }
    // The items themselves.
    Array<FlexValue>& getArray() { return m_items; }
    const Array<FlexValue>& getArray() const { return m_items; }
    // Appends a copy.
    void append(const FlexValue& item);

    // ---- Object
    // The item count, then each item's own binary form.
    void serialize(iByteOutputStream& out) const override;
    // Replaces the items with the stream's. A read that fails keeps the items read until then.
    void deserialize(iByteInputStream& in) override;
    // h = h * 31 + item hash over the items, from 0.
    std::uint64_t hash() const override;

    // ---- Value
    std::uint32_t getSize() const override;
    Value* cloneValue() const override;
    // One text per item.
    void getArray(Array<WideString>& out) const override;
    // Each item's own list (a text item is read as a list, any other gives one element), joined.
    void getArray(Array<double>& out) const override;
    void getArray(Array<int>& out) const override;
    void getArray(Array<bool>& out) const override;
    // FlexValue's tag.
    const ClassTag& getItemValueType() const override;
    void assignToSameClass(Value& target) const override;
    // The longer array is the larger; arrays of one length by the first item that compares unequal.
    // Any other class: by class name.
    int compare(const Value& other) const override;
    // Releases the items and their storage.
    void clear() override;

    // ---- ArrayValue
    // The tail moves down; the freed slot becomes integer 0.
    void remove(std::uint32_t index) override;
    // New items are integer 0; items cut off are reset to integer 0.
    void resize(std::uint32_t count) override;
    // A value of size 1 becomes one item through its conversion to a flex value; the items of an
    // array value keep their own kinds, one item each; n-dimensional values give one item per cell.
    void appendValue(const Value& value) override;
    void insertValue(std::uint32_t index, const Value& value) override;
    double getIthDouble(std::uint32_t index) const override;
    int getIthInteger(std::uint32_t index) const override;
    bool getIthBoolean(std::uint32_t index) const override;
    void getIthString(std::uint32_t index, WideString& text) const override;
    // A copy of the item.
    void getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const override;
    // The item converted into the target (assignTo).
    void getIthValue(std::uint32_t index, Value& target) const override;
    // The value converted into the item (assignTo).
    void setIthValue(std::uint32_t index, const Value& value) override;

    // ---- Flex array
    // The items as one typed array when every item's native class is the same (integer and unsigned
    // items both give integers, both text kinds give texts), else as a value array of their native
    // values. No items give an empty value array. The holder gives back what it held.
    virtual void getArrayValue(ObjPtr<ArrayValue>& holder) const;

private:
    Array<FlexValue> m_items;
    // The working item of insertValue; never copied, compared, hashed or written.
    FlexValue m_scratch;
};

}  // namespace kestrel
