// CQNPropertyGridTheme: rows coloured and set in italic by the designer's rules.
#include "dialogs/ui/QNPropertyGridTheme.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include "appframe/Text.h"
#include "grids/PropertyGrid.h"
#include "grids/PropertyGridItem.h"

namespace {

QNColor buttonFaceOfPalette() {
    const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
    return QNRgb(face.red(), face.green(), face.blue());
}

}  // namespace

QColor ToQColor(QNColor color) { return QColor(QNRed(color), QNGreen(color), QNBlue(color)); }

void UseQtSystemColors() { QNVisualStyle::SetSystemColorSource(&buttonFaceOfPalette); }

CQNPropertyGridTheme::CQNPropertyGridTheme(const iGridThemeOwner& owner) : m_owner(owner) {
    UseQtSystemColors();
    m_italic = QApplication::font();
    m_italic.setItalic(true);
    m_italic.setWeight(QFont::Normal);
}

CQNPropertyGridTheme* CQNPropertyGridTheme::Install(grids::PropertyGrid& grid, const iGridThemeOwner& owner) {
    auto theme = std::make_unique<CQNPropertyGridTheme>(owner);
    CQNPropertyGridTheme* installed = theme.get();
    grid.setCustomTheme(std::move(theme));
    return installed;
}

GridThemeRow CQNPropertyGridTheme::RowOf(const grids::PropertyGridItem& item) {
    GridThemeRow row;
    row.caption = appframe::toWideString(item.caption());
    const grids::PropertyGridItem* parent = item.parentItem();
    row.parentIsCategory = parent == nullptr || parent->isCategory();
    if (parent != nullptr) {
        row.parentCaption = appframe::toWideString(parent->caption());
    }
    row.isCategory = item.isCategory();
    row.readOnly = item.isReadOnly();
    // A list that only suggests takes any text. The shown value is compared: a row that stores a
    // data text of its own shows the entry that stands for it, or a text of no entry.
    row.isListItem = item.isConstrained() && !item.constraints().isEmpty();
    row.valueNotInList = row.isListItem && !item.constraints().contains(item.viewValue());
    return row;
}

std::optional<QColor> CQNPropertyGridTheme::textColor(const grids::PropertyGridItem& item, int part) const {
    const GridThemeTextColor color = GridThemeRules::TextColor(m_owner, RowOf(item), part);
    switch (color.source) {
    case GridThemeTextColor::Source::Given:
        return ToQColor(color.color);
    case GridThemeTextColor::Source::ReadOnly:
        return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    default:
        return std::nullopt;
    }
}

std::optional<QColor> CQNPropertyGridTheme::backColor(const grids::PropertyGridItem& item, int part) const {
    QNColor color = 0;
    if (GridThemeRules::BackColor(m_owner, RowOf(item), part, color)) {
        return ToQColor(color);
    }
    return std::nullopt;
}

std::optional<QFont> CQNPropertyGridTheme::font(const grids::PropertyGridItem& item, int part) const {
    if (GridThemeRules::IsItalic(m_owner, RowOf(item), part)) {
        return m_italic;
    }
    return std::nullopt;
}

QString CQNPropertyGridTheme::captionText(const grids::PropertyGridItem& item) const {
    return appframe::toQString(GridThemeRules::ShownCaption(RowOf(item)));
}

bool CQNPropertyGridTheme::keepsTextColorWhenSelected(const grids::PropertyGridItem& item) const {
    return GridThemeRules::IsInvalidRow(m_owner, RowOf(item));
}

bool CQNPropertyGridTheme::drawButtonGlyph(QPainter& painter, const QRect& buttonRect,
                                           const grids::PropertyGridItem& item) const {
    if ((item.flags() & grids::ItemHasExpandButton) == 0) {
        return false;
    }
    // Painted glyphs in place of the bitmaps: a chain of two links, "f(x)", or the ellipsis.
    painter.save();
    painter.setPen(QApplication::palette().color(QPalette::ButtonText));
    if ((item.flags() & ItemLink) != 0) {
        const QRect r = buttonRect.adjusted(3, 5, -3, -5);
        painter.drawRoundedRect(QRect(r.left(), r.top(), r.width() * 3 / 5, r.height()), 2, 2);
        painter.drawRoundedRect(QRect(r.left() + r.width() * 2 / 5, r.top(), r.width() * 3 / 5, r.height()), 2, 2);
    } else if ((item.flags() & ItemCalculated) != 0) {
        painter.drawText(buttonRect, Qt::AlignCenter, QStringLiteral("fx"));
    } else {
        painter.drawText(buttonRect, Qt::AlignCenter, QStringLiteral("..."));
    }
    painter.restore();
    return true;
}
