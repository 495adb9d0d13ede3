// Colours that the designer keeps as 0x00BBGGRR values (the nodes' and the reports'); Qt gets
// them here, once.
#pragma once

#include <cstdint>

#include <QtGui/QColor>

namespace appframe {

inline QColor FromColorRef(std::uint32_t value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

inline std::uint32_t ToColorRef(const QColor& colour) {
    return static_cast<std::uint32_t>(colour.red()) | (static_cast<std::uint32_t>(colour.green()) << 8) |
           (static_cast<std::uint32_t>(colour.blue()) << 16);
}

}  // namespace appframe
