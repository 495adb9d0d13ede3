// Tests of the byte rules of forwarded bodies: loading the rule folders, the matching rules (line
// ends, wildcards, which match wins) and the failure paths.
#include "browser/model/CefByteReplacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"

namespace {

const std::u16string kRules = kestrel::test::widen(QUILLON_BROWSER_TEST_DATA "/byterep");
const std::u16string kBadRules = kestrel::test::widen(QUILLON_BROWSER_TEST_DATA "/byterep_bad");

std::string rewrite(const std::string& body) {
    CQNCefByteReplacement matcher;
    kestrel::Array<char> output;
    matcher.AppendRewritten(body.data(), static_cast<std::uint32_t>(body.size()), output);
    std::string text;
    for (std::uint32_t i = 0; i < output.getSize(); ++i) {
        text += output[i];
    }
    return text;
}

std::string text(const kestrel::Array<char>& output) {
    return output.getSize() == 0 ? std::string() : std::string(&output[0], output.getSize());
}

// The body fed in pieces of the given size.
std::string rewriteInPieces(CQNCefByteReplacement& matcher, const std::string& body, std::uint32_t piece) {
    kestrel::Array<char> output;
    for (std::uint32_t at = 0; at < body.size(); at += piece) {
        const std::uint32_t n = std::min<std::uint32_t>(piece, static_cast<std::uint32_t>(body.size()) - at);
        matcher.AppendRewritten(body.data() + at, n, output);
    }
    return text(output);
}

std::string rewriteInPieces(const std::string& body, std::uint32_t piece) {
    CQNCefByteReplacement matcher;
    return rewriteInPieces(matcher, body, piece);
}

std::string rewriteInPieces(std::shared_ptr<const CQNByteRuleTable> table, const std::string& body,
                            std::uint32_t piece) {
    CQNCefByteReplacement matcher(std::move(table));
    return rewriteInPieces(matcher, body, piece);
}

// The body one byte at a time through MatchByte, the caller's side written out: no look-ahead,
// every partial match carried.
std::string rewriteByteByByte(CQNCefByteReplacement& matcher, const std::string& body) {
    kestrel::Array<char> output;
    CQNCefByteReplacement::Match match;
    for (const char byte : body) {
        if (!matcher.MatchByte(byte, match)) {
            output.add(byte);
            continue;
        }
        output.resize(match.start);
        if (match.bytes.getSize() != 0) {
            output.append(&match.bytes[0], match.bytes.getSize());
        }
        matcher.SetCurrentPosition(output.getSize());
    }
    return text(output);
}

std::string rewriteByteByByte(const std::string& body) {
    CQNCefByteReplacement matcher;
    return rewriteByteByByte(matcher, body);
}

std::string rewriteByteByByte(std::shared_ptr<const CQNByteRuleTable> table, const std::string& body) {
    CQNCefByteReplacement matcher(std::move(table));
    return rewriteByteByByte(matcher, body);
}

// Each scan of a body's bytes: the widest this processor has, the narrower ones, the plain loop.
const std::uint32_t kScanWidths[] = {64, 32, 16, 1};

// The scans limited to a width while it lives.
struct ScanWidth {
    explicit ScanWidth(std::uint32_t starts) { CQNCefByteReplacement::LimitScanWidth(starts); }
    ~ScanWidth() { CQNCefByteReplacement::LimitScanWidth(64); }
    ScanWidth(const ScanWidth&) = delete;
    ScanWidth& operator=(const ScanWidth&) = delete;
};

// A rule as a folder's files would give it, its wildcard indicators replaced where it has them.
CQNByteRule byteRule(const std::string& pattern, const std::string& replacement, bool wildcard) {
    CQNByteRule rule;
    rule.name = u"R";
    rule.pattern.assign(pattern.data(), static_cast<std::uint32_t>(pattern.size()));
    rule.replacement.assign(replacement.data(), static_cast<std::uint32_t>(replacement.size()));
    if (wildcard) {
        CQNCefByteReplacement::ReplaceWildcardIndicators(rule.pattern, u"R");
        CQNCefByteReplacement::ReplaceWildcardIndicators(rule.replacement, u"R");
    }
    return rule;
}

// The table of wildcard rules given as pattern and replacement.
std::shared_ptr<const CQNByteRuleTable> wildcardTable(
    std::initializer_list<std::pair<std::string, std::string>> patterns) {
    std::vector<CQNByteRule> rules;
    for (const auto& [pattern, replacement] : patterns) {
        rules.push_back(byteRule(pattern, replacement, true));
    }
    return CQNCefByteReplacement::MakeTable(std::move(rules));
}

// Every scan, fed the body in pieces of each size, rewrites it as the byte-by-byte matcher does.
void expectEveryScanAsByteByByte(const std::shared_ptr<const CQNByteRuleTable>& table, const std::string& body,
                                 const std::string& expected, std::initializer_list<std::uint32_t> pieces) {
    for (const std::uint32_t width : kScanWidths) {
        const ScanWidth scan(width);
        for (const std::uint32_t piece : pieces) {
            EXPECT_EQ(rewriteInPieces(table, body, piece), expected) << "scan " << width << ", pieces of " << piece;
        }
    }
}

class ByteReplacement : public ::testing::Test {
protected:
    void SetUp() override { CQNCefByteReplacement::SetRuleFolder(kRules.c_str()); }
    void TearDown() override { CQNCefByteReplacement::SetRuleFolder(nullptr); }
};

TEST_F(ByteReplacement, TheFoldersGiveTheRulesWithBothFilesAndWarnOfTheRest) {
    kestrel::test::clearErrorLog();
    CQNCefByteReplacement::InitializeReplacementItems();
    const auto table = CQNCefByteReplacement::GetRuleTable();
    ASSERT_TRUE(table);
    std::vector<std::string> names;
    for (const CQNByteRule& rule : table->rules) {
        names.push_back(kestrel::test::narrow(rule.name.c_str()));
    }
    // Plain rules by name, then wildcard rules; the orphan is left out.
    EXPECT_EQ(names, (std::vector<std::string>{"A_SHORT.TXT", "B_LONG.TXT", "CRLF_STYLE.TXT", "LF_SCRIPT.TXT",
                                                "RECVIEW_WILD_1.TXT_2016", "STAR_ESCAPE.TXT"}));
    bool warned = false;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        warned = warned || line.find("Unable to find resource C_ORPHAN.TXT of type BYTEREP_OUT") != std::string::npos;
    }
    EXPECT_TRUE(warned);
}

