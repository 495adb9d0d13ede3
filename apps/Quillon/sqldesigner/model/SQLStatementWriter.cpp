// The writing side of SQLParser: the statement into the SQL view in the designer's layout, WHERE
// items back into text, comma-list edits, and the quoting of names from the server.
#include <unicode/uchar.h>

#include <string>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "sqldesigner/model/SQLParser.h"

namespace {

// Rebuilds SQL text from the clauses and condition lists that SQLParser keeps. The text of each
// entry in m_clauses is the shared state: edits change it there, and ConstructSQLStatement joins
// the clauses and hands the result to m_owner. RenameTableInWhereClause runs the full round of
// splitting, replacing, joining and showing, while SQLClause's Append and Remove change their
// clause alone, so the view follows only when the statement is constructed again. Name quoting
// needs no parser state.
const char16_t* const kWriterClass = u"SQLParser";
const char16_t* const kLineEnd = u"\r\n";

void trimBoth(kestrel::WideString& text) {
    text.trimLeft();
    text.trimRight();
}

// Folds a to z only, so the result does not depend on the locale and other letters compare
// exactly.
char16_t foldedUnit(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

std::u16string foldedText(const kestrel::WideString& text) {
    std::u16string out = text.isNull() ? u"" : text.c_str();
    for (char16_t& c : out) {
        c = foldedUnit(c);
    }
    return out;
}

kestrel::WideString joinedByComma(const kestrel::Array<kestrel::WideString>& items) {
    kestrel::WideString out(u"");
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        if (i > 0) {
            out += u",";
        }
        out += items[i];
    }
    return out;
}

// Letters and digits of any script count, so accented names stay bare. One UTF-16 unit is tested
// at a time, so a character outside the basic plane fails as two surrogate halves and its name
// gets quoted.
bool isBareNameUnit(char16_t c) {
    return u_isalpha(c) != 0 || u_isdigit(c) != 0 || c == u'_' || c == u'$' || c == u'#' || c == u'@';
}

}  // namespace

bool SQLClause::Append(const kestrel::WideString& item, const kestrel::WideString& separator) {
    return kestrel::guarded(kWriterClass, u"Append", [&] {
        // With an empty text nothing is parsed below, and entries left from an earlier edit would
        // be joined into the clause without this.
        items.resize(0);
        if (!text.isEmpty()) {
            SQLParser::ParseSqlPiece(separator, text, items);
            for (std::uint32_t i = 0; i < items.getSize(); ++i) {
                if (items[i].equalsNoCase(item)) {
                    // The text stays as it was, spacing included: adding b to "A,B" is refused,
                    // while C gives "A,B,C".
                    return false;
                }
            }
        }
        items.add(item);
        text = joinedByComma(items);
        return true;
    });
}

void SQLClause::Remove(const kestrel::WideString& item, const kestrel::WideString& separator) {
    kestrel::guarded(kWriterClass, u"Remove", [&] {
        // A quick test that leaves the text untouched when the item cannot be in it. It may pass
        // for a mere part of a name: removing ID from "DEPT_ID" goes on to the split, where no
        // whole item matches.
        if (text.isEmpty() || foldedText(text).find(foldedText(item)) == std::u16string::npos) {
            return;
        }
        SQLParser::ParseSqlPiece(separator, text, items);
        // Runs from the end because a removal shifts the later entries, which have been checked by
        // then.
        for (std::uint32_t i = items.getSize(); i > 0; --i) {
            if (items[i - 1].equalsNoCase(item)) {
                items.remove(i - 1);
            }
        }
        text = joinedByComma(items);
    });
}

void SQLParser::ConstructSQLStatement() {
    kestrel::guarded(kWriterClass, u"ConstructSQLStatement", [&] {
        kestrel::WideString statement(u"");
        for (std::uint32_t i = 0; i < m_clauses.getSize(); ++i) {
            SQLClause& clause = m_clauses[i];
            if (i > 0) {
                statement += kLineEnd;
            }
            // Trims the stored clause itself and not a copy, so the blank that JoinWhereClause
            // puts first is gone from the clause afterwards.
            trimBoth(clause.keyword);
            statement += clause.keyword;
            if (!clause.text.isEmpty()) {
                statement += u" ";
                trimBoth(clause.text);
                statement += clause.text;
            }
        }
        trimBoth(statement);
        // A statement of just these two keywords has no content, so the view is emptied instead.
        // The comparison relies on the line end used between clauses.
        if (statement.equalsNoCase(u"SELECT\r\nFROM")) {
            statement = u"";
        }
        if (m_owner == nullptr) {
            return;
        }
        // In graphical mode and after it the user may not type into the view, but the designer's
        // own edits must reach it.
        const bool readOnly = m_owner->GetMode() == 1 || m_owner->GetMode() == 2;
        if (readOnly) {
            m_owner->SetSQLReadOnly(false);
        }
        m_owner->SetSQLText(statement);
        if (readOnly) {
            m_owner->SetSQLReadOnly(true);
        }
    });
}

void SQLParser::JoinWhereClause(kestrel::WideString& text, const kestrel::Array<SQLCondition>& conditions) {
    // Conditions A = 1 and B = 2 joined by AND become " A = 1", a line end and "AND B = 2". An
    // empty list leaves the single blank.
    text = u" ";
    for (std::uint32_t i = 0; i < conditions.getSize(); ++i) {
        const SQLCondition& item = conditions[i];
        if (!item.connector.isEmpty()) {
            text += kLineEnd;
            text += item.connector;
            text += u" ";
            continue;
        }
        for (std::uint32_t k = 0; k < item.left.getSize(); ++k) {
            text += item.left[k].text;
            text += u" ";
        }
        // A condition without an operator consists of its left side only; right-hand tokens are
        // not written then.
        if (item.operatorType != 0) {
            text += item.operatorText;
            for (std::uint32_t k = 0; k < item.right.getSize(); ++k) {
                text += u" ";
                text += item.right[k].text;
            }
        }
    }
}

