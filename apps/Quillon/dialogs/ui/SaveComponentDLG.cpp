// CSaveComponentDLG: the controls of the save dialog, the rows its mode shows, and what OK hands back.
#include "dialogs/ui/SaveComponentDLG.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPalette>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

#include "dialogs/model/SaveComponentRules.h"
#include "grids/model/ParameterUtil.h"
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "core/model/UserPreferences.h"
#include "appframe/MessageBox.h"
#include "connection/model/RemoteSoapHolder.h"
#include "core/model/ShellUI.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/DialogToolTips.h"
#include "Farwire2/XmldbSoap.h"
#include "appframe/Text.h"
#include "zqcore/File.h"

namespace {

CSaveComponentDLG::GenericSummarySource& genericSummarySource() {
    static CSaveComponentDLG::GenericSummarySource source;
    return source;
}

CSaveComponentDLG::TextEditor& textEditor() {
    static CSaveComponentDLG::TextEditor editor;
    return editor;
}

CSaveComponentDLG::HelpTextEditor& helpTextEditor() {
    static CSaveComponentDLG::HelpTextEditor editor;
    return editor;
}

savedialog::iDatabaseFolders*& databaseFolders() {
    static savedialog::iDatabaseFolders* folders = nullptr;
    return folders;
}

CSaveComponentDLG::PackageSource& packageSource() {
    static CSaveComponentDLG::PackageSource source;
    return source;
}

// The initial text split at its last "/" or "\" into the folder and the name.
void splitSavePath(const kestrel::WideString& text, kestrel::WideString& folder, kestrel::WideString& name) {
    const int found = zqFile::FindLastPathDelimiter(text.c_str());
    if (found < 0) {
        folder = u"";
        name = text;
        return;
    }
    const auto last = static_cast<std::uint32_t>(found);
    text.mid(0, last, folder);
    text.mid(last + 1, text.getLength() - last - 1, name);
}

// A label and its one-line edit.
QLineEdit* addSaveRow(QWidget* parent, const QString& label) {
    auto* text = new QLabel(label, parent);
    auto* edit = new QLineEdit(parent);
    text->setBuddy(edit);
    return edit;
}

// The label whose buddy the control is.
QWidget* labelOf(QWidget* dialog, QWidget* control) {
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->buddy() == control) {
            return label;
        }
    }
    return nullptr;
}

void showWithLabel(QWidget* dialog, QWidget* control, bool shown) {
    control->setVisible(shown);
    if (QWidget* label = labelOf(dialog, control)) {
        label->setVisible(shown);
    }
}

constexpr int kRowTop = 7;
constexpr int kRowStep = 20;
constexpr int kRowsBottom = 7;
constexpr int kButtonsHeight = 64;  // OK, Cancel and Help on the right

}  // namespace

void CSaveComponentDLG::SetGenericSummarySource(GenericSummarySource source) { genericSummarySource() = std::move(source); }

void CSaveComponentDLG::SetPackageSource(PackageSource source) { packageSource() = std::move(source); }

void CSaveComponentDLG::SetTextEditor(TextEditor editor) { textEditor() = std::move(editor); }

void CSaveComponentDLG::SetHelpTextEditor(HelpTextEditor editor) { helpTextEditor() = std::move(editor); }

void CSaveComponentDLG::SetDatabaseFolders(savedialog::iDatabaseFolders* folders) { databaseFolders() = folders; }