TEST_F(ByteReplacement, BodiesAreRewrittenAsTheRulesSay) {
    struct Case {
        const char* body;
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        {"x td.grey {\n  background: grey;\n} y", "x td.grey { background: white; } y", "CR LF pattern on an LF body"},
        {"td.grey {\r\n  background: grey;\r\n}", "td.grey { background: white; }", "CR LF pattern on itself"},
        {"if (legacy) {\r\n  useActiveX();\r\n}!", "if (legacy) { useStandard(); }!", "LF pattern on a CR LF body"},
        {"1 td.grey {  background: grey;} 2 td.grey {\n  background: grey;\n} 3",
         "1 td.grey { background: white; } 2 td.grey { background: white; } 3", "two occurrences"},
        {"Zq-short-and-long", "[short]-and-long", "the short pattern completes first and wins"},
        {"<tr id=\"7rec-3\" class=\"idx-3\" style=\"display:block\">",
         "<tr id=\"7rec-3\" class=\"idx-3\" style=\"display:table-row\">", "three wildcards kept"},
        {"<tr id=\"a\nb rec-x\" class=\"idx-\" style=\"display:block\">",
         "<tr id=\"a\nb rec-x\" class=\"idx-\" style=\"display:table-row\">", "captures keep line ends, may be empty"},
        {"font-size:65%*;", "font-size:100%\\65;", "escaped star and backslash"},
        {"Zq", "Zq", "shorter than every pattern"},
        {"td.grey {", "td.grey {", "a partial match at the end stays"},
        {"ZZq-short", "Z[short]", "a new start after a dead one"},
        {"", "", "empty"},
        {"<tr id=\"7rec-3\" class=\"idx-3\" style=\"display:none\"><tr id=\"1rec-2\" class=\"idx-2\" "
         "style=\"display:block\">",
         "<tr id=\"7rec-3\" class=\"idx-3\" style=\"display:none\"><tr id=\"1rec-2\" class=\"idx-2\" "
         "style=\"display:table-row\">",
         "a long near miss, then a match"},
        {"td.grey {\n  background: blue;\n} td.grey {\r\n  background: grey;\r\n}",
         "td.grey {\n  background: blue;\n} td.grey { background: white; }", "a near miss over line ends"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rewrite(c.body), c.expected) << c.why;
        // Matches the bytes at hand already kill are never opened; a match that runs over the end
        // of a piece is carried into the next. Neither may change what comes out.
        EXPECT_EQ(rewriteByteByByte(c.body), c.expected) << c.why << " (byte by byte)";
        for (std::uint32_t piece = 1; piece <= 9; ++piece) {
            EXPECT_EQ(rewriteInPieces(c.body, piece), c.expected) << c.why << " (pieces of " << piece << ")";
        }
    }
}

