// The byte rules of forwarded bodies: the rule table, its loading, and the matcher of one body.
#include "browser/model/CefByteReplacement.h"

#include "kestrel/Guard.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqcore/DirectoryIterator.h"
#include "zqcore/FastReadFile.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <string_view>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#define QN_BYTE_RULES_NIBBLE_SCAN 1
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr const char16_t* kClass = u"CQNCefByteReplacement";
constexpr const char16_t* kNodeClass = u"CQNCefByteReplacement::CQNCefByteReplacementNode";
// Up to this many distinct first bytes (two to a bucket at most) a body is scanned in vector
// blocks, through the filter of the first four bytes of each start.
constexpr std::size_t kVectorFirstBytes = 16;
constexpr std::size_t kReplacementBuckets = 8;
constexpr int kFilterPlaces = 4;
// The wide scans filter this many blocks before any of their starts is looked at further, so that
// the filter's tables stay in registers over them rather than being set aside around every look;
// few, since the blocks after a start that opens a match are filtered for nothing. The first time
// after a scan begins (most often right after a match) they filter fewer.
constexpr std::uint32_t kFilteredBlocks = 8;
constexpr std::uint32_t kFirstFilteredBlocks = 2;
// The partial matches left open at the end of a piece are run ahead over this many bytes of the
// next before it is scanned: most are near misses that die in them, and the scan then goes on at
// full speed rather than byte by byte.
constexpr std::uint32_t kNodeLookAhead = 64;
// The widest scan NextOpening may use, in starts filtered at once (LimitScanWidth).
std::atomic<std::uint32_t> scanWidthLimit{64};

struct TableState {
    kestrel::AutoCriticalSection lock;
    kestrel::WideString folder;
    std::shared_ptr<const CQNByteRuleTable> table;
};

TableState& tableState() {
    static TableState state;
    return state;
}

void appendAll(kestrel::Array<char>& output, const kestrel::Array<char>& bytes) {
    if (bytes.getSize() != 0) {
        output.append(&bytes[0], bytes.getSize());
    }
}

bool isLineEnd(char byte) {
    return byte == '\r' || byte == '\n';
}

void skipLineEnds(const kestrel::Array<char>& pattern, std::uint32_t& offset) {
    while (offset < pattern.getSize() && isLineEnd(pattern[offset])) {
        ++offset;
    }
}

// The whole file, or false when it cannot be read.
bool readFile(const kestrel::WideString& path, kestrel::Array<char>& bytes) {
    zqFastReadFile file;
    if (!file.Open(path.c_str(), zqFastReadFile::EncodingBytes)) {
        return false;
    }
    char buffer[4096];
    for (std::uint32_t got = 0; (got = file.Read(buffer, sizeof buffer)) != 0;) {
        bytes.append(buffer, got);
    }
    file.Close();
    return true;
}

// The names of the files of one kind, sorted so that the table's order is the same on every
// machine (a folder lists in no fixed order).
std::vector<kestrel::WideString> ruleNames(const kestrel::WideString& folder, const char16_t* type) {
    std::vector<kestrel::WideString> names;
    kestrel::WideString pattern;
    pattern.format(u"%ls/%ls/*", folder.c_str(), type);
    zqDirectoryIterator listing;
    if (!listing.Open(pattern.c_str())) {
        return names;
    }
    for (zqDirectoryItem item; listing.Next(item);) {
        if (!item.isDirectory) {
            names.push_back(item.name);
        }
    }
    std::sort(names.begin(), names.end(), [](const kestrel::WideString& a, const kestrel::WideString& b) {
        return std::u16string_view(a.c_str()) < std::u16string_view(b.c_str());
    });
    return names;
}

// One rule of a kind, added when both of its files read.
void loadRule(const kestrel::WideString& folder, const kestrel::WideString& name, bool wildcard,
              std::vector<CQNByteRule>& rules) {
    const char16_t* types[2] = {wildcard ? u"BYTEREP_IN_WILD" : u"BYTEREP_IN",
                                wildcard ? u"BYTEREP_OUT_WILD" : u"BYTEREP_OUT"};
    CQNByteRule rule;
    rule.name = name;
    kestrel::Array<char>* parts[2] = {&rule.pattern, &rule.replacement};
    for (int i = 0; i < 2; ++i) {
        kestrel::WideString path;
        path.format(u"%ls/%ls/%ls", folder.c_str(), types[i], name.c_str());
        if (!readFile(path, *parts[i])) {
            // The pattern file was listed, so it is there but cannot be read; a replacement that
            // cannot be opened is taken as missing.
            if (i == 0) {
                kestrel::Exception::warn(u"CQNCefByteReplacement::LoadResource: Unable to read resource %ls of type %ls",
                                         name.c_str(), types[i]);
            } else {
                kestrel::Exception::warn(u"CQNCefByteReplacement::LoadResource: Unable to find resource %ls of type %ls",
                                         name.c_str(), types[i]);
            }
            return;
        }
        if (wildcard) {
            CQNCefByteReplacement::ReplaceWildcardIndicators(*parts[i], name.c_str());
        }
    }
    rules.push_back(std::move(rule));
}

}  // namespace

// One partial match of one rule.
struct CQNCefByteReplacement::Node {
    std::uint32_t start = 0;
    std::uint32_t rule = 0;
    // The offset of the next pattern byte to compare; 0 until the byte after the start arrives.
    std::uint32_t offset = 0;
    std::uint32_t completedCaptures = 0;
    kestrel::Array<kestrel::Array<char>> captures;
    bool wildcards = false;

    enum Outcome { Alive, Dead, Complete };
    Outcome MatchNextByte(char byte, const kestrel::Array<char>& pattern);
    // Whether the bytes given certainly kill the node before it completes: MatchNextByte run ahead
    // over them without captures. False wherever the node itself must settle it (a completion, the
    // end of the bytes, a wildcard at the pattern's end or right before another).
    bool DiesIn(const char* data, std::uint32_t count, const kestrel::Array<char>& pattern) const;
};

// Unguarded: PassToNodes guards the whole pass over the nodes once per byte.
CQNCefByteReplacement::Node::Outcome CQNCefByteReplacement::Node::MatchNextByte(char byte,
                                                                                const kestrel::Array<char>& pattern) {
    {
        if (offset == 0) {
            // The line ends of a pattern are skipped wherever they stand, its second byte included.
            offset = 1;
            skipLineEnds(pattern, offset);
        }
        const char p = pattern[offset];
        if (p == kWildcardMarker) {
            wildcards = true;
            const char delimiter = pattern[offset + 1];
            while (captures.getSize() <= completedCaptures) {
                captures.add(kestrel::Array<char>());
            }
            if (byte == delimiter) {
                ++completedCaptures;
                offset += 2;
                skipLineEnds(pattern, offset);
                return offset >= pattern.getSize() ? Complete : Alive;
            }
            if (delimiter == kWildcardMarker) {
                throw kestrel::Exception(u"Invalid byte sequence: cannot have more than one * in a row");
            }
            captures[completedCaptures].add(byte);
            return Alive;
        }
        if (isLineEnd(byte)) {
            return Alive;
        }
        if (byte != p) {
            return Dead;
        }
        ++offset;
        skipLineEnds(pattern, offset);
        return offset >= pattern.getSize() ? Complete : Alive;
    }
}

