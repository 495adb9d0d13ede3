// CLogOnDialog: the log-on dialog of a server: user, password, domain and whether to save the password.
#pragma once

#include <QtWidgets/QDialog>

struct LoginUserInfo;
class QCheckBox;
class QLineEdit;

// Shown modally over a log-on request: its heading is the request's prompt text, else "Update
// credentials for all connected servers" in all-servers mode, else "Login to server " and the
// server. OK hands the user name, password, domain and save-password choice back to the request.
class CLogOnDialog : public QDialog {
    Q_OBJECT

public:
    explicit CLogOnDialog(const LoginUserInfo& request, QWidget* parent = nullptr);

    // The dialog's answers into the request.
    void TakeAnswers(LoginUserInfo& request) const;
    static QString Heading(const LoginUserInfo& request);

private:
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_domain = nullptr;
    QCheckBox* m_savePassword = nullptr;
};