CSaveComponentDLG::CSaveComponentDLG(CQNServerConnection* connection, const SaveDialogConfig& config, QWidget* parent)
    : CQuillonBaseDlg(IDD, parent, StyleAppIcon), m_connection(connection), m_source(connection), m_config(config),
      m_buttons(config.flags) {
    if (databaseFolders() != nullptr) {
        std::vector<int> states;
        CQNServerList& servers = CQNServerList::GetInstance();
        for (std::uint32_t i = 1; i < servers.GetCount(); ++i) {
            states.push_back(servers.GetServerConnection(static_cast<int>(i))->GetState());
        }
        m_otherServer = savedialog::OffersOtherServers(m_config.flags, databaseFolders()->HasServersTree(), states);
    }
    auto* serverLabel = new QLabel(QStringLiteral("Server:"), this);
    m_serverLabel = serverLabel;
    m_serverList = new QComboBox(this);
    SetDialogItemId(m_serverList, IDC_SERVER_LIST);
    serverLabel->setBuddy(m_serverList);
    connect(m_serverList, &QComboBox::currentIndexChanged, this, [this](int index) { OnSelchangeServerList(index); });
    m_serverText = new QLabel(this);
    SetDialogItemId(m_serverText, IDC_SERVER_TEXT);
    m_folder = addSaveRow(this, QStringLiteral("&Path:"));
    SetDialogItemId(m_folder, IDC_FOLDER);
    if (databaseFolders() != nullptr) {
        m_list = new QListWidget(this);
        m_list->setUniformItemSizes(true);
        SetDialogItemId(m_list, IDC_FOLDER_LIST);
        const bool folderMode = (m_config.flags & savedialog::ChooseFolder) != 0;
        m_list->setAccessibleName(folderMode ? QStringLiteral("Folders") : QStringLiteral("Folders and components"));
        m_selectLabel = new QLabel(folderMode ? QStringLiteral("Select folder:") : QStringLiteral("Select component:"), this);
        SetDialogItemId(m_selectLabel, IDC_SELECT_LABEL);
        m_up = AddButton(IDC_UP, QStringLiteral("Up"), DluRect(240, 61, 53, 14));
        m_up->setToolTip(QStringLiteral("Up One Level"));
        m_newFolder = AddButton(IDC_NEW_FOLDER, QStringLiteral("New"), DluRect(240, 79, 53, 14));
        m_newFolder->setToolTip(QStringLiteral("Create New Folder"));
        connect(static_cast<QPushButton*>(m_newFolder), &QPushButton::clicked, this, [this] { OnNewCategory(); });
        // The typed name arrives as the row's new text; an edit left without one keeps no row.
        connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* row) {
            if (row != nullptr && row == m_newRow) {
                OnEndlabeleditReglist(row);
            }
        });
        connect(m_list->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                    if (m_newRow != nullptr && hint == QAbstractItemDelegate::RevertModelCache) {
                        QListWidgetItem* row = m_newRow;
                        {
                            const QSignalBlocker quiet(m_list);
                            row->setText(QString());
                        }
                        OnEndlabeleditReglist(row);
                    }
                });
        connect(m_list, &QListWidget::itemClicked, this, [this] { OnClickReglist(); });
        connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnDblclkReglist(); });
        m_list->installEventFilter(this);
        connect(static_cast<QPushButton*>(m_up), &QPushButton::clicked, this, [this] { OnUponlevel(); });
        // The folder is browsed: its edit only holds the path. The look-in combo shows it, except
        // for a template, which stays in the templates folder shown in the edit.
        m_folder->setReadOnly(true);
        if ((m_config.flags & savedialog::Template) == 0) {
            m_lookIn = new CComboPathLookIn(this, this);
            SetDialogItemId(m_lookIn, IDC_LOOK_IN);
            m_lookIn->Init();
            if (auto* label = qobject_cast<QLabel*>(labelOf(this, m_folder))) {
                label->setBuddy(m_lookIn);
            }
            m_folder->setVisible(false);
        }
    }
    m_name = addSaveRow(this, QStringLiteral("&Name:"));
    SetDialogItemId(m_name, IDC_NAME);
    m_linkText = addSaveRow(this, QStringLiteral("&Text to display as link:"));
    SetDialogItemId(m_linkText, IDC_LINK_TEXT);
    m_summary = addSaveRow(this, QStringLiteral("&Summary:"));
    SetDialogItemId(m_summary, IDC_SUMMARY);
    m_summary->setPlaceholderText(QString::fromUtf16(savedialog::kSummaryPrompt));
    if (helpTextEditor()) {
        m_helpTextEditor = AddButton(IDC_HELP_TEXT, QStringLiteral("..."), QRect());
        m_helpTextEditor->setToolTip(QStringLiteral("Edit Fly-over Text and Description"));
        connect(static_cast<QPushButton*>(m_helpTextEditor), &QPushButton::clicked, this, [this] { OpenHelpTextEditor(); });
    }
    m_comment = addSaveRow(this, QStringLiteral("&Version comment:"));
    SetDialogItemId(m_comment, IDC_COMMENT);
    if (textEditor()) {
        m_commentEditor = AddButton(IDC_COMMENT_EDITOR, QStringLiteral("..."), QRect());
        connect(static_cast<QPushButton*>(m_commentEditor), &QPushButton::clicked, this, [this] { OpenVersionCommentEditor(); });
    }
    m_packageBox = new QCheckBox(QString::fromUtf16(u"Save into package"), this);
    SetDialogItemId(m_packageBox, IDC_PACKAGE_BOX);
    m_packageList = new CComboEditEx(this, this);
    SetDialogItemId(m_packageList, IDC_PACKAGE_LIST);
    m_ownerAccess = new QCheckBox(QStringLiteral("Owner Access Only"), this);
    SetDialogItemId(m_ownerAccess, IDC_OWNER_ACCESS);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(240, 7, 53, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(240, 25, 53, 14));
    AddButton(IDHELP, QStringLiteral("&Help"), DluRect(240, 43, 53, 14));

    const auto summary = m_config.texts.find(2);
    const bool hasSummary = summary != m_config.texts.end();
    const kestrel::WideString generic =
        hasSummary && genericSummarySource() ? genericSummarySource()(m_connection) : kestrel::WideString(u"");
    const savedialog::InitialSummary initial =
        savedialog::InitialSummaryOf(hasSummary ? summary->second : kestrel::WideString(u""), hasSummary, generic);
    m_fullSummary = initial.summary;
    m_helpChanged = initial.changed;
    const auto description = m_config.texts.find(3);
    m_description = description != m_config.texts.end() ? description->second : kestrel::WideString(u"");
    RepositionControls();
}

