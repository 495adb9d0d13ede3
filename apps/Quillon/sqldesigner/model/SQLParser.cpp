/*
 * Keeps the list of known tables with its lookup by name, and cuts the statement text into
 * clauses. m_tables and m_tableIndex belong together: DefineTable extends both and ResetTables
 * clears both, and a table's position in m_tables is the index that the other methods take.
 * ParseTopLevelSQL reads the text from the bound owner, looks for keywords in a masked copy,
 * carries the cuts over to the original text and stores each body through FindClause. Aliases are
 * not kept here but asked of the owner, so without one a table has no alias.
 */
#include "sqldesigner/model/SQLParser.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "core/model/UIText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/Regex.h"

namespace {

const char16_t* const kClass = u"SQLParser";
const char16_t* const kPlaceholderName = u"No-Table-Name";
// The clause keywords, each kept as a piece of its own. GROUP BY and ORDER BY are found only to
// refuse the statement: the designer cannot draw them.
const char16_t* const kClausePattern = u"(\\bSELECT\\b|\\bFROM\\b|\\bWHERE\\b|\\bORDER BY\\b|\\bGROUP BY\\b)";
// Letter case ignored, every occurrence, ^ and $ at each line.
constexpr int kSqlPatternOptions = zqRegex::IgnoreCase | zqRegex::Global | zqRegex::Multiline;

// The compiled pattern of that text, compiled once on each thread that uses it.
zqRegex& compiledPattern(const kestrel::WideString& pattern) {
    // A map for each thread means the compiled objects need no lock. The key is the pattern text
    // alone, which is enough because the options are the same for every pattern.
    thread_local std::map<std::u16string, std::unique_ptr<zqRegex>> patterns;
    std::unique_ptr<zqRegex>& kept = patterns[std::u16string(pattern.isNull() ? u"" : pattern.c_str())];
    if (kept == nullptr) {
        auto made = std::make_unique<zqRegex>();
        made->SetExpression(pattern.c_str(), kSqlPatternOptions);
        // Stored only once the expression is set: if SetExpression throws, the slot stays null and
        // the next call compiles again.
        kept = std::move(made);
    }
    return *kept;
}

void trim(kestrel::WideString& text) {
    text.trimLeft();
    text.trimRight();
}

// The text with every character inside single or double quotes (the quotes kept) made "_", so
// that no keyword is found there; the length stays, so positions carry over to the original.
kestrel::WideString withQuotedPartsMasked(const kestrel::WideString& text) {
    std::u16string units(text.c_str() != nullptr ? text.c_str() : u"");
    // Holds the quote character that opened the current part, so the other kind of quote inside it
    // is masked like any character. SELECT "it's" becomes SELECT "____". A quote that is not
    // closed masks everything up to the end of the text.
    char16_t open = 0;
    for (char16_t& unit : units) {
        if (open != 0) {
            if (unit == open) {
                open = 0;  // a doubled quote closes and opens again: still masked between
            } else {
                unit = u'_';
            }
        } else if (unit == u'"' || unit == u'\'') {
            open = unit;
        }
    }
    return kestrel::WideString(units.c_str());
}

// The pieces of the masked text, which together are the whole text, replaced by the same spans
// of the original.
void piecesOfOriginal(const kestrel::WideString& original, kestrel::Array<kestrel::WideString>& pieces) {
    const std::u16string units(original.c_str() != nullptr ? original.c_str() : u"");
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < pieces.getSize(); ++i) {
        // The masked piece's length is read before the piece is overwritten, because it is what
        // moves the position on to the next span.
        const std::size_t length = pieces[i].getLength();
        // substr throws when its start lies past the end, so the start is held to the text's size;
        // a piece beyond it becomes empty.
        pieces[i] = units.substr(std::min(at, units.size()), length).c_str();
        at += length;
    }
}

}  // namespace

SQLParser::SQLParser() { ResetTables(); }

SQLParser::~SQLParser() = default;

void SQLParser::ResetTables() {
    m_tables.resize(0);
    SQLTableDef placeholder;
    // The placeholder takes index 0 and is not entered in m_tableIndex, so real tables start at 1
    // and callers can treat 0 as no table.
    placeholder.name = kPlaceholderName;
    m_tables.add(placeholder);
    m_tableIndex.clear();
    m_reservedAliases.resize(0);
    m_globalForeignKeysLoaded = false;
}

int SQLParser::DefineTable(const kestrel::WideString& kind, const kestrel::WideString& name,
                           const kestrel::WideString& owner, bool isFunction) {
    return kestrel::guarded(kClass, u"DefineTable", [&] {
        const auto found = m_tableIndex.find(name);
        if (found != m_tableIndex.end()) {
            return static_cast<int>(found->getValue());
        }
        // The size before the add is the position the new entry will have; it is what m_tableIndex
        // records, so it must be taken first.
        const auto index = static_cast<std::int32_t>(m_tables.getSize());
        SQLTableDef table;
        table.kind = kind;
        table.name = name;
        table.owner = owner;
        table.isFunction = isFunction;
        m_tables.add(table);
        m_tableIndex.put(name, index);
        return static_cast<int>(index);
    });
}

int SQLParser::FindTable(const kestrel::WideString& nameOrAlias) const {
    const auto found = m_tableIndex.find(nameOrAlias);
    if (found != m_tableIndex.end()) {
        return static_cast<int>(found->getValue());
    }
    return m_owner != nullptr ? m_owner->FindTableIndexForAlias(nameOrAlias) : -1;
}