bool CQNCefByteReplacement::Node::DiesIn(const char* data, std::uint32_t count,
                                         const kestrel::Array<char>& pattern) const {
    const std::uint32_t size = pattern.getSize();
    std::uint32_t at = offset;
    if (at == 0) {
        at = 1;
        skipLineEnds(pattern, at);
    }
    if (at >= size) {
        // A pattern of one byte (line ends aside): the node's own comparison settles it.
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const char byte = data[i];
        const char p = pattern[at];
        if (p == kWildcardMarker) {
            if (at + 1 >= size || pattern[at + 1] == kWildcardMarker) {
                return false;
            }
            if (byte == pattern[at + 1]) {
                at += 2;
                skipLineEnds(pattern, at);
                if (at >= size) {
                    return false;
                }
            }
            continue;
        }
        if (isLineEnd(byte)) {
            continue;
        }
        if (byte != p) {
            return true;
        }
        ++at;
        skipLineEnds(pattern, at);
        if (at >= size) {
            return false;
        }
    }
    return false;
}

std::uint32_t CQNBodyPiece::Find(unsigned char byte, std::uint32_t at) {
    std::uint64_t& known = m_known[byte / 64];
    const std::uint64_t bit = 1ULL << (byte % 64);
    std::uint32_t& from = m_from[byte];
    std::uint32_t& found = m_found[byte];
    if ((known & bit) != 0 && at <= found) {
        if (at >= from) {
            return found;
        }
        // Only the stretch before the one known is new.
        const void* hit = std::memchr(data + at, byte, from - at);
        from = at;
        if (hit != nullptr) {
            found = static_cast<std::uint32_t>(static_cast<const char*>(hit) - data);
        }
        return found;
    }
    const void* hit = std::memchr(data + at, byte, count - at);
    known |= bit;
    from = at;
    found = hit != nullptr ? static_cast<std::uint32_t>(static_cast<const char*>(hit) - data) : count;
    return found;
}

void CQNCefByteReplacement::Match::Clear() {
    start = 0;
    patternLength = 0;
    bytes.deallocate();
    ruleName = u"";
}

CQNCefByteReplacement::CQNCefByteReplacement() {
    kestrel::guarded(kClass, u"CQNCefByteReplacement", [&] {
        InitializeReplacementItems();
        m_rules = GetRuleTable();
    });
}

CQNCefByteReplacement::CQNCefByteReplacement(std::shared_ptr<const CQNByteRuleTable> rules)
    : m_rules(std::move(rules)) {}

CQNCefByteReplacement::~CQNCefByteReplacement() = default;

bool CQNCefByteReplacement::MatchByte(char byte, Match& match) {
    if (!m_deferred.empty()) {
        OpenCarried(nullptr, 0);
    }
    return MatchByteAt(byte, nullptr, 0, match);
}

bool CQNCefByteReplacement::MatchByteAt(char byte, CQNBodyPiece* piece, std::uint32_t at, Match& match) {
    return kestrel::guarded(kClass, u"MatchByte", [&] {
        if (!m_nodes.empty()) {
            const std::int64_t found = PassToNodes(byte);
            if (found >= 0) {
                FillMatch(m_nodes[static_cast<std::size_t>(found)], match);
                m_nodes.clear();
                return true;
            }
        }
        const std::int64_t completed = AddNewMatches(byte, piece, at);
        if (completed >= 0) {
            FillMatch(m_nodes[static_cast<std::size_t>(completed)], match);
            m_nodes.clear();
            return true;
        }
        ++m_position;
        return false;
    });
}

std::int64_t CQNCefByteReplacement::PassToNodes(char byte) {
    return kestrel::guarded(kNodeClass, u"MatchNextByte", [&] { return PassToNodesUnguarded(byte); });
}

std::int64_t CQNCefByteReplacement::PassToNodesUnguarded(char byte) {
    // The nodes stand in start order, and in rule order within a start, since each new one starts
    // at the latest position; the first to complete is the one that wins.
    //
    // Two nodes of one rule at the same place of its pattern go on alike from here, whatever they
    // captured: they die, fail or complete on the same byte, and then the earlier start wins. So
    // the later one is dropped. Only wildcards let a later start catch up with an earlier one;
    // without this, every start inside a long capture (a delimiter that comes late or never)
    // would be carried, capturing, to the end.
    m_atWildcards.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        Node& node = m_nodes[i];
        const kestrel::Array<char>& pattern = m_rules->rules[node.rule].pattern;
        const Node::Outcome outcome = node.MatchNextByte(byte, pattern);
        if (outcome == Node::Complete) {
            if (kept != i) {
                m_nodes[kept] = std::move(node);
            }
            return static_cast<std::int64_t>(kept);
        }
        if (outcome == Node::Alive && pattern[node.offset] == kWildcardMarker) {
            const bool caughtUp = std::any_of(m_atWildcards.begin(), m_atWildcards.end(), [&](std::size_t k) {
                return m_nodes[k].rule == node.rule && m_nodes[k].offset == node.offset;
            });
            if (caughtUp) {
                continue;
            }
            m_atWildcards.push_back(kept);
        }
        if (outcome == Node::Alive) {
            if (kept != i) {
                m_nodes[kept] = std::move(node);
            }
            ++kept;
        }
    }
    m_nodes.resize(kept);
    return -1;
}

namespace {

#if !defined(__SSE2__)
// How many bytes at their start two words of eight bytes have in common (8 when they are equal),
// from the two words XORed.
std::uint32_t sameLeadingBytes(std::uint64_t diff) {
    if (diff == 0) {
        return 8;
    }
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::uint32_t>(std::countr_zero(diff)) / 8;
    } else {
        return static_cast<std::uint32_t>(std::countl_zero(diff)) / 8;
    }
}
#endif

// How many of the CQNByteRuleHead::kSize bytes at body and at pattern are equal before the first
// that differs (all of them when none does): one vector comparison where the processor has them,
// so that a near miss that runs long (a row tag, a style's opening words) costs no more than a
// short one.
std::uint32_t sameLeadingBytes(const char* body, const char* pattern) {
    static_assert(CQNByteRuleHead::kSize == 32);
#if defined(__SSE2__)
    const auto low = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(body)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern)))));
    const auto high = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(body + 16)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + 16)))));
    return static_cast<std::uint32_t>(std::countr_one(low | high << 16));
#else
    std::uint32_t same = 0;
    for (; same < CQNByteRuleHead::kSize; same += 8) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, body + same, sizeof a);
        std::memcpy(&b, pattern + same, sizeof b);
        if (a != b) {
            return same + sameLeadingBytes(a ^ b);
        }
    }
    return same;