TEST_F(ByteReplacement, AnEarlierStartWinsOverALaterOneCompletingOnTheSameByte) {
    std::vector<CQNByteRule> rules(2);
    rules[0].pattern.assign("abcd", 4);
    rules[0].replacement.assign("1", 1);
    rules[1].pattern.assign("cd", 2);
    rules[1].replacement.assign("2", 1);
    CQNCefByteReplacement matcher(CQNCefByteReplacement::MakeTable(std::move(rules)));
    kestrel::Array<char> output;
    EXPECT_EQ(matcher.AppendRewritten("xabcdy", 6, output), 1u);
    ASSERT_EQ(output.getSize(), 3u);
    EXPECT_EQ(std::string(&output[0], 3), "x1y");
}

// A rule of one byte (line ends aside) completes on that byte, before any longer match that the
// byte is in the middle of, and is never read past its end.
TEST(ByteReplacementOneByte, ARuleOfOneByteCompletesOnIt) {
    std::vector<CQNByteRule> rules;
    for (const auto& [pattern, replacement] : std::initializer_list<std::pair<std::string, std::string>>{
             {"bx", "3"}, {"b", "2"}, {"abcd", "1"}, {"q\r\n", "Q"}}) {
        CQNByteRule rule;
        rule.pattern.assign(pattern.data(), static_cast<std::uint32_t>(pattern.size()));
        rule.replacement.assign(replacement.data(), static_cast<std::uint32_t>(replacement.size()));
        rules.push_back(rule);
    }
    const auto table = CQNCefByteReplacement::MakeTable(std::move(rules));
    struct Case {
        const char* body;
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        {"b", "2", "the whole body"},
        {"bbb", "222", "one after another"},
        {"xbx", "x2x", "before a longer rule of its first byte, which comes first"},
        {"abcd", "a2cd", "in the middle of a longer match, which it ends"},
        {"q\nzq", "Q\nzQ", "line ends of the pattern left aside"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rewriteByteByByte(table, c.body), c.expected) << c.why << " (byte by byte)";
        for (std::uint32_t piece = 1; piece <= 6; ++piece) {
            EXPECT_EQ(rewriteInPieces(table, c.body, piece), c.expected) << c.why << " (pieces of " << piece << ")";
        }
    }
}

