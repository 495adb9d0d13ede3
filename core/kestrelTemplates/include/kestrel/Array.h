// kestrel::Array, the system's dynamic array, and kestrel::Stack, an array used from its end.
//
// Capacity starts at 5 and doubles, unless the array was sized exactly. Every slot up to the
// capacity holds a constructed element: slots past the size are default elements or elements reset
// by a shrink (see resetSlot), which lets string slots keep their buffers for reuse. The buffer never
// shrinks while the array lives.
//
// Plain data is reset lazily: a shrink only marks the slots it cuts off (m_staleEnd), and a growth
// zeroes the marked slots it brings back. So an array emptied for reuse costs nothing, and a writer
// that fills its slots again through appendInPlace pays no clearing it would overwrite at once.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "kestrel/BaseString.h"
#include "kestrel/OnFailure.h"
#include "kestrel/SlotReset.h"
#include "kestrel/Throw.h"

namespace kestrel {

template <class T>
class Array {
public:
    static constexpr std::uint32_t npos = 0xFFFFFFFF;

    Array() = default;
    // Room for n elements by the growth rule; the size stays 0.
    explicit Array(std::uint32_t n) { reserve(n); }
    // A constructor that fails runs no destructor: these give the block back themselves.
    Array(const T* items, std::uint32_t count) {
        OnFailure release([this] { deallocate(); });
        assign(items, count);
    }
    Array(const Array& other) {
        OnFailure release([this] { deallocate(); });
        *this = other;
    }
    Array(Array&& other) noexcept { takeFrom(other); }
    ~Array() {
        guardedDestructor(u"Array", [this] { deallocate(); });
    }

    // The source's size and elements; a source sized exactly makes this array exact too, so that a
    // copy that has to grow takes no more room than the source holds.
    Array& operator=(const Array& other);
    Array& operator=(Array&& other) noexcept;

    // ---- Room and size
    // Room for n slots: the doubling rule, or exactly n with exactCapacity. Throws MemoryException
    // and leaves the array as it was when the block cannot be had.
    void reserve(std::uint32_t n, bool exactCapacity = false) { reserveSlots(n, exactCapacity); }
    // Slots cut off by a shrink are reset; slots that come back into use hold what they held.
    void resize(std::uint32_t n);
    // As resize, with exactly `capacity` slots (n when capacity is npos or not above n); the array
    // becomes exact.
    void resize(std::uint32_t n, std::uint32_t capacity);
    // Destroys every slot and releases the buffer: empty, capacity 0.
    void deallocate();
    std::uint32_t getSize() const { return m_size; }
    std::uint32_t getCapacity() const { return m_capacity; }

    // ---- Elements
    // The n items, converted when they are of another type (an array of double from floats).
    template <class U>
        requires std::is_assignable_v<T&, const U&>
    void assign(const U* items, std::uint32_t n);
    void append(const T* items, std::uint32_t n);
    // Plain data only: n more elements for the caller to fill, when the room already holds them;
    // null, with nothing changed, when it does not. A writer fills them without a copy of its own;
    // until it does they hold whatever the slots held (a shrink right after gives back what it
    // did not fill).
    T* appendInPlace(std::uint32_t n)
        requires(std::is_trivially_copyable_v<T>)
    {
        if (m_capacity - m_size < n) {
            return nullptr;
        }
        T* const slots = m_buffer + m_size;
        m_size += n;
        return slots;
    }
    // Appends one element and returns its slot.
    T& add(const T& element);
    // index may equal the size; the tail moves up one slot.
    void insertAt(std::uint32_t index, const T& element);
    // The tail moves down one slot. The vacated last slot keeps its old value for plain data and is
    // reset for anything that owns memory or a reference.
    void remove(std::uint32_t index);

    T& operator[](std::uint32_t index) { return m_buffer[checked(index)]; }
    const T& operator[](std::uint32_t index) const { return m_buffer[checked(index)]; }
    T& get(std::uint32_t index) { return m_buffer[checked(index)]; }
    const T& get(std::uint32_t index) const { return m_buffer[checked(index)]; }