// The rows the mode shows, top down, closed up: the folder, the name or the link text, the summary
// and the version comment, the package, the owner-access box.
void CSaveComponentDLG::RepositionControls() {
    const savedialog::Layout layout = savedialog::LayoutOf(m_config.flags, m_otherServer);
    const bool link = IsLinkChooser();
    struct Row {
        QWidget* control;
        bool shown;
    };
    const Row rows[] = {
        {m_serverList, layout.serverLabel},
        {m_folder, true},
        {m_name, layout.nameRows},
        {m_linkText, link},
        {m_summary, layout.summaryRows && !link},
        {m_comment, layout.summaryRows && !link},
        {m_packageBox, layout.packageRow},
        {m_ownerAccess, (m_config.flags & FlagShowOwnerAccess) != 0 && !link},
    };
    int y = kRowTop;
    for (const Row& row : rows) {
        if (!row.shown) {
            continue;
        }
        if (row.control == m_serverList) {
            m_serverLabel->setGeometry(DluRect(7, y + 2, 62, 9));
            m_serverList->setGeometry(DluRect(70, y, 160, 14));
            m_serverText->setGeometry(DluRect(70, y + 2, 160, 9));
            y += kRowStep;
            continue;
        }
        if (row.control == m_folder && m_list != nullptr) {
            QWidget* path = m_lookIn != nullptr ? static_cast<QWidget*>(m_lookIn) : m_folder;
            if (QWidget* label = labelOf(this, path)) {
                label->setGeometry(DluRect(7, y + 2, 62, 9));
            }
            path->setGeometry(DluRect(70, y, 160, 14));
            int listTop = y + 18;
            if (layout.selectLabel) {
                m_selectLabel->setGeometry(DluRect(7, listTop, 223, 9));
                listTop += 11;
            }
            m_list->setGeometry(DluRect(7, listTop, 223, 80));
            y = listTop + 84;
            continue;
        }
        if (row.control == m_packageBox) {
            m_packageBox->setGeometry(DluRect(7, y + 2, 90, 10));
            m_packageList->setGeometry(DluRect(100, y, 130, 14));
        } else if (row.control == m_ownerAccess) {
            m_ownerAccess->setGeometry(DluRect(70, y + 2, 160, 10));
        } else {
            if (QWidget* label = labelOf(this, row.control)) {
                label->setGeometry(DluRect(7, y + 2, 62, 9));
            }
            row.control->setGeometry(DluRect(70, y, 160, 14));
            if (row.control == m_summary && m_helpTextEditor != nullptr) {
                m_summary->setGeometry(DluRect(70, y, 142, 14));
                m_helpTextEditor->setGeometry(DluRect(214, y, 16, 14));
            }
            if (row.control == m_comment && m_commentEditor != nullptr) {
                m_comment->setGeometry(DluRect(70, y, 142, 14));
                m_commentEditor->setGeometry(DluRect(214, y, 16, 14));
            }
        }
        y += kRowStep;
    }
    SetTemplateSize(300, std::max(y - kRowStep + 14 + kRowsBottom, kButtonsHeight));
}

void CSaveComponentDLG::InitControls() {
    const savedialog::Layout layout = savedialog::LayoutOf(m_config.flags, m_otherServer);
    const bool link = IsLinkChooser();
    m_serverLabel->setVisible(layout.serverLabel);
    m_serverList->setVisible(layout.serverList);
    m_serverText->setVisible(layout.serverText);
    if (m_selectLabel != nullptr) {
        m_selectLabel->setVisible(layout.selectLabel);
    }
    showWithLabel(this, m_name, layout.nameRows);
    showWithLabel(this, m_linkText, link);
    showWithLabel(this, m_summary, layout.summaryRows && !link);
    showWithLabel(this, m_comment, layout.summaryRows && !link);
    if (m_commentEditor != nullptr) {
        m_commentEditor->setVisible(layout.summaryRows && !link);
    }
    if (m_helpTextEditor != nullptr) {
        m_helpTextEditor->setVisible(layout.summaryRows && !link);
    }
    m_packageBox->setVisible(layout.packageRow);
    m_packageList->setVisible(layout.packageRow);
    m_ownerAccess->setVisible((m_config.flags & FlagShowOwnerAccess) != 0 && !link);
}

