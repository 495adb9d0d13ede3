// CClientTempFiles: the temporary root and its clean-up.
#include "core/model/ClientTempFiles.h"

#include <sys/stat.h>
#include <time.h>

#include <atomic>
#include <cstdint>

#include "kestrel/Guid.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/DirectoryIterator.h"
#include "zqcore/File.h"
#include "zqcore/VltDir.h"

namespace {

const char16_t* const kClass = u"CClientTempFiles";

std::atomic<bool> rootInitialised{false};
// Nanoseconds since 1970 of the instance's start, on the clock the file system stamps files with.
std::atomic<std::int64_t> instanceStart{0};

// None: every entry counts as old (the clean-up of an owner's registered folders).
constexpr std::int64_t kNoStart = INT64_MAX;

std::int64_t nanoseconds(const timespec& time) { return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec; }

kestrel::WideString joined(const char16_t* folder, const char16_t* name) {
    kestrel::WideString path(folder);
    path += u"/";
    path += name;
    return path;
}

// The status change time (which no program can set back) of the entry itself, never of what a link
// names; false when it is gone.
bool changedAt(const kestrel::WideString& path, std::int64_t& when) {
    kestrel::NarrowString name;
    kestrel::util::ConvertStringtoUTF8(path.c_str(), name, -1, false);
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0) {
        return false;
    }
    when = nanoseconds(status.st_ctim);
    return true;
}

bool cleanupFolder(const char16_t* folder, bool remove, std::int64_t keepFrom);

// One entry: a file or link is removed unless it is younger than keepFrom; a folder is emptied and
// removed unless it is younger (then only emptied of its old entries).
bool deleteEntry(const char16_t* folder, const zqDirectoryItem& entry, std::int64_t keepFrom) {
    if (entry.name == u"." || entry.name == u"..") {
        return true;
    }
    const kestrel::WideString path = joined(folder, entry.name.c_str());
    std::int64_t changed = 0;
    if (keepFrom != kNoStart && !changedAt(path, changed)) {
        return true;  // gone meanwhile
    }
    const bool young = keepFrom != kNoStart && changed >= keepFrom;
    if (entry.isDirectory) {
        return cleanupFolder(path.c_str(), !young, keepFrom);
    }
    return young || zqFile::Delete(path.c_str());
}

bool cleanupFolder(const char16_t* folder, bool remove, std::int64_t keepFrom) {
    bool result = true;
    zqDirectoryIterator listing;
    kestrel::guardedCatch(kClass, u"CleanupDirectory", [&] {
        if (!listing.Open(joined(folder, u"*.*").c_str())) {
            return;  // no such folder: nothing to do
        }
        zqDirectoryItem entry;
        while (listing.Next(entry)) {
            if (entry.isDirectory && entry.name == u"recovery") {
                continue;
            }
            if (!kestrel::guarded(kClass, u"deleteFile", [&] { return deleteEntry(folder, entry, keepFrom); })) {
                result = false;
            }
        }
        listing.Close();
        if (remove && result) {
            result = zqFile::RemoveDirectoryW(folder);
        }
    });
    return result;
}

}  // namespace

CClientTempFiles::~CClientTempFiles() {
    kestrel::guardedCatch(kClass, u"~CClientTempFiles", [&] { Cleanup(); });
}

void CClientTempFiles::InitializeVltDirectory(const char16_t* name) {
    kestrel::guarded(kClass, u"InitializeVltDirectory", [&] {
        kestrel::WideString leaf;
        if (name == nullptr || name[0] == 0) {
            kestrel::util::newGuidText(leaf);
        } else {
            leaf = name;
        }
        kestrel::WideString root;
        zqVltDir::GetUserTempDirectory(root);
        root += u"/veltrane/";
        root += leaf;
        // The coarse clock is the one files are stamped with: a file made after this moment is
        // never stamped before it.
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        instanceStart = nanoseconds(now);
        zqVltDir::SetRootTempDirectory(root.c_str());
        rootInitialised = true;
    });
}

void CClientTempFiles::GetTemporaryFilePath(kestrel::WideString& path) {
    kestrel::guarded(kClass, u"GetTemporaryFilePath", [&] {
        if (!rootInitialised) {
            InitializeVltDirectory(nullptr);
        }
        zqVltDir::GetDirectory(zqVltDir::RootTempDirectory, path);
    });
}

void CClientTempFiles::CleanupAll() {
    kestrel::guardedCatch(kClass, u"CleanupAll", [&] {
        kestrel::WideString root;
        GetTemporaryFilePath(root);
        if (!root.isEmpty()) {
            cleanupFolder(root.c_str(), false, instanceStart.load());
        }
    });
}

bool CClientTempFiles::CleanupDirectory(const char16_t* folder, bool remove) {
    return cleanupFolder(folder, remove, kNoStart);
}

bool CClientTempFiles::deleteFile(const char16_t* folder, const zqDirectoryItem& entry) {
    return kestrel::guarded(kClass, u"deleteFile", [&] { return deleteEntry(folder, entry, kNoStart); });
}

void CClientTempFiles::AddDirectory(const char16_t* first, const char16_t* second) {
    kestrel::guarded(kClass, u"AddDirectory", [&] {
        kestrel::WideString root;
        GetTemporaryFilePath(root);
        m_directories.push_back(joined(joined(root.c_str(), first).c_str(), second));
    });
}

void CClientTempFiles::Cleanup() {
    kestrel::guarded(kClass, u"Cleanup", [&] {
        for (const kestrel::WideString& folder : m_directories) {
            CleanupDirectory(folder.c_str(), true);
        }
    });
}
