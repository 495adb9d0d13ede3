// CCheckComboBox: checks kept beside the entries, the list that stays open, and the joined text drawn in the closed field.
#include "dialogs/controls/ui/CheckComboBox.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QStylePainter>

#include "appframe/Text.h"

CCheckComboBox::CCheckComboBox(QWidget* parent) : QComboBox(parent) {
    // The styled delegate draws each entry's check box from its check state.
    view()->setItemDelegate(new QStyledItemDelegate(view()));
    view()->viewport()->installEventFilter(this);
    view()->installEventFilter(this);
}

int CCheckComboBox::AddString(const QString& text) {
    const int index = m_text.AddString(appframe::toWideString(text).c_str());
    addItem(text);
    setItemData(index, Qt::Unchecked, Qt::CheckStateRole);
    update();
    return index;
}

void CCheckComboBox::ResetContent() {
    m_text.ResetContent();
    clear();
}

int CCheckComboBox::SetCheck(int index, bool checked) {
    const int result = m_text.SetCheck(index, checked);
    if (result >= 0) {
        showCheck(index);
    }
    return result;
}

void CCheckComboBox::CheckAll(bool checked) {
    for (int index = 0; index < m_text.GetCount(); ++index) {
        SetCheck(index, checked);
    }
}

void CCheckComboBox::SetExcludedIndex(int index) {
    m_text.excludedIndex = index;
    update();
}

QString CCheckComboBox::GetWindowText() { return appframe::toQString(m_text.GetText()); }

void CCheckComboBox::showCheck(int index) {
    setItemData(index, m_text.GetCheck(index) ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    update();
}

void CCheckComboBox::toggleByUser(int index) {
    if (m_text.Toggle(index)) {
        showCheck(index);
        Q_EMIT selectionChanged();
    }
}

bool CCheckComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const QModelIndex index = view()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (index.isValid()) {
                toggleByUser(index.row());
            }
            return true;
        }
        // The release would pick the entry and close the list: it goes nowhere.
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick) {
            return true;
        }
    } else if (watched == view() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space) {
            toggleByUser(view()->currentIndex().row());
            return true;
        }
        // Enter would take the current entry as the selection; the list closes without it.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            hidePopup();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CCheckComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = GetWindowText();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
