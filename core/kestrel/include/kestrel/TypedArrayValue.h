// kestrel::ArrayValueImpl, the typed storage of the array values, with the comparators that say
// when two elements are equal and which is smaller.
//
// The storage is an Array of one element type. Storage changes, search, element-wise comparison and
// the binary form are written here once; the concrete arrays add element conversion and the text
// forms. The binary form is the element count as a compact integer, then each element: bytes and
// bools as one raw byte, ints as compact integers, doubles as compact doubles, texts as counted
// texts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "kestrel/Array.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/BaseString.h"
#include "kestrel/ByteStream.h"
#include "kestrel/OnFailure.h"
#include "kestrel/SlotReset.h"
#include "kestrelCore/Exception.h"

namespace kestrel {

// ---- Comparators: equals, and less for two elements that are not equal

// The plain values: bytes and bools unsigned (false before true), ints signed.
template <class T>
struct DefaultComparator {
    static bool equals(const T& a, const T& b) { return a == b; }
    static bool less(const T& a, const T& b) { return a < b; }
};

// Equal only when ordered and equal, so a NaN equals nothing, itself included; a NaN on either side
// makes the first one the larger.
struct DoubleComparator {
    static bool equals(double a, double b) { return a == b; }
    static bool less(double a, double b) { return a < b; }
};

// The same UTF-16 units, case-sensitive; a null text equals an empty one. Order is by unit value,
// a proper prefix first.
struct StringComparator {
    static bool equals(const WideString& a, const WideString& b) { return a == b; }
    static bool less(const WideString& a, const WideString& b) {
        const std::uint32_t n = a.getLength();
        const std::uint32_t m = b.getLength();
        for (std::uint32_t i = 0; i < n && i < m; ++i) {
            if (a.c_str()[i] != b.c_str()[i]) {
                return a.c_str()[i] < b.c_str()[i];
            }
        }
        return n < m;
    }
};

// ---- Writing and reading one element of each storage type

inline void writeArrayElement(iByteOutputStream& out, unsigned char element) { out.writeUnsignedChar(element); }
inline void writeArrayElement(iByteOutputStream& out, bool element) { out.writeBool(element); }
inline void writeArrayElement(iByteOutputStream& out, int element) { out.writeInt(element); }
inline void writeArrayElement(iByteOutputStream& out, double element) { out.writeDouble(element); }
inline void writeArrayElement(iByteOutputStream& out, const WideString& element) { out.writeString(element); }

inline void readArrayElement(iByteInputStream& in, unsigned char& element) { in.readUnsignedChar(element); }
inline void readArrayElement(iByteInputStream& in, bool& element) { in.readBool(element); }
inline void readArrayElement(iByteInputStream& in, int& element) { in.readInt(element); }
inline void readArrayElement(iByteInputStream& in, double& element) { in.readDouble(element); }
inline void readArrayElement(iByteInputStream& in, WideString& element) { in.readString(element); }

// ---- Writing and reading all elements: one at a time, but numbers a block at a time

template <class T>
void writeArrayElements(iByteOutputStream& out, const Array<T>& elements) {
    for (std::uint32_t i = 0; i < elements.getSize(); ++i) {
        writeArrayElement(out, elements[i]);
    }
}
inline void writeArrayElements(iByteOutputStream& out, const Array<int>& elements) {
    out.writeInts(elements.getSize() > 0 ? &elements[0] : nullptr, elements.getSize());
}
inline void writeArrayElements(iByteOutputStream& out, const Array<double>& elements) {
    out.writeDoubles(elements.getSize() > 0 ? &elements[0] : nullptr, elements.getSize());
}
inline void writeArrayElements(iByteOutputStream& out, const Array<WideString>& elements) {
    out.writeStrings(elements.getSize() > 0 ? &elements[0] : nullptr, elements.getSize());
}

// Appends count elements; a failure keeps those read before it. Each is read straight into its
// slot, which keeps the room a text had there before, rather than into a temporary copied in.
template <class T>
void readEachArrayElement(iByteInputStream& in, Array<T>& elements, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t size = elements.getSize();
        elements.resize(size + 1);
        undoOnFailure([&] { elements.resize(size); }, [&] { readArrayElement(in, elements[size]); });
    }
}