bool CSaveComponentDLG::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    setWindowTitle(appframe::toQString(m_config.title));
    InitControls();
    // Without the folder list the existing item's name is typed.
    if ((m_config.flags & (savedialog::SelectExisting | savedialog::ChooseFolder)) != 0 && m_list != nullptr) {
        m_name->setReadOnly(true);
    }
    InitPath();
    if (m_otherServer) {
        LoadServers();
    }
    SetSummaryDisplay();
    m_ownerAccess->setChecked((m_config.flags & FlagOwnerAccessOnly) != 0);
    if (IsLinkChooser()) {
        const auto text = m_config.texts.find(TextLinkText);
        m_linkText->setText(text != m_config.texts.end() ? appframe::toQString(text->second) : QString());
    }
    if ((m_config.flags & savedialog::SaveDetails) != 0 && (m_config.flags & savedialog::AllowPackage) != 0) {
        // Read-only, the chosen package in the system's grey text.
        m_packageList->Init(true, {QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText)}, {});
        InitDevPackages();
    }
    m_packageList->setEnabled(false);
    connect(m_comment, &QLineEdit::textChanged, this, [this](const QString& text) { m_versionComment = appframe::toWideString(text); });
    connect(m_linkText, &QLineEdit::textEdited, this, [this] { m_linkTextAutoFilled = false; });
    m_summary->installEventFilter(this);
    m_comment->installEventFilter(this);
    connect(m_summary, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_fullSummary = appframe::toWideString(text);
        m_helpChanged = true;
    });
    connect(m_folder, &QLineEdit::textChanged, this, [this] { UpdateButtonStates(); });
    connect(m_packageBox, &QCheckBox::clicked, this, [this] { OnChangeSaveToPackage(); });
    dialogtips::Enable(*this);
    UpdateButtonStates();
    m_name->setFocus();
    m_name->selectAll();
    return true;
}

void CSaveComponentDLG::InitDevPackages() {
    m_packages = packageSource() ? packageSource()(m_connection) : std::vector<savedialog::Package>();
    std::stable_sort(m_packages.begin(), m_packages.end(), [](const savedialog::Package& a, const savedialog::Package& b) {
        return std::u16string_view(a.displayName.c_str()) < std::u16string_view(b.displayName.c_str());
    });
    std::vector<ComboEditExItem> items;
    for (const savedialog::Package& package : m_packages) {
        items.push_back({package.displayName, package.key, 0, 0});
    }
    const QSignalBlocker quiet(m_packageList);
    m_packageList->SetItemList(items);
}

// The combo follows the box; a package checked afresh is the last one worked in, else the first.
void CSaveComponentDLG::OnChangeSaveToPackage() {
    const bool checked = m_packageBox->isChecked();
    m_packageList->setEnabled(checked);
    if (checked) {
        const QSignalBlocker quiet(m_packageList);
        m_packageList->SetCurSel(savedialog::PreselectedPackage(
            m_packages, kestrel::WideString(u""), CQNUserPreferences::GetInstance().GetLastWorkedPackage()));
    }
    UpdateButtonStates();
}

void CSaveComponentDLG::UpdateButtonStates() {
    const kestrel::WideString folder = appframe::toWideString(m_folder->text());
    const savedialog::ButtonView view =
        m_buttons.Update(folder, savedialog::IsTemplatesRoot(folder), m_packageBox->isChecked(), m_packageList->isEnabled(),
                         m_packageList->currentIndex(), static_cast<int>(m_packages.size()));
    const bool details = savedialog::LayoutOf(m_config.flags, m_otherServer).summaryRows && !IsLinkChooser();
    if ((m_config.flags & savedialog::AllowPackage) != 0) {
        m_packageBox->setEnabled(view.packageBoxEnabled);
        m_packageBox->setChecked(view.packageBoxChecked);
        m_packageBox->setText(QString::fromUtf16(view.packageBoxText));
        m_packageList->setVisible(view.packageComboShown);
        {
            const QSignalBlocker quiet(m_packageList);
            m_packageList->SetCurSel(view.packageSelection < static_cast<int>(m_packages.size()) ? view.packageSelection : -1);
        }
        showWithLabel(this, m_comment, details && view.commentShown);
        if (m_commentEditor != nullptr) {
            m_commentEditor->setVisible(details && view.commentShown);
        }
    }
    if (QWidget* ok = GetDlgItem(IDOK)) {
        ok->setEnabled(view.okEnabled);
    }
    if (m_newFolder != nullptr) {
        m_newFolder->setEnabled(view.newFolderEnabled);
        m_up->setEnabled(view.upEnabled || !CSaveComponentRules::PathOnly(folder).isEmpty());
        // A template is saved at or below the templates folder: there is no way up from it.
        if ((m_config.flags & savedialog::Template) != 0) {
            m_up->setVisible(!savedialog::IsTemplatesRoot(folder));
        }
    }
}

kestrel::WideString CSaveComponentDLG::GetHelpTopic() const {
    return kestrel::WideString(savedialog::HelpTopicOf(
        m_config.flags, m_source != nullptr && m_connection != nullptr && m_source != m_connection));
}

