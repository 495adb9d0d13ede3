// CServerLoginDlg: the login dialog's heading, name check and answers.
#include "dialogs/ui/ServerLoginDlg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "connection/model/LoginUserInfo.h"
#include "dialogs/model/ServerLoginRules.h"
#include "appframe/Application.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"

// Asks for a log-on in one modal dialog and keeps the answers in members the caller reads
// afterwards. The constructor joins domain and user into the single name the box shows and builds
// the controls, OnInitDialog fills them, and OnOK checks and stores what was typed. GetUserPart,
// GetDomainPart and TakeAnswers then split or hand on the stored values; before a successful OK
// these are still the constructor's name and an empty password.
CServerLoginDlg::CServerLoginDlg(const kestrel::WideString& user, const kestrel::WideString& domain,
                                 const kestrel::WideString& serverName, const kestrel::WideString& title,
                                 int savePassword, bool allServers, QWidget* parent)
    : CQuillonBaseDlg(572, parent, StyleAppIcon),
      m_userName(ServerLoginRules::JoinUserName(domain, user)),
      m_password(u""),
      m_title(title),
      m_serverName(serverName),
      m_savePassword(savePassword == 1),
      m_allServers(allServers) {
    build();
}

// The flag becomes 1 or 0 because the main constructor takes 1 alone as a ticked box; a 2, for
// instance, would leave it clear.
CServerLoginDlg::CServerLoginDlg(const LoginUserInfo& request, QWidget* parent)
    : CServerLoginDlg(request.userName, request.domain, request.server, request.promptText,
                      request.savePassword ? 1 : 0, request.updateAllServers, parent) {}

// Runs from the constructor, so the controls exist before OnInitDialog fills them. The layout fits
// the 230 by 104 template: the buttons start at 84 and are 14 high, so they end at 98, six units
// above the bottom edge.
void CServerLoginDlg::build() {
    setWindowTitle(QStringLiteral("Server Authentication"));
    SetTemplateSize(230, 104);
    m_header = new QLabel(this);
    m_header->setWordWrap(true);
    m_header->setGeometry(DluRect(7, 7, 216, 18));
    SetDialogItemId(m_header, IDC_HEADER);
    auto* userLabel = new QLabel(QStringLiteral("&User name:"), this);
    userLabel->setGeometry(DluRect(7, 32, 50, 9));
    m_userEdit = new QLineEdit(this);
    m_userEdit->setGeometry(DluRect(60, 30, 163, 13));
    // The buddy lets the label's mnemonic, Alt+U, move the focus into the name box; the password
    // label does the same with Alt+P.
    userLabel->setBuddy(m_userEdit);
    SetDialogItemId(m_userEdit, IDC_USERNAME);
    auto* passwordLabel = new QLabel(QStringLiteral("&Password:"), this);
    passwordLabel->setGeometry(DluRect(7, 50, 50, 9));
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setGeometry(DluRect(60, 48, 163, 13));
    passwordLabel->setBuddy(m_passwordEdit);
    SetDialogItemId(m_passwordEdit, IDC_PASSWORD);
    m_saveCheck = new QCheckBox(QStringLiteral("Save password"), this);
    m_saveCheck->setGeometry(DluRect(60, 66, 120, 10));
    SetDialogItemId(m_saveCheck, IDC_SAVE_PASSWORD);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(59, 84, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(115, 84, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(173, 84, 50, 14));
}

bool CServerLoginDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    // Without a main window (the log-on at start-up) there is nowhere to show help.
    appframe::Application* app = appframe::Application::instance();
    // Relies on build having added the Help button under IDHELP.
    GetDlgItem(IDHELP)->setVisible(app != nullptr && app->mainWindow() != nullptr);
    m_header->setText(appframe::toQString(ServerLoginRules::HeaderText(m_title, m_allServers, m_serverName)));
    m_userEdit->setText(appframe::toQString(m_userName));
    m_passwordEdit->clear();
    m_saveCheck->setChecked(m_savePassword);
    (m_userName.isEmpty() ? m_userEdit : m_passwordEdit)->setFocus();
    return true;
}

void CServerLoginDlg::OnOK() {
    const kestrel::WideString name = appframe::toWideString(m_userEdit->text());
    const kestrel::WideString refusal = ServerLoginRules::CheckUserName(name);
    if (!refusal.isEmpty()) {
        appframe::MessageBox(QString(), appframe::toQString(refusal), QMessageBox::Ok, appframe::MessageIcon::Warning)
            .exec(this);
        // Leaves the dialog open and returns before a member is written, so the name can be
        // corrected and the earlier values stay whole.
        return;
    }
    m_userName = name;
    m_password = appframe::toWideString(m_passwordEdit->text());
    m_savePassword = m_saveCheck->isChecked();
    CQuillonBaseDlg::OnOK();
}

kestrel::WideString CServerLoginDlg::GetUserPart() const { return ServerLoginRules::GetUserPart(m_userName); }

kestrel::WideString CServerLoginDlg::GetDomainPart() const { return ServerLoginRules::GetDomainPart(m_userName); }

// Fills just these four fields; the request's server, prompt and all-servers flag stay as they
// came. It belongs after IDOK, since after Cancel it would write an empty password.
void CServerLoginDlg::TakeAnswers(LoginUserInfo& request) const {
    request.userName = GetUserPart();
    request.domain = GetDomainPart();
    request.password = m_password;
    request.savePassword = m_savePassword;
}
