// Fuzz harness: KestrelScript texts through the parser facade, as scripts, as expression lists and
// through the checker.
//
// Option byte: bits 0-1 the entry (0 and 3 a script, 1 an expression list, 2 the check); bit 4 takes
// the text as UTF-16LE instead of one byte per character. Every text must end in a parsed script,
// a clean kestrel::Exception or a message list; nothing is evaluated.
#include <string>

#include "FuzzSupport.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "zqParser/ExpressionParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char options = input.takeByte();
    const std::u16string text = vltfuzz::wideText(input.rest(), input.restSize(), (options & 16) != 0);
    kestrel::WideString wide;
    wide.assign(text.data(), static_cast<std::uint32_t>(text.size()));
    vltfuzz::refusedIsFine([&] {
        switch (options & 3) {
        case 1:
            zqExpressionParser::ParseExpressionList(wide, nullptr);
            break;
        case 2: {
            kestrel::Array<kestrel::WideString> messages;
            const bool failed = zqExpressionParser::CheckExpression(wide, messages);
            // An error always leaves its message.
            if (failed && messages.getSize() == 0) {
                __builtin_trap();
            }
            break;
        }
        default: {
            kestrel::Array<kestrel::WideString> names;
            zqExpressionParser::ParseExpression(wide, nullptr, &names);
            break;
        }
        }
    });
    return 0;
}