#endif
}

enum class Head { Dies, Equal, Unknown };

// The head of the rule against the body after data[at]: its bytes all equal, one differing (the
// partial match dies there), or neither known (a line end, or too few bytes).
Head compareHead(const CQNByteRuleHead& head, const char* data, std::uint32_t at, std::uint32_t count) {
    if (count - at <= CQNByteRuleHead::kSize) {
        return Head::Unknown;
    }
    const std::uint32_t same = sameLeadingBytes(data + at + 1, head.bytes);
    if (same >= head.length) {
        return Head::Equal;
    }
    return isLineEnd(data[at + 1 + same]) ? Head::Unknown : Head::Dies;
}

enum class Ahead { Dies, RunsOff, Settles };

// Whether the `length` bytes at a and at b are equal; length is at most CQNBodyPiece::kDiedBytes,
// and that many bytes can be read at both.
bool sameBytes(const char* a, const char* b, std::uint32_t length) {
    static_assert(CQNBodyPiece::kDiedBytes == 64);
#if defined(__SSE2__)
    std::uint64_t equal = 0;
    for (std::uint32_t i = 0; i < 4; ++i) {
        const auto same = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * i)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * i)))));
        equal |= static_cast<std::uint64_t>(same) << (16 * i);
    }
    const std::uint64_t counted = length >= 64 ? ~0ULL : (1ULL << length) - 1;
    return (~equal & counted) == 0;
#else
    return std::memcmp(a, b, length) == 0;
#endif
}

// What the bytes after data[at] up to count do to a partial match of the rule started there: the
// node's own comparison (MatchNextByte) run ahead without captures. It dies only where the node
// would certainly die on a plain byte; it runs off where the bytes end first; every other case
// the node itself must settle (a completion, an unsettled wildcard). The caller has already seen
// the first `known` plain bytes of the first run right after the start (so no line end among
// them) and they are not compared again.
Ahead runAhead(const CQNByteRuleSteps& steps, CQNBodyPiece& piece, std::uint32_t at, std::uint32_t known, bool roomy);

inline Ahead lookAhead(const CQNByteRuleSteps& steps, CQNBodyPiece& piece, std::uint32_t at, std::uint32_t known) {
    // Whichever bytes of the first run the caller has seen, the run-ahead compares the same bytes
    // and dies on the same one.
    const bool roomy = piece.count - at > CQNBodyPiece::kDiedBytes && piece.remembers;
    if (roomy && piece.diedSteps == &steps) {
        if (sameBytes(piece.data + at + 1, piece.data + piece.diedAt + 1, piece.diedLength)) {
            return Ahead::Dies;
        }
        piece.remembers = false;
    }
    return runAhead(steps, piece, at, known, roomy);
}

// The run-ahead itself; one that dies is remembered where roomy. Not inlined, so that a start the
// remembered bytes answer costs no more than their compare.
__attribute__((noinline)) Ahead runAhead(const CQNByteRuleSteps& steps, CQNBodyPiece& piece, std::uint32_t at,
                                         std::uint32_t known, bool roomy) {
    const char* const data = piece.data;
    const std::uint32_t count = piece.count;
    const char* const plain = &steps.plain[0];
    std::uint32_t k = known;
    std::uint32_t j = at + 1 + known;
    for (const CQNByteRuleSteps::Run& run : steps.runs) {
        while (k < run.end) {
            if (j >= count) {
                return Ahead::RunsOff;
            }
            // Many bytes at a time up to the first that differs, so that a near miss that runs
            // long (a row tag, a script's opening words) costs little.
            if (count - j >= CQNByteRuleHead::kSize) {
                const std::uint32_t n = std::min<std::uint32_t>(CQNByteRuleHead::kSize, run.end - k);
                const std::uint32_t same = sameLeadingBytes(data + j, plain + k);
                if (same >= n) {
                    j += n;
                    k += n;
                    continue;
                }
                j += same;
                k += same;
            }
            const char byte = data[j];
            if (byte == plain[k]) {
                ++j;
                ++k;
            } else if (isLineEnd(byte)) {
                // Line ends of the body are skipped outside wildcards.
                ++j;
            } else {
                if (roomy && j - at <= CQNBodyPiece::kDiedBytes) {
                    piece.diedSteps = &steps;
                    piece.diedAt = at;
                    piece.diedLength = j - at;
                }
                return Ahead::Dies;
            }
        }
        if (run.delimiter < 0) {
            return Ahead::Settles;
        }
        // A wildcard takes every byte up to its delimiter, line ends included. Most take a few.
        const char wanted = static_cast<char>(run.delimiter);
        const std::uint32_t near = std::min(count, j + 8);
        while (j < near && data[j] != wanted) {
            ++j;
        }
        if (j == near) {
            j = piece.Find(static_cast<unsigned char>(wanted), j);
            if (j == count) {
                return Ahead::RunsOff;
            }
        }
        ++j;
    }
    return Ahead::Settles;
}

// The same from the start, the head first in one step.
Ahead lookAhead(const CQNByteRuleSteps& steps, const CQNByteRuleHead& head, CQNBodyPiece& piece, std::uint32_t at) {
    switch (compareHead(head, piece.data, at, piece.count)) {
    case Head::Dies:
        return Ahead::Dies;
    case Head::Equal:
        return lookAhead(steps, piece, at, head.length);
    case Head::Unknown:
        break;
    }
    return lookAhead(steps, piece, at, 0);
}

bool survivesLookAhead(const CQNByteRuleSteps& steps, CQNBodyPiece& piece, std::uint32_t at, std::uint32_t known) {
    return lookAhead(steps, piece, at, known) != Ahead::Dies;
}

bool survivesLookAhead(const CQNByteRuleSteps& steps, const CQNByteRuleHead& head, CQNBodyPiece& piece,
                       std::uint32_t at) {
    return lookAhead(steps, head, piece, at) != Ahead::Dies;
}

CQNByteRuleSteps makeSteps(const kestrel::Array<char>& pattern) {
    CQNByteRuleSteps steps;
    const std::uint32_t size = pattern.getSize();
    std::uint32_t offset = 1;
    for (;;) {
        skipLineEnds(pattern, offset);
        if (offset >= size) {
            steps.runs.push_back({steps.plain.getSize(), CQNByteRuleSteps::kPatternEnd});
            break;
        }
        const char byte = pattern[offset];
        if (byte != CQNCefByteReplacement::kWildcardMarker) {
            steps.plain.add(byte);
            ++offset;
            continue;
        }
        if (offset + 1 >= size || pattern[offset + 1] == CQNCefByteReplacement::kWildcardMarker) {
            steps.runs.push_back({steps.plain.getSize(), CQNByteRuleSteps::kUnsettled});
            break;
        }
        steps.runs.push_back({steps.plain.getSize(), static_cast<unsigned char>(pattern[offset + 1])});
        offset += 2;
    }
    // A head's worth of bytes can be read from any offset of a run.
    const char padding[CQNByteRuleHead::kSize] = {};
    steps.plain.append(padding, sizeof padding);
    return steps;
}