kestrel::WideString CSaveComponentDLG::GetPathName() const { return m_answer.pathName; }

SaveDialogAnswer CSaveComponentDLG::GetAnswer() const { return m_answer; }

void CSaveComponentDLG::OnOK() {
    kestrel::WideString name = appframe::toWideString(m_name->text());
    const kestrel::WideString folder = appframe::toWideString(m_folder->text());
    const kestrel::WideString refusal = CSaveComponentRules::CheckOK(name, folder, m_config.flags);
    if (!refusal.isEmpty()) {
        appframe::MessageBox(QString(), appframe::toQString(refusal), QMessageBox::Ok, appframe::MessageIcon::Warning)
            .exec(this);
        return;
    }
    EndWithAnswer(name, folder);
}

void CSaveComponentDLG::EndWithAnswer(const kestrel::WideString& name, const kestrel::WideString& folder) {
    m_answer = SaveDialogAnswer();
    m_answer.name = name;
    m_answer.pathName = CSaveComponentRules::PathName(folder, name, m_config.flags);
    // Choosing a folder, the user names it in the name field when there is no folder list to browse.
    const bool typedFolder = (m_config.flags & savedialog::ChooseFolder) != 0 && !m_name->isReadOnly() &&
                             !m_answer.pathName.isEmpty();
    m_pathOnly = typedFolder ? m_answer.pathName : CSaveComponentRules::PathOnly(folder);
    m_answer.ownerAccessOnly = (m_config.flags & FlagShowOwnerAccess) != 0 ? m_ownerAccess->isChecked()
                                                                           : (m_config.flags & FlagOwnerAccessOnly) != 0;
    m_answer.purpose = m_fullSummary;
    if ((m_config.flags & savedialog::SaveDetails) != 0) {
        m_answer.purpose = savedialog::SummaryOnOK(m_fullSummary, appframe::toWideString(m_summary->text()), name);
        // A summary filled in here is one the caller has to store.
        m_helpChanged = m_helpChanged || m_answer.purpose != m_fullSummary;
    }
    m_answer.helpEdited = m_helpChanged;
    m_answer.description = m_description;
    m_answer.comment = m_versionComment;
    const int package = m_packageBox->isChecked() ? m_packageList->currentIndex() : -1;
    if (package >= 0 && package < static_cast<int>(m_packages.size())) {
        const savedialog::Package& chosen = m_packages[static_cast<std::size_t>(package)];
        m_answer.packageDisplayName = chosen.displayName;
        m_answer.package = chosen.key;
        CQNUserPreferences::GetInstance().SetLastWorkedPackage(chosen.displayName.c_str());
    }
    m_linkTextAnswer = appframe::toWideString(m_linkText->text());
    CQuillonBaseDlg::OnOK();
}

// The rows of the folder: at the root the top level, else the folder's children from the tree
// that holds it.
void CSaveComponentDLG::LoadList(const kestrel::WideString& folder) {
    // A folder may hold thousands of items: the rows are laid out once, with their two icons.
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon itemIcon = style()->standardIcon(QStyle::SP_FileIcon);
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    m_rows.clear();
    const bool folderMode = (m_config.flags & savedialog::ChooseFolder) != 0;
    const kestrel::WideString path = CSaveComponentRules::PathOnly(folder);
    const kestrel::WideString user = m_connection != nullptr ? m_connection->GetUserName() : kestrel::WideString(u"");
    kestrel::WideString name;
    if (savedialog::NameAfterListing(m_config.flags, path, m_config.initialName, name)) {
        m_name->setText(appframe::toQString(name));
    }
    if (path.isEmpty()) {
        for (const kestrel::WideString& root : savedialog::RootNames(user, m_otherUsers)) {
            m_rows.push_back(nullptr);
            m_list->addItem(new QListWidgetItem(folderIcon, appframe::toQString(root)));
        }
    } else {
        std::vector<const ComponentDefStruct*> children;
        databaseFolders()->GetChildren(savedialog::TreePaneOf(path, user, OnPrimaryServer()), m_connection, path, children);
        for (const ComponentDefStruct* item : savedialog::SortedRows(children, folderMode)) {
            m_rows.push_back(std::make_shared<const ComponentDefStruct>(*item));
            m_list->addItem(new QListWidgetItem(item->isFolder ? folderIcon : itemIcon, appframe::toQString(item->name)));
        }
    }
    m_list->setUpdatesEnabled(true);
}

