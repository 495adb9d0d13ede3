#include "sqldesigner/model/SQLParser.h"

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
    thread_local std::map<std::u16string, std::unique_ptr<zqRegex>> patterns;
    std::unique_ptr<zqRegex>& kept = patterns[std::u16string(pattern.isNull() ? u"" : pattern.c_str())];
    if (kept == nullptr) {
        auto made = std::make_unique<zqRegex>();
        made->SetExpression(pattern.c_str(), kSqlPatternOptions);
        kept = std::move(made);
    }
    return *kept;
}

void trim(kestrel::WideString& text) {
    text.trimLeft();
    text.trimRight();
}

}  // namespace

SQLParser::SQLParser() { ResetTables(); }

SQLParser::~SQLParser() = default;

void SQLParser::ResetTables() {
    m_tables.resize(0);
    SQLTableDef placeholder;
    placeholder.name = kPlaceholderName;
    m_tables.add(placeholder);
    m_tableIndex.clear();
    m_reservedAliases.resize(0);
    m_globalForeignKeysLoaded = false;
}

int SQLParser::FindTableIndex(const kestrel::WideString& name) const {
    const auto found = m_tableIndex.find(name);
    return found == m_tableIndex.end() ? -1 : found->getValue();
}

int SQLParser::AddTable(const SQLTableDef& table) {
    const auto index = static_cast<std::int32_t>(m_tables.getSize());
    m_tables.add(table);
    m_tableIndex.put(table.name, index);
    return index;
}

bool SQLParser::ParseTopLevelSQL(bool emptyResult) {
    return kestrel::guarded(kClass, u"ParseTopLevelSQL", [&] {
        m_sqlText = m_owner != nullptr ? m_owner->GetSQLText() : kestrel::WideString(u"");
        UIText::StandardizeForUI(m_sqlText);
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
        compiledPattern(kestrel::WideString(kClausePattern)).Split(m_sqlText.c_str()).GetSplitStringsEx(m_pieces);
        if (m_pieces.getSize() == 0) {
            return false;
        }
        for (std::uint32_t i = 0; i + 1 < m_pieces.getSize(); i += 2) {
            kestrel::WideString keyword = m_pieces[i];
            trim(keyword);
            if (keyword.equalsNoCase(u"GROUP BY") || keyword.equalsNoCase(u"ORDER BY")) {
                return false;
            }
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