    // ---- Arrays of strings
    // The index of the first element equal to the text, or npos; null and empty are equal.
    template <class U>
        requires std::is_same_v<T, BaseString<U>>
    std::uint32_t find(const U* text) const;
    // As find, with A-Z folded.
    template <class U>
        requires std::is_same_v<T, BaseString<U>>
    std::uint32_t findNoCase(const U* text) const;

protected:
    // resize(size - 1) on a non-empty array, for a stack's pop (every pool take): a shrink asks for
    // no room and brings no marked slot back, so only the vacated slot is reset.
    void dropLast() {
        resetSlots(m_size - 1, m_size);
        --m_size;
    }

private:
    static constexpr std::uint32_t kFirstCapacity = 5;
    // Plain data moves, copies and resets as whole blocks.
    static constexpr bool kPlain = std::is_trivially_copyable_v<T> &&
                                    std::is_trivially_default_constructible_v<T> && !std::is_member_pointer_v<T>;

    static std::uint64_t grownCapacity(std::uint32_t current, std::uint64_t n);
    static void destroySlots(T* slots, std::uint64_t count) {
        for (std::uint64_t i = 0; i < count; ++i) {
            slots[i].~T();
        }
    }
    static T* allocateSlots(std::uint64_t count);
    [[noreturn]] static void throwNoMemory(std::uint64_t count);
    // Room for n slots. Most calls find the room there (every add and pool take): that test stays
    // small enough to be inlined, and only a growth calls out.
    void reserveSlots(std::uint64_t n, bool exactCapacity) {
        if (m_capacity < n) {
            growSlots(n, exactCapacity);
        }
    }
    void growSlots(std::uint64_t n, bool exactCapacity);
    void resetSlots(std::uint32_t from, std::uint32_t to);
    void reviveSlots(std::uint32_t to);
    void clearStaleSlots();
    void takeFrom(Array& other) noexcept;
    std::uint32_t checked(std::uint32_t index) const;
    bool refersToSlot(const void* pointer) const;

    T* m_buffer = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 0;
    // Plain data: the slots from m_size up to here hold old elements that count as reset.
    std::uint32_t m_staleEnd = 0;
    bool m_exact = false;
};

// The top is the last element.
template <class T>
class Stack : public Array<T> {
public:
    using Array<T>::Array;

