// kestrel::NullArrayValue, the array value of null values: an array that has a length and nothing
// else.
//
// Every item is the same null, so only the item count is kept; the items handed out by index are
// one null value. Inserting anywhere appends, removing any index drops one item, and the binary
// form is the count alone. Keeping no storage per item also means that a count read from a stream
// costs no memory, however large it is.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"

namespace kestrel {

class NullArrayValue : public ArrayValue {
    KESTREL_CLASS(NullArrayValue, -1)

    // The conversions into and out of a null array whose other class is built.
    static void registerConverters();

    NullArrayValue() = default;
    NullArrayValue(const NullArrayValue& other) : ArrayValue(other), m_count(other.m_count) {}
    // As many items as the array.
    explicit NullArrayValue(const Array<NullValue>& items) : m_count(items.getSize()) {}
    ~NullArrayValue() override;
    NullArrayValue& operator=(const NullArrayValue& other);
    NullArrayValue& operator=(const Array<NullValue>& items);

    // An index not below the size throws InvalidIndexException (index, size - 1).
    NullValue& operator[](std::uint32_t index);
    const NullValue& operator[](std::uint32_t index) const;
    // Adds one item at the end; the argument plays no part.
    void append(const NullValue& item);

    // ---- Object
    // The item count, nothing else.
    void serialize(iByteOutputStream& out) const override;
    // A negative count throws "NullArrayValue: invalid item count %d" and leaves the array as it was.
    void deserialize(iByteInputStream& in) override;
    // A null item hashes to 0, so every null array does.
    std::uint64_t hash() const override;

    // ---- Value
    std::uint32_t getSize() const override;
    Value* cloneValue() const override;
    // As many elements as items: empty texts, the NA number, 0 or false.
    void getArray(Array<WideString>& out) const override;
    void getArray(Array<double>& out) const override;
    void getArray(Array<int>& out) const override;
    void getArray(Array<bool>& out) const override;
    // NullValue's tag.
    const ClassTag& getItemValueType() const override;
    void assignToSameClass(Value& target) const override;
    // Against another null array: by item count. Any other class: by class name.
    int compare(const Value& other) const override;
    // No items.
    void clear() override;

    // ---- ArrayValue
    void remove(std::uint32_t index) override;
    void resize(std::uint32_t count) override;
    // A null value adds one item; any other value adds one item per element it holds, each converted
    // into a null item, which fails for a class without a conversion to a null value.
    void appendValue(const Value& value) override;
    // The index is not used: one item is appended and the value converted into it.
    void insertValue(std::uint32_t index, const Value& value) override;
    // The NA number.
    double getIthDouble(std::uint32_t index) const override;
    // Throw "Invalid request: a NullValue type cannot hold a value".
    int getIthInteger(std::uint32_t index) const override;
    bool getIthBoolean(std::uint32_t index) const override;
    // The empty text.
    void getIthString(std::uint32_t index, WideString& text) const override;
    // A new null value.
    void getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const override;
    // The null item converted into the target (assignTo).
    void getIthValue(std::uint32_t index, Value& target) const override;
    // The value converted into the null item (assignTo).
    void setIthValue(std::uint32_t index, const Value& value) override;

private:
    // Throws InvalidIndexException (index, size - 1) for an index not below the size.
    void checkIndex(std::uint32_t index) const;
    // One more item, returned for the conversion into it; a full count throws MemoryException.
    NullValue& addItem();

    std::uint32_t m_count = 0;
    // The one null that every index hands out.
    NullValue m_item;
};

// A null holds nothing: its slot has nothing to reset.
inline void resetSlot(NullValue&) {}

}  // namespace kestrel
