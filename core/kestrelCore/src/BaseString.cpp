// The two instances of kestrel::BaseString, made once for every deliverable, and the members that
// need the formatter and the number texts of kestrelCore.
#include "kestrel/BaseString.h"

#include <cstddef>

#include "kestrelCore/Format.h"
#include "kestrelCore/NumberText.h"

namespace kestrel {

template <class T>
BaseString<T>& BaseString<T>::operator+=(int value) requires std::is_same_v<T, char16_t> {
    char digits[24];
    util::Int64ToStr(value, digits, sizeof digits);
    append(digits, npos);
    return *this;
}

template <class T>
BaseString<T>& BaseString<T>::operator+=(unsigned int value) requires std::is_same_v<T, char16_t> {
    char digits[24];
    util::UInt64ToStr(value, digits, sizeof digits);
    append(digits, npos);
    return *this;
}

template <class T>
BaseString<T>& BaseString<T>::operator+=(double value) requires std::is_same_v<T, char16_t> {
    char text[80];
    util::doubleToString(value, text, sizeof text);
    append(text, npos);
    return *this;
}

template <class T>
bool BaseString<T>::argumentsReferToBuffer(FormatArgs args) const {
    for (std::size_t i = 0; i < args.count; ++i) {
        const FormatArg& arg = args.items[i];
        if ((arg.kind() == FormatArg::Kind::NarrowText && refersToBuffer(arg.asNarrow())) ||
            (arg.kind() == FormatArg::Kind::WideText && refersToBuffer(arg.asWide()))) {
            return true;
        }
    }
    return false;
}

// ---- Formatting

template <class T>
std::uint32_t BaseString<T>::measureFormat(const T* fmt, FormatArgs args) {
    const int size = formatLength(fmt, args);
    if (size < 0) {
        throwUnableToFormat(fmt);
    }
    return static_cast<std::uint32_t>(size);
}

template <class T>
void BaseString<T>::vformat(const T* fmt, FormatArgs args) {
    if (fmt == nullptr) {
        release();
        return;
    }
    if (refersToBuffer(fmt) || argumentsReferToBuffer(args)) {
        // The format or an argument would be overwritten while it is read: format into a new
        // string, then copy, keeping this string's buffer.
        BaseString result;
        result.vformat(fmt, args);
        assignUnits(result.m_buffer, result.m_length);
        return;
    }
    if (m_buffer == nullptr) {
        reserve(measureFormat(fmt, args) + 1, true);
    }
    for (;;) {
        const int written = formatBounded(m_buffer, m_capacity, fmt, args);
        if (written >= 0 && static_cast<std::uint32_t>(written) < m_capacity) {
            m_buffer[written] = 0;
            m_length = static_cast<std::uint32_t>(written);
            return;
        }
        // What the failed attempt wrote is no text: the string is empty should measuring throw.
        m_buffer[0] = 0;
        m_length = 0;
        const std::uint32_t needed =
            written >= 0 ? static_cast<std::uint32_t>(written) : measureFormat(fmt, args);
        if (needed < m_capacity) {
            // The measured text fits yet the bounded write failed: growing would not help.
            throwUnableToFormat(fmt);
        }
        reserve(needed + 1, true);
    }
}

template class BaseString<char>;
template class BaseString<char16_t>;

}  // namespace kestrel
