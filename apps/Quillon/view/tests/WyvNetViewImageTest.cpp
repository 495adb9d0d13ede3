// Tests of the diagram exported as an image, offscreen: the extent with its margin, the format by
// extension, refused formats and sizes that write nothing, the kept scroll position.
#include <filesystem>
#include <optional>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtCore/QTimer>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QScrollBar>

#include "nodes/ui/CommentNode.h"
#include "document/tests/DocumentFixture.h"
#include "view/model/ImageExportRules.h"
#include "nodes/ui/LinkNode.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/WyvNetUtils.h"
#include "appframe/Application.h"
#include "appframe/FileDialog.h"
#include "kestrelCore/Exception.h"
#include "zqcore/Settings.h"

namespace DocumentTest {
namespace {

// Exercises the diagram view's image export, printing and print preview on real documents, and
// judges them by the files they write and the state they leave behind. A test builds a document,
// exports through a helper that turns a thrown error into its text, then reads the picture back
// from a temporary folder. The settings file is shared by the whole process, so it is deleted
// before and after each test; otherwise a pixel limit set in one test would reach the next.
// Preview tests queue their checks before opening the modal dialog.
class WyvNetViewImageTest : public DocumentFixture {
protected:
    WyvNetViewImageTest() { std::filesystem::remove(zqSettings::GetFilePath()); }
    ~WyvNetViewImageTest() override { std::filesystem::remove(zqSettings::GetFilePath()); }

    QString file(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    // The failure's first message, or empty when the export succeeded.
    static std::u16string exportFailure(CWyvNetView* view, const QString& path) {
        try {
            // Only kestrel exceptions become text; another type passes through and fails the test
            // in the framework.
            view->ExportDiagramImage(path);
        } catch (kestrel::Exception& e) {
            return e.getErrorMessage(0);
        }
        return u"";
    }
    // A document with two components, one far right and low, so that the diagram scrolls.
    CWyvNetDoc* twoNodes() {
        auto protocol = newProtocol(u"Two", VLT_ProtocolNode);
        auto* list = static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()));
        auto a = newComponent(u"A");
        // The local IDs are what FindNodeInDocByID looks the nodes up by later, so they must
        // differ.
        a->setLocalID(0);
        list->addComponent(a.get(), false);
        auto b = newComponent(u"B");
        b->setLocalID(1);
        list->addComponent(b.get(), false);
        CWyvNetDoc* doc = newDocument();
        // A fatal ASSERT cannot be used in a function that returns a value, hence EXPECT here.
        EXPECT_TRUE(doc->SetProtocolNode(protocol.get(), services.connection.get()));
        doc->GetView()->DrawProtocol(true, false);
        // Y grows upwards, so places further down the diagram have more negative values.
        CWyvNetUtils::FindNodeInDocByID(doc, 0)->SetLocation(50, -50);
        CWyvNetUtils::FindNodeInDocByID(doc, 1)->SetLocation(1800, -1400);
        return doc;
    }

    QTemporaryDir folder;
};

TEST_F(WyvNetViewImageTest, AnEmptyDiagramExportsItsMarginsAsPng) {
    CWyvNetView* view = newDocument()->GetView();
    const QString path = file("empty.png");
    ASSERT_EQ(exportFailure(view, path), u"");
    const QImage image(path);
    EXPECT_EQ(image.width(), 49);
    EXPECT_EQ(image.height(), 51);
    // The reader checks the content and takes the extension as a hint, so this tests the bytes
    // written, not just the name.
    EXPECT_EQ(QImageReader(path).format(), "png");
}

// "As Image..." asks for the file in the folder of the last export, and writes what was chosen.
TEST_F(WyvNetViewImageTest, TheNextExportOffersTheFolderOfTheLastOne) {
    CWyvNetView* view = twoNodes()->GetView();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("pictures")));
    const QString chosen = folder.filePath(QStringLiteral("pictures/diagram.JPG"));
    std::vector<QString> offered;
    // The lambda holds references to locals, so the previous answerer is put back before the first
    // ASSERT, which could leave the test early.
    const appframe::FileDialog::Answerer kept =
        appframe::FileDialog::setAnswerer([&](const QFileDialog& dialog) -> std::optional<QStringList> {
            offered.push_back(dialog.directory().absolutePath());
            return QStringList{chosen};
        });
    view->OnSaveAsImage();
    view->OnSaveAsImage();
    appframe::FileDialog::setAnswerer(kept);
    // Fatal, because offered[1] below needs two entries. The first folder is not checked, since no
    // export came before it.
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1], QDir(folder.filePath(QStringLiteral("pictures"))).absolutePath()) << "the last export's folder";
    EXPECT_EQ(QImageReader(chosen).format(), "jpeg");
}

