// The records of the SQL designer's model: table definitions with their columns and foreign keys,
// the clauses of the statement, and the tokens and conditions of a WHERE text.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// One column of a table, or one parameter of a procedure.
struct SQLColumnDef {
    kestrel::WideString name;  // in double quotes when it needs quoting
    kestrel::WideString type;
    std::int32_t width = 0;
    bool isPrimaryKey = false;
    bool notNull = false;
    kestrel::WideString remarks;
    kestrel::WideString defaultValue;
    kestrel::WideString parameterKind;  // "return", "in", ... for a procedure's parameter
    std::int32_t position = 0;
};

// One foreign key as seen from the table that holds the record.
struct SQLForeignKey {
    kestrel::WideString keyName;
    // Set on one of the two records of a key between two known tables: the diagram draws the
    // key's join from that side.
    bool joinSide = false;
    kestrel::WideString otherTable;
    kestrel::WideString otherOwner;
    kestrel::Array<kestrel::WideString> ownColumns;    // in key-sequence order
    kestrel::Array<kestrel::WideString> otherColumns;  // the matching columns, same order
};

// One table, view or procedure the designer has met.
struct SQLTableDef {
    kestrel::WideString kind;  // "Table", "View", "Procedure", ...; empty for the placeholder
    kestrel::WideString name;  // as written in SQL: owner "." table
    kestrel::WideString owner;
    kestrel::WideString remarks;
    bool loaded = false;      // the columns have been read from the server
    bool isFunction = false;  // a procedure whose "return" parameter stays among the columns
    kestrel::Array<SQLColumnDef> columns;
    kestrel::Array<SQLForeignKey> foreignKeys;
};

// One clause of the statement.
struct SQLClause {
    kestrel::WideString keyword;  // as it stood in the text, letter case kept
    kestrel::WideString text;     // the body after the keyword, trimmed
    kestrel::Array<kestrel::WideString> items;  // scratch list of the comma-list edits

    // Adds the item to the body's list cut at the separator, unless the list holds it already
    // (A-Z folded); the list is then written again joined by "," without blanks. Whether it was
    // added.
    bool Append(const kestrel::WideString& item, const kestrel::WideString& separator);
    // Removes every item of the list equal to this one (A-Z folded), writing the rest joined by ",".
    void Remove(const kestrel::WideString& item, const kestrel::WideString& separator);
};

enum class SQLTokenType : std::int32_t {
    None = 0,
    Identifier = 1,
    MathOperator = 2,
    Comparison = 3,  // comparison symbols and IN, IS, LIKE
    Not = 4,
    Exists = 5,
    Connector = 6,  // AND, OR
    Value = 7,      // numbers, quoted strings, NULL, parenthesised groups, calls
};

// One token of a WHERE text, its text exactly as it stood.
struct SQLToken {
    SQLTokenType type = SQLTokenType::None;
    kestrel::WideString text;
};

// One item of a split WHERE text: a condition, or a connector between two conditions.
struct SQLCondition {
    kestrel::WideString connector;  // the AND or OR of a connector item; all else empty there
    kestrel::Array<SQLToken> left;
    std::int32_t operatorType = 0;  // 3 (Comparison) when the condition has an operator, else 0
    kestrel::WideString operatorText;
    kestrel::Array<SQLToken> right;

    // Whether either side holds a token of that type and text.
    bool ContainsToken(const SQLToken& token) const;
    // Whether an identifier on either side is the name, or starts with it and a ".".
    bool ReferencesTable(const kestrel::WideString& name) const;
};

// What the schema tree showed when the designer last closed with OK.
struct SQLTreeState {
    kestrel::WideString firstVisiblePath;
    kestrel::WideString selectedPath;
    kestrel::Array<kestrel::WideString> expandedPaths;
};

// A slot an array no longer uses goes back to the empty record.
inline void resetSlot(SQLColumnDef& slot) { slot = SQLColumnDef(); }
inline void resetSlot(SQLForeignKey& slot) { slot = SQLForeignKey(); }
inline void resetSlot(SQLTableDef& slot) { slot = SQLTableDef(); }
inline void resetSlot(SQLClause& slot) { slot = SQLClause(); }
inline void resetSlot(SQLToken& slot) { slot = SQLToken(); }
inline void resetSlot(SQLCondition& slot) { slot = SQLCondition(); }
