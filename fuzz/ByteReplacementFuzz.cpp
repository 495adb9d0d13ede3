// Fuzz harness: forwarded response bodies through the byte rules: fixed rules like the program's
// (plain with line ends, a wildcard row rule) and, where the option asks, one rule from the input.
//
// Option byte: bit 0 a rule of the input: its pattern up to the first 0 byte, its replacement up to
// the next, the rest the body; bit 1 that rule is a wildcard rule (its escapes read first); bits 2
// and 4 the size of the pieces the body is fed in (whole, 7, 40 or 1 bytes); bit 3 fifteen more
// rules with first bytes of their own, so that the body is scanned byte by byte rather than in
// vector blocks; bit 5 (without bit 3) six more, so that first bytes share the vector scan's
// buckets; bits 6 and 7 the widest scan of the body's bytes (the widest the processor has, 32 or 16
// starts at once, or the plain loop). Whatever the pieces and the scan, the output is the one of
// feeding the bytes one at a time through MatchByte.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "browser/model/CefByteReplacement.h"

namespace {

CQNByteRule rule(const std::string& pattern, const std::string& replacement, bool wildcard) {
    CQNByteRule made;
    made.name = u"fuzz";
    made.pattern.assign(pattern.data(), static_cast<std::uint32_t>(pattern.size()));
    made.replacement.assign(replacement.data(), static_cast<std::uint32_t>(replacement.size()));
    if (wildcard) {
        CQNCefByteReplacement::ReplaceWildcardIndicators(made.pattern, made.name.c_str());
        CQNCefByteReplacement::ReplaceWildcardIndicators(made.replacement, made.name.c_str());
    }
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    vltfuzz::refusedIsFine([&] {
        std::vector<CQNByteRule> rules;
        rules.push_back(rule("td.grey {\r\n  background: grey;\r\n}", "td.grey { background: white; }", false));
        rules.push_back(rule("<tr id=\"*rec-*\" class=\"idx-*\" style=\"display:block\">",
                             "<tr id=\"*rec-*\" class=\"idx-*\" style=\"display:table-row\">", true));
        rules.push_back(rule("<tr", "<TR", false));
        if ((mode & 8) != 0 || (mode & 32) != 0) {
            const int more = (mode & 8) != 0 ? 15 : 6;
            for (char first = 'A'; first < 'A' + more; ++first) {
                rules.push_back(rule(std::string(1, first) + "1\r\n2", std::string(1, first), false));
            }
        }
        if ((mode & 1) != 0) {
            const std::string pattern = input.takeUntilZero();
            const std::string replacement = input.takeUntilZero();
            rules.push_back(rule(pattern, replacement, (mode & 2) != 0));
        }
        const auto table = CQNCefByteReplacement::MakeTable(std::move(rules));
        const std::uint32_t widths[4] = {64, 32, 16, 1};
        CQNCefByteReplacement::LimitScanWidth(widths[mode >> 6]);
        CQNCefByteReplacement matcher(table);
        const char* body = reinterpret_cast<const char*>(input.rest());
        const std::uint32_t length = static_cast<std::uint32_t>(input.restSize());
        const std::uint32_t pieces[4] = {length == 0 ? 1 : length, 7, 40, 1};
        const std::uint32_t piece = pieces[((mode >> 2) & 1) | ((mode >> 3) & 2)];
        kestrel::Array<char> output;
        std::uint32_t replaced = 0;
        for (std::uint32_t at = 0; at < length; at += piece) {
            replaced += matcher.AppendRewritten(body + at, length - at < piece ? length - at : piece, output);
        }
        // One byte at a time through MatchByte, which opens every partial match and looks at
        // nothing ahead, gives the same bytes.
        CQNCefByteReplacement reference(table);
        kestrel::Array<char> expected;
        CQNCefByteReplacement::Match match;
        for (std::uint32_t i = 0; i < length; ++i) {
            if (!reference.MatchByte(body[i], match)) {
                expected.add(body[i]);
                continue;
            }
            expected.resize(match.start);
            if (match.bytes.getSize() != 0) {
                expected.append(&match.bytes[0], match.bytes.getSize());
            }
            reference.SetCurrentPosition(expected.getSize());
        }
        if (expected.getSize() != output.getSize()) {
            __builtin_trap();
        }
        for (std::uint32_t i = 0; i < expected.getSize(); ++i) {
            if (expected[i] != output[i]) {
                __builtin_trap();
            }
        }
        // The position follows the output, and a body without a match passes unchanged.
        if (matcher.GetCurrentPosition() != output.getSize()) {
            __builtin_trap();
        }
        if (replaced == 0) {
            if (output.getSize() != length) {
                __builtin_trap();
            }
            for (std::uint32_t i = 0; i < length; ++i) {
                if (output[i] != body[i]) {
                    __builtin_trap();
                }
            }
        }
    });
    return 0;
}