// Numbers go a block at a time through the bulk reader, each block as long as the stream surely
// holds even in the longest form, so that it cannot fail inside the block; what is left when not one
// more surely fits goes one at a time.
template <class T>
void readNumberElements(iByteInputStream& in, Array<T>& elements, std::uint32_t count, std::uint32_t longest,
                        iByteInputStream& (iByteInputStream::*readBlock)(T*, std::uint32_t)) {
    constexpr std::uint32_t kBlock = 4096;
    std::uint32_t done = 0;
    while (done < count) {
        const std::int64_t remaining = in.bytesRemaining();
        const std::uint32_t block =
            remaining == iByteInputStream::kUnknownRemaining
                ? 0
                : static_cast<std::uint32_t>(std::min<std::int64_t>(std::min(count - done, kBlock), remaining / longest));
        if (block == 0) {
            readEachArrayElement(in, elements, count - done);
            return;
        }
        // Straight into spare room when there is some, so that its slots are not cleared first.
        T* slots = elements.appendInPlace(block);
        if (slots == nullptr) {
            const std::uint32_t size = elements.getSize();
            elements.resize(size + block);
            slots = &elements[size];
        }
        (in.*readBlock)(slots, block);
        done += block;
    }
}
inline void readArrayElements(iByteInputStream& in, Array<int>& elements, std::uint32_t count) {
    readNumberElements(in, elements, count, 5, &iByteInputStream::readInts);
}
inline void readArrayElements(iByteInputStream& in, Array<double>& elements, std::uint32_t count) {
    readNumberElements(in, elements, count, 9, &iByteInputStream::readDoubles);
}
template <class T>
void readArrayElements(iByteInputStream& in, Array<T>& elements, std::uint32_t count) {
    readEachArrayElement(in, elements, count);
}

// Replaces the texts with the stream's count of them, each read over the slot that holds a text
// now, before more are appended: emptying the array first would reset every slot, a pass over
// every text's buffer that the read makes again at once. A slot whose buffer a shrink would give
// back gives it back here too. A failure keeps those read before it; a negative count empties the
// array before it fails.
inline void readTextsOver(iByteInputStream& in, Array<WideString>& texts, std::int32_t count) {
    // Every text takes at least one byte of the stream.
    const std::uint32_t room = undoOnFailure([&] { texts.resize(0); }, [&] { return in.allocatableCount(count, 1); });
    const std::uint32_t over = std::min(texts.getSize(), static_cast<std::uint32_t>(count));
    std::uint32_t i = 0;
    while (i < over) {
        // Short texts straight from the window into slots that keep their buffer, the place held
        // here rather than in the stream; nothing in this can fail.
        std::uint32_t available = 0;
        const unsigned char* const start = in.m_version >= 2 ? in.windowAhead(available) : nullptr;
        const unsigned char* p = start;
        for (; i < over && texts[i].getCapacity() <= kReusedStringCapacity; ++i) {
            const unsigned char* const next =
                streamtext::readShortText(p, available - static_cast<std::uint32_t>(p - start), texts[i]);
            if (next == nullptr) {
                break;
            }
            p = next;
        }
        in.readInPlace(static_cast<std::uint32_t>(p - start));
        if (i == over) {
            break;
        }
        WideString& slot = texts[i];
        if (slot.getCapacity() > kReusedStringCapacity) {
            slot = WideString();
        }
        undoOnFailure([&] { texts.resize(i); }, [&] { readArrayElement(in, slot); });
        ++i;
    }
    texts.resize(over);
    texts.reserve(room);
    readEachArrayElement(in, texts, static_cast<std::uint32_t>(count) - over);
}

template <class T, class C>
class ArrayValueImpl : public ArrayValue {
public:
    static constexpr std::uint32_t npos = 0xFFFFFFFF;

    // ---- Value
    // The element count.
    std::uint32_t getSize() const override { return m_array.getSize(); }
    void serialize(iByteOutputStream& out) const override;
    // Replaces the elements with the stream's. A read that ends early throws; the elements read
    // until then stay.
    void deserialize(iByteInputStream& in) override;
    // Releases the storage.
    void clear() override { m_array.deallocate(); }

    // ---- ArrayValue
    void remove(std::uint32_t index) override { m_array.remove(index); }
    // Elements cut off are reset (numbers to 0, texts emptied), so growing again never shows stale
    // elements; new text slots are null.
    void resize(std::uint32_t count) override {
        const std::uint32_t size = m_array.getSize();
        m_array.resize(count);
        // A remove leaves a plain element's old value in the slot it vacates; growing shows none.
        if constexpr (std::is_trivially_copyable_v<T>) {
            for (std::uint32_t i = size; i < count; ++i) {
                m_array[i] = T{};
            }
        }
    }

