// zqSettings: finding, reading, locking and atomically replacing the settings file.
#include "zqcore/Settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "StdText.h"
#include "kestrel/BaseString.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/SystemErrorMessages.h"

namespace {

const char16_t* const kClass = u"zqSettings";
const char* const kFileName = "settings.txt";
const char* const kLockName = "settings.lock";
const char* const kTempInfix = ".tmp-";
const char* const kCorruptInfix = ".corrupt-";

kestrel::WideString reasonOf(int code) {
    kestrel::WideString reason;
    kestrel::util::FormatErrorMsg(code, reason);
    if (reason.isNull()) {
        reason = u"unknown error";
    }
    return reason;
}

// Throws "<what> <path>: <reason of errno>".
[[noreturn]] void throwSystem(const char* what, const std::string& path) {
    const int code = errno;
    throw kestrel::Exception("%hs %hs: %ls", what, path.c_str(), reasonOf(code).c_str());
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    throw kestrel::Exception("The home folder of the user is unknown, so the settings have no place");
}

std::string configFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return withoutTrailingSlashes(config);
    }
    return withoutTrailingSlashes(homeFolder()) + "/.config";
}

// Makes the folder and the missing folders above it, each with mode 0700.
void makeFolders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            throwSystem("Unable to make the settings folder", part);
        }
        if (slash == std::string::npos) {
            return;
        }
    }
}

// A file descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now, reporting a failure (a write the disk refused may show only here).
    int close() {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// The whole file into text; false when there is none.
bool readFile(const std::string& path, std::string& text) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT) {
            return false;
        }
        throwSystem("Unable to open the settings file", path);
    }
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throwSystem("Unable to read the settings file", path);
        }
        if (got == 0) {
            return true;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

void writeAll(int fd, const std::string& text, const std::string& path) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote < 0) {
            throwSystem("Unable to write the settings file", path);
        }
        done += static_cast<std::size_t>(wrote);
    }
}

// The exclusive lock of the processes on the lock file beside the settings file; it goes with the
// descriptor, also when the process dies.
class ProcessLock {
public:
    explicit ProcessLock(const std::string& folder) : m_file(open(folder + "/" + kLockName)) {
        while (::flock(m_file.get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                throwSystem("Unable to lock the settings file", folder + "/" + kLockName);
            }
        }
    }

private:
    static int open(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            throwSystem("Unable to open the settings lock", path);
        }
        return fd;
    }

    Descriptor m_file;
};

// "20261217T164910Z": when a damaged file was put aside.
std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts {};
    ::gmtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &parts);
    return stamp;
}

// Moves the damaged file to a name of its own that nothing else holds; answers that name.
std::string moveAside(const std::string& path) {
    const std::string stem = path + kCorruptInfix + utcStamp();
    for (int attempt = 1;; ++attempt) {
        const std::string target = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            return target;
        }
        if (errno != EEXIST) {
            throwSystem("Unable to move the damaged settings file aside", path);
        }
    }
}

// The store from the file as it is; a damaged file is moved aside and reported. Runs under the
// process lock, so that the file moved aside is the one that was read.
zqSettingsData loadLocked(const std::string& path) {
    zqSettingsData data;
    std::string text;
    std::string error;
    if (readFile(path, text) && !zqSettingsData::fromText(text, data, error)) {
        const std::string kept = moveAside(path);
        // The run goes on with the defaults; the user learns once that the saved settings were not
        // used and where they are, not only from the error log.
        static std::atomic<bool> told{false};
        if (!told.exchange(true)) {
            std::fprintf(stderr, "The settings file %s cannot be read (%s); it was moved to %s and the defaults are used\n",
                         path.c_str(), error.c_str(), kept.c_str());
        }
        throw kestrel::Exception("The settings file %hs cannot be read (%hs); it was moved to %hs", path.c_str(),
                                 error.c_str(), kept.c_str());
    }
    return data;
}

// Temporary files that a writer killed before its rename left behind; only a holder of the process
// lock may remove them, since only such a holder writes one.
void removeStaleTemporaries(const std::string& folder) {
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), ::closedir);
    if (directory == nullptr) {
        return;
    }
    const std::string prefix = std::string(kFileName) + kTempInfix;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(directory.get())) {
        if (std::string(entry->d_name).rfind(prefix, 0) == 0) {
            stale.push_back(folder + "/" + entry->d_name);
        }
    }
    for (const std::string& file : stale) {
        ::unlink(file.c_str());
    }
}

