// CMultiValueDlg: the values to lines and back.
#include "dialogs/ui/MultiValueDlg.h"

#include <QtWidgets/QLabel>

#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/ScrollEdit.h"
#include "dialogs/model/MultiValueRules.h"
#include "appframe/Text.h"

namespace {
// Edits a list of values as text, one to a line. OnInitDialog turns the values into the edit's
// text and OnOK turns the text back into m_result, so the two conversions in multivalue have to
// agree on the line format. The values passed in are not changed.
constexpr const char16_t* kMultiValuePlacement = u"MultiValueDialogPos";
}

CMultiValueDlg::CMultiValueDlg(const kestrel::WideString& name, const kestrel::Array<kestrel::WideString>& values,
                               QWidget* parent)
    : CQuillonBaseDlg(786, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_name(name),
      m_values(values) {
    SetTemplateSize(158, 196);
    auto* label = new QLabel(QStringLiteral("Enter array values (one value per line):"), this);
    label->setGeometry(DluRect(7, 7, 144, 9));
    m_edit = new CScrollEdit(this);
    m_edit->setGeometry(DluRect(7, 18, 144, 150));
    // The buddy ties the label to the edit, which has no name of its own for a screen reader.
    label->setBuddy(m_edit);
    SetDialogItemId(m_edit, IDC_VALUES);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(47, 175, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(101, 175, 50, 14));
}

bool CMultiValueDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    catchForWindow(u"CMultiValueDlg", u"OnInitDialog", [&] {
        setWindowTitle(appframe::toQString(m_name));
        m_edit->SetText(appframe::toQString(multivalue::EditTextOf(m_values)));
        AddAnchor(IDOK, 3);
        AddAnchor(IDCANCEL, 3);
        AddAnchor(IDC_VALUES, 12);
        LoadWindowPos(kestrel::WideString(kMultiValuePlacement));
    });
    // Stands outside the guarded block, so the edit gets the focus even when filling it failed.
    m_edit->setFocus();
    return true;
}

void CMultiValueDlg::OnOK() {
    // The dialog closes with OK also after a failure, which is shown first.
    catchForWindow(u"CMultiValueDlg", u"OnOk", [&] {
        SaveWindowPos(kestrel::WideString(kMultiValuePlacement));
        // The whole text is parsed again, whether or not it was edited. Until then m_result is
        // empty, as it remains after Cancel.
        m_result = multivalue::ValuesOf(appframe::toWideString(m_edit->toPlainText()));
    });
    CQuillonBaseDlg::OnOK();
}
