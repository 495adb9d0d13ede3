// C3OptionDlg: a message with three answers to pick one from.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"

class QPlainTextEdit;
class QRadioButton;

// After IDOK exactly one of choice1..choice3 is true (the first when the user changed nothing);
// after IDCANCEL all three are false.
class C3OptionDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_MESSAGE = 1192;
    static constexpr int IDC_OPTION1 = 1863;
    static constexpr int IDC_OPTION2 = 1695;
    static constexpr int IDC_OPTION3 = 1696;

    C3OptionDlg(const kestrel::WideString& caption, const kestrel::WideString& message,
                const kestrel::WideString& option1, const kestrel::WideString& option2,
                const kestrel::WideString& option3, QWidget* parent = nullptr);

    void OnOK() override;

    bool choice1 = false;
    bool choice2 = false;
    bool choice3 = false;

protected:
    bool OnInitDialog() override;

private:
    kestrel::WideString m_caption;
    kestrel::WideString m_message;
    kestrel::WideString m_options[3];
    QPlainTextEdit* m_messageBox;
    QRadioButton* m_radios[3];
};
