// appframe::MessageBox: the message box of the designer, with its own button texts and a check box.
#pragma once

#include <functional>
#include <map>

#include <QtCore/QString>
#include <QtWidgets/QMessageBox>

class QWidget;

namespace appframe {

// What a window's frame keeps beside its title, in pixels: its icon and its buttons. A message box
// is at least as wide as its title needs beside them (Qt's own box keeps room for less, and the
// frame then cuts a short box's title to a letter).
inline constexpr int kWindowTitleFrame = 150;

enum class MessageIcon { None, Information, Question, Warning, Error };

// What the user chose: the button (NoButton when the box was closed without one) and, for a box with
// a check box, whether it was ticked when the box closed.
struct MessageBoxAnswer {
    QMessageBox::StandardButton button = QMessageBox::NoButton;
    bool checked = false;
};

// A modal message box built from its parts: caption (empty: the application's display name), text,
// icon, standard buttons whose texts may be replaced ("Continue", "Download"), a default button,
// and an optional check box ("Don't show this message again") with its initial state. The caller
// keeps the check box's answer where it belongs. Shown on the UI thread; a worker asks the UI thread
// to show it through the UI dispatcher.
//
// Tests answer boxes without a modal loop: with an answerer set, exec() shows the box, hands it to
// the answerer (which clicks a button, ticks the check box, reads the texts) and closes it if the
// answerer did not. The test main of the GUI tests sets one that fails the test, so a box that no
// test expects never waits for a click that will not come.
class MessageBox {
public:
    MessageBox(QString caption, QString text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
               MessageIcon icon = MessageIcon::Information);

    void setButtonText(QMessageBox::StandardButton button, QString text);
    void setDefaultButton(QMessageBox::StandardButton button);
    // An empty text: no check box.
    void setCheckBox(QString text, bool checked);
    // How the text is shown; by default Qt guesses whether it is rich text. Text from outside the
    // program is shown as Qt::PlainText, so that its markup is shown rather than rendered.
    void setTextFormat(Qt::TextFormat format) { m_textFormat = format; }

    MessageBoxAnswer exec(QWidget* parent = nullptr) const;

    using Answerer = std::function<void(QMessageBox&)>;
    // Sets the answerer of every box from now on (empty: boxes wait for the user); returns the one
    // there was. UI thread only.
    static Answerer setAnswerer(Answerer answerer);

private:
    QString m_caption;
    QString m_text;
    QMessageBox::StandardButtons m_buttons;
    MessageIcon m_icon;
    std::map<QMessageBox::StandardButton, QString> m_buttonTexts;
    QMessageBox::StandardButton m_defaultButton = QMessageBox::NoButton;
    QString m_checkBoxText;
    bool m_checked = false;
    Qt::TextFormat m_textFormat = Qt::AutoText;
};

}  // namespace appframe
