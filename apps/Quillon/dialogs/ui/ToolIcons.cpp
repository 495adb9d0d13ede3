// toolicons: the icons and tooltips of the designer's small tool buttons.
#include "dialogs/ui/ToolIcons.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QToolButton>

namespace toolicons {

namespace {

constexpr int kImage = 16;

}  // namespace

QIcon StripIcon(const QString& strip, int index) {
    const QImage images(strip);
    if (index < 0 || (index + 1) * kImage > images.width() || images.height() < kImage) {
        return QIcon();
    }
    return QIcon(QPixmap::fromImage(images.copy(index * kImage, 0, kImage, kImage)));
}

QIcon ToolIcon(const char* themeName, const QString& strip, int index) {
    const QIcon own = StripIcon(strip, index);
    return themeName != nullptr ? QIcon::fromTheme(QString::fromLatin1(themeName), own) : own;
}

QString TipWithKeys(const QString& tip, const QKeySequence& keys) {
    if (keys.isEmpty()) {
        return tip;
    }
    return tip + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + QLatin1Char(')');
}

void ShowIcon(QToolButton& button, const QIcon& icon) {
    if (button.accessibleName().isEmpty()) {
        button.setAccessibleName(button.text());
    }
    button.setIcon(icon);
    button.setIconSize(QSize(kImage, kImage));
    button.setToolButtonStyle(Qt::ToolButtonIconOnly);
}

}  // namespace toolicons
