/*
 * Answers questions about the caret and the FROM clause by walking the SQL text one UTF-16 unit at
 * a time. One template walk, scanTopLevel, holds the comment, string and parenthesis state and
 * feeds two callbacks: the location functions listen to finished words, while the FROM reader also
 * collects the single characters. getCurrentLocation builds on getLastLocation by running it on
 * the whole text and then on the part before the caret. The last-word search and the byte count
 * are loops of their own and share no state with the walk.
 */
#include "sqldesigner/model/SQLTextScan.h"

#include <unicode/uchar.h>

#include "kestrel/CText.h"
#include "sqldesigner/model/SQLParser.h"

namespace {

// The double quote counts as a word unit so that a quoted name keeps its quotes: "from" in double
// quotes never equals the bare keyword. Digits are not word units and end a word.
bool scanWordUnit(char16_t c) { return u_isalpha(c) != 0 || c == u'_' || c == u'"'; }

std::u16string scanFolded(std::u16string word) {
    for (auto& unit : word) {
        unit = kestrel::foldAscii(unit);
    }
    return word;
}

// The walk shared by the location scanner and the FROM reader: comments, strings and parentheses
// are skipped, words are formed at the top level and handed to the visitor when they end. The
// visitor answers false to stop the scan. `plain` hears every top-level character that opens
// nothing (the FROM reader collects them).
struct SqlTopLevelScanState {
    bool inComment = false;
    bool inString = false;
    int depth = 0;
};

template <typename OnWord, typename OnPlain>
SqlTopLevelScanState scanTopLevel(const std::u16string& source, OnWord onWord, OnPlain onPlain) {
    // A word is reported when the unit after it arrives, so the added blank lets a keyword at the
    // very end count: "select a from" reports its from.
    const std::u16string text = source + u" ";
    SqlTopLevelScanState state;
    std::u16string word;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
        if (state.inComment) {
            if (c == u'*' && next == u'/') {
                state.inComment = false;
                ++i;
            }
            continue;
        }
        if (state.inString) {
            if (c == u'\'') {
                // Two quotes in a row are a quote within the string: 'it''s' stays one string, and
                // the second quote is skipped so that it cannot end it.
                if (next == u'\'') {
                    ++i;
                } else {
                    state.inString = false;
                }
            }
            continue;
        }
        if (state.depth > 0) {
            if (c == u'(') {
                ++state.depth;
            } else if (c == u')') {
                --state.depth;
            }
            continue;
        }
        bool added = false;
        if (c == u'/' && next == u'*') {
            state.inComment = true;
            ++i;
        } else if (c == u'\'') {
            state.inString = true;
        } else if (c == u'(') {
            state.depth = 1;
        } else {
            // The character goes to onPlain before the word it ends goes to onWord. The FROM
            // reader relies on this order: the blank after "from" comes while it is not yet
            // collecting, and the blank after "where" is already in its item.
            onPlain(c);
            if (scanWordUnit(c)) {
                word += c;
                added = true;
            }
        }
        if (!word.empty() && !added) {
            const bool goOn = onWord(scanFolded(word));
            word.clear();
            if (!goOn) {
                break;
            }
        }
    }
    return state;
}

bool scanEndsClause(const std::u16string& folded) {
    return folded == u"where" || folded == u"group" || folded == u"order";
}

}  // namespace

int SQLTextScan::getLastLocation(const std::u16string& text, bool& hasFrom) {
    hasFrom = false;
    if (text.empty()) {
        return NoFrom;
    }
    int location = Elsewhere;
    const SqlTopLevelScanState state = scanTopLevel(
        text,
        [&](const std::u16string& folded) {
            if (folded == u"select") {
                location = SelectList;
            } else if (folded == u"from") {
                location = FromList;
                hasFrom = true;
            } else if (scanEndsClause(folded)) {
                location = Elsewhere;
            }
            return true;
        },
        [](char16_t) {});
    // An open comment or string outranks the last keyword seen, since nothing typed there is SQL.
    if (state.inComment) {
        return InComment;
    }
    if (state.inString) {
        return InString;
    }
    return state.depth > 0 ? Elsewhere : location;
}

int SQLTextScan::getCurrentLocation(const std::u16string& text, std::size_t offset) {
    bool hasFrom = false;
    // The whole text decides whether there is a FROM, so a caret before it still gets an answer:
    // "select  from t" at offset 7 is SelectList, though the part before the caret has no FROM.
    getLastLocation(text, hasFrom);
    if (!hasFrom) {
        return NoFrom;
    }
    const std::u16string before = text.substr(0, std::min(offset, text.size()));
    if (before.empty()) {
        return Elsewhere;
    }
    return getLastLocation(before, hasFrom);
}

std::u16string SQLTextScan::getLastWordFromPosition(const std::u16string& lineToCaret) {
    std::size_t at = lineToCaret.size();
    bool quoted = false;
    while (at > 0) {
        const char16_t c = lineToCaret[at - 1];
        if (quoted) {
            // The walk runs backwards, so the first quote met is the closing one, and blanks are
            // taken until its partner: x = "My Table".na gives "My Table".na.
            quoted = c != u'"';
        } else if (c == u'"') {
            quoted = true;
        } else if (!(u_isalpha(c) != 0 || u_isdigit(c) != 0 || c == u'.' || c == u'_')) {
            break;
        }
        --at;
    }
    return lineToCaret.substr(at);
}

std::vector<std::u16string> SQLTextScan::fromClauseItems(const std::u16string& text) {
    std::vector<std::u16string> items;
    std::u16string item;
    bool inFrom = false;
    bool stopped = false;
    scanTopLevel(
        text,
        [&](const std::u16string& folded) {
            if (folded == u"from") {
                inFrom = true;
            } else if (scanEndsClause(folded)) {
                stopped = true;
                return false;
            }
            return true;
        },
        [&](char16_t c) {
            if (!inFrom) {
                return;
            }
            if (c != u',') {
                item += c;
            } else if (!item.empty()) {
                items.push_back(item);
                item.clear();
            }
        });
    // The item read last holds the keyword that stopped the scan and the character after it.
    if (stopped && item.size() > 5) {
        // Each stopping keyword has five letters, plus one character after it: "a where " has 8
        // units and is cut to "a ". An item of just "where " becomes empty and is not added.
        item.resize(item.size() - 6);
    }
    if (!item.empty()) {
        items.push_back(item);
    }
    return items;
}

void SQLTextScan::parseFromClause(const std::u16string& text, kestrel::Array<kestrel::WideString>& names,
                                  kestrel::Array<kestrel::WideString>& aliases) {
    kestrel::Array<kestrel::WideString> items;
    for (const auto& item : fromClauseItems(text)) {
        items.add(kestrel::WideString(item.c_str()));
    }
    SQLParser::SplitTableAliases(items, names, aliases);
}

int SQLTextScan::utf8Length(const std::u16string& text) {
    int bytes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            // "aé€" counts 1 + 2 + 3 = 6 bytes. A surrogate pair is one character of 4 bytes, so
            // its second unit is skipped.
            bytes += 2;
        } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}
