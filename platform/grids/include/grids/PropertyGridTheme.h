// grids::PropertyGridTheme: what a program changes in how a property grid draws its rows.
#pragma once

#include <optional>

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtCore/QString>

class QPainter;
class QRect;

namespace grids {

class PropertyGridItem;

// Installed on a grid (PropertyGrid::setCustomTheme), which owns it. Each operation is asked per row
// and part (0 the caption, 1 the value); an empty answer leaves the grid's own drawing.
class PropertyGridTheme {
public:
    virtual ~PropertyGridTheme() = default;

    virtual std::optional<QColor> textColor(const PropertyGridItem& item, int part) const = 0;
    virtual std::optional<QColor> backColor(const PropertyGridItem& item, int part) const = 0;
    virtual std::optional<QFont> font(const PropertyGridItem& item, int part) const = 0;
    // The caption as the row shows it.
    virtual QString captionText(const PropertyGridItem& item) const = 0;
    // Whether the row's own text colour stays on the selection's highlight (an error stays red).
    virtual bool keepsTextColorWhenSelected(const PropertyGridItem& item) const = 0;
    // Draws the glyph on the row's in-place button; false leaves the grid's own glyph.
    virtual bool drawButtonGlyph(QPainter& painter, const QRect& buttonRect, const PropertyGridItem& item) const = 0;
};

}  // namespace grids