void CSaveComponentDLG::InitPath() {
    kestrel::WideString folder;
    kestrel::WideString name;
    const kestrel::WideString userName = m_connection != nullptr ? m_connection->GetUserName() : kestrel::WideString(u"");
    if (databaseFolders() != nullptr) {
        const auto guid = m_config.texts.find(0);
        kestrel::WideString given =
            (m_config.flags & savedialog::LinkText) != 0 ? m_config.initialName : savedialog::CleanedPath(m_config.initialName);
        // The item's path names nothing on another server than the primary one.
        if ((m_config.flags & (savedialog::SaveDetails | savedialog::CopyAcrossServers | savedialog::MultiServer)) != 0 &&
            !OnPrimaryServer()) {
            given = u"";
        }
        const savedialog::Location at = savedialog::InitialLocation(
            given, guid != m_config.texts.end() ? guid->second : kestrel::WideString(u""), m_config.flags,
            userName, *databaseFolders());
        folder = at.folder;
        name = at.name;
    } else {
        splitSavePath(m_config.initialName, folder, name);
        // A name without a folder starts in the user's own folder.
        if (folder.isEmpty()) {
            folder = userName;
        }
    }
    m_folder->setText(appframe::toQString(folder));
    if (m_list != nullptr) {
        InitOtherUsers();
        InitPathLookIn(folder);
        LoadList(folder);
    }
    // A folder chosen is named by its full target path, which the listing wrote.
    const bool listedFolder = m_list != nullptr && (m_config.flags & savedialog::ChooseFolder) != 0;
    if (!name.isEmpty() && !listedFolder) {
        m_name->setText(appframe::toQString(name));
    }
}

// Without a server list (the tests' dialogs) the connection given counts as the primary server's.
bool CSaveComponentDLG::OnPrimaryServer() const {
    CQNServerList& servers = CQNServerList::GetInstance();
    return servers.GetCount() == 0 || servers.GetServerConnection(0).get() == m_connection;
}

// The primary server's host and port, or the list of the logged-on servers with the browsed one
// selected (a copy goes to no server connected in the older servers' restricted mode).
void CSaveComponentDLG::LoadServers() {
    CQNServerList& servers = CQNServerList::GetInstance();
    const savedialog::Layout layout = savedialog::LayoutOf(m_config.flags, m_otherServer);
    if (layout.serverText && servers.GetCount() > 0) {
        kestrel::WideString host;
        servers.GetServerConnection(0)->GetServerHostAndPort(host);
        m_serverText->setText(appframe::toQString(host));
    }
    if (!layout.serverList) {
        return;
    }
    const QSignalBlocker quiet(m_serverList);
    m_serverList->clear();
    m_servers.clear();
    for (std::uint32_t i = 0; i < servers.GetCount(); ++i) {
        const kestrel::Ptr<CQNServerConnection> server = servers.GetServerConnection(static_cast<int>(i));
        if (server->GetState() != CQNServerConnection::StateLoggedOn ||
            ((m_config.flags & savedialog::CopyAcrossServers) != 0 && server->IsBackwardSupport())) {
            continue;
        }
        kestrel::WideString host;
        server->GetServerHostAndPort(host);
        m_serverList->addItem(appframe::toQString(host));
        m_servers.push_back(server.get());
        if (server.get() == m_connection) {
            m_serverList->setCurrentIndex(m_serverList->count() - 1);
        }
    }
}

// Another server is browsed from its user's folder; a move there becomes a copy.
void CSaveComponentDLG::OnSelchangeServerList(int index) {
    if (index < 0 || index >= static_cast<int>(m_servers.size()) || m_servers[static_cast<std::size_t>(index)] == m_connection) {
        return;
    }
    m_connection = m_servers[static_cast<std::size_t>(index)];
    if (const char16_t* caption = savedialog::CaptionForServer(m_config.flags, m_connection == m_source)) {
        setWindowTitle(QString::fromUtf16(caption));
    }
    m_folder->setText(QString());
    InitPath();
    UpdateButtonStates();
}

// A move or copy by an administrator also offers the other users' folders, browsed in the explorer's
// servers' tree.
void CSaveComponentDLG::InitOtherUsers() {
    m_otherUsers.clear();
    if ((m_config.flags & (savedialog::CopyAcrossServers | savedialog::MultiServer)) == 0 || m_connection == nullptr ||
        !m_connection->IsAdminMode() || !databaseFolders()->HasServersTree()) {
        return;
    }
    // A failed request is reported; the dialog goes on with the user's own roots.
    shellui::catchForUI(CClientErrorReport::Get(), u"CSaveComponentDLG", u"InitPath", [this] {
        CQNServerConnection::Texts users;
        m_connection->GetAllViewableUsers(users);
        for (std::uint32_t i = 1; i < users.getSize(); ++i) {
            m_otherUsers.push_back(users[i]);
        }
    });
}

void CSaveComponentDLG::InitPathLookIn(const kestrel::WideString& folder) {
    if (m_lookIn == nullptr) {
        return;
    }
    const kestrel::WideString user = m_connection != nullptr ? m_connection->GetUserName() : kestrel::WideString(u"");
    std::vector<CPathLookInList::Folder> roots;
    for (const kestrel::WideString& root : savedialog::RootNames(user, m_otherUsers)) {
        roots.push_back(CPathLookInList::Folder{root, kestrel::WideString(u"")});
    }
    m_lookIn->SetTopLevelDirs(std::move(roots));
    m_lookIn->Load(folder);
    if (folder.isEmpty()) {
        m_lookIn->SetCurSel();
    }
}

