// CGoView: the whole diagram as an image file, on printed pages and in a print preview.
#include <algorithm>
#include <cmath>

#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>

#include "diagram/GoDocument.h"
#include "diagram/GoView.h"

namespace {

// The formats the export writes, by file suffix.
QByteArray exportFormat(const QString& path) {
    // Only the part after the last dot counts, whatever its letter case: "plan.v2.PNG" gives
    // "png".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "png") {
        return "PNG";
    }
    if (suffix == "jpg" || suffix == "jpeg") {
        return "JPEG";
    }
    if (suffix == "bmp") {
        return "BMP";
    }
    // Empty stands for an unsupported suffix; ExportImage tests for it and returns false before it
    // makes an image.
    return QByteArray();
}

// Printing and export show document units at the view's scale with the document's unit size as one
// inch of paper at 100 percent.
struct PageGrid {
    double devicePerUnit = 1;  // printer pixels per document unit
    int across = 0;
    int down = 0;
};

PageGrid pageGrid(const GoRect& extent, int scale, CGoDocument& document, QPrinter& printer) {
    PageGrid grid;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // At 300 dots per inch, 50 percent and a unit size of 100 this gives 300 * 0.5 / 100 = 1.5
    // pixels per unit.
    grid.devicePerUnit = printer.resolution() * (scale / 100.0) / document.GetUnitSize();
    // Only an extent flat in both directions leaves the grid at 0 by 0, which PageCount returns as
    // 0 and Print takes as nothing to do. A horizontal line still gets a page, since the counts
    // below are at least 1.
    if (extent.width() <= 0 && extent.height() <= 0) {
        return grid;
    }
    grid.across = std::max(1, static_cast<int>(std::ceil(extent.width() * grid.devicePerUnit / page.width())));
    grid.down = std::max(1, static_cast<int>(std::ceil(extent.height() * grid.devicePerUnit / page.height())));
    return grid;
}

}  // namespace

bool CGoView::ExportImage(const QString& path, int scalePercent) {
    const GoRect extent = GetObjectExtents();
    const QByteArray format = exportFormat(path);
    if (m_document == nullptr || format.isEmpty() || extent.width() <= 0 || extent.height() <= 0 || scalePercent <= 0) {
        return false;
    }
    const double factor = scalePercent / 100.0;
    // A small diagram at a small scale still gets a pixel: 30 units at 1 percent round to 0 and
    // are raised to 1.
    QImage image(std::max(1, static_cast<int>(std::lround(extent.width() * factor))),
                 std::max(1, static_cast<int>(std::lround(extent.height() * factor))), QImage::Format_RGB32);
    if (image.isNull()) {
        return false;
    }
    image.fill(m_document->GetPaperColor());
    {
        // The block ends the painter before the writer reads the image.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(factor, factor);
        renderArea(painter, extent);
    }
    QImageWriter writer(path, format);
    return writer.write(image);
}

// Draws the document rectangle with its top-left corner at the painter's origin, one unit per
// painter unit.
void CGoView::renderArea(QPainter& painter, const GoRect& area) {
    const QRectF source(diagram::toScene(area.topLeft()), QSizeF(area.width(), area.height()));
    painter.save();
    m_document->scene().render(&painter, QRectF(QPointF(0, 0), source.size()), source, Qt::IgnoreAspectRatio);
    painter.restore();
    painter.save();
    // The scene was drawn by mapping source to the origin; the view's own objects are drawn in
    // scene coordinates, so here the painter is shifted instead. The clip comes after the shift
    // because it is given in those same coordinates.
    painter.translate(-source.topLeft());
    painter.setClipRect(source);
    DoDrawViewObjects(painter, area);
    painter.restore();
}

int CGoView::PageCount(QPrinter& printer) const {
    if (m_document == nullptr) {
        return 0;
    }
    const PageGrid grid = pageGrid(GetObjectExtents(), m_scale, *m_document, printer);
    return grid.across * grid.down;
}

void CGoView::Print(QPrinter& printer) {
    if (m_document == nullptr) {
        return;
    }
    const GoRect extent = GetObjectExtents();
    const PageGrid grid = pageGrid(extent, m_scale, *m_document, printer);
    if (grid.across == 0) {
        return;
    }
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const int unitsAcross = static_cast<int>(page.width() / grid.devicePerUnit);
    const int unitsDown = static_cast<int>(page.height() / grid.devicePerUnit);
    QPainter painter(&printer);
    painter.scale(grid.devicePerUnit, grid.devicePerUnit);
    for (int row = 0; row < grid.down; ++row) {
        for (int column = 0; column < grid.across; ++column) {
            // Opening the painter starts the first page, so a grid of 2 by 3 asks for 5 more.
            if (row != 0 || column != 0) {
                printer.newPage();
            }
            const int left = extent.left + column * unitsAcross;
            // Document y grows upward, so each further row starts at a smaller top.
            const int top = extent.top - row * unitsDown;
            renderArea(painter, GoRect{left, top, std::min(left + unitsAcross, extent.right),
                                       std::max(top - unitsDown, extent.bottom)});
        }
    }
}

void CGoView::PrintPreview(QWidget* parent) {
    QPrintPreviewDialog preview(parent);
    // The dialog asks for the pages again when its settings change, and each request runs Print in
    // full on the dialog's printer.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [this](QPrinter* printer) { Print(*printer); });
    preview.exec();
}
