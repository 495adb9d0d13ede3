// CExplorerSearchCombo: the search box's keys, colours, focus and the drop-down list's place.
#include "explorer/ui/ExplorerSearchCombo.h"

#include <algorithm>

#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include "appframe/Text.h"
#include "connection/model/ComponentDefStruct.h"
#include "explorer/model/SearchHitList.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Reported by the guarded calls of all three classes in this file; several handlers put their own
// class into the method name instead.
constexpr const char16_t* kComboClass = u"CExplorerSearchCombo";
constexpr int kSearchRowHeight = 18;
// Shown behind white text while the search finds nothing; see CSearchEdit::Update.
const QColor kNotFoundBackground(255, 127, 80);

}  // namespace

// ---- CSearchEdit

CSearchEdit::CSearchEdit(CExplorerSearchCombo& combo, QWidget* parent) : QLineEdit(parent), m_combo(combo) {
    setObjectName(QStringLiteral("SearchEdit%1").arg(Id));
    setToolTip(QStringLiteral("Type to search for components and protocols"));
    setAccessibleName(QStringLiteral("Search"));
    // textChanged also fires when code changes the text. The resetting flag keeps the clear() in
    // CExplorerSearchCombo::Reset from starting a search of its own.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_combo.IsResetting()) {
            kestrel::guardedCatch(kComboClass, u"OnChangeSearch", [&] { m_combo.GetOwner().OnSearchTextChanged(); });
        }
    });
    Update(true);
}

// Switches between black on white and white on the not-found colour. Only these two palette roles
// are replaced; the others stay as they were.
void CSearchEdit::Update(bool found) {
    m_found = found;
    QPalette colours = palette();
    colours.setColor(QPalette::Text, found ? QColor(Qt::black) : QColor(Qt::white));
    colours.setColor(QPalette::Base, found ? QColor(Qt::white) : kNotFoundBackground);
    setPalette(colours);
}

// Tab never moves the focus out of the box: it takes the search to the next pane.
bool CSearchEdit::event(QEvent* event) {
    // Qt uses Tab for focus travel inside QWidget::event, before keyPressEvent would see it, so
    // the key has to be taken out here and passed on by hand.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QLineEdit::event(event);
}

void CSearchEdit::keyPressEvent(QKeyEvent* event) {
    // Stays false if handleKey throws, so the key then still gets the line edit's normal
    // treatment.
    bool handled = false;
    kestrel::guardedCatch(kComboClass, u"CSearchEdit::PreTranslateMessage", [&] { handled = handleKey(event); });
    if (!handled) {
        QLineEdit::keyPressEvent(event);
    }
}

// Returns true when the key is used up and must not reach QLineEdit. Up and Down are used up even
// when there is nothing to move to.
bool CSearchEdit::handleKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Tab:
        m_combo.GetOwner().MoveSearchToNextPane();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        CommitSearch(true);
        return true;
    case Qt::Key_Escape:
        // With the list closed, Escape has nothing to cancel here and goes on to the base class.
        if (!m_combo.IsListVisible()) {
            return false;
        }
        CommitSearch(false);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        NavigateSearch(event->key() == Qt::Key_Down);
        return true;
    case Qt::Key_A:
        // Without Ctrl this is the plain letter, which the line edit must receive as typing.
        if ((event->modifiers() & Qt::ControlModifier) == 0) {
            return false;
        }
        selectAll();
        return true;
    default:
        return false;
    }
}

