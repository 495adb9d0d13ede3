// fu over POSIX calls and std::filesystem.
#include "zqcore/FileUtils.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "Utf8Text.h"
#include "zqcore/DirectoryIterator.h"

namespace {

using zqcore::detail::utf16;
using zqcore::detail::utf8;

namespace fs = std::filesystem;

kestrel::WideString utcText(std::time_t seconds) {
    std::tm fields{};
    if (::gmtime_r(&seconds, &fields) == nullptr) {
        return kestrel::WideString();
    }
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &fields);
    return utf16(text);
}

std::string trashFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        return std::string(data) + "/Trash";
    }
    const char* home = std::getenv("HOME");
    return home != nullptr ? std::string(home) + "/.local/share/Trash" : std::string();
}

// The path as the trash information file writes it: every byte but unreserved ones and "/" as %XX.
std::string percentEncoded(const std::string& path) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : path) {
        if (std::isalnum(c) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Reserves a name in the trash by creating its information file exclusively; the name chosen
// goes to name. -1 when none could be reserved.
int reserveTrashName(const std::string& trash, const std::string& leaf, std::string& name) {
    for (int n = 1; n < 10000; ++n) {
        name = n == 1 ? leaf : leaf + "." + std::to_string(n);
        const std::string info = trash + "/info/" + name + ".trashinfo";
        struct stat existing {};
        if (::lstat((trash + "/files/" + name).c_str(), &existing) == 0) {
            continue;
        }
        const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

}  // namespace

namespace fu {

void DirectoryItem::set(const char16_t* itemName, const char16_t* modified, bool folder, std::int64_t bytes,
                        bool extra, const char16_t* itemTarget) {
    name = itemName;
    lastModified = modified;
    isFolder = folder;
    size = bytes;
    flag = extra;
    target = itemTarget;
}

int getFileType(const char16_t* path) {
    struct stat status {};
    const std::string name = utf8(path);
    if (name.empty()) {
        return kTypeMissing;
    }
    if (::lstat(name.c_str(), &status) != 0) {
        return errno == EACCES ? kTypeAccessDenied : kTypeMissing;
    }
    if (S_ISLNK(status.st_mode) && ::stat(name.c_str(), &status) != 0) {
        return kTypeFile;
    }
    return S_ISDIR(status.st_mode) ? kTypeFolder : kTypeFile;
}

bool doesFileExist(const char16_t* path) {
    const int type = getFileType(path);
    return type == kTypeFile || type == kTypeFolder;
}

bool isLink(const char16_t* path) {
    struct stat status {};
    return ::lstat(utf8(path).c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool getFolderContents(const char16_t* folder, std::vector<DirectoryItem>& items) {
    zqDirectoryIterator listing;
    if (!listing.Open(folder)) {
        return false;
    }
    zqDirectoryItem entry;
    while (listing.Next(entry)) {
        struct stat status {};
        DirectoryItem item;
        item.name = entry.name;
        if (listing.Status(status)) {
            item.isFolder = S_ISDIR(status.st_mode);
            item.size = item.isFolder ? 0 : static_cast<std::int64_t>(status.st_size);
            item.lastModified = utcText(status.st_mtime);
        }
        items.push_back(std::move(item));
    }
    return true;
}

bool createDirectory(const char16_t* path) {
    std::error_code error;
    const fs::path target(utf8(path));
    fs::create_directories(target, error);
    return fs::is_directory(target, error);
}

bool createFile(const char16_t* path) {
    const int fd = ::open(utf8(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

bool copy(const char16_t* source, const char16_t* target) {
    std::error_code error;
    const fs::path from(utf8(source));
    const fs::path to(utf8(target));
    if (fs::symlink_status(to, error).type() != fs::file_type::not_found) {
        return false;
    }
    // A folder copied into itself would copy its own copy again and again.
    const fs::path real = fs::weakly_canonical(from, error);
    const fs::path realTarget = fs::weakly_canonical(to, error);
    const auto mismatch = std::mismatch(real.begin(), real.end(), realTarget.begin(), realTarget.end());
    if (!error && fs::is_directory(from, error) && mismatch.first == real.end()) {
        return false;
    }
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    return !error;
}

bool rename(const char16_t* from, const char16_t* to) {
    // link() refuses an existing target; for folders, check first and rename.
    const std::string source = utf8(from);
    const std::string target = utf8(to);
    struct stat status {};
    if (source.empty() || target.empty() || ::lstat(target.c_str(), &status) == 0) {
        return false;
    }
    return ::rename(source.c_str(), target.c_str()) == 0;
}

bool deletePath(const char16_t* path) {
    std::error_code error;
    const fs::path target(utf8(path));
    if (fs::symlink_status(target, error).type() == fs::file_type::not_found) {
        return false;
    }
    fs::remove_all(target, error);
    return !error;
}

bool recycle(const char16_t* path) {
    std::error_code error;
    const fs::path source = fs::absolute(fs::path(utf8(path)), error).lexically_normal();
    const std::string trash = trashFolder();
    if (error || trash.empty() || !source.has_filename() ||
        fs::symlink_status(source, error).type() == fs::file_type::not_found) {
        return false;
    }
    fs::create_directories(trash + "/files", error);
    fs::create_directories(trash + "/info", error);
    fs::permissions(trash, fs::perms::owner_all, fs::perm_options::replace, error);
    std::string name;
    const int fd = reserveTrashName(trash, source.filename().string(), name);
    if (fd < 0) {
        return false;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string info =
        "[Trash Info]\nPath=" + percentEncoded(source.string()) + "\nDeletionDate=" + when + "\n";
    const bool written = ::write(fd, info.data(), info.size()) == static_cast<ssize_t>(info.size());
    ::close(fd);
    if (written && ::rename(source.c_str(), (trash + "/files/" + name).c_str()) == 0) {
        return true;
    }
    ::unlink((trash + "/info/" + name + ".trashinfo").c_str());
    return false;
}

bool matches(const char16_t* name, const char16_t* pattern, bool ignoreCase) {
    return ::fnmatch(utf8(pattern).c_str(), utf8(name).c_str(), ignoreCase ? FNM_CASEFOLD : 0) == 0;
}

kestrel::WideString addTrailingPathsep(const char16_t* path, char16_t separator) {
    kestrel::WideString out(path != nullptr ? path : u"");
    const std::uint32_t length = out.getLength();
    if (length != 0 && out.c_str()[length - 1] != separator) {
        out += separator;
    }
    return out;
}

bool isNetNei(const char16_t* path) {
    return path != nullptr && std::u16string_view(path) == kNetworkNeighborhoodPath;
}

bool startsWithNetNei(const char16_t* path) {
    return path != nullptr && std::u16string_view(path).starts_with(kNetworkNeighborhoodPath);
}

}  // namespace fu