// A byte of a rule of the bucket at a place of the vector scan's filter.
void addToBucket(CQNByteRuleTable& table, int place, unsigned char byte, std::uint8_t bucket) {
    table.nibbleLow[place][byte & 0x0F] |= bucket;
    table.nibbleHigh[place][byte >> 4] |= bucket;
    table.byteBuckets[place][byte] |= bucket;
}

CQNByteRuleHead makeHead(std::uint32_t rule, const CQNByteRuleSteps& steps) {
    CQNByteRuleHead head;
    head.rule = rule;
    head.length = std::min(CQNByteRuleHead::kSize, steps.runs.front().end);
    head.counted = static_cast<std::uint32_t>((1ULL << head.length) - 1);
    // The plain bytes end in a head's worth of zero bytes, so a whole head can be read.
    std::memcpy(head.bytes, &steps.plain[0], sizeof head.bytes);
    return head;
}

// Of the rules of the first byte at data[at], those that the next bytes do not already end: bit i
// for the i-th rule, the last bit for the 32nd and every later one (which are not looked at here).
// Most starts in a page end here, without a call.
std::uint32_t goingRules(const CQNByteRuleTable& table, const char* data, std::uint32_t at, std::uint32_t count) {
    const unsigned char first = static_cast<unsigned char>(data[at]);
    const std::vector<CQNByteRuleHead>& heads = table.byFirstByte[first];
    // The rules that may go on past the first byte and the next one that is no line end (and the
    // one after it, when neither is a line end); when the piece ends first, the next byte is
    // unknown.
    std::uint32_t going = heads.size() >= 32 ? ~0u : (1u << heads.size()) - 1;
    std::uint32_t next = at + 1;
    while (next < count && isLineEnd(data[next])) {
        ++next;
    }
    if (next < count) {
        going = table.pairs[first * 256u + static_cast<unsigned char>(data[next])];
        if (next == at + 1 && next + 1 < count && !isLineEnd(data[next + 1])) {
            going &= table.thirds[first * 256u + static_cast<unsigned char>(data[next + 1])];
        }
    }
    if (count - at <= CQNByteRuleHead::kSize) {
        return going;
    }
    // A head that differs from the body at a byte that is no line end ends its rule at once.
    const std::size_t looked = std::min<std::size_t>(heads.size(), 31);
    for (std::uint32_t bits = going & ((1u << looked) - 1); bits != 0; bits &= bits - 1) {
        const std::uint32_t i = static_cast<std::uint32_t>(std::countr_zero(bits));
        const CQNByteRuleHead& head = heads[i];
        const std::uint32_t same = sameLeadingBytes(data + at + 1, head.bytes);
        if (same < head.length && !isLineEnd(data[at + 1 + same])) {
            going &= ~(1u << i);
        }
    }
    return going;
}

// Whether a partial match that the piece settles opens at data[at], among the piece's last bytes:
// a start that only the piece's end keeps open is deferred instead (noted in piece.deferred), all
// in the one look at each rule.
bool opensAtTail(const CQNByteRuleTable& table, CQNBodyPiece& piece, std::uint32_t at) {
    const std::vector<CQNByteRuleHead>& heads = table.byFirstByte[static_cast<unsigned char>(piece.data[at])];
    const std::size_t size = heads.size();
    bool runsOff = false;
    for (std::uint32_t bits = goingRules(table, piece.data, at, piece.count); bits != 0; bits &= bits - 1) {
        const std::size_t i = static_cast<std::size_t>(std::countr_zero(bits));
        // The last bit stands for the rest of the list.
        const std::size_t end = i == 31 ? size : std::min(i + 1, size);
        for (std::size_t k = i; k < end; ++k) {
            switch (lookAhead(table.steps[heads[k].rule], heads[k], piece, at)) {
            case Ahead::Settles:
                return true;
            case Ahead::RunsOff:
                runsOff = true;
                break;
            case Ahead::Dies:
                break;
            }
        }
    }
    if (runsOff) {
        piece.deferred |= 1ULL << (at - piece.TailStart());
    }
    return false;
}

// Whether a partial match opens at data[at], whose byte starts a rule, of the rules going.
bool opensAt(const CQNByteRuleTable& table, CQNBodyPiece& piece, std::uint32_t at, std::uint32_t going) {
    const std::vector<CQNByteRuleHead>& heads = table.byFirstByte[static_cast<unsigned char>(piece.data[at])];
    const std::size_t size = heads.size();
    for (std::uint32_t bits = going; bits != 0; bits &= bits - 1) {
        const std::size_t i = static_cast<std::size_t>(std::countr_zero(bits));
        // The last bit stands for the rest of the list.
        const std::size_t end = i == 31 ? size : std::min(i + 1, size);
        for (std::size_t k = i; k < end; ++k) {
            if (survivesLookAhead(table.steps[heads[k].rule], heads[k], piece, at)) {
                return true;
            }
        }
    }
    return false;
}

// Both steps, the usual case in one: far from the piece's end, no line end in the two bytes after
// the first, and a short list of rules for the first byte.
inline bool opensAt(const CQNByteRuleTable& table, CQNBodyPiece& piece, std::uint32_t at) {
    const char* const data = piece.data;
    const auto* const bytes = reinterpret_cast<const unsigned char*>(data);
    const unsigned first = bytes[at];
    if (piece.count - at <= CQNBodyPiece::kTail) {
        return opensAtTail(table, piece, at);
    }
    const std::vector<CQNByteRuleHead>& heads = table.byFirstByte[first];
    if (piece.count - at <= CQNByteRuleHead::kSize || heads.size() >= 32 || isLineEnd(data[at + 1]) ||
        isLineEnd(data[at + 2])) {
        const std::uint32_t going = goingRules(table, data, at, piece.count);
        return going != 0 && opensAt(table, piece, at, going);
    }
    std::uint32_t going = table.pairs[first * 256u + bytes[at + 1]] & table.thirds[first * 256u + bytes[at + 2]];
    if (going == 0) {
        return false;
    }
    for (; going != 0; going &= going - 1) {
        const CQNByteRuleHead& head = heads[static_cast<std::size_t>(std::countr_zero(going))];
        const std::uint32_t same = sameLeadingBytes(data + at + 1, head.bytes);
        if (same >= head.length) {
            // The head equal: the first run's bytes it covers are known.
            if (survivesLookAhead(table.steps[head.rule], piece, at, head.length)) {
                return true;
            }
            continue;
        }
        if (isLineEnd(data[at + 1 + same]) && survivesLookAhead(table.steps[head.rule], piece, at, 0)) {
            return true;
        }
    }
    return false;
}

