// The scanners of SQLParser below the clause level: FROM items, comments, WHERE tokens and
// conditions.
#include <unicode/uchar.h>

#include <string>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "sqldesigner/model/SQLParser.h"

namespace {

const char16_t* const kTokenClass = u"SQLParser";

kestrel::WideString wideOf(const std::u16string& text, std::size_t from, std::size_t to) {
    kestrel::WideString out;
    out.assign(text.data() + from, static_cast<std::uint32_t>(to - from));
    if (out.isNull()) {
        out = u"";
    }
    return out;
}

std::u16string plainOf(const kestrel::WideString& text) { return text.isNull() ? u"" : text.c_str(); }

bool isBlankUnit(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The position of the double quote that closes the one at `open`, a doubled quote standing for
// one; npos when none does.
std::size_t closingDoubleQuote(const std::u16string& text, std::size_t open) {
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == u'"') {
            if (i + 1 < text.size() && text[i + 1] == u'"') {
                ++i;
                continue;
            }
            return i;
        }
    }
    return std::u16string::npos;
}

// The position just after the single-quoted string that starts at `open`, a doubled quote standing
// for one; npos when it is not closed.
std::size_t afterSingleQuoted(const std::u16string& text, std::size_t open) {
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == u'\'') {
            if (i + 1 < text.size() && text[i + 1] == u'\'') {
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    return std::u16string::npos;
}

// Where a dotted name of quoted and bare parts ends: a quoted part runs to its closing quote, a
// bare one to a ".", a blank or a quote. An owner in quotes is read as the owner, so that
// "own"."tab" x is the table "own"."tab" with the alias x.
std::size_t endOfDottedName(const std::u16string& item) {
    std::size_t at = 0;
    for (;;) {
        if (at < item.size() && item[at] == u'"') {
            const std::size_t close = closingDoubleQuote(item, at);
            if (close == std::u16string::npos) {
                throw kestrel::Exception(u"Mismatched \" in table name: %ls", item.c_str());
            }
            at = close + 1;
        } else {
            while (at < item.size() && item[at] != u'.' && item[at] != u'"' && !isBlankUnit(item[at])) {
                ++at;
            }
        }
        if (at + 1 < item.size() && item[at] == u'.') {
            ++at;
            continue;
        }
        return at;
    }
}

// Letters and digits are the Unicode ones, whatever the locale.
bool isDigitUnit(char16_t c) { return u_isdigit(c) != 0; }
bool isWordUnit(char16_t c) { return u_isalpha(c) != 0 || c == u'_' || c == u'$' || c == u'"'; }
bool isComparisonUnit(char16_t c) { return c == u'!' || c == u'<' || c == u'=' || c == u'>'; }
bool isMathUnit(char16_t c) { return c == u'*' || c == u'+' || c == u'-' || c == u'/' || c == u'|'; }

SQLTokenType typeOfWord(const kestrel::WideString& text) {
    if (text.equalsNoCase(u"NULL")) {
        return SQLTokenType::Value;
    }
    if (text.equalsNoCase(u"NOT")) {
        return SQLTokenType::Not;
    }
    if (text.equalsNoCase(u"EXISTS")) {
        return SQLTokenType::Exists;
    }
    if (text.equalsNoCase(u"LIKE") || text.equalsNoCase(u"IN") || text.equalsNoCase(u"IS")) {
        return SQLTokenType::Comparison;
    }
    if (text.equalsNoCase(u"OR") || text.equalsNoCase(u"AND")) {
        return SQLTokenType::Connector;
    }
    return SQLTokenType::Identifier;
}

void addToken(kestrel::Array<SQLToken>& tokens, SQLTokenType type, kestrel::WideString text) {
    SQLToken token;
    token.type = type;
    token.text = std::move(text);
    tokens.add(token);
}

bool holdsToken(const kestrel::Array<SQLToken>& side, const SQLToken& token) {
    for (std::uint32_t i = 0; i < side.getSize(); ++i) {
        if (side[i].type == token.type && side[i].text.equalsNoCase(token.text)) {
            return true;
        }
    }
    return false;
}

bool namesTable(const kestrel::Array<SQLToken>& side, const kestrel::WideString& name) {
    const std::uint32_t length = name.getLength();
    for (std::uint32_t i = 0; i < side.getSize(); ++i) {
        const SQLToken& token = side[i];
        if (token.type != SQLTokenType::Identifier) {
            continue;
        }
        if (token.text.equalsNoCase(name)) {
            return true;
        }
        kestrel::WideString prefix;
        token.text.mid(0, length, prefix);
        if (length > 0 && token.text.getLength() > length && token.text.c_str()[length] == u'.' &&
            prefix.equalsNoCase(name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool SQLCondition::ContainsToken(const SQLToken& token) const {
    return holdsToken(left, token) || holdsToken(right, token);
}

bool SQLCondition::ReferencesTable(const kestrel::WideString& name) const {
    return namesTable(left, name) || namesTable(right, name);
}

void SQLParser::SplitTableAliases(const kestrel::Array<kestrel::WideString>& items,
                                  kestrel::Array<kestrel::WideString>& names,
                                  kestrel::Array<kestrel::WideString>& aliases) {
    names.resize(0);
    aliases.resize(0);
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        kestrel::WideString trimmed = items[i];
        trimmed.trimLeft();
        trimmed.trimRight();
        const std::u16string item = plainOf(trimmed);
        const std::size_t dottedQuote = item.find(u".\"");
        kestrel::WideString name;
        kestrel::WideString alias(u"");
        if ((!item.empty() && item[0] == u'"') || (dottedQuote != std::u16string::npos && dottedQuote + 2 < item.size())) {
            const std::size_t end = endOfDottedName(item);
            name = wideOf(item, 0, end);
            if (item.size() - end >= 2) {
                alias = wideOf(item, end, item.size());
            }
        } else {
            const std::size_t blank = item.rfind(u' ');
            if (blank == std::u16string::npos) {
                name = wideOf(item, 0, item.size());
            } else {
                name = wideOf(item, 0, blank);
                alias = wideOf(item, blank + 1, item.size());
            }
        }
        alias.trimLeft();
        names.add(name);
        aliases.add(alias);
    }
}

void SQLParser::StripSqlComments(kestrel::WideString& text) {
    kestrel::guarded(kTokenClass, u"StripSqlComments", [&] {
        const std::u16string in = plainOf(text);
        std::u16string out;
        bool inString = false;
        bool inComment = false;
        for (std::size_t i = 0; i < in.size(); ++i) {
            const char16_t c = in[i];
            const bool hasNext = i + 1 < in.size();
            if (c == u'\'' && hasNext && in[i + 1] == u'\'') {
                if (!inComment) {
                    out += u"''";
                }
                ++i;
                continue;
            }
            if (c == u'\'') {
                // A quote counts inside a comment too: a comment holding an odd number of them
                // stays open past its "*/".
                inString = !inString;
                if (!inComment) {
                    out += c;
                }
                continue;
            }
            if (!inString && !inComment && c == u'/' && hasNext && in[i + 1] == u'*') {
                // The "*" is read inside the comment, so "/*/" is a whole comment.
                inComment = true;
                continue;
            }
            if (inComment) {
                if (!inString && c == u'*' && hasNext && in[i + 1] == u'/') {
                    inComment = false;
                    ++i;
                }
                continue;
            }
            out += c;
        }
        text = wideOf(out, 0, out.size());
        text.trimLeft();
        text.trimRight();
    });
}

std::uint32_t SQLParser::FindClosingParenthesis(const kestrel::WideString& text, std::uint32_t open) {
    const std::u16string in = plainOf(text);
    int depth = 0;
    for (std::size_t i = open; i < in.size(); ++i) {
        const char16_t c = in[i];
        if (c == u'\'') {
            const std::size_t after = afterSingleQuoted(in, i);
            if (after == std::u16string::npos) {
                throw kestrel::Exception(u"Unterminated quoted string: %ls", in.c_str());
            }
            i = after - 1;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
            if (depth == 0) {
                return static_cast<std::uint32_t>(i + 1);
            }
        }
    }
    throw kestrel::Exception(u"Unterminated nested parentheses: %ls", in.c_str());
}

void SQLParser::TokenizeWhereClause(const kestrel::WideString& text, kestrel::Array<SQLToken>& tokens) {
    kestrel::guarded(kTokenClass, u"TokenizeWhereClause", [&] {
        kestrel::WideString working = text.isNull() ? kestrel::WideString(u"") : text;
        StripSqlComments(working);
        // A blank at the end, so that every token ends before the text does.
        working += u' ';
        const std::u16string in = plainOf(working);
        tokens.resize(0);
        std::size_t start = 0;
        std::size_t i = 0;
        bool quoted = false;
        bool word = false;
        bool number = false;
        const auto consume = [&](char16_t c) {
            if (c == u'"') {
                quoted = !quoted;
            }
            ++i;
        };
        while (i < in.size()) {
            const char16_t c = in[i];
            if (c == u'\'') {
                if (i != start) {
                    throw kestrel::Exception(u"Error: ' in middle of token: Position: %d: %ls", static_cast<int>(i + 1),
                                             in.c_str());
                }
                const std::size_t after = afterSingleQuoted(in, i);
                if (after == std::u16string::npos) {
                    throw kestrel::Exception(u"Unterminated quoted string: %ls", in.c_str());
                }
                addToken(tokens, SQLTokenType::Value, wideOf(in, start, after));
                start = i = after;
                word = number = false;
                continue;
            }
            if (c == u'(') {
                const std::size_t close = FindClosingParenthesis(working, static_cast<std::uint32_t>(i));
                const std::uint32_t count = tokens.getSize();
                if (i == start && count > 0 && tokens[count - 1].type == SQLTokenType::Identifier) {
                    // LOWER (x) is the one call LOWER(x).
                    SQLToken& call = tokens[count - 1];
                    call.type = SQLTokenType::Value;
                    call.text += wideOf(in, start, close);
                } else {
                    addToken(tokens, SQLTokenType::Value, wideOf(in, start, close));
                }
                start = i = close;
                word = number = false;
                continue;
            }
            if (i == start) {
                if (quoted || isWordUnit(c)) {
                    word = true;
                    consume(c);
                } else if (isDigitUnit(c) || c == u'.') {
                    number = true;
                    ++i;
                } else if (isMathUnit(c)) {
                    const std::size_t length = c == u'|' && in[i + 1] == u'|' ? 2 : 1;
                    addToken(tokens, SQLTokenType::MathOperator, wideOf(in, i, i + length));
                    start = i = i + length;
                } else if (isComparisonUnit(c)) {
                    const std::size_t length = in[i + 1] == u'=' ? 2 : 1;
                    addToken(tokens, SQLTokenType::Comparison, wideOf(in, i, i + length));
                    start = i = i + length;
                } else {
                    start = ++i;
                }
                continue;
            }
            if (quoted || (word && isWordUnit(c))) {
                consume(c);
                continue;
            }
            if (isDigitUnit(c) || c == u'.') {
                ++i;
                continue;
            }
            kestrel::WideString ended = wideOf(in, start, i);
            const SQLTokenType type = number ? SQLTokenType::Value : typeOfWord(ended);
            addToken(tokens, type, std::move(ended));
            start = i;
            word = number = false;
        }
        // An open double quote would swallow the rest of the text without a token, and a rewrite
        // of the WHERE clause from those tokens would lose it.
        if (quoted) {
            throw kestrel::Exception(u"Unterminated quoted name: %ls", in.c_str());
        }
    });
}

void SQLParser::SplitWhereClause(const kestrel::WideString& text, kestrel::Array<SQLCondition>& conditions) {
    kestrel::guarded(kTokenClass, u"SplitWhereClause", [&] {
        kestrel::Array<SQLToken> tokens;
        TokenizeWhereClause(text, tokens);
        SQLCondition building;
        for (std::uint32_t i = 0; i < tokens.getSize(); ++i) {
            const SQLToken& token = tokens[i];
            if (token.type == SQLTokenType::Comparison) {
                building.operatorType = static_cast<std::int32_t>(SQLTokenType::Comparison);
                building.operatorText = token.text;
            } else if (token.type == SQLTokenType::Connector) {
                conditions.add(building);
                SQLCondition connector;
                connector.connector = token.text;
                conditions.add(connector);
                building = SQLCondition();
            } else if (building.operatorType != 0) {
                building.right.add(token);
            } else {
                building.left.add(token);
            }
        }
        if (building.left.getSize() > 0) {
            conditions.add(building);
        }
    });
}
