// CSQLDataSourceDlg: the list fetched from the server, the credentials area, and the log-in test
// before a data source is accepted.
#include "sqldesigner/ui/SQLDataSourceDlg.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "Farwire2/LocatorSoap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "kestrelCore/ListParsing.h"
#include "sqldesigner/ui/SQLDataSourceEditorDlg.h"

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "appframe/WaitCursor.h"
#include "dialogs/controls/ui/ToolTip2.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/DialogAnchorLayout.h"
#include "kestrelCore/Exception.h"
#include "sqldesigner/model/SQLDataSourceOperations.h"

namespace {

const char16_t* const kDataSourceDlgClass = u"CSQLDataSourceDlg";

}  // namespace

CSQLDataSourceDlg::CSQLDataSourceDlg(CQNServerConnection* connection, const kestrel::WideString& initialText,
                                     const kestrel::WideString& userName, const kestrel::WideString& password,
                                     QWidget* parent)
    : CQuillonBaseDlg(1647, parent, StyleAppIcon),
      m_connection(connection),
      m_selection(CSQLDataSourceListRules::InitialSelection(initialText.c_str())),
      m_userName(userName.isNull() ? kestrel::WideString(u"") : userName),
      m_password(password.isNull() ? kestrel::WideString(u"") : password),
      m_userNameSupplied(!userName.isNull()) {
    setWindowTitle(QStringLiteral("Select Data Source"));
    SetTemplateSize(262, 206);
    auto* listLabel = new QLabel(QStringLiteral("Select a data &source from the list:"), this);
    listLabel->setGeometry(DluRect(7, 7, 190, 9));
    m_list = new CToolTipListBox(this);
    m_list->setGeometry(DluRect(7, 18, 190, 80));
    listLabel->setBuddy(m_list);
    SetDialogItemId(m_list, IDC_LIST);

    m_userLabel = new QLabel(QStringLiteral("&User name:"), this);
    m_userLabel->setGeometry(DluRect(7, 106, 50, 9));
    SetDialogItemId(m_userLabel, IDC_USER_LABEL);
    m_user = new QLineEdit(this);
    m_user->setGeometry(DluRect(60, 104, 137, 13));
    m_userLabel->setBuddy(m_user);
    SetDialogItemId(m_user, IDC_USER);
    m_passwordLabel = new QLabel(QStringLiteral("&Password:"), this);
    m_passwordLabel->setGeometry(DluRect(7, 123, 50, 9));
    SetDialogItemId(m_passwordLabel, IDC_PASSWORD_LABEL);
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setGeometry(DluRect(60, 121, 137, 13));
    m_passwordLabel->setBuddy(m_passwordEdit);
    SetDialogItemId(m_passwordEdit, IDC_PASSWORD);
    m_note = new QLabel(
        QStringLiteral("The administrator has predefined the username and password for this data source."), this);
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_note->setGeometry(DluRect(7, 104, 190, 30));
    m_note->hide();
    SetDialogItemId(m_note, IDC_NOTE);

    auto* orLabel = new QLabel(QStringLiteral("- OR -"), this);
    orLabel->setGeometry(DluRect(7, 142, 190, 9));
    auto* openedLabel = new QLabel(
        QStringLiteral("Use a data source already opened in a\nSQL Open Connection component"), this);
    openedLabel->setGeometry(DluRect(7, 154, 190, 18));
    auto* nameLabel = new QLabel(QStringLiteral("Connection Name:"), this);
    nameLabel->setGeometry(DluRect(7, 178, 72, 9));
    m_connectionName = new QLineEdit(this);
    m_connectionName->setGeometry(DluRect(82, 176, 115, 13));
    nameLabel->setBuddy(m_connectionName);
    SetDialogItemId(m_connectionName, IDC_CONNECTION_NAME);

    AddButton(IDOK, QStringLiteral("OK"), DluRect(204, 7, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(204, 25, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(204, 43, 50, 14));
    m_edit = AddButton(IDC_EDIT, QStringLiteral("&Edit..."), DluRect(204, 84, 50, 14));
    connect(m_edit, &QPushButton::clicked, this,
            [this] { catchForWindow(kDataSourceDlgClass, u"EditDataSource", [&] { EditDataSource(); }); });

    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        catchForWindow(kDataSourceDlgClass, u"OnLbnSelchangeDatasourceList", [&] { UpdateSelectedDataSource(); });
    });
    connect(m_connectionName, &QLineEdit::textEdited, this, [this] {
        catchForWindow(kDataSourceDlgClass, u"OnEnChangeDsnconnname", [&] { OnEnChangeDsnconnname(); });
    });
}