#if defined(QN_BYTE_RULES_NIBBLE_SCAN)
// Of the starts p + i for the bits i of mask, the first that opens a partial match, or the piece's
// end.
std::uint32_t firstOpening(const CQNByteRuleTable& table, CQNBodyPiece& piece, std::uint32_t p, std::uint64_t mask) {
    for (; mask != 0; mask &= mask - 1) {
        const std::uint32_t at = p + static_cast<std::uint32_t>(std::countr_zero(mask));
        if (opensAt(table, piece, at)) {
            return at;
        }
    }
    return piece.count;
}

// opensAt where the processor has the wide vectors, in fewer steps for the usual start: the 32
// bytes after it loaded once, their line ends found at once, and each head of the rules that the
// pair tables let go on compared with them in one step. The first byte where a head differs ends
// its rule, unless the body holds a line end there.
__attribute__((target("avx2"))) bool opensAtWide(const CQNByteRuleTable& table, CQNBodyPiece& piece,
                                                 std::uint32_t at) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(piece.data);
    const unsigned first = bytes[at];
    if (piece.count - at <= CQNBodyPiece::kTail) {
        return opensAtTail(table, piece, at);
    }
    const std::vector<CQNByteRuleHead>& heads = table.byFirstByte[first];
    if (piece.count - at <= CQNByteRuleHead::kSize || heads.size() >= 32) {
        return opensAt(table, piece, at);
    }
    static_assert(CQNByteRuleHead::kSize == 32);
    const __m256i body = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + 1));
    const auto lineEnds = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(
        _mm256_cmpeq_epi8(body, _mm256_set1_epi8('\r')), _mm256_cmpeq_epi8(body, _mm256_set1_epi8('\n')))));
    if ((lineEnds & 3) != 0) {
        return opensAt(table, piece, at);
    }
    std::uint32_t going = table.pairs[first * 256u + bytes[at + 1]] & table.thirds[first * 256u + bytes[at + 2]];
    for (; going != 0; going &= going - 1) {
        const CQNByteRuleHead& head = heads[static_cast<std::size_t>(std::countr_zero(going))];
        const auto equal = static_cast<std::uint32_t>(_mm256_movemask_epi8(
            _mm256_cmpeq_epi8(body, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(head.bytes)))));
        const std::uint32_t differing = ~equal & head.counted;
        if (differing == 0) {
            // The head equal: the first run's bytes it covers are known.
            if (survivesLookAhead(table.steps[head.rule], piece, at, head.length)) {
                return true;
            }
            continue;
        }
        if ((differing & (~differing + 1) & lineEnds) != 0 &&
            survivesLookAhead(table.steps[head.rule], piece, at, 0)) {
            return true;
        }
    }
    return false;
}

// Of the starts of the blocks a wide scan filtered (bit i of starts[b] for the start p + width * b
// + i), the first that opens a partial match through opensAtWide, or the piece's end; p moves on
// past the blocks looked at. One call for all the blocks, and not inlined into the widest scan,
// whose compiler would move the masks through mask registers, which costs more than the call.
__attribute__((target("avx2"), noinline)) std::uint32_t firstOpeningWide(const CQNByteRuleTable& table,
                                                                         CQNBodyPiece& piece, std::uint32_t& p,
                                                                         const std::uint64_t* starts,
                                                                         std::uint32_t blocks, std::uint32_t width) {
    for (std::uint32_t b = 0; b < blocks; ++b, p += width) {
        for (std::uint64_t mask = starts[b]; mask != 0; mask &= mask - 1) {
            const std::uint32_t at = p + static_cast<std::uint32_t>(std::countr_zero(mask));
            if (opensAtWide(table, piece, at)) {
                return at;
            }
        }
    }
    return piece.count;
}

// The filter's tables of one place, as a vector.
__attribute__((target("ssse3"))) __m128i placeTable(const std::uint8_t* halves) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(halves));
}

// The buckets that each of the 16 bytes at `at` may hold a rule's byte of the place in: the
// buckets of its low half and of its high half, ANDed.
__attribute__((target("ssse3"))) __m128i bucketsAt(const unsigned char* at, __m128i low, __m128i high) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i halves = _mm_set1_epi8(0x0F);
    return _mm_and_si128(_mm_shuffle_epi8(low, _mm_and_si128(block, halves)),
                         _mm_shuffle_epi8(high, _mm_and_si128(_mm_srli_epi16(block, 4), halves)));
}

// Where the 16 bytes at `at` are line ends.
__attribute__((target("ssse3"))) __m128i lineEndsAt(const unsigned char* at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\n')));
}

// NextOpening 16 starts at a time while 19 bytes are left: the starts whose first four bytes fit a
// bucket are looked at further. Where it stopped is in from.
__attribute__((target("ssse3"))) std::uint32_t nibbleScan(const CQNByteRuleTable& table, CQNBodyPiece& piece,
                                                          std::uint32_t& from) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(piece.data);
    for (; piece.count - from >= 19; from += 16) {
        const unsigned char* const block = bytes + from;
        // After a line end the bytes that follow are not yet the ones compared at their places.
        const __m128i secondEnds = lineEndsAt(block + 1);
        const __m128i thirdEnds = _mm_or_si128(secondEnds, lineEndsAt(block + 2));
        const __m128i buckets = _mm_and_si128(
            _mm_and_si128(bucketsAt(block, placeTable(table.nibbleLow[0]), placeTable(table.nibbleHigh[0])),
                          bucketsAt(block + 1, placeTable(table.nibbleLow[1]), placeTable(table.nibbleHigh[1]))),
            _mm_and_si128(
                _mm_or_si128(bucketsAt(block + 2, placeTable(table.nibbleLow[2]), placeTable(table.nibbleHigh[2])),
                             secondEnds),
                _mm_or_si128(bucketsAt(block + 3, placeTable(table.nibbleLow[3]), placeTable(table.nibbleHigh[3])),
                             thirdEnds)));
        const auto none = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(buckets, _mm_setzero_si128())));
        if (none != 0xFFFFu) {
            const std::uint32_t opening = firstOpening(table, piece, from, ~none & 0xFFFFu);
            if (opening != piece.count) {
                return opening;
            }
        }
    }
    return piece.count;
}

// The same, 32 starts at a time while 35 bytes are left, where the processor has the wide vectors.
__attribute__((target("avx2"))) __m256i placeTable32(const std::uint8_t* halves) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(halves)));
}

__attribute__((target("avx2"))) __m256i bucketsAt32(const unsigned char* at, __m256i low, __m256i high) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i halves = _mm256_set1_epi8(0x0F);
    return _mm256_and_si256(_mm256_shuffle_epi8(low, _mm256_and_si256(block, halves)),
                            _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(block, 4), halves)));
}

__attribute__((target("avx2"))) __m256i lineEndsAt32(const unsigned char* at) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return _mm256_or_si256(_mm256_cmpeq_epi8(block, _mm256_set1_epi8('\r')),
                           _mm256_cmpeq_epi8(block, _mm256_set1_epi8('\n')));
}

