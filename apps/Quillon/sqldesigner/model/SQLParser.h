// SQLParser: the SQL query designer's model of one data source: the schema's tables met so far and
// the statement being edited, split into clauses.
#pragma once

#include <string_view>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "sqldesigner/model/SQLBuilderOwner.h"
#include "sqldesigner/model/SQLStatementRecords.h"

namespace kestrel {
struct iPropertyCollection;
}

// One exists per data source for the life of the application (the application's parser cache
// makes it), so that what was read of the schema survives closing and reopening the designer.
// The dialog binds itself each time it opens; the operations that read the SQL view run only
// while it is bound.
//
// The text scanners are keyword-level, not a grammar: they know the clause keywords, single-quoted
// strings, double-quoted names, parentheses and /* */ comments. Words are compared with A-Z folded.
class SQLParser {
public:
    SQLParser();
    virtual ~SQLParser();
    SQLParser(const SQLParser&) = delete;
    SQLParser& operator=(const SQLParser&) = delete;

    // The identity (domain "\" user) of the connection the parser was made for, which the cache
    // compares.
    const kestrel::WideString& GetIdentity() const { return m_identity; }
    void SetIdentity(const kestrel::WideString& identity) { m_identity = identity; }

    void SetOwner(iSQLBuilderOwner* owner) { m_owner = owner; }

    // ---- Table state
    // Back to the placeholder table alone, no index, no reserved aliases, global keys not loaded;
    // the clauses, the texts and the tree state stay.
    void ResetTables();
    const kestrel::Array<SQLTableDef>& GetTables() const { return m_tables; }
    // The index of the entry of that name; a new entry (not loaded, no columns) when there is none.
    // An existing entry keeps its kind, owner and function flag.
    int DefineTable(const kestrel::WideString& kind, const kestrel::WideString& name,
                    const kestrel::WideString& owner, bool isFunction);
    // The index of the entry of exactly that name (owner, dot and table, quotes included), else of
    // the table the dialog gives that alias; -1 for none. A bare table name does not find an entry
    // that has an owner.
    int FindTable(const kestrel::WideString& nameOrAlias) const;
    // The entry's name; the empty text for an index past the end.
    void GetTableName(int index, kestrel::WideString& name) const;
    void GetTableKind(int index, kestrel::WideString& kind) const;
    // The alias the dialog records for the entry, empty when none (or no dialog is bound).
    void GetTableAlias(int index, kestrel::WideString& alias) const;
    // The entry as a FROM item: its name, then a blank and its alias when it has one.
    void GetFromEntry(int index, kestrel::WideString& entry) const;
    // The names, owners and indices of the entries of that kind (A-Z folded; every entry without a
    // filter), the placeholder left out; whether any was listed.
    bool GetTableList(kestrel::Array<kestrel::WideString>& names, kestrel::Array<kestrel::WideString>& owners,
                      kestrel::Array<std::int32_t>& indices, const char16_t* kind) const;
    // The names of every entry in their order, the placeholder left out: what the text pane lists
    // for a whole catalogue, read without copying them. They stay valid until the tables change.
    std::vector<std::u16string_view> GetTableNames() const;

    // ---- Catalogue: columns read from the server on first use
    // Reads the entry's columns (and its keys, unless global keys were loaded) once; false, the
    // entry left unloaded, when the server's answer has no "Columns" record or a record without
    // "Content" (the latter after a message). A failed run throws "Error from SQLProtocol: ...".
    bool EnsureTableDefLoaded(int index);
    // The entry's columns from the server's records (the key records may be null): "*" and "[All]"
    // first for all but a procedure, whose parameters are its columns. A records' parallel array
    // that is missing or shorter than "Name" is refused before the entry changes.
    void SetTableInfo(int index, const kestrel::iPropertyCollection* columns, const kestrel::iPropertyCollection* keysFrom,
                      const kestrel::iPropertyCollection* keysTo);
    // ---- Foreign keys (results of the eight parallel text arrays "FkName", "PKTableName",
    // "PKOwner", "FKTableName", "FKOwner", "FKColumnName", "PKColumnName", "KeySeq"; a row with
    // key sequence "1" starts a key). A result with "FkName" whose other arrays are missing, not
    // text arrays, or shorter is refused before any key changes.
    // The data source's keys: every table's keys replaced, each key recorded on both of its tables
    // that the catalogue holds (the referenced one drawing the join); from then on a table's own
    // read leaves its keys alone. Without a result or "FkName" only that last fact changes.
    void SetGlobalForeignKeyInfo(const kestrel::iPropertyCollection* result);
    // The keys of one table's own read appended to it: those it holds (referencing, the table
    // drawing the join) or those pointing at it.
    void SetForeignKeyInfo(int index, bool referencing, const kestrel::iPropertyCollection* result);
    bool GlobalForeignKeysLoaded() const { return m_globalForeignKeysLoaded; }
    // The catalogue name of a server's table: the owner (none for "dbo" and "none") and the table,
    // each as the statement writes names.
    static kestrel::WideString CatalogueName(const kestrel::WideString& owner, const kestrel::WideString& table);

