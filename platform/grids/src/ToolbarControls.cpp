// grids::ControlComboBox, ControlEdit, ControlCheckButton, ControlPopupButton.
#include "grids/ToolbarControls.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace grids {

// ---- ControlComboBox ----

ControlComboBox::ControlComboBox(const QString& caption, QObject* parent) : QWidgetAction(parent) { setText(caption); }

void ControlComboBox::addString(const QString& text) {
    m_strings.append(text);
    refreshWidgets();
}

void ControlComboBox::resetContent() {
    m_strings.clear();
    m_current = -1;
    refreshWidgets();
}

void ControlComboBox::setCurrentIndex(int index) {
    // An index outside the list means no choice: with three strings, 3 becomes -1.
    m_current = index >= 0 && index < m_strings.size() ? index : -1;
    refreshWidgets();
}

QString ControlComboBox::text() const { return m_current >= 0 ? m_strings[m_current] : QString(); }

// QWidgetAction calls this for each container that shows the action. The new combo is not yet
// among createdWidgets(), so it has to be filled from the stored strings and index here.
QWidget* ControlComboBox::createWidget(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    // This class's text() is the chosen entry, so the caption is asked of the base class.
    combo->setToolTip(QWidgetAction::text());
    combo->setMinimumWidth(m_width);
    combo->addItems(m_strings);
    combo->setCurrentIndex(m_current);
    // activated comes only from the user's choice. A setCurrentIndex call from the program
    // therefore updates the combos without emitting selectionChanged.
    connect(combo, &QComboBox::activated, this, [this](int index) {
        m_current = index;
        refreshWidgets();
        Q_EMIT selectionChanged(index);
    });
    return combo;
}

void ControlComboBox::refreshWidgets() {
    for (QWidget* widget : createdWidgets()) {
        auto* combo = qobject_cast<QComboBox*>(widget);
        const QSignalBlocker quiet(combo);
        // Comparing counts is enough here: addString and resetContent refresh at once, so a
        // changed list shows up as a changed count.
        if (combo->count() != m_strings.size()) {
            combo->clear();
            combo->addItems(m_strings);
        }
        // Set after the refill, because an empty QComboBox selects its first entry when it is
        // filled. With -1 nothing is shown as chosen.
        combo->setCurrentIndex(m_current);
    }
}

// ---- ControlEdit ----

ControlEdit::ControlEdit(const QString& caption, QObject* parent) : QWidgetAction(parent) { setText(caption); }

void ControlEdit::setEditText(const QString& text) {
    m_text = text;
    for (QWidget* widget : createdWidgets()) {
        // setText does not emit textEdited, so the handler connected in createWidget does not run
        // for this.
        qobject_cast<QLineEdit*>(widget)->setText(text);
    }
}

void ControlEdit::setEditHint(const QString& hint) {
    m_hint = hint;
    for (QWidget* widget : createdWidgets()) {
        qobject_cast<QLineEdit*>(widget)->setPlaceholderText(hint);
    }
}

QWidget* ControlEdit::createWidget(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setToolTip(text());
    edit->setMinimumWidth(m_width);
    edit->setText(m_text);
    edit->setPlaceholderText(m_hint);
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& typed) {
        m_text = typed;
        for (QWidget* other : createdWidgets()) {
            // The field being typed in is left out, since setText would move its cursor to the
            // end.
            if (other != edit) {
                qobject_cast<QLineEdit*>(other)->setText(typed);
            }
        }
    });
    connect(edit, &QLineEdit::returnPressed, this, [this] { Q_EMIT textCommitted(m_text); });
    return edit;
}

// ---- ControlCheckButton ----

ControlCheckButton::ControlCheckButton(const QString& caption, QObject* parent) : QAction(caption, parent) {
    setCheckable(true);
}

// ---- ControlPopupButton ----

ControlPopupButton::ControlPopupButton(const QString& caption, bool split, QObject* parent)
    : QWidgetAction(parent), m_menu(new QMenu), m_split(split) {
    setText(caption);
    setMenu(m_menu);
}

// The menu was created without a parent, so the action deletes it. The buttons only point to it
// and share the one menu.
ControlPopupButton::~ControlPopupButton() { delete m_menu; }

QWidget* ControlPopupButton::createWidget(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text());
    button->setIcon(icon());
    button->setToolTip(toolTip());
    button->setMenu(m_menu);
    connect(button, &QToolButton::clicked, this, [this] { trigger(); });
    // In split mode the arrow opens the menu and the rest of the button triggers the action;
    // otherwise a press anywhere on the button opens the menu.
    button->setPopupMode(m_split ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    return button;
}

}  // namespace grids
