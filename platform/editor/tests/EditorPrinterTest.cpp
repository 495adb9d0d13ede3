// Tests of printing an editor view: the pages of a PDF, and what is drawn on a page, recorded by a
// paint engine that keeps every text it is asked to draw.
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFontMetrics>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "editor/EditorPrinter.h"
#include "editor/EditorView.h"

namespace {

// Checks the printer in two ways: by painting on a device in memory and by writing PDF files whose
// bytes are then searched. A QPainter opened on the device gets its recording engine, which keeps
// the text items with their positions and drops other drawing. The tests read these lists
// afterwards to see what was drawn and where, or that a layout pass drew nothing.
class TextRecorder : public QPaintEngine {
public:
    // Claims every feature, so that QPainter passes drawing on instead of emulating what an engine
    // lacks.
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        texts.append(item.text());
        positions.append(at);
    }
    Type type() const override { return QPaintEngine::User; }

    // Filled together with positions, so one index gives a text and its place.
    QStringList texts;
    QList<QPointF> positions;
};

// A letter-sized page at 96 dots an inch.
class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const but must hand out a non-const pointer. The device
    // owns the engine, so the recorded texts can be read after the painter has ended.
    mutable TextRecorder engine;

protected:
    // The sizes must agree with the resolution: 816 / 96 is 8.5 inches, about 216 mm, and 1056 /
    // 96 is 11 inches, about 279 mm.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth: return 816;
        case PdmHeight: return 1056;
        case PdmWidthMM: return 216;
        case PdmHeightMM: return 279;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        case PdmDevicePixelRatio: return 1;
        // Qt reads the pixel ratio as a scaled integer too; the bare scale factor stands for the
        // ratio of 1 given above.
        case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
};

// Counts the page objects in the raw bytes, or gives -1 if the file cannot be opened. The [^s]
// keeps out the "/Type /Pages" node, which groups pages and is not one itself.
int pdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const std::string pdf = file.readAll().toStdString();
    const std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

QString lines(int count) {
    QString text;
    for (int i = 1; i <= count; ++i) {
        text += QStringLiteral("line %1 of the script\n").arg(i);
    }
    return text;
}

TEST(EditorPrinter, APageCarriesTheHeaderTheTextAndTheFooter) {
    editor::EditorView view;
    view.setDocumentText(QStringLiteral("x := 1;"));
    editor::EditorPrinter printer;
    printer.setTitle(QStringLiteral("Validation script"));
    // A fixed time keeps the header independent of the clock.
    printer.setPrintTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6)));
    ASSERT_TRUE(printer.headerText().startsWith(QStringLiteral("Validation script - Printed on ")));

    RecordingDevice device;
    QPainter painter(&device);
    ASSERT_EQ(printer.printRange(&view, painter), 1);
    painter.end();

    const QStringList& texts = device.engine.texts;
    // indexOf compares whole entries and gives -1 when there is none, so each of the three texts
    // has to arrive as a single text item.
    const qsizetype header = texts.indexOf(printer.headerText());
    const qsizetype footer = texts.indexOf(QStringLiteral("Page 1"));
    const qsizetype body = texts.indexOf(QStringLiteral("x := 1;"));
    ASSERT_GE(header, 0) << texts.join(u'|').toStdString();
    ASSERT_GE(footer, 0) << texts.join(u'|').toStdString();
    ASSERT_GE(body, 0) << texts.join(u'|').toStdString();
    // The header stands above the text, the footer below it.
    EXPECT_LT(device.engine.positions.at(header).y(), device.engine.positions.at(body).y());
    // y grows downwards, so the greater value is the lower place on the page.
    EXPECT_GT(device.engine.positions.at(footer).y(), device.engine.positions.at(body).y());
}

TEST(EditorPrinter, PrintingToPdfMakesAPagePerScreenfulNamedAfterTheTitle) {
    QTemporaryDir dir;
    // The exact number of pages for 400 lines is left open; it has to be more than one, while 3
    // lines must fit on one.
    const struct {
        int lines;
        bool many;
    } cases[] = {{3, false}, {400, true}};
    for (const auto& c : cases) {
        editor::EditorView view;
        view.setDocumentText(lines(c.lines));
        editor::EditorPrinter printer;
        printer.setTitle(QStringLiteral("Script"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Named by the line count, 3.pdf and 400.pdf, so the cases do not share a file.
        const QString path = dir.filePath(QStringLiteral("%1.pdf").arg(c.lines));
        printer.setOutputFileName(path);
        ASSERT_TRUE(printer.printView(view)) << c.lines;
        const int pages = pdfPages(path);
        if (c.many) {
            EXPECT_GT(pages, 1) << c.lines;
        } else {
            EXPECT_EQ(pages, 1) << c.lines;
        }
        // The title is sought with an explicit length, since its zero bytes would otherwise end
        // the literal: 2 bytes of mark and 6 letters of 2 bytes make 14.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The document's title is stored as UTF-16 big-endian text after a byte-order mark.
        EXPECT_TRUE(file.readAll().contains(QByteArray("\xfe\xff\0S\0c\0r\0i\0p\0t", 14))) << c.lines;
    }
}

TEST(EditorPrinter, TheTextKeepsItsMarginsAndClearOfHeaderAndFooter) {
    RecordingDevice device;
    QPainter painter(&device);
    // Measured for the recording device, because the height of a font in pixels depends on the
    // resolution. Two such heights are kept free at the top and at the bottom.
    const int h = QFontMetrics(painter.font(), &device).height();
    // The page is 816 x 1056 pixels at 96 dots an inch; it ends one pixel short of the area given.
    const struct {
        // At 96 dots an inch 720 gives 69.12 and 100 gives 9.6, cut to 69 and 9. The larger of the
        // margin and the two text heights applies at top and bottom.
        int margin;  // thousandths of an inch, on every side
        QRect text;
    } cases[] = {
        {0, QRect(QPoint(0, 2 * h), QPoint(814, 1054 - 2 * h))},
        {720, QRect(QPoint(69, std::max(69, 2 * h)), QPoint(814 - 69, std::min(1054 - 69, 1054 - 2 * h)))},
        {100, QRect(QPoint(9, 2 * h), QPoint(814 - 9, 1054 - 2 * h))},
    };
    for (const auto& c : cases) {
        editor::EditorPrinter printer;
        printer.setMargins(c.margin, c.margin, c.margin, c.margin);
        // formatPage narrows this rectangle in place, so every case starts again from the full
        // page.
        QRect area(0, 0, 816, 1056);
        printer.formatPage(painter, false, area, 1);
        EXPECT_EQ(area, c.text) << c.margin;
    }
    EXPECT_TRUE(device.engine.texts.isEmpty()) << "laying out draws nothing";
}

}  // namespace
