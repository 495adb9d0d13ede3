// kestrel::NDimensionalValueArrayValue, the n-dimensional array whose elements are either owned
// values of any classes or plain doubles, as its element type says.
//
// With ValueType every position holds a value (new positions a NullValue); with DoubleType every
// position holds a double (new positions 0.0). The element count always equals the product of the
// dimension sizes, and a binary form whose count disagrees with its dimensions is refused.
#pragma once

#include <cstdint>

#include "kestrel/NDimensionalArrayValue.h"

namespace kestrel {

class NDimensionalValueArrayValue : public NDimensionalArrayValue {
    KESTREL_CLASS(NDimensionalValueArrayValue, -1)

    // 32 bits in the binary form.
    enum ArrayElementType : std::int32_t { ValueType = 0, DoubleType = 1 };

    // The conversions whose bodies belong to this class.
    static void registerConverters();

    // No dimensions, ValueType.
    NDimensionalValueArrayValue() = default;
    // Dimensions of these sizes, each element a NullValue.
    explicit NDimensionalValueArrayValue(std::initializer_list<unsigned int> sizes);
    // A deep copy: each value cloned, doubles copied.
    NDimensionalValueArrayValue(const NDimensionalValueArrayValue& other);
    ~NDimensionalValueArrayValue() override;
    NDimensionalValueArrayValue& operator=(const NDimensionalValueArrayValue& other);

    ArrayElementType GetArrayElementType() const { return m_type; }
    // Converts every element: to DoubleType each value's getDouble, to ValueType a DoubleValue each.
    void SetArrayElementType(ArrayElementType type);

    // ---- Value
    // The dimensions, the marker 7001, the element type, the count, then the doubles or each value's
    // class name and form.
    void serialize(iByteOutputStream& out) const override;
    // Refuses a count that differs from the product of the dimensions, an unknown element type, a
    // class that is not a bound value class and nesting deeper than kMaxValueNesting; a failure
    // leaves the array cleared.
    void deserialize(iByteInputStream& in) override;
    std::uint32_t getSize() const override;
    Value* cloneValue() const override;
    // In flat order. A StringValue element is parsed from its text and skipped when the text does
    // not read as the type; other values give their own reading. Doubles are converted as the
    // getters convert them.
    void getArray(Array<WideString>& out) const override;
    void getArray(Array<double>& out) const override;
    void getArray(Array<int>& out) const override;
    void getArray(Array<bool>& out) const override;
    // DoubleValue's tag with DoubleType, else Value's.
    const ClassTag& getItemValueType() const override;
    void assignToSameClass(Value& target) const override;
    // Another class by class name; then fewer dimensions first, smaller sizes first, then the first
    // unequal element.
    int compare(const Value& other) const override;
    // Bit 0: the tag name and ":" first. Bit 1 and more than 50 elements: the first 50, then
    // "... n items, k dimensions (d0 x d1 ...)". Otherwise the whole delimited text.
    bool dump(WideString& out, int flags) const override;
    // Deletes every element and removes the dimensions; the element type stays.
    void clear() override;

    // ---- NDimensionalArrayValue
    bool findDoubleAt(double& out, const Array<unsigned int>& indexes) const override;
    bool findIntegerAt(int& out, const Array<unsigned int>& indexes) const override;
    bool findBooleanAt(bool& out, const Array<unsigned int>& indexes) const override;
    bool findStringAt(WideString& out, const Array<unsigned int>& indexes) const override;
    // DoubleType throws for a valid tuple: there is no value object to lend.
    const Value* findValueAt(const Array<unsigned int>& indexes) const override;
    double getDoubleAt(const Array<unsigned int>& indexes) const override;
    int getIntegerAt(const Array<unsigned int>& indexes) const override;
    bool getBooleanAt(const Array<unsigned int>& indexes) const override;
    void getStringAt(WideString& text, const Array<unsigned int>& indexes) const override;
    void getValueAt(ObjPtr<Value>& holder, const Array<unsigned int>& indexes) const override;
    void getValueAt(Value& target, const Array<unsigned int>& indexes) const override;
    // ValueType: in place when the element has value's class, else replaced by a clone. DoubleType:
    // value's getDouble.
    void setValueAt(const Array<unsigned int>& indexes, const Value& value) override;
    Value* findValueAtFromOffset(std::uint32_t offset) override;
    const Value* findValueAtFromOffset(std::uint32_t offset) const override;
    void getValueAtFromOffset(ObjPtr<Value>& holder, std::uint32_t offset) const override;
    void setValueAtFromOffset(std::uint32_t offset, const Value& value) override;
    // ValueType: the element at the tuple takes value as util::AppendToValue appends (in place, or
    // replaced by a new value holding both). DoubleType refuses; a tuple outside the array throws
    // InvalidIndexException and changes nothing.
    void appendToValueAt(const Value& value, std::initializer_list<unsigned int> indexes);
    virtual double getDoubleAtFromOffset(std::uint32_t offset) const;
    // Changing only the last size, or dropping trailing dimensions, keeps every element at its flat
    // offset. Any other change moves each element to its tuple in the new dimensions; positions
    // outside the old dimensions get a NullValue or 0.0. An empty list leaves no dimensions and no
    // elements, as clear does.
    void setDimensions(const Array<unsigned int>& sizes) override;
    void GetDelimitedStringRepresentation(WideString& text) const override;

    // DoubleValue's tag name with DoubleType; null for no elements or mixed classes; else the class
    // name shared by every element.
    const char* getHomogeneousItemTag() const;
    // Empty for no elements, "Veltrane.value.DoubleValue" with DoubleType, else the first element's
    // class name.
    void getFirstElementClassTag(WideString& text) const;

    // ---- PooledObject
    // Back to ValueType, empty.
    void onActivate() override;
    void onDeactivate() override;

private:
    [[noreturn]] void throwTupleOutOfRange(const Array<unsigned int>& tuple) const;
    // Appends the delimited text for the dimensions from `level` on, the tuple so far in `indexes`;
    // false when the limit (0: none) stopped it.
    bool appendDelimited(WideString& text, std::uint32_t level, Array<unsigned int>& indexes,
                         std::uint32_t limit, std::uint32_t& written) const;
    // Appends the delimited text; false when the limit stopped it.
    bool AppendDelimitedStringRepresentation(WideString& text, std::uint32_t limit) const;
    // The offset checked against the element count.
    std::uint32_t checkedOffset(std::uint32_t offset) const;
    void elementText(std::uint32_t offset, WideString& text) const;
    void setElement(std::uint32_t offset, const Value& value);
    void releaseValues();
    void copyElementsFrom(const NDimensionalValueArrayValue& other);

    ArrayElementType m_type = ValueType;
    Array<Value*> m_values;
    Array<double> m_doubles;
    mutable WideString m_scratchText;
};

}  // namespace kestrel
