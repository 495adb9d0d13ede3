// VersionDLG: the versions table, its buttons, menu and text editor over CVersionDlgModel.
#include "explorer/ui/VersionDLG.h"

#include <algorithm>

#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/DialogToolTips.h"
#include "editors/ui/TextDlg.h"
#include "grids/ReportControl.h"
#include "grids/ReportRecord.h"
#include "grids/model/ParameterUtil.h"

using kestrel::WideString;

namespace {

// Runs one dialog in two modes: managing an item's versions, or picking one version for a
// comparison. The model holds the records, the rules and the pending changes; the dialog copies
// the table's selection into it with syncSelection, asks it what is allowed, and then redraws from
// it. Buttons and menu entries meet in runCommand, and handlers that change the set of versions
// reload the table, restore the focus and refresh the controls, in that order. The rows kept by
// the dialog run parallel to the model's records, so one index serves both. OK and Cancel let the
// model keep or drop the changes before the dialog ends.
constexpr const char16_t* kVersionDlgUiClass = u"VersionDLG";

// The values are cell positions, so the addColumn calls in OnInitDialog and the addItem calls in
// LoadVersionRecords must keep this order.
enum Column { VersionColumn = 0, DateColumn = 1, OwnerColumn = 2, StatusColumn = 3, CommentsColumn = 4 };

// The version column orders by number, not by text.
class VersionNumberItem : public grids::ReportRecordItem {
public:
    explicit VersionNumberItem(int version) : ReportRecordItem(QString::number(version)), m_version(version) {}
    // As text "10" would come before "9"; here 9 - 10 gives -1 and puts 9 first. A cell of another
    // type has no number and falls back to the base comparison.
    int compare(const ReportRecordItem& other) const override {
        const auto* number = dynamic_cast<const VersionNumberItem*>(&other);
        return number == nullptr ? ReportRecordItem::compare(other) : m_version - number->m_version;
    }

private:
    int m_version;
};

// The in-place editor of a comment: its one line and the "..." button that takes the line and
// opens the comment's full text in the text editor.
class CommentCellDelegate : public QStyledItemDelegate {
public:
    CommentCellDelegate(std::function<void()> expand, QObject* parent)
        : QStyledItemDelegate(parent), m_expand(std::move(expand)) {}

    // The box is what the view treats as the editor, and its parent owns it. The focus proxy
    // passes the box's focus to the line, so the user can type as soon as the editor opens.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* box = new QWidget(parent);
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* line = new QLineEdit(box);
        auto* expand = new QToolButton(box);
        expand->setText(QStringLiteral("..."));
        layout->addWidget(line);
        layout->addWidget(expand);
        box->setFocusProxy(line);
        // createEditor is const, but emitting the delegate's signals is not, hence the cast.
        auto* self = const_cast<CommentCellDelegate*>(this);
        connect(expand, &QToolButton::clicked, box, [self, box] {
            // The line typed so far is taken before the full text opens.
            Q_EMIT self->commitData(box);
            // Order matters: commitData makes the view call setModelData, which carries the typed
            // line into the record, and the editor is closed before the callback opens a modal
            // dialog that reads that record.
            Q_EMIT self->closeEditor(box);
            self->m_expand();
        });
        return box;
    }
    // The editor is a plain box, without the user property through which the base delegate moves
    // values, so this method and setModelData reach for the line inside it.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        editor->findChild<QLineEdit*>()->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, editor->findChild<QLineEdit*>()->text(), Qt::EditRole);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override {
        editor->setGeometry(option.rect);
    }

private:
    std::function<void()> m_expand;
};

// The table shows comments in this one-line form, while the model's record keeps the full text for
// the text editor.
QString oneLine(const WideString& text) {
    WideString line;
    ParameterUtil::MakeSingleLineText(line, text.c_str());
    return appframe::toQString(line);
}

// Database texts are shown as they are, never as markup.
int askPlain(QWidget* parent, const char16_t* text, QMessageBox::StandardButtons buttons, appframe::MessageIcon icon) {
    appframe::MessageBox box(QString(), appframe::toQString(text), buttons, icon);
    box.setTextFormat(Qt::PlainText);
    return box.exec(parent).button;
}

}  // namespace

