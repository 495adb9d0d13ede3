/*
 * Runs the chooser for server and local files, in which a name field, a look-in box, a file list,
 * side buttons and a toolbar have to agree on one current folder. The constructor builds the
 * controls, and OnInitDialog then picks the start folder and fills them. A move to another folder
 * loads the list first and brings the other controls, the label and m_lastDir into line with the
 * result. A committed name is sorted into filter, one name or several, and ends in a folder load,
 * a message or OnOk. File commands run inside reportingFailure, which turns exceptions into
 * messages.
 */
#include "serverfiles/ui/SFDDialog.h"

#include <algorithm>
#include <ctime>

#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtGui/QCursor>
#include <QtWidgets/QMenu>
#include <QtCore/QStandardPaths>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include "appframe/MessageBox.h"
#include "connection/model/ServerConnection.h"
#include "core/model/ClientTempFiles.h"
#include "zqcore/File.h"
#include "kestrelCore/Exception.h"
#include "serverfiles/model/SFDText.h"
#include "serverfiles/ui/SFDQtText.h"
#include "serverfiles/ui/SFDServerFiles.h"
#include "serverfiles/ui/SFDWidgets.h"
#include "zqcore/FileUtils.h"

namespace {

using DialogRules = CSFDDialogRules;
using Text = std::u16string;

// Each toolbar action carries one of these ids as its data. CreateSFDToolBar puts them there, so a
// change has to be made on both sides.
constexpr int kCmdUp = 32765;
constexpr int kCmdDelete = 32766;
constexpr int kCmdNewFolder = 32767;
constexpr int kCmdShortcut = 33623;
constexpr int kCmdList = 32769;
constexpr int kCmdDetails = 32771;

Text localFolder(QStandardPaths::StandardLocation location) {
    return sfdui::us(QStandardPaths::writableLocation(location));
}

// Gives null when no action carries the command, so callers test the result. The bar itself must
// exist.
QAction* toolbarAction(QToolBar* bar, int command) {
    for (QAction* action : bar->actions()) {
        if (action->data().toInt() == command) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

CSFDDialog::CSFDDialog(CQNServerConnection* connection, const Text& defaultPath, const SFDDialogSettings& settings,
                       QWidget* parent)
    : CQuillonBaseDlg(1643, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper),
      m_connection(connection),
      m_settings(settings),
      m_defaultPath(defaultPath),
      m_adapter(connection),
      m_paths(m_adapter, settings.localOnly) {
    // The path is resolved in place before anything reads it: OnInitDialog uses m_defaultPath for
    // the start folder and for the files to select.
    m_paths.ResolveGlobalsInPath(m_defaultPath);
    buildControls();
}

// Runs after Cancel as well as after OK, so the last folder and view are remembered either way.
// OnInitDialog reads them back with ReadMemory.
CSFDDialog::~CSFDDialog() {
    // The registry writer reports nothing; a folder that cannot be kept is simply not remembered.
    CSFDDialogRules::WriteMemory(m_settings, m_lastDir, m_viewMode);
}

// Places everything by hand for the opening size. The texts, the enabled states and the resize
// anchors depend on the settings and follow in OnInitDialog.
void CSFDDialog::buildControls() {
    setWindowTitle(QStringLiteral("SoapFileDialog"));
    const struct {
        const char16_t* caption;
        QStyle::StandardPixmap icon;
        int id;
    } sides[kSideButtons] = {{u"Shortcuts", QStyle::SP_DirLinkIcon, 1002},
                             {u"Desktop", QStyle::SP_DesktopIcon, 1003},
                             {u"My Documents", QStyle::SP_DirHomeIcon, 1005},
                             {u"My Computer", QStyle::SP_ComputerIcon, 1006},
                             {u"Network Neighborhood", QStyle::SP_DriveNetIcon, 1007}};
    // The places read whole, their words on two lines where they have two: the side bar is as wide
    // and its buttons as tall as the font asks, and the rest of the dialog moves over by what the
    // side bar grew.
    int sideWidth = 96;
    int sideHeight = 74;
    for (int i = 0; i < kSideButtons; ++i) {
        auto* button = new QToolButton(this);
        const QString caption = QString::fromUtf16(sides[i].caption);
        QString shown = caption;
        // Only the first space becomes a line break, so "My Documents" takes two lines. The
        // accessible name keeps the caption whole and later serves as the tip.
        shown.replace(shown.indexOf(QLatin1Char(' ')), 1, QLatin1Char('\n'));
        button->setText(shown);
        button->setAccessibleName(caption);
        button->setIcon(style()->standardIcon(sides[i].icon));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setCheckable(true);
        SetDialogItemId(button, sides[i].id);
        connect(button, &QToolButton::clicked, this, [this, i] { SideBtnClicked(i); });
        m_side[i].button = button;
        sideWidth = std::max(sideWidth, button->sizeHint().width());
        sideHeight = std::max(sideHeight, button->sizeHint().height());
    }
    // Everything right of the side bar shifts by this. If the widest button asks for 110, dx is 14
    // and the left edge of the main part goes from 120 to 134.
    const int dx = sideWidth - 96;
    m_width = MinimumWidth + 45 + dx;
    // The five buttons must fit: at the default height of 74 they need 14 + 5 * 78 + 12 = 416, and
    // the dialog is never lower than that.
    m_height = std::max<int>(MinimumHeight, 14 + kSideButtons * (sideHeight + 4) + 12);
    resize(m_width, m_height);
    m_sidePanel = new CSFDColorStatic(this);
    m_sidePanel->setGeometry(8, 8, 104 + dx, m_height - 16);
    // Kept behind the side buttons, which are its siblings and were created before it; otherwise
    // it would cover them.
    m_sidePanel->lower();
    SetDialogItemId(m_sidePanel, 1019);
    for (int i = 0; i < kSideButtons; ++i) {
        m_side[i].button->setGeometry(12, 14 + i * (sideHeight + 4), sideWidth, sideHeight);
    }
    const int left = 120 + dx;
    const int width = m_width;
    auto* lookInLabel = new QLabel(QStringLiteral("Look in:"), this);
    const int lookInWidth = std::max(50, lookInLabel->sizeHint().width());
    lookInLabel->setGeometry(left, 12, lookInWidth, 22);
    m_lookIn = new CSFDLookIn(this, &m_adapter, this);
    // The 150 left free are for the toolbar. It starts 5 past right(), at width - 146, and its 138
    // end at width - 8, level with the list's right edge.
    m_lookIn->setGeometry(left + lookInWidth + 2, 12, width - left - lookInWidth - 2 - 150, 24);
    lookInLabel->setBuddy(m_lookIn);
    SetDialogItemId(m_lookIn, IDC_LOOKIN);
    m_where = new QLabel(QStringLiteral("Files on Server:"), this);
    m_where->setGeometry(left, 42, 300, 18);
    SetDialogItemId(m_where, IDC_WHERE);
    m_list = new CSFDFileList(this, &m_adapter, this);
    m_list->setGeometry(left, 62, width - left - 8, m_height - 62 - 100);
    SetDialogItemId(m_list, IDC_FILELIST);
    const int bottom = m_height;
    m_nameLabel = new QLabel(this);
    m_nameLabel->setGeometry(left, bottom - 88, 80, 22);
    m_name = new CSFDFileNameEdit(this, &m_adapter, this);
    m_name->setGeometry(left + 66, bottom - 88, width - left - 66 - 96, 24);
    m_name->setToolTip(QStringLiteral("File name or Web address (http://)"));
    m_nameLabel->setBuddy(m_name);
    SetDialogItemId(m_name, IDC_NAME);
    m_dragNote = new QLabel(QString::fromUtf16(DialogRules::DragNote), this);
    m_dragNote->setGeometry(left, bottom - 60, width - 8 - 80 - 8 - left, 30);
    m_dragNote->setWordWrap(true);
    m_dragNote->hide();
    const int right = width - 8 - 80;
    m_select = AddButton(IDC_SELECT, QStringLiteral("Select"), QRect(right, bottom - 88, 80, 26), true);
    m_cancel = AddButton(IDCANCEL, QStringLiteral("Cancel"), QRect(right, bottom - 58, 80, 26));
    AddButton(IDHELP, QStringLiteral("Help"), QRect(right, bottom - 30, 80, 26));
    m_preview = AddButton(IDC_PREVIEW, QStringLiteral("Preview..."), QRect(left, bottom - 30, 90, 26));
    m_preview->setToolTip(QStringLiteral("Preview and manage properties"));
    connect(m_select, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(m_preview, &QPushButton::clicked, this, [this] { OnFilePreview(); });
    // textChanged also reports text set by code. A handler that wants Select or Preview in another
    // state therefore has to set it after it changes the name.
    connect(m_name, &QLineEdit::textChanged, this, [this] { onNameEdited(); });
    CreateSFDToolBar(m_toolbar, this, m_lookIn->geometry().right() + 5, m_lookIn->y(), m_lookIn->height());
    // Six buttons share the toolbar's fixed width.
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setContentsMargins(0, 0, 0, 0);
    m_toolbar->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px; border: none; } "
                                            "QToolButton { padding: 1px; margin: 0px; }"));
    connect(m_toolbar, &QToolBar::actionTriggered, this, [this](QAction* action) { onToolbarCommand(action->data().toInt()); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { resetSideBarState(-1); });
    // Ends the rename state when the list's in-place editor closes.
    connect(m_list->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { m_labelEditing = false; });
    m_list->installEventFilter(this);
    m_name->installEventFilter(this);
    // Mouse events of the list arrive at its viewport, not at the list itself, so both are
    // watched.
    m_list->viewport()->installEventFilter(this);
    installEventFilter(this);
}

// Has to be called before DoModal, because OnInitDialog reads the files once, while it fills the
// list.
void CSFDDialog::SetFilesToSelect(const std::vector<Text>& files) { m_filesToSelect = files; }

// Order matters here: remembered values and settings first, then the start folder and its load,
// then the controls that show the result.
bool CSFDDialog::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    // The dialog opens 45 wider than it has to be, so it may shrink by that much, but not below
    // the height the side buttons need.
    setMinimumSize(m_width - 45, m_height);
    CSFDDialogRules::ReadMemory(m_settings, m_lastDir, m_viewMode);
    // 1 is local files only, 0 server files only and 2 both. If both restrictions are set,
    // localOnly wins.
    m_list->SetBrowseScope(m_settings.localOnly ? 1 : m_settings.serverOnly ? 0 : 2);
    setWindowTitle(sfdui::qs(m_settings.title));
    m_select->setEnabled(false);
    m_preview->setEnabled(false);
    m_preview->setVisible(m_settings.preview);
    m_dragNote->setVisible(m_settings.showDragNote);
    m_select->setText(sfdui::qs(m_settings.okText));
    m_nameLabel->setText(sfdui::qs(m_settings.nameLabel));
    // The name field starts where its label, read whole, ends.
    const int nameLeft = m_nameLabel->x() + std::max(64, m_nameLabel->sizeHint().width() + 2);
    m_nameLabel->resize(nameLeft - m_nameLabel->x() - 2, m_nameLabel->height());
    // The right edge stays and only the left one moves. With a label at 120 that needs 100, the
    // field starts at 222; a short label still keeps 64, so the field then starts at 184.
    m_name->setGeometry(nameLeft, m_name->y(), m_name->geometry().right() + 1 - nameLeft, m_name->height());
    m_name->setReadOnly(m_settings.nameReadOnly);
    m_list->Init(m_settings.multiSelect, m_settings.dirMode);
    AddAnchor(m_lookIn, 4);
    AddAnchor(m_list, 4 | 8);
    AddAnchor(m_select, 1 | 2);
    AddAnchor(m_cancel, 1 | 2);
    AddAnchor(GetDlgItem(IDHELP), 1 | 2);
    AddAnchor(m_preview, 2);
    AddAnchor(m_name, 4 | 2);
    AddAnchor(m_nameLabel, 2);
    AddAnchor(m_toolbar, 1);
    AddAnchor(m_sidePanel, 8);
    AddAnchor(m_dragNote, 2);
    // A dialog for local files never asks the server for its public folder, and m_publicFolder
    // keeps its initial value.
    if (!m_settings.localOnly) {
        m_publicFolder = m_adapter.GetPublicFolder();
    }
    initSideButtons();
    Text filter;
    std::vector<Text> names;
    // The names and the filter are set before the LoadFolder below, which is given the filter for
    // its first listing.
    if (!m_filesToSelect.empty() && m_paths.SetFilesToSelect(m_defaultPath, m_filesToSelect, filter, names)) {
        m_filter = filter;
        for (const Text& name : names) {
            m_list->AddFileToSelect(name);
        }
    }
    const CSFDDialogRules::Folder start =
        CSFDDialogRules::StartFolder(m_adapter, m_paths, m_settings, m_defaultPath, m_publicFolder, m_lastDir);
    // An empty start path means the welcome page. That, or a failed load, clears the label and
    // leaves m_lastDir as ReadMemory set it, so the remembered folder is not lost.
    const bool loaded = m_list->LoadFolder(&start.path, start.isLocal, true, &m_filter);
    setWhereText(loaded && !start.path.empty() ? (start.isLocal ? 1 : 0) : 2);
    if (loaded && !start.path.empty()) {
        m_lastDir = start;
    }
    // The places must be in the look-in box before Load, since a folder's chain hangs below one of
    // them.
    resetLookInTopLevel();
    m_lookIn->Load(start.path, start.isLocal, true);
    // A server file named at the start can be previewed at once.
    onNameEdited();
    // When one folder is to be chosen, the open folder is already an answer, so its path is filled
    // in and Select is on from the start.
    if (m_settings.dirMode && !m_settings.multiSelect) {
        const CSFDLookInItem where = LookInLocation();
        m_name->SetPathText(where.path, where.isLocal);
        m_select->setEnabled(true);
    }
    restoreDefaultView();
    resetSideBarState(-1);
    m_list->setFocus();
    return true;
}

// paths is written on OK only; after any other result the caller's list is as it was.
int CSFDDialog::DoModal(std::vector<Text>& paths) {
    const int result = CQuillonBaseDlg::DoModal();
    if (result == IDOK) {
        paths = m_results;
    }
    return result;
}

void CSFDDialog::OnCancel() { EndDialog(IDCANCEL); }

// Fills the places behind the buttons built earlier, by the same index. Index 0 has an empty path,
// which LoadPath takes as the welcome page, and is the only one not local.
void CSFDDialog::initSideButtons() {
    const Text paths[kSideButtons] = {Text(), localFolder(QStandardPaths::DesktopLocation),
                                      localFolder(QStandardPaths::DocumentsLocation), fu::kLocalRootPath, Text()};
    for (int i = 0; i < kSideButtons; ++i) {
        SideEntry& entry = m_side[i];
        entry.path = paths[i];
        entry.isLocal = i != 0;
        // The network neighbourhood has no form on this machine: its place is never usable.
        entry.inaccessible = i == 4 || (i != 0 && m_settings.serverOnly);
        QString tip = entry.button->accessibleName();
        if (i == 0) {
            tip = QStringLiteral("Shortcuts to directories on the Quillon Server and user defined shortcuts");
        } else if (m_settings.serverOnly) {
            tip = QString::fromUtf16(DialogRules::NotOnServer);
        }
        entry.button->setToolTip(tip);
        entry.button->setEnabled(!entry.inaccessible);
    }
}

// If the server's shortcuts cannot be read, the user is told and the box is left without places,
// but the dialog goes on.
void CSFDDialog::resetLookInTopLevel() {
    std::vector<CSFDLookInItem> places;
    try {
        places = CSFDDialogRules::TopLevelPlaces(m_adapter, m_settings);
    } catch (const kestrel::Exception& e) {
        Message(u"Error: Unable to get shortcuts (%1)", sfd::textOf(e.what()));
    }
    m_lookIn->clear();
    m_lookIn->SetTopLevelDirs(places);
}

// 0 is the server, 1 the local computer, and anything else the welcome page or a failed load, with
// no label. The list's accessible name is the label without its colon, or plain "Files" for kind
// 2.
void CSFDDialog::setWhereText(int kind) {
    if (kind == 0) {
        m_where->setText(QStringLiteral("Files on %1:").arg(sfdui::qs(m_adapter.GetServerRootName())));
    } else if (kind == 1) {
        m_where->setText(QStringLiteral("Files on %1:").arg(QString::fromUtf16(fu::kLocalRootName)));
    } else {
        m_where->clear();
    }
    // The list is named by what its label says it shows.
    m_list->setAccessibleName(kind == 2 ? QStringLiteral("Files") : m_where->text().chopped(1));
}

void CSFDDialog::updateToolbar() {
    std::vector<CSFDListItem> selection;
    m_list->GetSelectedItems(selection);
    // The welcome page is always passed as mode 0. m_viewMode is not touched, so the user's choice
    // comes back with the next folder.
    const SFDToolbarState s =
        CSFDDialogRules::Toolbar(m_list->IsWelcomePageShown(), m_lookIn->IsAtTop(), selection, m_list->IsWelcomePageShown() ? 0 : m_viewMode);
    const std::pair<int, bool> enabled[] = {{kCmdUp, s.up},           {kCmdDelete, s.del},
                                            {kCmdNewFolder, s.newFolder}, {kCmdShortcut, s.shortcut},
                                            {kCmdList, s.listEnabled}, {kCmdDetails, s.detailsEnabled}};
    for (const auto& [command, on] : enabled) {
        if (QAction* action = toolbarAction(m_toolbar, command)) {
            action->setEnabled(on);
        }
    }
    for (const auto& [command, pressed] : {std::pair<int, bool>{kCmdList, s.listPressed}, {kCmdDetails, s.detailsPressed}}) {
        if (QAction* action = toolbarAction(m_toolbar, command)) {
            // An action that is not checkable ignores setChecked, so this comes first.
            action->setCheckable(true);
            action->setChecked(pressed);
        }
    }
}

void CSFDDialog::restoreDefaultView() {
    m_list->SetViewMode(m_viewMode);
    updateToolbar();
}

// Any mode other than 1 becomes 0, so the value that is remembered stays one of the two.
void CSFDDialog::SetViewMode(int mode) {
    m_viewMode = mode == 1 ? 1 : 0;
    restoreDefaultView();
}

// -1 presses the button that matches the folder shown now, with an empty path for the welcome
// page. Another index presses that button and releases the rest, unless the place is unusable.
void CSFDDialog::resetSideBarState(int index) {
    if (index == -1) {
        resetSideBarState(m_list->IsWelcomePageShown() ? Text() : m_list->CurrentFolder());
        return;
    }
    for (int i = 0; i < kSideButtons; ++i) {
        m_side[i].button->setChecked(i == index && !m_side[i].inaccessible);
    }
}

void CSFDDialog::resetSideBarState(const Text& path) {
    // -2 means not found yet and -3 found but unusable; neither equals an index, so no button is
    // pressed. Index 0 and index 4 both have an empty path, and the search stops at 0, so the
    // welcome page presses Shortcuts and not the network place.
    int pressed = -2;
    for (int i = 0; i < kSideButtons && pressed == -2; ++i) {
        if (m_side[i].path == path && !(i == 4 && !path.empty())) {
            pressed = m_side[i].inaccessible ? -3 : i;
        }
    }
    for (int i = 0; i < kSideButtons; ++i) {
        m_side[i].button->setChecked(i == pressed);
    }
}

void CSFDDialog::SideBtnClicked(int index) {
    if (index < 0 || index >= kSideButtons || m_side[index].inaccessible) {
        return;
    }
    // The buttons are checkable, so a click on one already pressed has just released it. This
    // presses it again and releases the others.
    resetSideBarState(index);
    LoadPath(m_side[index].path, m_side[index].isLocal);
    resetSideBarState(index);
}

void CSFDDialog::onToolbarCommand(int command) {
    if (command == kCmdUp) {
        m_lookIn->MoveUp();
        resetSideBarState(-1);
    } else if (command == kCmdList || command == kCmdDetails) {
        SetViewMode(command == kCmdDetails ? 1 : 0);
    } else if (command == kCmdDelete) {
        DeleteSelectedItems();
    } else if (command == kCmdNewFolder) {
        NewFolder();
    } else if (command == kCmdShortcut) {
        CreateShortcut();
    }
}

// The look-in box decides while it has a selection. Without one, the folder and side of the list
// are used, so callers always get a location.
CSFDLookInItem CSFDDialog::LookInLocation() const {
    CSFDLookInItem where;
    if (!m_lookIn->GetSelectedItem(where)) {
        where.path = m_list->CurrentFolder();
        where.isLocal = m_list->IsLocal();
    }
    return where;
}

void CSFDDialog::Message(const Text& text, const Text& argument) {
    QString shown = sfdui::qs(text);
    // QString::arg warns when the text has no place for the argument, and several messages have
    // none.
    if (shown.contains(QStringLiteral("%1"))) {
        shown = shown.arg(sfdui::qs(argument));
    }
    ShowSFDError(this, shown);
}

// The box already shows the new place, so unlike the other moves this one does not load it again.
// If the list cannot load the folder, m_lastDir keeps the previous one.
void CSFDDialog::OnLookInSelChange(const CSFDLookInItem& item) {
    if (m_list->LoadFolder(&item.path, item.isLocal, true, nullptr)) {
        m_lastDir = {item.path, item.isLocal};
        setWhereText(item.isLocal ? 1 : 0);
        updateToolbar();
        restoreDefaultView();
    } else {
        setWhereText(2);
    }
}

void CSFDDialog::LoadPath(const Text& path, bool isLocal) {
    // An empty path and a failed load both end below: name and label are cleared and m_lastDir is
    // emptied, so no folder is remembered until the next successful move.
    if (m_list->LoadFolder(&path, isLocal, path.empty(), nullptr) && !path.empty()) {
        m_name->SetPathText(path, isLocal);
        m_lookIn->Load(path, isLocal, false);
        m_lastDir = {path, isLocal};
        setWhereText(isLocal ? 1 : 0);
        restoreDefaultView();
        return;
    }
    m_name->SetPathText(Text(), true);
    m_lookIn->Load(Text(), isLocal, false);
    m_lastDir = {};
    setWhereText(2);
    updateToolbar();
}

void CSFDDialog::EnterFolder(const Text& path, bool isLocal) {
    // A folder that cannot be loaded leaves name, label, look-in box and m_lastDir alone, whereas
    // LoadPath clears them.
    if (!m_list->LoadFolder(&path, isLocal, false, nullptr)) {
        return;
    }
    setWhereText(isLocal ? 1 : 0);
    m_lastDir = {path, isLocal};
    m_lookIn->Load(path, isLocal, true);
    restoreDefaultView();
}

void CSFDDialog::OnFileListItemChanged(const std::vector<CSFDListItem>& selection) {
    const CSFDLookInItem where = LookInLocation();
    // With nothing selected a directory dialog still has an answer, the open folder; a file dialog
    // has none and turns Select and Preview off.
    if (selection.empty()) {
        if (m_settings.dirMode) {
            m_name->SetPathText(where.path, where.isLocal);
            m_select->setEnabled(true);
        } else {
            m_select->setEnabled(false);
            m_preview->setEnabled(false);
        }
        updateToolbar();
        return;
    }
    std::size_t folders = 0;
    for (const CSFDListItem& item : selection) {
        folders += item.isDirectory ? 1 : 0;
    }
    // Rows of the welcome page lie in different folders, so a bare name could not be resolved
    // against one location. A single choice in directory mode is shown with its full path too.
    const bool fullPaths = m_list->IsWelcomePageShown();
    std::vector<Text> names;
    for (const CSFDListItem& item : selection) {
        names.push_back(fullPaths || (m_settings.dirMode && selection.size() == 1) ? item.path : item.name);
    }
    // One folder shows its name, but Select is on only in directory mode. Several are accepted
    // only with multiple selection and no file among them; two folders and a file clear the name
    // and turn Select off.
    if (folders > 0) {
        if (selection.size() == 1) {
            m_name->SetPathText(CSFDDialogRules::JoinNames(names), selection[0].isLocal);
            m_select->setEnabled(m_settings.dirMode);
        } else if (m_settings.multiSelect && folders == selection.size()) {
            m_name->SetPathText(CSFDDialogRules::JoinNames(names), where.isLocal);
            m_select->setEnabled(true);
        } else {
            m_name->SetPathText(Text(), true);
            m_select->setEnabled(false);
        }
        m_preview->setEnabled(false);
    } else {
        Text text = CSFDDialogRules::JoinNames(names);
        // When the joined names give no text, the active filter is shown instead.
        if (text.empty()) {
            text = m_filter;
        }
        m_name->SetPathText(text, where.isLocal);
        // With multiple selection any text will do; otherwise exactly one file must be selected.
        m_select->setEnabled(m_settings.multiSelect ? !text.empty() : selection.size() == 1);
        if (m_settings.preview) {
            // Preview works on one server file, so a second selected file or a local folder turns
            // it off.
            m_preview->setEnabled(selection.size() == 1 && !where.isLocal && !m_settings.localOnly);
        }
    }
    updateToolbar();
}

// One folder is entered, files alone are accepted as if by Select, and several items with a folder
// among them only bring a message.
void CSFDDialog::OnFileListDblClick(const std::vector<CSFDListItem>& selection) {
    std::size_t folders = 0;
    for (const CSFDListItem& item : selection) {
        folders += item.isDirectory ? 1 : 0;
    }
    if (selection.size() == 1 && folders == 1) {
        EnterFolder(selection[0].path, selection[0].isLocal);
        // A name left from the previous folder would be resolved against the new one. In directory
        // mode the block below fills in the path of the folder just entered.
        m_name->SetPathText(Text(), true);
    } else if (folders > 0) {
        Message(CSFDDialogRules::MixedSelection);
    } else if (!selection.empty()) {
        OnOk();
        // OnOk may have ended the dialog, so the controls are not touched after it.
        return;
    }
    if (m_settings.dirMode) {
        const CSFDLookInItem where = LookInLocation();
        m_name->SetPathText(where.path, where.isLocal);
        m_select->setEnabled(true);
    }
    updateToolbar();
}

void CSFDDialog::OnFileListItemRenamed(const std::vector<CSFDListItem>& selection) {
    // The name field takes over the new name first, while the selection passed in is at hand; the
    // refresh then rebuilds the rows.
    OnFileListItemChanged(selection);
    RefreshView();
}

void CSFDDialog::RefreshView() {
    CSFDLookInItem where;
    // The location has to be taken now, because resetLookInTopLevel clears the box.
    const bool had = m_lookIn->GetSelectedItem(where);
    resetLookInTopLevel();
    if (had) {
        m_lookIn->Load(where.path, where.isLocal, m_lookIn->ReachedByShortcut());
    } else {
        m_lookIn->Load(Text(), m_settings.localOnly, false);
    }
    // A null path stands for the folder the list already shows, as with F5.
    const bool loaded = m_list->LoadFolder(nullptr, m_list->IsLocal(), false, nullptr);
    setWhereText(loaded && !m_list->IsWelcomePageShown() ? (m_list->IsLocal() ? 1 : 0) : 2);
    updateToolbar();
}

// Typing alone cannot tell whether the file exists, so Preview asks only for some text and a
// server location; the name is resolved when it is committed.
void CSFDDialog::onNameEdited() {
    m_select->setEnabled(!m_name->IsEmpty());
    if (m_settings.preview) {
        const CSFDLookInItem where = LookInLocation();
        m_preview->setEnabled(!m_name->IsEmpty() && !where.isLocal && !m_settings.localOnly);
    }
}

// Tries the side of the current location first and then the other one, unless the dialog is tied
// to one side. A path that resolves only on the client while a server folder is open gives true
// with isLocal set to true. After false, resolved and isLocal must not be used.
bool CSFDDialog::ResolveOnEitherSide(const Text& name, const CSFDLookInItem& where, Text& resolved, bool& isLocal) const {
    isLocal = where.isLocal;
    if (m_paths.ResolvePath(name, where.path, isLocal, resolved)) {
        return true;
    }
    if (m_settings.serverOnly || m_settings.localOnly) {
        return false;
    }
    isLocal = !isLocal;
    return m_paths.ResolvePath(name, where.path, isLocal, resolved);
}

void CSFDDialog::OnFileNameChange(const Text& typed) {
    resetSideBarState(typed);
    std::vector<CSFDListItem> selection;
    m_list->GetSelectedItems(selection);
    // On the welcome page the selected row counts, not the text: Enter does what a double-click on
    // it would do.
    if (m_list->IsWelcomePageShown() && !selection.empty()) {
        OnFileListDblClick(selection);
        return;
    }
    const Text text = CSFDDialogRules::Trimmed(typed);
    const CSFDLookInItem where = LookInLocation();
    switch (CSFDDialogRules::Classify(text, m_filter)) {
    case CSFDDialogRules::NameEntry::Nothing:
        return;
    case CSFDDialogRules::NameEntry::ClearFilter:
        m_filter.clear();
        m_list->FilterByPattern(Text());
        return;
    case CSFDDialogRules::NameEntry::ConfirmFilter:
        // The user has entered the filter that is already active, which counts as pressing Select.
        OnOk();
        return;
    case CSFDDialogRules::NameEntry::SetFilter:
        // "*" matches everything, so it is stored as no filter.
        m_filter = text == u"*" ? Text() : text;
        m_list->FilterByPattern(m_filter);
        return;
    case CSFDDialogRules::NameEntry::SeveralNames:
        commitSeveralNames(text, where);
        return;
    case CSFDDialogRules::NameEntry::OneName:
        commitOneName(text, where);
        return;
    }
}

void CSFDDialog::commitSeveralNames(const Text& text, const CSFDLookInItem& where) {
    for (const Text& name : CSFDDialogRules::SplitNames(text)) {
        // Entries with a wildcard are not looked up.
        if (name.find(u'*') != Text::npos) {
            continue;
        }
        Text resolved;
        bool isLocal = false;
        // The names are checked one by one and the first problem ends the commit, so OnOk is
        // reached only when every plain name was found and none is a folder.
        if (!ResolveOnEitherSide(name, where, resolved, isLocal)) {
            Message(u"Unable to find \"%1\"", name);
            return;
        }
        bool folder = false;
        if (!m_adapter.IsFolder(resolved, folder, isLocal)) {
            Message(u"Unexpected error calling isDirectory");
            return;
        }
        if (folder) {
            Message(CSFDDialogRules::MixedSelection);
            return;
        }
    }
    OnOk();
}

void CSFDDialog::commitOneName(const Text& text, const CSFDLookInItem& where) {
    Text resolved;
    bool isLocal = false;
    if (!ResolveOnEitherSide(text, where, resolved, isLocal)) {
        // Dialogs that do not report unknown names just stay open, with the text as typed.
        if (m_settings.reportUnknownName) {
            Message(u"Unable to find %1", text);
        }
        return;
    }
    if (m_settings.dirMode) {
        std::vector<CSFDListItem> selection;
        m_list->GetSelectedItems(selection);
        // In directory mode the commit goes on only while exactly one row is selected.
        if (selection.size() != 1) {
            return;
        }
    }
    bool folder = false;
    if (!m_adapter.IsFolder(resolved, folder, isLocal)) {
        Message(u"Unexpected error calling isDirectory");
        return;
    }
    if (!folder) {
        OnOk();
        return;
    }
    // A folder is opened, not returned: its name is taken out and the buttons go off before the
    // list changes.
    m_name->SetPathText(Text(), true);
    m_select->setEnabled(false);
    m_preview->setEnabled(false);
    if (m_list->LoadFolder(&resolved, isLocal, true, nullptr)) {
        setWhereText(isLocal ? 1 : 0);
        m_lastDir = {resolved, isLocal};
        m_lookIn->Load(resolved, isLocal, true);
        restoreDefaultView();
    } else {
        Message(u"Unable to find \"%1\"", text);
    }
    // In directory mode the name field shows the resolved folder again after it was cleared above.
    if (m_settings.dirMode) {
        m_name->SetPathText(resolved, isLocal);
    }
}

// Watches the dialog, the name field, the list and its viewport. Returning true stops the key
// here, so an Enter that was handled does not also press the dialog's default button.
bool CSFDDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (handleKey(watched, key->key(), key->modifiers())) {
            return true;
        }
    }
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        m_labelEditing = false;
    }
    return CQuillonBaseDlg::eventFilter(watched, event);
}

