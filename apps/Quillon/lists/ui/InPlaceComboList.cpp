// The type-ahead combo editor and its pop-up of suggestions.
#include "lists/ui/InPlaceComboList.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include "appframe/Text.h"
#include "core/model/QNVisualStyle.h"
#include "dialogs/ui/DialogAnchorLayout.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrelCore/CatchProtocol.h"
#include "lists/ui/ListCtrlBase.h"

// ---- CInPlaceComboRows

CInPlaceComboRows::CInPlaceComboRows(CInPlaceComboList* editor, QObject* parent)
    : QAbstractListModel(parent), m_editor(editor) {}

// Runs a line edit over a list cell together with a pop-up of suggestions that narrows as the user
// types. The editor owns the hit list; the model and the pop-up read it through the editor and
// keep no copy, so a change of the text means a new seed, a refill and a new placement. Keyboard
// focus stays in the edit, which steps through the pop-up with the arrow keys. Enter, Escape, loss
// of focus and a click on a suggestion all end in CommitChange, which posts one result to the list
// and disposes of both windows.
int CInPlaceComboRows::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    // With no hits there is still one row, which carries the hint: 0 hits give 1 row, 5 hits give
    // 5.
    return std::max(1, m_editor->HitList().GetHitCount());
}

QVariant CInPlaceComboRows::data(const QModelIndex& index, int role) const {
    const bool hint = m_editor->HitList().GetHitCount() == 0;
    switch (role) {
    case Qt::DisplayRole:
        return appframe::toQString(hint ? m_editor->GetHint() : m_editor->HitList().GetHitAt(index.row()));
    case Qt::ForegroundRole:
        // An empty variant leaves the colour of ordinary rows to the view's palette.
        return hint ? QVariant(m_hintColour) : QVariant();
    case Qt::SizeHintRole:
        // Only the height matters; it is the editor's height, set by RepopulateList.
        return QSize(0, m_rowHeight);
    default:
        return QVariant();
    }
}

