// CWyvNetView: the whole diagram exported as a PNG, JPEG or BMP image file.
#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QScrollBar>

#include "view/model/ImageExportRules.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "nodes/ui/LinkNode.h"
#include "core/model/RegistryKeys.h"
#include "core/ui/FileDialogFolder.h"
#include "dialogs/ui/FileDialogs.h"
#include "appframe/Application.h"
#include "appframe/Text.h"
#include "diagram/GoDocument.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Settings.h"

namespace {

// Exports the diagram as an image and sends it to a printer or a print preview. SaveImage gets a
// path from the user, stores its folder and passes the path to ExportDiagramImage, which measures
// the nodes, checks the size, paints into an off-screen image and writes that out. The print
// commands and PrintDiagram instead call Print, each holding a PrintingScope that raises one flag
// shared by the whole process and read through IsPrinting.
constexpr const char16_t* kClass = u"CWyvNetView";
constexpr const char* kSaveImageTitle = "Export Protocol as Image";

kestrel::WideString optionsKey() { return CQNRegistryKeys::GetInstance().GetSectionKey(u"Options"); }

QString lastImageFolder() { return filedialogfolder::StartFolder(); }

void keepImageFolder(const QString& path) {
    const kestrel::WideString folder = CImageExportRules::FolderOfPath(kestrel::WideString(path.toStdU16String().c_str()));
    zqSettings::SetValue(optionsKey().c_str(), CImageExportRules::FolderSetting, zqSettingValue::ofText(folder.c_str()));
}

// A setting that is missing, or stored as anything but a 32-bit or 64-bit integer, gives the
// default limit.
std::int64_t maxImagePixels() {
    zqSettingValue value;
    if (zqSettings::GetValue(optionsKey().c_str(), CImageExportRules::MaxPixelsSetting, value) &&
        (value.type == zqSettingValue::Type::Int32 || value.type == zqSettingValue::Type::Int64)) {
        return value.number;
    }
    return CImageExportRules::DefaultMaxPixels;
}

// Puts the scroll bars back where they were when the export began, also when it fails.
class ScrollPositionKeeper {
public:
    // Keeps a reference to the canvas, so the canvas must outlive this object.
    explicit ScrollPositionKeeper(QGraphicsView& canvas)
        : m_canvas(canvas), m_x(canvas.horizontalScrollBar()->value()), m_y(canvas.verticalScrollBar()->value()) {}
    ~ScrollPositionKeeper() {
        m_canvas.horizontalScrollBar()->setValue(m_x);
        m_canvas.verticalScrollBar()->setValue(m_y);
    }
    ScrollPositionKeeper(const ScrollPositionKeeper&) = delete;
    ScrollPositionKeeper& operator=(const ScrollPositionKeeper&) = delete;

private:
    QGraphicsView& m_canvas;
    int m_x;
    int m_y;
};

}  // namespace

// Only link nodes count: other objects do not enlarge the result. Just right and bottom edges are
// gathered, so the size is measured from the document's origin, not from the leftmost node.
void CWyvNetView::GetObjectExtents(int& width, int& height) const {
    CImageExportRules::Extent extent;
    if (const CGoDocument* doc = GetDocument()) {
        for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
            // GetNextObject also advances pos, which is what ends the loop.
            const CGoObject* object = doc->GetNextObject(pos);
            if (dynamic_cast<const CLinkNode*>(object) != nullptr) {
                const GoRect bounds = object->GetBoundingRect();
                extent.Add(bounds.right, bounds.bottom);
            }
        }
    }
    width = extent.GetWidth();
    height = extent.GetHeight();
}