bool CSFDDialog::handleKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers) {
    // An in-place rename gets its own keys.
    const auto* editor = m_list->viewport()->findChild<QLineEdit*>();
    // Looked up afresh for every key. While the editor is visible, Backspace and Delete must
    // change the new name, not go up a folder or delete the file.
    m_labelEditing = editor != nullptr && editor->isVisible();
    if (m_labelEditing) {
        return false;
    }
    const bool inName = watched == m_name;
    const bool inList = watched == m_list || watched == m_list->viewport();
    // In the name field Backspace deletes a character; elsewhere it goes up, but only while the
    // toolbar's button would allow it.
    if (key == Qt::Key_Backspace && !inName) {
        QAction* up = toolbarAction(m_toolbar, kCmdUp);
        if (up != nullptr && up->isEnabled()) {
            onToolbarCommand(kCmdUp);
            return true;
        }
        return false;
    }
    // Enter in the list commits the name field too, which follows the selection.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (inName || inList)) {
        m_name->CommitText();
        return true;
    }
    if (key == Qt::Key_F5) {
        m_list->LoadFolder(nullptr, m_list->IsLocal(), false, nullptr);
        if (!m_name->IsEmpty()) {
            // The same text is set again so that it counts for the side the list is on now.
            m_name->SetPathText(m_name->GetPathText(), m_list->IsLocal());
            m_select->setEnabled(true);
        }
        return true;
    }
    if (key == Qt::Key_F2 && inList) {
        RenameItem();
        return true;
    }
    if (key == Qt::Key_Delete && inList) {
        QAction* del = toolbarAction(m_toolbar, kCmdDelete);
        // The welcome page takes Delete even when the button is off; there DeleteSelectedItems can
        // still remove the user's own shortcuts.
        if ((del != nullptr && del->isEnabled()) || m_list->IsWelcomePageShown()) {
            DeleteSelectedItems();
            return true;
        }
        return false;
    }
    const bool clipKey = key == Qt::Key_C || key == Qt::Key_X || key == Qt::Key_V;
    if ((modifiers & Qt::ControlModifier) == 0 || !clipKey || !inList) {
        return false;
    }
    const CSFDLookInItem where = LookInLocation();
    // The key counts as handled even though the server cannot do it, because the user has been
    // told why. Local folders are not checked.
    if (!where.isLocal && !m_adapter.CanMoveAndCopy()) {
        Message(CSFDDialogRules::NoCutCopy);
        return true;
    }
    std::vector<CSFDListItem> selection;
    m_list->GetSelectedItems(selection);
    if (key == Qt::Key_V) {
        if (!m_clipboard.empty()) {
            Paste();
        }
    } else if (!selection.empty()) {
        key == Qt::Key_C ? Copy() : Cut();
    }
    return true;
}

