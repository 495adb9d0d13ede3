// zqFileByteOutputStream and zqFileByteInputStream over POSIX file descriptors.
#include "zqcore/FileByteStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/SystemErrorMessages.h"
#include "zqcore/StreamVersion.h"

namespace {

const char16_t* const kOutputClass = u"zqFileByteOutputStream";
const char16_t* const kInputClass = u"zqFileByteInputStream";

// Large enough that the codings' writes of a few bytes rarely reach the file one by one.
constexpr std::uint32_t kBufferSize = 0x10000;
// No single system call moves more than this, whatever the platform's own limit.
constexpr std::uint64_t kLargestTransfer = 0x40000000;

// The failing call's errno as text, taken before anything else can change it.
[[noreturn]] void throwFileError(const char* format, const kestrel::NarrowString& path) {
    const int code = errno;
    kestrel::WideString reason;
    kestrel::util::FormatErrorMsg(code, reason);
    throw kestrel::Exception(format, path.c_str(), reason.isNull() ? u"unknown error" : reason.c_str());
}

int openFile(const kestrel::NarrowString& path, int flags) {
    if (path.isNull() || path.getLength() == 0) {
        throw kestrel::Exception("Unable to open a file without a name");
    }
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        throwFileError("Unable to open file %hs: %ls", path);
    }
    return descriptor;
}

// A failed close may mean that written bytes never reached the file, so it is reported; the
// descriptor is gone either way and is not closed again.
void closeFile(int& descriptor, const kestrel::NarrowString& path) {
    const int closing = descriptor;
    descriptor = -1;
    if (closing >= 0 && ::close(closing) != 0 && errno != EINTR) {
        throwFileError("Unable to close file %hs: %ls", path);
    }
}

void refuseClosed(int descriptor, const kestrel::NarrowString& path) {
    if (descriptor < 0) {
        throw kestrel::Exception("File %hs is closed", path.c_str());
    }
}

}  // namespace

// ---- Output

zqFileByteOutputStream::zqFileByteOutputStream(const char* path) {
    m_version = zqCurrentStreamVersion;
    kestrel::guarded(kOutputClass, kOutputClass, [&] {
        m_path = path;
        m_buffer = std::make_unique<unsigned char[]>(kBufferSize);
        m_descriptor = openFile(m_path, O_WRONLY | O_CREAT | O_TRUNC);
    });
}

zqFileByteOutputStream::~zqFileByteOutputStream() {
    kestrel::guardedDestructor(kOutputClass, [this] { close(); });
}

void zqFileByteOutputStream::write(const void* data, std::uint32_t count) {
    kestrel::guarded(kOutputClass, u"write", [&] {
        refuseClosed(m_descriptor, m_path);
        const auto* bytes = static_cast<const unsigned char*>(data);
        if (count > kBufferSize - m_used) {
            flush();
        }
        if (count >= kBufferSize) {
            // Nothing gained by copying a block this large through the buffer.
            writeToFile(bytes, count);
        } else if (count > 0) {
            std::memcpy(m_buffer.get() + m_used, bytes, count);
            m_used += count;
        }
    });
}

void zqFileByteOutputStream::flush() {
    kestrel::guarded(kOutputClass, u"flush", [&] {
        refuseClosed(m_descriptor, m_path);
        // The buffer counts as empty first: after a failure its bytes are not offered again.
        const std::uint32_t used = std::exchange(m_used, 0);
        writeToFile(m_buffer.get(), used);
    });
}

void zqFileByteOutputStream::close() {
    kestrel::guarded(kOutputClass, u"close", [&] {
        if (m_descriptor < 0) {
            return;
        }
        {
            kestrel::OnFailure closeDescriptor(
                [this] { ::close(std::exchange(m_descriptor, -1)); });
            flush();
        }
        closeFile(m_descriptor, m_path);
    });
}

void zqFileByteOutputStream::writeToFile(const unsigned char* data, std::uint64_t count) {
    while (count > 0) {
        const ssize_t written = ::write(m_descriptor, data, std::min(count, kLargestTransfer));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwFileError("Unable to write file %hs: %ls", m_path);
        }
        data += written;
        count -= static_cast<std::uint64_t>(written);
    }
}

// ---- Input

zqFileByteInputStream::zqFileByteInputStream(const char* path) {
    m_version = zqCurrentStreamVersion;
    kestrel::guarded(kInputClass, kInputClass, [&] {
        m_path = path;
        m_buffer = std::make_unique<unsigned char[]>(kBufferSize);
        m_descriptor = openFile(m_path, O_RDONLY);
        struct stat status {};
        if (::fstat(m_descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
            m_fileSize = status.st_size;
        }
    });
}

zqFileByteInputStream::~zqFileByteInputStream() {
    kestrel::guardedDestructor(kInputClass, [this] { close(); });
}

std::uint32_t zqFileByteInputStream::read(void* buffer, std::uint32_t count) {
    return kestrel::guarded(kInputClass, u"read", [&] {
        refuseClosed(m_descriptor, m_path);
        auto* target = static_cast<unsigned char*>(buffer);
        std::uint32_t delivered = 0;
        while (delivered < count) {
            if (m_begin == m_end && count - delivered >= kBufferSize) {
                // A large request goes straight into the caller's buffer.
                const std::uint64_t got = readFromFile(target + delivered, count - delivered);
                if (got == 0) {
                    break;
                }
                delivered += static_cast<std::uint32_t>(got);
                continue;
            }
            if (m_begin == m_end && !refill()) {
                break;
            }
            const std::uint32_t n = std::min(count - delivered, m_end - m_begin);
            std::memcpy(target + delivered, m_buffer.get() + m_begin, n);
            m_begin += n;
            delivered += n;
        }
        m_delivered += delivered;
        return delivered;
    });
}

int zqFileByteInputStream::readByte(unsigned char& byte) {
    if (m_begin < m_end) {
        byte = m_buffer[m_begin++];
        ++m_delivered;
        return 1;
    }
    return static_cast<int>(read(&byte, 1));
}

std::int64_t zqFileByteInputStream::bytesRemaining() const {
    if (m_fileSize < 0) {
        return kUnknownRemaining;
    }
    // A file that shrank since it was opened ends early; reading then fails at its end.
    return std::max<std::int64_t>(m_fileSize - m_delivered, 0);
}

void zqFileByteInputStream::close() {
    kestrel::guarded(kInputClass, u"close", [&] {
        m_begin = 0;
        m_end = 0;
        closeFile(m_descriptor, m_path);
    });
}

bool zqFileByteInputStream::refill() {
    m_begin = 0;
    m_end = static_cast<std::uint32_t>(readFromFile(m_buffer.get(), kBufferSize));
    return m_end > 0;
}

// Up to count bytes in one successful call; 0 at the end of the file.
std::uint64_t zqFileByteInputStream::readFromFile(unsigned char* target, std::uint64_t count) {
    for (;;) {
        const ssize_t got = ::read(m_descriptor, target, std::min(count, kLargestTransfer));
        if (got >= 0) {
            return static_cast<std::uint64_t>(got);
        }
        if (errno != EINTR) {
            throwFileError("Unable to read file %hs: %ls", m_path);
        }
    }
}
