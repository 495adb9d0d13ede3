// CFontListBox: the font taken from the dialog and the scroll range measured in it.
#include "dialogs/controls/ui/FontListBox.h"

#include <algorithm>

#include <QtGui/QFontMetrics>
#include <QtWidgets/QScrollBar>

// Sizes a list by its text: the dialog's font is taken first, since the extent is measured in
// whatever font the list then has.
CFontListBox::CFontListBox(QWidget* parent) : QListWidget(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void CFontListBox::UseMainFrameFont() {
    if (QWidget* dialog = window(); dialog != nullptr && dialog != this) {
        setFont(dialog->font());
    }
}

// Nothing here runs by itself when rows or the font change, so call it after either.
void CFontListBox::UpdateHorizontalExtent() {
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int row = 0; row < count(); ++row) {
        widest = std::max(widest, metrics.horizontalAdvance(item(row)->text()));
    }
    m_horizontalExtent = count() == 0 ? 0 : widest + 3;
}
