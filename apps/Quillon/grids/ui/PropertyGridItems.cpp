// The rows of the designer's property grids.
#include "grids/ui/PropertyGridItems.h"

#include <QtCore/QLocale>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QTreeView>

#include "grids/model/GridFrame.h"
#include "grids/model/GridItemFlags.h"
#include "grids/ui/PropertyGridBase.h"
#include "appframe/Text.h"
#include "grids/PropertyGrid.h"
#include "grids/PropertyGridDatePopup.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// The grey that outlines colour swatches.
const QColor kSwatchOutline(0x96, 0x96, 0x96);

QColor swatchColour(const QString& text) {
    // A colour name, else a "#" hexadecimal colour; black for anything else.
    const QColor named = QColor::fromString(text.trimmed());
    return named.isValid() ? named : QColor(Qt::black);
}

// A number that CGridDate cannot turn into a day gives a null QDate, which the callers see as
// invalid.
QDate dayOf(double date) {
    CGridDate::Day day;
    return CGridDate::ToDay(date, day) ? QDate(day.year, day.month, day.day) : QDate();
}

}  // namespace

// ---- CPropertyGridItem

CPropertyGridItem::CPropertyGridItem(const QString& caption, const QString& value)
    : grids::PropertyGridItem(caption, value) {}

// Null while the row is in no grid or in one of another class, so callers test it.
CPropertyGridBase* CPropertyGridItem::Grid() const { return dynamic_cast<CPropertyGridBase*>(grid()); }

QRect CPropertyGridItem::GetButtonRect(grids::PropertyGridItem* item) {
    if (item == nullptr || item->grid() == nullptr || (item->flags() & (gridflags::Expand | gridflags::DropDown)) == 0) {
        return QRect();
    }
    const QRect cell = item->grid()->valueRect(item);
    if (cell.isEmpty()) {
        return QRect();
    }
    // The button is a square as high as the cell, cut to the cell's width when that is smaller.
    // QRect::right() is the last pixel inside, hence the + 1: a cell from x 100, 80 wide and 20
    // high, has right() 179 and a button from 160 to 179.
    const int width = std::min(cell.height(), cell.width());
    return QRect(cell.right() - width + 1, cell.top() + 1, width, cell.height() - 1);
}

