// The one crossing of text between the system's UTF-16 strings and Qt's: never through the locale.
#pragma once

#include <QtCore/QString>

#include "kestrel/BaseString.h"

namespace appframe {

// A null text gives the empty QString.
inline QString toQString(const char16_t* text) { return text == nullptr ? QString() : QString::fromUtf16(text); }
inline QString toQString(const kestrel::WideString& text) {
    return QString::fromUtf16(text.c_str(), text.isNull() ? 0 : static_cast<qsizetype>(text.getLength()));
}

inline kestrel::WideString toWideString(const QString& text) {
    kestrel::WideString out;
    out.assign(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::uint32_t>(text.size()));
    return out;
}

// The same text as a zero-terminated UTF-16 pointer, valid while text lives unchanged.
inline const char16_t* wideText(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

}  // namespace appframe
