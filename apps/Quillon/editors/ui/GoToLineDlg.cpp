// CGoToLineDlg: the line box and its buttons.
#include "editors/ui/GoToLineDlg.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>

// Asks for a line number in a spin box whose range keeps the value between 1 and 32000, so GetLine
// needs no check of its own and can be read once the dialog closes.
CGoToLineDlg::CGoToLineDlg(QWidget* parent) : CQuillonBaseDlg(IDD, parent, StyleAppIcon) {
    setWindowTitle(QStringLiteral("Go To Line"));
    SetTemplateSize(150, 46);
    auto* label = new QLabel(QStringLiteral("Line: "), this);
    label->setGeometry(DluRect(7, 9, 30, 10));
    m_line = new QSpinBox(this);
    m_line->setRange(1, 32000);
    m_line->setValue(1);
    m_line->setGeometry(DluRect(40, 7, 103, 14));
    SetDialogItemId(m_line, IDC_LINE);
    AddButton(IDOK, QStringLiteral("Go To"), DluRect(39, 26, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(93, 26, 50, 14));
}

bool CGoToLineDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    m_line->setFocus();
    // With the 1 selected, the first digit typed replaces it.
    m_line->selectAll();
    return true;
}

int CGoToLineDlg::GetLine() const { return m_line->value(); }
