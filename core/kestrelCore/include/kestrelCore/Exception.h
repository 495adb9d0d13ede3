// kestrel::Exception: the one error type of the system, its message stack, the catch protocol
// that every method follows, the error-log settings, warnings and debug targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "kestrel/BaseString.h"
#include "kestrel/FormatArgs.h"

namespace kestrel {

// A message that is taken as it stands, never as a format: the form for any text that is not a
// literal of the program (a server's answer, a file's content, a user's input).
struct PlainText {
    explicit PlainText(const char16_t* text) : wide(text) {}
    explicit PlainText(const char* text) : narrow(text) {}
    const char16_t* wide = nullptr;
    const char* narrow = nullptr;
};

// Formats of the catch protocol; each method that an error passes adds one line built from them.
extern const char16_t* const kexTestFailed;                 // "%ls: TestAndThrow test failed"
extern const char16_t* const kexCatchAndThrowKestrel;       // "%ls: Quillon exception rethrown"
extern const char16_t* const kexCatchAndThrowSevere;        // "%ls: Severe error thrown"
extern const char16_t* const kexCatchAndThrowClassKestrel;  // "%ls::%ls: Quillon exception rethrown"
extern const char16_t* const kexCatchAndThrowClassSevere;   // "%ls::%ls: Severe error thrown"
extern const char16_t* const kexCatchKestrel;               // "%ls: Quillon exception caught"
extern const char16_t* const kexCatchSevere;                // "%ls: Severe error caught"
extern const char16_t* const kexCatchClassKestrel;          // "%ls::%ls: Quillon exception caught"
extern const char16_t* const kexCatchClassSevere;           // "%ls::%ls: Severe error caught"
extern const char16_t* const kexDestructorCaught;           // "%ls::~%ls: Quillon exception suppressed"
extern const char16_t* const kexDestructorThrown;           // "%ls::~%ls: Quillon exception rethrown"
extern const char16_t* const kexDestructorSevereCaught;     // "%ls::~%ls: Severe error suppressed"
extern const char16_t* const kexDestructorSevereThrown;     // "%ls::~%ls: Severe error thrown"
// The first message of an error whose own message could not be kept for lack of memory; the
// error keeps it without allocating.
extern const char16_t* const kexMessageNotKept;
// Whether a message is a frame: a line of the catch protocol above ("...: Quillon exception
// rethrown", "...: Severe error caught" and the like), which says where an error went rather than
// what failed. A null text is none.
bool isFrameMessage(const char16_t* text);

class Exception {
public:
    struct MessageEntry {
        WideString message;
        WideString location;
    };

    // An empty stack.
    Exception();
    // The first message, formatted; it reaches the error log during construction.
    template <class... A>
    explicit Exception(const char16_t* format, const A&... args) {
        SetMessageOnStack(format, formatArgs(args...));
    }
    template <class... A>
    explicit Exception(const char* format, const A&... args) {
        SetMessageOnStack(format, formatArgs(args...));
    }
    // The first message, taken as it stands.
    explicit Exception(PlainText text);

    Exception(const Exception& other);
    Exception& operator=(const Exception& other);
    virtual ~Exception();

    // Throws a copy of this object as its own most-derived type.
    [[noreturn]] virtual void rethrow() const;
    virtual const char16_t* GetExceptionName() const;

    // ---- Adding and changing messages
    template <class... A>
    void appendMessage(const char16_t* format, const A&... args) {
        SetMessageOnStack(format, formatArgs(args...));
    }
    template <class... A>
    void appendMessage(const char* format, const A&... args) {
        SetMessageOnStack(format, formatArgs(args...));
    }
    void appendMessage(PlainText text);

    // Reformats entry `index` in place (no log line); nothing when index is out of range.
    template <class... A>
    void setErrorMessage(unsigned int index, const char16_t* format, const A&... args) {
        UpdateMessageOnStack(index, format, formatArgs(args...));
    }
    void defineLocation(const char16_t* location);
    void defineLocation(const char* location);
    void setLocation(unsigned int index, const char16_t* location);
    void addHRESULTErrorToStack(int hr);
    void setDelayedLogging(bool delayed) { m_delayedLogging = delayed; }
    void markHasTracedProtocolStateInfo() { m_tracedProtocolStateInfo = true; }
    bool hasTracedProtocolStateInfo() const { return m_tracedProtocolStateInfo; }
    void clear() { CleanAll(); }

    // ---- Reading
    // The first message, or null when the stack is empty.
    const char16_t* what() const;
    unsigned int getMessageTotal() const { return static_cast<unsigned int>(entryCount()); }
    // The message of entry `index`; an empty text when out of range.
    const char16_t* getErrorMessage(unsigned int index) const;
    const char16_t* getErrorMessageBlock(const char16_t* separator);
    // The same without the frames (isFrameMessage): what the user reads of the error. An error of
    // frames alone gives its first message.
    const char16_t* getCauseMessageBlock(const char16_t* separator);
    const char* getCharErrorMessageBlock(const char* separator);
    void dumpStack(std::vector<WideString>& messages, std::vector<WideString>& locations,
                   bool clearAfter);
    void mirrorAllMessages();

