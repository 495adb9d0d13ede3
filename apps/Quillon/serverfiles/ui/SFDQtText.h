// The server file dialog's texts between its rules (std::u16string) and Qt.
#pragma once

#include <string>

#include <QtCore/QString>

namespace sfdui {

inline QString qs(const std::u16string& text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }
inline std::u16string us(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

}  // namespace sfdui
