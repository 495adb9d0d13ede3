// C3OptionDlg: the caption, message and option texts filled in, the checked option read back on OK.
#include "dialogs/ui/ThreeOptionDlg.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>

#include "appframe/Text.h"

C3OptionDlg::C3OptionDlg(const kestrel::WideString& caption, const kestrel::WideString& message,
                         const kestrel::WideString& option1, const kestrel::WideString& option2,
                         const kestrel::WideString& option3, QWidget* parent)
    : CQuillonBaseDlg(752, parent, StyleAppIcon),
      m_caption(caption),
      m_message(message),
      m_options{option1, option2, option3} {
    SetTemplateSize(250, 126);
    m_messageBox = new QPlainTextEdit(this);
    m_messageBox->setReadOnly(true);
    m_messageBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_messageBox->setGeometry(DluRect(7, 7, 236, 44));
    SetDialogItemId(m_messageBox, IDC_MESSAGE);
    auto* group = new QButtonGroup(this);
    const int ids[3] = {IDC_OPTION1, IDC_OPTION2, IDC_OPTION3};
    for (int i = 0; i < 3; ++i) {
        m_radios[i] = new QRadioButton(QStringLiteral("Option"), this);
        m_radios[i]->setGeometry(DluRect(7, 57 + 14 * i, 236, 12));
        SetDialogItemId(m_radios[i], ids[i]);
        group->addButton(m_radios[i], ids[i]);
    }
    AddButton(IDOK, QStringLiteral("OK"), DluRect(139, 105, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(193, 105, 50, 14));
}

bool C3OptionDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    setWindowTitle(appframe::toQString(m_caption));
    m_messageBox->setPlainText(appframe::toQString(m_message));
    for (int i = 0; i < 3; ++i) {
        m_radios[i]->setText(appframe::toQString(m_options[i]));
    }
    m_radios[0]->setChecked(true);
    return true;
}

void C3OptionDlg::OnOK() {
    choice1 = m_radios[0]->isChecked();
    choice2 = m_radios[1]->isChecked();
    choice3 = m_radios[2]->isChecked();
    EndDialog(IDOK);
}
