// What the SQL designer's result grid shows of a query's result records: one column per property
// of the first record, one row per record, and how each column is sized. Qt-free.
#pragma once

#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/Ptr.h"

namespace kestrel {
struct iPropertyCollection;
}

class SQLResultTable {
public:
    static constexpr const char16_t* kBinaryText = u"(BINARY)";

    // How a column is sized once all rows are in: to its longest cell, or to the heading (the last
    // column also stretched to the grid's width).
    enum class Fit { Content, Heading };

    // Replaces the table by the records. Records are matched to columns by position; a record with
    // fewer properties than the first gets empty cells for the rest, and the ones after it load too.
    void Load(const kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>>& records);
    void Clear();

    const std::vector<std::u16string>& Headings() const { return m_headings; }
    const std::vector<std::vector<std::u16string>>& Rows() const { return m_rows; }
    Fit FitOf(std::size_t column) const;
    bool IsLastColumn(std::size_t column) const { return column + 1 == m_headings.size(); }

private:
    std::vector<std::u16string> m_headings;
    std::vector<std::vector<std::u16string>> m_rows;
    std::vector<std::size_t> m_longest;
};
