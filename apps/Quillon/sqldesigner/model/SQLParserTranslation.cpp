// The SQL designer's translation of a typed statement into its graphical form: tables in FROM
// order, check marks for the qualified select items, join links for column-to-column conditions
// and WHERE rows for the rest. What it cannot resolve it skips.
#include <memory>
#include <string>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "sqldesigner/model/SQLParser.h"
#include "zqcore/Regex.h"

namespace {

const char16_t* const kTranslationClass = u"SQLParser";
// An ODBC call escape anywhere in the text; the procedure's name is the last group.
const char16_t* const kCallPattern = u"\\{ (\\? = )?call[^a-z]*([a-z][a-z0-9_;\\.]+)\\(";
const char16_t* const kConditionConnectors = u"(\\bAND\\b|\\bOR\\b)";
const char16_t* const kOperatorPattern =
    u"(<>|<=|>=|<|>|=|\\bLIKE\\b|\\bNOT LIKE\\b|\\bIS NULL\\b|\\bIS NOT NULL\\b)";

const char16_t* translationUnits(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

// Compiled once on each thread that translates.
zqRegex& callPattern() {
    thread_local std::unique_ptr<zqRegex> compiled;
    if (compiled == nullptr) {
        compiled = std::make_unique<zqRegex>();
        compiled->SetExpression(kCallPattern, zqRegex::IgnoreCase);
    }
    return *compiled;
}

bool isConditionOperator(const kestrel::WideString& token) {
    static const char16_t* const operators[] = {u"<>", u">=", u"<=", u">", u"<", u"=",
                                                u"LIKE", u"NOT LIKE", u"IS NULL", u"IS NOT NULL"};
    for (const char16_t* op : operators) {
        if (token.equalsNoCase(op)) {
            return true;
        }
    }
    return false;
}


}  // namespace

bool SQLParser::VerifySqlAsGraphical(kestrel::WideString& message) {
    return kestrel::guarded(kTranslationClass, u"VerifySqlAsGraphical", [&] {
        kestrel::WideString text = m_owner != nullptr ? m_owner->GetSQLText() : kestrel::WideString(u"");
        text.trimLeft();
        text.trimRight();
        if (text.isEmpty()) {
            m_sqlText = u"";
            return false;
        }
        if (!ParseTopLevelSQL(true)) {
            message = u"Unable to paint picture from SQL Statement";
            return false;
        }
        if (FindClause(kestrel::WideString(u"SELECT"), false) < 0) {
            message = u"No SELECT clause found";
            return false;
        }
        if (FindClause(kestrel::WideString(u"FROM"), false) < 0) {
            message = u"No FROM clause found";
            return false;
        }
        return true;
    });
}

bool SQLParser::TranslateToGraphics() {
    return kestrel::guarded(kTranslationClass, u"TranslateToGraphics", [&] {
        kestrel::WideString message(u"");
        if (!VerifySqlAsGraphical(message)) {
            const zqRegex::Match found = callPattern().Search(translationUnits(m_sqlText));
            if (!found.Found()) {
                if (!message.isEmpty() && m_owner != nullptr) {
                    m_owner->ShowMessage(message);
                }
                return message.isEmpty();
            }
            kestrel::Array<kestrel::WideString> groups;
            found.GetMatchingStrings(groups);
            const kestrel::WideString procedure = groups[groups.getSize() - 1];
            const int index = FindTable(procedure);
            if (index < 0) {
                kestrel::WideString unknown;
                unknown.format(u"Unknown procedure '%ls'", translationUnits(procedure));
                if (m_owner != nullptr) {
                    m_owner->ShowMessage(unknown);
                }
                return false;
            }
            if (m_owner != nullptr) {
                m_owner->AddTable(index);
            }
            return true;
        }
        if (m_owner == nullptr) {
            return true;
        }
        // Tables, in FROM order; an alias that differs from the recorded one is set first, which
        // rewrites the text, so the clauses are read again afterwards.
        kestrel::Array<kestrel::WideString> items;
        ParseSqlPiece(kestrel::WideString(u","), m_clauses[static_cast<std::uint32_t>(FindClause(kestrel::WideString(u"FROM"), false))].text, items);
        kestrel::Array<kestrel::WideString> names;
        kestrel::Array<kestrel::WideString> aliases;
        SplitTableAliases(items, names, aliases);
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            const int index = FindTable(names[i]);
            if (index <= 0 || !EnsureTableDefLoaded(index)) {
                kestrel::WideString unknown;
                unknown.format(u"Unknown table '%ls'", translationUnits(names[i]));
                m_owner->ShowMessage(unknown);
                return false;
            }
            kestrel::WideString recorded;
            GetTableAlias(index, recorded);
            if (std::u16string(translationUnits(recorded)) != std::u16string(translationUnits(aliases[i]))) {
                SetTableAlias(index, aliases[i]);
            }
            m_owner->AddTable(index);
        }
        if (!ParseTopLevelSQL(true)) {
            return true;
        }
        // Check marks for the select items that name a catalogue table's column.
        const int select = FindClause(kestrel::WideString(u"SELECT"), false);
        if (select >= 0) {
            kestrel::Array<kestrel::WideString> selected;
            ParseSqlPiece(kestrel::WideString(u","), m_clauses[static_cast<std::uint32_t>(select)].text, selected);
            for (std::uint32_t i = 0; i < selected.getSize(); ++i) {
                kestrel::WideString table;
                kestrel::WideString column;
                if (!SplitQualifiedColumn(selected[i], table, column)) {
                    continue;
                }
                const int index = FindTable(table);
                if (index > 0) {
                    m_owner->DoCheck(m_tables[static_cast<std::uint32_t>(index)].name, column);
                }
            }
        }
        const int where = FindClause(kestrel::WideString(u"WHERE"), false);
        if (where < 0) {
            return true;
        }
        kestrel::Array<kestrel::WideString> pieces;
        ParseSqlPiece(kestrel::WideString(kConditionConnectors), m_clauses[static_cast<std::uint32_t>(where)].text, pieces);
        for (std::uint32_t i = 0; i < pieces.getSize(); ++i) {
            if (!IsConnector(pieces[i])) {
                translateCondition(pieces[i]);
            }
        }
        return true;
    });
}