bool CSQLDataSourceDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    m_user->setText(appframe::toQString(m_userName));
    m_passwordEdit->setText(appframe::toQString(m_password));
    m_list->UseMainFrameFont();
    // The tip asks this dialog's own records, whatever other list dialog is open.
    m_list->SetTextCallback(
        [this](int, QVariant itemData) {
            return appframe::toQString(CSQLDataSourceListRules::Tooltip(m_records, itemData.toInt()));
        },
        true);
    catchForWindow(kDataSourceDlgClass, u"OnInitDialog", [&] { LoadDataSources(); });
    // With the data source chosen already, what is left to type is the user name.
    if (m_selected >= 0 && !m_user->isHidden()) {
        m_user->setFocus();
        m_user->selectAll();
    }
    return true;
}

void CSQLDataSourceDlg::LoadDataSources() {
    kestrel::guarded(kDataSourceDlgClass, u"LoadDataSources", [&] {
        {
            const appframe::WaitCursor wait;
            m_records = sqldatasource::RunDataSourceOperation(sqldatasource::kList, false, nullptr);
        }
        LoadDataSourceListbox();
        if (CSQLDataSourceListRules::IsConnectionName(m_selection)) {
            LoadConnectionName();
        }
    });
}

void CSQLDataSourceDlg::LoadDataSourceListbox() {
    int selected = -1;
    const std::vector<CSQLDataSourceListRules::Line> lines = CSQLDataSourceListRules::Lines(m_records, m_selection, selected);
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    int selectedRow = -1;
    for (const CSQLDataSourceListRules::Line& line : lines) {
        auto* item = new QListWidgetItem(appframe::toQString(line.text), m_list);
        item->setData(Qt::UserRole, line.record);
        if (line.record == selected) {
            selectedRow = m_list->count() - 1;
        }
    }
    m_list->UpdateHorizontalExtent();
    m_list->setCurrentRow(selectedRow);
    UpdateSelectedDataSource();
}

void CSQLDataSourceDlg::UpdateSelectedDataSource() {
    const QListWidgetItem* item = m_list->currentRow() >= 0 ? m_list->currentItem() : nullptr;
    m_selected = item != nullptr ? item->data(Qt::UserRole).toInt() : -1;
    m_selection = CSQLDataSourceListRules::SelectionOf(m_records, m_selected, m_selection);
    if (m_selected >= 0) {
        UpdateControls();
    } else {
        UpdateActionControls(nullptr);
    }
}

void CSQLDataSourceDlg::UpdateActionControls(const kestrel::iPropertyCollection* record) {
    bool editing = false;
    {
        const RemoteLocatorHolder locator(m_connection.get());
        editing = kestrel::util::stringToBoolean(locator->GetSettings().GetSetting(u"EnableClientSQLConnectionEditing"));
    }
    const CSQLDataSourceListRules::EditButton button = CSQLDataSourceListRules::EditButtonOf(editing, record);
    m_edit->setVisible(button != CSQLDataSourceListRules::EditButton::Hidden);
    m_edit->setEnabled(button != CSQLDataSourceListRules::EditButton::Hidden);
    m_edit->setText(button == CSQLDataSourceListRules::EditButton::View ? QStringLiteral("View") : QStringLiteral("Edit"));
}

