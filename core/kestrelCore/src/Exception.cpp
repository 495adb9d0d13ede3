// The exception record: its message stack, the joined views of it and the throwing helpers of the
// header templates.
#include "kestrelCore/Exception.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "BoundedFormat.h"
#include "Utf.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel {
namespace {

const char* const kStackPrefix = "Kestrel Error: ";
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

void Exception::AssignFrom(const Exception& other) {
    m_messageStack = other.m_messageStack;
    m_tracedProtocolStateInfo = other.m_tracedProtocolStateInfo;
    m_charBlock = static_cast<const char*>(nullptr);
    m_wideBlock = static_cast<const char16_t*>(nullptr);
}

void Exception::rethrow() const {
    throw *this;
}

const char16_t* Exception::GetExceptionName() const {
    return u"Quillon exception";
}

// ---- Adding messages

void Exception::pushEntry(const char16_t* text, std::size_t length, bool truncated) {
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

void Exception::SetMessageOnStack(const char16_t* format, FormatArgs args) {
    std::u16string text;
    detail::FormatOutcome outcome = detail::boundedFormat(format, args, text);
    if (outcome == detail::FormatOutcome::Failed) {
        text = unformattable(format);
    }
    pushEntry(text.data(), text.size(), outcome == detail::FormatOutcome::Truncated);
}

void Exception::SetMessageOnStack(const char* format, FormatArgs args) {
    std::string narrow;
    detail::FormatOutcome outcome = detail::boundedFormat(format, args, narrow);
    std::u16string text =
        outcome == detail::FormatOutcome::Failed ? unformattable(format)
                                                 : detail::widenMessage(narrow);
    pushEntry(text.data(), text.size(), outcome == detail::FormatOutcome::Truncated);
}

void Exception::appendMessage(PlainText text) {
    if (text.narrow != nullptr) {
        std::u16string wide = detail::widenMessage(std::string(text.narrow));
        pushEntry(wide.data(), wide.size(), false);
        return;
    }
    const char16_t* wide = text.wide != nullptr ? text.wide : u"";
    pushEntry(wide, std::char_traits<char16_t>::length(wide), false);
}

void Exception::UpdateMessageOnStack(unsigned int index, const char16_t* format, FormatArgs args) {
    if (index >= m_messageStack.size()) {
        return;
    }
    std::u16string text;
    if (detail::boundedFormat(format, args, text) == detail::FormatOutcome::Failed) {
        text = unformattable(format);
    }
    m_messageStack[index].message.assign(text.data(), static_cast<std::uint32_t>(text.size()));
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
    std::u16string wide =
        location != nullptr ? detail::widenMessage(std::string(location)) : std::u16string();
    m_messageStack.back().location.assign(wide.data(), static_cast<std::uint32_t>(wide.size()));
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
}

// ---- Reading

const char16_t* Exception::what() const {
    return m_messageStack.empty() ? nullptr : m_messageStack.front().message.c_str();
}

const char16_t* Exception::getErrorMessage(unsigned int index) const {
    if (index >= m_messageStack.size()) {
        return u"";
    }
    const char16_t* text = m_messageStack[index].message.c_str();
    return text != nullptr ? text : u"";
}

const char16_t* Exception::getErrorMessageBlock(const char16_t* separator) {
    m_wideBlock = u"";
    for (std::size_t i = 0; i < m_messageStack.size(); ++i) {
        if (i > 0 && separator != nullptr) {
            m_wideBlock += separator;
        }
        m_wideBlock += m_messageStack[i].message;
    }
    return m_wideBlock.c_str();
}

const char* Exception::getCharErrorMessageBlock(const char* separator) {
    try {
        std::string block;
        for (std::size_t i = 0; i < m_messageStack.size(); ++i) {
            if (i > 0 && separator != nullptr) {
                block += separator;
            }
            const WideString& message = m_messageStack[i].message;
            detail::appendUtf8(block, message.c_str(), message.getLength());
        }
        m_charBlock.assign(block.c_str(), static_cast<std::uint32_t>(block.size()));
    } catch (...) {
        m_charBlock = "Failed to convert exception messages";
    }
    return m_charBlock.c_str();
}

void Exception::dumpStack(std::vector<WideString>& messages, std::vector<WideString>& locations,
                          bool clearAfter) {
    messages.resize(m_messageStack.size());
    locations.resize(m_messageStack.size());
    for (std::size_t i = 0; i < m_messageStack.size(); ++i) {
        messages[i] = m_messageStack[i].message;
        locations[i] = m_messageStack[i].location;
    }
    if (clearAfter) {
        CleanAll();
    }
}

void Exception::mirrorAllMessages() {
    for (const MessageEntry& entry : m_messageStack) {
        MirrorErrorMessage(ErrorLogLocation, s_errorLogSize, kStackPrefix, entry.message.c_str(),
                           true);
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
