// CSQLDataSourceEditorDlg, CSQLSecurityDlg and CSQLDataSourceClone: the fields over the editor's
// rules, the server operations of the editor, and the read-only view whose disabled fields still
// show their values on hover.
#include "sqldesigner/ui/SQLDataSourceEditorDlg.h"

#include <algorithm>

#include <QtGui/QCursor>
#include <QtGui/QHelpEvent>
#include <QtGui/QIntValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolTip>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "appframe/WaitCursor.h"
#include "dialogs/controls/ui/ToolTip2.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/DialogAnchorLayout.h"
#include "core/model/RegistryKeys.h"
#include "kestrelCore/Exception.h"
#include "sqldesigner/model/SQLDataSourceListRules.h"
#include "sqldesigner/model/SQLDataSourceOperations.h"
#include "sqldesigner/model/SQLProtocol.h"
#include "zqcore/Registry.h"

namespace {

const char16_t* const kDataSourceEditorClass = u"CSQLDataSourceEditorDlg";
using EditorRules = CSQLDataSourceEditorRules;


QString qtext(const kestrel::WideString& text) { return appframe::toQString(text); }
kestrel::WideString wtext(const QString& text) { return appframe::toWideString(text); }

void tell(QWidget* parent, const kestrel::WideString& text, appframe::MessageIcon icon = appframe::MessageIcon::Warning) {
    appframe::MessageBox(QString(), qtext(text), QMessageBox::Ok, icon).exec(parent);
}

// The designer setting of the word a test logs in with when the data source names no user; none
// when it is not set.
kestrel::WideString placeholderSetting() {
    zqRegistry registry;
    kestrel::WideString value;
    if (registry.Connect(zqRegistry::keyCurrentUser) &&
        registry.Open(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), zqRegistry::AccessRead)) {
        registry.GetValue(u"SQLTestLoginPlaceholder", value);
    }
    return value;
}

bool askNoByDefault(QWidget* parent, const QString& question) {
    appframe::MessageBox box(QString(), question, QMessageBox::Yes | QMessageBox::No, appframe::MessageIcon::Question);
    box.setDefaultButton(QMessageBox::No);
    return box.exec(parent).button == QMessageBox::Yes;
}

}  // namespace

