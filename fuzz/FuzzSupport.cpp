// The shared harness pieces and the one-time set-up: the error log and the temporary files in a
// private temporary folder and the time zone fixed, so that runs repeat on any machine.
#include "FuzzSupport.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace vltfuzz {

namespace {

// The string is built on the first call, in LLVMFuzzerInitialize, before the exit handler is
// registered, so it is destroyed only after removeLogFolder has read it.
std::string& logFolder() {
    static std::string folder;
    return folder;
}

// Takes the error_code form because an exception leaving an exit handler would end in
// std::terminate.
void removeLogFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(logFolder(), ignored);
}

}  // namespace

std::string Input::takeUntilZero() {
    const unsigned char* begin = rest();
    const void* zero = std::memchr(begin, 0, restSize());
    const std::size_t length = zero == nullptr ? restSize() : static_cast<const unsigned char*>(zero) - begin;
    // Steps over the zero as well: with "ab\0cd" left, it returns "ab", moves by 3 and leaves
    // "cd". Without a zero the cursor lands at the end.
    m_position += zero == nullptr ? length : length + 1;
    return std::string(reinterpret_cast<const char*>(begin), length);
}

std::u16string wideText(const unsigned char* bytes, std::size_t size, bool utf16) {
    std::u16string text;
    if (utf16) {
        // Testing i + 1 keeps the high byte in range: 5 bytes give two units, from offsets 0 and
        // 2.
        for (std::size_t i = 0; i + 1 < size; i += 2) {
            text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        }
    } else {
        for (std::size_t i = 0; i < size; ++i) {
            text += static_cast<char16_t>(bytes[i]);
        }
    }
    return text;
}

// The cast to unsigned keeps a byte such as 0xE9 at 0x00E9; a signed char would widen to 0xFFE9.
std::u16string wideText(const std::string& bytes, bool utf16) {
    return wideText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), utf16);
}

InputStream::InputStream(const unsigned char* data, std::size_t size, std::int32_t version, bool lengthUnknown,
                         bool window)
    : m_data(data), m_size(size), m_lengthUnknown(lengthUnknown) {
    m_version = version;
    if (window && !lengthUnknown) {
        // The other methods tell an open window by a non-null m_windowData, so empty input needs a
        // real address too. Being static, the byte outlives the constructor.
        static const unsigned char kNoBytes = 0;
        openWindow(size > 0 ? data : &kNoBytes, static_cast<std::uint32_t>(size));
    }
}

std::uint32_t InputStream::read(void* buffer, std::uint32_t count) {
    if (m_windowData != nullptr) {
        return readBytes(buffer, count);
    }
    // A short read is normal: with 3 bytes left, a request for 8 returns 3 and the next returns 0.
    // The narrowing is exact, as it happens only when left is below count.
    const std::size_t left = m_size - m_position;
    const std::uint32_t taken = left < count ? static_cast<std::uint32_t>(left) : count;
    if (taken > 0) {
        std::memcpy(buffer, m_data + m_position, taken);
        m_position += taken;
    }
    return taken;
}

int InputStream::readByte(unsigned char& byte) {
    if (m_windowData != nullptr) {
        return readOneByte(byte);
    }
    if (m_position == m_size) {
        return 0;
    }
    byte = m_data[m_position++];
    return 1;
}

std::int64_t InputStream::bytesRemaining() const {
    if (m_windowData != nullptr) {
        return windowRemaining();
    }
    return m_lengthUnknown ? kUnknownRemaining : static_cast<std::int64_t>(m_size - m_position);
}

}  // namespace vltfuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    std::string pattern = (std::filesystem::temp_directory_path() / "vlt-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name from here on.
    if (::mkdtemp(pattern.data()) != nullptr) {
        vltfuzz::logFolder() = pattern;
        kestrel::Exception::SetErrorLogLocation((pattern + "/VeltraneError.txt").c_str(), 0);
        // The temporary files of the code under test (the client temporary root among them) go
        // into the same folder, which goes at exit with the rest.
        const std::string temporary = pattern + "/tmp";
        if (::mkdir(temporary.c_str(), 0700) == 0) {
            ::setenv("TMPDIR", temporary.c_str(), 1);
        }
        std::atexit(vltfuzz::removeLogFolder);
    }
    return 0;
}
