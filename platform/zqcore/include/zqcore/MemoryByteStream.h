// zqMemoryByteOutputStream and zqMemoryByteInputStream: kestrel byte streams over bytes in memory.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/ByteStream.h"

// Collects what is written in a byte array: its own, or a caller's that receives the bytes from its
// start (the array is emptied when the stream is made, keeping its room). m_version starts at
// zqCurrentStreamVersion. The codings append to the array directly while it has room.
class zqMemoryByteOutputStream : public kestrel::iByteOutputStream {
public:
    zqMemoryByteOutputStream();
    explicit zqMemoryByteOutputStream(kestrel::Array<unsigned char>& bytes);
    zqMemoryByteOutputStream(const zqMemoryByteOutputStream&) = delete;
    zqMemoryByteOutputStream& operator=(const zqMemoryByteOutputStream&) = delete;

    void write(const void* data, std::uint32_t count) override;

    // The bytes written so far.
    const kestrel::Array<unsigned char>& getBytes() const { return m_bytes; }
    std::uint32_t getSize() const { return m_bytes.getSize(); }

private:
    kestrel::Array<unsigned char> m_ownBytes;
    kestrel::Array<unsigned char>& m_bytes;
};

// Reads bytes from their start: an array's, or a caller's block. The bytes are not copied: they
// must stay in place and unchanged while the stream reads them. m_version starts at
// zqCurrentStreamVersion; set it to the version the bytes were written with.
class zqMemoryByteInputStream : public kestrel::iByteInputStream {
public:
    explicit zqMemoryByteInputStream(const kestrel::Array<unsigned char>& bytes);
    // A null block is an empty one.
    zqMemoryByteInputStream(const void* data, std::uint32_t count);

    std::uint32_t read(void* buffer, std::uint32_t count) override;
    int readByte(unsigned char& byte) override;
    std::int64_t bytesRemaining() const override { return windowRemaining(); }

    // The bytes and the place in them are the stream's window, which the codings read directly.
    std::uint32_t getPosition() const { return windowPosition(); }
};