// ---- The dialog's file commands. Each reports its own failure and leaves the dialog open.

namespace {

// Every command is started from a Qt event or signal, and Qt does not support exceptions passing
// through its event loop, so none may leave here. A kestrel exception adds its text: "Error:
// Unable to paste item(s) (Unable to find '...')".
template <class Work>
void reportingFailure(CSFDDialog* dialog, const char16_t* what, Work&& work) {
    try {
        work();
    } catch (const kestrel::Exception& e) {
        ShowSFDError(dialog, QStringLiteral("Error: %1 (%2)").arg(QString::fromUtf16(what), sfdui::qs(sfd::textOf(e.what()))));
    } catch (...) {
        ShowSFDError(dialog, QStringLiteral("Error: %1").arg(QString::fromUtf16(what)));
    }
}

// Splits at either kind of slash, since paths may come from Windows servers: "C:\data\x.txt" gives
// "x.txt". A path that ends in a slash gives an empty name.
Text lastNameOf(const Text& path) {
    const std::size_t at = path.find_last_of(u"/\\");
    return at == Text::npos ? path : path.substr(at + 1);
}

}  // namespace

// Only paths are kept, not contents, so Paste works on the files as they are by then. Any earlier
// cut is dropped.
void CSFDDialog::Copy() {
    reportingFailure(this, u"Unable to copy item(s)", [this] {
        std::vector<CSFDListItem> selection;
        m_list->GetSelectedItems(selection);
        m_cut = false;
        m_clipboard.clear();
        for (const CSFDListItem& item : selection) {
            m_clipboard.push_back({item.path, item.isLocal, item.isDirectory});
        }
    });
}

