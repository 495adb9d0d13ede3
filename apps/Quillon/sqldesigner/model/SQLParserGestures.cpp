// The SQL designer's graphical edits: each re-reads the SQL view into clauses, changes them and
// writes the whole statement back, so the text stays the only store of the statement.
#include <string>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "sqldesigner/model/SQLParser.h"

namespace {

const char16_t* const kGestureClass = u"SQLParser";
// The parentheses matter: splitting with this pattern also hands back the connectors as pieces,
// which the callers skip with IsConnector. The word boundaries keep a name such as BRAND or
// ORDER_ID in one piece.
const char16_t* const kConnectorPattern = u"(\\bAND\\b|\\bOR\\b)";
// The four placeholders are filled in this order: source column, its type, target column, its
// type. DoJoin passes its arguments by position, so a reworded text must keep that order.
const char16_t* const kJoinTypeQuestion =
    u"Are you sure you want to create a join between column \"%ls\" of type \"%ls\" and column \"%ls\" of type "
    u"\"%ls\"?\r\nPress 'Yes' to create join and 'No' otherwise.";
const char16_t* const kNoWhereForJoin = u"Unable to remove join; unable to find 'where' statement";

// Turns a null string into an empty one, so that the result can go to formatting, comparison or a
// constructor. The pointer is borrowed from the argument and must not outlive it.
const char16_t* gestureUnits(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

// Builds the spelling, such as "c.Id" from "c" and "Id", by which select entries and join sides
// are both added and removed. Nothing is quoted here, so the parts must arrive as the statement
// spells them.
kestrel::WideString joined(const kestrel::WideString& qualifier, const kestrel::WideString& column) {
    kestrel::WideString out(gestureUnits(qualifier));
    out += u".";
    out += column;
    return out;
}

// The item goes with one neighbouring connector: the one after it, else the one before it.
void removeWithConnector(kestrel::Array<SQLCondition>& items, std::uint32_t at) {
    items.remove(at);
    // After the removal, a following connector has moved into the same position. From [A, AND, B],
    // removing index 0 leaves [AND, B] and then [B]; removing index 2 leaves [A, AND], where
    // nothing follows, so the connector at index 1 goes. A sole condition leaves an empty list.
    if (at < items.getSize()) {
        items.remove(at);
    } else if (at > 0) {
        items.remove(at - 1);
    }
}

// The condition text of a WHERE row: the parts joined by single blanks, trimmed.
kestrel::WideString rowCondition(const kestrel::WideString& column, const kestrel::WideString& op,
                                 const kestrel::WideString& value) {
    kestrel::WideString out(gestureUnits(column));
    out += u" ";
    out += op;
    out += u" ";
    out += value;
    // A row with a column alone gives "a" plus two blanks before trimming and "a" after it. Only
    // the ends are trimmed; blanks inside the value stay, and they count when the text is compared
    // with an existing condition.
    out.trimLeft();
    out.trimRight();
    return out;
}

// The whole dotted name is held in one identifier token, so "o.CustomerId" is added and looked for
// as a unit and not as three parts.
SQLToken identifierToken(const kestrel::WideString& text) {
    SQLToken token;
    token.type = SQLTokenType::Identifier;
    token.text = text;
    return token;
}

}  // namespace

// The alias wins over the table name. The index is used on the table list directly, so callers
// check it with tableAt or take it from a successful FindTable first.
kestrel::WideString SQLParser::QualifierOf(int index) const {
    kestrel::WideString alias;
    GetTableAlias(index, alias);
    return alias.isEmpty() ? m_tables[static_cast<std::uint32_t>(index)].name : alias;
}

// Adding puts the table's entry into FROM; removing also takes its columns out of SELECT and its
// conditions out of WHERE, and clears its alias. For an ordinary table the statement is written
// back even when Append reports false, and that false is then returned.
bool SQLParser::DoTable(bool add, int index) {
    return kestrel::guarded(kGestureClass, u"DoTable", [&] {
        const SQLTableDef& table = tableAt(index);
        // A procedure call replaces the whole statement; removing it leaves no statement.
        if (table.kind == u"Procedure") {
            kestrel::WideString callText(u"");
            // These defaults stand when the procedure is being removed or its definition cannot be
            // loaded: the owner then gets an empty text with the kind "in".
            kestrel::WideString kinds(u"in");
            if (add) {
                GetProcedureSQL(index, callText, kinds);
            }
            if (m_owner != nullptr) {
                // Modes 1 and 2 hold the SQL view read-only. The lock is lifted just for the text
                // change and set again right after it.
                const bool readOnly = m_owner->GetMode() == 1 || m_owner->GetMode() == 2;
                if (readOnly) {
                    m_owner->SetSQLReadOnly(false);
                }
                m_owner->SetSQLText(callText);
                if (readOnly) {
                    m_owner->SetSQLReadOnly(true);
                }
                m_owner->SetSQLParameterTypes(kinds);
            }
            return true;
        }
        if (!ParseTopLevelSQL(true)) {
            return false;
        }
        kestrel::WideString entry;
        GetFromEntry(index, entry);
        const kestrel::WideString comma(u",");
        bool result = true;
        if (add) {
            // The returned index is not needed; the call makes sure that there is a SELECT clause
            // before the FROM entry is added.
            FindClause(kestrel::WideString(u"SELECT"), true);
            const int from = FindClause(kestrel::WideString(u"FROM"), true);
            result = m_clauses[static_cast<std::uint32_t>(from)].Append(entry, comma);
        } else {
            // Read before the alias is cleared further down, because the select entries and
            // conditions to remove are spelled with the alias still in force.
            const kestrel::WideString qualifier = QualifierOf(index);
            for (std::uint32_t c = 0; c < table.columns.getSize(); ++c) {
                const int select = FindClause(kestrel::WideString(u"SELECT"), true);
                m_clauses[static_cast<std::uint32_t>(select)].Remove(joined(qualifier, table.columns[c].name), comma);
                // A select list may name a column by alias or by table name, so both spellings are
                // removed: with alias c on Customers, "c.Id" and then "Customers.Id". Without an
                // alias the two are the same text.
                m_clauses[static_cast<std::uint32_t>(select)].Remove(joined(table.name, table.columns[c].name), comma);
            }
            const int from = FindClause(kestrel::WideString(u"FROM"), true);
            m_clauses[static_cast<std::uint32_t>(from)].Remove(entry, comma);
            const int where = FindClause(kestrel::WideString(u"WHERE"), false);
            if (where >= 0) {
                kestrel::Array<SQLCondition> items;
                SplitWhereClause(m_clauses[static_cast<std::uint32_t>(where)].text, items);
                // Runs backwards because a removal takes out up to two items. In [A, AND, B],
                // removing B also drops the AND, leaving size 1; the next position, 1, is then
                // past the end, which the bound check in the loop skips, and A is still visited.
                for (std::uint32_t i = items.getSize(); i > 0; --i) {
                    if (i - 1 < items.getSize() && items[i - 1].connector.isEmpty() &&
                        items[i - 1].ReferencesTable(qualifier)) {
                        removeWithConnector(items, i - 1);
                    }
                }
                if (items.getSize() == 0) {
                    // With no condition left the clause itself goes, so that no bare WHERE is
                    // written back.
                    m_clauses.remove(static_cast<std::uint32_t>(where));
                } else {
                    JoinWhereClause(m_clauses[static_cast<std::uint32_t>(where)].text, items);
                }
            }
            if (m_owner != nullptr) {
                m_owner->StoreTableAlias(index, kestrel::WideString(u""));
            }
        }
        ConstructSQLStatement();
        return result;
    });
}

// Two column names are special: "*" stands for the star entry and "[All]" for the listed columns
// one by one. Unchecking "*" removes just the star entry, while unchecking "[All]" removes the
// entry of each listed name.
void SQLParser::DoCheckCol(bool check, int index, const kestrel::WideString& column) {
    kestrel::guarded(kGestureClass, u"DoCheckCol", [&] {
        tableAt(index);
        if (!ParseTopLevelSQL(true)) {
            return;
        }
        const kestrel::WideString qualifier = QualifierOf(index);
        const kestrel::WideString comma(u",");
        const bool star = column.equalsNoCase(u"*");
        const bool all = column.equalsNoCase(u"[All]");
        kestrel::Array<kestrel::WideString> names;
        // The table's single entries are cleared first, so that neither the star nor the full list
        // repeats a column that was already selected.
        if ((star && check) || all) {
            GetTableColumns(index, names);
            for (std::uint32_t i = 0; i < names.getSize(); ++i) {
                const int select = FindClause(kestrel::WideString(u"SELECT"), true);
                m_clauses[static_cast<std::uint32_t>(select)].Remove(joined(qualifier, names[i]), comma);
            }
        }
        const int select = FindClause(kestrel::WideString(u"SELECT"), true);
        SQLClause& clause = m_clauses[static_cast<std::uint32_t>(select)];
        if (all) {
            // The first two names from GetTableColumns are not appended; the list starts at index
            // 2. When unchecking, the loop does not run, since the removal above has done the
            // work.
            for (std::uint32_t i = 2; check && i < names.getSize(); ++i) {
                clause.Append(joined(qualifier, names[i]), comma);
            }
        } else if (check) {
            clause.Append(joined(qualifier, column), comma);
        } else {
            clause.Remove(joined(qualifier, column), comma);
        }
        // Only a check can put a new column behind a LOB column, so unchecking needs no
        // reordering. The move works on the clauses and must come before the statement is written
        // back.
        if (check && m_owner != nullptr && !m_owner->AllowsLobColumnsAnyOrder()) {
            MoveLobColumnsLast();
        }
        ConstructSQLStatement();
    });
}

// Builds the call text and a comma-separated list of parameter kinds, one per question mark. When
// the definition cannot be loaded, both outputs keep the caller's values.
void SQLParser::GetProcedureSQL(int index, kestrel::WideString& callText, kestrel::WideString& kinds) {
    kestrel::guarded(kGestureClass, u"GetProcedureSQL", [&] {
        if (!EnsureTableDefLoaded(index)) {
            return;
        }
        const SQLTableDef& table = tableAt(index);
        const kestrel::Array<SQLColumnDef>& parameters = table.columns;
        kestrel::WideString call(u"{ call ");
        kestrel::WideString made(u"");
        std::uint32_t first = 0;
        if (parameters.getSize() == 0) {
            made = u" ";
        } else if (parameters[0].name == u"RETURN_VALUE" || parameters[0].name == u"@RETURN_VALUE") {
            // A return value takes the first question mark and the kind "out". For procedure P
            // with two more parameters, in and out, RETURN_VALUE gives "{ call ? := P(?, ?) }" and
            // @RETURN_VALUE gives "{ ? = call P(?, ?) }", both with the kinds "out,in,out". The
            // comma is added here only if parameters follow, as the loop below puts none before
            // its first one.
            made = parameters.getSize() > 1 ? u"out," : u"out";
            if (parameters[0].name == u"RETURN_VALUE") {
                call += u"? := ";
            } else {
                call = u"{ ? = call ";
            }
            first = 1;
        }
        call += table.name;
        call += u"(";
        for (std::uint32_t i = first; i < parameters.getSize(); ++i) {
            if (i > first) {
                call += u", ";
                made += u",";
            }
            call += u"?";
            made += parameters[i].parameterKind;
        }
        call += u") }";
        callText = call;
        kinds = made;
    });
}

void SQLParser::MoveLobColumnsLast() {
    const int select = FindClause(kestrel::WideString(u"SELECT"), true);
    SQLClause& clause = m_clauses[static_cast<std::uint32_t>(select)];
    kestrel::Array<kestrel::WideString> pieces;
    ParseSqlPiece(kestrel::WideString(u","), clause.text, pieces);
    kestrel::Array<kestrel::WideString> lobs;
    // Starts at the piece count, meaning that no LOB was found; the first match replaces it.
    std::uint32_t firstLob = pieces.getSize();
    for (std::uint32_t i = 0; i < pieces.getSize(); ++i) {
        kestrel::WideString type;
        GetColumnType(pieces[i], type);
        if (type.equalsNoCase(u"CLOB") || type.equalsNoCase(u"BLOB") || type.equalsNoCase(u"TEXT") ||
            type.equalsNoCase(u"IMAGE")) {
            firstLob = lobs.getSize() == 0 ? i : firstLob;
            lobs.add(pieces[i]);
        }
    }
    // Nothing to do when the LOB columns already form the tail. For a, b, lob the first is at 2
    // and 2 + 1 reaches 3, so the order stays; for a, lob, b the sum is 2, so the LOB column
    // moves.
    if (lobs.getSize() == 0 || firstLob + lobs.getSize() >= pieces.getSize()) {
        return;
    }
    const kestrel::WideString comma(u",");
    // All are removed before the first is appended, which keeps the LOB columns in their order
    // relative to each other.
    for (std::uint32_t i = 0; i < lobs.getSize(); ++i) {
        clause.Remove(lobs[i], comma);
    }
    for (std::uint32_t i = 0; i < lobs.getSize(); ++i) {
        clause.Append(lobs[i], comma);
    }
    if (m_owner != nullptr) {
        m_owner->ShowMessage(kestrel::WideString(
            u"This database connection requires all LOB columns to be placed at the end of the SELECT statement. "
            u"This has been done for you."));
    }
}

// Creating adds an equality between the two columns to WHERE; removing drops the conditions that
// contain both of them. False means that the statement was not rewritten: the parse failed, the
// user declined or there was no WHERE clause.
bool SQLParser::DoJoin(bool create, const kestrel::WideString& fromTable, const kestrel::WideString& fromColumn,
                       const kestrel::WideString& toTable, const kestrel::WideString& toColumn) {
    return kestrel::guarded(kGestureClass, u"DoJoin", [&] {
        if (!ParseTopLevelSQL(false)) {
            return false;
        }
        const int first = FindTable(fromTable);
        const int second = FindTable(toTable);
        if (create && first >= 0 && second >= 0) {
            kestrel::WideString firstType;
            kestrel::WideString secondType;
            const int a = columnOf(tableAt(first), fromColumn);
            const int b = columnOf(tableAt(second), toColumn);
            if (a >= 0) {
                firstType = m_tables[static_cast<std::uint32_t>(first)].columns[static_cast<std::uint32_t>(a)].type;
            }
            if (b >= 0) {
                secondType = m_tables[static_cast<std::uint32_t>(second)].columns[static_cast<std::uint32_t>(b)].type;
            }
            // Types are compared as text without regard to case, so "int" and "INT" raise no
            // question. A column that is not found keeps the unset type. The question comes before
            // any clause is touched, so a "No" changes nothing, and without an owner to ask the
            // answer counts as "No".
            if (!firstType.equalsNoCase(secondType)) {
                kestrel::WideString question;
                question.format(kJoinTypeQuestion, gestureUnits(fromColumn), gestureUnits(firstType),
                                gestureUnits(toColumn), gestureUnits(secondType));
                if (m_owner == nullptr || !m_owner->AskYesNo(question)) {
                    return false;
                }
            }
        }
        // Only creating may bring a new WHERE clause into being; a removal that finds none tells
        // the user and stops.
        const int where = FindClause(kestrel::WideString(u"WHERE"), create);
        if (where < 0) {
            if (m_owner != nullptr) {
                m_owner->ShowMessage(kestrel::WideString(kNoWhereForJoin));
            }
            return false;
        }
        kestrel::Array<SQLCondition> items;
        SplitWhereClause(m_clauses[static_cast<std::uint32_t>(where)].text, items);
        // A table that FindTable does not know is spelled as the caller passed it; a known one
        // goes by its alias, if it has one.
        const kestrel::WideString left = joined(first >= 0 ? QualifierOf(first) : fromTable, fromColumn);
        const kestrel::WideString right = joined(second >= 0 ? QualifierOf(second) : toTable, toColumn);
        if (create) {
            // A connector is its own item in the list, so it goes in only when a condition already
            // stands before the new join.
            if (items.getSize() > 0) {
                SQLCondition connector;
                connector.connector = u"AND";
                items.add(connector);
            }
            SQLCondition join;
            join.left.add(identifierToken(left));
            join.operatorType = static_cast<std::int32_t>(SQLTokenType::Comparison);
            join.operatorText = u"=";
            join.right.add(identifierToken(right));
            items.add(join);
        } else {
            // Each matching condition is removed, not just the first, again from the end because
            // the list shrinks by up to two at a time.
            for (std::uint32_t i = items.getSize(); i > 0; --i) {
                if (i - 1 < items.getSize() && items[i - 1].ContainsToken(identifierToken(left)) &&
                    items[i - 1].ContainsToken(identifierToken(right))) {
                    removeWithConnector(items, i - 1);
                }
            }
        }
        if (items.getSize() == 0) {
            m_clauses.remove(static_cast<std::uint32_t>(where));
        } else {
            JoinWhereClause(m_clauses[static_cast<std::uint32_t>(where)].text, items);
        }
        ConstructSQLStatement();
        return true;
    });
}

// Serves both a new grid row and an edited one. An edit is matched by the text of the old
// condition, so the old operator and value must be those the statement still holds.
bool SQLParser::AddContional(const kestrel::WideString& column, const kestrel::WideString& op,
                             const kestrel::WideString& value, const kestrel::WideString& oldOp,
                             const kestrel::WideString& oldValue) {
    return kestrel::guarded(kGestureClass, u"AddContional", [&] {
        if (!ParseTopLevelSQL(false)) {
            return false;
        }
        const int where = FindClause(kestrel::WideString(u"WHERE"), true);
        SQLClause& clause = m_clauses[static_cast<std::uint32_t>(where)];
        // Old parts given, even empty ones (a row with a column alone), name the condition to
        // replace; absent (null) ones add a condition.
        const bool hasOld = !oldOp.isNull() && !oldValue.isNull();
        const kestrel::WideString old = hasOld ? rowCondition(column, oldOp, oldValue) : kestrel::WideString(u"");
        const kestrel::WideString made = rowCondition(column, op, value);
        if (clause.text.isEmpty()) {
            clause.text = made;
        } else if (!old.isEmpty()) {
            kestrel::Array<kestrel::WideString> pieces;
            ParseSqlPiece(kestrel::WideString(kConnectorPattern), clause.text, pieces);
            for (std::uint32_t i = 0; i < pieces.getSize(); ++i) {
                // Only the first match is replaced. In "a = 1 AND b = 2", the old parts "=" and
                // "1" for column a match the first piece; with the new parts ">" and "5" the
                // clause reads a > 5 AND b = 2.
                if (!IsConnector(pieces[i]) && pieces[i].equalsNoCase(old)) {
                    pieces[i] = made;
                    break;
                }
            }
            JoinWherePieces(clause.text, pieces);
        } else {
            clause.text += u"\r\nAND ";
            clause.text += made;
        }
        ConstructSQLStatement();
        return true;
    });
}

bool SQLParser::RemoveConditional(const kestrel::WideString& column, const kestrel::WideString& op,
                                  const kestrel::WideString& value) {
    return kestrel::guarded(kGestureClass, u"AddContional", [&] {
        if (!ParseTopLevelSQL(false)) {
            return false;
        }
        const int where = FindClause(kestrel::WideString(u"WHERE"), false);
        if (where < 0) {
            return false;
        }
        SQLClause& clause = m_clauses[static_cast<std::uint32_t>(where)];
        if (!clause.text.isEmpty()) {
            const kestrel::WideString condition = rowCondition(column, op, value);
            kestrel::Array<kestrel::WideString> pieces;
            ParseSqlPiece(kestrel::WideString(kConnectorPattern), clause.text, pieces);
            for (std::uint32_t i = 0; i < pieces.getSize(); ++i) {
                if (!IsConnector(pieces[i]) && pieces[i].equalsNoCase(condition)) {
                    // Stops after one removal, so a condition written twice keeps its other copy.
                    // The connector beside it stays behind for TrimConnectors to deal with.
                    pieces.remove(i);
                    break;
                }
            }
            TrimConnectors(pieces);
            // JoinWherePieces returns false when it has nothing to write; the clause is then
            // dropped instead of being kept empty.
            if (!JoinWherePieces(clause.text, pieces)) {
                m_clauses.remove(static_cast<std::uint32_t>(where));
            }
        }
        ConstructSQLStatement();
        return true;
    });
}

// Changes an alias by taking the table out of the statement under the old one and adding it again
// under the new one. An alias that FindTable resolves or that is on the reserved list is refused
// before anything changes.
bool SQLParser::SetTableAlias(int index, const kestrel::WideString& alias) {
    return kestrel::guarded(kGestureClass, u"SetTableAlias", [&] {
        tableAt(index);
        kestrel::WideString current;
        GetTableAlias(index, current);
        // The comparison is exact, so a change of case counts as a change, while a null and an
        // empty alias count as equal and end here.
        if (std::u16string(gestureUnits(current)) == std::u16string(gestureUnits(alias))) {
            return true;
        }
        if (!alias.isEmpty()) {
            if (FindTable(alias) >= 0) {
                return false;
            }
            for (std::uint32_t i = 0; i < m_reservedAliases.getSize(); ++i) {
                if (m_reservedAliases[i].equalsNoCase(alias)) {
                    return false;
                }
            }
        }
        if (ParseTopLevelSQL(true)) {
            // Must come before the table is removed, because DoTable(false, index) drops the WHERE
            // conditions that still reference the old qualifier.
            RenameTableInWhereClause(index, alias);
        }
        DoTable(false, index);
        if (m_owner != nullptr) {
            // The place between the two calls matters: the removal needs the old alias to find its
            // entries and then stores an empty one, which would overwrite a new alias stored
            // earlier.
            m_owner->StoreTableAlias(index, alias);
        }
        DoTable(true, index);
        return true;
    });
}
