// Formatting of message texts: an 8,000-unit buffer first, the measured length when the text is
// longer, and the first 7,999 units when memory for the whole text cannot be had. When even the
// short text cannot be stored, std::bad_alloc leaves; the exception record and the log lines
// decide what that means for them.
#pragma once

#include <string>

#include "kestrelCore/Format.h"

namespace kestrel::detail {

enum class FormatOutcome { Whole, Truncated, Failed };

constexpr std::size_t kMessageBufferSize = 8000;

FormatOutcome boundedFormat(const char16_t* format, FormatArgs args, std::u16string& out);
FormatOutcome boundedFormat(const char* format, FormatArgs args, std::string& out);

}  // namespace kestrel::detail
