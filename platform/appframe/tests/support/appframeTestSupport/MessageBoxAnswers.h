// appframe::test::MessageBoxAnswers: answers the message boxes of a test with scripted answers.
#pragma once

#include <deque>
#include <initializer_list>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>

#include <gtest/gtest.h>

#include "appframe/MessageBox.h"

namespace appframe::test {

// What a box showed when it was asked.
struct AskedBox {
    QString caption;
    QString text;
    QString checkBoxText;
    QStringList buttonTexts;
    bool onUiThread = false;
};

// While it lives, every message box takes the next of the given answers: the check box is set to
// the answer's state and the answer's button clicked (NoButton: the box is closed without one). A box
// beyond the answers fails the test and is closed. The answerer there was before comes back after.
class MessageBoxAnswers {
public:
    MessageBoxAnswers(std::initializer_list<MessageBoxAnswer> answers) : m_answers(answers) {
        m_previous = MessageBox::setAnswerer([this](QMessageBox& box) { answer(box); });
    }
    ~MessageBoxAnswers() { MessageBox::setAnswerer(std::move(m_previous)); }

    MessageBoxAnswers(const MessageBoxAnswers&) = delete;
    MessageBoxAnswers& operator=(const MessageBoxAnswers&) = delete;

    const std::vector<AskedBox>& asked() const { return m_asked; }

private:
    void answer(QMessageBox& box) {
        AskedBox asked{box.windowTitle(), box.text(), {}, {}, QThread::currentThread() == qApp->thread()};
        if (box.checkBox() != nullptr) {
            asked.checkBoxText = box.checkBox()->text();
        }
        for (QAbstractButton* button : box.buttons()) {
            asked.buttonTexts.append(button->text());
        }
        m_asked.push_back(asked);
        if (m_answers.empty()) {
            ADD_FAILURE() << "A message box that the test did not expect: " << box.text().toStdString();
            return;
        }
        const MessageBoxAnswer next = m_answers.front();
        m_answers.pop_front();
        if (box.checkBox() != nullptr && box.checkBox()->isChecked() != next.checked) {
            box.checkBox()->click();
        }
        if (next.button != QMessageBox::NoButton) {
            QAbstractButton* button = box.button(next.button);
            ASSERT_NE(button, nullptr) << "The box has no such button: " << box.text().toStdString();
            button->click();
        }
    }

    std::deque<MessageBoxAnswer> m_answers;
    std::vector<AskedBox> m_asked;
    MessageBox::Answerer m_previous;
};

}  // namespace appframe::test
