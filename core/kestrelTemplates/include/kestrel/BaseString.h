// kestrel::BaseString, the system's string template over char (bytes) and char16_t (UTF-16 units).
//
// A string is null (no buffer), empty (a buffer holding only the terminator) or holds text. Its own
// comparisons and getLength treat null and empty alike; serialisation keeps them apart. The length
// is counted on first use and cached until a change. The capacity grows to the next power of two,
// at least 16 units, and in whole steps of 2^20 units for large texts; it never shrinks while the
// string has a buffer, so that reused strings stop allocating.
//
// A length that a reader sets explicitly may reach past a zero unit (a stream text may hold
// U+0000): copies, appends and comparisons then take the whole length, while counting a length
// not yet known stops at the first zero. Searches and replacement see the text up to that zero.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "kestrel/CText.h"
#include "kestrel/FormatArgs.h"
#include "kestrel/Throw.h"

namespace kestrel {

// True when pointer lies in [begin, end). The addresses are compared as integers, as std::less
// compares pointers into unrelated objects, without <functional> in every unit.
inline bool pointsInto(const void* pointer, const void* begin, const void* end) {
    const auto at = reinterpret_cast<std::uintptr_t>(pointer);
    return at >= reinterpret_cast<std::uintptr_t>(begin) && at < reinterpret_cast<std::uintptr_t>(end);
}

template <class T>
class BaseString {
    static_assert(TextUnit<T>, "BaseString holds char or char16_t units");

public:
    // The unit of the other width: narrow text is widened into a wide string, wide text narrowed.
    using Other = std::conditional_t<std::is_same_v<T, char>, char16_t, char>;
    static constexpr std::uint32_t npos = 0xFFFFFFFF;

    BaseString() = default;
    BaseString(const BaseString& other);
    BaseString(BaseString&& other) noexcept;
    explicit BaseString(const T* text) { *this = text; }
    ~BaseString() { freeUnits(m_buffer); }

    BaseString& operator=(const BaseString& other);
    BaseString& operator=(BaseString&& other) noexcept;
    BaseString& operator=(const T* text);
    // Wide text into a narrow string throws on a unit above 0xFF, leaving the string unchanged.
    BaseString& operator=(const Other* text);
    // At most n units of text, fewer when it ends first; n = npos takes the whole text.
    void assign(const T* text, std::uint32_t n);
    void assign(const Other* text, std::uint32_t n);

    // ---- Reading
    std::uint32_t getLength() const;
    bool isEmpty() const {
        return m_buffer == nullptr || (m_length == kNotCounted ? m_buffer[0] == 0 : m_length == 0);
    }
    bool isNull() const { return m_buffer == nullptr; }
    const T* c_str() const { return m_buffer; }
    // For callers that fill the buffer after reserve(n, true) and then call resetLength, which
    // counts the length to the first zero when it is next needed, or setLength, which states it.
    T* getBuffer() { return m_buffer; }
    std::uint32_t getCapacity() const { return m_capacity; }
    void resetLength() { m_length = kNotCounted; }
    // The text is the first n units of the buffer, zero units among them; it is terminated at n.
    // n is cut to what the buffer holds; a null string stays null.
    void setLength(std::uint32_t n);
    // As setLength for an n the caller knows to be below the capacity (so the string has a buffer):
    // the coders that filled the buffer in place spare the checks.
    void setLengthInRoom(std::uint32_t n) {
        m_buffer[n] = 0;
        m_length = n;
    }
    // As setLengthInRoom for a buffer whose unit n the caller has already made zero.
    void setTerminatedLength(std::uint32_t n) { m_length = n; }
    // The length when it is known, npos while it waits to be counted: for callers whose fast path
    // would rather leave an uncounted text to their slower one than count it here.
    std::uint32_t getKnownLength() const { return m_length; }
    // Every buffer a string has holds at least this many units.
    static constexpr std::uint32_t kMinimumCapacity = 16;

    bool operator==(const BaseString& other) const;
    bool operator==(const T* text) const { return equals(text); }
    bool equals(const T* text) const;
    bool equalsNoCase(const BaseString& other) const;
    bool equalsNoCase(const T* text) const;
    std::uint32_t find(const T* text, std::uint32_t start = 0) const;
    std::uint32_t findLast(const T* text) const;
    void mid(std::uint32_t start, std::uint32_t count, BaseString& out) const;