void CSFDDialog::Cut() {
    // Copy resets m_cut, so the flag is set after it. Nothing is removed until Paste has copied
    // the items.
    Copy();
    m_cut = true;
}

void CSFDDialog::Paste() {
    reportingFailure(this, u"Unable to paste item(s)", [this] {
        std::vector<CSFDListItem> selection;
        m_list->GetSelectedItems(selection);
        if (selection.size() > 1) {
            Message(u"Too many destinations selected.");
            return;
        }
        const bool toLocal = m_list->IsLocal();
        // One selected folder is the destination; with a file or nothing selected, the open folder
        // is.
        const Text destination =
            selection.size() == 1 && selection[0].isDirectory ? selection[0].path : LookInLocation().path;
        for (const ClipEntry& entry : m_clipboard) {
            // A cut item pasted once is gone: pasting it again must fail, not copy nothing.
            if (!m_adapter.exist(entry.path, entry.isLocal)) {
                throw kestrel::Exception(u"Unable to find '%ls'", entry.path.c_str());
            }
            Text name = lastNameOf(entry.path);
            // The name is passed to be changed in place, so the target is joined only afterwards.
            m_adapter.MakeCopyName(destination, name, toLocal);
            const Text target = m_adapter.Join(destination, name, toLocal);
            // Both on one side: copied there. Server to client goes through DownloadPath, and
            // client to server through CopyPath.
            if (entry.isLocal == toLocal) {
                if (!m_adapter.CopyItem(entry.path, target, toLocal)) {
                    throw kestrel::Exception(u"Unable to copy '%ls'", entry.path.c_str());
                }
            } else if (toLocal) {
                m_adapter.DownloadPath(entry.path, target, nullptr);
            } else {
                m_adapter.CopyPath(entry.path, target);
            }
        }
        // Sources are deleted only after every entry was copied. If the third of five fails, the
        // exception skips this block and all five sources are still there, with m_cut still set.
        if (m_cut) {
            for (const ClipEntry& entry : m_clipboard) {
                m_adapter.DeletePath(entry.path, false, entry.isLocal);
            }
            m_cut = false;
        }
        RefreshView();
    });
}