    // The names of the entry's columns, "*" and "[All]" included, loading it first; false when it
    // cannot be loaded.
    bool GetTableColumns(int index, kestrel::Array<kestrel::WideString>& names);
    // The same by name or alias; false, the list untouched, when no table has it.
    bool GetTableColumnsByName(const kestrel::WideString& nameOrAlias, kestrel::Array<kestrel::WideString>& names);
    // Copies of the entry's columns and keys, loading it first; false when absent or not loadable.
    bool GetTableDefinition(const kestrel::WideString& nameOrAlias, kestrel::Array<SQLColumnDef>& columns,
                            kestrel::Array<SQLForeignKey>& keys);
    // The type of 'table.column' (the column A-Z folded) among the loaded columns; no load.
    bool GetColumnType(const kestrel::WideString& qualified, kestrel::WideString& type) const;
    bool GetColumnToolTip(const kestrel::WideString& qualified, kestrel::WideString& text) const;
    // The tool tip of the column (type, width of a CHAR type, key, null and default facts, remarks),
    // or of the table itself for an empty column name (only when it has remarks); no load.
    bool DescribeColumn(int index, const kestrel::WideString& column, kestrel::WideString& text) const;
    // "<alias or name>.<column>" of every real column of the loaded tables the FROM list names.
    bool GetQualifiedColumns(kestrel::Array<kestrel::WideString>& columns);
    // The owner and the entity of a catalogue name as the server knows them: cut at the first "."
    // outside double quotes, each part without its enclosing quotes and with "" read as one.
    static void SplitCatalogueName(const kestrel::WideString& name, kestrel::WideString& owner,
                                   kestrel::WideString& entity);
    // 'table.column' cut at its last "." outside double quotes, so a quoted name may hold dots;
    // false without one.
    static bool SplitQualifiedColumn(const kestrel::WideString& qualified, kestrel::WideString& table,
                                     kestrel::WideString& column);

    // ---- Graphical edits, each written into the SQL view at once
    // The table into the FROM list (false when an equal entry is there), or out of the statement
    // with its select items, its conditions and its alias. A procedure is not taken (false).
    bool DoTable(bool add, int index);
    // The column into or out of the select list, qualified by the table's alias or name; "*" stands
    // alone for its table, "[All]" lists every real column.
    void DoCheckCol(bool check, int index, const kestrel::WideString& column);
    // A join condition "from = to" appended to WHERE (after a question when the column types
    // differ), or every condition naming both columns removed; false when refused.
    bool DoJoin(bool create, const kestrel::WideString& fromTable, const kestrel::WideString& fromColumn,
                const kestrel::WideString& toTable, const kestrel::WideString& toColumn);
    // A WHERE row's condition added (old operator and value absent: null texts), or the one of its
    // old operator and value (empty ones too) replaced in place.
    bool AddContional(const kestrel::WideString& column, const kestrel::WideString& op, const kestrel::WideString& value,
                      const kestrel::WideString& oldOp, const kestrel::WideString& oldValue);
    bool RemoveConditional(const kestrel::WideString& column, const kestrel::WideString& op,
                           const kestrel::WideString& value);
    // The table's alias changed (removed when empty) through the statement; false when the alias
    // names a table or is another's alias.
    bool SetTableAlias(int index, const kestrel::WideString& alias);
    // The call escape of the procedure ("{ call p(?, ?) }", a leading return value as "? = " or
    // "? := ") and its parameters' kinds ("in,out"; one blank without parameters); the outputs stay
    // as they were when the procedure cannot be read.
    void GetProcedureSQL(int index, kestrel::WideString& callText, kestrel::WideString& kinds);
    // LOB columns (CLOB, BLOB, TEXT, IMAGE) moved to the end of the select list, with a message,
    // when a column that is none stands after one.
    void MoveLobColumnsLast();
    // The alias of the table, else its name: how the statement's text names it.
    kestrel::WideString QualifierOf(int index) const;

    // ---- Translation of the text into the diagram and the WHERE grid
    // Whether the text is a statement the diagram can show; on false the message says why, or
    // stays as given when there is no statement.
    bool VerifySqlAsGraphical(kestrel::WideString& message);
    // Draws the statement (tables, aliases, check marks, join links, WHERE rows) or a procedure
    // call escape; true also for an empty text; false after a message box said what failed.
    bool TranslateToGraphics();

