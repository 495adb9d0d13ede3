// The exception record: its message stack, the joined views of it and the throwing helpers of the
// header templates.
#include "kestrelCore/Exception.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "BoundedFormat.h"
#include "ErrorLogPrefix.h"
#include "Utf.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel {

const char16_t* const kexMessageNotKept = u"No more memory is available: the message of this error could not be kept";

namespace {

using detail::kStackPrefix;
const char* const kStackPrefixTruncated = "Kestrel Error Truncated: ";
const char* const kHresultPrefix = "AddHRESULTErrorToStack: ";

constexpr int E_FAIL_CODE = static_cast<int>(0x80004005u);

// What a message becomes when its format cannot be applied at all: the fixed marker and the
// format itself (a literal of the program), never a half-formatted text.
std::u16string unformattable(const char16_t* format) {
    std::u16string text = u"(unable to format message)";
    if (format != nullptr) {
        text += u": ";
        text += format;
    }
    return text;
}

std::u16string unformattable(const char* format) {
    std::u16string text = u"(unable to format message)";
    std::u16string wideFormat;
    if (format != nullptr && detail::appendUtf16(wideFormat, format, std::strlen(format))) {
        text += u": ";
        text += wideFormat;
    }
    return text;
}

// Runs a change of the record whose allocations may fail as std::bad_alloc; such a failure leaves
// as the system's memory error.
template <class Body>
void reportingMemory(Body&& body) {
    try {
        body();
    } catch (const std::bad_alloc&) {
        throw MemoryException(1, 0);
    }
}

}  // namespace

Exception::Exception() = default;

Exception::Exception(PlainText text) {
    appendMessage(text);
}

Exception::Exception(const Exception& other) {
    AssignFrom(other);
}

Exception& Exception::operator=(const Exception& other) {
    if (this != &other) {
        AssignFrom(other);
    }
    return *this;
}

Exception::~Exception() {
    guardedDestructor(u"Exception", [this] {
        if (m_delayedLogging) {
            mirrorAllMessages();
        }
        CleanAll();
    });
}

// A copy is made wherever an error is rethrown, so it never fails: one that cannot copy the stack
// keeps the fixed text of a message that could not be kept.
void Exception::AssignFrom(const Exception& other) {
    m_tracedProtocolStateInfo = other.m_tracedProtocolStateInfo;
    m_charBlock = static_cast<const char*>(nullptr);
    m_wideBlock = static_cast<const char16_t*>(nullptr);
    try {
        m_messageStack = other.m_messageStack;
        m_messageLost = other.m_messageLost;
    } catch (const std::bad_alloc&) {
        m_messageStack.clear();
        m_messageLost = true;
    } catch (const MemoryException&) {
        m_messageStack.clear();
        m_messageLost = true;
    }
}

void Exception::rethrow() const {
    throw *this;
}

const char16_t* Exception::GetExceptionName() const {
    return u"Quillon exception";
}

// ---- Adding messages

void Exception::pushEntry(const char16_t* text, std::size_t length, bool truncated) {
    if (m_messageLost) {
        // The fixed text becomes a real entry, so that the new message follows it.
        MessageEntry lost;
        lost.message = kexMessageNotKept;
        lost.location = u"";
        m_messageStack.push_back(std::move(lost));
        m_messageLost = false;
    }
    MessageEntry entry;
    entry.message.assign(text, static_cast<std::uint32_t>(length));
    entry.location = u"";
    m_messageStack.push_back(std::move(entry));
    if (!m_delayedLogging) {
        MirrorErrorMessage(ErrorLogLocation, s_errorLogSize,
                           truncated ? kStackPrefixTruncated : kStackPrefix,
                           m_messageStack.back().message.c_str(), true);
    }
}