// Ends a search by Enter (true) or Escape (false). With the list closed, Enter opens the owner's
// selected item and Escape does nothing. With it open, Enter hands over to the view, while Escape
// closes the list or, under KeepSelection, only moves the focus and drops the flag. Every path
// with an open list ends with the focus back in the edit.
void CSearchEdit::CommitSearch(bool enter) {
    iExplorerSearchOwner& owner = m_combo.GetOwner();
    if (!m_combo.IsListVisible()) {
        if (enter) {
            owner.OpenSelectedItem();
        }
        return;
    }
    if (enter) {
        if (owner.IsFlatView()) {
            owner.FocusView();
        } else {
            // Read before the list is left. With no row selected, LeaveListForTree(true) falls
            // back to the first hit, which is then revealed but not opened; only a row that was
            // really selected is opened.
            const bool rowSelected = m_combo.GetList().GetSelectedRow() >= 0;
            m_combo.LeaveListForTree(true);
            owner.FocusView();
            if (rowSelected) {
                owner.OpenSelectedItem();
            }
        }
    } else if (m_combo.GetFlag(CExplorerSearchCombo::KeepSelection)) {
        owner.FocusView();
        // Cleared only after the focus has been moved: focusOutEvent tests the same flag, and
        // without it would close the list.
        m_combo.ClearFlags(CExplorerSearchCombo::KeepSelection);
    } else {
        m_combo.ShowList(false);
    }
    // Start 0 with end -1 selects the whole text, so the next typed character replaces the old
    // search.
    m_combo.SetFocus(0, -1);
}

// Arrow keys walk the rows of an open list. With the list closed they ask the owner for the next
// or previous hit.
void CSearchEdit::NavigateSearch(bool down) {
    if (m_combo.IsListVisible()) {
        m_combo.NavigateSearchCombo(down);
    } else {
        m_combo.GetOwner().FindNextItem(down, false);
    }
}

void CSearchEdit::focusInEvent(QFocusEvent* event) {
    // Focus changes caused by Reset itself are not reported to the owner.
    if (m_combo.IsResetting()) {
        return;
    }
    QLineEdit::focusInEvent(event);
    kestrel::guardedCatch(kComboClass, u"CSearchEdit::OnSetFocus", [&] { m_combo.GetOwner().OnSearchFocused(); });
}

void CSearchEdit::focusOutEvent(QFocusEvent* event) {
    kestrel::guardedCatch(kComboClass, u"CSearchEdit::OnKillFocus", [&] {
        // While the flag is set, losing the focus leaves the list as it is. Every branch still
        // calls the base handler, so the line edit can finish its own focus handling.
        if (m_combo.GetFlag(CExplorerSearchCombo::KeepSelection)) {
            QLineEdit::focusOutEvent(event);
            selectAll();
            return;
        }
        // The list's own window coming up (where the platform activates it) leaves it open.
        if (event->reason() == Qt::ActiveWindowFocusReason && QApplication::activeWindow() == &m_combo.GetList()) {
            QLineEdit::focusOutEvent(event);
            return;
        }
        // A click elsewhere closes the list; the tree that took the focus shows the chosen hit.
        if (m_combo.IsListVisible()) {
            // False means that only a row really selected is revealed; a click into the tree does
            // not jump to the first hit.
            if (m_combo.GetOwner().TreeHasFocus()) {
                m_combo.LeaveListForTree(false);
            } else {
                m_combo.ShowList(false);
            }
        }
        QLineEdit::focusOutEvent(event);
        selectAll();
    });
}

// A click into a box that still holds a search brings its list back. This needs some text, a view
// that is not flat and at least one hit, which is also why the box can be coloured as found. The
// base class goes first, so the click has already placed the cursor.
void CSearchEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    kestrel::guardedCatch(kComboClass, u"OnLButtonDown", [&] {
        CSearchListBox& list = m_combo.GetList();
        if (!text().isEmpty() && !m_combo.GetOwner().IsFlatView() && list.GetRows().GetRowCount() > 0) {
            m_combo.UpdateSearchCombo(true, true);
        }
    });
}

// ---- CSearchListBox

CSearchListBox::CSearchListBox(CExplorerSearchCombo& combo, iSearchPane& pane, CSearchHitList& hits, QWidget* owner)
    : CSearchListBase(pane, hits, owner), m_combo(combo) {
    setObjectName(QStringLiteral("SearchList%1").arg(Id));
    // A floating list over the main window that never takes activation or the keyboard focus: the
    // edit keeps both while the user walks the rows.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // GetSelectedRow looks at the first selected item only, which is enough because one row at
    // most can be selected.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHeaderHidden(true);
    setColumnCount(1);
    // Long names get room by a wider window, worked out in GetFindListLocation, instead of by
    // scrolling sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragEnabled(false);
    hide();
}