__attribute__((target("avx2"))) std::uint32_t nibbleScan32(const CQNByteRuleTable& table, CQNBodyPiece& piece,
                                                           std::uint32_t& from) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(piece.data);
    // The tables, each in both lanes, held for the whole piece.
    __m256i low[kFilterPlaces];
    __m256i high[kFilterPlaces];
    for (int place = 0; place < kFilterPlaces; ++place) {
        low[place] = placeTable32(table.nibbleLow[place]);
        high[place] = placeTable32(table.nibbleHigh[place]);
    }
    // As in the widest scan, a few blocks are filtered before their starts are looked at further.
    std::uint64_t starts[kFilteredBlocks];
    for (std::uint32_t filtered = kFirstFilteredBlocks; piece.count - from >= 35; filtered = kFilteredBlocks) {
        std::uint32_t blocks = 0;
        for (; blocks < filtered && piece.count - (from + 32 * blocks) >= 35; ++blocks) {
            const unsigned char* const block = bytes + from + 32 * blocks;
            const __m256i secondEnds = lineEndsAt32(block + 1);
            const __m256i thirdEnds = _mm256_or_si256(secondEnds, lineEndsAt32(block + 2));
            const __m256i buckets = _mm256_and_si256(
                _mm256_and_si256(bucketsAt32(block, low[0], high[0]), bucketsAt32(block + 1, low[1], high[1])),
                _mm256_and_si256(_mm256_or_si256(bucketsAt32(block + 2, low[2], high[2]), secondEnds),
                                 _mm256_or_si256(bucketsAt32(block + 3, low[3], high[3]), thirdEnds)));
            starts[blocks] = ~static_cast<std::uint32_t>(
                _mm256_movemask_epi8(_mm256_cmpeq_epi8(buckets, _mm256_setzero_si256())));
        }
        const std::uint32_t opening = firstOpeningWide(table, piece, from, starts, blocks, 32);
        if (opening != piece.count) {
            return opening;
        }
    }
    return piece.count;
}

// The same, 64 starts at a time, where the processor has the widest vectors: the line ends come as
// bit masks, which let every bucket go on at their places, and each byte's buckets are read whole
// from the place's table of 256, held in four vectors (no halves to split and AND).
struct PlaceTable64 {
    __m512i quarters[4];
};

__attribute__((target("avx512bw,avx512vbmi"))) PlaceTable64 placeTable64(const std::uint8_t* buckets) {
    PlaceTable64 made;
    for (int quarter = 0; quarter < 4; ++quarter) {
        made.quarters[quarter] = _mm512_loadu_si512(buckets + 64 * quarter);
    }
    return made;
}

// Two lookups of 128 entries each, the second taken where a byte has its high bit set.
__attribute__((target("avx512bw,avx512vbmi"))) __m512i bucketsOf64(__m512i block, const PlaceTable64& table) {
    const __m512i low = _mm512_permutex2var_epi8(table.quarters[0], block, table.quarters[1]);
    const __m512i high = _mm512_permutex2var_epi8(table.quarters[2], block, table.quarters[3]);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(block), low, high);
}

// The same for bytes that all lie below 128.
__attribute__((target("avx512bw,avx512vbmi"))) __m512i asciiBucketsOf64(__m512i block, const PlaceTable64& table) {
    return _mm512_permutex2var_epi8(table.quarters[0], block, table.quarters[1]);
}

__attribute__((target("avx512bw,avx512vbmi"))) __mmask64 lineEndsOf64(__m512i block) {
    return _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('\r')) |
           _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('\n'));
}

// The lanes of a block whose byte at the place lies within the `left` bytes of the piece.
std::uint64_t lanesWithin(std::uint32_t left, std::uint32_t place) {
    if (left >= 64 + place) {
        return ~0ULL;
    }
    return left > place ? (1ULL << (left - place)) - 1 : 0;
}

// The filter over the last starts of a piece, fewer than a block and the three bytes after it:
// the bytes loaded only as far as the piece goes, a place whose byte lies past the end letting
// every bucket go on (opensAt settles such a start with what the piece holds).
__attribute__((target("avx512bw,avx512vbmi"))) std::uint64_t lastStarts64(const unsigned char* block,
                                                                           std::uint32_t left,
                                                                           const PlaceTable64* tables) {
    const __m512i all = _mm512_set1_epi8(-1);
    __m512i buckets = all;
    // The line ends at the places before, which let every bucket go on after them.
    __mmask64 ends = 0;
    for (std::uint32_t place = 0; place < kFilterPlaces; ++place) {
        const __mmask64 within = lanesWithin(left, place);
        const __m512i bytes = _mm512_maskz_loadu_epi8(within, block + place);
        const __mmask64 open = place == 0 ? 0 : ~within | ends;
        buckets = _mm512_and_si512(buckets,
                                   _mm512_mask_mov_epi8(bucketsOf64(bytes, tables[place]), open, all));
        if (place == 1 || place == 2) {
            ends |= lineEndsOf64(bytes);
        }
    }
    return _mm512_test_epi8_mask(buckets, buckets) & lanesWithin(left, 0);
}

__attribute__((target("avx512bw,avx512vbmi"))) std::uint32_t nibbleScan64(const CQNByteRuleTable& table, CQNBodyPiece& piece,
                                                              std::uint32_t& from) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(piece.data);
    // The tables, held for the whole piece.
    PlaceTable64 tables[kFilterPlaces];
    for (int place = 0; place < kFilterPlaces; ++place) {
        tables[place] = placeTable64(table.byteBuckets[place]);
    }
    const __m512i all = _mm512_set1_epi8(-1);
    std::uint64_t starts[kFilteredBlocks];
    std::uint32_t p = from;
    for (std::uint32_t filtered = kFirstFilteredBlocks; piece.count - p >= 67; filtered = kFilteredBlocks) {
        std::uint32_t blocks = 0;
        std::uint64_t any = 0;
        for (; blocks < filtered && piece.count - (p + 64 * blocks) >= 67; ++blocks) {
            const unsigned char* const block = bytes + p + 64 * blocks;
            const __m512i b0 = _mm512_loadu_si512(block);
            const __m512i b1 = _mm512_loadu_si512(block + 1);
            const __m512i b2 = _mm512_loadu_si512(block + 2);
            const __m512i b3 = _mm512_loadu_si512(block + 3);
            const __mmask64 secondEnds = lineEndsOf64(b1);
            const __mmask64 thirdEnds = secondEnds | lineEndsOf64(b2);
            __m512i firstTwo;
            __m512i third;
            __m512i fourth;
            if ((_mm512_movepi8_mask(b0) | _mm512_movepi8_mask(b3)) == 0) {
                firstTwo = _mm512_and_si512(asciiBucketsOf64(b0, tables[0]), asciiBucketsOf64(b1, tables[1]));
                third = _mm512_mask_mov_epi8(asciiBucketsOf64(b2, tables[2]), secondEnds, all);
                fourth = _mm512_mask_mov_epi8(asciiBucketsOf64(b3, tables[3]), thirdEnds, all);
            } else {
                firstTwo = _mm512_and_si512(bucketsOf64(b0, tables[0]), bucketsOf64(b1, tables[1]));
                third = _mm512_mask_mov_epi8(bucketsOf64(b2, tables[2]), secondEnds, all);
                fourth = _mm512_mask_mov_epi8(bucketsOf64(b3, tables[3]), thirdEnds, all);
            }
            starts[blocks] = _mm512_test_epi8_mask(_mm512_and_si512(firstTwo, third), fourth);
            any |= starts[blocks];
        }
        if (any == 0) {
            // Most rounds of a page have no start to look at.
            p += 64 * blocks;
            continue;
        }
        const std::uint32_t opening = firstOpeningWide(table, piece, p, starts, blocks, 64);
        if (opening != piece.count) {
            from = p;
            return opening;
        }
    }
    // The last starts, in a block or two loaded as far as the piece goes, rather than through the
    // narrower scans and one by one.
    for (; p < piece.count; p += 64) {
        const std::uint64_t last = lastStarts64(bytes + p, piece.count - p, tables);
        std::uint32_t at = p;
        const std::uint32_t opening = firstOpeningWide(table, piece, at, &last, 1, 64);
        if (opening != piece.count) {
            from = p;
            return opening;
        }
    }
    from = piece.count;
    return piece.count;
}

