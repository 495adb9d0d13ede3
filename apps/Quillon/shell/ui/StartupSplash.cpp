// CStartupSplash: the start-up picture.
#include "shell/ui/StartupSplash.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include "appframe/Application.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

bool g_allowed = false;
CStartupSplash* g_splash = nullptr;

constexpr const char* kBuiltInPicture = ":/quillon/png/787.png";

}  // namespace

void SetStartupSplashAllowed(bool allowed) { g_allowed = allowed; }

QImage CStartupSplash::LoadPicture(const QString& programFolder) {
    const QString folder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    const QString custom = QDir(folder).filePath("custom_splash.bmp");
    QImage picture;
    if (QFileInfo::exists(custom)) {
        // A file that exists but holds no readable image leaves the picture null, so the built-in
        // one is loaded in its place.
        picture.load(custom);
    }
    if (picture.isNull()) {
        picture.load(kBuiltInPicture);
    }
    return picture;
}

CStartupSplash* CStartupSplash::Current() { return g_splash; }

CStartupSplash::CStartupSplash(QWidget* parent, QImage picture)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_picture(std::move(picture)) {
    // Registered here, so Current() finds the window and OpenStartupSplash refuses a second one
    // from now on.
    g_splash = this;
    setAttribute(Qt::WA_DeleteOnClose);
    // Sized from the member, as the parameter has already been moved from. The size must be set
    // before the move below, which uses rect().
    setFixedSize(m_picture.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // On a 1920x1040 area with a 400x300 picture this is (959,519) - (199,149) = (760,370).
        // Without a screen the position is left as it is.
        move(screen->availableGeometry().center() - rect().center());
    }
}

CStartupSplash::~CStartupSplash() {
    if (g_splash == this) {
        g_splash = nullptr;
    }
}

void CStartupSplash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

void CStartupSplash::CloseStartupSplash() {
    kestrel::guardedCatch(u"CStartupSplash", u"CloseStartupSplash", [this] {
        // From here on no member may be touched; the rest goes through the application object
        // only.
        delete this;
        if (appframe::Application* application = appframe::Application::instance()) {
            if (QWidget* main = application->mainWindow()) {
                main->update();
            }
        }
    });
}

CStartupSplash* OpenStartupSplash(QWidget* parent, const QString& programFolder) {
    if (!g_allowed || g_splash != nullptr) {
        return nullptr;
    }
    QImage picture = CStartupSplash::LoadPicture(programFolder);
    if (picture.isNull()) {
        return nullptr;
    }
    auto* splash = new CStartupSplash(parent, std::move(picture));
    splash->show();
    // Paints at once, as show() alone leaves the painting to an event loop that start-up may not
    // have reached yet.
    splash->repaint();
    return splash;
}