void CSFDDialog::DeleteSelectedItems() {
    reportingFailure(this, u"Unable to delete item(s)", [this] {
        std::vector<CSFDListItem> selection;
        m_list->GetSelectedItems(selection);
        if (selection.empty()) {
            return;
        }
        const QMessageBox::StandardButton answer =
            appframe::MessageBox(QString(), sfdui::qs(CSFDDialogRules::DeleteQuestion(selection.size())),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, appframe::MessageIcon::Question)
                .exec(this)
                .button;
        // No, Cancel and closing the box all leave everything as it was.
        if (answer != QMessageBox::Yes) {
            return;
        }
        for (const CSFDListItem& item : selection) {
            // Entries are deleted as files or folders. For a user shortcut only the shortcut goes,
            // by its name, and what it points to stays. Other kinds of row are passed over.
            if (item.kind == CSFDListItem::KindEntry) {
                m_adapter.DeletePath(item.path, item.isLocal, item.isLocal);
            } else if (item.kind == CSFDListItem::KindUserShortcut) {
                m_adapter.RemoveShortcut(item.name);
            }
        }
        // The field may still name something just deleted, so it is cleared along with both
        // buttons.
        m_name->SetPathText(Text(), true);
        m_select->setEnabled(false);
        m_preview->setEnabled(false);
        RefreshView();
    });
}

