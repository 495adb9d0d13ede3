// Named shared-memory blocks of the effective user, created or opened by whichever process comes
// first, and removed by the last one to close them.
//
// A shared-memory name outlives its processes, unlike the system objects it stands in for, so
// the blocks keep track of their users with open-file-description locks on two bytes of the
// object: byte 0 is a gate that an opener holds while it checks and sets the block up, and that a
// closer holds while it decides whether to remove the name; byte 1 carries a shared lock of every
// process that has the block open. The kernel drops the locks of a process that dies, so a closer
// that can lock byte 1 exclusively is the last user. An opener that passes the gate after a
// closer removed the name finds its object without links and starts again.
#include "SharedMemoryObject.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace kestrel::detail {

namespace {

// Each pass of openSharedBlock loses only to a closer that removed the name meanwhile; a pass
// after that finds no object or a fresh one, so a few passes always suffice.
constexpr int kOpenPasses = 100;

bool keepsAsItIs(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') ||
           (unit >= u'0' && unit <= u'9') || unit == u'.' || unit == u'_' || unit == u'-';
}

constexpr off_t kGateByte = 0;
constexpr off_t kUsersByte = 1;

// Locks (F_RDLCK, F_WRLCK) or unlocks (F_UNLCK) one byte for this open file description; waits
// when asked to. Answers 0 or an error number (EAGAIN: held elsewhere and not waited for).
int lockByte(int fd, off_t byte, short type, bool wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    while (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// The object must be the user's own and private to it: a block that another user could write
// would let them hold our locks or spoof our events.
int checkOwnership(const struct stat& info) {
    if (info.st_uid != geteuid() || (info.st_mode & 077) != 0) {
        return EACCES;
    }
    return 0;
}

std::uint32_t readMark(void* memory) {
    return std::atomic_ref<std::uint32_t>(*static_cast<std::uint32_t*>(memory)).load(
        std::memory_order_acquire);
}

void writeMark(void* memory, std::uint32_t mark) {
    std::atomic_ref<std::uint32_t>(*static_cast<std::uint32_t*>(memory)).store(
        mark, std::memory_order_release);
}

enum class Pass { Done, Removed, Failed };

// One pass over the object that shm_open gave, behind the gate. Without initialise only a block
// that is set up is opened.
Pass usePass(const std::string& name, int fd, std::size_t size, std::uint32_t mark,
             const std::function<int(void*)>* initialise, SharedMapping& out, bool& created,
             int& error) {
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        error = errno;
        return Pass::Failed;
    }
    if (info.st_nlink == 0) {
        return Pass::Removed;
    }
    error = checkOwnership(info);
    const bool smaller = static_cast<std::size_t>(info.st_size) < size;
    if (error == 0 && smaller && initialise == nullptr) {
        error = ENOENT;  // never set up
    } else if (error == 0 && smaller && ftruncate(fd, static_cast<off_t>(size)) != 0) {
        error = errno;
    }
    if (error != 0) {
        return Pass::Failed;
    }
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        error = errno;
        return Pass::Failed;
    }
    // A block without its mark is new, or was left half made by a creator that died behind the
    // gate; either way nobody uses it yet.
    bool madeHere = false;
    if (readMark(memory) != mark) {
        error = initialise == nullptr ? ENOENT : (*initialise)(memory);
        if (error == 0) {
            writeMark(memory, mark);
            madeHere = true;
        } else if (initialise != nullptr && lockByte(fd, kUsersByte, F_WRLCK, false) == 0) {
            shm_unlink(name.c_str());
        }
    }
    if (error == 0) {
        error = lockByte(fd, kUsersByte, F_RDLCK, true);
    }
    if (error != 0) {
        munmap(memory, size);
        return Pass::Failed;
    }
    out.fd = fd;
    out.memory = memory;
    out.size = size;
    created = madeHere;
    return Pass::Done;
}

int openBlock(const std::string& name, std::size_t size, std::uint32_t mark,
              const std::function<int(void*)>* initialise, SharedMapping& out, bool& created) {
    created = false;
    const int flags = O_RDWR | O_CLOEXEC | (initialise != nullptr ? O_CREAT : 0);
    for (int pass = 0; pass < kOpenPasses; ++pass) {
        const int fd = shm_open(name.c_str(), flags, 0600);
        if (fd < 0) {
            return errno;
        }
        int error = lockByte(fd, kGateByte, F_WRLCK, true);
        const Pass outcome =
            error != 0 ? Pass::Failed : usePass(name, fd, size, mark, initialise, out, created, error);
        if (outcome == Pass::Done) {
            lockByte(fd, kGateByte, F_UNLCK, false);
            return 0;
        }
        close(fd);
        if (outcome == Pass::Failed) {
            return error;
        }
    }
    return EAGAIN;
}

}  // namespace

std::string sharedObjectName(char kind, const char16_t* name) {
    static const char digits[] = "0123456789ABCDEF";
    std::string result = "/vlt." + std::to_string(geteuid()) + "." + kind + ".";
    for (const char16_t* unit = name; unit != nullptr && *unit != 0; ++unit) {
        if (keepsAsItIs(*unit)) {
            result += static_cast<char>(*unit);
            continue;
        }
        result += '%';
        for (int shift = 12; shift >= 0; shift -= 4) {
            result += digits[(*unit >> shift) & 0xF];
        }
    }
    return result;
}

int openSharedBlock(const std::string& name, std::size_t size, std::uint32_t mark,
                    const std::function<int(void*)>& initialise, SharedMapping& out, bool& created) {
    return openBlock(name, size, mark, &initialise, out, created);
}

int openExistingSharedBlock(const std::string& name, std::size_t size, std::uint32_t mark,
                            SharedMapping& out) {
    bool created = false;
    return openBlock(name, size, mark, nullptr, out, created);
}

int closeSharedBlock(const std::string& name, SharedMapping& mapping) {
    int error = 0;
    if (mapping.memory != nullptr && munmap(mapping.memory, mapping.size) != 0) {
        error = errno;
    }
    // Behind the gate no opener can join; a block that nobody else has open loses its name.
    if (mapping.fd >= 0 && lockByte(mapping.fd, kGateByte, F_WRLCK, true) == 0 &&
        lockByte(mapping.fd, kUsersByte, F_WRLCK, false) == 0) {
        shm_unlink(name.c_str());
    }
    if (mapping.fd >= 0 && close(mapping.fd) != 0 && error == 0) {
        error = errno;
    }
    mapping = SharedMapping{};
    return error;
}

}  // namespace kestrel::detail
