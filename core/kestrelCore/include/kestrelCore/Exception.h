// kestrel::Exception: the one error type of the system, its message stack, the catch protocol
// that every method follows, and the error-log settings.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/BaseString.h"
#include "kestrelCore/Format.h"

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
    unsigned int getMessageTotal() const { return static_cast<unsigned int>(m_messageStack.size()); }
    // The message of entry `index`; an empty text when out of range.
    const char16_t* getErrorMessage(unsigned int index) const;
    const char16_t* getErrorMessageBlock(const char16_t* separator);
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

protected:
    void SetMessageOnStack(const char16_t* format, FormatArgs args);
    void SetMessageOnStack(const char* format, FormatArgs args);
    void UpdateMessageOnStack(unsigned int index, const char16_t* format, FormatArgs args);
    void CleanAll();

    // Appends one line to the error log; never fails into its caller.
    static void MirrorErrorMessage(const char* path, std::int64_t limit, const char* prefix,
                                   const char16_t* message, bool force);

private:
    void AssignFrom(const Exception& other);
    [[noreturn]] void throwCopy() const;
    void pushEntry(const char16_t* text, std::size_t length, bool truncated);
    void catchGenericV(const char16_t* format, FormatArgs args);
    [[noreturn]] void rethrowGenericV(const char16_t* format, FormatArgs args);
    static void catchSevereGenericV(const char16_t* format, FormatArgs args);
    [[noreturn]] static void throwSevereGenericV(const char16_t* format, FormatArgs args);
    void appendFormattedOrFallback(const char16_t* constant, const char16_t* format,
                                   FormatArgs args);

    std::vector<MessageEntry> m_messageStack;
    bool m_delayedLogging = false;
    bool m_tracedProtocolStateInfo = false;
    NarrowString m_charBlock;
    WideString m_wideBlock;
};

}  // namespace kestrel
