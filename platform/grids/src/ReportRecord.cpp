// grids::ReportRecord, grids::ReportRecordItem: the rows of a report control and their cells.
#include "grids/ReportRecord.h"

#include "grids/ReportControl.h"

namespace grids {

ReportRecordItem::ReportRecordItem(const QString& caption) : m_caption(caption) {}

ReportRecordItem::~ReportRecordItem() = default;

// Case only breaks ties: "apple" comes before "Banana", while "apple" and "Apple" are equal in the
// first comparison and told apart by the second. The result is 0 only for identical captions.
int ReportRecordItem::compare(const ReportRecordItem& other) const {
    const QString mine = caption();
    const QString theirs = other.caption();
    const int folded = mine.compare(theirs, Qt::CaseInsensitive);
    return folded != 0 ? folded : mine.compare(theirs, Qt::CaseSensitive);
}

ReportRecord::ReportRecord() = default;

ReportRecord::~ReportRecord() = default;

// The record owns the item. The returned pointer stays good when the vector grows, because the
// item itself does not move.
ReportRecordItem* ReportRecord::addItem(std::unique_ptr<ReportRecordItem> item) {
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

ReportRecordItem* ReportRecord::addItem(const QString& caption) { return addItem(std::make_unique<ReportRecordItem>(caption)); }

ReportRecordItem* ReportRecord::item(int index) const {
    return index >= 0 && index < itemCount() ? m_items[static_cast<std::size_t>(index)].get() : nullptr;
}

ReportRecord* ReportRecord::addChild(std::unique_ptr<ReportRecord> child) {
    child->m_parent = this;
    // The child may bring a subtree of its own, so attach hands this record's control, which may
    // be null, down to all of it. The child must not be null.
    child->attach(m_control);
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

ReportRecord* ReportRecord::child(int index) const {
    return index >= 0 && index < childCount() ? m_children[static_cast<std::size_t>(index)].get() : nullptr;
}

void ReportRecord::setExpanded(bool expanded) {
    if (m_expanded == expanded) {
        return;
    }
    // Stored before the control is told, so that recordExpanded already finds the new state in the
    // record.
    m_expanded = expanded;
    if (m_control != nullptr) {
        m_control->recordExpanded(*this);
    }
}

void ReportRecord::attach(ReportControl* control) {
    m_control = control;
    // A row link from an earlier attachment must not outlive the change of control.
    m_row = nullptr;
    for (const std::unique_ptr<ReportRecord>& each : m_children) {
        each->attach(control);
    }
}

}  // namespace grids