void SQLParser::GetTableName(int index, kestrel::WideString& name) const {
    if (index >= 0 && static_cast<std::uint32_t>(index) >= m_tables.getSize()) {
        name = u"";
        return;
    }
    name = m_tables[static_cast<std::uint32_t>(index)].name;
}

void SQLParser::GetTableKind(int index, kestrel::WideString& kind) const {
    kind = m_tables[static_cast<std::uint32_t>(index)].kind;
}

void SQLParser::GetTableAlias(int index, kestrel::WideString& alias) const {
    alias = m_owner != nullptr ? m_owner->LookupTableAlias(index) : kestrel::WideString(u"");
}

void SQLParser::GetFromEntry(int index, kestrel::WideString& entry) const {
    entry = m_tables[static_cast<std::uint32_t>(index)].name;
    kestrel::WideString alias;
    GetTableAlias(index, alias);
    if (!alias.isEmpty()) {
        entry += u" ";
        entry += alias;
    }
}

bool SQLParser::GetTableList(kestrel::Array<kestrel::WideString>& names, kestrel::Array<kestrel::WideString>& owners,
                             kestrel::Array<std::int32_t>& indices, const char16_t* kind) const {
    names.resize(0);
    owners.resize(0);
    indices.resize(0);
    for (std::uint32_t i = 1; i < m_tables.getSize(); ++i) {
        const SQLTableDef& table = m_tables[i];
        // An entry whose kind is empty matches no filter, not even an empty one; it is listed only
        // when kind is null.
        if (kind != nullptr && (table.kind.isEmpty() || !table.kind.equalsNoCase(kind))) {
            continue;
        }
        names.add(table.name);
        owners.add(table.owner);
        indices.add(static_cast<std::int32_t>(i));
    }
    return names.getSize() > 0;
}

std::vector<std::u16string_view> SQLParser::GetTableNames() const {
    std::vector<std::u16string_view> names;
    names.reserve(m_tables.getSize());
    for (std::uint32_t i = 1; i < m_tables.getSize(); ++i) {
        const kestrel::WideString& name = m_tables[i].name;
        names.emplace_back(name.isNull() ? u"" : name.c_str(), name.getLength());
    }
    return names;
}

bool SQLParser::ParseTopLevelSQL(bool emptyResult) {
    return kestrel::guarded(kClass, u"ParseTopLevelSQL", [&] {
        // Without an owner the text counts as empty, so the caller gets emptyResult.
        m_sqlText = m_owner != nullptr ? m_owner->GetSQLText() : kestrel::WideString(u"");
        UIText::StandardizeForUI(m_sqlText);
        // Emptied before the checks below, so a refused text leaves no clauses of an earlier
        // statement behind.
        m_clauses.resize(0);
        trim(m_sqlText);
        if (m_sqlText.isEmpty()) {
            return emptyResult;
        }
        kestrel::WideString start;
        m_sqlText.mid(0, 6, start);
        if (!start.equalsNoCase(u"Select")) {
            return false;
        }
        // The keywords are looked for outside quotes only: a quoted name such as "select" is a name.
        const kestrel::WideString masked = withQuotedPartsMasked(m_sqlText);
        compiledPattern(kestrel::WideString(kClausePattern)).Split(masked.c_str()).GetSplitStringsEx(m_pieces);
        if (m_pieces.getSize() == 0) {
            return false;
        }
        // Masking keeps the length, so the cuts made in the masked text fit the original; from
        // here on the pieces hold the real names and strings again.
        piecesOfOriginal(m_sqlText, m_pieces);
        // The text begins with a keyword, so keywords stand at even positions and their bodies
        // follow: "SELECT a FROM t" gives SELECT, a, FROM, t and thus two clauses. A keyword at
        // the very end has no body and is passed over.
        for (std::uint32_t i = 0; i + 1 < m_pieces.getSize(); i += 2) {
            kestrel::WideString keyword = m_pieces[i];
            trim(keyword);
            if (keyword.equalsNoCase(u"GROUP BY") || keyword.equalsNoCase(u"ORDER BY")) {
                return false;
            }
            // With create set the result is a valid index. A keyword met again finds the clause
            // already there, so the last body stands.
            const int k = FindClause(keyword, true);
            kestrel::WideString body = m_pieces[i + 1];
            trim(body);
            m_clauses[static_cast<std::uint32_t>(k)].text = body;
        }
        return true;
    });
}

int SQLParser::FindClause(const kestrel::WideString& keyword, bool create) {
    for (std::uint32_t i = 0; i < m_clauses.getSize(); ++i) {
        if (m_clauses[i].keyword.equalsNoCase(keyword)) {
            return static_cast<int>(i);
        }
    }
    if (!create) {
        return -1;
    }
    SQLClause clause;
    clause.keyword = keyword;
    clause.text = u"";
    m_clauses.add(clause);
    return static_cast<int>(m_clauses.getSize() - 1);
}

// Uses the same compiled patterns as ParseTopLevelSQL but cuts the text as it is, without masking
// quotes. With the pattern "," the text "a, b" gives "a" and "b".
void SQLParser::ParseSqlPiece(const kestrel::WideString& pattern, const kestrel::WideString& text,
                              kestrel::Array<kestrel::WideString>& pieces) {
    kestrel::guarded(kClass, u"ParseSqlPiece", [&] {
        pieces.resize(0);
        compiledPattern(pattern).Split(text.c_str()).GetSplitStringsEx(pieces);
        for (std::uint32_t i = 0; i < pieces.getSize(); ++i) {
            pieces[i].replace(u"\r\n", u"");
            trim(pieces[i]);
        }
    });
}
