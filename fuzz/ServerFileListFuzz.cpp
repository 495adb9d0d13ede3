// Fuzz harness: the server file list of a drag, read into server paths.
//
// No option bytes: the input is the list. Every path read is non-empty, holds no line feed, has no
// space, tab or carriage return at either end and is whole UTF-16 text (no lone surrogate, so it
// writes back as valid UTF-8); input holding a 0 byte gives no path at all.
#include <cstring>
#include <vector>

#include "frame/model/DropFileRules.h"
#include "FuzzSupport.h"

namespace {

bool blank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\r'; }

bool wholeUtf16(const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                return false;
            }
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::refusedIsFine([&] {
        const std::vector<kestrel::WideString> paths = CDropFileRules::ServerFileListPaths(data, size);
        if (!paths.empty() && size > 0 && std::memchr(data, 0, size) != nullptr) {
            __builtin_trap();
        }
        for (const kestrel::WideString& path : paths) {
            const std::u16string text(path.c_str() != nullptr ? path.c_str() : u"");
            if (text.empty() || text.find(u'\n') != std::u16string::npos || blank(text.front()) || blank(text.back()) ||
                !wholeUtf16(text)) {
                __builtin_trap();
            }
        }
    });
    return 0;
}
