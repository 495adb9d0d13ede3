// kestrel::iByteOutputStream and kestrel::iByteInputStream: the abstract byte streams and the
// compact codings that every binary serialisation writes through them.
//
// The codings are non-virtual, so every stream (memory, file, byte array) produces and accepts the
// same bytes; a stream supplies only the raw operations. A stream over memory may also open its
// bytes to the codings directly (m_directBytes, the input window), which spares them a virtual call
// and a copy per value; writeBytes and readBytes behave exactly as write and read would. Multi-byte fields are little-endian and
// nothing frames a field: a serialised object is the plain concatenation of its codings.
//
// m_version is the serialisation version the stream's creator chose. The codings read it only for
// wide texts (1: UTF-16LE units; 2 and above: each unit as its own UTF-8 sequence); serialising
// classes read it for their own forms.
#pragma once

#include <cstdint>

#include <algorithm>
#include <cstring>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ByteStreamShortText.h"

namespace kestrel {

// The bulk integer coders (writeInts, readInts) take thirty-two values a step with the processor's
// wider vectors where it has them (AVX2 on x86-64), sixteen otherwise; the bytes are the same either
// way. A test or a comparison may hold them to the narrower form and let them widen again: answers
// whether the wider form is in use after the call.
bool useWideIntegerCoders(bool wanted);

class iByteOutputStream {
public:
    virtual ~iByteOutputStream() = default;

    // Appends count bytes.
    virtual void write(const void* data, std::uint32_t count) = 0;

    // As write: straight into the direct bytes while they have room, through write otherwise (so
    // that growing, and its failure, stays the stream's own).
    void writeBytes(const void* data, std::uint32_t count) {
        if (unsigned char* target = writeInPlace(count)) {
            std::memcpy(target, data, count);
        } else {
            write(data, count);
        }
    }
    // Room for the next count bytes in the direct bytes, already counted as written; null when the
    // stream has none or they lack the room (nothing is written then).
    unsigned char* writeInPlace(std::uint32_t count) {
        return m_directBytes != nullptr ? m_directBytes->appendInPlace(count) : nullptr;
    }

    // Compact signed integer: 1, 2, 3 or 5 bytes by magnitude. Unsigned values travel by their
    // bit pattern.
    iByteOutputStream& writeInt(std::int32_t value);
    // Compact double: 0.0 (either sign) and 1.0 take one byte, anything else 9.
    iByteOutputStream& writeDouble(double value);
    // The bytes of count calls of writeInt or writeDouble, encoded a block at a time and each
    // block written in one call.
    iByteOutputStream& writeInts(const std::int32_t* values, std::uint32_t count);
    iByteOutputStream& writeDoubles(const double* values, std::uint32_t count);
    // Counted wide text: the unit count plus one (0 for a null string) as a compact integer, then
    // the units in the stream's text coding. A short text is coded here straight into the direct
    // bytes (ByteStreamShortText.h); any other goes to the stream's own coding, which gives the
    // same bytes.
    iByteOutputStream& writeString(const WideString& text) {
        if (m_directBytes == nullptr || m_version < 2 || !streamtext::writeShortText(*m_directBytes, text)) {
            writeWideString(text);
        }
        return *this;
    }
    // As count calls of writeString(texts[i]): short texts are coded straight into the direct bytes,
    // as many at a time as their room surely holds, with the place kept in the caller rather than in
    // the array's size; any other text goes through writeString.
    iByteOutputStream& writeStrings(const WideString* texts, std::uint32_t count);
    // As above for a C text; a null pointer is written as a null string.
    iByteOutputStream& writeString(const char16_t* text);
    // Counted narrow text: the byte count plus one (0 for null), then the bytes as they are,
    // whatever the version.
    iByteOutputStream& writeString(const NarrowString& text);
    iByteOutputStream& writeString(const char* text);
    // One byte, 01 or 00.
    iByteOutputStream& writeBool(bool value);
    // One raw byte.
    iByteOutputStream& writeUnsignedChar(unsigned char value);