// Only connectors bring their own spacing; other pieces are put together as they are, so {"A=1",
// "AND", "B=2"} gives "A=1", a line end and "AND B=2". False means that nothing but white space
// was left.
bool SQLParser::JoinWherePieces(kestrel::WideString& text, const kestrel::Array<kestrel::WideString>& pieces) {
    text = u"";
    for (std::uint32_t i = 0; i < pieces.getSize(); ++i) {
        if (IsConnector(pieces[i])) {
            text += kLineEnd;
            text += pieces[i];
            text += u" ";
        } else {
            text += pieces[i];
        }
    }
    trimBoth(text);
    return !text.isEmpty();
}

void SQLParser::TrimConnectors(kestrel::Array<kestrel::WideString>& pieces) {
    while (pieces.getSize() > 0 && IsConnector(pieces[0])) {
        pieces.remove(0);
    }
    // The size is tested first, because subtracting 1 from an unsigned 0 would wrap to a huge
    // index.
    while (pieces.getSize() > 0 && IsConnector(pieces[pieces.getSize() - 1])) {
        pieces.remove(pieces.getSize() - 1);
    }
    // Of two connectors in a row the later one stays: X, AND, OR, Y becomes X, OR, Y. The scan
    // restarts after each removal and still ends, as the list gets shorter every time.
    for (std::uint32_t i = 0; i + 1 < pieces.getSize();) {
        if (IsConnector(pieces[i]) && IsConnector(pieces[i + 1])) {
            pieces.remove(i);
            i = 0;
        } else {
            ++i;
        }
    }
}

void SQLParser::RenameTableInWhereClause(int tableIndex, const kestrel::WideString& qualifier) {
    const int where = FindClause(kestrel::WideString(u"WHERE"), false);
    if (where < 0) {
        return;
    }
    kestrel::WideString oldName;
    // WHERE refers to a table by its alias when it has one. Call this before the alias changes in
    // the parser, otherwise the old prefix is already the new one and nothing is found.
    GetTableAlias(tableIndex, oldName);
    if (oldName.isEmpty()) {
        oldName = m_tables[static_cast<std::uint32_t>(tableIndex)].name;
    }
    // An empty qualifier means that the alias is dropped, so the conditions go back to the table's
    // full name.
    kestrel::WideString newName = qualifier.isEmpty() ? m_tables[static_cast<std::uint32_t>(tableIndex)].name : qualifier;
    kestrel::WideString oldPrefix = oldName;
    // With the dot in the search text, renaming EMP leaves EMPLOYEE.ID alone.
    oldPrefix += u".";
    kestrel::WideString newPrefix = newName;
    newPrefix += u".";

    // Split before anything changes: a WHERE text the tokenizer refuses leaves all as it was.
    kestrel::Array<SQLCondition> conditions;
    SplitWhereClause(m_clauses[static_cast<std::uint32_t>(where)].text, conditions);
    for (std::uint32_t i = 0; i < conditions.getSize(); ++i) {
        SQLCondition& condition = conditions[i];
        if (!condition.ReferencesTable(oldName)) {
            continue;
        }
        for (kestrel::Array<SQLToken>* side : {&condition.left, &condition.right}) {
            for (std::uint32_t k = 0; k < side->getSize(); ++k) {
                SQLToken& token = (*side)[k];
                if (!token.text.isEmpty()) {
                    token.text.replace(oldPrefix.c_str(), newPrefix.c_str(), false);
                }
            }
        }
    }
    if (conditions.getSize() > 0) {
        JoinWhereClause(m_clauses[static_cast<std::uint32_t>(where)].text, conditions);
    } else {
        // A WHERE without conditions would leave a bare keyword in the statement, so the clause
        // goes.
        m_clauses.remove(static_cast<std::uint32_t>(where));
    }
    ConstructSQLStatement();
    if (m_owner != nullptr) {
        m_owner->ReplaceInColumnNames(oldPrefix, newPrefix);
    }
}

bool SQLParser::IsConnector(const kestrel::WideString& word) { return word.equalsNoCase(u"AND") || word.equalsNoCase(u"OR"); }

bool SQLParser::NeedsQuotes(const kestrel::WideString& name) {
    // An empty or null name is left alone, as quotes would turn it into a pair of quotes; this
    // also keeps a null text from being read below.
    if (name.isEmpty()) {
        return false;
    }
    for (const char16_t* word : {u"SELECT", u"FROM", u"WHERE", u"AND", u"OR"}) {
        if (name.equalsNoCase(word)) {
            return true;
        }
    }
    const char16_t* units = name.c_str();
    for (std::uint32_t i = 0; i < name.getLength(); ++i) {
        if (!isBareNameUnit(units[i])) {
            return true;
        }
    }
    return false;
}

// Expects the raw name, since quoting is not repeatable: a"b becomes "a""b", and a name already in
// quotes would get a second layer. A null name comes back as an empty text.
kestrel::WideString SQLParser::QuoteName(const kestrel::WideString& name) {
    if (!NeedsQuotes(name)) {
        return name.isNull() ? kestrel::WideString(u"") : name;
    }
    kestrel::WideString quoted(u"\"");
    const char16_t* units = name.c_str();
    for (std::uint32_t i = 0; i < name.getLength(); ++i) {
        quoted += units[i];
        if (units[i] == u'"') {
            quoted += u'"';
        }
    }
    quoted += u"\"";
    return quoted;
}
