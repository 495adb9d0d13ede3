// kestrel::BitsetElementArray: what every array value of bitset elements shares, whatever the
// element class (BitsetArrayValue over BitsetValue, BitFingerprintArrayValue over
// BitFingerprintValue).
#pragma once

#include <cstdint>

#include "kestrel/ArrayValue.h"
#include "kestrel/NDimensionalArrayValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/TypedArrayValue.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

// Self is the concrete array class: it gives its tag, its class object and kClassName, the class
// name of its error contexts. Elements need not have equal bit counts; slots given up by a shrink are
// emptied, so growing again shows empty elements.
template <class Self, class Element, class Comparator>
class BitsetElementArray : public ArrayValueImpl<Element, Comparator> {
    using Base = ArrayValueImpl<Element, Comparator>;

public:
    BitsetElementArray() = default;
    BitsetElementArray(const BitsetElementArray& other) : Base(other) {}
    explicit BitsetElementArray(const Array<Element>& elements) : Base(elements) {}

    // An index not below the size throws InvalidIndexException (index, size - 1).
    Element& operator[](std::uint32_t index) { return this->m_array[index]; }
    const Element& operator[](std::uint32_t index) const { return this->m_array[index]; }
    // The elements themselves.
    Array<Element>& getArray() { return this->m_array; }
    const Array<Element>& getArray() const { return this->m_array; }

    // Adds a copy at the end.
    void append(const Element& element) override {
        guarded(Self::kClassName, u"append", [&] { Base::append(element); });
    }
    void append(Element& element) override { append(static_cast<const Element&>(element)); }

    // ---- Value
    // The element count, then each element's own form.
    void serialize(iByteOutputStream& out) const override {
        guarded(Self::kClassName, u"serialize", [&] { Base::serialize(out); });
    }
    // Elements left over from before are emptied; a bad element fails the read.
    void deserialize(iByteInputStream& in) override {
        guarded(Self::kClassName, u"deserialize", [&] { Base::deserialize(in); });
    }
    // No element remains and the storage is freed.
    void clear() override {
        guarded(Self::kClassName, u"clear", [&] { Base::clear(); });
    }
    // h = h * 31 + element hash over the elements, from 0.
    std::uint64_t hash() const override {
        return guarded(Self::kClassName, u"hash", [&] {
            std::uint64_t h = 0;
            for (std::uint32_t i = 0; i < this->m_array.getSize(); ++i) {
                h = h * 31 + this->m_array[i].hash();
            }
            return h;
        });
    }
    Value* cloneValue() const override { return Self::m_class().takeCopy(self()); }
    // Each element's position text.
    void getArray(Array<WideString>& out) const override {
        out.resize(this->m_array.getSize());
        for (std::uint32_t i = 0; i < this->m_array.getSize(); ++i) {
            this->m_array[i].getString(out[i]);
        }
    }
    // Each element's getDouble, getInteger, getBoolean.
    void getArray(Array<double>& out) const override {
        out.resize(this->m_array.getSize());
        for (std::uint32_t i = 0; i < this->m_array.getSize(); ++i) {
            out[i] = this->m_array[i].getDouble();
        }
    }
    void getArray(Array<int>& out) const override {
        out.resize(this->m_array.getSize());
        for (std::uint32_t i = 0; i < this->m_array.getSize(); ++i) {
            out[i] = this->m_array[i].getInteger();
        }
    }
    void getArray(Array<bool>& out) const override {
        out.resize(this->m_array.getSize());
        for (std::uint32_t i = 0; i < this->m_array.getSize(); ++i) {
            out[i] = this->m_array[i].getBoolean();
        }
    }
    // The element class's tag.
    const ClassTag& getItemValueType() const override { return Element::Tag(); }
    void assignToSameClass(Value& target) const override {
        *static_cast<Self*>(target.getAs(Self::Tag())) = self();
    }
    // Against an array of the same class: -1 when this one has more elements, 1 when fewer; else the
    // first non-zero element compare. Any other class: by class name.
    int compare(const Value& other) const override {
        if (other.getClassTag() != Self::Tag()) {
            return this->compareClassNames(other);
        }
        const BitsetElementArray& theirs = *static_cast<const Self*>(other.getAs(Self::Tag()));
        const std::uint32_t n = this->m_array.getSize();
        if (n != theirs.m_array.getSize()) {
            return n > theirs.m_array.getSize() ? -1 : 1;
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            const int order = this->m_array[i].compare(theirs.m_array[i]);
            if (order != 0) {
                return order;
            }
        }
        return 0;
    }

    // ---- ArrayValue
    void remove(std::uint32_t index) override {
        guarded(Self::kClassName, u"remove", [&] { Base::remove(index); });
    }
    // New elements are empty; elements cut off are emptied.
    void resize(std::uint32_t count) override {
        guarded(Self::kClassName, u"resize", [&] { Base::resize(count); });
    }
    // Each new element is the value (or its item, or its cell) converted into the element class.
    void appendValue(const Value& value) override {
        guarded(Self::kClassName, u"appendValue", [&] {
            this->appendElementsOf(
                value, Self::kClassName,
                [](const Value& v) {
                    Element element;
                    v.assignTo(element);
                    return element;
                },
                [](const ArrayValue& a, std::uint32_t i) {
                    Element element;
                    a.getIthValue(i, element);
                    return element;
                },
                [](const NDimensionalArrayValue& n, const Array<unsigned int>& at) {
                    Element element;
                    n.getValueAt(element, at);
                    return element;
                },
                [this](const Element& element) { this->m_array.add(element); });
        });
    }
    // The value converted into the element class, inserted before index; an index past the size
    // throws and leaves the array as it was.
    void insertValue(std::uint32_t index, const Value& value) override {
        guarded(Self::kClassName, u"insertValue", [&] {
            value.assignTo(m_scratch);
            this->m_array.insertAt(index, m_scratch);
        });
    }
    double getIthDouble(std::uint32_t index) const override {
        return guarded(Self::kClassName, u"getIthDouble", [&] { return this->m_array[index].getDouble(); });
    }
    int getIthInteger(std::uint32_t index) const override {
        return guarded(Self::kClassName, u"getIthInteger", [&] { return this->m_array[index].getInteger(); });
    }
    bool getIthBoolean(std::uint32_t index) const override {
        return guarded(Self::kClassName, u"getIthBoolean", [&] { return this->m_array[index].getBoolean(); });
    }
    // The element's position text.
    void getIthString(std::uint32_t index, WideString& text) const override {
        guarded(Self::kClassName, u"getIthString", [&] {
            text = u"";
            this->m_array[index].getString(text);
        });
    }
    // A copy of the element.
    void getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const override {
        guarded(Self::kClassName, u"getIthValue",
                [&] { holdNewValue<Element>(holder, this->m_array[index]); });
    }
    // The element converted into the target.
    void getIthValue(std::uint32_t index, Value& target) const override {
        guarded(Self::kClassName, u"getIthValue", [&] { this->m_array[index].assignTo(target); });
    }
    // The value converted into the element.
    void setIthValue(std::uint32_t index, const Value& value) override {
        guarded(Self::kClassName, u"setIthValue", [&] { value.assignTo(this->m_array[index]); });
    }

protected:
    const Self& self() const { return static_cast<const Self&>(*this); }

    // What insertValue converts into before inserting.
    Element m_scratch;
};

}  // namespace kestrel