    std::int32_t m_version = 0;

protected:
    iByteOutputStream() = default;
    iByteOutputStream(const iByteOutputStream&) = default;
    iByteOutputStream& operator=(const iByteOutputStream&) = default;

    // The array a memory stream appends to, or null: what write would append to it, the codings
    // may append themselves.
    Array<unsigned char>* m_directBytes = nullptr;

private:
    // writeString of a WideString beyond the short texts.
    void writeWideString(const WideString& text);
};

class iByteInputStream {
public:
    // A stream that does not know its length answers this from bytesRemaining.
    static constexpr std::int64_t kUnknownRemaining = -1;
    // Items a reader may allocate ahead of the data when the stream cannot say whether they are
    // there; beyond it the reader grows as items actually arrive.
    static constexpr std::uint32_t kUnverifiedAllocationLimit = 0x10000;

    virtual ~iByteInputStream() = default;

    // Delivers up to count bytes and answers how many; fewer means the data ended.
    virtual std::uint32_t read(void* buffer, std::uint32_t count) = 0;
    // Delivers one byte and answers 1; any other answer means the data ended.
    virtual int readByte(unsigned char& byte) = 0;
    // How many bytes are still to be read, or kUnknownRemaining.
    virtual std::int64_t bytesRemaining() const { return kUnknownRemaining; }

    // As read and readByte: from the window when the stream has one, through them otherwise.
    std::uint32_t readBytes(void* buffer, std::uint32_t count) {
        if (m_windowData == nullptr) {
            return read(buffer, count);
        }
        const std::uint32_t n = std::min(count, windowRemaining());
        if (n > 0) {
            std::memcpy(buffer, m_windowCursor, n);
            m_windowCursor += n;
        }
        return n;
    }
    // The next count bytes in the window, passed over; null when the stream has no window or they
    // are not all there (nothing is read then). The test is of the place itself, so that a caller
    // inlining this knows an answer that passed it is not null.
    const unsigned char* readInPlace(std::uint32_t count) {
        if (m_windowCursor == nullptr || windowRemaining() < count) {
            return nullptr;
        }
        const unsigned char* const bytes = m_windowCursor;
        m_windowCursor += count;
        return bytes;
    }
    // The window's bytes not yet read, their count into available; null when the stream has no
    // window. Nothing is passed over: readInPlace does that.
    const unsigned char* windowAhead(std::uint32_t& available) const {
        available = windowRemaining();
        return m_windowCursor;
    }
    int readOneByte(unsigned char& byte) {
        if (m_windowData == nullptr) {
            return readByte(byte);
        }
        if (m_windowCursor == m_windowEnd) {
            return 0;
        }
        byte = *m_windowCursor++;
        return 1;
    }