Qt::ItemFlags CInPlaceComboRows::flags(const QModelIndex&) const {
    // The hint row has no flags, so it can be neither selected nor clicked as a suggestion.
    return m_editor->HitList().GetHitCount() == 0 ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void CInPlaceComboRows::Refill() {
    // The rows live in the editor's hit list, so there is nothing to change between the two calls;
    // the reset makes the view read them again and drops the selection.
    beginResetModel();
    endResetModel();
}

// ---- CInPlaceCombo_List

CInPlaceCombo_List::CInPlaceCombo_List(CInPlaceComboList* editor, QWidget* ownerWindow)
    : QListView(ownerWindow), m_editor(editor), m_rows(new CInPlaceComboRows(editor, this)) {
    SetDialogItemId(this, CInPlaceComboList::IDC_DROPDOWN);
    // A tool-tip kind of window is never activated: the window that holds the list stays active.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setFont(ownerWindow->font());
    QPalette colours = palette();
    colours.setColor(QPalette::Base, CellColor(QNVisualStyle::Get().editorBackColor));
    colours.setColor(QPalette::Text, colours.color(QPalette::WindowText));
    colours.setColor(QPalette::Highlight, colours.color(QPalette::Light));
    // Same colour as normal text, so a selected row differs by its background alone.
    colours.setColor(QPalette::HighlightedText, colours.color(QPalette::WindowText));
    setPalette(colours);
    m_rows->SetHintColour(colours.color(QPalette::Disabled, QPalette::Text));
    // Setting the model also creates the selection model that GetSelectedIndex and SelectItem use.
    setModel(m_rows);
}

void CInPlaceCombo_List::RepopulateList() {
    // Every keystroke refills the list: one reset, one repaint.
    m_rows->SetRowHeight(m_editor->height());
    m_rows->Refill();
}

// True when the single row shown is the hint, not when it is a suggestion.
bool CInPlaceCombo_List::IsSuggestionRow() const { return m_editor->HitList().GetHitCount() == 0; }

// Includes the hint row, so the result is at least 1.
int CInPlaceCombo_List::count() const { return m_rows->rowCount(); }

QString CInPlaceCombo_List::RowText(int row) const { return m_rows->data(m_rows->index(row), Qt::DisplayRole).toString(); }

QRect CInPlaceCombo_List::RowRect(int row) const { return visualRect(m_rows->index(row)); }

Qt::ItemFlags CInPlaceCombo_List::RowFlags(int row) const { return m_rows->flags(m_rows->index(row)); }

QColor CInPlaceCombo_List::RowForeground(int row) const {
    return m_rows->data(m_rows->index(row), Qt::ForegroundRole).value<QColor>();
}

int CInPlaceCombo_List::GetSelectedIndex() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

int CInPlaceCombo_List::GetNextIndex(int current, bool down) const {
    if (IsSuggestionRow()) {
        return -1;
    }
    // Stepping off either end gives -1, no selection. With three hits, Down from none goes to 0
    // and Up from none to 2; Down from 2 and Up from 0 both give -1.
    const int next = current < 0 ? (down ? 0 : count() - 1) : current + (down ? 1 : -1);
    return next >= count() ? -1 : next;
}

void CInPlaceCombo_List::SelectItem(int index) {
    const QModelIndex row = m_rows->index(index);
    if (!row.isValid()) {
        return;
    }
    scrollTo(row);
    selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
}

kestrel::WideString CInPlaceCombo_List::GetSelectedText() {
    const int index = GetSelectedIndex();
    if (index < 0) {
        // A click that selected nothing, such as one on the hint, counts as an escape, so that
        // CommitChange does not take the empty text as a choice.
        m_escape = true;
        return kestrel::WideString(u"");
    }
    if (IsSuggestionRow()) {
        return kestrel::WideString(u"");
    }
    return m_editor->HitList().GetHitAt(index);
}

void CInPlaceCombo_List::mousePressEvent(QMouseEvent* event) {
    kestrel::guardedCatch(u"CInPlaceCombo_List", u"OnLButtonDown", [&] {
        // The base class selects the row under the mouse first; the commit below reads that
        // selection.
        QListView::mousePressEvent(event);
        m_escape = false;
        m_editor->CommitFromDropDown();
    });
}

// ---- CInPlaceComboList

CInPlaceComboList::CInPlaceComboList(CListCtrlBase* list, int row, int column,
                                     const kestrel::Array<kestrel::WideString>& suggestions,
                                     const kestrel::WideString& text, InPlaceComboOwner* owner)
    : QLineEdit(list), m_list(list), m_row(row), m_column(column), m_initialText(text), m_owner(owner) {
    SetDialogItemId(this, CListCtrlBase::IDC_INPLACE_COMBO);
    setFrame(false);
    m_hits.SetFullList(suggestions);
    // The hits already match the initial text, so Create can show the pop-up without refining.
    m_hits.SetSeed(text.c_str());
}

// The pop-up's parent is the list, not this editor, so it would otherwise outlive the editor.
// Deleting null does nothing.
CInPlaceComboList::~CInPlaceComboList() { delete m_dropDown.data(); }

QRect CInPlaceComboList::CalculateEditorPosition() const {
    ListRect cell;
    m_list->GetCellRect(m_row, m_column, cell);
    // The edit is inset to leave the cell's border visible: a cell with left 100, top 20 and right
    // 200 gives left 102, top 21 and right 199.
    cell.left += 2;
    cell.top += 1;
    cell.right -= 1;
    return ToQRect(cell);
}

void CInPlaceComboList::Create() {
    kestrel::guarded(u"CInPlaceComboList", u"Create", [&] {
        // The geometry is set first because RepopulateList takes the row height from the editor's
        // height.
        setGeometry(CalculateEditorPosition());
        setFont(m_list->font());
        show();
        raise();
        m_dropDown = new CInPlaceCombo_List(this, m_list);
        m_dropDown->RepopulateList();
        RepositionList();
        m_dropDown->show();
        setText(appframe::toQString(m_initialText));
        FocusAndSelect(0, -1);
        // Connected after setText, so the initial text does not trigger a refill.
        connect(this, &QLineEdit::textChanged, this, [this] { RefineHitList(); });
        // Until this is set, focusOutEvent ignores focus changes, so one during creation cannot
        // end the edit.
        m_ready = true;
    });
}

void CInPlaceComboList::FocusAndSelect(int start, int end) {
    setFocus(Qt::OtherFocusReason);
    // A negative end selects the whole text. NavigateList passes the text's length twice, which
    // puts the caret at the end with nothing selected.
    if (end < 0) {
        selectAll();
    } else {
        setSelection(start, end - start);
        setCursorPosition(end);
    }
}

kestrel::WideString CInPlaceComboList::GetHint() const {
    // Tells suggestions that do not match the typed text from a cell that has none at all.
    if (m_hits.GetFullCount() > 0) {
        return kestrel::WideString(m_column == 0 ? u"No suggested metadata" : u"No suggested value");
    }
    return kestrel::WideString(m_column == 0 ? u"No predefined metadata" : u"No avaiable value to suggestion");
}

void CInPlaceComboList::RefineHitList() {
    // While NavigateList writes a hit into the edit, the text change must not refine: the list
    // would shrink to that hit and lose its selection.
    if (m_navigating || m_dropDown == nullptr) {
        return;
    }
    kestrel::guarded(u"CInPlaceComboList", u"RefineHitList", [&] {
        m_hits.SetSeed(appframe::wideText(text()));
        m_dropDown->RepopulateList();
        RepositionList();
    });
}

void CInPlaceComboList::RepositionList() {
    if (m_dropDown == nullptr) {
        return;
    }
    // Both rectangles are in screen coordinates because the pop-up is a window of its own.
    const QRect edit(mapToGlobal(QPoint(0, 0)), size());
    const QRect owner(m_list->mapToGlobal(m_list->contentsRect().topLeft()), m_list->contentsRect().size());
    const ComboListPlacement placement = CListGeometry::PlaceComboList(
        ToListRect(edit), ToListRect(owner), m_dropDown->count());
    if (placement.editRaised) {
        // The shift starts from the cell's position, not the current one, so repeated calls do not
        // move the edit further up.
        setGeometry(CalculateEditorPosition().translated(0, -1));
    }
    m_dropDown->setGeometry(ToQRect(placement.rect));
}

void CInPlaceComboList::SetNextCell(int row, int column) {
    // Kept until CommitChange copies it into the result, so it has to be called before the edit
    // ends.
    m_nextRow = row;
    m_nextColumn = column;
}

void CInPlaceComboList::NavigateList(bool down) {
    if (m_dropDown == nullptr || m_dropDown->count() == 0) {
        return;
    }
    const int next = m_dropDown->GetNextIndex(m_dropDown->GetSelectedIndex(), down);
    if (next < 0) {
        // The text stays when the selection is dropped: after the last hit, one more Down leaves
        // that hit in the edit, and the next Down starts at the first row again.
        m_dropDown->clearSelection();
    } else {
        m_dropDown->SelectItem(next);
        m_navigating = true;
        setText(appframe::toQString(m_hits.GetHitAt(next)));
        m_navigating = false;
    }
    FocusAndSelect(static_cast<int>(text().size()), static_cast<int>(text().size()));
}

void CInPlaceComboList::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape || IsEnterKey(key)) {
        // Must be set before the focus moves: setFocus runs focusOutEvent at once, and the commit
        // there reads m_cancel.
        m_cancel = key == Qt::Key_Escape;
        m_list->setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
        NavigateList(key == Qt::Key_Down);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CInPlaceComboList::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Ignores focus loss during creation, after a commit, and to a pop-up such as the edit's
    // context menu.
    if (!m_ready || m_committed || event->reason() == Qt::PopupFocusReason) {
        return;
    }
    kestrel::guardedCatch(u"CInPlaceComboList", u"OnKillFocus", [&] {
        const QWidget* gaining = QApplication::focusWidget();
        // Leaving by way of the Cancel button marks the result as cancelled although Escape was
        // not pressed.
        if (gaining != nullptr && GetDialogItemId(gaining) == CQuillonBaseDlg::IDCANCEL) {
            m_cancelButton = true;
        }
        if (event->reason() != Qt::MouseFocusReason) {
            CommitChange(false);
            return;
        }
        // A click moves the focus before the clicked window sees the click: the edit ends once the
        // click has been handled, so that the list can name the cell clicked next.
        QMetaObject::invokeMethod(
            this,
            [this] {
                kestrel::guardedCatch(u"CInPlaceComboList", u"OnKillFocus", [&] {
                    // Asked again because the edit may have been committed between the click and
                    // this queued call.
                    if (!m_committed) {
                        CommitChange(false);
                    }
                });
            },
            Qt::QueuedConnection);
    });
}

