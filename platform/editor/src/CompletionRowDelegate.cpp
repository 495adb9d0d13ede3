// Completion list rows sized from their characters' advances.
#include "CompletionRowDelegate.h"

#include <algorithm>

#include <QtGui/QFontMetrics>
#include <QtWidgets/QListView>

namespace editor {

// The list is the delegate's parent and frees it: setItemDelegate takes no ownership.
CompletionRowDelegate* CompletionRowDelegate::applyTo(QListView& list) {
    list.setUniformItemSizes(true);
    auto* delegate = new CompletionRowDelegate(&list);
    list.setItemDelegate(delegate);
    return delegate;
}

int CompletionRowDelegate::textWidth(const QFontMetrics& metrics, QStringView text) const {
    int width = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // Both caches are keyed by code unit alone, not by font, so an instance's widths hold for
        // the font it first measured with.
        if (unit < m_latinAdvances.size()) {
            int& advance = m_latinAdvances[unit];
            if (advance < 0) {
                advance = metrics.horizontalAdvance(c);
            }
            width += advance;
            continue;
        }
        auto found = m_advances.constFind(unit);
        if (found == m_advances.constEnd()) {
            found = m_advances.insert(unit, metrics.horizontalAdvance(c));
        }
        width += found.value();
    }
    return width;
}

QSize CompletionRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    const int kind = index.data(Qt::DecorationRole).isNull() ? 0 : 1;
    // The style is asked once for rows without an image and once for rows with one. If it answers
    // 70 for a text whose advances add up to 60, the padding is 10, and a later text of 90 gets
    // 100.
    if (m_padding[kind] < 0) {
        const QSize styled = QStyledItemDelegate::sizeHint(option, index);
        m_padding[kind] = std::max(0, styled.width() - textWidth(option.fontMetrics, text));
        // Rows share one size, so the taller of the two kinds sets the height.
        m_height = std::max(m_height, styled.height());
    }
    return QSize(m_padding[kind] + textWidth(option.fontMetrics, text), m_height);
}

}  // namespace editor
