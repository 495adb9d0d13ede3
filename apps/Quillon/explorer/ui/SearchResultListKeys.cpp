// CSearchResultList: its keys, its double click and the rename of a row in place.
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>

#include "explorer/ui/SearchResultList.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kResultKeysClass = u"CSearchResultList";

// The keys the list keeps from the main window's shortcuts (its Delete, say) while no edit is open.
bool isResultListOwnKey(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Right:
        return true;
    case Qt::Key_Delete:
        return key.modifiers() == Qt::NoModifier;
    default:
        return false;
    }
}

}  // namespace

void CSearchResultList::EditLabel(int row) {
    kestrel::guardedCatch(kResultKeysClass, u"OnRename", [&] {
        QTreeWidgetItem* item = topLevelItem(row);
        if (item == nullptr || GetRowItem(row) == nullptr) {
            return;
        }
        if (m_hooks.mayEdit && !m_hooks.mayEdit()) {
            return;
        }
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        setFocus(Qt::OtherFocusReason);
        editItem(item, 0);
    });
}

bool CSearchResultList::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && !IsEditingLabel() &&
        isResultListOwnKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return CSearchListBase::event(event);
}

// While a name is edited its editor has the keys (Delete deletes text there).
void CSearchResultList::keyPressEvent(QKeyEvent* event) {
    if (IsEditingLabel() || !isResultListOwnKey(*event)) {
        CSearchListBase::keyPressEvent(event);
        return;
    }
    const auto run = [&](const std::function<void()>& hook) {
        if (hook) {
            kestrel::guardedCatch(kResultKeysClass, u"PreTranslateMessage", [&] { hook(); });
        }
    };
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        run(m_hooks.openSelected);
        break;
    case Qt::Key_Delete:
        run(m_hooks.deleteSelected);
        break;
    case Qt::Key_F2:
        run(m_hooks.rename);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (m_hooks.step) {
            const bool down = event->key() == Qt::Key_Down;
            run([&] { m_hooks.step(down, shift); });
        }
        break;
    case Qt::Key_Right:
        run(m_hooks.locate);
        break;
    default:
        break;
    }
    event->accept();
}

void CSearchResultList::mouseDoubleClickEvent(QMouseEvent* event) {
    CSearchListBase::mouseDoubleClickEvent(event);
    if (m_hooks.doubleClicked) {
        kestrel::guardedCatch(kResultKeysClass, u"OnLButtonDblClk", [&] { m_hooks.doubleClicked(); });
    }
}

// The typed name reaches the row only when the pane carried it out; otherwise the row keeps its
// name.
void CSearchResultList::commitData(QWidget* editor) {
    auto* line = qobject_cast<QLineEdit*>(editor);
    QTreeWidgetItem* item = currentItem();
    ComponentDefStruct* record = item != nullptr ? GetRowItem(indexOfTopLevelItem(item)) : nullptr;
    if (line == nullptr || record == nullptr || !m_hooks.renamed) {
        return;
    }
    bool accepted = false;
    kestrel::guardedCatch(kResultKeysClass, u"OnEndlabeledit", [&] { accepted = m_hooks.renamed(*record, line->text()); });
    if (accepted) {
        CSearchListBase::commitData(editor);
    }
}
