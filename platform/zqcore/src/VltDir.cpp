// zqVltDir: making and checking the per-user temporary folder and its job folders.
#include "zqcore/VltDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

#include "kestrel/iContext.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/SystemErrorMessages.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/Registry.h"

namespace {

// Makes the per-user temporary folder and the job folders under it on demand, and answers for a
// few other directories by kind. A job path grows from the top down: the user folder, then "jobs",
// then one folder per job, each made and checked before the next is added. A level that fails its
// check throws, so the caller's string is set only once the whole chain has passed. Paths are
// built as UTF-8 and widened at the end. The root temporary folder is process-wide state, written
// by its setter and read by GetDirectory under one mutex.
const char16_t* const kClass = u"zqVltDir";

[[noreturn]] void throwUnsafe(const std::string& folder) {
    throw kestrel::Exception("The temporary folder %hs is not safe to use", folder.c_str());
}

// Makes the folder with mode 0700 unless it exists, then accepts it only as a real folder of this
// user that nobody else may enter: an existing link, a foreign folder or an open one is refused
// rather than repaired, since someone else may have prepared it.
void ensurePrivateFolder(const std::string& folder) {
    // EEXIST goes on to the checks below, so a new and an existing folder pass the same test.
    // mkdir makes one level only, so the parent must be there already.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        // Copied at once, because a later library call may overwrite errno.
        const int code = errno;
        kestrel::WideString reason;
        kestrel::util::FormatErrorMsg(code, reason);
        throw kestrel::Exception("Unable to make the folder %hs: %ls", folder.c_str(),
                                 reason.isNull() ? u"unknown error" : reason.c_str());
    }
    struct stat status {};
    // lstat does not follow a symbolic link, so a link to a good folder still fails S_ISDIR. The
    // mask keeps the group and other bits: 0700 & 077 is 0 and passes, 0750 & 077 is 050 and is
    // refused.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & 077) != 0) {
        throwUnsafe(folder);
    }
}

std::string userFolder() {
    const char* base = std::getenv("TMPDIR");
    // Only an absolute TMPDIR counts; unset, empty or relative, it gives way to /tmp.
    std::string folder = base != nullptr && base[0] == '/' ? base : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    // The same effective user id that ensurePrivateFolder demands as owner: user 1000 gets
    // "/tmp/Veltrane-1000" by default.
    folder += "/Veltrane-" + std::to_string(::geteuid());
    ensurePrivateFolder(folder);
    return folder;
}

// The identifier as one folder name: see the header.
std::string jobFolderName(const char16_t* identifier) {
    std::string name;
    for (const char16_t* unit = identifier; *unit != 0; ++unit) {
        const char16_t c = *unit;
        const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                           c == u'-' || c == u'_' || c == u'.';
        // Works per UTF-16 unit, so a character outside the BMP becomes two underscores; "job/7"
        // becomes "job_7", which keeps the name to one path level.
        name += plain ? static_cast<char>(c) : '_';
    }
    // "." and ".." would name an existing folder instead of a new one, so ".." becomes "_..". An
    // empty name also lands here and becomes "_".
    if (name.find_first_not_of('.') == std::string::npos) {
        name.insert(0, "_");
    }
    return name;
}

kestrel::WideString toWide(const std::string& text) {
    kestrel::WideString wide;
    kestrel::util::ConvertUTF8toString(wide, text.c_str(), -1, true, false);
    return wide;
}

// The root temporary folder of the process (kind 12), behind its lock.
std::mutex& rootTempLock() {
    static std::mutex lock;
    return lock;
}
// Callers hold rootTempLock() for as long as they use the reference.
kestrel::WideString& rootTempFolder() {
    static kestrel::WideString folder;
    return folder;
}

std::string programFolder() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink cuts a long path without an error and adds no terminator, so a completely filled
    // buffer counts as a failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) {
        throw kestrel::Exception("Unable to find the program folder");
    }
    path.resize(static_cast<std::size_t>(length));
    const std::string::size_type slash = path.find_last_of('/');
    // For a program directly in the root, substr(0, 0) would be empty, hence the special case;
    // "/usr/bin/tool" gives "/usr/bin".
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void zqVltDir::SetRootTempDirectory(const char16_t* folder) {
    const std::lock_guard<std::mutex> hold(rootTempLock());
    rootTempFolder() = folder != nullptr ? folder : u"";
}

void zqVltDir::GetUserTempDirectory(kestrel::WideString& folder) {
    kestrel::guarded(kClass, u"GetUserTempDirectory", [&] { folder = toWide(userFolder()); });
}

void zqVltDir::GetLocalJobTempDirectory(const kestrel::iContext* context, kestrel::WideString& folder) {
    kestrel::guarded(kClass, u"GetLocalJobTempDirectory", [&] {
        const std::string jobs = userFolder() + "/jobs";
        ensurePrivateFolder(jobs);
        // Without a context or an identifier the process id names the folder, such as
        // "process-4321", so all such calls of one process share it.
        const char16_t* identifier = context != nullptr ? context->getContextIdentifier() : nullptr;
        const std::string name = identifier != nullptr && identifier[0] != 0
                                     ? jobFolderName(identifier)
                                     : "process-" + std::to_string(::getpid());
        const std::string job = jobs + "/" + name;
        ensurePrivateFolder(job);
        folder = toWide(job);
    });
}

void zqVltDir::GetDirectory(int kind, kestrel::WideString& folder) {
    kestrel::guarded(kClass, u"GetDirectory", [&] {
        if (kind == ProgramFolder) {
            folder = toWide(programFolder());
            return;
        }
        if (kind == RootTempDirectory) {
            const std::lock_guard<std::mutex> hold(rootTempLock());
            folder = rootTempFolder().isNull() ? kestrel::WideString(u"") : rootTempFolder();
            return;
        }
        if (kind != InstallationRoot) {
            throw kestrel::Exception("Unknown directory kind %d", kind);
        }
        // Stays empty text when the key cannot be connected or opened; that case does not throw,
        // unlike an unknown kind.
        folder = u"";
        zqRegistry settings;
        if (settings.Connect(zqRegistry::keyCurrentUser) &&
            settings.Open(u"Software\\Veltrane", zqRegistry::AccessRead)) {
            settings.GetValue(u"InstallationRoot", folder);
        }
    });
}
