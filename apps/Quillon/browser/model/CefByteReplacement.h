// CQNCefByteReplacement: forwarded response bodies rewritten on the fly by the program's byte rules.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// One rule: a pattern and what replaces it. In wildcard rules each "*" is held as the marker byte
// kWildcardMarker; the bytes it matched are carried over into the replacement's marker of the same
// rank.
struct CQNByteRule {
    kestrel::Array<char> pattern;
    kestrel::Array<char> replacement;
    kestrel::WideString name;
};

// A rule's pattern after its first byte as a partial match compares it, so that a match can be
// run ahead over the bytes at hand without being opened: the plain bytes with the pattern's line
// ends left out (they are skipped wherever they stand), in runs each ended by a wildcard and its
// delimiter or, for the last, by the end of the pattern.
struct CQNByteRuleSteps {
    // The last run: the match completes when its bytes are used up.
    static constexpr int kPatternEnd = -1;
    // A wildcard that only the partial match itself can settle: one at the end of the pattern or
    // right before another.
    static constexpr int kUnsettled = -2;
    struct Run {
        // The end of the run's bytes in plain (the start is the end of the run before).
        std::uint32_t end = 0;
        // The delimiter of the wildcard after the run (a byte, compared as it is, line ends too),
        // or one of the two values above.
        int delimiter = kPatternEnd;
    };
    // The runs' bytes, followed by CQNByteRuleHead::kSize zero bytes.
    kestrel::Array<char> plain;
    std::vector<Run> runs;
};

// A rule in the list of its first byte, with the head of its pattern: the first bytes of its
// steps' plain bytes, compared with the body in one step, and how many of them its first run
// holds. Most starts in a page end on the head.
struct CQNByteRuleHead {
    static constexpr std::uint32_t kSize = 32;
    // Aligned, so that loading them never straddles two cache lines.
    alignas(kSize) char bytes[kSize] = {};
    std::uint32_t rule = 0;
    std::uint32_t length = 0;
    // The bytes of the head that count, bit i for byte i: the first `length`.
    std::uint32_t counted = 0;
};

// The rules of the process, loaded once and never changed afterwards, so that a matcher takes the
// table once per body and reads it without a lock. Rules are indexed by their first byte.
struct CQNByteRuleTable {
    std::vector<CQNByteRule> rules;
    // For each first byte, its rules in table order.
    std::vector<CQNByteRuleHead> byFirstByte[256];
    // Whether any rule starts with the byte.
    bool starts[256] = {};
    // For each rule, its pattern as it is run ahead.
    std::vector<CQNByteRuleSteps> steps;
    // The first bytes of the rules, each once.
    std::vector<unsigned char> firstBytes;
    // For each first byte (high eight bits) and the byte after it (low eight bits), which rules of
    // the first byte's list may go on past them: bit i for the i-th rule, the last bit also for
    // every rule after the 32nd. Most starts in a page end here at once. After a first byte a line end
    // lets all go on, since the byte compared is the next one that is no line end.
    std::vector<std::uint32_t> pairs = std::vector<std::uint32_t>(256 * 256, 0);
    // The same for the first byte and the byte two after it, where neither byte after the first is
    // a line end.
    std::vector<std::uint32_t> thirds = std::vector<std::uint32_t>(256 * 256, 0);
    // The vector scan's filter on the first four bytes a start compares (its own, the next three
    // when no line end stands among them). Rules are put in eight buckets, one bit each, by their
    // first byte; for each of the four places and each half of a byte (low four bits, high four
    // bits), the buckets holding a rule that has a byte of that half there. A start goes on only
    // when a bucket has all four bytes' halves. A line end lets every bucket go on from there, as
    // in the pair tables.
    std::uint8_t nibbleLow[4][16] = {};
    std::uint8_t nibbleHigh[4][16] = {};
    // The same filter byte by byte, for the widest scan, which reads a byte's buckets whole: for
    // each place and byte, the buckets holding a rule that has the byte there (a subset of what
    // its two halves give).
    std::uint8_t byteBuckets[4][256] = {};
};

// One piece of a body as the matcher scans it: its bytes, and where the next byte of a kind stands,
// remembered across the starts tried in the piece, so that a wildcard whose delimiter comes late or
// never costs one search over each stretch of the piece, not one for every start.
struct CQNBodyPiece {
    CQNBodyPiece(const char* bytes, std::uint32_t size) : data(bytes), count(size) {}
    // The first position from `at` on that holds the byte, or count when none does.
    std::uint32_t Find(unsigned char byte, std::uint32_t at);

    // The last bytes of a piece, where a start whose partial matches only the piece's end keeps
    // open is deferred: looked at again with the next piece's first bytes (most then die) rather
    // than opened and carried byte by byte.
    static constexpr std::uint32_t kTail = 64;
    std::uint32_t TailStart() const { return count > kTail ? count - kTail : 0; }

    const char* data;
    std::uint32_t count;
    // The starts that the scan deferred, bit i for the start TailStart() + i, till the matcher
    // takes them.
    std::uint64_t deferred = 0;

    // The last run-ahead in the piece that died within kDiedBytes of its start, where the piece
    // went on for more than that: its rule, its start, and how many bytes after the start it
    // compared (the one it died on the last). Only those bytes decide a run-ahead, so a later
    // start of the rule followed by the same bytes dies alike without one: the rows of a table
    // repeat their markup, and with it their near misses. The first start of the rule that the
    // bytes do not answer ends this for the piece: its near misses differ, and comparing them
    // would cost more than it saves.
    static constexpr std::uint32_t kDiedBytes = 64;
    const CQNByteRuleSteps* diedSteps = nullptr;
    std::uint32_t diedAt = 0;
    std::uint32_t diedLength = 0;
    bool remembers = true;

private:
    // Per byte: whether from and found hold what is known of it: no such byte stands in
    // [from, found), and found holds one (or is count).
    std::uint64_t m_known[4] = {};
    std::uint32_t m_from[256];
    std::uint32_t m_found[256];
};