// Rebuilds the rows from the hit list, measures them and selects the first row that can be chosen.
// Painting is off meanwhile, so a long list is not drawn row by row.
bool CSearchListBox::RepopulateList(bool redraw) {
    return kestrel::guarded(kComboClass, u"RepopulateList", [&] {
        setUpdatesEnabled(false);
        RemoveAllItems();
        std::vector<QString> names;
        // The hit list keeps the position of this walk itself, so nothing inside the loop may
        // start another walk over the same hits.
        for (HitListStruct* hit = m_hits.GetFirstHit(); hit != nullptr; hit = m_hits.GetNextHit()) {
            QTreeWidgetItem* row = AddHitRow(hit->info.kind, false, false, hit->item);
            // The image callback is optional; without it the rows have no icons.
            if (m_images) {
                row->setIcon(0, m_images(*hit->item));
            }
            names.push_back(row->text(0));
        }
        FlushRows();
        m_widest = widestOf(names);
        // Descriptive rows cannot be chosen. If row 0 is one and row 1 is a hit, row 1 is
        // selected; if all rows are descriptive, the result equals the row count and nothing is
        // selected.
        const int first = GetValidSelectCandidate(0, false);
        if (first >= 0 && first < topLevelItemCount()) {
            topLevelItem(first)->setSelected(true);
            setCurrentItem(topLevelItem(first));
        }
        setUpdatesEnabled(true);
        // UpdateSearchCombo passes false, since it still has to place the list and asks for the
        // repaint itself afterwards.
        if (redraw) {
            viewport()->repaint();
        }
        return true;
    });
}

// The widest name's width and room for the icon. Measuring tens of thousands of names costs more
// than a keystroke may: only the longest names (by characters) are measured, among which the
// widest one lies but for names of very unequal letters.
int CSearchListBox::widestOf(std::vector<QString>& names) const {
    constexpr std::size_t kMeasured = 64;
    if (names.size() > kMeasured) {
        // Brings the 64 longest names to the front without sorting the rest. This reorders and
        // then cuts the caller's vector, so it no longer matches the rows afterwards.
        std::nth_element(names.begin(), names.begin() + kMeasured, names.end(),
                         [](const QString& a, const QString& b) { return a.size() > b.size(); });
        names.resize(kMeasured);
    }
    const QFontMetrics metrics(font());
    // Stays 0 for an empty list, which GetFindListLocation takes as no width to allow for.
    int widest = 0;
    for (const QString& name : names) {
        widest = std::max(widest, metrics.horizontalAdvance(name) + 25);
    }
    return widest;
}

int CSearchListBox::GetSelectedRow() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.front());
}

// A row number and a hit number are not interchangeable, so the selected row is converted before
// it is used with the hit list. -1 means that no row is selected.
int CSearchListBox::GetSelectedItemIndexInHitList() const {
    const int row = GetSelectedRow();
    return row < 0 ? -1 : ListIndexToHitIndex(row);
}

// Steps over descriptive rows in the given direction and may run off the list, so callers must
// check the range. Going up from a descriptive row 0 gives -1; going down from row 3 of five, with
// rows 3 and 4 descriptive, gives 5.
int CSearchListBox::GetValidSelectCandidate(int row, bool upward) const {
    while (row >= 0 && row < topLevelItemCount() && IsDescriptiveRow(row)) {
        row += upward ? -1 : 1;
    }
    return row;
}

// A platform that activates every window it shows (or a click on the list) gives the activation
// back to the main window, so the keys keep reaching the edit.
bool CSearchListBox::event(QEvent* event) {
    const bool handled = CSearchListBase::event(event);
    if (event->type() == QEvent::WindowActivate && parentWidget() != nullptr) {
        parentWidget()->window()->activateWindow();
    }
    return handled;
}

void CSearchListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base class handles the click first, and the selection is read only after that.
    CSearchListBase::mouseDoubleClickEvent(event);
    kestrel::guardedCatch(kComboClass, u"CSearchListBox::OnLButtonDblClk", [&] {
        if (GetSelectedRow() < 0) {
            return;
        }
        // The hit is revealed first, so that the open request that follows finds it as the owner's
        // selected item.
        m_combo.LeaveListForTree(false);
        m_combo.GetOwner().FocusView();
        m_combo.GetOwner().OpenSelectedItem();
    });
}

// ---- CExplorerSearchCombo

CExplorerSearchCombo::CExplorerSearchCombo(iExplorerSearchOwner& owner, iSearchPane& pane, CSearchHitList& hits,
                                           QWidget* paneWidget)
    : QObject(paneWidget), m_owner(owner) {
    // Edit and list are children of the pane widget, so Qt deletes them with it and the destructor
    // has nothing to free. The edit receives a reference to a combo still under construction,
    // which it only stores and uses in later events.
    m_edit = new CSearchEdit(*this, paneWidget);
    m_edit->setFont(paneWidget->font());
    // The height counted for each list row, used to size the drop-down: a font height of 15 gives
    // 18. The edit itself has a fixed height that does not depend on the font.
    m_rowHeight = QFontMetrics(m_edit->font()).height() + 3;
    m_edit->setFixedHeight(kSearchRowHeight);
    m_list = new CSearchListBox(*this, pane, hits, paneWidget);
    m_list->setFont(paneWidget->font());
}

CExplorerSearchCombo::~CExplorerSearchCombo() = default;

void CExplorerSearchCombo::UpdateSearchCombo(bool showList, bool found) {
    kestrel::guarded(kComboClass, u"UpdateSearchCombo", [&] {
        if (showList) {
            // The rows come first because the place of the list depends on their number and widest
            // name, and the column width comes last because it depends on the list's final width.
            m_list->RepopulateList(false);
            m_list->setGeometry(GetFindListLocation());
            m_list->setColumnWidth(0, std::max(0, m_list->width() - 3));
            m_list->viewport()->update();
            if (!m_list->isVisible()) {
                m_list->show();
            }
        } else if (m_list->isVisible()) {
            m_list->hide();
        }
        m_edit->Update(found);
        // The edit gets the focus whether the list was shown or hidden, so typing can go on.
        m_edit->setFocus(Qt::OtherFocusReason);
    });
}

void CExplorerSearchCombo::Reset() {
    kestrel::guarded(kComboClass, u"Reset", [&] {
        // Clearing the edit emits textChanged, and hiding the list may move the focus. While the
        // flag is set, neither starts a search nor reports a focus change, and SetFocus does
        // nothing.
        m_resetting = true;
        m_edit->clear();
        m_edit->Update(true);
        m_list->RemoveAllItems();
        m_list->hide();
        m_resetting = false;
    });
}