// Returning true tells the kit that the value is painted, so this path has to draw the button, the
// swatch and the text itself.
bool CPropertyGridItem::drawValue(QPainter& painter, const QRect& cellRect) const {
    const QString text = viewValue();
    if (text.isEmpty() || (flags() & gridflags::ColorSwatch) == 0) {
        return false;  // the kit draws the text and the button
    }
    QRect valueRect = cellRect;
    if ((flags() & (gridflags::Expand | gridflags::DropDown)) != 0 && isEditable()) {
        const int width = std::min(cellRect.height(), cellRect.width());
        QStyleOptionButton face;
        face.rect = QRect(cellRect.right() - width + 1, cellRect.top(), width, cellRect.height() - 1);
        face.state = QStyle::State_Enabled | QStyle::State_Raised;
        // A row with both flags shows the dots, in line with onInplaceButtonDown, which refills
        // the list just for rows without Expand.
        face.text = (flags() & gridflags::Expand) != 0 ? QStringLiteral("...") : QStringLiteral("\u25BE");
        QApplication::style()->drawControl(QStyle::CE_PushButton, &face, &painter);
        valueRect.setRight(face.rect.left() - 1);
    }
    // Leaves 3 pixels above and below: a cell 20 high gets a swatch of 14 by 14.
    const int side = valueRect.height() - 6;
    const QRect swatch(valueRect.left() + 2, valueRect.top() + 3, side, side);
    painter.fillRect(swatch, swatchColour(text));
    painter.setPen(QPen(kSwatchOutline, 1));
    // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle's size, so
    // the outline is made one smaller to lie on the swatch's own edge.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    painter.setPen(QApplication::palette().color(QPalette::Text));
    const QRect textRect(swatch.right() + 4, valueRect.top(), valueRect.right() - swatch.right() - 4, valueRect.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    return true;
}

// Shows the help of the selected parameter. The view must have the focus, so a selection made
// while the user works elsewhere leaves the help pane alone. The collection is tested first
// because FindProperty raises an error without one.
void CPropertyGridItem::onSelect() {
    CPropertyGridBase* owner = Grid();
    iGridFrame* frame = GetGridFrame();
    if (owner == nullptr || frame == nullptr || !owner->IsParameterGrid() || owner->IsSingleParameterGrid() ||
        !owner->view()->hasFocus() || !frame->HasParameterHelpPane() || owner->GetPropertyCollection() == nullptr) {
        return;
    }
    kestrel::guardedCatch(u"CPropertyGridItem", u"OnSelect", [&] {
        if (kestrel::iProperty* property = owner->FindProperty(this)) {
            frame->ShowParameterHelp(property, owner->GetLinkNode());
        }
    });
}

// The refill comes before the kit's handler, so the list opens with the current legal values. A
// row with Expand opens a dialog and needs no list.
void CPropertyGridItem::onInplaceButtonDown() {
    if ((flags() & gridflags::Expand) == 0 && (flags() & gridflags::DropDown) != 0 && Grid() != nullptr) {
        Grid()->RefreshConstraints(this);
    }
    grids::PropertyGridItem::onInplaceButtonDown();
}

// Notes the press even when the row is not editable; onLeftButtonUp ignores a release that had no
// press on this row. True means the click is used up here.
bool CPropertyGridItem::onLeftButtonDown(const QPoint& position) {
    m_buttonPressed = true;
    if (!isEditable()) {
        return false;
    }
    const QRect button = GetButtonRect(this);
    const QRect value = grid() != nullptr ? grid()->valueRect(this).normalized() : QRect();
    if ((flags() & gridflags::DropDown) != 0 && button.contains(position)) {
        return true;  // only pressed: the release opens the list
    }
    // Without a grid both rectangles are empty and contain no point, so grid() is not null inside.
    // The row is selected before the notification, so the receiver finds it as the selected one.
    if ((flags() & gridflags::Expand) != 0 &&
        (button.contains(position) || ((flags() & gridflags::Edit) == 0 && value.contains(position)))) {
        select();
        grid()->notify(grids::InplaceButtonDown, this);
        return true;
    }
    return false;
}

bool CPropertyGridItem::onLeftButtonUp(const QPoint& position) {
    if (!m_buttonPressed) {
        return false;
    }
    // Cleared before the other tests, so one press opens the list at most once, even when the
    // release falls outside the row's button.
    m_buttonPressed = false;
    if (!isEditable() || grid() == nullptr) {
        return false;
    }
    const QRect button = GetButtonRect(this);
    const QRect value = grid()->valueRect(this).normalized();
    const bool dropDown = (flags() & gridflags::DropDown) != 0;
    // A row with an edit box opens its list from the button alone, since a click on its text
    // belongs to the edit; without one the whole value cell works as the button.
    if ((value.contains(position) && dropDown && (flags() & gridflags::Edit) == 0) ||
        (button.contains(position) && dropDown)) {
        select();
        onInplaceButtonDown();
        return true;
    }
    return false;
}

// ---- CPropertyGridDateItem

CPropertyGridDateItem::CPropertyGridDateItem(const QString& caption, double date) : CPropertyGridItem(caption) {
    setFlags(gridflags::DropDown);
    // Called from the constructor, the virtual SetDateValue runs this class's version, even for a
    // derived row.
    SetDateValue(date);
}

CPropertyGridDateItem::CPropertyGridDateItem(const QString& caption, const QString& text) : CPropertyGridItem(caption) {
    setFlags(gridflags::DropDown);
    setValue(text);
}

// Keeps the number, the status and the text in step; changing one of them elsewhere would let the
// calendar and the shown date disagree. The kit's setValue is named explicitly because this
// class's override calls back here and would recurse without end.
void CPropertyGridDateItem::SetDateValue(double date, CGridDate::Status status) {
    m_date = date;
    m_status = status;
    grids::PropertyGridItem::setValue(appframe::toQString(CGridDate::Format(date, status)));
}

// Stores the text as CGridDate formats it after parsing, not as it was given. A text that is no
// date still goes through, with the status telling so.
void CPropertyGridDateItem::setValue(const QString& value) {
    double date = 0.0;
    const CGridDate::Status status = CGridDate::Parse(appframe::wideText(value), date);
    SetDateValue(date, status);
}

bool CPropertyGridDateItem::GetSystemTimeValue(QDate& day) const {
    if (m_status != CGridDate::Valid) {
        return false;
    }
    // The day is written before it is checked, so a caller must not use it when the answer is
    // false.
    day = dayOf(m_date);
    return day.isValid();
}

QString CPropertyGridDateItem::FormatLongDate(const QString& text) {
    double date = 0.0;
    if (text.isEmpty() || CGridDate::Parse(appframe::wideText(text), date) != CGridDate::Valid) {
        return QString();
    }
    return QLocale().toString(dayOf(date), QLocale::LongFormat).left(255);
}

QString CPropertyGridDateItem::viewValue() const { return FormatLongDate(value()); }

// Opens the calendar in place of a list, so the refill from legal values in CPropertyGridItem is
// skipped.
void CPropertyGridDateItem::onInplaceButtonDown() {
    grids::PropertyGrid* owner = grid();
    if (owner == nullptr) {
        return;
    }
    QWidget* viewport = owner->view()->viewport();
    auto* popup = new grids::PropertyGridDatePopup(owner->view());
    popup->setLayoutDirection(owner->layoutDirection());
    QObject::connect(popup, &grids::PropertyGridDatePopup::chosen, owner, [this](QDate chosen) {
        double date = 0.0;
        const bool known = CGridDate::FromDay({chosen.year(), chosen.month(), chosen.day()}, date);
        // The chosen day takes the same way as a changed value, in the invariant text; a day that
        // cannot be converted is passed on as an empty text.
        onValueChanged(known ? appframe::toQString(CGridDate::Format(date, CGridDate::Valid)) : QString());
    });
    QDate current;
    const bool hasDate = GetSystemTimeValue(current);
    const QRect rowRect = owner->itemRect(this);
    // The kit gives the row in viewport coordinates, while the popup is placed on the screen, so
    // the corner is mapped and the size kept.
    const QRect row(viewport->mapToGlobal(rowRect.topLeft()), rowRect.size());
    QScreen* screen = viewport->screen();
    const QRect workArea = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    popup->popUp(hasDate ? current : QDate(), row, workArea);
}

// ---- CPropertyGridF4Item

CPropertyGridF4Item::CPropertyGridF4Item(const QString& caption, const QString& value) : CPropertyGridItem(caption, value) {}

bool CPropertyGridF4Item::onValidateEdit(const QString& text) {
    if (replacementPending && previousValue != value()) {
        // Copied because previousValue is emptied before the value is set. Clearing the flag first
        // makes the restoring happen once for a completion.
        const QString before = previousValue;
        replacementPending = false;
        previousValue.clear();
        grids::PropertyGridItem::setValue(before);
    }
    return CPropertyGridItem::onValidateEdit(text);
}

// ---- CPropertyGridItemWithData

CPropertyGridItemWithData::CPropertyGridItemWithData(const QString& caption, const QString& value)
    : CPropertyGridItem(caption, value) {
    setFlags(gridflags::DropDown);
}

// Accepts whatever comes; onValueChanged does the filtering by looking the text up among the
// constraints.
bool CPropertyGridItemWithData::onValidateEdit(const QString&) { return true; }

// With constraints "Plain", "Fancy" and data "p", "f", choosing "Fancy" finds index 1 and stores
// "f". Both lists must keep the same order. They are filled separately, so the index is checked
// against the data too. Equal captions lead to the data of the first one.
void CPropertyGridItemWithData::onValueChanged(const QString& text) {
    const int index = constraints().indexOf(text);
    if (index >= 0 && index < m_data.size()) {
        CPropertyGridItem::onValueChanged(m_data[index]);
    }
}

// The way back: a stored "f" is found at index 1 of the data and shown as the constraint there.
// Data texts that occur twice show the first caption.
QString CPropertyGridItemWithData::viewValue() const {
    const int index = m_data.indexOf(value());
    return index >= 0 && index < constraints().size() ? constraints()[index] : QStringLiteral("<stylesheet missing>");
}
