#include "sqldesigner/ui/SQLDesignerTip.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

namespace sqldesignertip {

namespace {

// The tip window that QToolTip shows, so that it wraps at the width for tips.
void wrapShownTip(int width) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* label = qobject_cast<QLabel*>(top); label != nullptr && top->objectName() == QLatin1String("qtooltip_label")) {
            label->setWordWrap(true);
            label->setMaximumWidth(width);
            label->adjustSize();
        }
    }
}

}  // namespace

void Show(const QPoint& globalPoint, const QString& tip, QWidget* over, const QRect& area) {
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(globalPoint, tip, over, area, kTipMilliseconds);
    wrapShownTip(kTipWidth);
}

}  // namespace sqldesignertip
