// The in-place text edit, one-choice lists and check list of the report lists.
#include "lists/ui/InPlaceEditors.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include "appframe/Text.h"
#include "dialogs/ui/DialogAnchorLayout.h"
#include "kestrelCore/CatchProtocol.h"
#include "lists/ui/ListCtrlBase.h"

namespace {

// A focus change to a pop-up menu is not the user leaving the editor.
bool endsTheEdit(const QFocusEvent* event) { return event->reason() != Qt::PopupFocusReason; }

}  // namespace

// The type is tested before the cast because only a key event may be read as a QKeyEvent.
// Shift+Tab arrives as Key_Backtab, so both keys are named.
bool IsEditorTab(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

// ---- CInPlaceEdit

bool CInPlaceEdit::event(QEvent* event) {
    // QWidget's own event handling would turn Tab into a focus change before keyPressEvent saw it,
    // and losing the focus ends the edit. Calling keyPressEvent here and returning true keeps the
    // editor open.
    if (IsEditorTab(event)) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QLineEdit::event(event);
}

CInPlaceEdit::CInPlaceEdit(CListCtrlBase* list, int row, int column, const kestrel::WideString& text)
    : QLineEdit(list), m_list(list), m_row(row), m_column(column) {
    SetDialogItemId(this, CListCtrlBase::IDC_INPLACE_EDIT);
    setFrame(false);
    setFont(list->font());
    setText(appframe::toQString(text));
    // With the whole text selected, the first typed character replaces the old content.
    selectAll();
}

// Enter and Escape don't finish the edit here: they give the focus to the list, and focusOutEvent
// then reports the result. Leaving by a click elsewhere takes the same path, so there is one place
// where the edit ends.
void CInPlaceEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        m_list->EditorKeyDown(event->key(), event->modifiers());
        event->accept();
        return;
    case Qt::Key_Escape:
        // Must be set before setFocus, which delivers the focus-out event, and with it the report,
        // before it returns.
        m_cancel = true;
        m_list->setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    default:
        if (IsEnterKey(event->key())) {
            m_list->setFocus(Qt::OtherFocusReason);
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The edit's context menu takes the focus with the pop-up reason, and the edit goes on behind
    // it. m_ended keeps a second focus loss from sending a second report.
    if (m_ended || !endsTheEdit(event)) {
        return;
    }
    kestrel::guardedCatch(u"CInPlaceEdit", u"OnKillFocus", [&] {
        // Set before the list is called, since its handler may move the focus or open another
        // editor while this one still exists.
        m_ended = true;
        EndLabelEdit end;
        end.editorId = CListCtrlBase::IDC_INPLACE_EDIT;
        end.row = m_row;
        end.column = m_column;
        // A cancelled text edit is told by hasText being false; the text then stays unset.
        end.hasText = !m_cancel;
        if (!m_cancel) {
            end.text = appframe::toWideString(text());
        }
        hide();
        m_list->OnEndLabelEdit(end);
        // Deletion is deferred because this code still runs inside the widget's own event handler.
        deleteLater();
    });
}

// ---- CInPlaceListBase

CInPlaceListBase::CInPlaceListBase(CListCtrlBase* list, int row, int column, int editorId)
    : QListWidget(list), m_list(list), m_row(row), m_column(column), m_editorId(editorId) {
    SetDialogItemId(this, editorId);
    setFont(list->font());
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Saves the view from measuring the entries one by one, and so requires that they all have the
    // same height, as placeDropList gives them.
    setUniformItemSizes(true);
    setFocusPolicy(Qt::StrongFocus);
}

bool CInPlaceListBase::event(QEvent* event) {
    if (IsEditorTab(event)) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QListWidget::event(event);
}

// The index counts rows as shown. In a sorted list that is not the position in the caller's items,
// so CInPlaceList goes on with the text instead.
int CInPlaceListBase::GetSelText(kestrel::WideString& text) const {
    text = u"";
    const QList<QListWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) {
        return -1;
    }
    text = appframe::toWideString(selected.front()->text());
    return row(selected.front());
}

void CInPlaceListBase::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        m_list->EditorKeyDown(event->key(), event->modifiers());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        m_cancel = true;
        m_list->setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }
    // Enter leaves m_cancel alone, yet the result can still be a cancel: EndEdit treats a list
    // with no selected entry as one.
    if (IsEnterKey(event->key())) {
        m_list->setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CInPlaceListBase::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    if (m_ended || !endsTheEdit(event)) {
        return;
    }
    kestrel::guardedCatch(u"CInPlaceListBase", u"OnKillFocus", [&] {
        // EndEdit is virtual, so the derived lists change what is reported while the once-only
        // rule stays here.
        m_ended = true;
        EndEdit();
    });
}

void CInPlaceListBase::mousePressEvent(QMouseEvent* event) {
    // The base class selects the entry first; moving the focus then runs EndEdit, which reads that
    // selection. In the other order the previous choice would be reported. A press beside the
    // entries leaves the list open.
    QListWidget::mousePressEvent(event);
    if (itemAt(event->position().toPoint()) != nullptr) {
        m_list->setFocus(Qt::MouseFocusReason);
    }
}

// Ends the edit wherever it lands. This matters for the check list, where a press on a row keeps
// the focus and so does not finish the edit.
void CInPlaceListBase::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    m_list->setFocus(Qt::MouseFocusReason);
}

void CInPlaceListBase::EndEdit() {
    kestrel::WideString text;
    const bool selected = GetSelText(text) >= 0;
    SendEnd(selected && !m_cancel, text, m_cancel || !selected);
}

