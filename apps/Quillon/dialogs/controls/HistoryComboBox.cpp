// xxComboBox: deleting entries from the open list and hot tracking.
#include "dialogs/controls/HistoryComboBox.h"

#include <vector>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>

#include "appframe/Text.h"
#include "zqcore/Registry.h"

xxComboBox::xxComboBox(QWidget* parent, xxComboBoxCallback* callback) : QComboBox(parent), m_callback(callback) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // While the list is open, its keys go to the view and not to the combo box, so Delete has to
    // be caught there.
    view()->installEventFilter(this);
    view()->setMouseTracking(true);
    // Hot tracking: the entry under the mouse is shown in the edit field as the user moves over it.
    connect(view(), &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
        // Only the edit text changes here; the combo's current index stays until the user picks an
        // entry.
        if (index.isValid() && index.row() < count() && currentText() != itemText(index.row())) {
            setEditText(itemText(index.row()));
        }
    });
}

xxComboBox::~xxComboBox() { m_callback = nullptr; }

void xxComboBox::showPopup() {
    // Set before the signal, so IsDroppedDown is already true in the owner's handler, which can
    // still change the entries before the list appears.
    m_popupOpen = true;
    Q_EMIT droppedDown();
    QComboBox::showPopup();
}

void xxComboBox::hidePopup() {
    // hidePopup can be called with no list open; the saved state limits closedUp to one signal for
    // each opening.
    const bool wasOpen = m_popupOpen;
    m_popupOpen = false;
    QComboBox::hidePopup();
    if (wasOpen) {
        Q_EMIT closedUp();
    }
}

int xxComboBox::FindStringExact(const QString& text) const {
    for (int i = 0; i < count(); ++i) {
        if (kestrel::WideString(appframe::toWideString(itemText(i))).equalsNoCase(appframe::toWideString(text).c_str())) {
            return i;
        }
    }
    return -1;
}

bool xxComboBox::eventFilter(QObject* watched, QEvent* event) {
    // The key is swallowed only if an entry was removed. With the list closed, Delete goes to the
    // base class.
    if (watched == view() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && m_popupOpen) {
        if (DeleteCurrentEntry()) {
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

bool xxComboBox::DeleteCurrentEntry() {
    // The row highlighted in the view can differ from the combo's current index while the user
    // moves through the list, so the view's row comes first.
    const int index = view()->currentIndex().isValid() ? view()->currentIndex().row() : currentIndex();
    if (index < 0 || index >= count()) {
        return false;
    }
    // Copied before the removal, since afterwards the index names the next entry or none.
    const kestrel::WideString text = appframe::toWideString(itemText(index));
    removeItem(index);
    if (m_callback != nullptr) {
        m_callback->OnDeleteItem(text);
    } else {
        rewriteHistory();
    }
    if (count() > 0) {
        // The entry that moved into the gap becomes current, or the last one if the end was
        // deleted: removing index 2 of three entries selects index 1.
        const int next = index < count() ? index : count() - 1;
        setCurrentIndex(next);
        // The view's highlight is set as well, so that pressing Delete again acts on this entry.
        view()->setCurrentIndex(model()->index(next, modelColumn(), rootModelIndex()));
    }
    return true;
}

void xxComboBox::rewriteHistory() {
    zqRegistry registry;
    if (!registry.Connect(zqRegistry::keyCurrentUser) ||
        !registry.Create(registryKey.c_str(), 0, zqRegistry::AccessAll)) {
        return;
    }
    // Entries are stored in list order, and an emptied combo writes an empty list.
    std::vector<kestrel::WideString> entries;
    for (int i = 0; i < count(); ++i) {
        entries.push_back(appframe::toWideString(itemText(i)));
    }
    registry.SetValue(registryValue.c_str(), entries);
}
