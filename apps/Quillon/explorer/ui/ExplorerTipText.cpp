/*
 * Measures a tip line by line and switches to an escaped rich-text table as soon as one line is
 * too wide.
 */
#include "explorer/ui/ExplorerTipText.h"

#include <QtCore/QStringList>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QToolTip>

namespace explorertip {

QString WrappedTipText(const QString& plain) {
    const QFontMetrics metrics(QToolTip::font());
    bool wide = false;
    for (const QString& line : plain.split(QLatin1Char('\n'))) {
        wide = wide || metrics.horizontalAdvance(line) > kMaxWidth;
    }
    if (!wide) {
        return plain;
    }
    // Escaping runs before the line breaks go in, so those stay markup.
    return QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>")
        .arg(kMaxWidth)
        .arg(plain.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
}

}  // namespace explorertip