CSQLDataSourceEditorDlg::CSQLDataSourceEditorDlg(kestrel::iPropertyCollection* record,
                                                 const kestrel::WideString& authenticationMethod, QWidget* parent)
    : CQuillonBaseDlg(1648, parent, StyleAppIcon),
      m_record(record),
      m_authenticationMethod(authenticationMethod),
      m_placeholder(EditorRules::PlaceholderWord(placeholderSetting().c_str())) {
    setWindowTitle(QStringLiteral("Edit Data Source"));
    SetTemplateSize(420, 300);
    m_name = addEdit(IDC_NAME, QStringLiteral("&Name:"), DluRect(7, 9, 60, 9), DluRect(70, 7, 140, 13));
    m_name->setReadOnly(true);
    m_description = addEdit(IDC_DESCRIPTION, QStringLiteral("&Description:"), DluRect(7, 25, 60, 9), DluRect(70, 23, 140, 13));

    auto* typeGroup = new QGroupBox(QStringLiteral("Data Source Type"), this);
    typeGroup->setGeometry(DluRect(7, 40, 203, 26));
    const QString typeTexts[] = {QStringLiteral("ODBC (DSN)"), QStringLiteral("ODBC (QN)"), QStringLiteral("JDBC")};
    for (int t = 0; t < 3; ++t) {
        m_types[t] = new QRadioButton(typeTexts[t], typeGroup);
        m_types[t]->setGeometry(DluRect(6 + 66 * t, 10, 62, 10));
        SetDialogItemId(m_types[t], IDC_TYPE_DSN + t);
        connect(m_types[t], &QRadioButton::clicked, this, [this] {
            catchForWindow(kDataSourceEditorClass, u"OnTypeChanged", [&] {
                TakeControls();
                UpdateControlStates();
            });
        });
    }
    m_user = addEdit(IDC_USER, QStringLiteral("Optional DB &User name:"), DluRect(7, 73, 90, 9), DluRect(100, 71, 110, 13));
    m_password = addEdit(IDC_PASSWORD, QStringLiteral("Optional DB &Password:"), DluRect(7, 89, 90, 9),
                         DluRect(100, 87, 110, 13));
    m_password->setEchoMode(QLineEdit::Password);
    auto* sqlLabel = new QLabel(QStringLiteral("Initial SQL:"), this);
    sqlLabel->setGeometry(DluRect(7, 105, 90, 9));
    m_initialSQL = new QPlainTextEdit(this);
    m_initialSQL->setGeometry(DluRect(7, 116, 203, 40));
    SetDialogItemId(m_initialSQL, IDC_INITIAL_SQL);

    auto* access = new QGroupBox(QStringLiteral("Access Privileges:"), this);
    access->setGeometry(DluRect(217, 7, 196, 149));
    m_permissionList = new CFontListBox(access);
    m_permissionList->setGeometry(DluRect(6, 12, 184, 92));
    SetDialogItemId(m_permissionList, IDC_PERMISSIONS);
    const QString commands[] = {QStringLiteral("&Add..."), QStringLiteral("&Edit..."), QStringLiteral("&Delete...")};
    for (int c = 0; c < 3; ++c) {
        auto* button = new QPushButton(commands[c], access);
        button->setGeometry(DluRect(6 + 62 * c, 108, 58, 14));
        SetDialogItemId(button, IDC_ADD + c);
    }
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_ADD)), &QPushButton::clicked, this,
            [this] { catchForWindow(kDataSourceEditorClass, u"OnAdd", [&] { OnAddPermission(); }); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_EDIT)), &QPushButton::clicked, this,
            [this] { catchForWindow(kDataSourceEditorClass, u"OnEdit", [&] { OnEditPermission(); }); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_DELETE)), &QPushButton::clicked, this,
            [this] { catchForWindow(kDataSourceEditorClass, u"OnDelete", [&] { OnDeletePermission(); }); });
    connect(m_permissionList, &QListWidget::currentRowChanged, this, [this] { UpdateControlStates(); });
    // Two lines: on one the text is wider than the group.
    m_adminPortal = new QCheckBox(QStringLiteral("Can Edit Data Source Information from\nAdministration Portal"), access);
    m_adminPortal->setGeometry(DluRect(6, 126, 184, 20));
    SetDialogItemId(m_adminPortal, IDC_ADMIN_PORTAL);

    // The three kinds of connection share one place; only the chosen one shows.
    const QRect kindRect = DluRect(7, 162, 406, 106);
    m_dsnGroup = new QGroupBox(QStringLiteral("DSN (OS Defined ODBC DSNs)"), this);
    m_dsnGroup->setGeometry(kindRect);
    m_dsnList = new CToolTipListBox(m_dsnGroup);
    m_dsnList->setGeometry(DluRect(6, 12, 394, 88));
    SetDialogItemId(m_dsnList, IDC_DSN_LIST);

    m_odbcGroup = new QGroupBox(QStringLiteral("ODBC (Quillon Provided Drivers)"), this);
    m_odbcGroup->setGeometry(kindRect);
    auto* driverLabel = new QLabel(QStringLiteral("Driver:"), m_odbcGroup);
    driverLabel->setGeometry(DluRect(6, 14, 60, 9));
    m_driver = new QComboBox(m_odbcGroup);
    m_driver->setGeometry(DluRect(70, 12, 120, 14));
    SetDialogItemId(m_driver, IDC_DRIVER);
    auto* versionLabel = new QLabel(QStringLiteral("Driver Version:"), m_odbcGroup);
    versionLabel->setGeometry(DluRect(206, 14, 60, 9));
    m_version = new QComboBox(m_odbcGroup);
    m_version->setGeometry(DluRect(270, 12, 124, 14));
    SetDialogItemId(m_version, IDC_VERSION);
    m_server = addEdit(IDC_SERVER, QStringLiteral("Server:"), DluRect(6, 32, 60, 9), DluRect(70, 30, 120, 13), m_odbcGroup);
    m_port = addEdit(IDC_PORT, QStringLiteral("Port:"), DluRect(206, 32, 60, 9), DluRect(270, 30, 124, 13), m_odbcGroup);
    m_port->setValidator(new QIntValidator(0, 65535, m_port));
    m_service = addEdit(IDC_SERVICE, QStringLiteral("ServiceID:"), DluRect(6, 50, 60, 9), DluRect(70, 48, 120, 13),
                        m_odbcGroup, IDC_SERVICE_LABEL);
    m_serviceLabel = static_cast<QLabel*>(GetDlgItem(IDC_SERVICE_LABEL));
    m_package = addEdit(IDC_PACKAGE, QStringLiteral("Package Collection:"), DluRect(206, 50, 64, 9),
                        DluRect(270, 48, 124, 13), m_odbcGroup, IDC_PACKAGE_LABEL);
    m_packageLabel = static_cast<QLabel*>(GetDlgItem(IDC_PACKAGE_LABEL));
    m_custom = addEdit(IDC_CUSTOM, QStringLiteral("&Custom Connection Settings:"), DluRect(6, 68, 100, 9),
                       DluRect(6, 79, 388, 13), m_odbcGroup);
    for (int i = 0; i < static_cast<int>(EditorRules::Drivers().getSize()); ++i) {
        m_driver->addItem(qtext(EditorRules::Drivers()[static_cast<std::uint32_t>(i)]));
    }
    for (int i = 0; i < static_cast<int>(EditorRules::Versions().getSize()); ++i) {
        m_version->addItem(qtext(EditorRules::Versions()[static_cast<std::uint32_t>(i)]));
    }
    connect(m_driver, &QComboBox::activated, this,
            [this] { catchForWindow(kDataSourceEditorClass, u"OnCbnSelchangeDriver", [&] { OnDriverChanged(); }); });
    connect(m_version, &QComboBox::activated, this,
            [this] { catchForWindow(kDataSourceEditorClass, u"OnCbnSelchangeVersion", [&] { OnVersionChanged(); }); });

    m_jdbcGroup = new QGroupBox(QStringLiteral("JDBC"), this);
    m_jdbcGroup->setGeometry(kindRect);
    auto* jdbcLabel = new QLabel(QStringLiteral("Driver:"), m_jdbcGroup);
    jdbcLabel->setGeometry(DluRect(6, 14, 60, 9));
    m_jdbcDriver = new QComboBox(m_jdbcGroup);
    m_jdbcDriver->setGeometry(DluRect(70, 12, 324, 14));
    SetDialogItemId(m_jdbcDriver, IDC_JDBC_DRIVER);
    m_connectionString = addEdit(IDC_CONNECTION_STRING, QStringLiteral("Connection String:"), DluRect(6, 32, 64, 9),
                                 DluRect(70, 30, 324, 13), m_jdbcGroup);
    m_proxy = new QCheckBox(QStringLiteral("Use Proxy Authentication for Oracle "), m_jdbcGroup);
    m_proxy->setGeometry(DluRect(70, 48, 200, 12));
    SetDialogItemId(m_proxy, IDC_PROXY);
    connect(m_jdbcDriver, &QComboBox::activated, this,
            [this] { catchForWindow(kDataSourceEditorClass, u"OnCbnSelchangeJdbcDriver", [&] { OnJdbcDriverChanged(); }); });

    QPushButton* test = AddButton(IDC_TEST, QStringLiteral("Test"), DluRect(7, 278, 50, 14));
    connect(test, &QPushButton::clicked, this, [this] { OnTest(); });
    QPushButton* clone = AddButton(IDC_CLONE, QStringLiteral("Clone..."), DluRect(61, 278, 50, 14));
    connect(clone, &QPushButton::clicked, this, [this] { OnClone(); });
    AddButton(IDOK, QStringLiteral("OK"), DluRect(253, 278, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(308, 278, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(363, 278, 50, 14));
}

QLineEdit* CSQLDataSourceEditorDlg::addEdit(int id, const QString& label, QRect labelRect, QRect editRect,
                                            QGroupBox* group, int labelId) {
    QWidget* owner = group != nullptr ? static_cast<QWidget*>(group) : static_cast<QWidget*>(this);
    auto* caption = new QLabel(label, owner);
    caption->setGeometry(labelRect);
    auto* edit = new QLineEdit(owner);
    edit->setGeometry(editRect);
    caption->setBuddy(edit);
    SetDialogItemId(edit, id);
    if (labelId != 0) {
        SetDialogItemId(caption, labelId);
    }
    return edit;
}

bool CSQLDataSourceEditorDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    m_permissionList->UseMainFrameFont();
    m_dsnList->UseMainFrameFont();
    // The tip asks this editor's own DSN records.
    m_dsnList->SetTextCallback(
        [this](int, QVariant itemData) { return qtext(EditorRules::DsnTooltip(m_dsns, itemData.toInt())); }, true);
    catchForWindow(kDataSourceEditorClass, u"OnInitDialog", [&] { LoadControls(); });
    if (m_readOnly) {
        // Disabled fields show no tooltip of their own: the dialog answers their hover.
        m_covered = {m_name, m_description, m_initialSQL, m_user, m_server, m_service, m_package, m_custom,
                     m_connectionString};
        for (QWidget* field : m_covered) {
            field->setMouseTracking(true);
            field->installEventFilter(this);
        }
        m_initialSQL->viewport()->setMouseTracking(true);
        m_initialSQL->viewport()->installEventFilter(this);
        GetDlgItem(IDC_CLONE)->hide();
    }
    return true;
}

bool CSQLDataSourceEditorDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip || event->type() == QEvent::MouseMove) {
        for (QWidget* field : m_covered) {
            if (field == watched || (field == m_initialSQL && watched == m_initialSQL->viewport())) {
                const QString value = field == m_initialSQL ? m_initialSQL->toPlainText()
                                                            : static_cast<QLineEdit*>(field)->text();
                const QPoint at = event->type() == QEvent::ToolTip ? static_cast<QHelpEvent*>(event)->globalPos()
                                                                   : QCursor::pos();
                QToolTip::showText(at, value, field);
                return event->type() == QEvent::ToolTip;
            }
        }
    }
    return CQuillonBaseDlg::eventFilter(watched, event);
}

void CSQLDataSourceEditorDlg::LoadControls() {
    EditorRules::Load(*m_record, m_fields, m_permissions);
    if (!m_fields.dsnName.isEmpty()) {
        LoadDsns();
    }
    if (!m_fields.jdbcClass.isEmpty()) {
        LoadJdbcDrivers();
    }
    m_loading = true;
    m_name->setText(qtext(m_fields.name));
    m_description->setText(qtext(m_fields.description));
    m_initialSQL->setPlainText(qtext(m_fields.initialSQL));
    m_user->setText(qtext(m_fields.userName));
    m_password->setText(qtext(m_fields.password));
    m_types[m_fields.type]->setChecked(true);
    m_driver->setCurrentIndex(m_fields.driver);
    m_version->setCurrentIndex(m_fields.version);
    m_server->setText(qtext(m_fields.server));
    m_port->setText(qtext(m_fields.port));
    m_service->setText(qtext(m_fields.serviceId));
    m_package->setText(qtext(m_fields.package));
    m_custom->setText(qtext(m_fields.customSettings));
    m_connectionString->setText(qtext(m_fields.connectionString));
    m_proxy->setChecked(m_fields.proxyAuthentication);
    m_adminPortal->setChecked(m_fields.adminPortal);
    m_serviceLabel->setText(qtext(EditorRules::ServiceLabel(m_fields.driver)));
    m_loading = false;
    LoadPermissionList();
    UpdateControlStates();
}