bool hasWidestScan() {
    static const bool has = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    return has;
}

bool hasWideScan() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

bool hasNibbleScan() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

}  // namespace

std::uint32_t CQNCefByteReplacement::NextOpening(CQNBodyPiece& piece, std::uint32_t from) const {
    const std::uint32_t count = piece.count;
    if (!m_rules) {
        return count;
    }
    const CQNByteRuleTable& table = *m_rules;
    std::uint32_t p = from;
#if defined(QN_BYTE_RULES_NIBBLE_SCAN)
    // With few first bytes (as the program's rules have) 64, 32 or 16 starts are filtered at once,
    // as the processor allows; the last bytes of the piece one by one.
    const std::uint32_t limit = scanWidthLimit.load(std::memory_order_relaxed);
    if (limit >= 16 && table.firstBytes.size() <= kVectorFirstBytes && hasNibbleScan()) {
        if (limit >= 64 && hasWidestScan()) {
            // The widest scan goes to the piece's end by itself.
            return nibbleScan64(table, piece, p);
        }
        // Without it, 32 at a time as far as they go.
        const std::uint32_t opening = limit >= 32 && hasWideScan() ? nibbleScan32(table, piece, p) : count;
        if (opening != count) {
            return opening;
        }
        // The rest too short for the wider vectors.
        const std::uint32_t rest = nibbleScan(table, piece, p);
        if (rest != count) {
            return rest;
        }
    }
#endif
    const auto* const bytes = reinterpret_cast<const unsigned char*>(piece.data);
    for (; p < count; ++p) {
        if (table.starts[bytes[p]] && opensAt(table, piece, p)) {
            return p;
        }
    }
    return count;
}

void CQNCefByteReplacement::LimitScanWidth(std::uint32_t starts) {
    scanWidthLimit.store(starts, std::memory_order_relaxed);
}

std::int64_t CQNCefByteReplacement::AddNewMatches(char byte, CQNBodyPiece* piece, std::uint32_t at) {
    if (!m_rules) {
        return -1;
    }
    for (const CQNByteRuleHead& head : m_rules->byFirstByte[static_cast<unsigned char>(byte)]) {
        const CQNByteRuleSteps& steps = m_rules->steps[head.rule];
        // A match that the bytes already at hand kill is never opened: most starts in a page are
        // near misses, and running them ahead is far cheaper than carrying them byte by byte.
        if (piece != nullptr && !survivesLookAhead(steps, head, *piece, at)) {
            continue;
        }
        Node node;
        node.start = m_position;
        node.rule = head.rule;
        m_nodes.push_back(std::move(node));
        if (steps.runs.front().end == 0 && steps.runs.front().delimiter == CQNByteRuleSteps::kPatternEnd) {
            // A pattern of one byte (line ends aside) completes on it: no later rule of the list can,
            // and no byte after it is compared.
            return static_cast<std::int64_t>(m_nodes.size() - 1);
        }
    }
    return -1;
}

void CQNCefByteReplacement::OpenDeferred(CQNBodyPiece& look, std::uint32_t from, std::uint32_t to) {
    // The nodes of the deferred starts can neither die nor complete before the end of the piece
    // they stood in, so none does here.
    m_position = m_deferredPosition;
    std::size_t next = 0;
    for (std::uint32_t q = from; q < to; ++q) {
        if (m_nodes.empty()) {
            // With no node open the bytes before the next deferred start change nothing (most
            // often every deferred start dies in the bytes at hand).
            const std::uint32_t skipTo = next < m_deferred.size() ? from + m_deferred[next] : to;
            m_position += skipTo - q;
            q = skipTo;
            if (q == to) {
                break;
            }
        }
        const char byte = look.data[q];
        if (!m_nodes.empty()) {
            PassToNodes(byte);
        }
        if (next < m_deferred.size() && m_deferred[next] == q - from) {
            // No rule of one byte stands at a deferred start: it settles there at once.
            AddNewMatches(byte, &look, q);
            ++next;
        }
        ++m_position;
    }
    m_deferred.clear();
}

void CQNCefByteReplacement::OpenCarried(const char* data, std::uint32_t count) {
    // The carried bytes with the first of the next, as far as a look-ahead needs them.
    const std::uint32_t carried = m_carried.getSize();
    if (data != nullptr) {
        m_carried.append(data, std::min(count, kNodeLookAhead));
    }
    CQNBodyPiece look(&m_carried[0], m_carried.getSize());
    OpenDeferred(look, 0, carried);
    m_carried.resize(0);
}

void CQNCefByteReplacement::DropNodesThatDie(const char* data, std::uint32_t count) {
    // A node that dies never completes, so it changes no outcome; one that stands at the same place
    // of its rule as an earlier one that dies goes on alike and dies too.
    const std::uint32_t ahead = std::min(count, kNodeLookAhead);
    std::erase_if(m_nodes, [&](const Node& node) {
        return node.DiesIn(data, ahead, m_rules->rules[node.rule].pattern);
    });
}

void CQNCefByteReplacement::FillMatch(const Node& node, Match& match) const {
    kestrel::guarded(kNodeClass, u"ReplaceWildcards", [&] {
        const CQNByteRule& rule = m_rules->rules[node.rule];
        match.Clear();
        match.start = node.start;
        match.patternLength = rule.pattern.getSize();
        match.ruleName = rule.name;
        if (!node.wildcards) {
            match.bytes = rule.replacement;
            return;
        }
        std::uint32_t next = 0;
        for (std::uint32_t i = 0; i < rule.replacement.getSize(); ++i) {
            const char byte = rule.replacement[i];
            if (byte == kWildcardMarker) {
                const kestrel::Array<char>& capture = node.captures[next++];
                appendAll(match.bytes, capture);
            } else {
                match.bytes.add(byte);
            }
        }
    });
}

