// zqMemoryByteOutputStream and zqMemoryByteInputStream.
#include "zqcore/MemoryByteStream.h"

#include "kestrelCore/CatchProtocol.h"
#include "zqcore/StreamVersion.h"

// Byte streams over memory: the output stream appends each write to an array, its own or one the
// caller gives, and the input stream opens a window over existing bytes that its reads then
// consume.
zqMemoryByteOutputStream::zqMemoryByteOutputStream() : m_bytes(m_ownBytes) {
    m_version = zqCurrentStreamVersion;
    m_directBytes = &m_bytes;
}

// Emptied first, so the stream starts at zero bytes instead of adding to what the array held.
zqMemoryByteOutputStream::zqMemoryByteOutputStream(kestrel::Array<unsigned char>& bytes) : m_bytes(bytes) {
    m_version = zqCurrentStreamVersion;
    m_directBytes = &m_bytes;
    m_bytes.resize(0);
}

void zqMemoryByteOutputStream::write(const void* data, std::uint32_t count) {
    kestrel::guarded(u"zqMemoryByteOutputStream", u"write",
                     [&] { m_bytes.append(static_cast<const unsigned char*>(data), count); });
}

// Empty bytes still get a window (of no bytes), so that every read goes through it.
zqMemoryByteInputStream::zqMemoryByteInputStream(const kestrel::Array<unsigned char>& bytes)
    : zqMemoryByteInputStream(bytes.getSize() > 0 ? &bytes[0] : nullptr, bytes.getSize()) {}

zqMemoryByteInputStream::zqMemoryByteInputStream(const void* data, std::uint32_t count) {
    static const unsigned char kNoBytes = 0;
    m_version = zqCurrentStreamVersion;
    // Null data counts as zero bytes whatever count says. The placeholder is static so that its
    // address stays valid after the constructor returns.
    openWindow(data != nullptr ? static_cast<const unsigned char*>(data) : &kNoBytes, data != nullptr ? count : 0);
}

std::uint32_t zqMemoryByteInputStream::read(void* buffer, std::uint32_t count) { return readBytes(buffer, count); }

int zqMemoryByteInputStream::readByte(unsigned char& byte) { return readOneByte(byte); }