// A body long enough to be scanned 16 and 32 bytes at a time, with matches, near misses and line
// ends standing across those blocks and across pieces, gives what the byte-by-byte matcher gives,
// with the fixture rules (few first bytes: the vector scan, a bucket for each first byte), with six
// more rules of first bytes of their own (the vector scan with first bytes sharing buckets) and
// with fifteen more (the byte-by-byte scan).
TEST_F(ByteReplacement, LongBodiesComeOutAsByteByByteInAllScans) {
    CQNCefByteReplacement::InitializeReplacementItems();
    std::vector<CQNByteRule> rules = CQNCefByteReplacement::GetRuleTable()->rules;
    const auto fewFirstBytes = CQNCefByteReplacement::MakeTable(rules);
    std::shared_ptr<const CQNByteRuleTable> sharedBuckets;
    for (char first = 'A'; first < 'A' + 15; ++first) {
        CQNByteRule rule;
        const char pattern[] = {first, '1', '\r', '\n', '2'};
        rule.pattern.assign(pattern, sizeof pattern);
        rule.replacement.assign(&first, 1);
        rules.push_back(rule);
        if (first == 'A' + 5) {
            sharedBuckets = CQNCefByteReplacement::MakeTable(rules);
        }
    }
    const auto manyFirstBytes = CQNCefByteReplacement::MakeTable(rules);
    std::string body;
    const char* parts[] = {"<tr id=\"7rec-3\" class=\"idx-3\" style=\"display:block\">",
                           "td.grey {\r\n  background: grey;\r\n}", "td.grey {\n  background: blue;\n}",
                           "if (legacy) {\r\n  useActiveX();\r\n}", "Zq-short-and-long", "B1\n2 C1 2 D12",
                           "font-size:65%*;", "<tr id=\"x", "\r\n\r\n", "td.gr\r\ney {  background:\r grey;}",
                           "plain text without any start in it at all"};
    for (int i = 0; body.size() < 6000; ++i) {
        body += parts[(i * 7) % std::size(parts)];
        body.append(static_cast<std::size_t>(i % 5), ' ');
    }
    for (const auto& table : {fewFirstBytes, sharedBuckets, manyFirstBytes}) {
        const std::string expected = rewriteByteByByte(table, body);
        EXPECT_NE(expected, body);
        for (const std::uint32_t piece : {1u, 7u, 16u, 17u, 34u, 35u, 100u, 4096u, 100000u}) {
            EXPECT_EQ(rewriteInPieces(table, body, piece), expected) << "pieces of " << piece;
        }
    }
}

// Random bodies dense in matches, overlapping starts, near misses and line ends come out as the
// byte-by-byte matcher gives them, whatever the pieces (sizes around each width of the vector scan,
// 16, 32 and 64 starts with the three bytes after them, and whole pages) and whichever scan runs.
TEST(ByteReplacementRandomBodies, DenseBodiesComeOutAsByteByByteInEveryPieceSize) {
    std::vector<CQNByteRule> rules;
    const auto add = [&](const std::string& pattern, const std::string& replacement, bool wildcard) {
        rules.push_back(byteRule(pattern, replacement, wildcard));
    };
    // Rules that share first bytes and prefixes, overlap one another and carry line ends (one right
    // after the first byte) and wildcards, with a head longer than one vector compare.
    add("<tr id=\"*rec-*\" style=\"display:block\">", "<tr id=\"*rec-*\" style=\"display:table-row\">", true);
    add("<td style=\"font-size:65%\">", "<td>", false);
    add("<td>", "<TD>", false);
    add("document.all", "document", false);
    add("document.all.NextPage", "next", false);
    add("div.a {\r\n  top: 0;\r\n}", "div.a{}", false);
    add("a*b", "[*]", true);
    add("ddd!", "D", false);
    add("!", "?", false);
    add("x\r\nyz", "X", false);
    const auto table = CQNCefByteReplacement::MakeTable(std::move(rules));
    const char* fragments[] = {"<tr id=\"7rec-3\" style=\"display:block\">", "<tr id=\"7rec-3\" style=\"display:none\">",
                               "<td style=\"font-size:65%\">", "<td style=\"font-size:70%\">", "document.all.NextPage",
                               "document.all.Next", "document.get", "div.a {\n  top: 0;\n}", "div.a {\r\n  top: 1;\r\n}",
                               "do\ncument.all", "<t\r\nd style=\"font-size:65%\">", "dd\r\nd!", "<td>", "\r\n", "a", "b",
                               "<", "d", "x", "     ", "xyz", "x\r\nyz", "x\ny", "!"};
    std::uint32_t state = 180;
    const auto next = [&] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        std::string body;
        while (body.size() < 9000) {
            body += fragments[next() % std::size(fragments)];
        }
        const std::string expected = rewriteByteByByte(table, body);
        ASSERT_NE(expected, body);
        expectEveryScanAsByteByByte(table, body, expected,
                                    {1u, 5u, 16u, 19u, 20u, 32u, 35u, 36u, 63u, 64u, 66u, 67u, 68u, 130u, 4096u});
    }
}