std::uint32_t CQNCefByteReplacement::AppendRewritten(const char* data, std::uint32_t count,
                                                     kestrel::Array<char>& output) {
    return kestrel::guarded(kClass, u"AppendRewritten", [&] {
        std::uint32_t replaced = 0;
        Match match;
        CQNBodyPiece piece(data, count);
        if (!m_deferred.empty()) {
            OpenCarried(data, count);
        }
        DropNodesThatDie(data, count);
        // Where the deferred starts of this piece begin.
        std::uint32_t deferredFrom = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (m_nodes.empty()) {
                // No match is open: the bytes before the next start that opens one go over as a
                // whole.
                const std::uint32_t opening = NextOpening(piece, i);
                // The starts before it that the scan deferred.
                for (; piece.deferred != 0; piece.deferred &= piece.deferred - 1) {
                    const std::uint32_t start = piece.TailStart() + static_cast<std::uint32_t>(std::countr_zero(piece.deferred));
                    if (m_deferred.empty()) {
                        deferredFrom = start;
                        m_deferredPosition = m_position + (start - i);
                    }
                    m_deferred.push_back(start - deferredFrom);
                }
                if (opening > i) {
                    output.append(data + i, opening - i);
                    m_position += opening - i;
                    i = opening;
                    if (i == count) {
                        break;
                    }
                }
                // A start that settles within the piece: the deferred ones before it open first,
                // as though the bytes since had come one at a time.
                if (!m_deferred.empty()) {
                    OpenDeferred(piece, deferredFrom, i);
                }
            }
            if (!MatchByteAt(data[i], &piece, i, match)) {
                output.add(data[i]);
                continue;
            }
            output.resize(match.start);
            appendAll(output, match.bytes);
            SetCurrentPosition(output.getSize());
            match.Clear();
            ++replaced;
        }
        if (!m_deferred.empty()) {
            m_carried.assign(data + deferredFrom, count - deferredFrom);
        }
        return replaced;
    });
}

void CQNCefByteReplacement::SetRuleFolder(const char16_t* folder) {
    TableState& state = tableState();
    kestrel::Guard<kestrel::AutoCriticalSection> hold(state.lock);
    state.folder = folder != nullptr ? folder : u"";
    state.table.reset();
}

std::shared_ptr<const CQNByteRuleTable> CQNCefByteReplacement::GetRuleTable() {
    TableState& state = tableState();
    kestrel::Guard<kestrel::AutoCriticalSection> hold(state.lock);
    return state.table;
}

void CQNCefByteReplacement::InitializeReplacementItems() {
    kestrel::guarded(kClass, u"InitializeReplacementItems", [&] {
        TableState& state = tableState();
        kestrel::Guard<kestrel::AutoCriticalSection> hold(state.lock);
        if (state.table && !state.table->rules.empty()) {
            return;
        }
        std::vector<CQNByteRule> rules;
        if (!state.folder.isEmpty()) {
            for (const bool wildcard : {false, true}) {
                for (const kestrel::WideString& name :
                     ruleNames(state.folder, wildcard ? u"BYTEREP_IN_WILD" : u"BYTEREP_IN")) {
                    loadRule(state.folder, name, wildcard, rules);
                }
            }
        }
        state.table = MakeTable(std::move(rules));
    });
}

std::shared_ptr<const CQNByteRuleTable> CQNCefByteReplacement::MakeTable(std::vector<CQNByteRule> rules) {
    return kestrel::guarded(kClass, u"MakeTable", [&] {
        auto table = std::make_shared<CQNByteRuleTable>();
        table->rules = std::move(rules);
        for (std::uint32_t i = 0; i < table->rules.size(); ++i) {
            // A rule with an empty pattern can never start; every match would fail on it.
            const kestrel::Array<char>& pattern = table->rules[i].pattern;
            if (pattern.getSize() == 0) {
                throw kestrel::InvalidIndexException(0, -1);
            }
            const unsigned char first = static_cast<unsigned char>(pattern[0]);
            table->steps.push_back(makeSteps(pattern));
            const CQNByteRuleSteps& steps = table->steps.back();
            table->byFirstByte[first].push_back(makeHead(i, steps));
            if (!table->starts[first]) {
                table->starts[first] = true;
                table->firstBytes.push_back(first);
            }
            // The byte after the first that the rule compares, when a plain one stands there.
            const bool plain = steps.runs.front().end != 0;
            // Rules after the 32nd share the last bit (and are always tried once the pair lets
            // any go on).
            const std::size_t position = table->byFirstByte[first].size() - 1;
            const std::uint32_t bit = 1u << std::min<std::size_t>(position, 31);
            const bool plainThird = steps.runs.front().end >= 2;
            for (std::size_t next = 0; next < 256; ++next) {
                const bool lineEnd = isLineEnd(static_cast<char>(next));
                if (!plain || next == static_cast<unsigned char>(steps.plain[0]) || lineEnd) {
                    table->pairs[first * 256u + next] |= bit;
                }
                if (!plainThird || next == static_cast<unsigned char>(steps.plain[1])) {
                    table->thirds[first * 256u + next] |= bit;
                }
            }
            const std::size_t firstPlace = static_cast<std::size_t>(
                std::find(table->firstBytes.begin(), table->firstBytes.end(), first) - table->firstBytes.begin());
            const auto bucket = static_cast<std::uint8_t>(1u << (firstPlace % kReplacementBuckets));
            addToBucket(*table, 0, first, bucket);
            for (int place = 1; place < kFilterPlaces; ++place) {
                if (steps.runs.front().end >= static_cast<std::uint32_t>(place)) {
                    addToBucket(*table, place, static_cast<unsigned char>(steps.plain[place - 1]), bucket);
                } else {
                    // A wildcard or the pattern's end: any byte.
                    for (int byte = 0; byte < 256; ++byte) {
                        addToBucket(*table, place, static_cast<unsigned char>(byte), bucket);
                    }
                }
                // A line end in the body is skipped.
                addToBucket(*table, place, '\r', bucket);
                addToBucket(*table, place, '\n', bucket);
            }
        }
        return std::shared_ptr<const CQNByteRuleTable>(std::move(table));
    });
}

void CQNCefByteReplacement::ReplaceWildcardIndicators(kestrel::Array<char>& bytes, const char16_t* ruleName) {
    kestrel::guarded(kClass, u"ReplaceWildcardIndicators", [&] {
        std::uint32_t written = 0;
        for (std::uint32_t read = 0; read < bytes.getSize(); ++read) {
            char byte = bytes[read];
            if (byte == '\\') {
                const char escaped = bytes[++read];
                if (escaped != '*' && escaped != '\\') {
                    throw kestrel::Exception(u"Invalid escape sequence for wildcard in %ls", ruleName);
                }
                byte = escaped;
            } else if (byte == '*') {
                byte = kWildcardMarker;
            }
            bytes[written++] = byte;
        }
        bytes.resize(written);
    });
}
