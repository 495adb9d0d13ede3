// The tool tips of the SQL designer's panes (the WHERE grid, the schema tree, the table diagram):
// shown for 30 seconds and wrapped at 500 pixels, as the column descriptions can be long.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>

class QWidget;

namespace sqldesignertip {

constexpr int kTipWidth = 500;
constexpr int kTipMilliseconds = 30000;

// The tip at the global point over the widget, kept while the pointer stays in the area (the
// whole widget for an empty one); an empty tip hides the one shown.
void Show(const QPoint& globalPoint, const QString& tip, QWidget* over, const QRect& area = QRect());

}  // namespace sqldesignertip