void CSQLDataSourceEditorDlg::TakeControls() {
    m_fields.description = wtext(m_description->text());
    m_fields.initialSQL = wtext(m_initialSQL->toPlainText());
    m_fields.userName = wtext(m_user->text());
    m_fields.password = wtext(m_password->text());
    for (int t = 0; t < 3; ++t) {
        if (m_types[t]->isChecked()) {
            m_fields.type = t;
        }
    }
    const QListWidgetItem* dsn = m_dsnList->currentRow() >= 0 ? m_dsnList->currentItem() : nullptr;
    m_fields.dsn = dsn != nullptr ? dsn->data(Qt::UserRole).toInt() : -1;
    m_fields.driver = m_driver->currentIndex();
    m_fields.version = std::max(0, m_version->currentIndex());
    m_fields.server = wtext(m_server->text());
    m_fields.port = wtext(m_port->text());
    m_fields.serviceId = wtext(m_service->text());
    m_fields.package = wtext(m_package->text());
    m_fields.customSettings = wtext(m_custom->text());
    m_fields.jdbcItem = m_jdbcDriver->currentIndex();
    m_fields.connectionString = wtext(m_connectionString->text());
    m_fields.proxyAuthentication = m_proxy->isChecked();
    m_fields.adminPortal = m_adminPortal->isChecked();
}

