// Warnings, debug lines and caller-named logs; the debug targets; the per-thread switch that
// silences the error log.
#include <unistd.h>

#include <atomic>
#include <map>
#include <new>
#include <string>
#include <type_traits>

#include "BoundedFormat.h"
#include "Utf.h"
#include "kestrel/Guard.h"
#include "kestrel/HashMap.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrelCore/Exception.h"

namespace kestrel {

Exception::CDebugTargets Exception::s_debugTargets;

namespace {

// The debug targets by name, narrow and wide, and whether each is on.
std::map<std::string, bool> s_narrowDebugTargets;
std::map<std::u16string, bool> s_wideDebugTargets;

const char* const kWarnPrefix = "WARN: ";
const char* const kWarnPrefixTruncated = "WARN Truncated: ";
const char* const kDebugPrefix = "DEBUG: ";
const char* const kDebugPrefixTruncated = "DEBUG Truncated: ";

// ---- Building a line's text

// The text of a line, built in one or more formatting steps. A step that was cut short for lack
// of memory marks the line truncated; a step that cannot be applied at all leaves no text.
struct LineText {
    std::u16string text;
    bool truncated = false;
    bool failed = false;

    // What the log writer gets: null (it writes "NULL Message") when a step failed.
    const char16_t* message() const { return failed ? nullptr : text.c_str(); }
};

// One formatting step into `out`; false when the line has failed, now or before.
template <class CharT>
bool formatStep(LineText& line, const CharT* format, FormatArgs args,
                std::basic_string<CharT>& out) {
    if (line.failed) {
        return false;
    }
    const detail::FormatOutcome outcome = detail::boundedFormat(format, args, out);
    line.failed = outcome == detail::FormatOutcome::Failed;
    line.truncated = line.truncated || outcome == detail::FormatOutcome::Truncated;
    return !line.failed;
}

// A wide step whose result becomes the line's text; its arguments may refer to the old text.
void compose(LineText& line, const char16_t* format, FormatArgs args) {
    std::u16string out;
    if (formatStep(line, format, args, out)) {
        line.text = std::move(out);
    }
}

LineText formatWide(const char16_t* format, FormatArgs args) {
    LineText line;
    formatStep(line, format, args, line.text);
    return line;
}

// Narrow texts are UTF-8; one that is not becomes a fixed marker.
LineText formatNarrowWidened(const char* format, FormatArgs args) {
    LineText line;
    std::string narrow;
    if (formatStep(line, format, args, narrow)) {
        line.text = detail::widenMessage(narrow);
    }
    return line;
}

// The prefix of log and logClass: the caller's word, then ": " or " Truncated: ". Empty when it
// cannot be built, which the writer shows as "NULL Method".
template <class CharT>
std::string wordPrefix(const CharT* word, bool truncated) {
    const char* format = truncated ? "%hs Truncated: " : "%hs: ";
    if constexpr (std::is_same_v<CharT, char16_t>) {
        format = truncated ? "%ls Truncated: " : "%ls: ";
    }
    std::string prefix;
    LineText state;
    formatStep(state, format, formatArgs(word), prefix);
    return state.failed ? std::string() : prefix;
}

// ---- The thread switch

// Threads whose error logging is off, one entry per disabling call. Never destroyed: any static
// destructor may still log, and every line asks this registry first.
struct ThreadLoggingRegistry {
    AutoCriticalSection lock;
    HashMap<std::uint32_t, bool> threads{31};
};

ThreadLoggingRegistry& threadRegistry() {
    static ThreadLoggingRegistry* const registry = new ThreadLoggingRegistry;
    return *registry;
}

// Lets the common case, no thread silenced, skip the lock.
std::atomic<bool> s_registryNotEmpty{false};

std::uint32_t currentThreadKey() {
    return static_cast<std::uint32_t>(::gettid());
}

}  // namespace

// ---- Warnings and debug lines

void Exception::warnV(const char16_t* format, FormatArgs args) {
    const LineText line = formatWide(format, args);
    MirrorErrorMessage(ErrorLogLocation, s_errorLogSize,
                       line.truncated ? kWarnPrefixTruncated : kWarnPrefix, line.message(), true);
}

void Exception::warnV(const char* format, FormatArgs args) {
    const LineText line = formatNarrowWidened(format, args);
    MirrorErrorMessage(ErrorLogLocation, s_errorLogSize,
                       line.truncated ? kWarnPrefixTruncated : kWarnPrefix, line.message(), true);
}

void Exception::warnClassV(const char16_t* cls, const char16_t* method, const char16_t* format,
                           FormatArgs args) {
    LineText line = formatWide(format, args);
    compose(line, u"%ls::%ls: %ls", formatArgs(cls, method, line.text.c_str()));
    MirrorErrorMessage(ErrorLogLocation, s_errorLogSize,
                       line.truncated ? kWarnPrefixTruncated : kWarnPrefix, line.message(), true);
}

void Exception::vDebug(const char16_t* target, const char16_t* format, FormatArgs args) {
    if (!isDebugTargetActive(target)) {
        return;
    }
    LineText line = formatWide(format, args);
    compose(line, u"%ls: %ls", formatArgs(target, line.text.c_str()));
    MirrorErrorMessage(ErrorLogLocation, s_errorLogSize,
                       line.truncated ? kDebugPrefixTruncated : kDebugPrefix, line.message(), true);
}

void Exception::vDebug(const char* target, const char* format, FormatArgs args) {
    if (!isDebugTargetActive(target)) {
        return;
    }
    // The narrow target and message are widened by the wide formatter's "%hs".
    LineText line;
    std::string narrow;
    formatStep(line, format, args, narrow);
    compose(line, u"%hs: %hs", formatArgs(target, narrow.c_str()));
    MirrorErrorMessage(ErrorLogLocation, s_errorLogSize,
                       line.truncated ? kDebugPrefixTruncated : kDebugPrefix, line.message(), true);
}

void Exception::debugClassV(const char16_t* cls, const char16_t* method, const char16_t* target,
                            const char16_t* format, FormatArgs args) {
    if (!isDebugTargetActive(target)) {
        return;
    }
    LineText line = formatWide(format, args);
    compose(line, u"%ls: %ls", formatArgs(target, line.text.c_str()));
    compose(line, u"%ls::%ls: %ls", formatArgs(cls, method, line.text.c_str()));
    MirrorErrorMessage(ErrorLogLocation, s_errorLogSize,
                       line.truncated ? kDebugPrefixTruncated : kDebugPrefix, line.message(), true);
}

// ---- Caller-named logs

void Exception::logV(const char* path, std::int64_t limit, const char* word, const char* format,
                     FormatArgs args) {
    const LineText line = formatNarrowWidened(format, args);
    const std::string prefix = wordPrefix(word, line.truncated);
    MirrorErrorMessage(path, limit, prefix.empty() ? nullptr : prefix.c_str(), line.message(),
                       true);
}

void Exception::logV(const char* path, std::int64_t limit, const char16_t* word,
                     const char16_t* format, FormatArgs args) {
    const LineText line = formatWide(format, args);
    const std::string prefix = wordPrefix(word, line.truncated);
    MirrorErrorMessage(path, limit, prefix.empty() ? nullptr : prefix.c_str(), line.message(),
                       true);
}

void Exception::logClassV(const char* path, std::int64_t limit, const char16_t* cls,
                          const char16_t* method, const char16_t* word, const char16_t* format,
                          FormatArgs args) {
    LineText line = formatWide(format, args);
    compose(line, u"%ls::%ls: %ls", formatArgs(cls, method, line.text.c_str()));
    const std::string prefix = wordPrefix(word, line.truncated);
    MirrorErrorMessage(path, limit, prefix.empty() ? nullptr : prefix.c_str(), line.message(),
                       true);
}

// ---- Debug targets

bool Exception::isDebugTargetActive(const char* name) {
    return s_debugTargets.m_anyTargetOn && name != nullptr && isDebugTargetActiveInternal(name);
}

bool Exception::isDebugTargetActive(const char16_t* name) {
    return s_debugTargets.m_anyTargetOn && name != nullptr && isDebugTargetActiveInternal(name);
}

bool Exception::isDebugTargetActiveInternal(const char* name) {
    if (name == nullptr) {
        return false;
    }
    const auto found = s_narrowDebugTargets.find(name);
    return found != s_narrowDebugTargets.end() && found->second;
}

bool Exception::isDebugTargetActiveInternal(const char16_t* name) {
    if (name == nullptr) {
        return false;
    }
    const auto found = s_wideDebugTargets.find(name);
    return found != s_wideDebugTargets.end() && found->second;
}

void Exception::setDebugTarget(const char* name, bool on) {
    if (name == nullptr) {
        return;
    }
    guarded(u"kestrel::Exception", u"setDebugTarget",
            [&] { s_narrowDebugTargets.insert_or_assign(name, on); });
    if (on) {
        s_debugTargets.m_anyTargetOn = true;
    }
}

void Exception::setDebugTarget(const char16_t* name, bool on) {
    if (name == nullptr) {
        return;
    }
    guarded(u"kestrel::Exception", u"setDebugTarget",
            [&] { s_wideDebugTargets.insert_or_assign(name, on); });
    if (on) {
        s_debugTargets.m_anyTargetOn = true;
    }
}

// ---- The thread switch

void Exception::DisableThreadErrorLogging(bool disable) {
    try {
        ThreadLoggingRegistry& registry = threadRegistry();
        Guard<AutoCriticalSection> guard(registry.lock);
        if (disable) {
            registry.threads.put(currentThreadKey(), true);
        } else {
            registry.threads.remove(currentThreadKey(), false);
        }
        s_registryNotEmpty = registry.threads.getCount() != 0;
    } catch (...) {
        // The switch then simply does not change.
    }
}

bool Exception::IsThreadErrorLoggingDisabled() {
    if (!s_registryNotEmpty) {
        return false;
    }
    try {
        ThreadLoggingRegistry& registry = threadRegistry();
        Guard<AutoCriticalSection> guard(registry.lock);
        return registry.threads.find(currentThreadKey()) != registry.threads.end();
    } catch (...) {
        return false;
    }
}

}  // namespace kestrel
