// Named file mappings over per-user shared memory.
//
// The name of a mapping is a shared block of the user (see SharedMemoryObject.h) that records the
// file behind it: its path, device and inode, the mapping's size and protection. Whoever obtains
// the name first makes the block; the others open the recorded file again and map it shared, so
// that every view shows the same pages. An opener checks that the path still leads to the same
// file, so that a file renamed or replaced since is never mapped in its place.
#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "NamedObject.h"
#include "SystemErrorText.h"
#include "Utf.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NamedObjects.h"

namespace kestrel {

namespace {

constexpr std::uint32_t kMappingMark = 0x564C4631;  // "VLF1"
// The extended form makes this many passes at most before it gives up.
constexpr int kMappingPasses = 50;

struct MappingBlock {
    std::uint32_t mark;
    std::uint32_t protection;
    std::uint64_t size;
    std::uint64_t device;
    std::uint64_t inode;
    char path[PATH_MAX];  // ends with a 0 byte
};

bool writesThrough(int desiredAccess) { return (desiredAccess & NamedMapWrite) != 0; }

// 0, or the error number for a protection and access that do not go together.
int checkAccess(int protection, int desiredAccess) {
    if (protection != NamedPageReadOnly && protection != NamedPageReadWrite) {
        return EINVAL;
    }
    if ((desiredAccess & (NamedMapRead | NamedMapWrite)) == 0) {
        return EINVAL;
    }
    return writesThrough(desiredAccess) && protection == NamedPageReadOnly ? EACCES : 0;
}

std::uint64_t sizeOf(std::uint32_t high, std::uint32_t low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// A new object holding a view of `size` bytes of the file; null with errno set.
NamedObject* mapView(int fd, std::uint64_t size, bool write) {
    const int protection = PROT_READ | (write ? PROT_WRITE : 0);
    void* view = mmap(nullptr, static_cast<std::size_t>(size), protection, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) {
        return nullptr;
    }
    auto* object = new NamedObject;
    object->kind = detail::kMappingKind;
    object->references = 1;
    object->view = view;
    object->viewSize = static_cast<std::size_t>(size);
    return object;
}

// The file a new mapping is made over, checked before anything is made.
struct NewMapping {
    int fd = -1;
    struct stat info {};
    std::uint64_t size = 0;  // the mapping's size
    int protection = 0;
};

// 0, or the error number for a file that cannot carry the mapping asked for.
int prepare(int fd, int protection, std::uint64_t askedSize, NewMapping& made) {
    if (fstat(fd, &made.info) != 0) {
        return errno;
    }
    if (!S_ISREG(made.info.st_mode)) {
        return EINVAL;
    }
    const int mode = fcntl(fd, F_GETFL);
    if (mode < 0) {
        return errno;
    }
    const bool fileWritable = (mode & O_ACCMODE) == O_RDWR;
    if ((mode & O_ACCMODE) == O_WRONLY || (protection == NamedPageReadWrite && !fileWritable)) {
        return EACCES;
    }
    const auto fileSize = static_cast<std::uint64_t>(made.info.st_size);
    made.size = askedSize == 0 ? fileSize : askedSize;
    if (made.size == 0) {
        return EINVAL;  // nothing to map
    }
    if (made.size > fileSize && protection != NamedPageReadWrite) {
        return EACCES;  // only a mapping that may write grows its file
    }
    made.fd = fd;
    made.protection = protection;
    return 0;
}

// Grows the file to the mapping's size.
int growFile(const NewMapping& made) {
    if (made.size > static_cast<std::uint64_t>(made.info.st_size) &&
        ftruncate(made.fd, static_cast<off_t>(made.size)) != 0) {
        return errno;
    }
    return 0;
}

// The block's record of a new mapping: the file grown, its path, identity, size and protection.
int recordMapping(const NewMapping& made, void* memory) {
    auto* block = static_cast<MappingBlock*>(memory);
    const std::string link = "/proc/self/fd/" + std::to_string(made.fd);
    const ssize_t length = readlink(link.c_str(), block->path, sizeof block->path);
    if (length < 0) {
        return errno;
    }
    if (static_cast<std::size_t>(length) >= sizeof block->path) {
        return ENAMETOOLONG;
    }
    block->path[length] = 0;
    const int error = growFile(made);
    if (error != 0) {
        return error;
    }
    block->protection = static_cast<std::uint32_t>(made.protection);
    block->size = made.size;
    block->device = made.info.st_dev;
    block->inode = made.info.st_ino;
    return 0;
}

// A view of the file that the block records; ENOENT when its path no longer leads to that file.
NamedObject* mapRecorded(const MappingBlock& block, bool write) {
    if (write && block.protection != static_cast<std::uint32_t>(NamedPageReadWrite)) {
        errno = EACCES;
        return nullptr;
    }
    const std::string path(block.path, strnlen(block.path, sizeof block.path));
    const int fd = open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info {};
    NamedObject* object = nullptr;
    if (fstat(fd, &info) != 0) {
        // errno tells
    } else if (info.st_dev != block.device || info.st_ino != block.inode ||
               static_cast<std::uint64_t>(info.st_size) < block.size) {
        errno = ENOENT;
    } else {
        object = mapView(fd, block.size, write);
    }
    const int error = errno;
    close(fd);
    errno = error;
    return object;
}

// A view of the mapping whose block is open, or null (errno set) with the block closed again.
NamedObject* keepBlock(NamedObject* object, const std::string& sharedName,
                       detail::SharedMapping& mapping) {
    if (object == nullptr) {
        const int error = errno;
        detail::closeSharedBlock(sharedName, mapping);
        errno = error;
        return nullptr;
    }
    object->sharedName = sharedName;
    object->mapping = mapping;
    return object;
}

// The mapping of that name, made over the file when the name is new, else the existing one.
NamedHandle createMapping(int fd, int protection, int desiredAccess, std::uint64_t askedSize,
                          const char16_t* name, bool& created) {
    created = false;
    const bool write = writesThrough(desiredAccess);
    NewMapping made;
    int error = checkAccess(protection, desiredAccess);
    if (error == 0) {
        error = prepare(fd, protection, askedSize, made);
    }
    if (error != 0) {
        errno = error;
        return nullptr;
    }
    if (name == nullptr || name[0] == 0) {
        error = growFile(made);
        if (error != 0) {
            errno = error;
            return nullptr;
        }
        NamedObject* object = mapView(fd, made.size, write);
        created = object != nullptr;
        return object;
    }
    const std::string sharedName = detail::sharedObjectName(detail::kMappingKind, name);
    detail::SharedMapping mapping;
    error = detail::openSharedBlock(
        sharedName, sizeof(MappingBlock), kMappingMark,
        [&](void* memory) { return recordMapping(made, memory); }, mapping, created);
    if (error != 0) {
        errno = error;
        return nullptr;
    }
    NamedObject* object = created ? mapView(fd, made.size, write)
                                  : mapRecorded(*static_cast<MappingBlock*>(mapping.memory), write);
    if (object == nullptr) {
        created = false;
    }
    return keepBlock(object, sharedName, mapping);
}

// The existing mapping of that name; ENOENT when there is none.
NamedHandle openMapping(const char16_t* name, int desiredAccess) {
    if (name == nullptr || name[0] == 0) {
        errno = ENOENT;
        return nullptr;
    }
    const std::string sharedName = detail::sharedObjectName(detail::kMappingKind, name);
    detail::SharedMapping mapping;
    const int error =
        detail::openExistingSharedBlock(sharedName, sizeof(MappingBlock), kMappingMark, mapping);
    if (error != 0) {
        errno = error;
        return nullptr;
    }
    return keepBlock(mapRecorded(*static_cast<MappingBlock*>(mapping.memory),
                                 writesThrough(desiredAccess)),
                     sharedName, mapping);
}

std::string utf8Path(const char16_t* text) {
    std::string path;
    if (text != nullptr) {
        detail::appendUtf8(path, text, std::char_traits<char16_t>::length(text));
    }
    return path;
}

// The file opened for reading and writing, created private to the user when absent; -1 with
// errno set when it cannot be had.
int openOrCreateFile(const std::string& path, bool& created) {
    created = false;
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOCTTY;
    int fd = -1;
    // A file removed between the two opens is made again; a link that leads nowhere gives its
    // error after a few tries.
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        fd = open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            created = true;
        } else if (errno == EEXIST) {
            fd = open(path.c_str(), kFlags);
        }
        if (fd < 0 && errno != ENOENT) {
            break;
        }
    }
    return fd;
}

}  // namespace

