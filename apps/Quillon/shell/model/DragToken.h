// DragToken: the text that drag data carries for dragged explorer items, "vlt-drag:" and a number,
// and its strict reading (any program of the desktop session can offer drag data).
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

namespace DragToken {
// The token text of a number above 0.
kestrel::WideString Format(std::uint64_t id);
// The token's number, or 0 when the text is not exactly a token (Format's text of a number).
std::uint64_t Parse(const kestrel::WideString& token);
}  // namespace DragToken