// Bytes with the high bit set (text in UTF-8, stray bytes of binary bodies) pass the scans' filters
// as the byte-by-byte matcher takes them: rules that start with such bytes or hold them among the
// first four compared, in bodies where they stand beside ASCII near misses and line ends.
TEST(ByteReplacementRandomBodies, BytesWithTheHighBitSetComeOutAsByteByByte) {
    const auto table = wildcardTable({
        {"\xC3\xA9t\xC3\xA9 2016", "summer"},
        {"caf\xC3\xA9!", "coffee"},
        {"\xFF\x80\r\nx", "[binary]"},
        {"a\xE2\x82\xAC*;", "[*]"},
        {"\x80\x81", "."}});
    const char* fragments[] = {"\xC3\xA9t\xC3\xA9 2016", "\xC3\xA9t\xC3\xA9 2017", "\xC3\xA9t\xC3\xA8",
                               "caf\xC3\xA9!", "caf\xC3\xA8!", "caf\xC3\r\n\xA9!", "\xFF\x80x", "\xFF\x81x",
                               "a\xE2\x82\xAC 12;", "a\xE2\x82\xAD;", "\x80\x81", "\x80\x82", "\xC3", "\xFF",
                               "\r\n", "plain ", "c", "a"};
    std::uint32_t state = 128;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        std::string body;
        while (body.size() < 5000) {
            state = state * 1103515245u + 12345u;
            body += fragments[(state >> 16) % std::size(fragments)];
        }
        const std::string expected = rewriteByteByByte(table, body);
        ASSERT_NE(expected, body);
        expectEveryScanAsByteByByte(table, body, expected, {1u, 7u, 16u, 19u, 35u, 63u, 64u, 67u, 130u, 4096u});
    }
}

