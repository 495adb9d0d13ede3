// CSQLDataSourceEditorDlg: one data source for editing, or read-only for viewing: its kind of
// connection with that kind's settings, its permissions, a test of the connection and a copy under
// a new name. CSQLSecurityDlg writes one permission entry; CSQLDataSourceClone asks the copy's name.
#pragma once

#include <QtCore/QList>

#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/Ptr.h"
#include "kestrel/iProperty.h"
#include "sqldesigner/model/SQLDataSourceEditorRules.h"
#include "sqldesigner/model/SQLDataSourcePermissions.h"

class CFontListBox;
class CToolTipListBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// After IDOK the opener sends GetRecord (the record of the last save). GetListChanged: a clone was
// made, so the server's list changed.
class CSQLDataSourceEditorDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_NAME = 1132;
    static constexpr int IDC_DESCRIPTION = 1133;
    static constexpr int IDC_TYPE_DSN = 1958;
    static constexpr int IDC_TYPE_ODBC = 1959;
    static constexpr int IDC_TYPE_JDBC = 1960;
    static constexpr int IDC_USER = 1961;
    static constexpr int IDC_PASSWORD = 1962;
    static constexpr int IDC_INITIAL_SQL = 1138;
    static constexpr int IDC_PERMISSIONS = 1970;
    static constexpr int IDC_ADD = 1967;
    static constexpr int IDC_EDIT = 1968;
    static constexpr int IDC_DELETE = 1969;
    static constexpr int IDC_ADMIN_PORTAL = 1660;
    static constexpr int IDC_DSN_LIST = 1127;
    static constexpr int IDC_DRIVER = 1389;
    static constexpr int IDC_VERSION = 1390;
    static constexpr int IDC_SERVER = 1134;
    static constexpr int IDC_PORT = 1136;
    static constexpr int IDC_SERVICE = 1137;
    static constexpr int IDC_SERVICE_LABEL = 1974;
    static constexpr int IDC_PACKAGE = 1135;
    static constexpr int IDC_PACKAGE_LABEL = 1973;
    static constexpr int IDC_CUSTOM = 1139;
    static constexpr int IDC_JDBC_DRIVER = 1083;
    static constexpr int IDC_CONNECTION_STRING = 1084;
    static constexpr int IDC_PROXY = 1661;
    static constexpr int IDC_TEST = 1971;
    static constexpr int IDC_CLONE = 1972;

    CSQLDataSourceEditorDlg(kestrel::iPropertyCollection* record, const kestrel::WideString& authenticationMethod,
                            QWidget* parent = nullptr);

    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // The placeholder word a test logs in with when the data source names no user: the designer
    // setting "SQLTestLoginPlaceholder" of the main key when it is five lower-case letters, else
    // "guest".
    void SetPlaceholderWord(const kestrel::WideString& word) { m_placeholder = word; }
    const kestrel::Ptr<kestrel::iPropertyCollection>& GetRecord() const { return m_record; }
    const kestrel::WideString& GetName() const { return m_fields.name; }
    bool GetListChanged() const { return m_listChanged; }

    void OnOK() override;
    void OnTest();
    void OnClone();

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* addEdit(int id, const QString& label, QRect labelRect, QRect editRect, QGroupBox* group = nullptr,
                       int labelId = 0);
    void LoadControls();
    void TakeControls();
    void UpdateControlStates();
    void LoadDsns();
    void LoadJdbcDrivers();
    void LoadPermissionList();
    void OnDriverChanged();
    void OnVersionChanged();
    void OnJdbcDriverChanged();
    void OnAddPermission();
    void OnEditPermission();
    void OnDeletePermission();
    void Save();

    kestrel::Ptr<kestrel::iPropertyCollection> m_record;
    kestrel::WideString m_authenticationMethod;
    kestrel::WideString m_placeholder;
    SQLDataSourceFields m_fields;
    CSQLDataSourcePermissions m_permissions;
    CSQLDataSourceEditorRules::Records m_dsns;
    CSQLDataSourceEditorRules::Records m_drivers;
    bool m_dsnsLoaded = false;
    bool m_driversLoaded = false;
    bool m_readOnly = false;
    bool m_listChanged = false;
    bool m_loading = false;

    QLineEdit* m_name;
    QLineEdit* m_description;
    QRadioButton* m_types[3];
    QLineEdit* m_user;
    QLineEdit* m_password;
    QPlainTextEdit* m_initialSQL;
    CFontListBox* m_permissionList;
    QCheckBox* m_adminPortal;
    QGroupBox* m_dsnGroup;
    CToolTipListBox* m_dsnList;
    QGroupBox* m_odbcGroup;
    QComboBox* m_driver;
    QComboBox* m_version;
    QLineEdit* m_server;
    QLineEdit* m_port;
    QLineEdit* m_service;
    QLabel* m_serviceLabel;
    QLineEdit* m_package;
    QLabel* m_packageLabel;
    QLineEdit* m_custom;
    QGroupBox* m_jdbcGroup;
    QComboBox* m_jdbcDriver;
    QLineEdit* m_connectionString;
    QCheckBox* m_proxy;
    // Read-only: the disabled fields whose full value shows on hover.
    QList<QWidget*> m_covered;
};

// One permission entry: its type and entity, and a privilege no higher than the cap.
class CSQLSecurityDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_TYPE = 1389;
    static constexpr int IDC_ENTITY = 1971;
    static constexpr int IDC_PRIVILEGE = 1972;

    CSQLSecurityDlg(const kestrel::WideString& role, const kestrel::WideString& privilege, const kestrel::WideString& cap,
                    bool otherEntries, const kestrel::WideString& authenticationMethod, QWidget* parent = nullptr);

    // After IDOK: the entry's role and privilege; unchanged for a type this dialog does not offer.
    const kestrel::WideString& GetRole() const { return m_role; }
    const kestrel::WideString& GetPrivilege() const { return m_privilege; }

    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    CSQLSecurityEntryRules m_rules;
    kestrel::WideString m_role;
    kestrel::WideString m_privilege;
    QComboBox* m_type;
    QLineEdit* m_entity;
    QComboBox* m_privilegeBox;
};

// The name of a data source's copy.
class CSQLDataSourceClone : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_NEW_NAME = 2040;

    explicit CSQLDataSourceClone(QWidget* parent = nullptr);
    const kestrel::WideString& GetNewName() const { return m_newName; }
    void OnOK() override;

private:
    QLineEdit* m_edit;
    kestrel::WideString m_newName;
};
