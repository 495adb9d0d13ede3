// appframe::MessageBox: the message box of the designer.
#include "appframe/MessageBox.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>

namespace appframe {

namespace {

// One answerer for the whole process, empty until setAnswerer is called; an empty one means that
// boxes run modally.
MessageBox::Answerer& answererOfBoxes() {
    static MessageBox::Answerer answerer;
    return answerer;
}

QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    }
    // Reached only by a value outside the enumeration, which is shown as a warning.
    return QMessageBox::Warning;
}

}  // namespace

MessageBox::MessageBox(QString caption, QString text, QMessageBox::StandardButtons buttons, MessageIcon icon)
    : m_caption(std::move(caption)), m_text(std::move(text)), m_buttons(buttons), m_icon(icon) {}

// The text is only stored here. At exec it is applied if the box has that button and is otherwise
// ignored.
void MessageBox::setButtonText(QMessageBox::StandardButton button, QString text) {
    m_buttonTexts[button] = std::move(text);
}

void MessageBox::setDefaultButton(QMessageBox::StandardButton button) { m_defaultButton = button; }

void MessageBox::setCheckBox(QString text, bool checked) {
    m_checkBoxText = std::move(text);
    m_checked = checked;
}

// Each call builds a new QMessageBox from the stored settings and changes none of them, so one
// MessageBox can be shown repeatedly.
MessageBoxAnswer MessageBox::exec(QWidget* parent) const {
    QMessageBox box(qtIcon(m_icon), m_caption.isEmpty() ? QGuiApplication::applicationDisplayName() : m_caption,
                    m_text, m_buttons, parent);
    box.setTextFormat(m_textFormat);
    for (const auto& [button, text] : m_buttonTexts) {
        if (QAbstractButton* shown = box.button(button)) {
            shown->setText(text);
        }
    }
    if (m_defaultButton != QMessageBox::NoButton) {
        box.setDefaultButton(m_defaultButton);
    }
    // An empty text means no check box, and the answer's checked is then false whatever
    // setCheckBox was given.
    if (!m_checkBoxText.isEmpty()) {
        auto* checkBox = new QCheckBox(m_checkBoxText, &box);
        checkBox->setChecked(m_checked);
        box.setCheckBox(checkBox);
    }
    // The layout does not take the window title into account, so a short text under a long caption
    // would cut the caption off. An extra row of no height, spanning all columns, holds the box at
    // least as wide as the title in bold plus its frame.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont title = box.font();
        title.setBold(true);
        const int wanted = QFontMetrics(title).horizontalAdvance(box.windowTitle()) + kWindowTitleFrame;
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }

    // A copy: the answerer may set another one while it runs.
    const Answerer answerer = answererOfBoxes();
    if (answerer) {
        // Shown without a modal loop, so the answerer works on a visible box and control returns
        // as soon as it does. A box it leaves open is rejected, so that it counts as closed
        // without a choice.
        box.show();
        answerer(box);
        if (box.isVisible()) {
            box.reject();
        }
    } else {
        box.exec();
    }

    MessageBoxAnswer answer;
    // No button is clicked when the box was closed in another way; the answer then keeps the
    // button it was constructed with.
    if (box.clickedButton() != nullptr) {
        answer.button = box.standardButton(box.clickedButton());
    }
    answer.checked = box.checkBox() != nullptr && box.checkBox()->isChecked();
    return answer;
}

// Returns the answerer that was set before, so a caller can put it back afterwards. Passing an
// empty one restores modal boxes.
MessageBox::Answerer MessageBox::setAnswerer(Answerer answerer) {
    Answerer previous = std::move(answererOfBoxes());
    answererOfBoxes() = std::move(answerer);
    return previous;
}

}  // namespace appframe
