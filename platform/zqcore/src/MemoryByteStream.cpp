// zqMemoryByteOutputStream and zqMemoryByteInputStream.
#include "zqcore/MemoryByteStream.h"

#include <algorithm>
#include <cstring>

#include "kestrelCore/CatchProtocol.h"
#include "zqcore/StreamVersion.h"

zqMemoryByteOutputStream::zqMemoryByteOutputStream() : m_bytes(m_ownBytes) {
    m_version = zqCurrentStreamVersion;
}

zqMemoryByteOutputStream::zqMemoryByteOutputStream(kestrel::Array<unsigned char>& bytes) : m_bytes(bytes) {
    m_version = zqCurrentStreamVersion;
    m_bytes.resize(0);
}

void zqMemoryByteOutputStream::write(const void* data, std::uint32_t count) {
    kestrel::guarded(u"zqMemoryByteOutputStream", u"write",
                     [&] { m_bytes.append(static_cast<const unsigned char*>(data), count); });
}

zqMemoryByteInputStream::zqMemoryByteInputStream(const kestrel::Array<unsigned char>& bytes)
    : m_data(bytes.getSize() > 0 ? &bytes[0] : nullptr), m_size(bytes.getSize()) {
    m_version = zqCurrentStreamVersion;
}

zqMemoryByteInputStream::zqMemoryByteInputStream(const void* data, std::uint32_t count)
    : m_data(static_cast<const unsigned char*>(data)), m_size(data != nullptr ? count : 0) {
    m_version = zqCurrentStreamVersion;
}

std::uint32_t zqMemoryByteInputStream::read(void* buffer, std::uint32_t count) {
    const std::uint32_t n = std::min(count, m_size - m_position);
    if (n > 0) {
        std::memcpy(buffer, m_data + m_position, n);
        m_position += n;
    }
    return n;
}

int zqMemoryByteInputStream::readByte(unsigned char& byte) {
    if (m_position == m_size) {
        return 0;
    }
    byte = m_data[m_position++];
    return 1;
}
