// The library folder, the classes folder and the plain class name rule of the component registry.
#include "kestrel/RegistryFolders.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include "kestrel/Guard.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrelCore/Exception.h"

namespace kestrel {

namespace {

bool isClassNameUnit(char unit) {
    return (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') || (unit >= '0' && unit <= '9') ||
           unit == '.' || unit == '_' || unit == '-';
}

// The canonical form of an existing path, or an empty string.
NarrowString canonicalPath(const char* path) {
    NarrowString result;
    char* resolved = ::realpath(path, nullptr);
    if (resolved != nullptr) {
        result = resolved;
        ::free(resolved);
    }
    return result;
}

// The path up to, not including, its last '/'; empty when it has none.
NarrowString folderOf(const NarrowString& path) {
    NarrowString folder;
    const std::uint32_t slash = path.findLast("/");
    if (slash != NarrowString::npos) {
        path.mid(0, slash, folder);
    }
    if (folder.isNull()) {
        folder = "";
    }
    return folder;
}

// The folder of the file that holds this very function: libkestrel.so.
NarrowString findLibraryFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&findLibraryFolder), &info) == 0 || info.dli_fname == nullptr) {
        throw Exception("Failed to get module file name for registration file");
    }
    const NarrowString library = canonicalPath(info.dli_fname);
    if (library.isEmpty()) {
        throw Exception("Failed to get module file name for registration file");
    }
    return folderOf(library);
}

// The test override of the classes folder and its lock.
struct ClassesFolderOverride {
    AutoCriticalSection lock;
    NarrowString folder;
};

ClassesFolderOverride& classesFolderOverride() {
    static ClassesFolderOverride instance;
    return instance;
}

}  // namespace

bool isPlainClassName(const char* name) {
    if (name == nullptr || name[0] == 0 || findText(name, "..") != nullptr) {
        return false;
    }
    for (const char* unit = name; *unit != 0; ++unit) {
        if (!isClassNameUnit(*unit)) {
            return false;
        }
    }
    return true;
}

NarrowString getLibraryFolder() {
    // The library does not move while it is loaded; a failed look-up is tried again next time.
    static const NarrowString folder = findLibraryFolder();
    return folder;
}

NarrowString getClassesFolder() {
    {
        ClassesFolderOverride& override = classesFolderOverride();
        Guard<AutoCriticalSection> guard(override.lock);
        if (!override.folder.isEmpty()) {
            return override.folder;
        }
    }
    NarrowString folder = getLibraryFolder();
    folder += "/classes";
    return folder;
}

void setClassesFolder(const char* folder) {
    ClassesFolderOverride& override = classesFolderOverride();
    Guard<AutoCriticalSection> guard(override.lock);
    override.folder = folder;
}

NarrowString libraryPathInLibraryFolder(const char* libraryPath) {
    if (libraryPath == nullptr || libraryPath[0] == 0) {
        return NarrowString("");
    }
    const NarrowString canonical = canonicalPath(libraryPath);
    if (canonical.isEmpty() || !(folderOf(canonical) == getLibraryFolder())) {
        return NarrowString("");
    }
    return canonical;
}

}  // namespace kestrel