void CSQLDataSourceDlg::EditDataSource() {
    kestrel::iPropertyCollection* record =
        m_selected >= 0 && static_cast<std::uint32_t>(m_selected) < m_records.getSize()
            ? m_records[static_cast<std::uint32_t>(m_selected)].get()
            : nullptr;
    if (record == nullptr) {
        return;
    }
    CSQLDataSourceEditorDlg editor(record, m_connection->GetAuthMethod(), this);
    editor.SetReadOnly(m_edit->text() == QStringLiteral("View"));
    if (editor.DoModal() != IDOK) {
        if (editor.GetListChanged()) {
            LoadDataSources();
        }
        return;
    }
    {
        const appframe::WaitCursor wait;
        m_records = sqldatasource::RunDataSourceOperation(sqldatasource::kModify, true, editor.GetRecord().get());
    }
    m_selection = editor.GetName();
    LoadDataSourceListbox();
}

const kestrel::iPropertyCollection* CSQLDataSourceDlg::SelectedRecord() const {
    return m_selected >= 0 && static_cast<std::uint32_t>(m_selected) < m_records.getSize()
               ? m_records[static_cast<std::uint32_t>(m_selected)].get()
               : nullptr;
}

kestrel::WideString CSQLDataSourceDlg::ConnectionName() const { return appframe::toWideString(m_connectionName->text()); }

void CSQLDataSourceDlg::UpdateControls() {
    const kestrel::WideString note =
        CSQLDataSourceListRules::CredentialsNote(SelectedRecord(), ConnectionName(), m_userNameSupplied);
    const bool fields = note.isEmpty();
    for (QWidget* control : {static_cast<QWidget*>(m_userLabel), static_cast<QWidget*>(m_user),
                             static_cast<QWidget*>(m_passwordLabel), static_cast<QWidget*>(m_passwordEdit)}) {
        control->setVisible(fields);
    }
    m_note->setText(appframe::toQString(note));
    m_note->setVisible(!fields);
    UpdateActionControls(SelectedRecord());
}

void CSQLDataSourceDlg::LoadConnectionName() {
    m_connectionName->setText(appframe::toQString(CSQLDataSourceListRules::ConnectionNameOf(m_selection)));
    OnEnChangeDsnconnname();
}

void CSQLDataSourceDlg::OnEnChangeDsnconnname() {
    const bool none = ConnectionName().isEmpty();
    m_list->setEnabled(none);
    if (none) {
        UpdateSelectedDataSource();
    }
    UpdateControls();
}

void CSQLDataSourceDlg::OnOK() {
    catchForWindow(kDataSourceDlgClass, u"OnOK", [&] {
        m_userName = appframe::toWideString(m_user->text());
        m_password = appframe::toWideString(m_passwordEdit->text());
        const kestrel::WideString connectionName = ConnectionName();
        if (!connectionName.isEmpty()) {
            m_selection = CSQLDataSourceListRules::kConnectionPrefix;
            m_selection += connectionName;
            m_userName = u"";
            m_password = u"";
            CQuillonBaseDlg::OnOK();
            return;
        }
        if (AcceptSelection()) {
            CQuillonBaseDlg::OnOK();
        }
    });
}

bool CSQLDataSourceDlg::AcceptSelection() {
    UpdateSelectedDataSource();
    if (CSQLDataSourceListRules::IsRefused(SelectedRecord())) {
        appframe::MessageBox(QString(), appframe::toQString(kestrel::WideString(CSQLDataSourceListRules::kRefusedText)),
                             QMessageBox::Ok, appframe::MessageIcon::Warning)
            .exec(this);
        return false;
    }
    if (m_selection.isEmpty() || m_userName.isEmpty()) {
        return true;
    }
    kestrel::WideString error;
    bool loggedIn = false;
    try {
        const appframe::WaitCursor wait;
        loggedIn = sqldatasource::TestLogIn(CSQLDataSourceListRules::TextOf(SelectedRecord(), u"Name").c_str(),
                                            m_userName.c_str(), m_password.c_str(), error);
    } catch (kestrel::Exception& e) {
        const kestrel::WideString messages(e.getErrorMessageBlock(u"\n"));
        throw kestrel::Exception(u"Login failed: %ls", messages.c_str());
    }
    if (loggedIn) {
        return true;
    }
    const QString question = appframe::toQString(CSQLDataSourceListRules::LogInFailureQuestion(error));
    return appframe::MessageBox(QString(), question, QMessageBox::Yes | QMessageBox::No, appframe::MessageIcon::Question)
               .exec(this)
               .button == QMessageBox::Yes;
}
