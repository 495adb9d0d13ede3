// zqByteStreamCache: memory, then a private file.
#include "zqcore/ByteStreamCache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Utf8Text.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/File.h"

namespace {
using zqcore::detail::utf8;
const char16_t* const kCacheClass = u"zqByteStreamCache";
}  // namespace

zqByteStreamCache::zqByteStreamCache(std::size_t memoryLimit, const char16_t* folder)
    : m_limit(memoryLimit), m_folder(folder != nullptr ? folder : u"") {}

zqByteStreamCache::~zqByteStreamCache() {
    if (m_fd >= 0) {
        ::close(m_fd);
        zqFile::Delete(m_path.c_str());
    }
}

void zqByteStreamCache::Write(const void* data, std::size_t count) {
    kestrel::guarded(kCacheClass, u"Write", [&] {
        if (count == 0) {
            return;
        }
        if (WouldMoveToFile(count)) {
            spill();
        }
        if (m_fd >= 0) {
            writeToFile(m_length, data, count);
        } else {
            const auto* bytes = static_cast<const unsigned char*>(data);
            m_memory.insert(m_memory.end(), bytes, bytes + count);
        }
        m_length += count;
    });
}

void zqByteStreamCache::MoveToFile() {
    kestrel::guarded(kCacheClass, u"MoveToFile", [&] {
        if (m_fd < 0) {
            spill();
        }
    });
}

void zqByteStreamCache::spill() {
    kestrel::WideString path;
    if (!zqFile::GetTempFileNameW(m_folder.c_str(), u"bytecache-", path)) {
        throw kestrel::Exception("Unable to write the byte cache file %hs: %hs", utf8(m_folder.c_str()).c_str(),
                                 std::strerror(errno));
    }
    m_fd = ::open(utf8(path.c_str()).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (m_fd < 0) {
        const int code = errno;
        zqFile::Delete(path.c_str());
        throw kestrel::Exception("Unable to write the byte cache file %hs: %hs", utf8(path.c_str()).c_str(),
                                 std::strerror(code));
    }
    m_path = path;
    writeToFile(0, m_memory.data(), m_memory.size());
    m_memory.clear();
    m_memory.shrink_to_fit();
}

void zqByteStreamCache::writeToFile(std::uint64_t position, const void* data, std::size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t written = ::pwrite(m_fd, bytes + done, count - done, static_cast<off_t>(position + done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            throw kestrel::Exception("Unable to write the byte cache file %hs: %hs", utf8(m_path.c_str()).c_str(),
                                     std::strerror(errno));
        }
        done += static_cast<std::size_t>(written);
    }
}

std::size_t zqByteStreamCache::Read(std::uint64_t position, void* buffer, std::size_t count) const {
    if (position >= m_length) {
        return 0;
    }
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_length - position));
    if (m_fd < 0) {
        std::memcpy(buffer, m_memory.data() + position, wanted);
        return wanted;
    }
    std::size_t done = 0;
    while (done < wanted) {
        const ssize_t got = ::pread(m_fd, static_cast<unsigned char*>(buffer) + done, wanted - done,
                                    static_cast<off_t>(position + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}