// The table's catalogue name when the table part names a table whose present columns include the
// column part; the table is not loaded here.
bool SQLParser::findColumnOf(const kestrel::WideString& qualified, kestrel::WideString& tableName) const {
    kestrel::WideString table;
    kestrel::WideString column;
    if (!SplitQualifiedColumn(qualified, table, column)) {
        return false;
    }
    const int index = FindTable(table);
    if (index <= 0 || columnOf(m_tables[static_cast<std::uint32_t>(index)], column) < 0) {
        return false;
    }
    tableName = m_tables[static_cast<std::uint32_t>(index)].name;
    return true;
}

void SQLParser::translateCondition(const kestrel::WideString& condition) {
    kestrel::Array<kestrel::WideString> tokens;
    ParseSqlPiece(kestrel::WideString(kOperatorPattern), condition, tokens);
    const kestrel::WideString none(u"");
    for (std::uint32_t p = 0; p < tokens.getSize(); p += 3) {
        const kestrel::WideString& left = tokens[p];
        kestrel::WideString leftTable;
        if (isConditionOperator(left) || !findColumnOf(left, leftTable)) {
            return;
        }
        kestrel::WideString type;
        GetColumnType(left, type);
        if (p + 1 >= tokens.getSize()) {
            m_owner->AddEntry(left, type, none, none);
            return;
        }
        const kestrel::WideString& op = tokens[p + 1];
        if (!isConditionOperator(op)) {
            return;
        }
        if (p + 2 < tokens.getSize()) {
            const kestrel::WideString& right = tokens[p + 2];
            if (isConditionOperator(right)) {
                return;
            }
            kestrel::WideString rightTable;
            if (findColumnOf(right, rightTable)) {
                kestrel::WideString leftPart;
                kestrel::WideString leftColumn;
                kestrel::WideString rightPart;
                kestrel::WideString rightColumn;
                SplitQualifiedColumn(left, leftPart, leftColumn);
                SplitQualifiedColumn(right, rightPart, rightColumn);
                m_owner->AddJoinLink(leftTable, leftColumn, rightTable, rightColumn);
                continue;
            }
            m_owner->AddEntry(left, type, op, right);
        } else {
            m_owner->AddEntry(left, type, op, none);
        }
    }
}