// Making an error never fails with another error: when the first message of an exception cannot
// be kept for lack of memory (its text, its entry or the stack's room), the fixed text
// kexMessageNotKept, which needs no allocation, stands for it, and the error keeps its kind. A
// later message that cannot be added fails as the memory error and leaves the stack as it was.
template <class Build>
void Exception::addMessage(Build&& build) {
    const bool first = entryCount() == 0;
    try {
        std::u16string text;
        const bool truncated = build(text);
        pushEntry(text.data(), text.size(), truncated);
        return;
    } catch (const std::bad_alloc&) {
        if (!first) {
            throw MemoryException(1, static_cast<int>(sizeof(MessageEntry)));
        }
    } catch (const MemoryException&) {
        if (!first) {
            throw;
        }
    }
    m_messageLost = true;
    if (!m_delayedLogging) {
        MirrorErrorMessage(ErrorLogLocation, s_errorLogSize, kStackPrefix, kexMessageNotKept, true);
    }
}

void Exception::SetMessageOnStack(const char16_t* format, FormatArgs args) {
    addMessage([&](std::u16string& text) {
        const detail::FormatOutcome outcome = detail::boundedFormat(format, args, text);
        if (outcome == detail::FormatOutcome::Failed) {
            text = unformattable(format);
        }
        return outcome == detail::FormatOutcome::Truncated;
    });
}

void Exception::SetMessageOnStack(const char* format, FormatArgs args) {
    addMessage([&](std::u16string& text) {
        std::string narrow;
        const detail::FormatOutcome outcome = detail::boundedFormat(format, args, narrow);
        text = outcome == detail::FormatOutcome::Failed ? unformattable(format) : detail::widenMessage(narrow);
        return outcome == detail::FormatOutcome::Truncated;
    });
}

void Exception::appendMessage(PlainText text) {
    addMessage([&](std::u16string& wide) {
        if (text.narrow != nullptr) {
            wide = detail::widenMessage(std::string(text.narrow));
        } else if (text.wide != nullptr) {
            wide = text.wide;
        }
        return false;
    });
}

void Exception::UpdateMessageOnStack(unsigned int index, const char16_t* format, FormatArgs args) {
    if (index >= m_messageStack.size()) {
        return;
    }
    reportingMemory([&] {
        std::u16string text;
        if (detail::boundedFormat(format, args, text) == detail::FormatOutcome::Failed) {
            text = unformattable(format);
        }
        m_messageStack[index].message.assign(text.data(), static_cast<std::uint32_t>(text.size()));
    });
}

void Exception::defineLocation(const char16_t* location) {
    if (!m_messageStack.empty()) {
        m_messageStack.back().location = location;
    }
}

void Exception::defineLocation(const char* location) {
    if (m_messageStack.empty()) {
        return;
    }
    reportingMemory([&] {
        std::u16string wide =
            location != nullptr ? detail::widenMessage(std::string(location)) : std::u16string();
        m_messageStack.back().location.assign(wide.data(), static_cast<std::uint32_t>(wide.size()));
    });
}

void Exception::setLocation(unsigned int index, const char16_t* location) {
    if (index < m_messageStack.size()) {
        m_messageStack[index].location = location;
    }
}

// Linux has no message table for HRESULT codes, so every code other than 0 and E_FAIL takes the
// "not found" path: nothing is pushed and the log says so.
void Exception::addHRESULTErrorToStack(int hr) {
    if (hr != 0 && hr != E_FAIL_CODE) {
        MirrorErrorMessage(ErrorLogLocation, s_errorLogSize, kHresultPrefix, u"HR not found", true);
    }
    if (!m_delayedLogging) {
        MirrorErrorMessage(ErrorLogLocation, s_errorLogSize, kHresultPrefix, u"", true);
    }
}

void Exception::CleanAll() {
    m_messageStack.clear();
    m_messageLost = false;
}

// ---- Reading

const char16_t* Exception::messageAt(std::size_t index) const {
    if (m_messageLost) {
        return kexMessageNotKept;
    }
    const char16_t* text = m_messageStack[index].message.c_str();
    return text != nullptr ? text : u"";
}

const char16_t* Exception::what() const {
    return entryCount() == 0 ? nullptr : messageAt(0);
}