void CSaveComponentDLG::BrowseTo(const kestrel::WideString& folder) {
    m_folder->setText(appframe::toQString(folder));
    LoadList(folder);
    if (m_lookIn != nullptr) {
        m_lookIn->Load(folder);
    }
}

void CSaveComponentDLG::OnComboSelChange(int /*index*/, const kestrel::WideString& /*text*/) { UpdateButtonStates(); }

void CSaveComponentDLG::OnLookInSelChange(const kestrel::WideString& path) {
    if (path.isEmpty()) {
        return;
    }
    m_folder->setText(appframe::toQString(path));
    LoadList(path);
    UpdateButtonStates();
}

void CSaveComponentDLG::OnClickReglist() {
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        return;
    }
    const ComponentDefStruct* item = m_rows[static_cast<std::size_t>(row)].get();
    if (item == nullptr || item->isFolder) {
        // A folder row only brings the look-in combo along: to the row at the top level.
        const kestrel::WideString folder = CSaveComponentRules::PathOnly(appframe::toWideString(m_folder->text()));
        if (m_lookIn != nullptr) {
            m_lookIn->Load(folder.isEmpty() ? appframe::toWideString(m_list->item(row)->text()) : folder);
        }
        return;
    }
    m_name->setText(appframe::toQString(item->name));
    HaveNewAutoFillValue(item->name);
}

void CSaveComponentDLG::HaveNewAutoFillValue(const kestrel::WideString& name) {
    if (!IsLinkChooser() || (!m_linkText->text().isEmpty() && !m_linkTextAutoFilled)) {
        return;
    }
    m_linkText->setText(appframe::toQString(name));
    m_linkTextAutoFilled = true;
}

// Enter in the list chooses the row (outside folder mode, where it is the dialog's OK); Backspace
// goes up one level.
bool CSaveComponentDLG::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the summary moves on to the name, then does what Enter does in the dialog.
    if ((watched == m_summary || watched == m_comment) && event->type() == QEvent::MouseButtonPress &&
        OpensLargerEditor(watched)) {
        return true;
    }
    if (watched == m_summary && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_name->setFocus();
        }
    }
    if (watched == m_list && event->type() == QEvent::KeyPress && m_newRow == nullptr) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (m_config.flags & savedialog::ChooseFolder) == 0) {
            OnDblclkReglist();
            return true;
        }
        if (key == Qt::Key_Backspace) {
            OnUponlevel();
            return true;
        }
    }
    return CQuillonBaseDlg::eventFilter(watched, event);
}

// A folder is entered; an existing item ends the dialog with its name and summary, through OK's
// own last steps, so that the owner access and the package chosen are kept.
void CSaveComponentDLG::OnDblclkReglist() {
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        return;
    }
    const ComponentDefStruct* item = m_rows[static_cast<std::size_t>(row)].get();
    if (item == nullptr || item->isFolder) {
        kestrel::WideString folder = CSaveComponentRules::PathOnly(appframe::toWideString(m_folder->text()));
        if (item == nullptr) {
            // A top-level row, or a new folder the tree does not show yet.
            const kestrel::WideString text = appframe::toWideString(m_list->item(row)->text());
            if (!folder.isEmpty()) {
                folder += u"\\";
            }
            folder += text;
        } else {
            folder = item->path;
        }
        BrowseTo(folder);
        return;
    }
    m_name->setText(appframe::toQString(item->name));
    m_fullSummary = item->comment;
    EndWithAnswer(item->name, appframe::toWideString(m_folder->text()));
}

void CSaveComponentDLG::OnUponlevel() {
    const kestrel::WideString folder = CSaveComponentRules::PathOnly(appframe::toWideString(m_folder->text()));
    if (folder.isEmpty()) {
        return;
    }
    const int last = zqFile::FindLastPathDelimiter(folder.c_str());
    kestrel::WideString parent(u"");
    if (last >= 0) {
        folder.mid(0, static_cast<std::uint32_t>(last), parent);
    }
    m_folder->setText(appframe::toQString(parent));
    LoadList(parent);
    if (m_lookIn != nullptr) {
        m_lookIn->MoveUp();
    }
    if (parent.isEmpty()) {
        // Back at the top: the folder just left is selected.
        for (int i = 0; i < m_list->count(); ++i) {
            if (appframe::toWideString(m_list->item(i)->text()) == folder) {
                m_list->setCurrentRow(i);
            }
        }
    }
}

