// The format list's rules: stored triples, own and style rows, and the preview's order.
#include "lists/model/FormatListRules.h"

#include "kestrel/Value.h"

namespace formatlist {

// Texts left over after the last full triple are ignored: 7 texts give 2 triples. Testing i + 2
// rather than subtracting from the unsigned size keeps an empty list from wrapping round.
std::vector<FormatTriple> ReadTriples(const Texts& texts) {
    std::vector<FormatTriple> triples;
    for (std::uint32_t i = 0; i + 2 < texts.getSize(); i += 3) {
        triples.push_back({texts[i], texts[i + 1], texts[i + 2]});
    }
    return triples;
}

void AppendStoredTexts(const std::vector<ShownRow>& ownRows, const kestrel::WideString& style, Texts& out) {
    // Each row written adds exactly three texts, which keeps the list in step for ReadTriples. An
    // expression row without a value is left out whole.
    for (const ShownRow& row : ownRows) {
        if (row.isExpression) {
            if (row.value.isEmpty()) {
                continue;
            }
            out.add(row.name);
            out.add(kestrel::WideString(u""));
            out.add(row.value);
        } else {
            out.add(row.name);
            out.add(row.value);
            out.add(row.condition);
        }
    }
    if (!style.isEmpty()) {
        out.add(kestrel::WideString(u"Style"));
        out.add(style);
        out.add(kestrel::WideString(u""));
    }
}

// The array's first element is not part of the rows, so copying starts at index 1; an empty array
// gives no rows.
Texts StyleFormatTexts(const kestrel::Value& styleFormat) {
    Texts all;
    styleFormat.getArray(all);
    Texts rows;
    for (std::uint32_t i = 1; i < all.getSize(); ++i) {
        rows.add(all[i]);
    }
    return rows;
}

// An ownRows of -1 means that there is no style part and every row is the list's own.
int OwnRowCount(int ownRows, int rows) { return ownRows == -1 ? rows : ownRows; }

bool IsStyleRow(int ownRows, int row) { return ownRows != -1 && row >= ownRows; }

int GrownBy(int ownRows, int delta) { return ownRows == -1 ? -1 : ownRows + delta; }

// The last column takes the rounding: 101 gives 25, 25 and 51.
std::array<int, 3> ColumnWidths(int width) {
    const int quarter = width / 4;
    return {quarter, quarter, width - 2 * quarter};
}

bool CanMoveUp(int ownRows, int selected) { return selected > 0 && !IsStyleRow(ownRows, selected); }

// Both rows of the swap must be own rows. With 3 own rows of 5, row 2 cannot move down because row
// 3 belongs to the style.
bool CanMoveDown(int ownRows, int selected, int rows) {
    return selected >= 0 && selected + 1 < rows && !IsStyleRow(ownRows, selected) &&
           !IsStyleRow(ownRows, selected + 1);
}

// A selected own row moves to the first index after the new own rows: row 1 of 3, with 2 left,
// gives 2. A previous count of -1 always ends in no selection.
int SelectionAfterReset(int ownRowsBefore, int selected, int ownRowsAfter) {
    const bool wasOwn = selected != -1 && selected < ownRowsBefore;
    return wasOwn && ownRowsAfter != -1 ? ownRowsAfter : -1;
}

PreviewPlan PlanPreview(const std::vector<PreviewRow>& rowsTopDown) {
    PreviewPlan plan;
    // Walks from the bottom row up. Rows with an expression or condition are skipped and mark the
    // plan incomplete, while the others are still collected.
    for (auto row = rowsTopDown.rbegin(); row != rowsTopDown.rend(); ++row) {
        if (row->isExpression || !row->condition.isEmpty()) {
            plan.complete = false;
            continue;
        }
        plan.formats.emplace_back(row->formatType, row->value);
    }
    return plan;
}

}  // namespace formatlist