VersionDLG::VersionDLG(CComponentVersionMgr& versions, QWidget* parent, int management, int preselected,
                       bool subprotocol, Actions actions)
    : CQuillonBaseDlg(kTemplateId, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_versions(versions),
      m_model(versions, management != 0, preselected),
      m_subprotocol(subprotocol),
      m_actions(std::move(actions)),
      m_kind(new QLabel(this)),
      m_path(new QLabel(this)),
      m_statusLabel(new QLabel(QStringLiteral("Status:"), this)),
      m_status(new QLabel(this)),
      m_hint(new QLabel(QStringLiteral("Click a version to select it, then click OK button to continue configuring the "
                                       "protocol comparison."),
                        this)),
      m_report(new grids::ReportControl(this)) {
    setWindowTitle(QStringLiteral("Versions"));
    SetTemplateSize(482, 239);
    // The status line and the hint share the same place at row 19; OnInitDialog shows one or the
    // other depending on the mode.
    const std::pair<QLabel*, std::pair<int, QRect>> labels[] = {
        {m_kind, {IDC_KIND, DluRect(7, 7, 48, 8)}},          {m_path, {IDC_PATH, DluRect(58, 7, 417, 8)}},
        {m_statusLabel, {IDC_STATUS_LABEL, DluRect(7, 19, 48, 8)}}, {m_status, {IDC_STATUS, DluRect(58, 19, 417, 8)}},
        {m_hint, {IDC_HINT, DluRect(7, 19, 468, 8)}},
    };
    for (const auto& [label, place] : labels) {
        label->setGeometry(place.second);
        label->setTextFormat(Qt::PlainText);
        SetDialogItemId(label, place.first);
    }
    // The order here is relied on twice in OnInitDialog: the icon array is matched to it by
    // position, and the compare button must stay last because it is reached through back().
    const struct {
        int id;
        const char* tip;
    } buttons[] = {
        {IDC_OPEN, "Open"},
        {IDC_DELETE, "Delete"},
        {IDC_DELETE_ALL, "Delete All But Most Recent"},
        {IDC_EDIT_COMMENT, "Edit Comment"},
        {IDC_PUBLISH, "Make Public"},
        {IDC_REVERT, "Discard Private Versions"},
        {IDC_COMPARE, "Compare Versions"},
    };
    int x = 7;
    for (const auto& button : buttons) {
        m_buttons.push_back(addIconButton(button.id, x, QString::fromLatin1(button.tip)));
        // Buttons are 16 units wide, so a step of 18 leaves a gap of 2: they start at 7, 25, 43
        // and so on up to 115.
        x += 18;
    }
    m_report->setGeometry(DluRect(7, 50, 468, 162));
    SetDialogItemId(m_report, IDC_REPORT);
    AddButton(IDC_VERSIONS_OK, QStringLiteral("&OK"), DluRect(316, 218, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("&Cancel"), DluRect(371, 218, 50, 14));
    AddButton(IDHELP, QStringLiteral("&Help"), DluRect(426, 218, 50, 14));
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_VERSIONS_OK)), &QPushButton::clicked, this, [this] { OnOK(); });
}

VersionDLG::~VersionDLG() = default;

// The button shows an icon without text, so the tip also serves as the name for screen readers.
// The captured id is what runCommand switches on.
QToolButton* VersionDLG::addIconButton(int id, int x, const QString& tip) {
    auto* button = new QToolButton(this);
    button->setGeometry(DluRect(x, 32, 16, 14));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    SetDialogItemId(button, id);
    connect(button, &QToolButton::clicked, this, [this, id] { runCommand(id); });
    return button;
}

