// The error log: its settings, the writer that appends one locked line per message, and the
// rotation of a full log to its ".001" name.
//
// Every line opens, locks, appends and closes the file, so that any number of threads and
// processes can share it without an in-process lock. The lock is an open-file-description lock:
// unlike a classic fcntl lock it belongs to one open of the file, not to the process, so it also
// keeps apart two threads of the same process.
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "AscTime.h"
#include "ErrorLogPrefix.h"
#include "HostName.h"
#include "Utf.h"
#include "kestrel/Guard.h"
#include "kestrelCore/Clock.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Format.h"
#include "kestrelCore/SignalSafeLog.h"

namespace kestrel {

char Exception::ErrorLogLocation[Exception::MaxPathSize] = {};
std::int64_t Exception::s_errorLogSize = Exception::DefaultLogSize;
bool Exception::m_mirrorToErrorLog = false;

namespace detail {

std::string hostField(const char* systemName) {
    if (systemName == nullptr) {
        return std::string();
    }
    // Cutting at the first dot replaces the short fixed buffer of the original host field: Linux
    // host names are often fully qualified.
    std::string host(systemName, std::strcspn(systemName, "."));
    for (char& c : host) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return host;
}

}  // namespace detail

namespace {

constexpr int kLockAttempts = 31;
// The rotated name keeps this much of the path, so that ".001" fits within MaxPathSize.
constexpr std::size_t kRotatedStemBytes = 1018;

// Never destroyed: a line may be written from the destructor of any static object, after this
// file's statics would have gone.
ForcedCriticalSection& settingsLock() {
    static ForcedCriticalSection* const lock = new ForcedCriticalSection;
    return *lock;
}

// Takes or releases the lock on the whole file: length 0 reaches however far the file grows.
// F_OFD_SETLK does not wait.
bool setWholeFileLock(int fd, short type) {
    struct flock range = {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

// A copy of the error log's path, taken under the settings lock: another thread may be setting it
// while this one writes, above all when two threads write the first line at once.
std::string currentLocation() {
    Guard<ForcedCriticalSection> guard(settingsLock());
    return Exception::ErrorLogLocation;
}

// Closes the descriptor, releasing its lock first if it holds one (explicitly: a child forked
// meanwhile would otherwise keep the lock alive through its copy of the descriptor).
class LogFile {
public:
    explicit LogFile(int fd) : m_fd(fd) {}
    ~LogFile() { close(); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    int fd() const { return m_fd; }
    void setLocked() { m_locked = true; }
    void close() {
        if (m_fd >= 0) {
            if (m_locked) {
                setWholeFileLock(m_fd, F_UNLCK);
            }
            ::close(m_fd);
            m_fd = -1;
            m_locked = false;
        }
    }

private:
    int m_fd;
    bool m_locked = false;
};

// Private to the user, and never through a symbolic link planted in the log's place.
int openLog(const char* path) {
    int fd;
    do {
        fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return std::string();
}

// The user's state folder: $XDG_STATE_HOME, or ~/.local/state (a relative XDG_STATE_HOME is
// ignored, as the XDG rules say). Empty when there is no home either.
std::string stateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return state;
    }
    const std::string home = homeFolder();
    return home.empty() ? home : home + "/.local/state";
}

// The default log, its folders created on the way; the last one, ours, is private to the user.
std::string defaultLogPath() {
    std::string folder = stateFolder();
    if (folder.empty()) {
        return folder;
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

std::string systemHost() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) {
        return std::string();
    }
    return detail::hostField(name);
}

// The local time without its line end; empty when it cannot be had.
std::string timeText() {
    std::tm now{};
    char text[detail::kAscTimeSize];
    if (!detail::currentLocalTime(now) || !detail::formatAscTime(now, text)) {
        return std::string();
    }
    return std::string(text, 24);
}

// "[time] host.pid.tid: ", with ".mmm" after the time while "LogsIncludeMsecs" is active.
std::string lineHead() {
    const std::string time = timeText();
    const std::string host = systemHost();
    const int pid = ::getpid();
    const auto tid = static_cast<std::uint32_t>(::gettid());
    char head[256];
    int length;
    if (Exception::isDebugTargetActive("LogsIncludeMsecs")) {
        const std::uint64_t millis = util::getMillisecondsUTC() % 1000;
        length = formatBounded(head, sizeof head, "[%hs].%.3llu %hs.%d.%lu: ",
                               formatArgs(time.c_str(), millis, host.c_str(), pid, tid));
    } else {
        length = formatBounded(head, sizeof head, "[%hs] %hs.%d.%lu: ",
                               formatArgs(time.c_str(), host.c_str(), pid, tid));
    }
    return length < 0 ? std::string() : std::string(head, static_cast<std::size_t>(length));
}

// Writes every byte, again after an interruption; no more than write(2), so a signal handler may call it.
bool writeAll(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::write(fd, data + done, size - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool isSameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// ---- The line of a signal handler: fixed buffers and async-signal-safe calls only

// Room for a path of the settings' size with the log's own names, and for a line.
constexpr std::size_t kFixedTextSize = Exception::MaxPathSize + 256;

// Text in a fixed buffer; what does not fit is cut.
class FixedText {
public:
    void add(const char* text) {
        for (; text != nullptr && *text != '\0' && m_length + 1 < sizeof m_text; ++text) {
            m_text[m_length++] = *text;
        }
        m_text[m_length] = '\0';
    }
    // The number in decimal, with leading zeros up to `width` digits.
    void add(unsigned long long value, int width) {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0 && count < 20);
        while (count < width && count < 20) {
            digits[count++] = '0';
        }
        char text[24];
        for (int i = 0; i < count; ++i) {
            text[i] = digits[count - 1 - i];
        }
        text[count] = '\0';
        add(text);
    }
    const char* c_str() const { return m_text; }
    std::size_t size() const { return m_length; }
    bool empty() const { return m_length == 0; }

private:
    char m_text[kFixedTextSize] = {};
    std::size_t m_length = 0;
};

// The time as the heads of the log write it ("Tue Dec 15 02:11:41 2026"), in UTC: the calendar
// reckoned from the days since 1970 without the C library's conversions, which take a lock.
void addUtcTime(FixedText& out) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    long long days = now.tv_sec / 86400;
    long long seconds = now.tv_sec % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    // Years of 400 from 1 March 0000, so that the leap day ends each year.
    const long long shifted = days + 719468;
    const long long era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const long long dayOfEra = shifted - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthFromMarch = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const long long month = monthFromMarch < 10 ? monthFromMarch + 2 : monthFromMarch - 10;  // 0 = January
    const long long year = yearOfEra + era * 400 + (month < 2 ? 1 : 0);
    out.add(kDays[((days % 7) + 11) % 7]);  // 1 January 1970 was a Thursday
    out.add(" ");
    out.add(kMonths[month]);
    out.add(" ");
    out.add(static_cast<unsigned long long>(day), 2);
    out.add(" ");
    out.add(static_cast<unsigned long long>(seconds / 3600), 2);
    out.add(":");
    out.add(static_cast<unsigned long long>(seconds / 60 % 60), 2);
    out.add(":");
    out.add(static_cast<unsigned long long>(seconds % 60), 2);
    out.add(" ");
    out.add(static_cast<unsigned long long>(year > 0 ? year : 0), 0);
}

// "[time UTC] host.pid.tid: ", the host cut at its first dot and in lower case as hostField does.
void addSignalLineHead(FixedText& out) {
    out.add("[");
    addUtcTime(out);
    out.add(" UTC] ");
    utsname system{};
    if (::uname(&system) == 0) {
        char host[sizeof system.nodename];
        std::size_t length = 0;
        for (; length + 1 < sizeof host && system.nodename[length] != '\0' && system.nodename[length] != '.';
             ++length) {
            const char c = system.nodename[length];
            host[length] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
        }
        host[length] = '\0';
        out.add(host);
    }
    out.add(".");
    out.add(static_cast<unsigned long long>(::getpid()), 0);
    out.add(".");
    out.add(static_cast<unsigned long long>(::gettid()), 0);
    out.add(": ");
}

// The log the settings name, else the default log (its folders made on the way), from the
// environment alone: the user database that defaultLogPath may consult is not safe here. Empty
// when there is none.
void signalLogPath(FixedText& path) {
    path.add(Exception::ErrorLogLocation);
    if (!path.empty()) {
        return;
    }
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        path.add(state);
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            return;
        }
        path.add(home);
        path.add("/.local/state");
    }
    // Each folder of the path, as defaultLogPath makes them; ours is private to the user.
    char folder[kFixedTextSize];
    const std::size_t length = std::min(path.size(), sizeof folder - 1);
    for (std::size_t i = 1; i <= length; ++i) {
        if (i == length || path.c_str()[i] == '/') {
            std::memcpy(folder, path.c_str(), i);
            folder[i] = '\0';
            ::mkdir(folder, 0755);
        }
    }
    path.add("/Veltrane");
    ::mkdir(path.c_str(), 0700);
    path.add("/VeltraneError.txt");
}

}  // namespace

// A thread's switch that silences its logging is not asked: it takes a lock.
void LogErrorFromSignal(const char* message) noexcept {
    FixedText path;
    signalLogPath(path);
    if (path.empty()) {
        return;
    }
    FixedText line;
    addSignalLineHead(line);
    line.add(detail::kStackPrefix);
    line.add(message != nullptr ? message : "NULL Message");
    line.add("\n");
    const int fd = openLog(path.c_str());
    if (fd < 0) {
        return;
    }
    // One try: the holder of the lock may be the very code the signal interrupted. An appended
    // line goes in with one write either way.
    const bool locked = setWholeFileLock(fd, F_WRLCK);
    writeAll(fd, line.c_str(), line.size());
    if (locked) {
        setWholeFileLock(fd, F_UNLCK);
    }
    ::close(fd);
}

void Exception::SetErrorLogLocation(const char* path, std::int64_t size) {
    try {
        Guard<ForcedCriticalSection> guard(settingsLock());
        if (size >= 1) {
            s_errorLogSize = size;
        }
        const char* source = path != nullptr ? path : "";
        const std::size_t length = std::min(std::strlen(source), std::size_t{MaxPathSize - 1});
        std::memcpy(ErrorLogLocation, source, length);
        ErrorLogLocation[length] = '\0';
    } catch (...) {
        // The settings never report their own failures.
    }
}

void Exception::SetErrorLogLocation(const char16_t* path, std::int64_t size) {
    try {
        // Paths are UTF-8; a unit that is no character becomes '?', so the conversion cannot fail.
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
        Guard<ForcedCriticalSection> guard(settingsLock());
        if (size >= -1) {
            s_errorLogSize = size;
        }
    } catch (...) {
    }
}

bool Exception::LockLogFile(int fd, bool lock) {
    if (fd < 0) {
        return false;
    }
    return setWholeFileLock(fd, lock ? F_WRLCK : F_UNLCK);
}

void Exception::CheckOldLogSize(const char* path, std::int64_t limit) {
    try {
        if (path == nullptr || path[0] == '\0') {
            path = ErrorLogLocation;
        }
        if (path[0] == '\0') {
            return;
        }
        if (limit <= 0) {
            limit = s_errorLogSize;
        }
        if (limit < 1) {
            return;
        }
        LogFile file(openLog(path));
        if (file.fd() < 0 || !LockLogFile(file.fd(), true)) {
            return;
        }
        file.setLocked();
        struct stat opened = {};
        struct stat named = {};
        // The rename happens under the lock, and only while the name still leads to the file this
        // call has locked: a writer that locked a log another writer has just rotated must not
        // rotate the fresh log in its turn, which would throw away the older generation.
        if (::fstat(file.fd(), &opened) != 0 || opened.st_size <= limit ||
            ::lstat(path, &named) != 0 || !isSameFile(opened, named)) {
            return;
        }
        std::string rotated(path, std::min(std::strlen(path), kRotatedStemBytes));
        rotated += ".001";
        // rename replaces an older ".001" in one step. A failed rename is left for a later line.
        ::rename(path, rotated.c_str());
    } catch (...) {
        // The log never reports its own failures.
    }
}

void Exception::MirrorErrorMessage(const char* path, std::int64_t limit, const char* prefix,
                                   const char16_t* message, bool force) {
    if (limit == 0 || IsThreadErrorLoggingDisabled() || (!m_mirrorToErrorLog && !force)) {
        return;
    }
    try {
        std::string target = path != nullptr && path != ErrorLogLocation ? path : "";
        if (target.empty()) {
            target = currentLocation();
        }
        if (target.empty()) {
            SetErrorLogLocation(defaultLogPath().c_str(), 0);
            target = currentLocation();
        }
        CheckOldLogSize(target.c_str(), limit);
        std::string line = lineHead();
        line += prefix != nullptr ? prefix : "NULL Method";
        if (message != nullptr) {
            detail::appendUtf8(line, message, std::char_traits<char16_t>::length(message));
        } else {
            line += "NULL Message";
        }
        line += '\n';

        for (int attempt = 1;; ++attempt) {
            LogFile file(openLog(target.c_str()));
            if (file.fd() < 0) {
                return;
            }
            if (LockLogFile(file.fd(), true)) {
                file.setLocked();
                writeAll(file.fd(), line.data(), line.size());
                return;
            }
            file.close();
            if (attempt == kLockAttempts) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(3 * attempt));
        }
    } catch (...) {
        // The log never reports its own failures: the line is lost and the caller goes on.
    }
}

}  // namespace kestrel
