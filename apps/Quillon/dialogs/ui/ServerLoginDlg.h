// CServerLoginDlg: asks for the user name and password of one server, or of all connected servers.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"

struct LoginUserInfo;
class QCheckBox;
class QLabel;
class QLineEdit;

// The name box holds "domain\user"; after IDOK GetUserPart and GetDomainPart give the two apart, and
// the password and the save-password choice are read. An empty user name is refused.
class CServerLoginDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_PASSWORD = 1122;
    static constexpr int IDC_USERNAME = 1124;
    static constexpr int IDC_SAVE_PASSWORD = 1225;
    static constexpr int IDC_HEADER = 1903;

    CServerLoginDlg(const kestrel::WideString& user, const kestrel::WideString& domain,
                    const kestrel::WideString& serverName, const kestrel::WideString& title, int savePassword,
                    bool allServers, QWidget* parent = nullptr);
    // The log-on request's form: its user, domain, server, prompt, save-password and all-servers flag.
    explicit CServerLoginDlg(const LoginUserInfo& request, QWidget* parent = nullptr);

    kestrel::WideString GetUserPart() const;
    kestrel::WideString GetDomainPart() const;
    const kestrel::WideString& GetPassword() const { return m_password; }
    bool GetSavePassword() const { return m_savePassword; }
    // The answers into the request: user, domain, password, save-password.
    void TakeAnswers(LoginUserInfo& request) const;

    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    void build();

    kestrel::WideString m_userName;
    kestrel::WideString m_password;
    kestrel::WideString m_title;
    kestrel::WideString m_serverName;
    bool m_savePassword = false;
    bool m_allServers = false;
    QLabel* m_header = nullptr;
    QLineEdit* m_userEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QCheckBox* m_saveCheck = nullptr;
};