    // The one-byte form, which most counts, flags and versions take, is read here from the window;
    // a longer form, an empty window or a stream without one go to the stream's own reading.
    iByteInputStream& readInt(std::int32_t& value) {
        if (m_windowCursor != m_windowEnd) {
            const unsigned char header = *m_windowCursor;
            if (header == 0 || header > kLastIntMarker) {
                // The low two bits are ignored, so any such header gives -32..31.
                value = static_cast<std::int8_t>(header) >> 2;
                ++m_windowCursor;
                return *this;
            }
        }
        return readIntThroughStream(value);
    }
    iByteInputStream& readDouble(double& value);
    // As count calls of readInt or readDouble: straight from the window while it holds the longest
    // form of a value, one call at a time after that. A failure is that call's own, and leaves the
    // values before it stored and the stream where that call leaves it.
    iByteInputStream& readInts(std::int32_t* values, std::uint32_t count);
    iByteInputStream& readDoubles(double* values, std::uint32_t count);
    // 0 makes the target null and 1 empty; otherwise the units in the stream's text coding. From
    // version 2 on, a four-byte UTF-8 sequence (which only foreign text holds) gives its surrogate
    // pair, two of the counted units; five- and six-byte forms and four-byte forms outside
    // U+10000..U+10FFFF fail. A text that fails keeps the units read before the failure. A short
    // text in the window and a null one are read here (ByteStreamShortText.h); any other goes to the
    // stream's own reading.
    //
    // The tests are made at the call itself, the decoding of a short text wherever the compiler
    // places it: a reader of many texts may keep that out of line, and the null texts, which most
    // records hold several of, then still cost no call.
    [[gnu::always_inline]] iByteInputStream& readString(WideString& text) {
        // Without a window nothing remains in it, so no short text is taken.
        if (m_version >= 2 && streamtext::takesShortText(m_windowCursor, windowRemaining(), text)) {
            if (const unsigned char* const after = streamtext::readTakenShortText(m_windowCursor, text)) {
                m_windowCursor = after;
                return *this;
            }
        } else if (m_windowCursor != m_windowEnd && *m_windowCursor == kNullTextCount) {
            ++m_windowCursor;
            streamtext::makeNull(text);
            return *this;
        }
        readWideString(text);
        return *this;
    }
    // 0 makes the target null; 1 empties a target that has a buffer and leaves a null one null.
    iByteInputStream& readString(NarrowString& text);
    // Any non-zero byte is true. Read here from the window when it holds one.
    iByteInputStream& readBool(bool& value) {
        if (m_windowCursor != m_windowEnd) {
            value = *m_windowCursor++ != 0;
            return *this;
        }
        return readBoolThroughStream(value);
    }
    iByteInputStream& readUnsignedChar(unsigned char& value);

    // How many of `count` items announced by this stream, each taking at least minBytesEach bytes
    // of it, a reader may allocate before reading them: no more than the stream still holds, or
    // kUnverifiedAllocationLimit when it cannot tell. Beyond that the reader grows as items arrive,
    // so a corrupt or hostile count ends in an end-of-data failure, never in exhausted memory. A
    // negative count throws.
    std::uint32_t allocatableCount(std::int32_t count, std::uint32_t minBytesEach) const;

    std::int32_t m_version = 0;

protected:
    iByteInputStream() = default;
    iByteInputStream(const iByteInputStream&) = default;
    iByteInputStream& operator=(const iByteInputStream&) = default;

    // A memory stream opens its bytes as the window: read and readByte of such a stream are then
    // readBytes and readOneByte. A stream without one keeps all three null.
    void openWindow(const unsigned char* data, std::uint32_t size) {
        m_windowData = data;
        m_windowCursor = data;
        m_windowEnd = data + size;
    }
    std::uint32_t windowRemaining() const { return static_cast<std::uint32_t>(m_windowEnd - m_windowCursor); }
    std::uint32_t windowPosition() const { return static_cast<std::uint32_t>(m_windowCursor - m_windowData); }

    // The window's start, the next byte to read and the end. The place is a pointer rather than a
    // count from the start: each short text read finds the next one's count at the bytes it
    // passes over, and a count would add one more step to that chain from text to text.
    const unsigned char* m_windowData = nullptr;
    const unsigned char* m_windowCursor = nullptr;
    const unsigned char* m_windowEnd = nullptr;

private:
    // The last of the markers of the compact integer's longer forms (1, 2 and 3).
    static constexpr unsigned char kLastIntMarker = 3;
    // The count of a null text in its one-byte form.
    static constexpr unsigned char kNullTextCount = 0x00;

    // readString of a WideString beyond the null texts in the window and the short texts into a
    // target with a buffer.
    void readWideString(WideString& text);
    // readInt and readBool beyond what the window answers.
    iByteInputStream& readIntThroughStream(std::int32_t& value);
    iByteInputStream& readBoolThroughStream(bool& value);
};

}  // namespace kestrel
