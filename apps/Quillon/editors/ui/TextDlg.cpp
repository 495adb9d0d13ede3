// CTextDlg: the text in a plain text edit, saved with OK.
#include "editors/ui/TextDlg.h"

#include <QtWidgets/QPlainTextEdit>

#include "appframe/Text.h"

CTextDlg::CTextDlg(const kestrel::WideString& text, const kestrel::WideString& caption, const kestrel::WideString&,
                   iGridNode*, QWidget* parent)
    : CQuillonBaseDlg(0, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper), m_text(text), m_caption(caption) {
    SetTemplateSize(300, 200);
    m_edit = new QPlainTextEdit(this);
    m_edit->setGeometry(DluRect(7, 7, 286, 165));
    SetDialogItemId(m_edit, IDC_TEXT);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(189, 179, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(243, 179, 50, 14));
}

bool CTextDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    setWindowTitle(appframe::toQString(m_caption));
    m_edit->setPlainText(appframe::toQString(m_text));
    AddAnchor(IDOK, 3);
    AddAnchor(IDCANCEL, 3);
    AddAnchor(IDC_TEXT, 12);
    m_edit->setFocus();
    return true;
}

void CTextDlg::OnOK() {
    m_text = appframe::toWideString(m_edit->toPlainText());
    m_saved = true;
    CQuillonBaseDlg::OnOK();
}
