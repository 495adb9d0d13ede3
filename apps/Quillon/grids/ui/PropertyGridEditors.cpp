// CInplaceGridEdit and CPropertyGridInplaceList.
#include "grids/ui/PropertyGridEditors.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>

#include "grids/model/GridCompletion.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "grids/ui/PropertyGridItems.h"
#include "appframe/Text.h"

// ---- CInplaceGridEdit

CInplaceGridEdit::CInplaceGridEdit(CParamPropertyGridBase& grid) : QObject(&grid), m_grid(grid) {}

// Moves the filter from the edit watched so far to the new one, so two edits do not both raise
// notifications. A null edit leaves nothing watched.
void CInplaceGridEdit::Attach(QLineEdit* edit, grids::PropertyGridItem* item) {
    if (m_edit != nullptr) {
        m_edit->removeEventFilter(this);
    }
    m_edit = edit;
    m_item = item;
    if (edit != nullptr) {
        edit->installEventFilter(this);
    }
}

// The typed text wins over the stored one: with "ab" stored and "abc" in the row's open edit the
// answer is "abc". A null row gives an empty text.
QString CInplaceGridEdit::TextOf(const grids::PropertyGridItem* row) const {
    QLineEdit* edit = Edit();
    return edit != nullptr && row != nullptr && row == m_item ? edit->text() : (row != nullptr ? row->value() : QString());
}

bool CInplaceGridEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_edit.data() || event->type() != QEvent::KeyPress || m_item == nullptr) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
    if (key->key() == Qt::Key_F4 && !shift) {
        m_grid.NotifyOwner(kGlobalNamesCode, m_item);
        return true;
    }
    // Shift+F4 arrives here because the test above lets it through. Returning true keeps the key
    // from the edit.
    if (key->key() == Qt::Key_F9 || (key->key() == Qt::Key_F4 && shift)) {
        m_grid.NotifyOwner(kDataNamesCode, m_item);
        return true;
    }
    return false;
}

// ---- CPropertyGridInplaceList

CPropertyGridInplaceList::CPropertyGridInplaceList(QWidget* parent, CParamPropertyGridBase& grid)
    : grids::PropertyGridInplaceList(parent), m_grid(grid) {}

void CPropertyGridInplaceList::Create(CPropertyGridF4Item* row, const QRect& globalRect) {
    // The list may be shown again after a close that left this set; onKillFocus would then no
    // longer cancel it.
    m_closing = false;
    m_row = row;
    create(row, globalRect);
    setPlaceholderOnly(false);
    if (count() == 1 && item(0)->text() == appframe::toQString(kNoPropertiesFound)) {
        setPlaceholderOnly(true);
        setCurrentRow(-1);
        return;
    }
    if (row == nullptr || row->selectionStart != row->selectionEnd) {
        return;  // a selection in the edit: the first entry stays selected
    }
    CPropertyGridCompletion::Texts entries;
    for (int i = 0; i < count(); ++i) {
        entries.add(appframe::toWideString(item(i)->text()));
    }
    // The entries were added in row order, so the index found is also the row in the list.
    const QString value = m_grid.InplaceEdit().TextOf(row);
    setCurrentRow(CPropertyGridCompletion::FindPreselected(entries, appframe::wideText(value), row->selectionEnd));
}

void CPropertyGridInplaceList::acceptEntry() {
    // Set before the kit closes the list: a loss of focus during the close must not run cancel,
    // which would forget the row before finish has put the caret back.
    m_closing = true;
    CPropertyGridF4Item* row = m_row;
    const QListWidgetItem* chosen = currentItem();
    // The text being edited: a completion works on what the user sees, typed or not.
    const QString before = m_grid.InplaceEdit().TextOf(row);
    // Differs from the text above when the user has typed since the last commit; this is what
    // onValidateEdit puts back later.
    const QString stored = row != nullptr ? row->value() : QString();
    int caret = before.size();
    if (row != nullptr && chosen != nullptr && currentRow() >= 0 && !isPlaceholderOnly()) {
        kestrel::WideString text;
        caret = CPropertyGridCompletion::AcceptEntry(appframe::wideText(before), appframe::wideText(chosen->text()),
                                                     row->selectionStart, row->selectionEnd, text);
        const QString after = appframe::toQString(text);
        if (after != before) {
            // With "a" stored, "a + Te" typed and "Temp" chosen, the value may become "a + Temp"
            // while previousValue stays "a".
            row->grids::PropertyGridItem::setValue(after);
            row->replacementPending = true;
            row->previousValue = stored;
        } else {
            caret = before.size();
        }
    }
    grids::PropertyGridInplaceList::acceptEntry();
    finish(row, caret);
}

void CPropertyGridInplaceList::cancel() {
    m_closing = true;
    CPropertyGridF4Item* row = m_row;
    grids::PropertyGridInplaceList::cancel();
    if (row != nullptr) {
        m_grid.SetRowFlagsKeepingEdit(row, row->savedFlags);
        row->clearConstraints();
    }
    m_row = nullptr;
}

// Losing the focus by a click elsewhere counts as cancel. A close begun by acceptEntry or cancel
// has set m_closing and is not cancelled a second time.
void CPropertyGridInplaceList::onKillFocus(bool closing) {
    if (!closing && !m_closing) {
        cancel();
    }
    m_grid.Core().SetNotificationsEnabled(true);
}

// Notifications come back before select, so what the selection raises is no longer held back. The
// caret is placed after the focus has moved.
void CPropertyGridInplaceList::finish(CPropertyGridF4Item* row, int caret) {
    m_row = nullptr;
    if (row == nullptr) {
        return;
    }
    m_grid.SetRowFlagsKeepingEdit(row, row->savedFlags);
    row->clearConstraints();
    m_grid.Core().SetNotificationsEnabled(true);
    row->select();
    if (QLineEdit* edit = m_grid.InplaceEdit().Edit()) {
        edit->setFocus();
        edit->setCursorPosition(caret);
        edit->deselect();
    }
}
