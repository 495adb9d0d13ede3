// grids::ReportRecord, grids::ReportRecordItem: the rows of a report control and their cells.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>
#include <QtGui/QColor>

namespace grids {

class ReportControl;
struct ReportRow;

// One cell of a record: a text with an optional icon. Owners derive from it to show another text
// (caption), to order by something else than the text (compare) or to take an edit otherwise
// (onEditValue).
class ReportRecordItem {
public:
    explicit ReportRecordItem(const QString& caption = QString());
    virtual ~ReportRecordItem();
    ReportRecordItem(const ReportRecordItem&) = delete;
    ReportRecordItem& operator=(const ReportRecordItem&) = delete;

    // The text shown, sorted on and written by the text dump.
    virtual QString caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    // An index into the control's icons; -1 for none.
    int iconIndex() const { return m_iconIndex; }
    void setIconIndex(int index) { m_iconIndex = index; }
    // Whether the cell may be edited in place (when the control allows editing); true by default.
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    // The cell's text in the italic form of the view's font.
    bool isItalic() const { return m_italic; }
    void setItalic(bool italic) { m_italic = italic; }
    // The cell's own text colour, before the record's; invalid for none.
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color) { m_textColor = color; }
    // A hyperlink cell: its text underlined in the view's link colour (unless it has a colour of its
    // own); a click on the text (hyperlinkRect) is told by the control's hyperlinkClicked.
    bool isHyperlink() const { return m_hyperlink; }
    void setHyperlink(bool hyperlink) { m_hyperlink = hyperlink; }
    QString tooltip() const { return m_tooltip; }
    void setTooltip(const QString& tooltip) { m_tooltip = tooltip; }

    // The order of two cells of one column: negative, zero or positive. The plain cell compares
    // the captions ignoring case, then exactly.
    virtual int compare(const ReportRecordItem& other) const;
    // Takes the text of a finished in-place edit; the plain cell makes it its caption.
    virtual void onEditValue(const QString& text) { m_caption = text; }

private:
    QString m_caption;
    int m_iconIndex = -1;
    bool m_editable = true;
    bool m_italic = false;
    bool m_hyperlink = false;
    QColor m_textColor;
    QString m_tooltip;
};

// A record: its cells, one per column in the columns' creation order, and child records shown
// below it while it is expanded. Colours left invalid take the view's own.
class ReportRecord {
public:
    ReportRecord();
    virtual ~ReportRecord();
    ReportRecord(const ReportRecord&) = delete;
    ReportRecord& operator=(const ReportRecord&) = delete;

    // Takes a cell, appends it and answers it.
    ReportRecordItem* addItem(std::unique_ptr<ReportRecordItem> item);
    // Appends a cell with this text and answers it.
    ReportRecordItem* addItem(const QString& caption);
    int itemCount() const { return static_cast<int>(m_items.size()); }
    // The cell at the index, or null.
    ReportRecordItem* item(int index) const;

    ReportRecord* addChild(std::unique_ptr<ReportRecord> child);
    int childCount() const { return static_cast<int>(m_children.size()); }
    ReportRecord* child(int index) const;
    ReportRecord* parentRecord() const { return m_parent; }

    bool isExpanded() const { return m_expanded; }
    // Shown at once when the record has a row.
    void setExpanded(bool expanded);

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color) { m_textColor = color; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }

private:
    friend class ReportControl;
    void attach(ReportControl* control);


    std::vector<std::unique_ptr<ReportRecordItem>> m_items;
    std::vector<std::unique_ptr<ReportRecord>> m_children;
    ReportRecord* m_parent = nullptr;
    ReportControl* m_control = nullptr;
    ReportRow* m_row = nullptr;  // set by the control's populate
    bool m_expanded = false;
    QColor m_textColor;
    QColor m_backgroundColor;
};

}  // namespace grids