bool VersionDLG::OnInitDialog() {
    if (!CQuillonBaseDlg::OnInitDialog()) {
        return false;
    }
    catchForWindow(kVersionDlgUiClass, u"OnInitDialog", [&] {
        AddAnchor(IDC_VERSIONS_OK, 3);
        AddAnchor(IDCANCEL, 3);
        AddAnchor(IDHELP, 3);
        AddAnchor(IDC_REPORT, 12);
        QFont bold = font();
        bold.setBold(true);
        m_kind->setFont(bold);
        m_statusLabel->setFont(bold);
        m_kind->setText(appframe::toQString(m_model.KindLabel()));
        m_path->setText(appframe::toQString(m_model.GetFullPath()));
        // Management shows the status and the buttons; picking shows the hint and hides the
        // buttons.
        const bool management = m_model.IsManagement();
        m_statusLabel->setVisible(management);
        m_status->setVisible(management);
        m_hint->setVisible(!management);
        if (m_subprotocol) {
            m_hint->setText(QStringLiteral("Click a version to select it, then click OK button to continue configuring "
                                           "the subprotocol comparison."));
        }

        m_report->addColumn(QStringLiteral("Version"), 50, false);
        m_report->addColumn(QStringLiteral("Date"), 150, false);
        m_report->addColumn(QStringLiteral("Owner"), 100, false);
        m_report->addColumn(QStringLiteral("Status"), 75, false);
        // The first four columns take 50 + 150 + 100 + 75 = 375. A table 600 wide leaves 225 for
        // the comments; one 400 wide would leave 25, which is raised to 100.
        m_report->addColumn(QStringLiteral("Comments"), std::max(100, m_report->width() - 375), false);
        m_report->setColumnsMovable(false);
        // Only the comments are edited in place, and only where the manager lets the item change.
        m_report->setAllowEdit(management && m_model.AllowsEdits());
        QTreeView* view = m_report->view();
        // Deleting and comparing work on several rows, while picking needs exactly one version.
        view->setSelectionMode(management ? QAbstractItemView::ExtendedSelection
                                          : QAbstractItemView::SingleSelection);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        view->header()->setStretchLastSection(true);
        // A caption reads whole at any font: its column is at least as wide as it needs.
        for (int column = 0; column + 1 < view->header()->count(); ++column) {
            // The loop stops before the last column, which stretches to fill the rest and needs no
            // fixed size.
            view->header()->resizeSection(column, std::max(view->header()->sectionSize(column),
                                                           view->header()->sectionSizeHint(column)));
        }
        view->setAccessibleName(QStringLiteral("Versions"));
        // The view does not take ownership of a delegate set for a column, so the view is also
        // passed as its parent and destroys it.
        if (m_report->isAllowEdit()) {
            view->setItemDelegateForColumn(CommentsColumn,
                                           new CommentCellDelegate([this] { OnEditComments(); }, view));
        }
        // The model must have the new selection before UpdateControlStates asks it what is
        // allowed.
        connect(m_report, &grids::ReportControl::selectionChanged, this, [this] {
            syncSelection();
            UpdateControlStates();
        });
        connect(m_report, &grids::ReportControl::valueChanged, this,
                [this](grids::ReportRecord* record, grids::ReportRecordItem* item) {
                    // Changes to other cells are ignored. The record is turned into a model index
                    // by rowOf, since its place on screen depends on the sort.
                    if (record != nullptr && item == record->item(CommentsColumn)) {
                        m_model.CommentsChanged(rowOf(record), appframe::toWideString(item->caption()));
                        UpdateControlStates();
                    }
                });
        connect(view, &QTreeView::doubleClicked, this, [this](const QModelIndex&) {
            syncSelection();
            OnReportDblClicked(m_model.FocusedRow());
        });
        connect(view, &QTreeView::customContextMenuRequested, this, [this](const QPoint& at) { OnReportRClicked(at); });

        // The rows must exist before one can take the focus.
        LoadVersionRecords();
        const int preselected = m_model.PreselectedRow();
        SetFocusedRow(preselected >= 0 ? preselected : 0);
        const QStyle* style = QApplication::style();
        // One icon for each button, in the order in which the constructor created them.
        const QStyle::StandardPixmap icons[] = {QStyle::SP_DialogOpenButton,    QStyle::SP_TrashIcon,
                                                QStyle::SP_DialogDiscardButton, QStyle::SP_FileDialogDetailedView,
                                                QStyle::SP_DialogApplyButton,   QStyle::SP_BrowserReload,
                                                QStyle::SP_FileDialogContentsView};
        for (std::size_t i = 0; i < m_buttons.size(); ++i) {
            m_buttons[i]->setIcon(style->standardIcon(icons[i]));
            m_buttons[i]->setVisible(management);
        }
        // Runs after the loop, because the loop has just shown every button in management mode;
        // comparing is offered for protocols alone.
        m_buttons.back()->setVisible(management && m_model.IsProtocol());
        if (management) {
            dialogtips::Enable(*this);
        }
        if (!management) {
            // The table takes the place of the hidden buttons.
            const QRect buttonsTop = m_buttons.front()->geometry();
            QRect table = m_report->geometry();
            // setTop and setLeft move one edge and keep the opposite one, so the table grows
            // upwards over the buttons' place instead of moving.
            table.setTop(buttonsTop.top() - 1);
            table.setLeft(table.left() - 1);
            m_report->setGeometry(table);
        }
        UpdateControlStates();
    });
    return true;
}