// Reports the result and disposes of the editor. The caller settles hasText and cancelled
// separately; a text is copied only when there is one.
void CInPlaceListBase::SendEnd(bool hasText, const kestrel::WideString& text, bool cancelled) {
    EndLabelEdit end;
    end.editorId = m_editorId;
    end.row = m_row;
    end.column = m_column;
    end.hasText = hasText;
    if (hasText) {
        end.text = text;
    }
    // The same cancel mark as in InPlaceComboResult: 4 for cancelled, 0 for a commit.
    end.flags = cancelled ? 4 : 0;
    m_list->OnEndLabelEdit(end);
    m_list->viewport()->update();
    hide();
    deleteLater();
}

// ---- CInPlaceList

CInPlaceList::CInPlaceList(CListCtrlBase* list, int row, int column, const kestrel::Array<kestrel::WideString>& items,
                           SelectionFlags* flags, bool preselect, bool sort)
    : CInPlaceListBase(list, row, column, CListCtrlBase::IDC_INPLACE_LIST), m_items(items), m_flags(flags) {
    // Sorting works on a copy because m_items has to keep the caller's order, which the flags
    // follow by position.
    std::vector<kestrel::WideString> shown;
    for (std::uint32_t i = 0; i < m_items.getSize(); ++i) {
        shown.push_back(m_items[i]);
    }
    if (sort) {
        // QString's < compares character codes, so "Zeta" comes before "alpha". The stable sort
        // leaves equal texts in the caller's order.
        std::stable_sort(shown.begin(), shown.end(), [](const kestrel::WideString& a, const kestrel::WideString& b) {
            return appframe::toQString(a) < appframe::toQString(b);
        });
    }
    for (const kestrel::WideString& item : shown) {
        addItem(appframe::toQString(item));
    }
    if (preselect && count() > 0) {
        // The row to select counts in shown order while the flags count in the caller's. With C,
        // A, B sorted to A, B, C, the entry C is item 0 but row 2, so the sorted texts are passed
        // along.
        setCurrentRow(CInPlaceListRules::PreselectedEntry(m_items, m_flags, sort ? &shown : nullptr));
    }
}

// The flags are rewritten before the report, so the list's handler already finds them up to date.
// The caller's flags must therefore outlive the editor.
void CInPlaceList::EndEdit() {
    kestrel::WideString text;
    const bool selected = GetSelText(text) >= 0;
    CInPlaceListRules::RewriteSelectionFlags(m_items, m_flags, selected ? &text : nullptr);
    SendEnd(selected && !m_cancel, text, m_cancel || !selected);
}

// ---- CCustomDrawInPlaceList

CCustomDrawInPlaceList::CCustomDrawInPlaceList(CListCtrlBase* list, int row, int column,
                                               const kestrel::Array<kestrel::WideString>& items, SelectionFlags* flags,
                                               bool preselect, bool sort, const QColor& background,
                                               const QColor& highlight)
    : CInPlaceList(list, row, column, items, flags, preselect, sort), m_background(background), m_highlight(highlight) {
    // The entries keep the text colour; only the fills are the caller's.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, m_background);
    colours.setColor(QPalette::Highlight, m_highlight);
    colours.setColor(QPalette::HighlightedText, colours.color(QPalette::Text));
    setPalette(colours);
}

// ---- CInPlaceCheckList

CInPlaceCheckList::CInPlaceCheckList(CListCtrlBase* list, int row, int column,
                                     const kestrel::Array<kestrel::WideString>& items, SelectionFlags* flags, bool)
    : CInPlaceListBase(list, row, column, CListCtrlBase::IDC_INPLACE_CHECKLIST), m_items(items), m_flags(flags) {
    // Ticks are matched to items by position, so the items keep the caller's order.
    for (std::uint32_t i = 0; i < m_items.getSize(); ++i) {
        // The leading blank sets the text off from the tick box. It is for display: the result is
        // built from m_items, not from the row texts. Passing this as parent adds the item to the
        // list, which then owns it.
        auto* item = new QListWidgetItem(QStringLiteral(" ") + appframe::toQString(m_items[i]), this);
        // Not user-checkable: the row's own click toggles it, once.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Null flags mean that nothing is ticked at the start; otherwise there must be one flag
        // for each item.
        const bool ticked = m_flags != nullptr && (*m_flags)[i] != 0;
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

// Entry i belongs to m_items[i], which holds because the rows are never sorted.
std::vector<bool> CInPlaceCheckList::Ticked() const {
    std::vector<bool> ticked;
    for (int i = 0; i < count(); ++i) {
        ticked.push_back(item(i)->checkState() == Qt::Checked);
    }
    return ticked;
}

void CInPlaceCheckList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier) != 0) {
        // The ticks are read out, changed by the shared rule and written back. Ticks on, off, on
        // all become off, since the first was on.
        std::vector<bool> ticked = Ticked();
        CInPlaceListRules::ToggleAll(ticked);
        for (int i = 0; i < count(); ++i) {
            item(i)->setCheckState(ticked[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
        }
        event->accept();
        return;
    }
    CInPlaceListBase::keyPressEvent(event);
}

void CInPlaceCheckList::mousePressEvent(QMouseEvent* event) {
    // Calls QListWidget directly and skips CInPlaceListBase, whose handler would give the focus to
    // the list and end the edit at the first tick.
    QListWidget::mousePressEvent(event);
    if (QListWidgetItem* clicked = itemAt(event->position().toPoint())) {
        clicked->setCheckState(clicked->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void CInPlaceCheckList::EndEdit() {
    // A cancel returns before the flags are handed on, so they stay as they were, unlike in the
    // one-choice list.
    if (m_cancel) {
        SendEnd(false, kestrel::WideString(), true);
        return;
    }
    const kestrel::WideString text = CInPlaceListRules::CheckedText(m_items, Ticked(), m_flags);
    // Having no row ticked is a valid answer here and is reported as a commit, not as a cancel.
    SendEnd(true, text, false);
}
