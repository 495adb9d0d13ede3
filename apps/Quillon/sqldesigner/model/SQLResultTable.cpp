#include "sqldesigner/model/SQLResultTable.h"

#include "kestrel/ByteArrayValue.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"

namespace {

std::u16string resultCellText(const kestrel::iProperty& property) {
    const kestrel::Value& value = property.getValue();
    if (dynamic_cast<const kestrel::ByteArrayValue*>(&value) != nullptr) {
        return SQLResultTable::kBinaryText;
    }
    kestrel::WideString text;
    value.getString(text);
    return text.isNull() ? u"" : text.c_str();
}

}  // namespace

void SQLResultTable::Clear() {
    m_headings.clear();
    m_rows.clear();
    m_longest.clear();
}

void SQLResultTable::Load(const kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>>& records) {
    Clear();
    if (records.getSize() == 0 || records[0].get() == nullptr || records[0]->getSize() == 0) {
        return;
    }
    const std::uint32_t columns = records[0]->getSize();
    for (std::uint32_t k = 0; k < columns; ++k) {
        const char16_t* name = records[0]->get(k)->getName();
        m_headings.emplace_back(name != nullptr ? name : u"");
    }
    m_longest.assign(columns, 0);
    for (std::uint32_t i = 0; i < records.getSize(); ++i) {
        const kestrel::iPropertyCollection* record = records[i].get();
        const std::uint32_t present = record != nullptr ? record->getSize() : 0;
        std::vector<std::u16string> cells(columns);
        for (std::uint32_t k = 0; k < columns && k < present; ++k) {
            cells[k] = resultCellText(*record->get(k));
            m_longest[k] = std::max(m_longest[k], cells[k].size());
        }
        m_rows.push_back(std::move(cells));
    }
}

SQLResultTable::Fit SQLResultTable::FitOf(std::size_t column) const {
    if (column >= m_headings.size() || IsLastColumn(column)) {
        return Fit::Heading;
    }
    return m_longest[column] >= m_headings[column].size() ? Fit::Content : Fit::Heading;
}
