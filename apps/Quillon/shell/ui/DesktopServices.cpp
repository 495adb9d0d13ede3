// CDesktopServices: the MIME database, the desktop's open and the error box behind the shell open helper.
#include "shell/ui/DesktopServices.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"

namespace {

// "scheme:" of two letters or more: a drive-less path never has one.
bool hasScheme(const QString& target) {
    const QUrl url(target);
    return url.isValid() && url.scheme().size() > 1;
}

// The desktop's open; a platform without desktop services (the offscreen one) leaves it to the
// desktop's "xdg-open" command, which is what the desktop services run too.
bool openWithDesktop(const QUrl& url) {
    if (QDesktopServices::openUrl(url)) {
        return true;
    }
    const QString command = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return !command.isEmpty() && QProcess::startDetached(command, {url.toString(QUrl::FullyEncoded)});
}

}  // namespace

bool CDesktopServices::IsHtmlFileType(const char16_t* extension) {
    const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(QStringLiteral("x.") + appframe::toQString(extension), QMimeDatabase::MatchExtension);
    return type.isValid() && type.inherits(QStringLiteral("text/html"));
}

int CDesktopServices::Open(const char16_t* target) {
    const QString text = appframe::toQString(target);
    constexpr int kOpened = 33;
    if (hasScheme(text) && !text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        return openWithDesktop(QUrl(text)) ? kOpened : shellopen::kOtherFailure;
    }
    const QUrl url = text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? QUrl(text) : QUrl::fromLocalFile(text);
    if (text.isEmpty() || !QFileInfo::exists(url.toLocalFile())) {
        return shellopen::kFileNotFound;
    }
    return openWithDesktop(url) ? kOpened : shellopen::kNoAssociation;
}

void CDesktopServices::ShowError(const kestrel::WideString& message) {
    appframe::MessageBox(QString(), appframe::toQString(message), QMessageBox::Ok, appframe::MessageIcon::Error).exec();
}

void CDesktopServices::Install(CDesktopServices* services) { CShellOpenHelper::GetInstance().SetDesktopServices(services); }