const char16_t* Exception::getErrorMessage(unsigned int index) const {
    return index < entryCount() ? messageAt(index) : u"";
}

const char16_t* Exception::getErrorMessageBlock(const char16_t* separator) {
    m_wideBlock = u"";
    for (std::size_t i = 0; i < entryCount(); ++i) {
        if (i > 0 && separator != nullptr) {
            m_wideBlock += separator;
        }
        m_wideBlock += messageAt(i);
    }
    return m_wideBlock.c_str();
}

const char16_t* Exception::getCauseMessageBlock(const char16_t* separator) {
    m_wideBlock = u"";
    bool first = true;
    for (std::size_t i = 0; i < entryCount(); ++i) {
        if (isFrameMessage(messageAt(i))) {
            continue;
        }
        if (!first && separator != nullptr) {
            m_wideBlock += separator;
        }
        m_wideBlock += messageAt(i);
        first = false;
    }
    if (first && entryCount() > 0) {
        m_wideBlock = messageAt(0);
    }
    return m_wideBlock.c_str();
}

const char* Exception::getCharErrorMessageBlock(const char* separator) {
    try {
        std::string block;
        for (std::size_t i = 0; i < entryCount(); ++i) {
            if (i > 0 && separator != nullptr) {
                block += separator;
            }
            const char16_t* message = messageAt(i);
            detail::appendUtf8(block, message, std::char_traits<char16_t>::length(message));
        }
        m_charBlock.assign(block.c_str(), static_cast<std::uint32_t>(block.size()));
    } catch (...) {
        m_charBlock = "Failed to convert exception messages";
    }
    return m_charBlock.c_str();
}

void Exception::dumpStack(std::vector<WideString>& messages, std::vector<WideString>& locations,
                          bool clearAfter) {
    messages.resize(entryCount());
    locations.resize(entryCount());
    for (std::size_t i = 0; i < m_messageStack.size(); ++i) {
        messages[i] = m_messageStack[i].message;
        locations[i] = m_messageStack[i].location;
    }
    if (m_messageLost) {
        messages[0] = kexMessageNotKept;
        locations[0] = u"";
    }
    if (clearAfter) {
        CleanAll();
    }
}

void Exception::mirrorAllMessages() {
    for (std::size_t i = 0; i < entryCount(); ++i) {
        MirrorErrorMessage(ErrorLogLocation, s_errorLogSize, kStackPrefix, messageAt(i), true);
    }
}

// ---- Throwing helpers of the header templates

void throwMemoryException(int count, int size) {
    throw MemoryException(count, size);
}

void throwNullDereference() {
    throw Exception(u"Cannot dereference a NULL pointer");
}

void throwInvalidIndex(int index, int last) {
    throw InvalidIndexException(index, last);
}

void throwError(const char16_t* text) {
    throw Exception(PlainText(text));
}

void rethrowAsError(const char16_t* failure) {
    try {
        throw;
    } catch (Exception&) {
        throw;
    } catch (...) {
        throw Exception(PlainText(failure));
    }
}

void throwUnableToConvertCharacter(unsigned int unit) {
    throw Exception(u"Unable to convert character 0x%x", unit);
}

namespace {
std::string errnoText(int error) {
    char buffer[256];
    // The GNU form returns a pointer that may or may not be the buffer.
    return std::string(strerror_r(error, buffer, sizeof buffer));
}
}  // namespace

void throwUnableToFormat(const char16_t* format) {
    int error = errno;
    throw Exception(u"Unable to format: %ls (%hs)", format, errnoText(error).c_str());
}

void throwUnableToFormat(const char* format) {
    int error = errno;
    std::u16string wideFormat;
    if (format != nullptr && !detail::appendUtf16(wideFormat, format, std::strlen(format))) {
        wideFormat.assign(1, u'?');
    }
    throw Exception(u"Unable to format: %ls (%hs)", format != nullptr ? wideFormat.c_str() : nullptr,
                    errnoText(error).c_str());
}

}  // namespace kestrel
