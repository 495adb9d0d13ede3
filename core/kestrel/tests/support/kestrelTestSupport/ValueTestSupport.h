// Helpers of the value tests: memory streams, hexadecimal byte texts and readable texts of values
// (and, through TestSupport.h, the message of a throw).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ByteStream.h"
#include "kestrel/Value.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace kestrel::test {

using Bytes = std::vector<unsigned char>;

inline std::string hexOf(const Bytes& bytes) {
    std::string hex;
    char digits[4];
    for (const unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, hex.empty() ? "%02X" : " %02X", byte);
        hex += digits;
    }
    return hex;
}

// Bytes from hexadecimal text such as "04 41 C3 A9".
inline Bytes bytesOf(const std::string& hex) {
    Bytes bytes;
    unsigned int byte = 0;
    int consumed = 0;
    for (const char* p = hex.c_str(); std::sscanf(p, " %2x%n", &byte, &consumed) == 1; p += consumed) {
        bytes.push_back(static_cast<unsigned char>(byte));
    }
    return bytes;
}

// A wide text as a standard string; a null text reads "(null)" so that null and empty differ.
inline std::u16string textOf(const WideString& text) {
    return text.isNull() ? std::u16string(u"(null)") : std::u16string(text.c_str());
}

class VectorOutput : public iByteOutputStream {
public:
    explicit VectorOutput(std::int32_t version) { m_version = version; }
    void write(const void* data, std::uint32_t count) override {
        const auto* bytes = static_cast<const unsigned char*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
    }
    Bytes m_bytes;
};

class VectorInput : public iByteInputStream {
public:
    // A stream that does not know its length stands for a socket or pipe.
    VectorInput(Bytes bytes, std::int32_t version, bool knowsLength = true)
        : m_bytes(std::move(bytes)), m_knowsLength(knowsLength) {
        m_version = version;
    }
    std::uint32_t read(void* buffer, std::uint32_t count) override {
        const std::size_t n = std::min<std::size_t>(count, m_bytes.size() - m_position);
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position), n, static_cast<unsigned char*>(buffer));
        m_position += n;
        return static_cast<std::uint32_t>(n);
    }
    int readByte(unsigned char& byte) override { return static_cast<int>(read(&byte, 1)); }
    std::int64_t bytesRemaining() const override {
        return m_knowsLength ? static_cast<std::int64_t>(m_bytes.size() - m_position) : kUnknownRemaining;
    }
    bool atEnd() const { return m_position == m_bytes.size(); }

private:
    Bytes m_bytes;
    std::size_t m_position = 0;
    bool m_knowsLength;
};

// A stream over bytes in memory that opens them to the codings as its window, as the memory streams
// of the files layer do: the codings then read the bytes in place.
class WindowInput : public iByteInputStream {
public:
    WindowInput(Bytes bytes, std::int32_t version) : m_bytes(std::move(bytes)) {
        static const unsigned char kNoBytes = 0;
        m_version = version;
        openWindow(m_bytes.empty() ? &kNoBytes : m_bytes.data(), static_cast<std::uint32_t>(m_bytes.size()));
    }
    std::uint32_t read(void* buffer, std::uint32_t count) override { return readBytes(buffer, count); }
    int readByte(unsigned char& byte) override { return readOneByte(byte); }
    std::int64_t bytesRemaining() const override { return windowRemaining(); }

private:
    Bytes m_bytes;
};

// An output stream whose array the codings append to themselves while it has room, as the memory
// streams of the files layer do; it starts with `room` bytes of room.
class ArrayOutput : public iByteOutputStream {
public:
    ArrayOutput(std::int32_t version, std::uint32_t room) {
        m_version = version;
        m_bytes.reserve(room, true);
        m_directBytes = &m_bytes;
    }
    void write(const void* data, std::uint32_t count) override {
        m_bytes.append(static_cast<const unsigned char*>(data), count);
    }
    Bytes bytes() const {
        return m_bytes.getSize() == 0 ? Bytes() : Bytes(&m_bytes[0], &m_bytes[0] + m_bytes.getSize());
    }

private:
    Array<unsigned char> m_bytes;
};

// The value serialized at stream version 5.
inline Bytes serialized(const Value& value) {
    VectorOutput out(5);
    value.serialize(out);
    return out.m_bytes;
}

// The texts joined by "|", narrowed.
inline std::string joined(const Array<WideString>& items) {
    std::string out;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        out += (i == 0 ? "" : "|") + narrow(items[i].c_str());
    }
    return out;
}

// The value's content as its list of texts, joined by commas.
inline std::u16string contentOf(const Value& value) {
    Array<WideString> texts;
    value.getArray(texts);
    std::u16string all;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        all += (i > 0 ? u"," : u"") + textOf(texts[i]);
    }
    return all;
}

}  // namespace kestrel::test