// The wide scans filter several blocks before they look at any start in them, and look at a start
// with the bytes after it compared with every head at once: matches and near misses at every
// offset of those blocks, heads that meet a line end past their first bytes (the match goes on
// over it), heads shorter than one compare and a wildcard right after the first byte come out as
// byte by byte, in pieces that cut the blocks anywhere.
TEST(ByteReplacementRandomBodies, StartsAtEveryPlaceOfTheFilteredBlocksComeOutAsByteByByte) {
    const auto table = wildcardTable({
        {"document.all.NextPage", "next"},
        {"document.allow", "ok"},
        {"<td style=\"font-size:65%\">", "<td>"},
        {"<tr id=\"*\" class=\"idx-*\" style=\"display:block\">", "<tr id=\"*\" class=\"idx-*\">"},
        {"f*;", "[*]"},
        {"ab", "AB"}});
    const char* fragments[] = {"document.all.NextPage", "document.all\r\n.NextPage", "document.al\nlow",
                               "document.allo", "document.get", "<td style=\"font-\nsize:65%\">",
                               "<td style=\"font-size:70%\">", "<tr id=\"7\" class=\"idx-3\" style=\"display:block\">",
                               "<tr id=\"7\" class=\"idx-3\" style=\"display:none\">", "fx;", "a\r\nb", "abab"};
    // Each fragment after gaps of every length up to past eight blocks of 64, so that starts
    // fall at every place of the blocks filtered together.
    std::string body;
    for (std::size_t gap = 0; gap < 600; gap += 7) {
        body.append(gap, ' ');
        body += fragments[gap % std::size(fragments)];
    }
    const std::string expected = rewriteByteByByte(table, body);
    ASSERT_NE(expected, body);
    expectEveryScanAsByteByByte(table, body, expected, {1u, 33u, 64u, 100u, 257u, 513u, 4096u, 100000u});
}

// A start inside another start's wildcard capture catches up with it; the earliest start still
// wins, and a capture whose delimiter comes late costs no more than the bytes it takes.
TEST(ByteReplacementWildcards, StartsInsideACaptureLeaveTheEarliestToWin) {
    std::vector<CQNByteRule> rules(2);
    rules[0].pattern.assign("a*b*c", 5);
    rules[0].replacement.assign("[*|*]", 5);
    rules[1].pattern.assign("q*z", 3);
    rules[1].replacement.assign("<*>", 3);
    for (CQNByteRule& rule : rules) {
        CQNCefByteReplacement::ReplaceWildcardIndicators(rule.pattern, u"T");
        CQNCefByteReplacement::ReplaceWildcardIndicators(rule.replacement, u"T");
    }
    const auto table = CQNCefByteReplacement::MakeTable(std::move(rules));
    struct Case {
        std::string body;
        std::string expected;
        const char* why;
    };
    const Case cases[] = {
        {"xqqqz", "x<qq>", "later starts meet the first in its only wildcard"},
        {"aabab c", "[a|ab ]", "later starts meet the first in its second wildcard"},
        {"aaab c", "[aa| ]", "a later start meets the first in its first wildcard"},
        {"qq" + std::string(20000, 'q') + "z", "<q" + std::string(20000, 'q') + ">", "a long capture"},
        {std::string(5000, 'q'), std::string(5000, 'q'), "a delimiter that never comes"},
    };
    for (const Case& c : cases) {
        const std::string byteByByte = rewriteByteByByte(table, c.body);
        EXPECT_EQ(byteByByte, c.expected) << c.why;
        for (const std::uint32_t piece : {1u, 3u, 64u, 4096u}) {
            EXPECT_EQ(rewriteInPieces(table, c.body, piece), c.expected) << c.why << " (pieces of " << piece << ")";
        }
    }
}

// A piece whose last starts are kept open only by its end, followed by the rest of the body one
// byte at a time through MatchByte: wherever the piece ends, the output is the byte-by-byte one
// (the starts near the end are opened, with what they captured, before the next byte).
TEST(ByteReplacementPieces, MatchByteAfterAPieceGoesOnWithTheStartsNearItsEnd) {
    const auto table = wildcardTable({
        {"document.all.NextPage", "next"}, {"<tr id=\"*\" class=\"x\">", "<tr id=\"*\">"}, {"ab", "AB"}});
    const std::string body = "xx document.all.NextPage yy <tr id=\"7\" class=\"x\"> zz document.all.Next a\r\nb <tr id";
    const std::string expected = rewriteByteByByte(table, body);
    ASSERT_NE(expected, body);
    for (std::uint32_t split = 0; split <= body.size(); ++split) {
        CQNCefByteReplacement matcher(table);
        kestrel::Array<char> output;
        matcher.AppendRewritten(body.data(), split, output);
        CQNCefByteReplacement::Match match;
        for (std::uint32_t i = split; i < body.size(); ++i) {
            if (!matcher.MatchByte(body[i], match)) {
                output.add(body[i]);
                continue;
            }
            output.resize(match.start);
            if (match.bytes.getSize() != 0) {
                output.append(&match.bytes[0], match.bytes.getSize());
            }
            matcher.SetCurrentPosition(output.getSize());
        }
        EXPECT_EQ(text(output), expected) << "split at " << split;
    }
}

