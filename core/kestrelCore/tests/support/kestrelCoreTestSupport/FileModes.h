// The permission bits of files for one scope of a test: the umask the process makes files under,
// and the bits a file has.
#pragma once

#include <sys/stat.h>

#include <string>

namespace kestrel::test {

// While it lives, the process makes files and folders under the umask given; the one before comes
// back afterwards. It holds for every thread of the process: keep the scope short.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_before(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_before); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_before;
};

// The permission bits of what the path names (not following a link), or -1 when nothing is there.
inline int modeOf(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

}  // namespace kestrel::test
