/*
 * Passes the download task's calls on to the dialog's adapter, turning null path pointers into
 * empty strings on the way to it. Opening a finished copy may start on a worker thread and is then
 * queued to the UI thread. A file the desktop cannot open ends in a message that names its
 * location.
 */
#include "serverfiles/ui/SFDServerFiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"

void CSFDServerFiles::CopyFromServer(const char16_t* source, const char16_t* target, iFileData::iStatus* status) {
    m_adapter.DownloadPath(std::u16string(source != nullptr ? source : u""), std::u16string(target != nullptr ? target : u""), status);
}

void CSFDServerFiles::OpenFile(const char16_t* target, bool associatedProgram) {
    const QString path = appframe::toQString(target);
    // The path is captured by value: a queued call runs after OpenFile has returned, when the
    // caller's target buffer may be gone.
    auto open = [path, associatedProgram] {
        if (!associatedProgram || !QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
            OpenWith(path);
        }
    };
    // The download task opens its copy from its worker: the desktop and any message box belong to
    // the UI thread.
    if (QCoreApplication::instance() != nullptr && QThread::currentThread() != QCoreApplication::instance()->thread()) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), open, Qt::QueuedConnection);
        return;
    }
    open();
}

void CSFDServerFiles::ReadFile(const char16_t* path, kestrel::Array<unsigned char>& bytes) {
    m_adapter.DownloadToBytes(std::u16string(path != nullptr ? path : u""), bytes);
}

void CSFDServerFiles::OpenWith(const QString& path, QWidget* parent) {
    appframe::MessageBox(QString(), QStringLiteral("The file was saved as:\n\n%1\n\nOpen it with the program of your choice.").arg(path),
                         QMessageBox::Ok, appframe::MessageIcon::Information)
        .exec(parent);
}

void ShowSFDError(QWidget* parent, const QString& text) {
    appframe::MessageBox box(QString(), text.left(1023), QMessageBox::Ok, appframe::MessageIcon::Error);
    // Plain text keeps Qt from reading a "<" in a file name or server message as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec(parent);
}
