/*
 * Keeps the rows of the condition grid in step with the statement behind iSQLConditionTarget.
 * Click tells what a cell opens, and EndEdit takes the result, passes the change to the target
 * while the row still holds its old texts, and only then stores the new one. DeleteRow likewise
 * informs the target before it drops the row. AddEntry, DoDeleteTable and ReplaceInColumnNames
 * change the rows alone. The add row is an ordinary row known by its column text, and EnsureAddRow
 * restores it after edits and deletions.
 */
#include "sqldesigner/model/SQLConditionRows.h"

#include "kestrel/CText.h"

namespace {

kestrel::WideString conditionWide(const std::u16string& text) { return kestrel::WideString(text.c_str()); }
std::u16string conditionPlain(const kestrel::WideString& text) { return text.isNull() ? u"" : text.c_str(); }

bool conditionEqualsFolded(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (kestrel::foldAscii(a[i]) != kestrel::foldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Cell returns a reference, so its empty answer needs a string that outlives the call.
const std::u16string kConditionNoText;

}  // namespace

const std::vector<std::u16string>& SQLConditionRows::OperatorChoices() {
    // The first choice is a single space, not an empty text, so a row whose operator is still
    // empty has no choice marked.
    static const std::vector<std::u16string> choices{u" ",  u"<>",   u">=",       u"<=",      u">",          u"<",
                                                     u"=",  u"LIKE", u"NOT LIKE", u"IS NULL", u"IS NOT NULL"};
    return choices;
}

// The column text alone makes a row the add row. Overwriting that text is what turns it into a
// condition row.
bool SQLConditionRows::IsAddRowText(const std::u16string& text) { return conditionEqualsFolded(text, kAddRowText); }

std::vector<std::uint32_t> SQLConditionRows::ChoiceMarks(const std::vector<std::u16string>& choices,
                                                         const std::u16string& text) {
    std::vector<std::uint32_t> marks;
    marks.reserve(choices.size());
    for (const auto& choice : choices) {
        marks.push_back(conditionEqualsFolded(choice, text) ? 1U : 0U);
    }
    return marks;
}

bool SQLConditionRows::IsAddRow(std::size_t row) const { return row < m_rows.size() && IsAddRowText(m_rows[row].column); }

std::u16string& SQLConditionRows::CellRef(SQLConditionRow& row, int column) {
    switch (column) {
        case Operator:
            return row.op;
        case Value:
            return row.value;
        case Type:
            return row.type;
        default:
            return row.column;
    }
}

// A row or column out of range reads as empty text. Otherwise the reference points into the row
// and holds only until the rows are changed.
const std::u16string& SQLConditionRows::Cell(std::size_t row, int column) const {
    if (row >= m_rows.size() || column < ColumnName || column > Type) {
        return kConditionNoText;
    }
    const SQLConditionRow& cells = m_rows[row];
    switch (column) {
        case Operator:
            return cells.op;
        case Value:
            return cells.value;
        case Type:
            return cells.type;
        default:
            return cells.column;
    }
}

void SQLConditionRows::EnsureAddRow() {
    // The row index is computed only when there are rows; with none, size() - 1 would wrap around.
    if (m_rows.empty() || !IsAddRow(m_rows.size() - 1)) {
        m_rows.push_back(SQLConditionRow{kAddRowText, u"", u"", u""});
    }
}

void SQLConditionRows::AddEntry(const std::u16string& column, const std::u16string& type, const std::u16string& op,
                                const std::u16string& value) {
    // The members take operator, value and type in another order than the parameters. The copy is
    // made before the insertion, so arguments that refer to texts of existing rows stay usable.
    const SQLConditionRow row{column, op, value, type};
    if (!m_rows.empty() && IsAddRow(m_rows.size() - 1)) {
        m_rows.insert(m_rows.end() - 1, row);
    } else {
        m_rows.push_back(row);
    }
}

void SQLConditionRows::DoDeleteTable(const std::u16string& table, const std::u16string& alias) {
    for (std::size_t i = 0; i < m_rows.size();) {
        const std::u16string& column = m_rows[i].column;
        // The last dot splits off the column name: "dbo.Orders.id" has the qualifier "dbo.Orders",
        // which the table name "Orders" alone does not match. Texts without a dot, such as the add
        // row's, are kept.
        const std::size_t dot = column.rfind(u'.');
        if (dot != std::u16string::npos) {
            const std::u16string qualifier = column.substr(0, dot);
            if (conditionEqualsFolded(qualifier, table) || conditionEqualsFolded(qualifier, alias)) {
                m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(i));
                // The scan begins again at the first row after each removal. It still ends,
                // because every restart has one row less.
                i = 0;
                continue;
            }
        }
        ++i;
    }
}

void SQLConditionRows::ReplaceInColumnNames(const std::u16string& from, const std::u16string& to) {
    // An empty search text is found at every position, so the loop below would not end.
    if (from.empty()) {
        return;
    }
    for (auto& row : m_rows) {
        std::size_t at = 0;
        while ((at = row.column.find(from, at)) != std::u16string::npos) {
            row.column.replace(at, from.size(), to);
            // Skips the inserted text: replacing "a" by "aa" in "a.id" gives "aa.id" and goes on
            // at 2, instead of matching the new letters again and again.
            at += to.size();
        }
    }
}

SQLConditionRows::ClickAnswer SQLConditionRows::Click(std::size_t row, int column, iSQLConditionTarget& target) const {
    ClickAnswer answer;
    // On the add row only the column cell opens, since there is no condition yet whose operator or
    // value could be changed.
    if (row >= m_rows.size() || (IsAddRow(row) && column != ColumnName)) {
        return answer;
    }
    const std::u16string& text = Cell(row, column);
    if (column == Operator) {
        answer.kind = ClickAnswer::List;
        answer.choices = OperatorChoices();
    } else if (column == Value) {
        answer.kind = ClickAnswer::Edit;
        return answer;
    } else if (column == ColumnName) {
        kestrel::Array<kestrel::WideString> columns;
        // Without columns the kind is still Nothing, so no empty list opens.
        if (!target.GetQualifiedColumns(columns) || columns.getSize() == 0) {
            return answer;
        }
        for (std::uint32_t i = 0; i < columns.getSize(); ++i) {
            answer.choices.push_back(conditionPlain(columns[i]));
        }
        answer.kind = ClickAnswer::List;
        // Only a flag: the choices stay in the order the target gave them. The marks match them by
        // index, so whoever sorts the choices must move the marks along.
        answer.sorted = true;
    } else {
        return answer;
    }
    answer.marks = ChoiceMarks(answer.choices, text);
    return answer;
}

bool SQLConditionRows::EndEdit(std::size_t row, int column, const std::u16string& text, bool cancelled,
                               iSQLConditionTarget& target) {
    // The type is not editable; it comes from the target when a column is chosen.
    if (cancelled || row >= m_rows.size() || column < ColumnName || column > Value) {
        return false;
    }
    SQLConditionRow& cells = m_rows[row];
    const kestrel::WideString newText = conditionWide(text);
    const kestrel::WideString none;  // an absent part: the statement adds the condition
    kestrel::WideString type;
    if (column == Operator) {
        // The old operator and value tell the target which condition to replace. Changing "=" to
        // ">" on o.id with value 5 sends o.id, ">", "5", then "=", "5" as the old pair.
        target.AddContional(conditionWide(cells.column), newText, conditionWide(cells.value), conditionWide(cells.op),
                            conditionWide(cells.value));
    } else if (column == Value) {
        target.AddContional(conditionWide(cells.column), conditionWide(cells.op), newText, conditionWide(cells.op),
                            conditionWide(cells.value));
    } else if (IsAddRow(row)) {
        if (text.empty()) {
            return false;
        }
        target.AddContional(newText, none, none, none, none);
        // When the target knows no type for the column, the type cell keeps its text.
        if (target.GetColumnType(newText, type)) {
            cells.type = conditionPlain(type);
        }
    } else {
        // AddContional has no parameter for an old column, so a changed column takes a removal and
        // an addition: o.id > 5 turned into o.qty removes (o.id, >, 5) and adds (o.qty, >, 5). The
        // removal needs the old column, which the cell still holds here.
        target.RemoveConditional(conditionWide(cells.column), conditionWide(cells.op), conditionWide(cells.value));
        if (target.GetColumnType(newText, type)) {
            cells.type = conditionPlain(type);
        }
        target.AddContional(newText, conditionWide(cells.op), conditionWide(cells.value), none, none);
    }
    // Written after the target calls, which need the old texts, and before EnsureAddRow, which has
    // to see that the add row was overwritten to append a new one. That append may also reallocate
    // the rows and leave the cells reference dangling.
    CellRef(cells, column) = text;
    EnsureAddRow();
    return true;
}

void SQLConditionRows::DeleteRow(std::size_t row, iSQLConditionTarget& target) {
    if (row >= m_rows.size()) {
        return;
    }
    const SQLConditionRow& cells = m_rows[row];
    // The add row stands for no condition: deleting it only puts a fresh one back.
    if (!IsAddRow(row)) {
        // Must come before the erase, after which cells no longer refers to this row.
        target.RemoveConditional(conditionWide(cells.column), conditionWide(cells.op), conditionWide(cells.value));
    }
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
    EnsureAddRow();
}

std::u16string SQLConditionRows::TipFor(std::size_t row, int column, iSQLConditionTarget& target) const {
    const std::u16string& text = Cell(row, column);
    kestrel::WideString description;
    // The checks run in this order: an empty or out-of-range cell does not reach the target, and
    // the description is read only once the target has reported success. A cell "o.id" described
    // as "Order number" gives "o.id Order number".
    if (text.empty() || !target.GetColumnToolTip(conditionWide(text), description) || conditionPlain(description).empty()) {
        return std::u16string();
    }
    return text + u" " + conditionPlain(description);
}
