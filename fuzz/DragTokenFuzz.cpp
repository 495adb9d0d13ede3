// Fuzz harness: the drag tokens that drag data from any program of the desktop session may carry.
//
// No option bytes: the input is the token text in UTF-8 (or not). A text that reads as a token must
// be exactly the text of its number.
#include "shell/model/DragToken.h"
#include "FuzzSupport.h"
#include "kestrelCore/Unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kestrel::WideString text;
    vltfuzz::refusedIsFine([&] {
        kestrel::util::ConvertUTF8toString(text, reinterpret_cast<const char*>(data), static_cast<int>(size), false,
                                           false);
        const std::uint64_t id = DragToken::Parse(text);
        if (id != 0 && !(DragToken::Format(id) == text)) {
            __builtin_trap();
        }
    });
    return 0;
}