    // ---- The catch protocol
    void appendCaughtClass(const char16_t* cls, const char16_t* method);
    void appendSevereCaught(const char16_t* where);
    void appendSevereCaughtClass(const char16_t* cls, const char16_t* method);
    void appendCaughtAndThrownClass(const char16_t* cls, const char16_t* method);
    void appendSevereCaughtAndThrownClass(const char16_t* cls, const char16_t* method);

    void catchMessage(const char16_t* where);
    void catchClass(const char16_t* cls, const char16_t* method);
    template <class... A>
    void catchGeneric(const char16_t* format, const A&... args) {
        catchGenericV(format, formatArgs(args...));
    }
    static void catchSevere(const char16_t* where);
    static void catchSevereClass(const char16_t* cls, const char16_t* method);
    template <class... A>
    static void catchSevereGeneric(const char16_t* format, const A&... args) {
        catchSevereGenericV(format, formatArgs(args...));
    }

    [[noreturn]] void rethrowMessage(const char16_t* where);
    [[noreturn]] void rethrowClass(const char16_t* cls, const char16_t* method);
    template <class... A>
    [[noreturn]] void rethrowGeneric(const char16_t* format, const A&... args) {
        rethrowGenericV(format, formatArgs(args...));
    }
    [[noreturn]] static void throwSevere(const char16_t* where);
    [[noreturn]] static void throwSevereClass(const char16_t* cls, const char16_t* method);
    template <class... A>
    [[noreturn]] static void throwSevereGeneric(const char16_t* format, const A&... args) {
        throwSevereGenericV(format, formatArgs(args...));
    }

    // While another exception propagates these log the error as suppressed and return; otherwise
    // they log it as rethrown and throw.
    void rethrowDestructor(const char16_t* cls);
    static void throwSevereDestructor(const char16_t* cls);
    // Destructors of this system never let an exception out (they are noexcept): they record the
    // error as suppressed, whether or not another exception propagates.
    void suppressInDestructor(const char16_t* cls) noexcept;
    static void suppressSevereInDestructor(const char16_t* cls) noexcept;

    // ---- Error log settings
    static constexpr std::int64_t DefaultLogSize = 1000000;
    static constexpr std::int64_t LargeErrorLogSize = 10000000;
    static constexpr std::uint32_t MaxPathSize = 1024;
    static char ErrorLogLocation[MaxPathSize];
    static std::int64_t s_errorLogSize;
    static bool m_mirrorToErrorLog;

    static void SetErrorLogLocation(const char* path, std::int64_t size);
    static void SetErrorLogLocation(const char16_t* path, std::int64_t size);
    static void SetErrorLogSize(std::int64_t size);
    static void SetMirrorErrorLog(bool mirror) { m_mirrorToErrorLog = mirror; }
    static bool GetMirrorErrorLog() { return m_mirrorToErrorLog; }
    static void ResetClass() { m_mirrorToErrorLog = false; }

    // ---- Warnings, debug lines and caller-named logs
    // Every line goes to a log file, never to a console. Warnings and debug lines go to the error
    // log; log and logClass to the file and size limit the caller names.
    template <class... A>
    static void warn(const char16_t* format, const A&... args) {
        warnV(format, formatArgs(args...));
    }
    template <class... A>
    static void warn(const char* format, const A&... args) {
        warnV(format, formatArgs(args...));
    }
    template <class... A>
    static void swigwarn(const char16_t* format, const A&... args) {
        warnV(format, formatArgs(args...));
    }
    template <class... A>
    static void swigwarn(const char* format, const A&... args) {
        warnV(format, formatArgs(args...));
    }
    // "WARN: cls::method: text".
    template <class... A>
    static void warnClass(const char16_t* cls, const char16_t* method, const char16_t* format,
                          const A&... args) {
        warnClassV(cls, method, format, formatArgs(args...));
    }
    // "DEBUG: target: text", only while the target is active; nothing is formatted otherwise.
    template <class... A>
    static void debug(const char16_t* target, const char16_t* format, const A&... args) {
        if (s_debugTargets.m_anyTargetOn) {
            vDebug(target, format, formatArgs(args...));
        }
    }
    template <class... A>
    static void debug(const char* target, const char* format, const A&... args) {
        if (s_debugTargets.m_anyTargetOn) {
            vDebug(target, format, formatArgs(args...));
        }
    }
    static void vDebug(const char16_t* target, const char16_t* format, FormatArgs args);
    static void vDebug(const char* target, const char* format, FormatArgs args);
    // "DEBUG: cls::method: target: text", only while the target is active.
    template <class... A>
    static void debugClass(const char16_t* cls, const char16_t* method, const char16_t* target,
                           const char16_t* format, const A&... args) {
        if (s_debugTargets.m_anyTargetOn) {
            debugClassV(cls, method, target, format, formatArgs(args...));
        }
    }
    // "word: text" to the file `path` with the size limit `limit`.
    template <class... A>
    static void log(const char* path, std::int64_t limit, const char* word, const char* format,
                    const A&... args) {
        logV(path, limit, word, format, formatArgs(args...));
    }
    template <class... A>
    static void log(const char* path, std::int64_t limit, const char16_t* word,
                    const char16_t* format, const A&... args) {
        logV(path, limit, word, format, formatArgs(args...));
    }
    // "word: cls::method: text" to the file `path` with the size limit `limit`.
    template <class... A>
    static void logClass(const char* path, std::int64_t limit, const char16_t* cls,
                         const char16_t* method, const char16_t* word, const char16_t* format,
                         const A&... args) {
        logClassV(path, limit, cls, method, word, format, formatArgs(args...));
    }
    // Tracing is part of the interface but writes nothing.
    template <class... A>
    static void trace(const char16_t*, const A&...) {}
    template <class... A>
    static void trace(const char*, const A&...) {}
    template <class... A>
    static void traceClass(const char16_t*, const char16_t*, const char16_t*, const A&...) {}
    static void traceCallStack(std::FILE*) {}

