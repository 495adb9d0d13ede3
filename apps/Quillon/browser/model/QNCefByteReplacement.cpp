// The byte rules of forwarded bodies: the rule table, its loading, and the matcher of one body.
#include "QNCefByteReplacement.h"

#include "kestrel/Guard.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqcore/DirectoryIterator.h"
#include "zqcore/FastReadFile.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr const char16_t* kClass = u"CQNCefByteReplacement";
constexpr const char16_t* kNodeClass = u"CQNCefByteReplacement::CQNCefByteReplacementNode";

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
    return MatchByteAt(byte, nullptr, 0, 0, match);
}

bool CQNCefByteReplacement::MatchByteAt(char byte, const char* data, std::uint32_t at, std::uint32_t count,
                                        Match& match) {
    return kestrel::guarded(kClass, u"MatchByte", [&] {
        if (!m_nodes.empty()) {
            const std::int64_t found = PassToNodes(byte);
            if (found >= 0) {
                FillMatch(m_nodes[static_cast<std::size_t>(found)], match);
                m_nodes.clear();
                return true;
            }
        }
        AddNewMatches(byte, data, at, count);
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
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        Node& node = m_nodes[i];
        const Node::Outcome outcome = node.MatchNextByte(byte, m_rules->rules[node.rule].pattern);
        if (outcome == Node::Complete) {
            if (kept != i) {
                m_nodes[kept] = std::move(node);
            }
            return static_cast<std::int64_t>(kept);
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

// Whether a partial match of the pattern started at data[at] survives the bytes after it up to
// count: the node's own comparison (MatchNextByte) run ahead without captures. False only where
// the node would certainly die on a plain byte; every case the node itself must settle (a
// completion, a wildcard at the end, two wildcards in a row, the end of the data) is true.
bool survivesLookAhead(const kestrel::Array<char>& pattern, const char* data, std::uint32_t at, std::uint32_t count) {
    const std::uint32_t size = pattern.getSize();
    std::uint32_t offset = 1;
    skipLineEnds(pattern, offset);
    if (offset >= size) {
        return true;
    }
    const char* const bytes = &pattern[0];
    for (std::uint32_t j = at + 1; j < count; ++j) {
        const char byte = data[j];
        const char p = bytes[offset];
        if (p == CQNCefByteReplacement::kWildcardMarker) {
            if (offset + 1 >= size || bytes[offset + 1] == CQNCefByteReplacement::kWildcardMarker) {
                return true;
            }
            if (byte == bytes[offset + 1]) {
                offset += 2;
                skipLineEnds(pattern, offset);
                if (offset >= size) {
                    return true;
                }
            }
            continue;
        }
        if (isLineEnd(byte)) {
            continue;
        }
        if (byte != p) {
            return false;
        }
        ++offset;
        skipLineEnds(pattern, offset);
        if (offset >= size) {
            return true;
        }
    }
    return true;
}

}  // namespace

void CQNCefByteReplacement::AddNewMatches(char byte, const char* data, std::uint32_t at, std::uint32_t count) {
    if (!m_rules) {
        return;
    }
    // The body's next byte that is no line end, or -1 when the piece ends first.
    int next = -1;
    if (data != nullptr) {
        std::uint32_t j = at + 1;
        while (j < count && isLineEnd(data[j])) {
            ++j;
        }
        next = j < count ? static_cast<unsigned char>(data[j]) : -1;
    }
    for (const std::uint32_t rule : m_rules->byFirstByte[static_cast<unsigned char>(byte)]) {
        // A match that the bytes already at hand kill is never opened: most starts in a page are
        // near misses, and running them ahead is far cheaper than carrying them byte by byte.
        if (data != nullptr) {
            const int second = m_rules->secondByte[rule];
            if ((next >= 0 && second >= 0 && next != second) ||
                !survivesLookAhead(m_rules->rules[rule].pattern, data, at, count)) {
                continue;
            }
        }
        Node node;
        node.start = m_position;
        node.rule = rule;
        m_nodes.push_back(std::move(node));
    }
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
        for (std::uint32_t i = 0; i < count; ++i) {
            if (m_nodes.empty()) {
                // No match is open: the run of bytes that start no rule goes over as a whole.
                std::uint32_t end = i;
                if (m_rules) {
                    const bool* const starts = m_rules->starts;
                    while (end < count && !starts[static_cast<unsigned char>(data[end])]) {
                        ++end;
                    }
                } else {
                    end = count;
                }
                if (end > i) {
                    output.append(data + i, end - i);
                    m_position += end - i;
                    i = end - 1;
                    continue;
                }
                // No rule goes on past this byte and the next one that is no line end: it opens
                // nothing (the piece's end leaves it to the matcher, as the next byte is unknown).
                std::uint32_t next = i + 1;
                while (next < count && isLineEnd(data[next])) {
                    ++next;
                }
                if (next < count &&
                    !m_rules->pairs[static_cast<unsigned char>(data[i]) * 256u + static_cast<unsigned char>(data[next])]) {
                    output.add(data[i]);
                    ++m_position;
                    continue;
                }
            }
            if (!MatchByteAt(data[i], data, i, count, match)) {
                output.add(data[i]);
                continue;
            }
            output.resize(match.start);
            appendAll(output, match.bytes);
            SetCurrentPosition(output.getSize());
            match.Clear();
            ++replaced;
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
            table->byFirstByte[static_cast<unsigned char>(pattern[0])].push_back(i);
            table->starts[static_cast<unsigned char>(pattern[0])] = true;
            std::uint32_t offset = 1;
            skipLineEnds(pattern, offset);
            const bool plain = offset < pattern.getSize() && pattern[offset] != kWildcardMarker;
            table->secondByte.push_back(plain ? static_cast<unsigned char>(pattern[offset]) : -1);
            const std::size_t first = static_cast<unsigned char>(pattern[0]) * 256u;
            for (std::size_t next = 0; next < 256; ++next) {
                if (!plain || next == static_cast<unsigned char>(pattern[offset])) {
                    table->pairs[first + next] = 1;
                }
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