    // ---- Changing
    // Room for n units and the terminator; the text is cut at n. With discard, a buffer that has to
    // grow is left empty for the caller to fill, and the length is not counted.
    void reserve(std::uint32_t n, bool discard = false);
    bool needsReserve(std::uint32_t n) const;
    // At most n units of text, fewer when it ends first.
    void append(const T* text, std::uint32_t n);
    void append(const Other* text, std::uint32_t n) requires std::is_same_v<T, char16_t>;
    BaseString& operator+=(const BaseString& other);
    BaseString& operator+=(T unit);
    BaseString& operator+=(const T* text);
    // Decimal text of a number; a narrow string refuses numbers rather than taking them as a unit.
    BaseString& operator+=(int value) requires std::is_same_v<T, char16_t>;
    BaseString& operator+=(unsigned int value) requires std::is_same_v<T, char16_t>;
    BaseString& operator+=(double value) requires std::is_same_v<T, char16_t>;
    BaseString& operator+=(int value) requires(!std::is_same_v<T, char16_t>) = delete;
    BaseString& operator+=(unsigned int value) requires(!std::is_same_v<T, char16_t>) = delete;
    BaseString& operator+=(double value) requires(!std::is_same_v<T, char16_t>) = delete;
    void insert(std::uint32_t start, const T* text);
    void remove(std::uint32_t start, std::uint32_t count);
    std::uint32_t replace(const T* from, const T* to, bool caseSensitive = true);
    void trimLeft();
    void trimRight();

    // printf-style formatting into the string; a null format makes it null. A format that cannot be
    // applied throws and leaves the string empty.
    template <class... A>
    void format(const T* fmt, const A&... args) {
        vformat(fmt, formatArgs(args...));
    }
    void vformat(const T* fmt, FormatArgs args);

private:
    struct Block {
        T* units;
        std::uint32_t capacity;
    };

    static constexpr std::uint64_t kLargeStep = 0x100000;  // 2^20 units
    static constexpr std::uint32_t kNotCounted = 0xFFFFFFFF;
    static_assert(kNotCounted == npos, "getKnownLength answers npos for a length not counted");
    static constexpr T kEmptyText[1] = {};

    static std::uint64_t roomFor(std::uint64_t n);
    Block allocateFor(std::uint64_t n) const;
    void adopt(Block block);
    void release();
    // Many strings never get a buffer: theirs is freed only where there is one, without the call
    // into the allocator's library.
    static void freeUnits(T* units) {
        if (units != nullptr) {
            freeBlock(units);
        }
    }
    std::uint32_t textUnits() const;
    std::uint32_t sizeHint() const;
    bool refersToBuffer(const void* pointer) const;
    bool argumentsReferToBuffer(FormatArgs args) const;
    static const T* orEmpty(const T* text) { return text != nullptr ? text : kEmptyText; }
    template <bool Fold>
    bool equalsText(const T* text) const;
    template <class S>
    static std::uint32_t countUnits(const S* text, std::uint32_t limit);
    template <class S>
    static void copyUnits(T* target, const S* source, std::uint32_t count);
    template <class S>
    void assignUnits(const S* text, std::uint32_t count);
    template <class S>
    void appendUnits(const S* text, std::uint32_t count);
    static const T* findFrom(const T* text, const T* pattern, bool caseSensitive);
    std::uint32_t countOccurrences(const T* from, std::uint32_t fromLength, bool caseSensitive) const;
    static void writeReplaced(T* target, const T* source, std::uint32_t length, std::uint32_t count,
                              const T* from, const T* to, bool caseSensitive);
    static std::uint32_t measureFormat(const T* fmt, FormatArgs args);

