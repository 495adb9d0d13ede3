// kestrel::NDimensionalArrayValue, the abstract base of the values whose elements are addressed by a
// tuple of indexes, one per dimension.
//
// Elements lie in flat storage with the first index fastest: (i0, i1, ..., ik) is at offset
// i0 + d0 * (i1 + d1 * (i2 + ...)). The scalar views of Value read the element at the all-zero tuple.
// The ...Var forms take the indexes as a list, {i0, i1, ...}, and use a per-object scratch tuple, so
// one object must not be used from two threads at once, not even for reading.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "kestrel/Array.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"

namespace kestrel {

class NDimensionalArrayValue : public Value {
    KESTREL_CLASS(NDimensionalArrayValue, kAbstract)

    static constexpr std::uint32_t npos = 0xFFFFFFFF;

    // One size per dimension, the first dimension first.
    const Array<unsigned int>& getDimensions() const { return m_dimensions; }
    // The number of dimensions.
    std::uint32_t getNumDimensions() const override;
    // The size of dimension d, or npos when there is no such dimension.
    std::uint32_t findDimensionSize(std::uint32_t d) const;
    // The sizes joined by "," ("3,4"); empty for no dimensions.
    void getDimensionString(WideString& text) const;

    // ---- Value: the element at the all-zero tuple
    int getInteger() const override;
    bool getBoolean() const override;
    double getDouble() const override;
    void getString(WideString& out) const override;
    bool findDouble(double& out) const override;
    bool findInteger(int& out) const override;
    bool findBoolean(bool& out) const override;
    bool findString(WideString& out) const override;
    // Throws "getItemValueType() Not implemented for NDimensionalArrayValue of type '%hs'".
    const ClassTag& getItemValueType() const override;
    // Throws "Compare not implemented".
    int compare(const Value& other) const override;
    // The number of dimensions, the sizes and the marker 7001; the concrete class writes the rest.
    void serialize(iByteOutputStream& out) const override;
    // Reads what serialize writes; the marker is not checked.
    void deserialize(iByteInputStream& in) override;

    // ---- Elements by index tuple. The element getters are for every concrete class to give; the
    // other operations of this section fail with "%ls not implemented for NDimensionalArrayValue of
    // type '%hs'" in a class that does not give them.
    // An invalid tuple makes the find forms answer false (or null)
    // and the others throw "The requested index (...) is out of range.  The size of the
    // n-dimensional array is (...)".
    virtual bool findDoubleAt(double& out, const Array<unsigned int>& indexes) const;
    virtual bool findIntegerAt(int& out, const Array<unsigned int>& indexes) const;
    virtual bool findBooleanAt(bool& out, const Array<unsigned int>& indexes) const;
    virtual bool findStringAt(WideString& out, const Array<unsigned int>& indexes) const;
    // The element itself, still owned by the array.
    virtual const Value* findValueAt(const Array<unsigned int>& indexes) const;
    virtual double getDoubleAt(const Array<unsigned int>& indexes) const = 0;
    virtual int getIntegerAt(const Array<unsigned int>& indexes) const = 0;
    virtual bool getBooleanAt(const Array<unsigned int>& indexes) const = 0;
    // Replaces text with the element's text.
    virtual void getStringAt(WideString& text, const Array<unsigned int>& indexes) const = 0;
    // The holder receives a new value holding the element; what it held goes back.
    virtual void getValueAt(ObjPtr<Value>& holder, const Array<unsigned int>& indexes) const;
    // The element converted into target (assignTo).
    virtual void getValueAt(Value& target, const Array<unsigned int>& indexes) const;
    virtual void setValueAt(const Array<unsigned int>& indexes, const Value& value);
    // ---- Elements by flat offset; an offset not below the element count throws
    // InvalidIndexException (offset, count - 1).
    virtual Value* findValueAtFromOffset(std::uint32_t offset);
    virtual const Value* findValueAtFromOffset(std::uint32_t offset) const;
    virtual void getValueAtFromOffset(ObjPtr<Value>& holder, std::uint32_t offset) const;
    virtual void setValueAtFromOffset(std::uint32_t offset, const Value& value);
    // Exactly one index per dimension, each below its size.
    virtual bool indexesAreValid(const Array<unsigned int>& indexes) const;
    // New sizes; see the concrete class for how elements keep their places.
    virtual void setDimensions(const Array<unsigned int>& sizes);
    // Replaces text with the nested text "[[a;b;c][d;e;f]]", the last index fastest.
    virtual void GetDelimitedStringRepresentation(WideString& text) const;

    // ---- The list forms
    void setDimensionsVar(std::initializer_list<unsigned int> sizes);
    bool findDoubleAtVar(double& out, std::initializer_list<unsigned int> indexes) const;
    bool findIntegerAtVar(int& out, std::initializer_list<unsigned int> indexes) const;
    bool findBooleanAtVar(bool& out, std::initializer_list<unsigned int> indexes) const;
    bool findStringAtVar(WideString& out, std::initializer_list<unsigned int> indexes) const;
    const Value* findValueAtVar(std::initializer_list<unsigned int> indexes) const;
    double getDoubleAtVar(std::initializer_list<unsigned int> indexes) const;
    int getIntegerAtVar(std::initializer_list<unsigned int> indexes) const;
    bool getBooleanAtVar(std::initializer_list<unsigned int> indexes) const;
    void getStringAtVar(WideString& text, std::initializer_list<unsigned int> indexes) const;
    void getValueAtVar(ObjPtr<Value>& holder, std::initializer_list<unsigned int> indexes) const;
    void getValueAtVar(Value& target, std::initializer_list<unsigned int> indexes) const;
    void setValueAtVar(const Value& value, std::initializer_list<unsigned int> indexes);

protected:
    NDimensionalArrayValue() = default;
    NDimensionalArrayValue(const NDimensionalArrayValue& other) : Value(other), m_dimensions(other.m_dimensions) {}
    NDimensionalArrayValue& operator=(const NDimensionalArrayValue& other);
    ~NDimensionalArrayValue() override;

    [[noreturn]] void notImplemented(const char16_t* method) const;
    // The flat offset of the tuple, or npos when it is invalid. A shorter tuple addresses index 0 in
    // the dimensions it leaves out; indexes past the last dimension must be 0.
    std::uint32_t findArrayOffset(const Array<unsigned int>& indexes) const;
    // As findArrayOffset; an invalid tuple throws the out-of-range message.
    std::uint32_t getArrayOffset(const Array<unsigned int>& indexes) const;
    // One 0 per dimension.
    const Array<unsigned int>& getDefaultItemIndex() const;
    // The scratch tuple filled from the list.
    const Array<unsigned int>& scratchIndex(std::initializer_list<unsigned int> indexes) const;
    // The product of the sizes (0 for no dimensions); a product beyond 32 bits throws.
    static std::uint32_t elementCountOf(const Array<unsigned int>& sizes);
    // The offset rule over any list of sizes.
    static std::uint32_t offsetWithin(const Array<unsigned int>& sizes, const Array<unsigned int>& indexes);

    Array<unsigned int> m_dimensions;
    mutable Array<unsigned int> m_scratchIndex;
};

}  // namespace kestrel