    // Appends the element and returns its slot, the new top.
    T& push(const T& element) { return this->add(element); }
    // Throws "Stack is empty" on an empty stack.
    T& top();
    const T& top() const;
    // Takes the top out; its slot is cleared.
    T pop();
};

// ---- Room

// max(current, 5) doubled until it holds n; a doubling past 32 bits stops at 0xFFFFFFFF, which
// allocateSlots refuses.
template <class T>
std::uint64_t Array<T>::grownCapacity(std::uint32_t current, std::uint64_t n) {
    std::uint64_t capacity = current > kFirstCapacity ? current : kFirstCapacity;
    while (capacity < n) {
        capacity *= 2;
        if (capacity > npos) {
            return npos;
        }
    }
    return capacity;
}

template <class T>
void Array<T>::throwNoMemory(std::uint64_t count) {
    throwMemoryException(count > INT_MAX ? INT_MAX : static_cast<int>(count), static_cast<int>(sizeof(T)));
}

// A block of count slots, none constructed. A count of npos or more is refused before any memory
// is asked for: the size of such an array could not be told from npos, and the request is
// the saturated result of a doubling that overflowed.
template <class T>
T* Array<T>::allocateSlots(std::uint64_t count) {
    if (count >= npos) {
        throwNoMemory(count);
    }
    void* block = allocBlock(count * sizeof(T));
    if (block == nullptr) {
        throwNoMemory(count);
    }
    return static_cast<T*>(block);
}

// The elements move into the new block (strings take their buffers along, counted pointers keep
// their counts); a type whose move may fail is copied, so that a failure leaves the old block whole.
// The spare slots are built before anything moves: a default element may fail too (a map makes its
// table), and by then the moved elements would be lost with the new block.
template <class T>
void Array<T>::growSlots(std::uint64_t n, bool exactCapacity) {
    const std::uint64_t capacity = exactCapacity ? n : grownCapacity(m_capacity, n);
    T* block = allocateSlots(capacity);
    std::uint32_t built = 0;
    std::uint64_t spareEnd = m_size;
    undoOnFailure(
        [&] {
            destroySlots(block, built);
            destroySlots(block + m_size, spareEnd - m_size);
            freeBlock(block);
        },
        [&] {
            if constexpr (kPlain) {
                if (m_size > 0) {
                    std::memcpy(static_cast<void*>(block), m_buffer, m_size * sizeof(T));
                }
                std::memset(static_cast<void*>(block + m_size), 0, (capacity - m_size) * sizeof(T));
                built = m_size;
                spareEnd = capacity;
            } else {
                for (; spareEnd < capacity; ++spareEnd) {
                    new (block + spareEnd) T();
                }
                for (; built < m_size; ++built) {
                    new (block + built) T(std::move_if_noexcept(m_buffer[built]));
                }
            }
        });
    destroySlots(m_buffer, m_capacity);
    freeBlock(m_buffer);
    m_buffer = block;
    m_capacity = static_cast<std::uint32_t>(capacity);
    m_staleEnd = 0;  // the new block was cleared past the size
}

// A shrink's reset: plain slots are only marked (see reviveSlots), others reset one by one.
template <class T>
void Array<T>::resetSlots(std::uint32_t from, std::uint32_t to) {
    if constexpr (kPlain) {
        if (from < to && m_staleEnd < to) {
            m_staleEnd = to;
        }
        return;
    }
    for (std::uint32_t i = from; i < to; ++i) {
        resetSlot(m_buffer[i]);
    }
}

// Before a growth to `to`: the marked slots it brings back into use become the zeros they count as.
template <class T>
void Array<T>::reviveSlots(std::uint32_t to) {
    if constexpr (kPlain) {
        const std::uint32_t end = to < m_staleEnd ? to : m_staleEnd;
        if (m_size < end) {
            std::memset(static_cast<void*>(m_buffer + m_size), 0, (end - m_size) * sizeof(T));
        }
    }
}

// Zeroes every marked slot, for an edit that leaves an element of its own past the size.
template <class T>
void Array<T>::clearStaleSlots() {
    if constexpr (kPlain) {
        reviveSlots(m_staleEnd);
        m_staleEnd = 0;
    }
}

template <class T>
void Array<T>::resize(std::uint32_t n) {
    reserveSlots(n, false);
    reviveSlots(n);
    resetSlots(n, m_size);
    m_size = n;
}

template <class T>
void Array<T>::resize(std::uint32_t n, std::uint32_t capacity) {
    reserveSlots(capacity == npos || capacity <= n ? n : capacity, true);
    reviveSlots(n);
    resetSlots(n, m_size);
    m_size = n;
    m_exact = true;
}

template <class T>
void Array<T>::deallocate() {
    destroySlots(m_buffer, m_capacity);
    freeBlock(m_buffer);
    m_buffer = nullptr;
    m_size = 0;
    m_capacity = 0;
    m_staleEnd = 0;
}

template <class T>
void Array<T>::takeFrom(Array& other) noexcept {
    m_buffer = std::exchange(other.m_buffer, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    m_staleEnd = std::exchange(other.m_staleEnd, 0);
    m_exact = std::exchange(other.m_exact, false);
}

// ---- Assignment

template <class T>
Array<T>& Array<T>::operator=(const Array& other) {
    if (this == &other) {
        return *this;
    }
    if (other.m_exact) {
        resize(other.m_size, other.m_size);
    } else {
        resize(other.m_size);
    }
    m_exact = other.m_exact;
    if constexpr (kPlain) {
        if (m_size > 0) {
            std::memcpy(static_cast<void*>(m_buffer), other.m_buffer, m_size * sizeof(T));
        }
        return *this;
    }
    for (std::uint32_t i = 0; i < m_size; ++i) {
        m_buffer[i] = other.m_buffer[i];
    }
    return *this;
}

template <class T>
Array<T>& Array<T>::operator=(Array&& other) noexcept {
    if (this != &other) {
        deallocate();
        takeFrom(other);
    }
    return *this;
}

// ---- Elements

template <class T>
bool Array<T>::refersToSlot(const void* pointer) const {
    return m_buffer != nullptr && pointsInto(pointer, m_buffer, m_buffer + m_capacity);
}

template <class T>
std::uint32_t Array<T>::checked(std::uint32_t index) const {
    if (index >= m_size) {
        throwInvalidIndex(static_cast<int>(index), static_cast<int>(m_size) - 1);
    }
    return index;
}

template <class T>
template <class U>
    requires std::is_assignable_v<T&, const U&>
void Array<T>::assign(const U* items, std::uint32_t n) {
    if (n > 0 && refersToSlot(items)) {
        // Items taken from this array itself: the shrink below would reset some of them.
        Array copy;
        copy.assign(items, n);
        assign(copy.m_buffer, n);
        return;
    }
    resize(n);
    if constexpr (std::is_same_v<T, U> && kPlain) {
        if (n > 0) {
            std::memcpy(static_cast<void*>(m_buffer), items, n * sizeof(T));
        }
        return;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        m_buffer[i] = items[i];
    }
}

template <class T>
void Array<T>::append(const T* items, std::uint32_t n) {
    if (n > 0 && refersToSlot(items)) {
        // Growth would move the items away from under the copy.
        const Array copy(items, n);
        append(copy.m_buffer, n);
        return;
    }
    const std::uint64_t total = std::uint64_t{m_size} + n;
    reserveSlots(total, false);
    if constexpr (kPlain) {
        if (n > 0) {
            std::memcpy(static_cast<void*>(m_buffer + m_size), items, n * sizeof(T));
        }
    } else {
        for (std::uint32_t i = 0; i < n; ++i) {
            m_buffer[m_size + i] = items[i];
        }
    }
    m_size = static_cast<std::uint32_t>(total);
}

template <class T>
T& Array<T>::add(const T& element) {
    if (m_size == m_capacity && refersToSlot(&element)) {
        const T copy(element);
        return add(copy);
    }
    reserveSlots(std::uint64_t{m_size} + 1, false);
    m_buffer[m_size] = element;
    return m_buffer[m_size++];
}

// The element is stored in the spare slot at the end first and then rotated into place, so that
// an assignment that fails changes nothing the array shows.
template <class T>
void Array<T>::insertAt(std::uint32_t index, const T& element) {
    if (index > m_size) {
        throwInvalidIndex(static_cast<int>(index), static_cast<int>(m_size) - 1);
    }
    if (m_size == m_capacity && refersToSlot(&element)) {
        const T copy(element);
        insertAt(index, copy);
        return;
    }
    reserveSlots(std::uint64_t{m_size} + 1, false);
    m_buffer[m_size] = element;
    for (std::uint32_t i = m_size; i > index; --i) {
        std::swap(m_buffer[i], m_buffer[i - 1]);
    }
    ++m_size;
}

template <class T>
void Array<T>::remove(std::uint32_t index) {
    checked(index);
    // The vacated slot keeps its element, which must not fall among the marked ones.
    clearStaleSlots();
    if constexpr (std::is_trivially_copyable_v<T>) {
        for (std::uint32_t i = index + 1; i < m_size; ++i) {
            m_buffer[i - 1] = m_buffer[i];
        }
    } else {
        // The removed element rotates to the end and is reset there, so a string slot keeps a
        // reusable buffer and a counted pointer lets its object go.
        for (std::uint32_t i = index + 1; i < m_size; ++i) {
            std::swap(m_buffer[i - 1], m_buffer[i]);
        }
        resetSlot(m_buffer[m_size - 1]);
    }
    --m_size;
}

template <class T>
template <class U>
    requires std::is_same_v<T, BaseString<U>>
std::uint32_t Array<T>::find(const U* text) const {
    for (std::uint32_t i = 0; i < m_size; ++i) {
        if (m_buffer[i].equals(text)) {
            return i;
        }
    }
    return npos;
}

template <class T>
template <class U>
    requires std::is_same_v<T, BaseString<U>>
std::uint32_t Array<T>::findNoCase(const U* text) const {
    for (std::uint32_t i = 0; i < m_size; ++i) {
        if (m_buffer[i].equalsNoCase(text)) {
            return i;
        }
    }
    return npos;
}

// ---- Stack

template <class T>
T& Stack<T>::top() {
    if (this->getSize() == 0) {
        throwError(u"Stack is empty");
    }
    return (*this)[this->getSize() - 1];
}

template <class T>
const T& Stack<T>::top() const {
    if (this->getSize() == 0) {
        throwError(u"Stack is empty");
    }
    return (*this)[this->getSize() - 1];
}

template <class T>
T Stack<T>::pop() {
    T element(std::move(top()));
    this->dropLast();
    return element;
}

}  // namespace kestrel