// Rebuilds the table so that m_rows[i] belongs to m_model.Records()[i], whatever order the view
// sorts by. The report takes ownership of the records and m_rows keeps plain pointers to them, so
// the two must be cleared together. Callers set the focus again afterwards.
void VersionDLG::LoadVersionRecords() {
    m_report->resetContent();
    m_rows.clear();
    const bool editable = m_model.IsManagement() && m_model.AllowsEdits();
    for (const ComponentVersionRecord& version : m_model.Records()) {
        auto record = std::make_unique<grids::ReportRecord>();
        record->addItem(std::make_unique<VersionNumberItem>(version.version))->setEditable(false);
        record->addItem(appframe::toQString(version.registrationDate))->setEditable(false);
        record->addItem(appframe::toQString(version.registrant))->setEditable(false);
        record->addItem(appframe::toQString(version.tag))->setEditable(false);
        record->addItem(oneLine(version.comments))->setEditable(editable);
        m_rows.push_back(m_report->addRecord(std::move(record)));
    }
    m_report->populate();
}

// Gives the model index of a table record by searching m_rows. A null pointer, as for a table
// without focus, is not among them and gives -1.
int VersionDLG::rowOf(const grids::ReportRecord* record) const {
    const auto found = std::find(m_rows.begin(), m_rows.end(), record);
    return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

// The model does not watch the table, so handlers call this before they ask it about the selection
// or the focus. Rows are passed as record indexes, with -1 for no focus.
void VersionDLG::syncSelection() {
    std::vector<int> rows;
    for (const grids::ReportRecord* record : m_report->selectedRecords()) {
        rows.push_back(rowOf(record));
    }
    m_model.SetSelection(rows, rowOf(m_report->focusedRecord()));
}

// An index outside the table falls back to the first row: a focus of 4 with three rows left
// becomes 0, and so does -1. With no rows at all nothing is focused, and the model is still told
// so.
void VersionDLG::SetFocusedRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        row = 0;
    }
    if (!m_rows.empty()) {
        m_report->setFocusedRecord(m_rows[static_cast<std::size_t>(row)]);
    }
    syncSelection();
}

