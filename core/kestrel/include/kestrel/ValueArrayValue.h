// kestrel::ValueArrayValue, the array value whose elements are whole values of any classes, mixed.
//
// The array owns its elements: they come in as clones (or are adopted through the pointer forms) and
// go back to their pools when removed, replaced, cut off or cleared. Every position holds a value;
// new positions hold a NullValue. The binary form writes each element's class-tag name before it, so
// the element is read back as a value of its own class.
#pragma once

#include <cstdint>

#include "kestrel/ArrayValue.h"

namespace kestrel {

class ValueArrayValue : public ArrayValue {
    KESTREL_CLASS(ValueArrayValue, -1)

    // The conversions whose bodies belong to the value array, into it and out of it.
    static void registerConverters();

    ValueArrayValue() = default;
    // One clone of each element, in order.
    ValueArrayValue(const ValueArrayValue& other);
    explicit ValueArrayValue(const Array<Value*>& values);
    ~ValueArrayValue() override;
    // clear, then one clone of each element; assigning the array to itself does nothing.
    ValueArrayValue& operator=(const ValueArrayValue& other);
    ValueArrayValue& operator=(const Array<Value*>& values);

    // The element itself, still owned by the array.
    Value& operator[](std::uint32_t index) { return getIthValue(index); }
    const Value& operator[](std::uint32_t index) const { return getIthValue(index); }

    // ---- Value
    // Each element's class name, then the element's own form.
    void serialize(iByteOutputStream& out) const override;
    // Only value classes already bound in the process are created, and containers nested deeper
    // than kMaxValueNesting are refused. A failure leaves the elements read so far.
    void deserialize(iByteInputStream& in) override;
    // h = h * 31 + the element's hash over the elements.
    std::uint64_t hash() const override;
    std::uint32_t getSize() const override;
    Value* cloneValue() const override;
    // The elements' texts.
    void getArray(Array<WideString>& out) const override;
    // A StringValue element is parsed from its text and skipped when the text does not read as the
    // type; any other element gives its getDouble, getInteger or getBoolean.
    void getArray(Array<double>& out) const override;
    void getArray(Array<int>& out) const override;
    void getArray(Array<bool>& out) const override;
    // Value's tag: the elements are of any class.
    const ClassTag& getItemValueType() const override;
    void assignToSameClass(Value& target) const override;
    // A longer array is the larger; arrays of one length order by their first unequal element.
    // Any other class: by class name.
    int compare(const Value& other) const override;
    // Releases every element and the storage.
    void clear() override;

    // ---- ArrayValue
    void remove(std::uint32_t index) override;
    // New positions hold NullValues; positions cut off are released in order.
    void resize(std::uint32_t count) override;
    // Appends a clone.
    void appendValue(const Value& value) override;
    void insertValue(std::uint32_t index, const Value& value) override;
    double getIthDouble(std::uint32_t index) const override;
    int getIthInteger(std::uint32_t index) const override;
    bool getIthBoolean(std::uint32_t index) const override;
    // text is emptied first, also when the index is wrong.
    void getIthString(std::uint32_t index, WideString& text) const override;
    // A clone of the element.
    void getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const override;
    // The element converted into target with assignTo.
    void getIthValue(std::uint32_t index, Value& target) const override;
    // In place when the element has value's class, else the element is replaced by a clone.
    void setIthValue(std::uint32_t index, const Value& value) override;

    // ---- The array's own
    virtual Value& getIthValue(std::uint32_t index);
    virtual const Value& getIthValue(std::uint32_t index) const;
    // Adopts the object: the array owns it from now on.
    virtual void appendValue(Value* value);
    // Releases the element at index and adopts the object in its place.
    virtual void attachIthValue(std::uint32_t index, Value* value);
    // Hands the element to the caller, who owns it; a new NullValue takes its place.
    virtual Value* detachIthValue(std::uint32_t index);

    // The class-tag name shared by every element; null when the array is empty or mixed.
    const char* getHomogeneousItemTag() const;

private:
    // Copies of each value, appended in order.
    void appendClones(const Array<Value*>& values);
    Value*& slot(std::uint32_t index);
    Value* slot(std::uint32_t index) const;

    Array<Value*> m_values;
};

}  // namespace kestrel