void CSFDDialog::NewFolder() { newItem(true); }

void CSFDDialog::NewFile() { newItem(false); }

void CSFDDialog::newItem(bool folder) {
    reportingFailure(this, folder ? u"Unable to create new folder" : u"Unable to create new file", [this, folder] {
        m_list->setFocus();
        std::vector<Text> listed;
        // The names in the first column are those already taken, so FreeNewName can pick one that
        // is not listed.
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            listed.push_back(sfdui::us(m_list->topLevelItem(i)->text(0)));
        }
        const Text name = CSFDDialogRules::FreeNewName(folder ? u"New Folder" : u"New File", listed);
        m_adapter.CreateItem(m_adapter.Join(LookInLocation().path, name, m_list->IsLocal()), folder, m_list->IsLocal());
        RefreshView();
        // The refresh rebuilds the rows, so the new one is found by its name and opened for
        // renaming at once.
        const QList<QTreeWidgetItem*> made = m_list->findItems(sfdui::qs(name), Qt::MatchExactly);
        if (!made.isEmpty()) {
            m_list->setCurrentItem(made.front());
            m_list->editItem(made.front(), 0);
        }
    });
}

void CSFDDialog::CreateShortcut() {
    reportingFailure(this, u"Unable to create shortcut", [this] {
        std::vector<CSFDListItem> selection;
        m_list->GetSelectedItems(selection);
        // Only a single folder can become a shortcut; anything else is ignored without a message.
        if (selection.size() != 1 || !selection[0].isDirectory) {
            return;
        }
        Text existing;
        // The check goes by path, so the same folder cannot be added again under another name.
        if (m_adapter.FindShortcutByPath(selection[0].path, existing)) {
            Message(u"Shortcut to selected path already exists as '%1'", existing);
            return;
        }
        m_adapter.AddShortcut(selection[0].name, selection[0].path, selection[0].isLocal);
        RefreshView();
    });
}