void VersionDLG::UpdateControlStates() {
    using D = CVersionDlgModel;
    // The buttons and the status line are hidden when picking a version, so they are refreshed in
    // management mode alone; the italics below apply to both modes.
    if (m_model.IsManagement()) {
        bool italic = false;
        // StatusLine also reports through its argument whether the line is italic, so it must be
        // called before the font is set.
        m_status->setText(appframe::toQString(m_model.StatusLine(italic)));
        QFont statusFont = font();
        statusFont.setItalic(italic);
        m_status->setFont(statusFont);
        const bool makePrivate = m_model.CanDo(D::MakePrivate);
        const bool makePublic = m_model.CanDo(D::MakePublic);
        // What opens a version is the opener's: without it nothing would happen.
        GetDlgItem(IDC_OPEN)->setEnabled(static_cast<bool>(m_actions.open) && m_model.CanDo(D::Open));
        GetDlgItem(IDC_DELETE)->setEnabled(m_model.CanDo(D::Delete));
        GetDlgItem(IDC_DELETE_ALL)->setEnabled(m_model.CanDo(D::DeleteAllButNewest));
        GetDlgItem(IDC_EDIT_COMMENT)->setEnabled(m_model.CanDo(D::EditComment));
        auto* publish = static_cast<QToolButton*>(GetDlgItem(IDC_PUBLISH));
        // One button serves both directions: it is enabled if either change is possible, and the
        // model's text tells the user which one it would be.
        publish->setEnabled(makePrivate || makePublic);
        publish->setToolTip(appframe::toQString(m_model.PublishText()));
        publish->setAccessibleName(publish->toolTip());
        GetDlgItem(IDC_REVERT)->setEnabled(m_model.CanDo(D::DiscardPrivate));
        GetDlgItem(IDC_COMPARE)->setEnabled(static_cast<bool>(m_actions.compare) && m_model.IsProtocol() &&
                                            m_model.CanDo(D::Compare));
    }
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        m_rows[row]->item(StatusColumn)->setItalic(m_model.IsStatusItalic(static_cast<int>(row)));
        m_rows[row]->item(CommentsColumn)->setItalic(m_model.IsCommentItalic(static_cast<int>(row)));
    }
    m_report->view()->viewport()->update();
}

// Buttons send their control ids and the context menu sends the model's command numbers; both lead
// to the same handler. Editing a comment and comparing have a button id alone here. An unknown
// command does nothing.
void VersionDLG::runCommand(int command) {
    switch (command) {
        case IDC_OPEN:
        case CVersionDlgModel::kOpenCommand:
            OnOpenSelected();
            break;
        case IDC_DELETE:
        case CVersionDlgModel::kDeleteCommand:
            OnDeleteSelected();
            break;
        case IDC_DELETE_ALL:
        case CVersionDlgModel::kDeleteAllCommand:
            OnDeleteAll();
            break;
        case IDC_EDIT_COMMENT:
            OnEditComments();
            break;
        case IDC_PUBLISH:
        case CVersionDlgModel::kPublishCommand:
            OnPublish();
            break;
        case IDC_REVERT:
        case CVersionDlgModel::kRevertCommand:
            OnRevertLock();
            break;
        case IDC_COMPARE:
            OnCompare();
            break;
        default:
            break;
    }
}

void VersionDLG::reportFailure(const char16_t* handler, const std::function<void()>& body) {
    catchForWindow(kVersionDlgUiClass, handler, body);
}

void VersionDLG::OnOpenSelected() {
    reportFailure(u"OnOpenSelected", [&] {
        syncSelection();
        if (m_model.FocusedRow() < 0) {
            // Thrown inside the body, so it goes through reportFailure like an error raised by the
            // model.
            throw kestrel::Exception(u"No row has focus!");
        }
        OpenSelectedComponent(m_model.FocusedRow());
    });
}

void VersionDLG::OpenSelectedComponent(int row) {
    // A null result means that the version may be opened; otherwise the text is the reason shown
    // to the user.
    if (const char16_t* refusal = m_model.OpenRefusal(row)) {
        askPlain(this, refusal, QMessageBox::Ok, appframe::MessageIcon::Information);
        return;
    }
    if (m_actions.open && row >= 0 && row < static_cast<int>(m_model.Records().size())) {
        // The opener receives the version number, not the row: the two differ as soon as versions
        // have been deleted.
        m_actions.open(m_model.Records()[static_cast<std::size_t>(row)].version);
    }
}

void VersionDLG::OnDeleteSelected() {
    reportFailure(u"OnDeleteSelected", [&] {
        syncSelection();
        // Asked again here, although the button is disabled when deleting is not allowed, because
        // the handler has other callers, such as the Delete key.
        if (!m_model.CanDo(CVersionDlgModel::Delete)) {
            return;
        }
        // The model picks the row to focus next, counted in the records as they are after the
        // deletion, so it is applied once the table has been reloaded.
        const int focus = m_model.DeleteSelected();
        LoadVersionRecords();
        SetFocusedRow(focus);
        UpdateControlStates();
    });
}

