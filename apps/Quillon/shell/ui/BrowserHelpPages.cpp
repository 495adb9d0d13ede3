// CBrowserHelpPages: help pages in the designer's browser window.
#include "shell/ui/BrowserHelpPages.h"

#include "connection/model/ShellOpenHelper.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "appframe/WindowPlacement.h"
#include "webview/BrowserView.h"

CBrowserHelpPages::~CBrowserHelpPages() { delete m_view.data(); }

void CBrowserHelpPages::ShowPage(const kestrel::WideString& address) {
    const QString text = appframe::toQString(address);
    // Installed pages are local files; the help server's are web addresses.
    m_lastAddress = text.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(text) : QUrl(text);
    if (m_profile == nullptr) {
        CShellOpenHelper::GetInstance().OpenContentInWebBrowser(nullptr, appframe::wideText(m_lastAddress.toString()), false, false);
        return;
    }
    if (m_view.isNull()) {
        m_view = new webview::BrowserView(*m_profile, m_parent);
        m_view->setWindowFlag(Qt::Window);
        m_view->setWindowTitle(QStringLiteral("Help Center"));
    }
    // A window that comes up (again) does so over the main window and wholly on its screen; one
    // already up stays where the user put it.
    if (!m_view->isVisible()) {
        appframe::placeOver(m_view, m_parent, QSize(900, 700));
    }
    m_view->load(m_lastAddress);
    m_view->show();
}

void CBrowserHelpPages::ShowMessage(const kestrel::WideString& text) {
    appframe::MessageBox(QString(), appframe::toQString(text), QMessageBox::Ok, appframe::MessageIcon::Information).exec(m_parent);
}
