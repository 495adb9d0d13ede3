// Formatting of message texts with a fixed first buffer and a measured second one.
#include "BoundedFormat.h"

#include <new>

namespace kestrel::detail {
namespace {

template <class CharT>
FormatOutcome boundedFormatImpl(const CharT* format, FormatArgs args,
                                std::basic_string<CharT>& out) {
    CharT buffer[kMessageBufferSize];
    int written = formatBounded(buffer, kMessageBufferSize - 1, format, args);
    buffer[kMessageBufferSize - 1] = 0;
    if (written >= 0) {
        out.assign(buffer, static_cast<std::size_t>(written));
        return FormatOutcome::Whole;
    }
    int length = formatLength(format, args);
    if (length < 0) {
        return FormatOutcome::Failed;
    }
    try {
        out.resize(static_cast<std::size_t>(length));
        // The string's own terminator slot takes the terminator that formatBounded writes.
        formatBounded(out.data(), out.size() + 1, format, args);
        return FormatOutcome::Whole;
    } catch (const std::bad_alloc&) {
        out.assign(buffer, kMessageBufferSize - 1);
        return FormatOutcome::Truncated;
    }
}

}  // namespace

FormatOutcome boundedFormat(const char16_t* format, FormatArgs args, std::u16string& out) {
    return boundedFormatImpl(format, args, out);
}

FormatOutcome boundedFormat(const char* format, FormatArgs args, std::string& out) {
    return boundedFormatImpl(format, args, out);
}

}  // namespace kestrel::detail
