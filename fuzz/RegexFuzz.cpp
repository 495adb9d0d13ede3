// Fuzz harness: regular expressions from outside (protocol texts): a pattern compiled with the given
// options and searched in a subject, the strings of the match and the pieces between matches taken,
// and, when asked, the pattern compiled with a replacement and substituted. A pattern that would
// run without end must stop at the work limits with an error; a hang is a finding.
//
// Option byte: bits 0-3 and 5 the options (ignore case, global, multiline, dot matches line breaks;
// extended), bit 4 takes the texts as UTF-16LE instead of one byte per character, bit 6 substitutes.
// The rest is the pattern, a 0 byte, with bit 6 the replacement and a 0 byte, then the subject.
#include <string>

#include "FuzzSupport.h"
#include "zqcore/Regex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char options = input.takeByte();
    const bool utf16 = (options & 16) != 0;
    const bool substitute = (options & 64) != 0;
    const int flags = (options & 15) | ((options & 32) != 0 ? zqRegex::Extended : 0);
    const std::u16string pattern = vltfuzz::wideText(input.takeUntilZero(), utf16);
    const std::u16string replacement = substitute ? vltfuzz::wideText(input.takeUntilZero(), utf16) : u"";
    const std::u16string subject = vltfuzz::wideText(input.rest(), input.restSize(), utf16);
    vltfuzz::refusedIsFine([&] {
        zqRegex regex;
        regex.SetExpression(pattern.c_str(), flags);
        const zqRegex::Match match = regex.Search(subject.c_str());
        if (match.Found() && (match.Start() > match.End() || match.End() > subject.size())) {
            __builtin_trap();
        }
        kestrel::Array<kestrel::WideString> strings;
        match.GetMatchingStrings(strings);
        match.GetSplitStrings(strings, 0);
    });
    if (substitute) {
        vltfuzz::refusedIsFine([&] {
            zqRegex regex;
            regex.SetSubstitution(pattern.c_str(), replacement.c_str(), flags);
            regex.Substitute(subject.c_str());
        });
    }
    return 0;
}