// A row "New Folder" whose name the user types; only this row's label can be edited.
void CSaveComponentDLG::OnNewCategory() {
    m_list->setFocus();
    m_newRow = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirIcon), QStringLiteral("New Folder"));
    m_newRow->setFlags(m_newRow->flags() | Qt::ItemIsEditable);
    m_list->addItem(m_newRow);
    m_rows.push_back(nullptr);
    m_list->setCurrentItem(m_newRow);
    m_list->editItem(m_newRow);
}

// The typed name makes the folder on the server (in the package when the box is checked); a
// refused name or a failed creation leaves no row behind.
void CSaveComponentDLG::OnEndlabeleditReglist(QListWidgetItem* row) {
    m_newRow = nullptr;
    row->setFlags(row->flags() & ~Qt::ItemIsEditable);
    const kestrel::WideString name = appframe::toWideString(row->text().trimmed());
    const int index = m_list->row(row);
    const auto dropRow = [this, index] {
        delete m_list->takeItem(index);
        m_rows.erase(m_rows.begin() + index);
    };
    if (name.isEmpty()) {
        dropRow();
        return;
    }
    if (!databaseFolders()->IsFolderNameValid(name)) {
        appframe::MessageBox(QString(), QStringLiteral("Invalid character found in folder name."), QMessageBox::Ok,
                             appframe::MessageIcon::Warning)
            .exec(this);
        dropRow();
        return;
    }
    const kestrel::WideString parent = CSaveComponentRules::PathOnly(appframe::toWideString(m_folder->text()));
    kestrel::WideString path = parent;
    if (!path.isEmpty()) {
        path += u"\\";
    }
    path += name;
    const int package = m_packageBox->isChecked() ? m_packageList->currentIndex() : -1;
    const bool created = shellui::catchForUI(CClientErrorReport::Get(), u"CSaveComponentDLG", u"OnEndlabeleditReglist", [&] {
        const RemoteXmldbHolder database(m_connection);
        if (package >= 0 && package < static_cast<int>(m_packages.size())) {
            const savedialog::Package& chosen = m_packages[static_cast<std::size_t>(package)];
            database->CreatePackageFolder(path.c_str(), chosen.key.c_str(), 0);
            CQNUserPreferences::GetInstance().SetLastWorkedPackage(chosen.displayName.c_str());
        } else {
            database->CreateFolder(path.c_str());
        }
    });
    if (!created) {
        dropRow();
        return;
    }
    row->setText(appframe::toQString(name));
    const ComponentDefStruct* made = databaseFolders()->FolderCreated(m_connection, parent, path);
    m_rows[static_cast<std::size_t>(index)] = made != nullptr ? std::make_shared<const ComponentDefStruct>(*made) : nullptr;
}

// The summary is shown on one line; the whole text stays the answer until the user edits it.
void CSaveComponentDLG::SetSummaryDisplay() {
    kestrel::WideString display;
    ParameterUtil::MakeSingleLineText(display, m_fullSummary.c_str());
    const QSignalBlocker quiet(m_summary);
    m_summary->setText(appframe::toQString(display));
    m_summary->end(false);
}

// A text the one-line field cannot show whole (several lines, or a long one) is edited in its
// larger editor, so that an edit in place does not flatten it.
bool CSaveComponentDLG::OpensLargerEditor(QObject* watched) {
    if (watched == m_summary && m_helpTextEditor != nullptr) {
        const kestrel::WideString display = appframe::toWideString(m_summary->text());
        if (!display.isEmpty() && display != m_fullSummary) {
            OpenHelpTextEditor();
            return true;
        }
    }
    if (watched == m_comment && m_commentEditor != nullptr && !m_versionComment.isEmpty() &&
        m_versionComment != appframe::toWideString(m_comment->text())) {
        OpenVersionCommentEditor();
        return true;
    }
    return false;
}

// The summary and the help text in their editor; a confirmed change is the caller's to store.
void CSaveComponentDLG::OpenHelpTextEditor() {
    kestrel::WideString summary = m_fullSummary;
    kestrel::WideString description = m_description;
    if (!helpTextEditor()(this, m_connection, summary, description)) {
        return;
    }
    description.trimLeft();
    description.trimRight();
    m_description = description;
    m_fullSummary = summary;
    m_helpChanged = true;
    SetSummaryDisplay();
    m_summary->setFocus();
}

// The comment in a larger editor; confirmed, the field shows its one-line form and the answer
// carries the whole text.
void CSaveComponentDLG::OpenVersionCommentEditor() {
    kestrel::WideString caption;
    caption.format(u"Comment for new version of %ls", savedialog::CleanedPath(m_config.initialName).c_str());
    kestrel::WideString text = m_versionComment;
    kestrel::WideString oneLine;
    if (!textEditor()(this, caption, text, oneLine)) {
        return;
    }
    m_versionComment = text;
    {
        const QSignalBlocker quiet(m_comment);
        m_comment->setText(appframe::toQString(oneLine));
    }
    m_comment->setFocus();
    m_comment->end(false);
}