TEST_F(WyvNetViewImageTest, TheWholeDiagramIsWrittenInTheFormatOfItsExtension) {
    CWyvNetDoc* doc = twoNodes();
    CWyvNetView* view = doc->GetView();
    int width = 0;
    int height = 0;
    view->GetObjectExtents(width, height);
    const GoRect far = CWyvNetUtils::FindNodeInDocByID(doc, 1)->GetBoundingRect();
    EXPECT_EQ(width, far.right + 50);
    // The bottom edge is negative and is negated to give a height: a bottom of -1450 would give
    // 1450 + 50 = 1500.
    EXPECT_EQ(height, -far.bottom + 50);

    QGraphicsView& canvas = view->canvas();
    // A viewport much smaller than the diagram gives the scroll bars a range, so a lost position
    // would show.
    canvas.resize(300, 200);
    canvas.verticalScrollBar()->setValue(canvas.verticalScrollBar()->maximum() / 2);
    // Read back from the bars rather than assumed, as a bar clamps the value it is given.
    const int scrolledX = canvas.horizontalScrollBar()->value();
    const int scrolledY = canvas.verticalScrollBar()->value();

    const QString path = file("diagram.JPG");
    ASSERT_EQ(exportFailure(view, path), u"");
    EXPECT_EQ(QImageReader(path).format(), "jpeg") << "the extension is folded";
    const QImage image(path);
    EXPECT_EQ(image.width(), width);
    EXPECT_EQ(image.height(), height);
    EXPECT_EQ(canvas.horizontalScrollBar()->value(), scrolledX);
    EXPECT_EQ(canvas.verticalScrollBar()->value(), scrolledY);
}

// A print, to a PDF file here, and the print preview leave out the lines from the notes to their
// nodes, and the lines are back once they end.
TEST_F(WyvNetViewImageTest, PrintsAndThePreviewLeaveOutTheNotesLinesUntilTheyEnd) {
    CWyvNetDoc* doc = twoNodes();
    CWyvNetView* view = doc->GetView();
    CLinkNode* a = CWyvNetUtils::FindNodeInDocByID(doc, 0);
    // The note is attached to the hooked node, so the hook must be set before AddComment for there
    // to be a line to leave out.
    view->SetHookedNode(a);
    CCommentNode* note = view->AddComment(QPoint(900, -700));
    ASSERT_NE(note, nullptr);
    note->EndEdit(view);
    const auto exported = [&](const char* name) {
        // Each call uses its own file name, and PNG is lossless, so pictures can be compared pixel
        // by pixel.
        const QString path = file(name);
        EXPECT_EQ(exportFailure(view, path), u"") << name;
        return QImage(path);
    };
    const QImage onScreen = exported("screen.png");
    QImage whilePrinting;
    {
        // Printing lasts as long as this object; the closing brace ends it, which is why the image
        // is declared outside.
        const CWyvNetView::PrintingScope printing;
        EXPECT_TRUE(CWyvNetView::IsPrinting());
        whilePrinting = exported("printing.png");
    }
    EXPECT_FALSE(CWyvNetView::IsPrinting());
    // Images of different sizes are unequal anyway, so sizes must match first for the next check
    // to say something about the lines.
    ASSERT_EQ(onScreen.size(), whilePrinting.size());
    EXPECT_NE(onScreen, whilePrinting) << "the lines are what differs";

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file("diagram.pdf"));
    view->PrintDiagram(printer);
    EXPECT_FALSE(CWyvNetView::IsPrinting());
    EXPECT_GT(std::filesystem::file_size(file("diagram.pdf").toStdString()), 0u);

    bool printingInPreview = false;
    // The preview blocks in its own event loop, so this must be queued beforehand. It runs inside
    // that loop and closes the dialog; without it the call would not return.
    QTimer::singleShot(0, [&] {
        printingInPreview = CWyvNetView::IsPrinting();
        if (QWidget* preview = QApplication::activeModalWidget()) {
            preview->close();
        }
    });
    view->OnFilePrintPreview();
    // The flag starts false, so this also proves that the timer ran while the preview was open.
    EXPECT_TRUE(printingInPreview);
    EXPECT_FALSE(CWyvNetView::IsPrinting());
    EXPECT_EQ(exported("after.png"), onScreen) << "the lines are back on screen";
}

TEST_F(WyvNetViewImageTest, ThePreviewStartsFromTheApplicationsPrinterSettings) {
    CWyvNetView* view = twoNodes()->GetView();
    appframe::Application application({"quillon"});
    // Landscape differs from a printer's default portrait, so a reset would be noticed.
    application.printer().setPageOrientation(QPageLayout::Landscape);
    QPrinter* previewed = nullptr;
    QTimer::singleShot(0, [&] {
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
            previewed = preview->printer();
            preview->close();
        }
    });
    view->OnFilePrintPreview();
    // Only the addresses are compared, as the dialog is closed by now. If no preview was found,
    // the pointer is still null and this fails.
    EXPECT_EQ(previewed, &application.printer());
    EXPECT_EQ(application.printer().pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(WyvNetViewImageTest, RefusedFormatsAndSizesWriteNothing) {
    CWyvNetView* view = twoNodes()->GetView();
    const QString gif = file("x.gif");
    EXPECT_EQ(exportFailure(view, gif), u"Unsupported file format: gif");
    EXPECT_FALSE(QFile::exists(gif));

    const kestrel::WideString options = CQNRegistryKeys::GetInstance().GetSectionKey(u"Options");
    // The node at 1800, -1400 alone makes the picture about 1800 x 1400, over 2.5 million pixels,
    // far above 10000.
    zqSettings::SetValue(options.c_str(), CImageExportRules::MaxPixelsSetting, zqSettingValue::ofInt64(10000));
    const QString big = file("big.png");
    EXPECT_EQ(exportFailure(view, big), u"Unable to Create Bitmap") << "above the limit nothing is allocated";
    EXPECT_FALSE(QFile::exists(big));
}

}  // namespace
}  // namespace DocumentTest
