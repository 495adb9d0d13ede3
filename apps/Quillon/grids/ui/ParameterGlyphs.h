// The glyphs drawn on the in-place buttons of grid rows and list cells, and the rows below a row.
#pragma once

#include <vector>

class QPainter;
class QRect;
namespace grids {
class PropertyGridItem;
}

namespace ParameterUtil {

namespace Icon {
// Three 2 x 2 dots below the centre of the rectangle; nothing for a null painter.
void Draw3DotsButtonIcon(QPainter* painter, const QRect& rect);
// The expression diamond above the centre, with the three dots below it.
void DrawExpressionIcon(QPainter* painter, const QRect& rect);
}  // namespace Icon

// Appends every row below the item, depth first in pre-order (the item itself not); nothing for a
// null item. Rows already in the list stay in front.
void GetChildren(grids::PropertyGridItem* item, std::vector<grids::PropertyGridItem*>& items);

}  // namespace ParameterUtil