void CWyvNetView::ExportDiagramImage(const QString& path) {
    kestrel::guarded(kClass, u"ExportDiagramImage", [&] {
        const CImageExportRules::Format format = CImageExportRules::FormatOfPath(kestrel::WideString(path.toStdU16String().c_str()));
        int width = 0;
        int height = 0;
        GetObjectExtents(width, height);
        // Must come before the image is created, so that a rejected size never costs a pixel
        // buffer.
        CImageExportRules::CheckImageSize(width, height, maxImagePixels());
        QImage image(width, height, QImage::Format_RGB32);
        // QImage reports a failed allocation only by being null, and painting on a null image
        // would draw nothing.
        if (image.isNull()) {
            kestrel::throwError(CImageExportRules::UnableToCreateBitmap);
        }
        {
            // Declared before the painter, so it is destroyed after it: painting ends first, then
            // the scroll bars go back, and only then is the image written.
            const ScrollPositionKeeper keeper(canvas());
            // A new QImage holds uninitialised pixels, so the background has to be filled before
            // anything is drawn.
            image.fill(GetDocument() != nullptr ? GetDocument()->GetPaperColor() : QColor(Qt::white));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            if (GetDocument() != nullptr) {
                // The document's y runs upwards, hence the negative height: an 800 by 600 image
                // covers x from 0 to 800 and y from 0 down to -600.
                renderArea(painter, GoRect{0, 0, width, -height});
            }
        }
        QImageWriter writer(path, CImageExportRules::WriterFormat(format));
        if (!writer.write(image)) {
            kestrel::throwError(CImageExportRules::UnableToSave);
        }
    });
}

void CWyvNetView::SaveImage() {
    kestrel::guarded(kClass, u"SaveImage", [&] {
        CImageFileDialog dialog(false, QString::fromStdU16String(CImageExportRules::DefaultSuffix), QString(),
                                CImageFileDialog::OFN_OVERWRITEPROMPT | CImageFileDialog::OFN_SHOWHELP,
                                QString::fromStdU16String(CImageExportRules::NameFilters), widget());
        dialog.setWindowTitle(QString::fromUtf8(kSaveImageTitle));
        dialog.setDirectory(lastImageFolder());
        // Any other result leaves both the stored folder and the disk untouched.
        if (dialog.DoModal() != 1) {
            return;
        }
        const QString path = appframe::toQString(dialog.GetPathName());
        // Stored before the export, so the folder is remembered even when the export then throws.
        keepImageFolder(path);
        ExportDiagramImage(path);
    });
}

// ---- Printing. The flag is process-wide: every diagram view leaves its notes' connecting lines
// out while any print or preview runs.

namespace {
bool& printingFlag() {
    static bool printing = false;
    return printing;
}
}  // namespace

// Remembering the earlier value lets scopes nest: an inner scope saves true and puts true back,
// and only the outer one, which saved false, clears the flag.
CWyvNetView::PrintingScope::PrintingScope() : m_before(printingFlag()) { printingFlag() = true; }

CWyvNetView::PrintingScope::~PrintingScope() { printingFlag() = m_before; }

bool CWyvNetView::IsPrinting() { return printingFlag(); }

void CWyvNetView::PrintDiagram(QPrinter& printer) {
    kestrel::guardedCatch(kClass, u"OnBeginPrinting", [&] {
        const PrintingScope printing;
        Print(printer);
    });
}

void CWyvNetView::OnFilePrint() {
    kestrel::guardedCatch(kClass, u"OnFilePrint", [&] {
        const PrintingScope printing;
        // The printer is chosen now, from the application's printer settings (print setup).
        QPrinter ownPrinter(QPrinter::HighResolution);
        appframe::Application* application = appframe::Application::instance();
        // This is a reference to the application's own printer, so what the user picks in the
        // dialog stays set there for later printing.
        QPrinter& printer = application != nullptr ? application->printer() : ownPrinter;
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted) {
            Print(printer);
        }
    });
    // Runs after the scope has ended, so the repaint sees the flag's earlier value and can show
    // the connecting lines again, also after a cancelled dialog.
    canvas().viewport()->update();
}

void CWyvNetView::OnFilePrintPreview() {
    kestrel::guardedCatch(kClass, u"OnFilePrintPreview", [&] {
        // Has to span exec, because Print is called from inside it.
        const PrintingScope printing;
        // The preview is modal, so nothing can close the window meanwhile. It starts from the
        // application's printer settings (print setup), and prints to that printer.
        QPrinter ownPrinter(QPrinter::HighResolution);
        appframe::Application* application = appframe::Application::instance();
        // The dialog does not own the printer it is given; ownPrinter is declared earlier and so
        // outlives it.
        QPrintPreviewDialog preview(application != nullptr ? &application->printer() : &ownPrinter, this);
        // The signal comes whenever the preview needs its pages drawn again, for instance after a
        // change of page setup, so Print may run several times in one preview.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [this](QPrinter* printer) { Print(*printer); });
        preview.exec();
    });
    canvas().viewport()->update();
}
