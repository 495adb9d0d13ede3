// Printing an editor view with a page header and footer.
#include "editor/EditorPrinter.h"

#include <algorithm>

#include <QtCore/QLocale>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include "editor/EditorView.h"

namespace editor {

EditorPrinter::EditorPrinter(QPrinter::PrinterMode mode) : QsciPrinter(mode) {
    // The header and footer belong to the sheet's edges; the margins are applied to the text here.
    setFullPage(true);
}

void EditorPrinter::setTitle(const QString& title) {
    m_title = title;
    setDocName(title);
}

void EditorPrinter::setMargins(int left, int top, int right, int bottom) {
    m_margins[0] = left;
    m_margins[1] = top;
    m_margins[2] = right;
    m_margins[3] = bottom;
}

QString EditorPrinter::headerText() const {
    return QStringLiteral("%1 - Printed on %2").arg(m_title, QLocale::system().toString(m_time, QLocale::ShortFormat));
}

QString EditorPrinter::footerText(int page) { return QStringLiteral("Page %1").arg(page); }

bool EditorPrinter::printView(EditorView& view, bool selectionOnly) {
    if (!m_time.isValid()) {
        m_time = QDateTime::currentDateTime();
    }
    int from = -1;
    int to = -1;
    if (selectionOnly && view.hasSelectedText()) {
        int endIndex = 0;
        int startIndex = 0;
        view.getSelection(&from, &startIndex, &to, &endIndex);
        // A selection that ends at a line's start does not take that line.
        if (endIndex == 0 && to > from) {
            --to;
        }
    }
    return printRange(&view, from, to) > 0;
}

// The page is the area first given; the text area shrinks to the margins and then away from the
// header and footer, two text lines each.
void EditorPrinter::formatPage(QPainter& painter, bool drawing, QRect& area, int pageNumber) {
    const QRect page(area.left(), area.top(), area.width() - 1, area.height() - 1);
    const int dpiX = painter.device()->logicalDpiX();
    const int dpiY = painter.device()->logicalDpiY();
    area = QRect(QPoint(page.left() + m_margins[0] * dpiX / 1000, page.top() + m_margins[1] * dpiY / 1000),
                 QPoint(page.right() - m_margins[2] * dpiX / 1000, page.bottom() - m_margins[3] * dpiY / 1000));

    const QFontMetrics metrics(painter.font(), painter.device());
    const int h = metrics.height();
    area.setTop(std::max(area.top(), page.top() + 2 * h));
    area.setBottom(std::min(area.bottom(), page.bottom() - 2 * h));
    if (!drawing) {
        return;
    }
    painter.save();
    painter.setPen(Qt::black);
    // Texts sit on their bottom edge: the baseline is the descent above it.
    painter.drawText(QPoint(page.left() + 5, page.top() + h / 2 + h - metrics.descent()), headerText());
    painter.drawLine(page.left(), page.top() + 2 * h - 3, page.right(), page.top() + 2 * h - 3);
    painter.drawText(QPoint(page.left() + 5, page.bottom() - h / 2 - metrics.descent()), footerText(pageNumber));
    painter.drawLine(page.left(), page.bottom() - 2 * h + 3, page.right(), page.bottom() - 2 * h + 3);
    painter.restore();
}

}  // namespace editor
