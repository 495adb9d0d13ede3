// kestrel::ArrayValue, the abstract base of the one-dimensional array values: element access by
// index, filling from separated text, the dump text and the scalar views of the first element.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/NDimensionalArrayValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

class ArrayValue : public Value {
    KESTREL_CLASS(ArrayValue, kAbstract)

    // ---- Value
    // 1.
    std::uint32_t getNumDimensions() const override;
    // Element 0 through getIthInteger, getIthBoolean, getIthDouble or getIthString. An empty array
    // throws InvalidIndexException "Unable to get an integer from a zero-length array of type %hs."
    // (likewise "a boolean", "a double", "a string") with the class-tag name.
    int getInteger() const override;
    bool getBoolean() const override;
    double getDouble() const override;
    void getString(WideString& out) const override;
    // False for an empty array, the out value untouched; otherwise element 0 and true.
    bool findDouble(double& out) const override;
    bool findInteger(int& out) const override;
    bool findBoolean(bool& out) const override;
    bool findString(WideString& out) const override;
    // The elements' texts separated by ";". Bit 0 of flags puts the tag name and ":" first; bit 1
    // writes at most 50 elements and then ";... (n items)". True when every element was written.
    bool dump(WideString& out, int flags) const override;
    // Throws "getItemValueType() Not implemented for ArrayValue of type '%hs'"; every concrete
    // array answers the class of its elements.
    const ClassTag& getItemValueType() const override;
    // Throws "Compare not implemented".
    int compare(const Value& other) const override;
    // An empty array has no text: both texts empty and false. Otherwise the text of element 0.
    bool getXMLText(WideString& text, WideString& typeName) const override;

    // ---- PooledObject
    // Size 0, the storage kept for the next use.
    void onActivate() override;
    // More than 1000 elements: clear, which frees the storage.
    void onDeactivate() override;

    // ---- Array operations
    // An index not below the size throws InvalidIndexException (index, size - 1).
    virtual void remove(std::uint32_t index) = 0;
    virtual void resize(std::uint32_t count) = 0;
    // Converts the value to elements and appends them: nothing for a value of size 0, one element
    // for size 1, one per element of an array or n-dimensional value.
    virtual void appendValue(const Value& value) = 0;
    // An index equal to the size appends; a larger one throws InvalidIndexException.
    virtual void insertValue(std::uint32_t index, const Value& value) = 0;
    // Empties the array and appends each item of the text, split at the separator, through a
    // StringValue, so the array converts the item's text to its element type. Items are trimmed of
    // white space; an item in double quotes may hold the separator, and a doubled quote inside it
    // stands for one quote. With skipEmpty, items with nothing before their separator are left out.
    virtual void fillFromString(const WideString& text, char16_t separator, bool skipEmpty);
    // As fillFromString, except that apostrophes quote and the quotes stay part of the item (only
    // a doubled apostrophe inside quotes collapses to one): an item such as b[n='x/y'] stays whole
    // when the slash separates.
    virtual void fillFromSingleQuotedString(const WideString& text, char16_t separator, bool skipEmpty);
    virtual double getIthDouble(std::uint32_t index) const = 0;
    virtual int getIthInteger(std::uint32_t index) const = 0;
    virtual bool getIthBoolean(std::uint32_t index) const = 0;
    // Replaces text with the element's text form.
    virtual void getIthString(std::uint32_t index, WideString& text) const = 0;
    // The holder receives a new value object holding the element; what it held goes back.
    virtual void getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const = 0;
    // The element converted into an existing value of any class (through assignTo).
    virtual void getIthValue(std::uint32_t index, Value& target) const = 0;
    // The XML text of element i, as the element's own value class writes it.
    virtual void getIthXMLText(std::uint32_t index, WideString& text, WideString& typeName) const;
    // A new value of the element class takes the XML text and is appended.
    virtual void appendValueFromXMLText(const WideString& text, const WideString& typeName);
    // Whether the whole array has one XML text (getXMLText) rather than one per element: false.
    virtual bool hasXMLText() const;
    virtual void setIthValue(std::uint32_t index, const Value& value) = 0;

protected:
    ArrayValue() = default;
    ArrayValue(const ArrayValue& other) : Value(other) {}
    ArrayValue& operator=(const ArrayValue&) { return *this; }
    ~ArrayValue() override;

    // Calls visit with every complete index tuple of the dimensions, row-major: the last index
    // runs fastest. Nothing for no dimensions or a dimension of size 0.
    template <class Visit>
    static void forEachIndexTuple(const Array<unsigned int>& dimensions, Visit&& visit);

    // The rule by which appendValue takes another value's elements, each handed to append after
    // reading it with one of the three readers: nothing for a value of size 0; the value itself
    // (fromValue) for size 1; each element of an array value (fromItem, by index); each cell of an
    // n-dimensional value in row-major order (fromCell, by index tuple; a failure there passes on
    // with cls and "appendNDimValue"); any other value once (fromValue).
    template <class FromValue, class FromItem, class FromCell, class Append>
    static void appendElementsOf(const Value& value, const char16_t* cls, FromValue&& fromValue,
                                 FromItem&& fromItem, FromCell&& fromCell, Append&& append);
};

template <class Visit>
void ArrayValue::forEachIndexTuple(const Array<unsigned int>& dimensions, Visit&& visit) {
    const std::uint32_t depth = dimensions.getSize();
    if (depth == 0) {
        return;
    }
    for (std::uint32_t d = 0; d < depth; ++d) {
        if (dimensions[d] == 0) {
            return;
        }
    }
    Array<unsigned int> indexes;
    indexes.resize(depth);
    for (std::uint32_t d = 0; d < depth; ++d) {
        indexes[d] = 0;
    }
    for (;;) {
        visit(static_cast<const Array<unsigned int>&>(indexes));
        // Odometer step: the last index first, carrying into the ones before it.
        std::uint32_t d = depth;
        while (d > 0) {
            --d;
            if (++indexes[d] < dimensions[d]) {
                break;
            }
            indexes[d] = 0;
            if (d == 0) {
                return;
            }
        }
    }
}

template <class FromValue, class FromItem, class FromCell, class Append>
void ArrayValue::appendElementsOf(const Value& value, const char16_t* cls, FromValue&& fromValue,
                                  FromItem&& fromItem, FromCell&& fromCell, Append&& append) {
    const std::uint32_t size = value.getSize();
    if (size == 0) {
        return;
    }
    if (size == 1) {
        append(fromValue(value));
        return;
    }
    if (const void* part = value.findAs(ArrayValue::Tag())) {
        const auto& array = *static_cast<const ArrayValue*>(part);
        for (std::uint32_t i = 0; i < size; ++i) {
            append(fromItem(array, i));
        }
        return;
    }
    if (const void* part = value.findAs(NDimensionalArrayValue::Tag())) {
        const auto& cells = *static_cast<const NDimensionalArrayValue*>(part);
        guarded(cls, u"appendNDimValue", [&] {
            forEachIndexTuple(cells.getDimensions(),
                              [&](const Array<unsigned int>& indexes) { append(fromCell(cells, indexes)); });
        });
        return;
    }
    append(fromValue(value));
}

}  // namespace kestrel