void VersionDLG::OnDeleteAll() {
    reportFailure(u"OnDeleteAll", [&] {
        syncSelection();
        if (!m_model.CanDo(CVersionDlgModel::DeleteAllButNewest)) {
            return;
        }
        m_model.DeleteAll();
        LoadVersionRecords();
        // The old indexes mean nothing after this deletion, so the focus goes to the first row.
        SetFocusedRow(0);
        UpdateControlStates();
    });
}

// Reached from the toolbar button and from the "..." button of the cell editor, which has already
// stored the typed line by then. The text dialog works on the full comment, while the cell shows
// its one-line form.
void VersionDLG::OnEditComments() {
    reportFailure(u"OnEditComments", [&] {
        syncSelection();
        const int row = m_model.FocusedRow();
        if (row < 0 || !m_model.CanDo(CVersionDlgModel::EditComment)) {
            return;
        }
        const ComponentVersionRecord& record = m_model.Records()[static_cast<std::size_t>(row)];
        WideString caption;
        caption.format(u"Comments on %ls, version %d:", m_model.GetFullPath().c_str(), record.version);
        CTextDlg editor(record.comments, caption, WideString(u""), nullptr, this);
        // Apply shows the text in the cell; the record takes it only when the editor is confirmed.
        grids::ReportRecordItem* cell = m_rows[static_cast<std::size_t>(row)]->item(CommentsColumn);
        editor.SetNotifyTarget(
            [this, cell](const AppliedText& applied) {
                cell->setCaption(oneLine(applied.text));
                cell->setItalic(true);
                m_report->view()->viewport()->update();
            },
            cell);
        editor.DoModal();
        // The record is updated before the caption is read back from it, so after a save the cell
        // shows the new text.
        if (editor.WasSaved()) {
            m_model.CommentsChanged(row, editor.GetText());
        }
        // A cancelled editor leaves the record as it was: the cell shows the record's text again.
        cell->setCaption(oneLine(m_model.Records()[static_cast<std::size_t>(row)].comments));
        // Sets the italics from the model again, which also undoes the italics of an Apply that
        // was followed by Cancel.
        UpdateControlStates();
    });
}

void VersionDLG::OnPublish() {
    reportFailure(u"OnPublish", [&] {
        syncSelection();
        // Remembered before the reload, which replaces the rows, so that the user stays on the
        // same version.
        const int focused = m_model.FocusedRow();
        m_model.Publish();
        LoadVersionRecords();
        SetFocusedRow(focused);
        UpdateControlStates();
    });
}

void VersionDLG::OnRevertLock() {
    reportFailure(u"OnRevertLock", [&] {
        syncSelection();
        if (!m_model.CanDo(CVersionDlgModel::DiscardPrivate)) {
            return;
        }
        // The question is asked when the model finds it necessary, and any answer but Yes leaves
        // everything as it was.
        if (m_model.RevertNeedsQuestion() &&
            askPlain(this, CVersionDlgModel::kRevertQuestion, QMessageBox::Yes | QMessageBox::No,
                     appframe::MessageIcon::Question) != QMessageBox::Yes) {
            return;
        }
        m_model.RevertLock();
        LoadVersionRecords();
        SetFocusedRow(0);
        UpdateControlStates();
    });
}

void VersionDLG::OnCompare() {
    reportFailure(u"OnCompare", [&] {
        syncSelection();
        if (!m_model.IsProtocol() || !m_model.CanDo(CVersionDlgModel::Compare) || !m_actions.compare) {
            return;
        }
        // Reading two entries relies on the Compare check above to let through a selection of two
        // versions.
        const std::vector<int>& rows = m_model.SelectedRows();
        const int first = m_model.Records()[static_cast<std::size_t>(rows[0])].version;
        const int second = m_model.Records()[static_cast<std::size_t>(rows[1])].version;
        // The higher number goes first whatever the order of selection: rows with versions 3 and 7
        // give compare(7, 3). The dialog closes through OnOK when the callback returns true and
        // stays open otherwise.
        if (m_actions.compare(std::max(first, second), std::min(first, second))) {
            OnOK();
        }
    });
}