// Works in screen coordinates, because the list is a window of its own. For an edit at left 100,
// 200 wide, the list runs from 101 to 298. With a widest name of 250 and a scroll bar of 17, the
// needed 267 exceeds 198, and the right side becomes 101 + 267 = 368.
QRect CExplorerSearchCombo::GetFindListLocation() const {
    const QRect edit(m_edit->mapToGlobal(QPoint(0, 0)), m_edit->size());
    const int scrollWidth = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int left = edit.left() + 1;
    const int top = edit.bottom() - 1;
    int right = edit.right() - 1;
    const int widest = m_list->GetWidestTextWidth() + scrollWidth;
    if (m_list->GetWidestTextWidth() != 0 && widest > edit.width() - 2) {
        right = left + widest;
    }
    int bottom = top + m_rowHeight * m_list->topLevelItemCount() + scrollWidth;
    if (QWidget* window = m_edit->window()) {
        const int clientBottom = window->mapToGlobal(QPoint(0, window->height())).y();
        // The list may not reach below the main window. When it is cut there, a vertical scroll
        // bar is needed, and the list grows wider by that bar so that names are not covered.
        if (bottom > clientBottom) {
            bottom = clientBottom;
            right += scrollWidth;
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Focuses the edit and, for a start of 0 or more, selects from start up to but not including end.
// A negative or too large end means the end of the text: with five characters, (2, 9) selects the
// last three. A negative start leaves the selection alone.
void CExplorerSearchCombo::SetFocus(int start, int end) {
    if (m_resetting) {
        return;
    }
    m_edit->setFocus(Qt::OtherFocusReason);
    if (start >= 0) {
        const int length = m_edit->text().size();
        const int stop = end < 0 || end > length ? length : end;
        m_edit->setSelection(start, stop - start);
    }
}

kestrel::WideString CExplorerSearchCombo::GetText(bool trimLeft) const {
    kestrel::WideString text = appframe::toWideString(m_edit->text());
    if (trimLeft) {
        // Only leading blanks go, and only from the returned copy; the box keeps what was typed.
        text.trimLeft();
    }
    return text;
}

// 1 asks about the edit, 2 about the list, and any other value about either of them.
bool CExplorerSearchCombo::HasFocus(int which) const {
    if (which == 1) {
        return m_edit->hasFocus();
    }
    if (which == 2) {
        return m_list->hasFocus();
    }
    return m_edit->hasFocus() || m_list->hasFocus();
}

bool CExplorerSearchCombo::IsListVisible() const { return m_list->isVisible(); }

// Changes visibility only. Filling and placing the list is the work of UpdateSearchCombo.
void CExplorerSearchCombo::ShowList(bool show) {
    if (m_list->isVisible() != show) {
        m_list->setVisible(show);
    }
}

// Works out the next row without moving to it. True means that the step would leave the list at
// either end. With five rows, Down from 2 gives target 3 and Down from 4 returns true. With no
// selection, Down starts at 0 and Up at 4.
bool CExplorerSearchCombo::FindNavigateItem(bool down, int& selected, int& target) const {
    target = down ? 0 : m_list->topLevelItemCount() - 1;
    selected = m_list->GetSelectedRow();
    if (selected < 0) {
        return false;
    }
    if ((down && selected >= m_list->topLevelItemCount() - 1) || (!down && selected == 0)) {
        return true;
    }
    target = selected + (down ? 1 : -1);
    return false;
}

void CExplorerSearchCombo::NavigateSearchCombo(bool down) {
    if (!IsListVisible()) {
        return;
    }
    int selected = -1;
    int target = -1;
    // Stepping past an end clears the selection and returns to the edit. The next arrow key then
    // finds nothing selected and enters the list again, so the walk goes round through the edit.
    if (FindNavigateItem(down, selected, target)) {
        BackToEdit();
        return;
    }
    // Up in an empty list gives -1 as the target.
    if (target < 0) {
        return;
    }
    target = m_list->GetValidSelectCandidate(target, !down);
    // If only descriptive rows lie ahead, the candidate is out of range and the present selection
    // stays. With row 0 descriptive and row 1 selected, Up changes nothing.
    if (target >= 0 && target < m_list->topLevelItemCount()) {
        m_list->clearSelection();
        QTreeWidgetItem* row = m_list->topLevelItem(target);
        row->setSelected(true);
        m_list->setCurrentItem(row);
        m_list->scrollToItem(row);
    }
}

void CExplorerSearchCombo::BackToEdit() {
    m_list->clearSelection();
    m_edit->setFocus(Qt::OtherFocusReason);
    // With nothing selected and the cursor at the end, further typing extends the search text
    // instead of replacing it.
    m_edit->deselect();
    m_edit->setCursorPosition(m_edit->text().size());
}

// Closes the list and has the owner reveal the selected hit. With commit set and no row selected,
// the first hit is taken if there is one. Returns the hit revealed, or -1 when there was none, and
// then the owner is not called.
int CExplorerSearchCombo::LeaveListForTree(bool commit) {
    int hit = m_list->GetSelectedItemIndexInHitList();
    ShowList(false);
    if (hit < 0 && commit && m_list->GetRows().GetRowCount() > 0) {
        hit = 0;
    }
    if (hit >= 0) {
        m_owner.RevealHit(hit);
    }
    return hit;
}