// The caller owns the menu, and deleting it also takes it off the dialog. The actions read the
// selection again when they run; the list passed in only decides what is enabled.
std::unique_ptr<QMenu> CSFDDialog::BuildContextMenu(const std::vector<CSFDListItem>& selection) {
    SFDMenuContext context;
    context.welcomePage = m_list->IsWelcomePageShown();
    context.clipboardEmpty = m_clipboard.empty();
    context.dirMode = m_settings.dirMode;
    context.onServer = !LookInLocation().isLocal;
    // These abilities depend on the server, so they are asked for only there; for a local folder
    // the fields keep their defaults.
    if (context.onServer) {
        context.canCreateFile = m_adapter.CanCreateFile();
        context.canMoveAndCopy = m_adapter.CanMoveAndCopy();
        context.canMoveFile = m_adapter.CanMoveFile();
    }
    const SFDMenuState state = CSFDDialogRules::ContextMenu(selection, context);
    auto menu = std::make_unique<QMenu>(this);
    auto add = [&](const char* text, bool enabled, auto run) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, run);
    };
    add("Open", state.open, [this] { OpenItem(false); });
    add("Open With...", state.openWith, [this] { OpenItem(true); });
    menu->addSeparator();
    add("Cut", state.cut, [this] { Cut(); });
    add("Copy", state.copy, [this] { Copy(); });
    add("Paste", state.paste, [this] { Paste(); });
    menu->addSeparator();
    add("Create Shortcut", state.createShortcut, [this] { CreateShortcut(); });
    add("Delete", state.del, [this] { DeleteSelectedItems(); });
    add("Rename", state.rename, [this] { RenameItem(); });
    menu->addSeparator();
    add("New File", state.newFile, [this] { NewFile(); });
    add("New Folder", state.newFolder, [this] { NewFolder(); });
    return menu;
}

