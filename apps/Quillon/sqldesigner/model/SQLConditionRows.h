// The rows of the SQL designer's WHERE grid and what each gesture on them does: the add row at the
// end, the choices a cell offers, and what the end of an edit asks of the statement. Qt-free; the
// grid widget shows these rows and nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// What the grid asks of the statement model: the columns it may offer, their types and tips, and
// the conditions it adds and removes. The statement is rewritten by these calls.
class iSQLConditionTarget {
public:
    virtual ~iSQLConditionTarget() = default;
    // The columns of the FROM clause's loaded tables, qualified by alias or name; false for none.
    virtual bool GetQualifiedColumns(kestrel::Array<kestrel::WideString>& columns) = 0;
    virtual bool GetColumnType(const kestrel::WideString& column, kestrel::WideString& type) = 0;
    virtual bool GetColumnToolTip(const kestrel::WideString& column, kestrel::WideString& tip) = 0;
    // Adds the condition, or replaces the one with the old operator and value.
    virtual void AddContional(const kestrel::WideString& column, const kestrel::WideString& op,
                              const kestrel::WideString& value, const kestrel::WideString& oldOp,
                              const kestrel::WideString& oldValue) = 0;
    virtual void RemoveConditional(const kestrel::WideString& column, const kestrel::WideString& op,
                                   const kestrel::WideString& value) = 0;
};

struct SQLConditionRow {
    std::u16string column;  // table name or alias, ".", column name; "click to add" on the add row
    std::u16string op;
    std::u16string value;
    std::u16string type;
};

class SQLConditionRows {
public:
    enum Column : int { ColumnName = 0, Operator = 1, Value = 2, Type = 3 };
    static constexpr const char16_t* kAddRowText = u"click to add";

    // What a click on a cell opens.
    struct ClickAnswer {
        enum Kind { Nothing, List, Edit } kind = Nothing;
        std::vector<std::u16string> choices;
        std::vector<std::uint32_t> marks;  // 1 on the choice equal to the cell's text
        bool sorted = false;
    };

    static const std::vector<std::u16string>& OperatorChoices();
    static bool IsAddRowText(const std::u16string& text);
    // 1 for each choice equal to the text with A-Z folded, else 0.
    static std::vector<std::uint32_t> ChoiceMarks(const std::vector<std::u16string>& choices, const std::u16string& text);

    const std::vector<SQLConditionRow>& Rows() const { return m_rows; }
    std::size_t Count() const { return m_rows.size(); }
    bool IsAddRow(std::size_t row) const;
    const std::u16string& Cell(std::size_t row, int column) const;
    void Clear() { m_rows.clear(); }

    // Appends the add row unless the last row is one.
    void EnsureAddRow();
    // A condition row before the add row (at the end when there is none).
    void AddEntry(const std::u16string& column, const std::u16string& type, const std::u16string& op,
                  const std::u16string& value);
    // Removes the rows qualified by the table name or the alias (the text before the column's last
    // ".", A-Z folded); the statement is not touched.
    void DoDeleteTable(const std::u16string& table, const std::u16string& alias);
    // Every occurrence of the old text in the Column cells becomes the new text (exact).
    void ReplaceInColumnNames(const std::u16string& from, const std::u16string& to);

    ClickAnswer Click(std::size_t row, int column, iSQLConditionTarget& target) const;
    // The end of an in-place edit. A cancelled edit changes nothing; an empty column on the add row
    // neither. Answers whether the rows changed.
    bool EndEdit(std::size_t row, int column, const std::u16string& text, bool cancelled, iSQLConditionTarget& target);
    // Removes the condition of the row from the statement and the row from the grid, keeping an add
    // row at the end.
    void DeleteRow(std::size_t row, iSQLConditionTarget& target);
    // "<cell> <description>" when the statement model describes the cell's text; empty otherwise.
    std::u16string TipFor(std::size_t row, int column, iSQLConditionTarget& target) const;

private:
    std::u16string& CellRef(SQLConditionRow& row, int column);
    std::vector<SQLConditionRow> m_rows;
};