    // ---- Typed storage
    virtual void append(T& element) { m_array.add(element); }
    virtual void append(const T& element) { m_array.add(element); }
    // The element storage; null for an empty array.
    virtual T* getBuffer() { return m_array.getSize() > 0 ? &m_array[0] : nullptr; }
    // The index of the first equal element after `after` (from the start when it is npos), or npos.
    virtual std::uint32_t find(const T& element, std::uint32_t after) const;
    // As find; none throws "ArrayValueImpl::get, array value was not found".
    virtual std::uint32_t get(const T& element, std::uint32_t after) const;
    // The longer array is the larger; arrays of one length order by their first unequal element.
    // Not a strict weak order for doubles: never hand it to a sorting algorithm or an ordered
    // container.
    virtual int compareValues(const ArrayValueImpl& other) const;

protected:
    ArrayValueImpl() = default;
    ArrayValueImpl(const ArrayValueImpl& other) : ArrayValue(other), m_array(other.m_array) {}
    explicit ArrayValueImpl(const Array<T>& elements) : m_array(elements) {}
    ArrayValueImpl& operator=(const ArrayValueImpl& other) {
        m_array = other.m_array;
        return *this;
    }
    ~ArrayValueImpl() override = default;

    Array<T> m_array;
};

template <class T, class C>
void ArrayValueImpl<T, C>::serialize(iByteOutputStream& out) const {
    Value::serialize(out);
    const std::uint32_t count = m_array.getSize();
    out.writeInt(static_cast<std::int32_t>(count));
    writeArrayElements(out, m_array);
}

// A count that the stream cannot hold fails before anything is allocated; the storage then grows
// as elements actually arrive, so a corrupt count cannot exhaust memory.
template <class T, class C>
void ArrayValueImpl<T, C>::deserialize(iByteInputStream& in) {
    Value::deserialize(in);
    std::int32_t count = 0;
    in.readInt(count);
    if constexpr (std::is_same_v<T, WideString>) {
        readTextsOver(in, m_array, count);
    } else {
        m_array.resize(0);
        // Every element takes at least one byte of the stream.
        m_array.reserve(in.allocatableCount(count, 1));
        readArrayElements(in, m_array, static_cast<std::uint32_t>(count));
    }
}

template <class T, class C>
std::uint32_t ArrayValueImpl<T, C>::find(const T& element, std::uint32_t after) const {
    const std::uint32_t size = m_array.getSize();
    for (std::uint32_t i = after == npos ? 0 : after + 1; i < size; ++i) {
        if (C::equals(m_array[i], element)) {
            return i;
        }
    }
    return npos;
}

template <class T, class C>
std::uint32_t ArrayValueImpl<T, C>::get(const T& element, std::uint32_t after) const {
    const std::uint32_t index = find(element, after);
    if (index == npos) {
        throw Exception(u"ArrayValueImpl::get, array value was not found");
    }
    return index;
}

template <class T, class C>
int ArrayValueImpl<T, C>::compareValues(const ArrayValueImpl& other) const {
    const std::uint32_t n = getSize();
    const std::uint32_t m = other.getSize();
    if (n != m) {
        return m < n ? 1 : -1;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        const T& mine = m_array[i];
        const T& theirs = other.m_array[i];
        if (!C::equals(mine, theirs)) {
            return C::less(mine, theirs) ? -1 : 1;
        }
    }
    return 0;
}

// A new value of the class Scalar from its pool, set to the element, goes into the holder, which
// gives back what it held before.
template <class Scalar, class Element>
void holdNewValue(ObjPtr<Value>& holder, const Element& element) {
    Scalar* made = Scalar::newInstance();
    ObjPtr<Value> fresh(made);
    *made = element;
    holder = fresh.release();
}

// The target gets the source's size and each element converted by convertElement; the source is
// read through its element storage.
template <class From, class To, class Convert>
void convertEachElement(const From& from, To& to, Convert&& convertElement) {
    const auto& elements = from.getArray();
    const std::uint32_t size = elements.getSize();
    to.resize(size);
    for (std::uint32_t i = 0; i < size; ++i) {
        convertElement(elements[i], to[i]);
    }
}

}  // namespace kestrel
