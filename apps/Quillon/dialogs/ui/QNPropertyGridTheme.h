// CQNPropertyGridTheme: the designer's property-grid theme, and the visual style's colours in Qt.
#pragma once

#include <QtGui/QColor>

#include "dialogs/model/GridThemeRules.h"
#include "grids/PropertyGridTheme.h"

namespace grids {
class PropertyGrid;
}

// The colour as Qt takes it.
QColor ToQColor(QNColor color);
// Tells the visual style record to take its system colours from the application's palette; done
// by every widget of the designer that reads the record, before its first reading.
void UseQtSystemColors();

// Installed by the designer's property grids on their grid: the rules of GridThemeRules over the
// grid's owner. Owner bits of the rows: 0x10 a calculated row (the expression glyph on its button),
// 0x20 a link row (the chain-link glyph).
class CQNPropertyGridTheme : public grids::PropertyGridTheme {
public:
    static constexpr unsigned ItemCalculated = 0x10;
    static constexpr unsigned ItemLink = 0x20;

    explicit CQNPropertyGridTheme(const iGridThemeOwner& owner);

    // Makes the theme and gives it to the grid, which owns it.
    static CQNPropertyGridTheme* Install(grids::PropertyGrid& grid, const iGridThemeOwner& owner);

    std::optional<QColor> textColor(const grids::PropertyGridItem& item, int part) const override;
    std::optional<QColor> backColor(const grids::PropertyGridItem& item, int part) const override;
    std::optional<QFont> font(const grids::PropertyGridItem& item, int part) const override;
    QString captionText(const grids::PropertyGridItem& item) const override;
    bool keepsTextColorWhenSelected(const grids::PropertyGridItem& item) const override;
    bool drawButtonGlyph(QPainter& painter, const QRect& buttonRect, const grids::PropertyGridItem& item) const override;

    static GridThemeRow RowOf(const grids::PropertyGridItem& item);

private:
    const iGridThemeOwner& m_owner;
    QFont m_italic;
};