// Only the bytes a start's run-ahead compares decide it, so a later start of the rule followed by
// the bytes an earlier one died in dies alike without one. A start whose bytes differ from them
// anywhere, the byte the earlier one died on included, and starts of another rule are run ahead
// again: rows that repeat a near miss, or nearly, come out as byte by byte.
TEST(ByteReplacementPieces, AStartFollowedByTheBytesAnEarlierOneDiedInDiesAlike) {
    const auto rows = wildcardTable({{"<tr id=\"*rec-*\" class=\"idx-*\" style=\"display:block\">", "<tr id=\"*-*-*\">"}});
    const auto shortRule = wildcardTable({{"a*b!", "[*]"}});
    // A second rule of the same first byte that the same bytes complete.
    const auto twoRules = wildcardTable({{"<tr id=\"*rec-*\" class=\"idx-*\" style=\"display:block\">", "<tr>"},
                                         {"<tr id=\"*rec-*\" class=\"idx-*\" style=\"display:none\">", "<TR>"}});
    const std::string none = "<tr id=\"7rec-3\" class=\"idx-3\" style=\"display:none\">";
    const std::string block = "<tr id=\"7rec-3\" class=\"idx-3\" style=\"display:block\">";
    struct Case {
        std::shared_ptr<const CQNByteRuleTable> table;
        std::vector<std::string> rows;
        bool replaced;
        const char* why;
    };
    const Case cases[] = {
        {rows, {none, none, none}, false, "the same near miss again"},
        {rows, {none, block, none}, true, "differs on the byte the earlier one died on"},
        {rows, {none, "<tr id=\"77rec-3\" class=\"idx-3\" style=\"display:block\">"}, true, "a longer capture"},
        {rows, {none, "<tr id=\"7rec-3\" class=\"idx-3\" style=\"display:\r\nblock\">"}, true,
         "a line end where the earlier one died"},
        {rows, {none, "<tr id=\"7rec-3\" class=\"idx-3\" style=\"display:\r\nnone\">", block}, true,
         "a line end, then a match"},
        {shortRule, {"aab?", "aab?", "aab!"}, true, "two starts reach one delimiter and die after it"},
        {twoRules, {block, none, none}, true, "another rule of the first byte at the start where one died"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string body;
        for (const std::string& row : c.rows) {
            body += row + "\n";
        }
        // Bytes enough after the last row for every start to be run ahead within the piece.
        body.append(100, ' ');
        const std::string expected = rewriteByteByByte(c.table, body);
        EXPECT_EQ(expected != body, c.replaced);
        expectEveryScanAsByteByByte(c.table, body, expected, {1u, 64u, 100u, 4096u});
    }
}

// The search for a wildcard's delimiter remembers what it has seen of the piece; asked from any
// position in any order, it answers as a fresh search would.
TEST(ByteReplacementPieces, TheRememberedDelimiterSearchAnswersAsAFreshOne) {
    std::string body;
    for (int i = 0; i < 300; ++i) {
        body += i % 37 == 0 ? '"' : i % 101 == 0 ? 'r' : 'x';
    }
    const auto size = static_cast<std::uint32_t>(body.size());
    CQNBodyPiece piece(body.data(), size);
    std::uint32_t state = 7;
    for (int ask = 0; ask < 2000; ++ask) {
        state = state * 1103515245u + 12345u;
        const std::uint32_t at = (state >> 8) % (size + 1);
        // A byte that comes now and then, one that comes thrice, one that never comes.
        const char byte = "\"rq"[(state >> 4) % 3];
        const std::size_t fresh = body.find(byte, at);
        const std::uint32_t expected = fresh == std::string::npos ? size : static_cast<std::uint32_t>(fresh);
        ASSERT_EQ(piece.Find(static_cast<unsigned char>(byte), at), expected) << "ask " << ask << " from " << at;
    }
}

TEST(ByteReplacementFailures, BadRulesFailWithTheirTexts) {
    CQNCefByteReplacement::SetRuleFolder(kBadRules.c_str());
    EXPECT_NE(kestrel::test::raised([] { CQNCefByteReplacement::InitializeReplacementItems(); })
                  .find("Invalid escape sequence for wildcard in BAD_ESCAPE.TXT"),
              std::string::npos);
    CQNCefByteReplacement::SetRuleFolder(nullptr);

    kestrel::Array<char> trailing("ab\\", 3);
    EXPECT_NE(kestrel::test::raised([&] { CQNCefByteReplacement::ReplaceWildcardIndicators(trailing, u"T"); }), "");

    // Two wildcards in a row fail when a match reaches them; one ending the pattern is refused too.
    for (const char* pattern : {"ab*"}) {
        std::vector<CQNByteRule> rules(1);
        rules[0].pattern.assign(pattern, static_cast<std::uint32_t>(std::char_traits<char>::length(pattern)));
        CQNCefByteReplacement::ReplaceWildcardIndicators(rules[0].pattern, u"T");
        rules[0].replacement.assign("x", 1);
        CQNCefByteReplacement matcher(CQNCefByteReplacement::MakeTable(std::move(rules)));
        kestrel::Array<char> output;
        const std::string text = kestrel::test::raised([&] { matcher.AppendRewritten("abxyz", 5, output); });
        EXPECT_NE(text, "") << pattern;
    }
    EXPECT_NE(kestrel::test::raised([] {
                  std::vector<CQNByteRule> rules(1);
                  rules[0].pattern.assign("a**b", 4);
                  CQNCefByteReplacement::ReplaceWildcardIndicators(rules[0].pattern, u"T");
                  rules[0].replacement.assign("x", 1);
                  CQNCefByteReplacement matcher(CQNCefByteReplacement::MakeTable(std::move(rules)));
                  kestrel::Array<char> output;
                  matcher.AppendRewritten("ab", 2, output);
              }).find("Invalid byte sequence: cannot have more than one * in a row"),
              std::string::npos);

    // A replacement with more wildcards than its pattern has captures.
    std::vector<CQNByteRule> rules(1);
    rules[0].pattern.assign("a\x01z", 3);
    rules[0].replacement.assign("\x01\x01", 2);
    CQNCefByteReplacement matcher(CQNCefByteReplacement::MakeTable(std::move(rules)));
    kestrel::Array<char> output;
    EXPECT_NE(kestrel::test::raised([&] { matcher.AppendRewritten("aqz", 3, output); }), "");
}

TEST_F(ByteReplacement, AFailingAllocationEndsInAnErrorWithNothingKept) {
    CQNCefByteReplacement::InitializeReplacementItems();
    const std::string body = "<tr id=\"7rec-3\" class=\"idx-3\" style=\"display:block\"> td.grey {\n background: grey;\n}";
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        kestrel::Array<char> output;
        run([&] {
            CQNCefByteReplacement matcher;
            matcher.AppendRewritten(body.data(), static_cast<std::uint32_t>(body.size()), output);
        });
    });
    // The loading too, from an empty table each pass.
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        CQNCefByteReplacement::SetRuleFolder(kRules.c_str());
        run([&] { CQNCefByteReplacement::InitializeReplacementItems(); });
        CQNCefByteReplacement::SetRuleFolder(nullptr);
    });
}

}  // namespace
