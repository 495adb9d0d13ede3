// Fuzz harness: the server file list of a drag, read into server paths.
//
// No option bytes: the input is the list. Every path read is non-empty, holds no line feed and has
// no white space at either end; bytes that are not whole UTF-8 text give no path at all.
#include "DropFileRules.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::refusedIsFine([&] {
        for (const kestrel::WideString& path : CDropFileRules::ServerFileListPaths(data, size)) {
            const std::u16string text(path.c_str() != nullptr ? path.c_str() : u"");
            const char16_t first = text.empty() ? u' ' : text.front();
            const char16_t last = text.empty() ? u' ' : text.back();
            if (text.empty() || text.find(u'\n') != std::u16string::npos || first == u' ' || last == u' ' ||
                last == u'\r') {
                __builtin_trap();
            }
        }
    });
    return 0;
}