    // ---- Debug targets: named switches for debug output, off unless a caller switches them on.
    // The tables of names are private to the source; the inline debug calls look only at the flag.
    struct CDebugTargets {
        // Set once any target has been switched on; never cleared.
        bool m_anyTargetOn = false;
    };
    static CDebugTargets s_debugTargets;

    static bool isDebugTargetActive(const char* name);
    static bool isDebugTargetActive(const char16_t* name);
    static bool isDebugTargetActiveInternal(const char* name);
    static bool isDebugTargetActiveInternal(const char16_t* name);
    static void setDebugTarget(const char* name, bool on);
    static void setDebugTarget(const char16_t* name, bool on);

    // ---- Silencing the error log for the calling thread
    // true adds one "off" for the calling thread, false takes one away; logging from the thread is
    // off while it has any.
    static void DisableThreadErrorLogging(bool disable);
    static bool IsThreadErrorLoggingDisabled();

protected:
    void SetMessageOnStack(const char16_t* format, FormatArgs args);
    void SetMessageOnStack(const char* format, FormatArgs args);
    void UpdateMessageOnStack(unsigned int index, const char16_t* format, FormatArgs args);
    void CleanAll();

    // Appends one line to the error log; never fails into its caller.
    static void MirrorErrorMessage(const char* path, std::int64_t limit, const char* prefix,
                                   const char16_t* message, bool force);

private:
    static void warnV(const char16_t* format, FormatArgs args);
    static void warnV(const char* format, FormatArgs args);
    static void warnClassV(const char16_t* cls, const char16_t* method, const char16_t* format,
                           FormatArgs args);
    static void debugClassV(const char16_t* cls, const char16_t* method, const char16_t* target,
                            const char16_t* format, FormatArgs args);
    static void logV(const char* path, std::int64_t limit, const char* word, const char* format,
                     FormatArgs args);
    static void logV(const char* path, std::int64_t limit, const char16_t* word,
                     const char16_t* format, FormatArgs args);
    static void logClassV(const char* path, std::int64_t limit, const char16_t* cls,
                          const char16_t* method, const char16_t* word, const char16_t* format,
                          FormatArgs args);
    // Renames the log to its ".001" name once it has grown past the limit.
    static void CheckOldLogSize(const char* path, std::int64_t limit);
    // Takes (lock true) or releases the exclusive lock on the whole file, without waiting.
    static bool LockLogFile(int fd, bool lock);

    void AssignFrom(const Exception& other);
    // Adds the message that `build` writes into its text (returning whether it was cut short); see
    // Exception.cpp for what a failed allocation does.
    template <class Build>
    void addMessage(Build&& build);
    // The entries as the readers see them: the stack, or the fixed text alone when the first
    // message could not be kept.
    std::size_t entryCount() const { return m_messageLost ? 1 : m_messageStack.size(); }
    const char16_t* messageAt(std::size_t index) const;
    [[noreturn]] void throwCopy() const;
    void pushEntry(const char16_t* text, std::size_t length, bool truncated);
    void catchGenericV(const char16_t* format, FormatArgs args);
    [[noreturn]] void rethrowGenericV(const char16_t* format, FormatArgs args);
    static void catchSevereGenericV(const char16_t* format, FormatArgs args);
    [[noreturn]] static void throwSevereGenericV(const char16_t* format, FormatArgs args);
    void appendFormattedOrFallback(const char16_t* constant, const char16_t* format,
                                   FormatArgs args);

    std::vector<MessageEntry> m_messageStack;
    // The first message could not be kept for lack of memory: the stack is empty and
    // kexMessageNotKept stands for that message until a later message is added.
    bool m_messageLost = false;
    bool m_delayedLogging = false;
    bool m_tracedProtocolStateInfo = false;
    NarrowString m_charBlock;
    WideString m_wideBlock;
};

}  // namespace kestrel
