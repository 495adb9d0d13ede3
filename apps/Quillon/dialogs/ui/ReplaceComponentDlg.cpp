// CReplaceComponentDlg: the one check box.
#include "dialogs/ui/ReplaceComponentDlg.h"

#include <QtWidgets/QCheckBox>

CReplaceComponentDlg::CReplaceComponentDlg(QWidget* parent) : CQuillonBaseDlg(573, parent, StyleAppIcon) {
    setWindowTitle(QStringLiteral("Replace Existing Component"));
    SetTemplateSize(226, 52);
    m_check = new QCheckBox(QStringLiteral("Keep values for parameters with matching names"), this);
    m_check->setGeometry(DluRect(7, 10, 212, 12));
    SetDialogItemId(m_check, IDC_KEEP_VALUES);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(55, 31, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(111, 31, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(167, 31, 50, 14));
}

bool CReplaceComponentDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    m_keepValues = true;
    m_check->setChecked(m_keepValues);
    return true;
}

void CReplaceComponentDlg::OnOK() {
    m_keepValues = m_check->isChecked();
    EndDialog(IDOK);
}