void CInPlaceComboList::CommitFromDropDown() {
    if (m_committed) {
        return;
    }
    CommitChange(true);
    // The edit loses focus here, but m_committed is already set, so no second result is posted.
    m_list->setFocus(Qt::MouseFocusReason);
}

void CInPlaceComboList::CommitChange(bool fromDropDown) {
    // Set before anything else, since hiding the focused edit below causes another focus loss.
    m_committed = true;
    auto result = std::make_unique<InPlaceComboResult>();
    bool cancelled = m_cancel;
    if (fromDropDown) {
        result->text = m_dropDown->GetSelectedText();
        // Read after GetSelectedText, which may set the escape state. For a click in the pop-up it
        // replaces m_cancel.
        cancelled = m_dropDown->Escaped();
    } else {
        result->text = appframe::toWideString(text());
    }
    result->row = m_row;
    result->column = m_column;
    result->flags = cancelled || m_cancelButton ? 4 : 0;
    result->nextRow = m_nextRow;
    result->nextColumn = m_nextColumn;
    m_list->PostComboResult(std::move(result));
    // The windows go now; the object once the event loop comes back to it.
    hide();
    if (m_dropDown != nullptr) {
        m_dropDown->hide();
        // Deferred because the commit may be running inside the pop-up's own mousePressEvent.
        m_dropDown->deleteLater();
    }
    if (m_owner != nullptr) {
        // The owner lets go of its pointer before the editor is deleted.
        m_owner->SetActiveCombo(nullptr);
    }
    deleteLater();
}