void CSQLDataSourceEditorDlg::UpdateControlStates() {
    const bool editable = !m_readOnly;
    for (QWidget* field : {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_description),
                           static_cast<QWidget*>(m_initialSQL), static_cast<QWidget*>(m_user),
                           static_cast<QWidget*>(m_password), static_cast<QWidget*>(m_types[0]),
                           static_cast<QWidget*>(m_types[1]), static_cast<QWidget*>(m_types[2])}) {
        field->setEnabled(editable);
    }
    const int type = m_fields.type;
    m_dsnList->setEnabled(type == SQLDataSourceFields::TypeDSN && editable);
    if (type == SQLDataSourceFields::TypeDSN && !m_dsnsLoaded) {
        LoadDsns();
    }
    for (QWidget* field : {static_cast<QWidget*>(m_driver), static_cast<QWidget*>(m_version),
                           static_cast<QWidget*>(m_server), static_cast<QWidget*>(m_package),
                           static_cast<QWidget*>(m_port), static_cast<QWidget*>(m_service),
                           static_cast<QWidget*>(m_custom)}) {
        field->setEnabled(type == SQLDataSourceFields::TypeODBC && editable);
    }
    for (QWidget* field : {static_cast<QWidget*>(m_jdbcDriver), static_cast<QWidget*>(m_connectionString),
                           static_cast<QWidget*>(m_proxy)}) {
        field->setEnabled(type == SQLDataSourceFields::TypeJDBC && editable);
    }
    if (type == SQLDataSourceFields::TypeJDBC && !m_driversLoaded) {
        LoadJdbcDrivers();
    }
    m_dsnGroup->setVisible(type == SQLDataSourceFields::TypeDSN);
    m_odbcGroup->setVisible(type == SQLDataSourceFields::TypeODBC);
    const bool package = EditorRules::ShowsPackage(m_driver->currentIndex());
    m_packageLabel->setVisible(package);
    m_package->setVisible(package);
    m_jdbcGroup->setVisible(type == SQLDataSourceFields::TypeJDBC);
    const bool selected = m_permissionList->currentRow() >= 0;
    GetDlgItem(IDC_EDIT)->setEnabled(selected && editable);
    GetDlgItem(IDC_DELETE)->setEnabled(selected && editable);
    GetDlgItem(IDC_ADD)->setEnabled(editable);
    m_adminPortal->setEnabled(editable);
}

