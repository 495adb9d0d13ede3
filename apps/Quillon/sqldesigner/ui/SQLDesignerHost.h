// iSQLDesignerHost: what the SQL designer's panes ask of the dialog that holds them. The panes know
// the dialog only through this; the dialog answers for its mode, its parser and its pages.
#pragma once

#include <QtCore/QMap>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtGui/QFont>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class SQLParser;
class iSQLConditionTarget;

class iSQLDesignerHost {
public:
    virtual ~iSQLDesignerHost() = default;
    // 0 text, 1 graphical, 2 results shown after graphical mode.
    virtual int GetMode() const = 0;
    // Whether the result grid is the page shown now.
    virtual bool AreResultsShown() const = 0;
    virtual SQLParser* GetParser() = 0;
    // The statement side of the WHERE grid (the parser's condition gestures).
    virtual iSQLConditionTarget* GetConditionTarget() = 0;
    // The page tabs' commands.
    virtual void SwitchToGraphical() = 0;
    virtual void SwitchToEdit() = 0;
    virtual void ShowResults() = 0;
    // The SQL text was typed in text mode: the graphics mode parameter follows.
    virtual void UpdateGraphicsModeParameter(bool graphical) = 0;
    virtual QFont GetWhereListFont() const = 0;
    // Whether the SQL text is a select statement that can be run now.
    virtual bool IsRunnable() const = 0;
    // A splitter bar was dragged: the hint labels follow their panes.
    virtual void PlaceHintLabels() = 0;
    // The columns of the catalogue table of that name (or of the table the dialog gives that
    // alias), led by "*" and "[All]", read from the server first when the table is not loaded yet;
    // false when there is no such table.
    virtual bool GetTableColumnsByName(const kestrel::WideString& name, kestrel::Array<kestrel::WideString>& columns) = 0;
    // The statement's select list: a column of the table (or "*", "[All]") put in or taken out;
    // whether the statement took the change.
    virtual bool DoCheckCol(bool add, int tableIndex, const kestrel::WideString& column) = 0;
    // The statement's FROM list: the table put in or taken out; whether the statement took it.
    virtual bool DoTable(bool add, int tableIndex) = 0;
    // A join condition between two columns put in or taken out; whether the statement took it.
    virtual bool DoJoin(bool add, const kestrel::WideString& firstTable, const kestrel::WideString& firstColumn,
                        const kestrel::WideString& secondTable, const kestrel::WideString& secondColumn) = 0;
    // The WHERE grid drops the rows that name the table or its alias.
    virtual void DeleteTableConditions(const kestrel::WideString& table, const kestrel::WideString& alias) = 0;
    // Where the diagram's tables stood, by catalogue name (top-left corners, document units).
    virtual QMap<QString, QPoint>& GetTablePositions() = 0;
    // Puts the text at the SQL text's caret, selected.
    virtual void InsertTextAndSelect(const kestrel::WideString& text) = 0;
    // The table takes the alias (none when empty) in the statement; false when another owner,
    // table or alias has it.
    virtual bool SetTableAlias(int tableIndex, const kestrel::WideString& alias) = 0;
};