// A temporary file removed when it goes unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& folder)
        : m_path(folder + "/" + kFileName + kTempInfix + "XXXXXX"), m_file(::mkostemp(m_path.data(), O_CLOEXEC)) {
        if (m_file.get() < 0) {
            throwSystem("Unable to make a temporary settings file in", folder);
        }
    }
    ~TemporaryFile() {
        if (!m_renamed) {
            ::unlink(m_path.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Writes the text, flushes it to the disk and renames the file to target.
    void commit(const std::string& text, const std::string& target) {
        writeAll(m_file.get(), text, m_path);
        if (::fsync(m_file.get()) != 0 || m_file.close() != 0) {
            throwSystem("Unable to write the settings file", m_path);
        }
        if (::rename(m_path.c_str(), target.c_str()) != 0) {
            throwSystem("Unable to replace the settings file", target);
        }
        m_renamed = true;
    }

private:
    std::string m_path;
    Descriptor m_file;
    bool m_renamed = false;
};

// The rename is on the disk only once the folder is.
void syncFolder(const std::string& folder) {
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0 || ::fsync(directory.get()) != 0) {
        throwSystem("Unable to write the settings folder", folder);
    }
}

using zqcore::detail::textOf;

}  // namespace

std::string zqSettings::GetFolder() {
    return kestrel::guarded(kClass, u"GetFolder", [] { return configFolder() + "/Veltrane"; });
}

std::string zqSettings::GetFilePath() {
    return kestrel::guarded(kClass, u"GetFilePath", [] { return GetFolder() + "/" + kFileName; });
}

zqSettingsData zqSettings::Load() {
    return kestrel::guarded(kClass, u"Load", [] {
        const std::string path = GetFilePath();
        zqSettingsData data;
        std::string text;
        std::string error;
        if (!readFile(path, text) || zqSettingsData::fromText(text, data, error)) {
            return data;
        }
        // Damaged: looked at again under the locks, where it is moved aside unless a writer has
        // replaced it in the meantime.
        zqSettingsData result;
        Update([&](zqSettingsData& current) {
            result = current;
            return false;
        });
        return result;
    });
}

bool zqSettings::KeyExists(const char16_t* path) {
    return kestrel::guarded(kClass, u"KeyExists", [&] { return Load().hasKey(textOf(path)); });
}

bool zqSettings::GetValue(const char16_t* path, const char16_t* name, zqSettingValue& value) {
    return kestrel::guarded(kClass, u"GetValue", [&] {
        const zqSettingsData data = Load();
        const zqSettingValue* found = data.find(textOf(path), textOf(name));
        if (found != nullptr) {
            value = *found;
        }
        return found != nullptr;
    });
}

void zqSettings::CreateKey(const char16_t* path) {
    kestrel::guarded(kClass, u"CreateKey", [&] {
        const std::u16string key = textOf(path);
        Update([&](zqSettingsData& data) { return data.createKey(key); });
    });
}

void zqSettings::SetValue(const char16_t* path, const char16_t* name, const zqSettingValue& value) {
    kestrel::guarded(kClass, u"SetValue", [&] {
        const std::u16string key = textOf(path);
        const std::u16string valueName = textOf(name);
        Update([&](zqSettingsData& data) { return data.set(key, valueName, value); });
    });
}

void zqSettings::Update(const std::function<bool(zqSettingsData&)>& change) {
    static std::mutex threads;
    kestrel::guarded(kClass, u"Update", [&] {
        const std::string folder = GetFolder();
        const std::string path = folder + "/" + kFileName;
        const std::lock_guard<std::mutex> threadLock(threads);
        makeFolders(folder);
        const ProcessLock processLock(folder);
        zqSettingsData data = loadLocked(path);
        if (!change(data)) {
            return;
        }
        removeStaleTemporaries(folder);
        TemporaryFile temporary(folder);
        temporary.commit(data.toText(), path);
        syncFolder(folder);
    });
}