    T* m_buffer = nullptr;
    std::uint32_t m_capacity = 0;
    mutable std::uint32_t m_length = kNotCounted;
};

using WideString = BaseString<char16_t>;
using NarrowString = BaseString<char>;

// ---- Capacity and buffers

// The smallest power of two above n up to 2^20 units; beyond, (n + 1) rounded down to a multiple of
// 2^20 plus 2^20. Computed in 64 bits so that a request near 2^32 cannot wrap to a small capacity.
template <class T>
std::uint64_t BaseString<T>::roomFor(std::uint64_t n) {
    if (n < kLargeStep) {
        std::uint64_t room = 1;
        while (room <= n) {
            room <<= 1;
        }
        return room;
    }
    return ((n + 1) & ~(kLargeStep - 1)) + kLargeStep;
}

// A block for n units and the terminator that the string has not yet taken: callers copy into it
// while the old buffer, which the source text may lie in, is still alive.
template <class T>
typename BaseString<T>::Block BaseString<T>::allocateFor(std::uint64_t n) const {
    std::uint64_t room = roomFor(n);
    if (room < m_capacity) {
        room = m_capacity;
    }
    if (room < kMinimumCapacity) {
        room = kMinimumCapacity;
    }
    // The message counts in int: a capacity beyond its range is reported as INT_MAX.
    const int unitSize = static_cast<int>(sizeof(T));
    if (room > 0xFFFFFFFF) {
        throwMemoryException(INT_MAX, unitSize);
    }
    void* units = allocBlock(room * sizeof(T));
    if (units == nullptr) {
        throwMemoryException(room > INT_MAX ? INT_MAX : static_cast<int>(room), unitSize);
    }
    return Block{static_cast<T*>(units), static_cast<std::uint32_t>(room)};
}

template <class T>
void BaseString<T>::adopt(Block block) {
    freeUnits(m_buffer);
    m_buffer = block.units;
    m_capacity = block.capacity;
}

template <class T>
void BaseString<T>::release() {
    freeUnits(m_buffer);
    m_buffer = nullptr;
    m_capacity = 0;
    m_length = kNotCounted;
}

// The units before the terminator; a buffer filled from outside without one counts up to its last
// unit, so that no reader runs past the capacity.
template <class T>
std::uint32_t BaseString<T>::textUnits() const {
    if (m_length != kNotCounted) {
        return m_length;
    }
    if (m_buffer == nullptr) {
        return 0;
    }
    std::uint32_t count = 0;
    while (count + 1 < m_capacity && m_buffer[count] != 0) {
        ++count;
    }
    return count;
}

// The size a copy reserves: the length, or when it is not counted the whole buffer.
template <class T>
std::uint32_t BaseString<T>::sizeHint() const {
    return m_length != kNotCounted ? m_length : m_capacity - 1;
}

template <class T>
bool BaseString<T>::refersToBuffer(const void* pointer) const {
    if (m_buffer == nullptr || pointer == nullptr) {
        return false;
    }
    return pointsInto(pointer, m_buffer, m_buffer + m_capacity);
}

template <class T>
void BaseString<T>::reserve(std::uint32_t n, bool discard) {
    if (n == 0) {
        if (m_buffer != nullptr) {
            m_buffer[0] = 0;
            m_length = 0;
        }
        return;
    }
    if (m_capacity <= n) {
        const Block block = allocateFor(n);
        block.units[0] = 0;
        if (discard) {
            m_length = kNotCounted;
        } else if (m_buffer != nullptr) {
            const std::uint32_t units = textUnits();
            copyUnits(block.units, m_buffer, units);
            block.units[units] = 0;
        }
        adopt(block);
    } else if (m_length != kNotCounted && n < m_length) {
        m_length = n;
    }
    m_buffer[n] = 0;
}

template <class T>
inline void BaseString<T>::setLength(std::uint32_t n) {
    if (m_buffer == nullptr) {
        return;
    }
    n = n < m_capacity - 1 ? n : m_capacity - 1;
    m_buffer[n] = 0;
    m_length = n;
}

template <class T>
bool BaseString<T>::needsReserve(std::uint32_t n) const {
    return m_capacity < roomFor(n) || m_capacity < kMinimumCapacity;
}

// ---- Unit copies

// Units of text up to its terminator, at most limit; narrowing refuses a unit that is not a byte
// before anything is written, so a failed assignment leaves the string as it was.
template <class T>
template <class S>
std::uint32_t BaseString<T>::countUnits(const S* text, std::uint32_t limit) {
    std::uint32_t count = 0;
    for (; count < limit && text[count] != 0; ++count) {
        if constexpr (sizeof(S) > sizeof(T)) {
            if (text[count] > 0xFF) {
                throwUnableToConvertCharacter(text[count]);
            }
        }
    }
    return count;
}

// Same-width copies may overlap (a string assigned part of itself); widening reads each byte as an
// unsigned value; narrowing keeps the low byte of units already checked by countUnits.
template <class T>
template <class S>
void BaseString<T>::copyUnits(T* target, const S* source, std::uint32_t count) {
    if (count == 0) {
        return;
    }
    if constexpr (std::is_same_v<S, T>) {
        std::memmove(target, source, count * sizeof(T));
    } else {
        for (std::uint32_t i = 0; i < count; ++i) {
            target[i] = static_cast<T>(unitCode(source[i]));
        }
    }
}

template <class T>
template <class S>
void BaseString<T>::assignUnits(const S* text, std::uint32_t count) {
    if (m_buffer != nullptr && count < m_capacity) {
        copyUnits(m_buffer, text, count);
    } else {
        const Block block = allocateFor(count);
        copyUnits(block.units, text, count);
        adopt(block);
    }
    m_buffer[count] = 0;
    m_length = count;
}

template <class T>
template <class S>
void BaseString<T>::appendUnits(const S* text, std::uint32_t count) {
    const std::uint32_t length = getLength();
    const std::uint64_t total = std::uint64_t{length} + count;
    if (total < m_capacity) {
        copyUnits(m_buffer + length, text, count);
    } else {
        const Block block = allocateFor(total);
        copyUnits(block.units, m_buffer, length);
        copyUnits(block.units + length, text, count);
        adopt(block);
    }
    m_buffer[total] = 0;
    m_length = static_cast<std::uint32_t>(total);
}

// ---- Construction and assignment

template <class T>
BaseString<T>::BaseString(const BaseString& other) {
    if (other.m_buffer == nullptr) {
        return;
    }
    const Block block = allocateFor(other.sizeHint());
    const std::uint32_t units = other.textUnits();
    copyUnits(block.units, other.m_buffer, units);
    block.units[units] = 0;
    m_buffer = block.units;
    m_capacity = block.capacity;
    m_length = other.m_length;
}

template <class T>
BaseString<T>::BaseString(BaseString&& other) noexcept
    : m_buffer(other.m_buffer), m_capacity(other.m_capacity), m_length(other.m_length) {
    other.m_buffer = nullptr;
    other.m_capacity = 0;
    other.m_length = kNotCounted;
}

template <class T>
BaseString<T>& BaseString<T>::operator=(const BaseString& other) {
    if (this == &other) {
        return *this;
    }
    if (other.m_buffer == nullptr) {
        release();
        return *this;
    }
    // At least one unit, so that an empty source still gives this string a buffer.
    const std::uint32_t hint = other.sizeHint();
    reserve(hint > 0 ? hint : 1, true);
    const std::uint32_t units = other.textUnits();
    copyUnits(m_buffer, other.m_buffer, units);
    m_buffer[units] = 0;
    m_length = other.m_length;
    return *this;
}

template <class T>
BaseString<T>& BaseString<T>::operator=(BaseString&& other) noexcept {
    if (this != &other) {
        freeUnits(m_buffer);
        m_buffer = other.m_buffer;
        m_capacity = other.m_capacity;
        m_length = other.m_length;
        other.m_buffer = nullptr;
        other.m_capacity = 0;
        other.m_length = kNotCounted;
    }
    return *this;
}

template <class T>
BaseString<T>& BaseString<T>::operator=(const T* text) {
    assign(text, npos);
    return *this;
}

template <class T>
BaseString<T>& BaseString<T>::operator=(const Other* text) {
    assign(text, npos);
    return *this;
}

template <class T>
void BaseString<T>::assign(const T* text, std::uint32_t n) {
    if (text == nullptr) {
        release();
        return;
    }
    assignUnits(text, countUnits(text, n));
}

template <class T>
void BaseString<T>::assign(const Other* text, std::uint32_t n) {
    if (text == nullptr) {
        release();
        return;
    }
    assignUnits(text, countUnits(text, n));
}

// ---- Reading

template <class T>
inline std::uint32_t BaseString<T>::getLength() const {
    if (m_length == kNotCounted) {
        m_length = textUnits();
    }
    return m_length;
}

template <class T>
bool BaseString<T>::operator==(const BaseString& other) const {
    const std::uint32_t length = getLength();
    if (length != other.getLength()) {
        return false;
    }
    return length == 0 || std::memcmp(m_buffer, other.m_buffer, length * sizeof(T)) == 0;
}

// A C text ends at its first zero, so a string whose length reaches past a zero unit equals none.
template <class T>
bool BaseString<T>::equals(const T* text) const {
    return equalsText<false>(orEmpty(text));
}

template <class T>
bool BaseString<T>::equalsNoCase(const T* text) const {
    return equalsText<true>(orEmpty(text));
}

template <class T>
bool BaseString<T>::equalsNoCase(const BaseString& other) const {
    const std::uint32_t length = getLength();
    if (length != other.getLength()) {
        return false;
    }
    for (std::uint32_t i = 0; i < length; ++i) {
        if (foldAscii(m_buffer[i]) != foldAscii(other.m_buffer[i])) {
            return false;
        }
    }
    return true;
}

template <class T>
template <bool Fold>
bool BaseString<T>::equalsText(const T* text) const {
    const std::uint32_t length = getLength();
    for (std::uint32_t i = 0; i < length; ++i) {
        if (text[i] == 0 || !detail::sameUnit<Fold>(m_buffer[i], text[i])) {
            return false;
        }
    }
    return text[length] == 0;
}

template <class T>
std::uint32_t BaseString<T>::find(const T* text, std::uint32_t start) const {
    if (start >= getLength() || text == nullptr) {
        return npos;
    }
    const T* match = findText<T>(m_buffer + start, text);
    return match != nullptr ? static_cast<std::uint32_t>(match - m_buffer) : npos;
}

template <class T>
std::uint32_t BaseString<T>::findLast(const T* text) const {
    if (text == nullptr) {
        return npos;
    }
    const std::uint32_t length = getLength();
    const std::uint32_t patternLength = textLength(text);
    if (patternLength > length) {
        return npos;
    }
    if (patternLength == 0) {
        return length;
    }
    const T* match = findTextReverse<T>(m_buffer, length, text, patternLength);
    return match != nullptr ? static_cast<std::uint32_t>(match - m_buffer) : npos;
}

template <class T>
void BaseString<T>::mid(std::uint32_t start, std::uint32_t count, BaseString& out) const {
    const std::uint32_t length = getLength();
    if (start >= length || count == 0) {
        out.reserve(0);
        return;
    }
    out.assignUnits(m_buffer + start, count < length - start ? count : length - start);
}

// ---- Changing

template <class T>
void BaseString<T>::append(const T* text, std::uint32_t n) {
    if (text != nullptr) {
        appendUnits(text, countUnits(text, n));
    }
}

template <class T>
void BaseString<T>::append(const Other* text, std::uint32_t n) requires std::is_same_v<T, char16_t> {
    if (text != nullptr) {
        appendUnits(text, countUnits(text, n));
    }
}

template <class T>
BaseString<T>& BaseString<T>::operator+=(const BaseString& other) {
    if (other.m_buffer != nullptr) {
        appendUnits(other.m_buffer, other.getLength());
    }
    return *this;
}

template <class T>
BaseString<T>& BaseString<T>::operator+=(T unit) {
    const T units[1] = {unit};
    appendUnits(units, 1);
    return *this;
}

template <class T>
BaseString<T>& BaseString<T>::operator+=(const T* text) {
    append(text, npos);
    return *this;
}

template <class T>
void BaseString<T>::insert(std::uint32_t start, const T* text) {
    const std::uint32_t length = getLength();
    if (text == nullptr || text[0] == 0 || start > length) {
        return;
    }
    if (start == length) {
        append(text, npos);
        return;
    }
    if (refersToBuffer(text)) {
        // Moving the tail would overwrite the text being inserted.
        const BaseString copy(text);
        insert(start, copy.c_str());
        return;
    }
    const std::uint32_t count = textLength(text);
    const std::uint64_t total = std::uint64_t{length} + count;
    if (total < m_capacity) {
        copyUnits(m_buffer + start + count, m_buffer + start, length - start + 1);
        copyUnits(m_buffer + start, text, count);
    } else {
        const Block block = allocateFor(total);
        copyUnits(block.units, m_buffer, start);
        copyUnits(block.units + start, text, count);
        copyUnits(block.units + start + count, m_buffer + start, length - start + 1);
        adopt(block);
    }
    m_length = static_cast<std::uint32_t>(total);
}

template <class T>
void BaseString<T>::remove(std::uint32_t start, std::uint32_t count) {
    if (count == 0 || m_buffer == nullptr) {
        return;
    }
    const std::uint32_t length = getLength();
    if (start >= length) {
        return;
    }
    if (count >= length - start) {
        m_buffer[start] = 0;
        m_length = start;
        return;
    }
    copyUnits(m_buffer + start, m_buffer + start + count, length - start - count + 1);
    m_length = length - count;
}

template <class T>
const T* BaseString<T>::findFrom(const T* text, const T* pattern, bool caseSensitive) {
    return caseSensitive ? findText(text, pattern) : findTextNoCase(text, pattern);
}

// Non-overlapping occurrences, each search starting after the previous match.
template <class T>
std::uint32_t BaseString<T>::countOccurrences(const T* from, std::uint32_t fromLength,
                                              bool caseSensitive) const {
    std::uint32_t count = 0;
    for (const T* match = findFrom(m_buffer, from, caseSensitive); match != nullptr;
         match = findFrom(match + fromLength, from, caseSensitive)) {
        ++count;
    }
    return count;
}

// Writes the text of length units read from source, with its first count occurrences replaced,
// front to back into target. Target may be this string's own buffer: the callers arrange that no
// write reaches a unit of source that is still to be read.
template <class T>
void BaseString<T>::writeReplaced(T* target, const T* source, std::uint32_t length, std::uint32_t count,
                                  const T* from, const T* to, bool caseSensitive) {
    const T* const end = source + length;
    const std::uint32_t fromLength = textLength(from);
    const std::uint32_t toLength = textLength(to);
    for (std::uint32_t i = 0; i < count; ++i) {
        const T* match = findFrom(source, from, caseSensitive);
        const auto segment = static_cast<std::uint32_t>(match - source);
        copyUnits(target, source, segment);
        copyUnits(target + segment, to, toLength);
        target += segment + toLength;
        source = match + fromLength;
    }
    copyUnits(target, source, static_cast<std::uint32_t>(end - source));
}

template <class T>
std::uint32_t BaseString<T>::replace(const T* from, const T* to, bool caseSensitive) {
    if (isEmpty() || from == nullptr || from[0] == 0) {
        return 0;
    }
    if (refersToBuffer(from) || refersToBuffer(to)) {
        // The pattern or the replacement would change under the rewrite.
        const BaseString fromCopy(from);
        const BaseString toCopy(to);
        return replace(fromCopy.c_str(), toCopy.c_str(), caseSensitive);
    }
    to = orEmpty(to);
    const std::uint32_t fromLength = textLength(from);
    const std::uint32_t count = countOccurrences(from, fromLength, caseSensitive);
    if (count == 0) {
        return 0;
    }
    const std::uint32_t length = getLength();
    const std::uint64_t newLength =
        std::uint64_t{length} - std::uint64_t{count} * fromLength + std::uint64_t{count} * textLength(to);
    const bool grows = newLength > length;
    // The first test keeps the narrowing in the second safe.
    if (grows && (newLength >= m_capacity || needsReserve(static_cast<std::uint32_t>(newLength)))) {
        const Block block = allocateFor(newLength);
        writeReplaced(block.units, m_buffer, length, count, from, to, caseSensitive);
        adopt(block);
    } else if (grows) {
        // Growing in place: the text moves to the end of the buffer first, so that the result,
        // written front to back, stays behind the part still to be read and every strategy rewrites
        // the same occurrences.
        T* moved = m_buffer + (m_capacity - 1 - length);
        copyUnits(moved, m_buffer, length + 1);
        writeReplaced(m_buffer, moved, length, count, from, to, caseSensitive);
    } else {
        writeReplaced(m_buffer, m_buffer, length, count, from, to, caseSensitive);
    }
    m_buffer[newLength] = 0;
    m_length = static_cast<std::uint32_t>(newLength);
    return count;
}

template <class T>
void BaseString<T>::trimLeft() {
    if (m_buffer == nullptr) {
        return;
    }
    std::uint32_t skipped = 0;
    while (isWhiteSpace(m_buffer[skipped])) {
        ++skipped;
    }
    if (skipped == 0) {
        return;
    }
    const std::uint32_t rest = getLength() - skipped;
    copyUnits(m_buffer, m_buffer + skipped, rest + 1);
    m_length = rest;
}

template <class T>
void BaseString<T>::trimRight() {
    if (m_buffer == nullptr) {
        return;
    }
    std::uint32_t end = getLength();
    while (end > 0 && isWhiteSpace(m_buffer[end - 1])) {
        --end;
    }
    m_buffer[end] = 0;
    m_length = end;
}

// The two instances are made once, in kestrelCore (src/BaseString.cpp), where the members that
// format and write numbers are defined; no other unit instantiates them.
extern template class BaseString<char>;
extern template class BaseString<char16_t>;

}  // namespace kestrel