namespace detail {

int closeFileMapping(NamedObject* mapping) {
    int error = 0;
    if (mapping->view != nullptr && munmap(mapping->view, mapping->viewSize) != 0) {
        error = errno;
    }
    if (!mapping->sharedName.empty()) {
        const int closed = closeSharedBlock(mapping->sharedName, mapping->mapping);
        error = error != 0 ? error : closed;
    }
    delete mapping;
    return error;
}

}  // namespace detail

NamedHandle ObtainAccessableFileMapping(int file, int protection, int desiredAccess,
                                        std::uint32_t maximumSizeHigh,
                                        std::uint32_t maximumSizeLow, const char16_t* name,
                                        int* created) {
    if (created != nullptr) {
        *created = 0;
    }
    try {
        bool isNew = false;
        NamedHandle mapping = createMapping(file, protection, desiredAccess,
                                            sizeOf(maximumSizeHigh, maximumSizeLow), name, isNew);
        if (mapping == nullptr) {
            // The file could not carry a new mapping; one made by another may still be there.
            const int error = errno;
            mapping = openMapping(name, desiredAccess);
            if (mapping == nullptr && errno == ENOENT) {
                errno = error;
            }
        }
        if (mapping != nullptr && created != nullptr) {
            *created = isNew ? 1 : 0;
        }
        return mapping;
    } catch (...) {
        errno = ENOMEM;
        return nullptr;
    }
}

