// Fuzz harness: regular expressions from outside (protocol texts): a pattern compiled with the given
// options and searched in a subject. A pattern that would run without end must stop at the work
// limits with an error; a hang is a finding.
//
// Option byte: bit 0 ignores letter case, bit 3 lets "." match line breaks, bit 4 takes the text as
// UTF-16LE instead of one byte per character. The rest is the pattern, a 0 byte, then the subject.
#include <string>

#include "FuzzSupport.h"
#include "zqcore/Regex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char options = input.takeByte();
    const bool utf16 = (options & 16) != 0;
    const std::u16string pattern = vltfuzz::wideText(input.takeUntilZero(), utf16);
    const std::u16string subject = vltfuzz::wideText(input.rest(), input.restSize(), utf16);
    vltfuzz::refusedIsFine([&] {
        zqRegex regex;
        regex.SetExpression(pattern.c_str(), options & (zqRegex::IgnoreCase | zqRegex::DotMatchesAll));
        const zqRegex::Match match = regex.Search(subject.c_str());
        if (match.Found() && (match.Start() > match.End() || match.End() > subject.size())) {
            __builtin_trap();
        }
    });
    return 0;
}
