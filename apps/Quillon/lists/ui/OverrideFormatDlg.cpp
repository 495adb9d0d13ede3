// COverrideFormatDlg: the prompt's caption and message, its check box, and the rule of asking.
#include "lists/ui/OverrideFormatDlg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>

#include "dialogs/ui/DialogAnchorLayout.h"
#include "lists/model/OverrideFormatRules.h"
#include "appframe/Text.h"

// Asks whether a format should be added over the one a style supplies, and can remember not to ask
// again. AskToOverride drives it: it skips the prompt if that choice is already stored, otherwise
// it runs the dialog and reads the check box value that OnOK saved. The caption set here is
// replaced in OnInitDialog, which also fills in the message.
COverrideFormatDlg::COverrideFormatDlg(const kestrel::WideString& format, const kestrel::WideString& style, QWidget* parent)
    : CQuillonBaseDlg(909, parent, StyleAppIcon), m_format(format), m_style(style) {
    setWindowTitle(QStringLiteral("Override Format"));
    SetTemplateSize(265, 90);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setGeometry(DluRect(7, 7, 251, 47));
    SetDialogItemId(m_message, IDC_MESSAGE);
    m_dontAskBox = new QCheckBox(QStringLiteral("Don't ask me again"), this);
    m_dontAskBox->setGeometry(DluRect(7, 58, 150, 10));
    SetDialogItemId(m_dontAskBox, IDC_DONT_ASK);
    AddButton(IDOK, QStringLiteral("Add Format"), DluRect(154, 71, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(208, 71, 50, 14));
}

bool COverrideFormatDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    setWindowTitle(appframe::toQString(overrideformat::Caption(m_format)));
    // The label breaks lines at LF alone.
    m_message->setText(appframe::toQString(overrideformat::Message(m_format, m_style)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_dontAskBox->setChecked(m_dontAsk == 1);
    return false;
}

void COverrideFormatDlg::OnOK() {
    // Copied only on OK; after Cancel m_dontAsk keeps its initial 0.
    m_dontAsk = m_dontAskBox->isChecked() ? 1 : 0;
    CQuillonBaseDlg::OnOK();
}

bool COverrideFormatDlg::AskToOverride(const kestrel::WideString& format, const kestrel::WideString& style,
                                       QWidget* parent) {
    if (overrideformat::AlwaysOverrideStyles()) {
        return true;
    }
    COverrideFormatDlg prompt(format, style, parent);
    // Any result but OK returns before the check box value is looked at, so checking the box and
    // then cancelling stores nothing and the next call prompts again.
    if (prompt.DoModal() != IDOK) {
        return false;
    }
    if (prompt.GetDontAsk() == 1) {
        overrideformat::SetAlwaysOverrideStyles();
    }
    return true;
}
