// CSQLDataSourceDlg: chooses the data source of a component's data-source parameter from the
// server's list, with the user name and password to use, or names a connection that the protocol
// opens itself.
#pragma once

#include "connection/model/ServerConnection.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/Ptr.h"
#include "kestrel/iProperty.h"
#include "sqldesigner/model/SQLDataSourceListRules.h"

class CToolTipListBox;
class QLabel;
class QPushButton;
class QLineEdit;

// After IDOK the caller reads GetDataSource ("", "DataSource=<name>" or "Name=<connection>"),
// GetUserName and GetPassword. The password is shown masked and handed back only to the caller.
class CSQLDataSourceDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_LIST = 1957;
    static constexpr int IDC_USER_LABEL = 1963;
    static constexpr int IDC_USER = 1130;
    static constexpr int IDC_PASSWORD_LABEL = 1964;
    static constexpr int IDC_PASSWORD = 1131;
    static constexpr int IDC_NOTE = 1965;
    static constexpr int IDC_CONNECTION_NAME = 1083;
    static constexpr int IDC_EDIT = 1982;

    // A null user name: the component has no user-name parameter.
    CSQLDataSourceDlg(CQNServerConnection* connection, const kestrel::WideString& initialText,
                      const kestrel::WideString& userName, const kestrel::WideString& password,
                      QWidget* parent = nullptr);

    const kestrel::WideString& GetDataSource() const { return m_selection; }
    const kestrel::WideString& GetUserName() const { return m_userName; }
    const kestrel::WideString& GetPassword() const { return m_password; }

    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    void LoadDataSources();
    void LoadDataSourceListbox();
    void UpdateSelectedDataSource();
    void UpdateControls();
    // The Edit button by the server's setting and the record's privilege: "Edit", "View" or hidden.
    void UpdateActionControls(const kestrel::iPropertyCollection* record);
    void EditDataSource();
    void LoadConnectionName();
    void OnEnChangeDsnconnname();
    // Whether OK may close: a refused record stays, a failed log-in asks.
    bool AcceptSelection();
    const kestrel::iPropertyCollection* SelectedRecord() const;
    kestrel::WideString ConnectionName() const;

    kestrel::Ptr<CQNServerConnection> m_connection;
    CSQLDataSourceListRules::Records m_records;
    kestrel::WideString m_selection;
    kestrel::WideString m_userName;
    kestrel::WideString m_password;
    bool m_userNameSupplied;
    int m_selected = -1;

    CToolTipListBox* m_list;
    QLabel* m_userLabel;
    QLineEdit* m_user;
    QLabel* m_passwordLabel;
    QLineEdit* m_passwordEdit;
    QLabel* m_note;
    QLineEdit* m_connectionName;
    QPushButton* m_edit;
};
