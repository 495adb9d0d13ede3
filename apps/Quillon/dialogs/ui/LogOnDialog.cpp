// CLogOnDialog: the log-on dialog of a server.
#include "LogOnDialog.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "LoginUserInfo.h"

namespace {

QString qText(const kestrel::WideString& text) {
    return text.c_str() != nullptr ? QString::fromUtf16(text.c_str()) : QString();
}

kestrel::WideString wideText(const QString& text) {
    return kestrel::WideString(reinterpret_cast<const char16_t*>(text.utf16()));
}

}  // namespace

CLogOnDialog::CLogOnDialog(const LoginUserInfo& request, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Login"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Heading(request), this));
    auto* form = new QFormLayout();
    m_user = new QLineEdit(qText(request.userName), this);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_domain = new QLineEdit(qText(request.domain), this);
    form->addRow(QStringLiteral("User name:"), m_user);
    form->addRow(QStringLiteral("Password:"), m_password);
    form->addRow(QStringLiteral("Domain:"), m_domain);
    layout->addLayout(form);
    m_savePassword = new QCheckBox(QStringLiteral("Save password"), this);
    m_savePassword->setChecked(request.savePassword);
    layout->addWidget(m_savePassword);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CLogOnDialog::TakeAnswers(LoginUserInfo& request) const {
    request.userName = wideText(m_user->text());
    request.password = wideText(m_password->text());
    request.domain = wideText(m_domain->text());
    request.savePassword = m_savePassword->isChecked();
}

QString CLogOnDialog::Heading(const LoginUserInfo& request) {
    if (!request.promptText.isEmpty()) {
        return qText(request.promptText);
    }
    if (request.updateAllServers) {
        return QStringLiteral("Update credentials for all connected servers");
    }
    return QStringLiteral("Login to server ") + qText(request.server);
}
