// CConnectionUiDispatcher: the server connections' user interface on the UI thread.
#include "dialogs/ui/ConnectionUiDispatcher.h"

#include <stop_token>

#include "dialogs/ui/ClientErrorReport.h"
#include "connection/model/LoginUserInfo.h"
#include "dialogs/ui/ServerLoginDlg.h"
#include "appframe/MessageBox.h"

namespace {

QString qText(const char16_t* text) { return text != nullptr ? QString::fromUtf16(text) : QString(); }

}  // namespace

CConnectionUiDispatcher::CConnectionUiDispatcher(appframe::UiDispatcher& dispatcher, QWidget* mainWindow)
    : m_dispatcher(dispatcher), m_mainWindow(mainWindow) {}

bool CConnectionUiDispatcher::ShowLogOnDialog(LoginUserInfo& request) {
    // The request is the caller's, who waits: the UI thread fills it while the caller waits.
    const std::optional<bool> accepted = m_dispatcher.ask<bool>(std::stop_token(), [&]() -> bool {
        beforeDialog();
        CServerLoginDlg dialog(request, m_mainWindow);
        if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
            return false;
        }
        dialog.TakeAnswers(request);
        return true;
    });
    return accepted.value_or(false);
}

void CConnectionUiDispatcher::ShowMessage(const char16_t* text) {
    const QString message = qText(text);
    m_dispatcher.ask<bool>(std::stop_token(), [&] {
        beforeDialog();
        appframe::MessageBox(QString(), message, QMessageBox::Ok, appframe::MessageIcon::Information).exec(m_mainWindow);
        return true;
    });
}

void CConnectionUiDispatcher::ShowExceptionDialog(kestrel::Exception& error) {
    // The one report of the designer, on the UI thread; the caller waits until it is closed.
    m_dispatcher.ask<bool>(std::stop_token(), [&] {
        beforeDialog();
        ::ShowExceptionDialog(error);
        return true;
    });
}

void CConnectionUiDispatcher::beforeDialog() const {
    if (m_beforeDialog) {
        m_beforeDialog();
    }
}

void CConnectionUiDispatcher::PostLostSession() {
    if (m_target != 0) {
        m_dispatcher.post(m_target, SessionLost{});
    }
}

void CConnectionUiDispatcher::UpdateBrowserCookies() {
    if (m_target != 0) {
        m_dispatcher.post(m_target, BrowserCookiesChanged{});
    }
}