void CSFDDialog::OnFileListRtClick(const std::vector<CSFDListItem>& selection) {
    // The menu lives until the end of this statement, and exec returns only when it has closed, so
    // it is never deleted while open.
    BuildContextMenu(selection)->exec(QCursor::pos());
}

void CSFDDialog::RenameItem() {
    reportingFailure(this, u"Unable to rename item", [this] {
        const QList<QTreeWidgetItem*> rows = m_list->selectedItems();
        // Rows that may not be renamed lack the editable flag and are left alone. The change
        // itself is made when the editor closes, not here.
        if (rows.size() == 1 && (rows.front()->flags() & Qt::ItemIsEditable) != 0) {
            m_list->editItem(rows.front(), 0);
        }
    });
}

void CSFDDialog::OpenItem(bool withProgram) {
    reportingFailure(this, u"Unable to open item(s)", [this, withProgram] {
        std::vector<CSFDListItem> selection;
        m_list->GetSelectedItems(selection);
        if (selection.empty()) {
            return;
        }
        // Only the first selected item is opened, even if there are several.
        const CSFDListItem& item = selection.front();
        // A server file has to be fetched before a program can read it, so the user is asked
        // first; any answer but Yes stops.
        if (!LookInLocation().isLocal) {
            const QMessageBox::StandardButton answer =
                appframe::MessageBox(QString(),
                                     QStringLiteral("The file will have to be downloaded to the client first. This may "
                                                    "take a while. Continue?"),
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                     appframe::MessageIcon::Question)
                    .exec(this)
                    .button;
            if (answer != QMessageBox::Yes) {
                return;
            }
            DownloadAndOpen(item, withProgram);
        } else if (withProgram) {
            CSFDServerFiles::OpenWith(sfdui::qs(item.path), this);
        } else {
            CSFDServerFiles(m_adapter).OpenFile(item.path.c_str(), true);
        }
    });
}

// The program gets the downloaded copy, and nothing here sends a changed copy back to the server.
void CSFDDialog::DownloadAndOpen(const CSFDListItem& item, bool withProgram) {
    const Text local = DownloadForOpening(item);
    if (withProgram) {
        CSFDServerFiles::OpenWith(sfdui::qs(local), this);
    } else {
        CSFDServerFiles(m_adapter).OpenFile(local.c_str(), true);
    }
}

Text CSFDDialog::GetTempFilePath(const CSFDListItem& item) {
    kestrel::WideString root;
    CClientTempFiles::GetTemporaryFilePath(root);
    const Text folder = sfd::textOf(root);
    // The folder is made for its owner alone, as the downloaded file is later restricted to the
    // user.
    zqFile::MakeDirectory(root.c_str(), 0700);
    // The seconds go in front, as in "1700000000_a.txt", so files of the same name opened at
    // different times stay apart and the ending still tells which program fits.
    const Text name = sfd::decimal(static_cast<long long>(std::time(nullptr))) + u"_" + lastNameOf(item.path);
    return m_adapter.Join(folder, name, true);
}

// The permissions can be set only once the download has created the file, so they come last.
Text CSFDDialog::DownloadForOpening(const CSFDListItem& item) {
    const Text local = GetTempFilePath(item);
    m_adapter.DownloadPath(item.path, local, nullptr);
    // Only the user reads it, and nothing runs it.
    QFile::setPermissions(sfdui::qs(local), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return local;
}