NamedHandle ObtainAccessableFileMappingEx(const char16_t* fileName, int protection,
                                          int desiredAccess, std::uint32_t maximumSizeHigh,
                                          std::uint32_t maximumSizeLow, const char16_t* name,
                                          bool* fileCreated, bool* mappingCreated) {
    if (fileCreated != nullptr) {
        *fileCreated = false;
    }
    if (mappingCreated != nullptr) {
        *mappingCreated = false;
    }
    try {
        const std::string path = utf8Path(fileName);
        const std::uint64_t size = sizeOf(maximumSizeHigh, maximumSizeLow);
        struct stat info {};
        NamedHandle mapping = nullptr;
        if (size == 0 || stat(path.c_str(), &info) == 0) {
            mapping = openMapping(name, desiredAccess);
        }
        for (int pass = 1; mapping == nullptr; ++pass) {
            if (pass > kMappingPasses) {
                throw Exception(u"ObtainAccessableFileMappingEx: Opening file mapping failed for %ls "
                                u"after %i tries: %ls",
                                fileName, kMappingPasses + 1, detail::systemErrorText(errno).c_str());
            }
            bool madeFile = false;
            const int fd = openOrCreateFile(path, madeFile);
            if (fd < 0) {
                throw Exception(u"ObtainAccessableFileMappingEx: Unable to create file %ls: %ls",
                                fileName, detail::systemErrorText(errno).c_str());
            }
            if (fileCreated != nullptr) {
                *fileCreated = madeFile;
            }
            bool madeMapping = false;
            mapping = createMapping(fd, protection, desiredAccess, size, name, madeMapping);
            const int error = errno;
            close(fd);  // the mapping keeps the file
            if (mapping != nullptr && mappingCreated != nullptr) {
                *mappingCreated = madeMapping;
            }
            if (mapping == nullptr) {
                mapping = openMapping(name, desiredAccess);
                if (mapping == nullptr && errno == ENOENT) {
                    errno = error;
                }
            }
        }
        return mapping;
    } catch (Exception&) {
        throw;
    } catch (...) {
        throw Exception(u"ObtainAccessableFileMappingEx: Severe Error while opening %ls", fileName);
    }
}

void* GetNamedMappingView(NamedHandle mapping) {
    return mapping != nullptr && mapping->kind == detail::kMappingKind ? mapping->view : nullptr;
}

std::uint64_t GetNamedMappingSize(NamedHandle mapping) {
    return mapping != nullptr && mapping->kind == detail::kMappingKind ? mapping->viewSize : 0;
}

}  // namespace kestrel