// A double click opens the version when managing; when picking, it accepts the version as the OK
// button would.
void VersionDLG::OnReportDblClicked(int row) {
    if (row < 0) {
        return;
    }
    if (m_model.IsManagement()) {
        OpenSelectedComponent(row);
    } else {
        OnOK();
    }
}

void VersionDLG::OnReportRClicked(const QPoint& at) {
    if (!m_model.IsManagement()) {
        return;
    }
    reportFailure(u"OnReportRClicked", [&] {
        const QModelIndex index = m_report->view()->indexAt(at);
        syncSelection();
        if (index.isValid()) {
            const int row = index.row();
            const std::vector<int>& selected = m_model.SelectedRows();
            if (std::find(selected.begin(), selected.end(), row) == selected.end()) {
                SetFocusedRow(row);
            }
        }
        QMenu menu(this);
        for (const CVersionDlgModel::MenuItem& item : m_model.ContextMenu()) {
            if (item.command == CVersionDlgModel::kSeparator) {
                menu.addSeparator();
                continue;
            }
            QAction* action = menu.addAction(appframe::toQString(item.text));
            // Opening also needs the callback, as it does for the toolbar button. The command
            // travels in the action's data and is read back after the menu closes.
            action->setEnabled(item.enabled && (item.command != CVersionDlgModel::kOpenCommand || m_actions.open));
            action->setData(item.command);
        }
        // The position comes in viewport coordinates, so the viewport maps it to the screen. The
        // result is null when the menu is dismissed, and then nothing runs.
        if (const QAction* chosen = menu.exec(m_report->view()->viewport()->mapToGlobal(at))) {
            runCommand(chosen->data().toInt());
        }
    });
}

// Delete and Ctrl+X remove the selected versions, but not when a single record is left. In
// management mode these keys end here even if nothing may be deleted; when picking they go on to
// the base dialog. Ctrl must be the sole modifier of X, so Ctrl+Shift+X is passed on.
void VersionDLG::keyPressEvent(QKeyEvent* event) {
    const bool deleting = event->key() == Qt::Key_Delete ||
                          (event->key() == Qt::Key_X && event->modifiers() == Qt::ControlModifier);
    if (deleting && m_model.IsManagement()) {
        syncSelection();
        if (m_model.Records().size() > 1 && m_model.CanDo(CVersionDlgModel::Delete)) {
            OnDeleteSelected();
        }
        return;
    }
    CQuillonBaseDlg::keyPressEvent(event);
}

void VersionDLG::OnOK() {
    // The table's last selection is handed over first, since the model's Ok works from it.
    syncSelection();
    WideString error;
    // On a refusal the model's message is shown and the dialog stays open, so the user can correct
    // the choice or cancel.
    if (!m_model.Ok(error)) {
        askPlain(this, error.c_str(), QMessageBox::Ok, appframe::MessageIcon::Error);
        return;
    }
    EndDialog(IDOK);
}

void VersionDLG::OnCancel() {
    if (m_model.CancelNeedsQuestion()) {
        const int answer = askPlain(this, CVersionDlgModel::kUnsavedQuestion,
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                    appframe::MessageIcon::Question);
        if (answer == QMessageBox::Yes) {
            // Saving goes through the same path as OK, so a refusal there keeps the dialog open.
            OnOK();
            return;
        }
        // Cancel, or closing the question without an answer, returns to the dialog; No goes on to
        // discard the changes.
        if (answer != QMessageBox::No) {
            return;
        }
    }
    // The model drops its pending changes before the dialog ends. This is also reached without a
    // question when there is nothing to ask about.
    m_model.Discard();
    EndDialog(IDCANCEL);
}

// Opens the dialog in management mode with no version preselected. DoModal returns once the dialog
// is closed, so the dialog can live on the stack.
void ShowVersionsDialog(CComponentVersionMgr& versions, QWidget* parent, VersionDLG::Actions actions) {
    VersionDLG dialog(versions, parent, 1, -1, false, std::move(actions));
    dialog.DoModal();
}
