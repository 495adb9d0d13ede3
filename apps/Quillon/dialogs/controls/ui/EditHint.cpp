// CEditHint and CEditBoxButtonHint: the hint's focus sequence, its grey colour, and Delete.
#include "dialogs/controls/ui/EditHint.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>

#include "appframe/Text.h"

CEditHint::CEditHint(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] { showState(); });
}

void CEditHint::takeText() { m_state.SetWindowText(appframe::toWideString(text())); }

void CEditHint::showState() {
    takeText();
    QPalette colours = palette();
    colours.setColor(QPalette::Text, m_state.IsHintShowing() ? colours.color(QPalette::PlaceholderText)
                                                              : QApplication::palette().color(QPalette::Text));
    setPalette(colours);
}

void CEditHint::SetHint(const QString& hint) {
    takeText();
    m_state.SetHint(appframe::toWideString(hint));
    setText(appframe::toQString(m_state.GetWindowText()));
    showState();
}

QString CEditHint::GetHint() const { return appframe::toQString(m_state.GetHint()); }

bool CEditHint::IsHintShowing() {
    takeText();
    return m_state.IsHintShowing();
}

bool CEditHint::event(QEvent* event) {
    // Delete belongs to the edit, not to a toolbar shortcut.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CEditHint::focusInEvent(QFocusEvent* event) {
    takeText();
    m_state.FocusIn();
    setText(appframe::toQString(m_state.GetWindowText()));
    QLineEdit::focusInEvent(event);
}

void CEditHint::focusOutEvent(QFocusEvent* event) {
    takeText();
    m_state.FocusOut();
    setText(appframe::toQString(m_state.GetWindowText()));
    QLineEdit::focusOutEvent(event);
}

void CEditHint::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        DeleteForward();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CEditHint::DeleteForward() {
    int start = hasSelectedText() ? selectionStart() : cursorPosition();
    int end = hasSelectedText() ? selectionEnd() : cursorPosition();
    if (!HintEditState::DeleteForward(static_cast<int>(text().size()), start, end)) {
        return;
    }
    setSelection(start, end - start);
    // Typed over, so that undo gets it back.
    insert(QString());
}

CEditBoxButtonHint::CEditBoxButtonHint(const QString& caption, int width, QObject* parent)
    : grids::ControlEdit(caption, parent), m_width(width) {
    setWidth(width);
    // The edits show the tooltip that the command's update gives the box.
    connect(this, &QAction::changed, this, [this] {
        for (QWidget* widget : createdWidgets()) {
            widget->setToolTip(toolTip());
        }
    });
}

void CEditBoxButtonHint::SetHint(const QString& hint) {
    m_hint = hint;
    for (QWidget* widget : createdWidgets()) {
        if (auto* edit = qobject_cast<CEditHint*>(widget)) {
            edit->SetHint(hint);
        }
    }
}

QString CEditBoxButtonHint::GetHint() const {
    for (QWidget* widget : createdWidgets()) {
        if (auto* edit = qobject_cast<CEditHint*>(widget)) {
            return edit->GetHint();
        }
    }
    return QString();
}

QWidget* CEditBoxButtonHint::createWidget(QWidget* parent) {
    auto* edit = new CEditHint(parent);
    edit->setToolTip(toolTip());
    // The toolbar's box is named for a screen reader by its command.
    edit->setAccessibleName(text());
    edit->setMinimumWidth(m_width);
    edit->SetHint(m_hint);
    connect(edit, &QLineEdit::returnPressed, this, [this, edit] {
        if (!edit->IsHintShowing()) {
            Q_EMIT textCommitted(edit->text());
        }
    });
    return edit;
}
