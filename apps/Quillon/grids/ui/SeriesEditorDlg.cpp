// CSeriesEditorDlg: the grid over the working copy and the four group commands.
#include "grids/ui/SeriesEditorDlg.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "grids/model/GridNode.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrel/Throw.h"
#include "kestrelCore/Exception.h"

namespace {

// Edits an ordered series of parameter groups in a modal dialog. OnInitDialog loads the groups
// into m_groups and gives its properties to the grid, so the rows show that working copy. A
// toolbar button goes through RunCommand, which passes the selected row's name to m_groups, then
// reloads the grid and selects the name that comes back. UpdateButtons asks m_groups which
// commands fit the selection and has to run after whatever changes the selection or the groups.
constexpr const char16_t* kSeriesEditorClass = u"CSeriesEditorDlg";
// The same key is used to load the window position and to save it on OK and Cancel, so both sides
// have to change together.
constexpr const char16_t* kSeriesPlacement = u"SeriesEditorDialogPosition";
constexpr const char16_t* kSeriesDescription =
    u"Manage an ordered sequence of parameter groups.\nSelect a top-level group and use the toolbar buttons to "
    u"duplicate, remove, and reorder parameter groups. Note, that you cannot remove a group that contains "
    u"required parameters.\nYou can also edit group parameter values.";

// Copies the texts out, so they stay usable after the exception's own message stack has been
// emptied.
kestrel::Array<kestrel::WideString> messagesOf(kestrel::Exception& error) {
    kestrel::Array<kestrel::WideString> messages;
    for (unsigned i = 0; i < error.getMessageTotal(); ++i) {
        messages.add(kestrel::WideString(error.getErrorMessage(i)));
    }
    return messages;
}

}  // namespace

