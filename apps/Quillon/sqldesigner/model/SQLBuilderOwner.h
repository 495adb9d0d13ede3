// iSQLBuilderOwner: what the SQL designer's parser asks of the dialog it serves.
#pragma once

#include "kestrel/BaseString.h"
#include "sqldesigner/model/SQLProtocolParameters.h"

class iSQLBuilderOwner {
public:
    virtual ~iSQLBuilderOwner() = default;
    // The text of the SQL view as the user sees it.
    virtual kestrel::WideString GetSQLText() const = 0;
    // Replaces the whole text of the SQL view.
    virtual void SetSQLText(const kestrel::WideString& text) = 0;
    // The dialog's mode: 0 text, 1 graphical, 2 results shown after graphical mode. In 1 and 2 the
    // SQL view is read-only to the user.
    virtual int GetMode() const = 0;
    virtual void SetSQLReadOnly(bool readOnly) = 0;
    // The dialog's aliases of tables: the table index of an alias (exact), -1 for none; the alias
    // of a table index, empty for none.
    virtual int FindTableIndexForAlias(const kestrel::WideString& alias) const = 0;
    virtual kestrel::WideString LookupTableAlias(int tableIndex) const = 0;
    // The WHERE grid: every occurrence of `from` in the column of each row becomes `to`.
    virtual void ReplaceInColumnNames(const kestrel::WideString& from, const kestrel::WideString& to) = 0;
    // The data source and log-on the designer was opened with, for the parser's own server reads.
    virtual sqlprotocol::ConnectionSettings GetConnectionInfo() const = 0;
    // A message box with an OK button only.
    virtual void ShowMessage(const kestrel::WideString& text) = 0;
    // A question with Yes and No buttons; whether Yes was chosen.
    virtual bool AskYesNo(const kestrel::WideString& text) = 0;
    // The dialog records the alias of the table (none when empty).
    virtual void StoreTableAlias(int tableIndex, const kestrel::WideString& alias) = 0;
    // The diagram and the WHERE grid as the translation of a text draws them: a catalogue table
    // placed, a column's box checked, a join link between two column fields (tables by catalogue
    // name), a WHERE row before the grid's empty last row.
    virtual void AddTable(int tableIndex) = 0;
    virtual void DoCheck(const kestrel::WideString& table, const kestrel::WideString& column) = 0;
    virtual void AddJoinLink(const kestrel::WideString& firstTable, const kestrel::WideString& firstColumn,
                             const kestrel::WideString& secondTable, const kestrel::WideString& secondColumn) = 0;
    virtual void AddEntry(const kestrel::WideString& column, const kestrel::WideString& type,
                          const kestrel::WideString& op, const kestrel::WideString& value) = 0;
    // Whether the data source takes LOB columns anywhere in the select list.
    virtual bool AllowsLobColumnsAnyOrder() const = 0;
    // The kinds of a procedure call's parameters ("in,out", ...) that the dialog hands back.
    virtual void SetSQLParameterTypes(const kestrel::WideString& kinds) = 0;
};