    // ---- Statement
    const kestrel::Array<SQLClause>& GetClauses() const { return m_clauses; }
    const kestrel::WideString& GetSQLText() const { return m_sqlText; }

    // Splits the SQL view's text into clauses. Empty text gives emptyResult; a text that does not
    // begin with "Select", or holds GROUP BY or ORDER BY, gives false (keeping the clauses read
    // before that keyword).
    bool ParseTopLevelSQL(bool emptyResult);
    // The first clause of that keyword (A-Z folded), appended when missing and create; else -1.
    int FindClause(const kestrel::WideString& keyword, bool create);
    // The text cut at each occurrence of the pattern (a group's text is kept as a piece), each
    // piece without CR LF pairs and trimmed; empty pieces are dropped.
    static void ParseSqlPiece(const kestrel::WideString& pattern, const kestrel::WideString& text,
                              kestrel::Array<kestrel::WideString>& pieces);
    // The table name and the alias (empty when none) of each FROM item, index for index.
    static void SplitTableAliases(const kestrel::Array<kestrel::WideString>& items,
                                  kestrel::Array<kestrel::WideString>& names,
                                  kestrel::Array<kestrel::WideString>& aliases);
    // The text without its /* */ comments, trimmed; quotes in comments count (see the .cpp).
    static void StripSqlComments(kestrel::WideString& text);
    static void TokenizeWhereClause(const kestrel::WideString& text, kestrel::Array<SQLToken>& tokens);
    // The position just after the parenthesis that closes the one at `open`.
    static std::uint32_t FindClosingParenthesis(const kestrel::WideString& text, std::uint32_t open);
    // Appends the conditions and connectors of the WHERE text to the array.
    static void SplitWhereClause(const kestrel::WideString& text, kestrel::Array<SQLCondition>& conditions);

    // ---- Kept for the dialog and the cache
    bool m_showOwnerOnly = false;
    SQLTreeState m_treeState;
    kestrel::WideString m_cacheKey;

    // ---- Writing
    // The clauses into the SQL view, one a line: the keyword, a blank, the body; a SELECT and a
    // FROM with nothing in them write an empty text.
    void ConstructSQLStatement();
    // The conditions and connectors back into WHERE text, each connector on a line of its own.
    static void JoinWhereClause(kestrel::WideString& text, const kestrel::Array<SQLCondition>& conditions);
    // Condition and connector pieces joined, each connector on a line of its own; whether any text
    // came of them.
    static bool JoinWherePieces(kestrel::WideString& text, const kestrel::Array<kestrel::WideString>& pieces);
    // Removes the connectors at either end and the first of any two in a row.
    static void TrimConnectors(kestrel::Array<kestrel::WideString>& pieces);
    static bool IsConnector(const kestrel::WideString& word);
    // The table's qualifier (its alias, else its name) replaced by the new one (its name when
    // empty) in the WHERE conditions that name it, the statement written again and the WHERE
    // grid told. A WHERE text that gives no items is dropped.
    void RenameTableInWhereClause(int tableIndex, const kestrel::WideString& qualifier);
    // Whether a name from the server must be written in double quotes (QuoteName) to stand in SQL
    // as that one name: it holds a character other than a letter, a digit, "_", "$", "#" or "@",
    // or it is one of the clause and connector words.
    static bool NeedsQuotes(const kestrel::WideString& name);
    // The name as it stands in SQL: bare, or in double quotes with each of its own doubled.
    static kestrel::WideString QuoteName(const kestrel::WideString& name);

private:
    // Throws as the key operations do when the result has "FkName" and is malformed.
    static void CheckForeignKeyResult(const kestrel::iPropertyCollection* result);
    const SQLTableDef& tableAt(int index) const;
    int columnOf(const SQLTableDef& table, const kestrel::WideString& column) const;
    bool findColumnOf(const kestrel::WideString& qualified, kestrel::WideString& tableName) const;
    void translateCondition(const kestrel::WideString& condition);

    kestrel::WideString m_identity;
    iSQLBuilderOwner* m_owner = nullptr;
    kestrel::HashMap<kestrel::WideString, std::int32_t> m_tableIndex{31};
    kestrel::Array<SQLTableDef> m_tables;
    kestrel::Array<SQLClause> m_clauses;
    bool m_globalForeignKeysLoaded = false;
    kestrel::Array<kestrel::WideString> m_reservedAliases;
    kestrel::WideString m_sqlText;
    kestrel::Array<kestrel::WideString> m_pieces;
};
