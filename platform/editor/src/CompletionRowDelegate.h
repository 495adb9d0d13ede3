// The rows of the completion popup's list, sized without laying out each row's text.
#pragma once

#include <array>

#include <QtCore/QHash>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QStyledItemDelegate>

class QListView;

namespace editor {

// A completion list is sized by asking its rows for their widths; the style's own sizing shapes
// each text, which took most of the time to show a list of thousands of names. Here a row's width
// is the sum of its characters' advances (each measured once) and the padding the style gives the
// first row; every row has the first row's height. Painting stays the style's.
class CompletionRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Gives the list this delegate and rows of one size; answers the delegate.
    static CompletionRowDelegate* applyTo(QListView& list);

    // The sum of the text's characters' advances.
    int textWidth(const QFontMetrics& metrics, QStringView text) const;

private:
    static std::array<int, 256> makeUnmeasured() {
        std::array<int, 256> advances{};
        advances.fill(-1);
        return advances;
    }

    // The advances of the first 256 characters in a table (-1 until measured), the rest in a hash:
    // a list of thousands of names measures every character of every name.
    mutable std::array<int, 256> m_latinAdvances = makeUnmeasured();
    mutable QHash<char16_t, int> m_advances;
    // The style's padding around the text, for rows without and with an image; -1 until measured.
    mutable int m_padding[2] = {-1, -1};
    mutable int m_height = -1;
};

}  // namespace editor