// Only builds the controls; the groups are loaded in OnInitDialog, where a failure can still be
// reported and the dialog ended.
CSeriesEditorDlg::CSeriesEditorDlg(iGridNode* node, kestrel::iPropertyCollection* parameters, int gridMode,
                                   const kestrel::WideString& seriesName, QWidget* parent)
    : CQuillonBaseDlg(789, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_node(node),
      m_parameters(parameters),
      m_seriesName(seriesName) {
    SetTemplateSize(260, 230);
    m_description = new QLabel(this);
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setAutoFillBackground(true);
    m_description->setBackgroundRole(QPalette::Button);
    m_description->setGeometry(DluRect(7, 7, 246, 48));
    SetDialogItemId(m_description, IDC_DESCRIPTION);
    // The last argument is the left edge in dialog units. Buttons are 16 wide and start 18 apart
    // (7, 25, 43, 61), which leaves a gap of 2.
    AddToolButton(IDC_DUPLICATE, QStringLiteral("Duplicate Group"), QStyle::SP_FileDialogNewFolder, 7);
    AddToolButton(IDC_REMOVE, QStringLiteral("Remove Group"), QStyle::SP_DialogDiscardButton, 25);
    AddToolButton(IDC_MOVE_UP, QStringLiteral("Move Group Up"), QStyle::SP_ArrowUp, 43);
    AddToolButton(IDC_MOVE_DOWN, QStringLiteral("Move Group Down"), QStyle::SP_ArrowDown, 61);
    m_grid = new CSingleParamPropertyGrid(gridMode, seriesName.c_str(), this, &CClientErrorReport::Get());
    // Left 7 plus width 246 ends at 253, leaving the same margin of 7 in the 260 wide template;
    // the Help button (203 + 50) ends on that edge too.
    m_grid->setGeometry(DluRect(7, 78, 246, 122));
    SetDialogItemId(m_grid, IDC_GRID);
    m_grid->setAccessibleName(QStringLiteral("Groups"));
    m_grid->SetOwner(this);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(89, 208, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(146, 208, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(203, 208, 50, 14));
}

// As a child widget the grid would otherwise be deleted by the base class destructor, which runs
// after m_groups is destroyed. Deleting it here also takes it off the parent's child list, so it
// is not deleted twice.
CSeriesEditorDlg::~CSeriesEditorDlg() {
    // The grid goes before the working copy its rows point into.
    delete m_grid;
    m_grid = nullptr;
}

QToolButton* CSeriesEditorDlg::AddToolButton(int id, const QString& tip, int icon, int x) {
    auto* button = new QToolButton(this);
    button->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setGeometry(DluRect(x, 60, 16, 14));
    SetDialogItemId(button, id);
    // The id picks the command at click time. Move Down is the default branch, so a further button
    // needs its own case or it would move the group down.
    connect(button, &QToolButton::clicked, this, [this, id] {
        switch (id) {
        case IDC_DUPLICATE:
            OnCloneSeries();
            break;
        case IDC_REMOVE:
            OnRemoveSeries();
            break;
        case IDC_MOVE_UP:
            OnMoveSeriesUp();
            break;
        default:
            OnMoveSeriesDown();
            break;
        }
    });
    return button;
}

bool CSeriesEditorDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    // Without a node the title is just " - " and the series name. The title is built before the
    // try block because the failure text uses it as well.
    kestrel::WideString title = m_node != nullptr ? m_node->GetName() : kestrel::WideString(u"");
    title += u" - ";
    title += m_seriesName;
    setWindowTitle(appframe::toQString(title));
    m_description->setText(appframe::toQString(kestrel::WideString(kSeriesDescription)));
    // Stays null when loading succeeds; the check after the try block uses this to tell whether to
    // show the message and end the dialog.
    kestrel::WideString failure;
    try {
        // A null or unsuitable collection is turned into an exception, so it ends in the same
        // failure message as any other loading error.
        auto* component = dynamic_cast<kestrel::iParameterCollection*>(m_parameters);
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        m_grid->SetLinkNode(m_node);
        // The groups have to be loaded before their properties go to the grid, and the grid needs
        // those before Reload can build rows.
        m_groups.Load(component, m_seriesName.c_str());
        m_grid->SetPropertyCollection(m_groups.Properties());
        // Group numbers start at 1, so this selects the first group; an empty series passes an
        // empty name and nothing is selected.
        Reload(m_groups.Count() > 0 ? m_groups.GroupName(1) : kestrel::WideString());
        AddAnchor(IDC_DESCRIPTION, 4);
        AddAnchor(IDOK, 3);
        AddAnchor(IDCANCEL, 3);
        AddAnchor(IDHELP, 3);
        AddAnchor(IDC_GRID, 12);
        LoadWindowPos(kestrel::WideString(kSeriesPlacement));
    } catch (kestrel::Exception& error) {
        // Read before the catch records the failure and empties its stack.
        failure = SeriesOpenFailureText(title, messagesOf(error), false);
        error.catchClass(kSeriesEditorClass, u"OnInitDialog");
    } catch (...) {
        kestrel::Exception::catchSevereClass(kSeriesEditorClass, u"OnInitDialog");
        failure = SeriesOpenFailureText(title, {}, true);
    }
    if (!failure.isNull()) {
        appframe::MessageBox(QString(), appframe::toQString(failure), QMessageBox::Ok, appframe::MessageIcon::Information)
            .exec(this);
        // The modal loop has not started yet: the result is given as soon as it runs.
        QMetaObject::invokeMethod(this, [this] { EndDialog(kCannotEdit); }, Qt::QueuedConnection);
    }
    return true;
}

// The result is empty when nothing or a category is selected. A row at any depth gives its own
// caption, so whether a command fits that name is left to m_groups.
kestrel::WideString CSeriesEditorDlg::SelectedName() const {
    grids::PropertyGridItem* selected = m_grid->selectedItem();
    return selected != nullptr && !selected->isCategory() ? appframe::toWideString(selected->caption())
                                                          : kestrel::WideString();
}

void CSeriesEditorDlg::SelectGroup(const kestrel::WideString& name) {
    // Searches only the direct children of the first category, ignoring case. When no caption
    // matches, the selection stays as it was.
    grids::PropertyGridItem* category = m_grid->categoryCount() > 0 ? m_grid->category(0) : nullptr;
    for (int i = 0; category != nullptr && i < category->childCount(); ++i) {
        if (appframe::toWideString(category->child(i)->caption()).equalsNoCase(name)) {
            m_grid->setSelectedItem(category->child(i));
        }
    }
    UpdateButtons();
}

void CSeriesEditorDlg::Reload(const kestrel::WideString& select) {
    // The qualified name calls the base version of LoadGrid directly, bypassing any override in
    // the grid's own class.
    m_grid->CParamPropertyGrid::LoadGrid();
    // The commands follow the selected row, as their state updates would.
    connect(m_grid->view()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CSeriesEditorDlg::UpdateButtons, Qt::UniqueConnection);
    // Also runs for an empty name, where SelectGroup is skipped; the button states are then still
    // refreshed by the call below.
    if (!select.isEmpty()) {
        SelectGroup(select);
    }
    UpdateButtons();
}

void CSeriesEditorDlg::UpdateButtons() {
    const kestrel::WideString selected = SelectedName();
    // Null stands for no selection. The pointer refers to the buffer of selected, which therefore
    // has to live until the last query.
    const char16_t* name = selected.isEmpty() ? nullptr : selected.c_str();
    GetDlgItem(IDC_DUPLICATE)->setEnabled(m_groups.CanDuplicate(name));
    GetDlgItem(IDC_REMOVE)->setEnabled(m_groups.CanRemove(name));
    GetDlgItem(IDC_MOVE_UP)->setEnabled(m_groups.CanMoveUp(name));
    GetDlgItem(IDC_MOVE_DOWN)->setEnabled(m_groups.CanMoveDown(name));
}

// The body gets the selected name and returns the name to select next; an empty return means no
// reload. For example, Move Up returns a name, the grid is rebuilt and that row is selected again,
// so the button can be pressed repeatedly.
template <class Body>
void CSeriesEditorDlg::RunCommand(const char16_t* method, Body&& body) {
    catchForWindow(kSeriesEditorClass, method, [&] {
        const kestrel::WideString selected = SelectedName();
        if (selected.isEmpty()) {
            // Leaves only the lambda, so the buttons are still updated at the end of RunCommand.
            return;
        }
        const kestrel::WideString next = body(selected.c_str());
        if (!next.isEmpty()) {
            Reload(next);
        }
    });
    UpdateButtons();
}

void CSeriesEditorDlg::OnCloneSeries() {
    RunCommand(u"OnCloneSeries", [&](const char16_t* name) { return m_groups.Duplicate(name); });
}

void CSeriesEditorDlg::OnRemoveSeries() {
    // The returned name is looked up after the rows are rebuilt, so it has to be that of a group
    // still in the series to give a selection.
    RunCommand(u"OnRemoveSeries", [&](const char16_t* name) { return m_groups.Remove(name); });
}

void CSeriesEditorDlg::OnMoveSeriesUp() {
    RunCommand(u"OnMoveSeriesUp", [&](const char16_t* name) { return m_groups.MoveUp(name); });
}

void CSeriesEditorDlg::OnMoveSeriesDown() {
    RunCommand(u"OnMoveSeriesDown", [&](const char16_t* name) { return m_groups.MoveDown(name); });
}

int CSeriesEditorDlg::OnGridMessage(CPropertyGridBase& grid, int code, grids::PropertyGridItem* item) {
    // The grid handles the notification first, so the buttons reflect the state it leaves behind;
    // its answer is passed on unchanged.
    const int result = grid.OnGridNotify(code, item);
    UpdateButtons();
    return result;
}

void CSeriesEditorDlg::OnOK() {
    // Only the saving of the position is guarded; closing is left to the base class. No groups are
    // copied back here: the edits remain in m_groups.
    catchForWindow(kSeriesEditorClass, u"OnOk", [&] { SaveWindowPos(kestrel::WideString(kSeriesPlacement)); });
    CQuillonBaseDlg::OnOK();
}

void CSeriesEditorDlg::OnCancel() {
    // The position is kept on Cancel too, since it belongs to the window and not to the edited
    // groups.
    catchForWindow(kSeriesEditorClass, u"OnCancel", [&] { SaveWindowPos(kestrel::WideString(kSeriesPlacement)); });
    CQuillonBaseDlg::OnCancel();
}

void CSeriesEditorDlg::DoHelp() {
    CQuillonBaseDlg::DoHelp(2, kestrel::WideString(u"user\\ui\\dialogs\\series_editor_dialog.htm"));
}
