// The error-log settings and the writer that appends one line per message.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "Utf.h"
#include "kestrelCore/Exception.h"

namespace kestrel {

char Exception::ErrorLogLocation[Exception::MaxPathSize] = {};
std::int64_t Exception::s_errorLogSize = Exception::DefaultLogSize;
bool Exception::m_mirrorToErrorLog = false;

namespace {

std::mutex& settingsLock() {
    static std::mutex lock;
    return lock;
}

// The log lives in the user's state folder, never in a place other users can write to.
std::string defaultLogPath() {
    std::string folder;
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        folder = state;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home != nullptr ? home : "") + "/.local/state";
    }
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        ::mkdir(folder.substr(0, slash).c_str(), 0755);
    }
    ::mkdir(folder.c_str(), 0755);
    folder += "/Veltrane";
    ::mkdir(folder.c_str(), 0700);
    return folder + "/VeltraneError.txt";
}

// The local time as the C run-time's asctime writes it, without its line end, with the day of the
// month in two digits and English names whatever the locale.
std::string timeText() {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr) {
        return std::string();
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s %s %02d %02d:%02d:%02d %d", days[local.tm_wday % 7],
                  months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, local.tm_year + 1900);
    return buffer;
}

// The host name in lower case, cut at its first dot.
std::string hostText() {
    char buffer[256] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0) {
        return std::string();
    }
    std::string host(buffer);
    host = host.substr(0, host.find('.'));
    for (char& c : host) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return host;
}

}  // namespace

void Exception::SetErrorLogLocation(const char* path, std::int64_t size) {
    try {
        std::lock_guard<std::mutex> guard(settingsLock());
        if (size >= 1) {
            s_errorLogSize = size;
        }
        std::strncpy(ErrorLogLocation, path != nullptr ? path : "", MaxPathSize - 1);
        ErrorLogLocation[MaxPathSize - 1] = '\0';
    } catch (...) {
    }
}

void Exception::SetErrorLogLocation(const char16_t* path, std::int64_t size) {
    try {
        std::string narrow;
        if (path != nullptr) {
            detail::appendUtf8(narrow, path, std::char_traits<char16_t>::length(path));
        }
        SetErrorLogLocation(narrow.c_str(), size);
    } catch (...) {
    }
}

void Exception::SetErrorLogSize(std::int64_t size) {
    try {
        std::lock_guard<std::mutex> guard(settingsLock());
        if (size >= -1) {
            s_errorLogSize = size;
        }
    } catch (...) {
    }
}

// A plain writer: one line per message, no rotation yet.
void Exception::MirrorErrorMessage(const char* path, std::int64_t limit, const char* prefix,
                                   const char16_t* message, bool force) {
    if (limit == 0 || (!m_mirrorToErrorLog && !force)) {
        return;
    }
    try {
        std::string text = "NULL Message";
        if (message != nullptr) {
            text.clear();
            detail::appendUtf8(text, message, std::char_traits<char16_t>::length(message));
        }
        if (path == nullptr || path[0] == '\0') {
            if (ErrorLogLocation[0] == '\0') {
                SetErrorLogLocation(defaultLogPath().c_str(), 0);
            }
            path = ErrorLogLocation;
        }
        std::string line = "[" + timeText() + "] " + hostText() + "." +
                           std::to_string(::getpid()) + "." + std::to_string(::gettid()) + ": " +
                           (prefix != nullptr ? prefix : "NULL Method") + text + "\n";
        // Private to the user, and never through a symbolic link planted in its place.
        int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            return;
        }
        // One write of the whole line: appends from other threads and processes never interleave.
        ssize_t written = ::write(fd, line.data(), line.size());
        (void)written;
        ::close(fd);
    } catch (...) {
        // The error log never reports its own failures.
    }
}

}  // namespace kestrel