void CSQLDataSourceEditorDlg::LoadDsns() {
    {
        const appframe::WaitCursor wait;
        m_dsns = sqldatasource::RunDataSourceOperation(sqldatasource::kDsns, false, nullptr);
    }
    const QSignalBlocker quiet(m_dsnList);
    m_dsnList->clear();
    for (std::uint32_t i = 0; i < m_dsns.getSize(); ++i) {
        auto* item = new QListWidgetItem(qtext(EditorRules::DsnLine(*m_dsns[i])), m_dsnList);
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    m_dsnList->setCurrentRow(EditorRules::FindDsn(m_dsns, m_fields.dsnName));
    m_dsnList->UpdateHorizontalExtent();
    m_dsnsLoaded = true;
}

void CSQLDataSourceEditorDlg::LoadJdbcDrivers() {
    {
        const appframe::WaitCursor wait;
        m_drivers = sqldatasource::RunDataSourceOperation(sqldatasource::kJdbcDrivers, false, nullptr);
    }
    const QSignalBlocker quiet(m_jdbcDriver);
    m_jdbcDriver->clear();
    m_jdbcDriver->addItem(QString::fromUtf16(EditorRules::kJdbcPrompt));
    for (std::uint32_t i = 0; i < m_drivers.getSize(); ++i) {
        m_jdbcDriver->addItem(qtext(CSQLDataSourceListRules::TextOf(m_drivers[i].get(), u"Class")), static_cast<int>(i));
    }
    m_jdbcDriver->setCurrentIndex(EditorRules::FindJdbcItem(m_drivers, m_fields.jdbcClass));
    m_driversLoaded = true;
}

void CSQLDataSourceEditorDlg::LoadPermissionList() {
    const int row = m_permissionList->currentRow();
    const QSignalBlocker quiet(m_permissionList);
    m_permissionList->clear();
    const CSQLDataSourcePermissions::Texts& lines = m_permissions.GetLines();
    for (std::uint32_t i = 0; i < lines.getSize(); ++i) {
        m_permissionList->addItem(qtext(lines[i]));
    }
    m_permissionList->UpdateHorizontalExtent();
    m_permissionList->setCurrentRow(row < m_permissionList->count() ? row : -1);
}

void CSQLDataSourceEditorDlg::OnDriverChanged() {
    const int driver = m_driver->currentIndex();
    m_serviceLabel->setText(qtext(EditorRules::ServiceLabel(driver)));
    m_port->setText(qtext(EditorRules::UsualPort(driver)));
    UpdateControlStates();
}

void CSQLDataSourceEditorDlg::OnVersionChanged() {
    if (m_version->currentIndex() > 0 &&
        !askNoByDefault(this, QStringLiteral("Are you sure you wish to specify a particular version of the ODBC driver? "
                                             "This may not be installed on your Quillon server."))) {
        m_version->setCurrentIndex(0);
    }
}

void CSQLDataSourceEditorDlg::OnJdbcDriverChanged() {
    const int item = m_jdbcDriver->currentIndex();
    if (item < 1 || static_cast<std::uint32_t>(item - 1) >= m_drivers.getSize()) {
        return;
    }
    const kestrel::WideString model =
        CSQLDataSourceListRules::TextOf(m_drivers[static_cast<std::uint32_t>(item - 1)].get(), u"ConnectionString");
    if (!model.isEmpty()) {
        m_connectionString->setText(qtext(model));
    }
}

void CSQLDataSourceEditorDlg::OnAddPermission() {
    CSQLSecurityDlg entry(kestrel::WideString(u""), kestrel::WideString(u""), kestrel::WideString(u""), false,
                          m_authenticationMethod, this);
    if (entry.DoModal() != IDOK) {
        return;
    }
    const int index = m_permissions.SetSecurityEntry(-1, entry.GetRole().c_str(), entry.GetPrivilege().c_str());
    LoadPermissionList();
    m_permissionList->setCurrentRow(index);
    UpdateControlStates();
}

void CSQLDataSourceEditorDlg::OnEditPermission() {
    const int row = m_permissionList->currentRow();
    if (row < 0) {
        return;
    }
    const kestrel::WideString& role = m_permissions.GetRoles()[static_cast<std::uint32_t>(row)];
    const bool everybody = role == CSQLDataSourcePermissions::kEverybody;
    CSQLSecurityDlg entry(role, m_permissions.GetPrivileges()[static_cast<std::uint32_t>(row)],
                          everybody ? m_permissions.GetCap() : kestrel::WideString(u""), m_permissions.GetCount() > 1,
                          m_authenticationMethod, this);
    if (entry.DoModal() != IDOK) {
        return;
    }
    m_permissions.SetSecurityEntry(row, entry.GetRole().c_str(), entry.GetPrivilege().c_str());
    LoadPermissionList();
    m_permissionList->setCurrentRow(row);
    UpdateControlStates();
}

void CSQLDataSourceEditorDlg::OnDeletePermission() {
    const int row = m_permissionList->currentRow();
    if (row < 0) {
        return;
    }
    m_permissions.Delete(row);
    LoadPermissionList();
    UpdateControlStates();
}

void CSQLDataSourceEditorDlg::Save() {
    m_record = EditorRules::Save(m_fields, m_dsns, m_drivers, m_record.get(), m_permissions);
}

void CSQLDataSourceEditorDlg::OnOK() {
    if (m_readOnly) {
        CQuillonBaseDlg::OnCancel();
        return;
    }
    catchForWindow(kDataSourceEditorClass, u"OnOK", [&] {
        TakeControls();
        const kestrel::WideString message = EditorRules::Validate(m_fields);
        if (!message.isEmpty()) {
            tell(this, message);
            return;
        }
        sqldatasource::Records answer;
        {
            const appframe::WaitCursor wait;
            Save();
            answer = sqldatasource::RunDataSourceOperation(sqldatasource::kHasWriteAccess, false, m_record.get());
        }
        if (EditorRules::LosesWriteAccess(answer) &&
            !askNoByDefault(this, QStringLiteral("You will no longer have write access to this data source. Are you "
                                                 "sure you wish to continue?"))) {
            return;
        }
        CQuillonBaseDlg::OnOK();
    });
}

void CSQLDataSourceEditorDlg::OnTest() {
    catchForWindow(kDataSourceEditorClass, u"OnBnClickedBtntest", [&] {
        TakeControls();
        const kestrel::WideString message = EditorRules::Validate(m_fields);
        if (!message.isEmpty()) {
            tell(this, message);
            return;
        }
        bool completed = false;
        kestrel::WideString error;
        sqldatasource::Records answer;
        {
            const appframe::WaitCursor wait;
            Save();
            // The placeholder goes into a copy: the editor's own record keeps no credentials it
            // was not given.
            kestrel::Ptr<kestrel::iPropertyCollection> tested =
                EditorRules::Save(m_fields, m_dsns, m_drivers, m_record.get(), m_permissions);
            tested->define(u"OriginalName", CSQLDataSourceListRules::TextOf(m_record.get(), u"OriginalName").c_str(), 0);
            EditorRules::UsePlaceholderCredentials(*tested, m_fields, m_placeholder.c_str());
            CSQLProtocol protocol;
            protocol.ExecuteDataSources(sqldatasource::kTestLogin, false,
                                        sqldatasource::PropertyCollectionToXmlText(*tested).c_str());
            completed = protocol.WaitForCompletion() == CSQLProtocol::StateCompleted;
            error = protocol.GetErrorText();
            answer = protocol.GetResultRecords();
        }
        if (!completed) {
            tell(this, EditorRules::TestFailureText(error));
            return;
        }
        if (answer.getSize() == 1) {
            tell(this, EditorRules::TestAnswerText(answer), appframe::MessageIcon::Information);
        }
    });
}

void CSQLDataSourceEditorDlg::OnClone() {
    catchForWindow(kDataSourceEditorClass, u"OnClone", [&] {
        CSQLDataSourceClone prompt(this);
        if (prompt.DoModal() != IDOK) {
            return;
        }
        TakeControls();
        const appframe::WaitCursor wait;
        Save();
        // The copy is a record of its own: the editor's record goes on naming the data source it
        // was opened for, so that a later OK changes that one and not the copy.
        kestrel::Ptr<kestrel::iPropertyCollection> copy =
            EditorRules::Save(m_fields, m_dsns, m_drivers, m_record.get(), m_permissions);
        EditorRules::MakeClone(*copy, prompt.GetNewName());
        const kestrel::WideString text = sqldatasource::PropertyCollectionToXmlText(*copy);
        CSQLProtocol protocol;
        protocol.ExecuteDataSources(sqldatasource::kModify, false, text.c_str());
        if (protocol.WaitForCompletion() != CSQLProtocol::StateCompleted) {
            throw kestrel::Exception(u"Error from SQLProtocol: %ls", protocol.GetErrorText().c_str());
        }
        m_listChanged = true;
    });
}

// ---- CSQLSecurityDlg ----

CSQLSecurityDlg::CSQLSecurityDlg(const kestrel::WideString& role, const kestrel::WideString& privilege,
                                 const kestrel::WideString& cap, bool otherEntries,
                                 const kestrel::WideString& authenticationMethod, QWidget* parent)
    : CQuillonBaseDlg(1649, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_rules(role.c_str(), privilege.c_str(), cap.c_str(), otherEntries, authenticationMethod.c_str()),
      m_role(role),
      m_privilege(privilege) {
    setWindowTitle(QStringLiteral("Security Privilege Entry"));
    SetTemplateSize(230, 76);
    const QString labels[] = {QStringLiteral("Type:"), QStringLiteral("Entity:"), QStringLiteral("Privilege:")};
    for (int row = 0; row < 3; ++row) {
        auto* label = new QLabel(labels[row], this);
        label->setGeometry(DluRect(7, 9 + 18 * row, 40, 9));
    }
    m_type = new QComboBox(this);
    m_type->setGeometry(DluRect(50, 7, 116, 14));
    SetDialogItemId(m_type, IDC_TYPE);
    m_entity = new QLineEdit(this);
    m_entity->setGeometry(DluRect(50, 25, 116, 13));
    SetDialogItemId(m_entity, IDC_ENTITY);
    m_privilegeBox = new QComboBox(this);
    m_privilegeBox->setGeometry(DluRect(50, 43, 116, 14));
    SetDialogItemId(m_privilegeBox, IDC_PRIVILEGE);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(173, 7, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(173, 25, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(173, 43, 50, 14));
}

bool CSQLSecurityDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    m_rules.Initialize();
    for (std::uint32_t i = 0; i < m_rules.GetTypeItems().getSize(); ++i) {
        m_type->addItem(qtext(m_rules.GetTypeItems()[i]));
    }
    for (std::uint32_t i = 0; i < m_rules.GetPrivilegeTexts().getSize(); ++i) {
        m_privilegeBox->addItem(qtext(m_rules.GetPrivilegeTexts()[i]));
    }
    m_type->setCurrentIndex(m_rules.GetTypeSelection());
    m_entity->setText(qtext(m_rules.GetName()));
    m_privilegeBox->setCurrentIndex(m_rules.GetPrivilegeSelection());
    m_entity->setEnabled(!m_rules.IsEverybody());
    m_type->setEnabled(!m_rules.IsEverybody());
    return true;
}

void CSQLSecurityDlg::OnOK() {
    const CSQLSecurityEntryRules::Answer answer =
        m_rules.Accept(wtext(m_entity->text()).c_str(), m_type->currentIndex(), m_privilegeBox->currentIndex());
    if (!answer.refusal.isEmpty()) {
        tell(this, answer.refusal);
        return;
    }
    m_role = answer.role;
    m_privilege = answer.privilege;
    CQuillonBaseDlg::OnOK();
}

// ---- CSQLDataSourceClone ----

CSQLDataSourceClone::CSQLDataSourceClone(QWidget* parent)
    : CQuillonBaseDlg(1651, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase) {
    setWindowTitle(QStringLiteral("Clone Data Source"));
    SetTemplateSize(230, 60);
    auto* text = new QLabel(QStringLiteral("Enter a name for the clone (copy) of the current data source"), this);
    text->setWordWrap(true);
    text->setGeometry(DluRect(7, 7, 160, 18));
    auto* label = new QLabel(QStringLiteral("New Data Source Name:"), this);
    label->setGeometry(DluRect(7, 30, 160, 9));
    m_edit = new QLineEdit(this);
    m_edit->setGeometry(DluRect(7, 41, 160, 13));
    label->setBuddy(m_edit);
    SetDialogItemId(m_edit, IDC_NEW_NAME);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(173, 7, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(173, 25, 50, 14));
}

void CSQLDataSourceClone::OnOK() {
    const kestrel::WideString name = wtext(m_edit->text());
    // A copy without a name could not be found again.
    const kestrel::WideString refusal = CSQLDataSourceEditorRules::CloneNameRefusal(name);
    if (!refusal.isEmpty()) {
        tell(this, refusal);
        return;
    }
    m_newName = name;
    CQuillonBaseDlg::OnOK();
}