// The matcher of one body. The caller feeds it every byte in order; a byte that completes no match
// is appended to the output, one that completes a match is not: the output is cut back to the
// match's start, the match's bytes are appended and the position set to the new output length
// (AppendRewritten does exactly that).
//
// Line ends (CR, LF) of the body and of a pattern need not agree: they are skipped on both sides
// outside wildcards. Of several matches completing on one byte, the earliest start wins, then the
// rule that comes first; any match completing discards every other partial match.
class CQNCefByteReplacement {
public:
    static constexpr char kWildcardMarker = 0x01;

    // What a completed match writes.
    struct Match {
        std::uint32_t start = 0;
        std::uint32_t patternLength = 0;
        // The replacement, wildcards filled in.
        kestrel::Array<char> bytes;
        kestrel::WideString ruleName;
        void Clear();
    };

    // Takes the rule table, loading it first when it is empty.
    CQNCefByteReplacement();
    // A matcher over the given rules (tests, the fuzz harness and benchmarks).
    explicit CQNCefByteReplacement(std::shared_ptr<const CQNByteRuleTable> rules);
    ~CQNCefByteReplacement();
    CQNCefByteReplacement(const CQNCefByteReplacement&) = delete;
    CQNCefByteReplacement& operator=(const CQNCefByteReplacement&) = delete;

    // True when this byte completes a match, which is then in match.
    bool MatchByte(char byte, Match& match);
    void SetCurrentPosition(std::uint32_t position) { m_position = position; }
    std::uint32_t GetCurrentPosition() const { return m_position; }

    // The caller's side over a piece of the body: output grows by the rewritten bytes; returns how
    // many matches were replaced.
    std::uint32_t AppendRewritten(const char* data, std::uint32_t count, kestrel::Array<char>& output);

    // ---- The process's rule table
    // The rules are files in four folders under this one, named after their kinds: BYTEREP_IN
    // (patterns) and BYTEREP_OUT (replacements) of plain rules, BYTEREP_IN_WILD and
    // BYTEREP_OUT_WILD of wildcard rules; a rule is the pair of files of one name. Setting the
    // folder drops the table loaded from an earlier one.
    static void SetRuleFolder(const char16_t* folder);
    // Loads the table when it is empty (so an empty one is tried again later). Missing or
    // unreadable files give warnings and leave their rule out.
    static void InitializeReplacementItems();
    static std::shared_ptr<const CQNByteRuleTable> GetRuleTable();

    // One rule's bytes of a wildcard file in place: "\*" a plain "*", "\\" one "\", a lone "*" the
    // marker; any other escape fails with "Invalid escape sequence for wildcard in %ls".
    static void ReplaceWildcardIndicators(kestrel::Array<char>& bytes, const char16_t* ruleName);
    // A table of the rules, indexed.
    static std::shared_ptr<const CQNByteRuleTable> MakeTable(std::vector<CQNByteRule> rules);
    // The widest scan of a body's bytes that the matchers may use, in starts filtered at once: 64,
    // 32 or 16 where the processor has the vectors for it, below 16 the plain loop that every
    // processor runs. The widest the processor has unless set; tests run each scan with it.
    static void LimitScanWidth(std::uint32_t starts);

private:
    struct Node;

    // Passes the byte to the open partial matches in order; the index of the one that completed,
    // or -1. Dead ones leave the list.
    std::int64_t PassToNodes(char byte);
    std::int64_t PassToNodesUnguarded(char byte);
    // MatchByte with the piece of the body the byte stands in (data[at]), or none (null piece):
    // new partial matches are opened only when the rest of the piece does not already kill them.
    bool MatchByteAt(char byte, CQNBodyPiece* piece, std::uint32_t at, Match& match);
    // The first position from `from` on where a partial match opens, or the piece's end: the bytes
    // before it pass unchanged.
    std::uint32_t NextOpening(CQNBodyPiece& piece, std::uint32_t from) const;
    // Opens the partial matches that start at the byte; the index of one that the byte already
    // completes (a pattern of one byte), or -1.
    std::int64_t AddNewMatches(char byte, CQNBodyPiece* piece, std::uint32_t at);
    // Drops the open partial matches that the bytes at hand kill before they complete.
    void DropNodesThatDie(const char* data, std::uint32_t count);
    // Opens the partial matches of the deferred starts as though the bytes look.data[from, to) had
    // come one at a time through MatchByte, from the first deferred start on.
    void OpenDeferred(CQNBodyPiece& look, std::uint32_t from, std::uint32_t to);
    // The same over the carried bytes, looking ahead into the next piece's first bytes (none when
    // data is null).
    void OpenCarried(const char* data, std::uint32_t count);
    void FillMatch(const Node& node, Match& match) const;

    std::shared_ptr<const CQNByteRuleTable> m_rules;
    std::vector<Node> m_nodes;
    // Within one pass over the nodes: the kept ones that stand at a wildcard.
    std::vector<std::size_t> m_atWildcards;
    std::uint32_t m_position = 0;
    // The deferred starts, each as its distance from the first, which stood at m_deferredPosition;
    // past the end of a piece, the bytes from the first on.
    std::vector<std::uint32_t> m_deferred;
    std::uint32_t m_deferredPosition = 0;
    kestrel::Array<char> m_carried;
};
