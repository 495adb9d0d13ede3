// CTextDlg: the view for the text's type, OK and Cancel.
#include "editors/ui/TextDlg.h"

#include "appframe/Text.h"
#include "editor/EditorView.h"
#include "editors/ui/LanguageViews.h"

namespace {

bool sameFolded(const kestrel::WideString& a, const char16_t* b) {
    return appframe::toQString(a).compare(QString::fromUtf16(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

CTextDlg::CTextDlg(const kestrel::WideString& text, const kestrel::WideString& caption, const kestrel::WideString& type,
                   iGridNode*, QWidget* parent)
    : CQuillonBaseDlg(IDD, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper),
      m_scriptType(ScriptTypeOf(type)),
      m_text(text),
      m_caption(caption),
      m_view(CreateViewForType(type, this)) {
    SetTemplateSize(300, 200);
    m_view->setGeometry(DluRect(7, 7, 286, 165));
    SetDialogItemId(m_view, IDC_EDITOR);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(189, 179, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(243, 179, 50, 14));
}

int CTextDlg::ScriptTypeOf(const kestrel::WideString& type) {
    if (sameFolded(type, u"JavaScriptType")) {
        return JavaScript;
    }
    if (sameFolded(type, u"PerlScriptType")) {
        return Perl;
    }
    if (sameFolded(type, u"PythonScriptType")) {
        return Python;
    }
    if (sameFolded(type, u"XMLDocumentType")) {
        return XMLDocument;
    }
    return PlainText;
}

bool CTextDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    setWindowTitle(appframe::toQString(m_caption));
    m_view->InitializeEditor(false);
    // The least of the editor settings: line numbers and the fold margin shown.
    m_view->ShowLineNumbers(true);
    m_view->ShowFolding(true);
    m_view->SetText(m_text);
    m_view->Control().emptyUndoBuffer();
    AddAnchor(IDOK, 3);
    AddAnchor(IDCANCEL, 3);
    AddAnchor(IDC_EDITOR, 12);
    LoadWindowPos(kestrel::WideString(kPlacement));
    m_view->setFocus();
    m_view->SetCaretPosition(0);
    m_view->SetTitle(m_caption);
    m_modified = false;
    return true;
}

void CTextDlg::OnScintillaChanged(CScintillaView& view) {
    const kestrel::WideString now = view.GetText();
    m_modified = appframe::toQString(now) != appframe::toQString(m_text);
}

void CTextDlg::OnOK() {
    if (m_modified) {
        m_text = m_view->GetText();
        m_changed = true;
    }
    SaveWindowPos(kestrel::WideString(kPlacement));
    CQuillonBaseDlg::OnOK();
}

void CTextDlg::OnCancel() {
    SaveWindowPos(kestrel::WideString(kPlacement));
    CQuillonBaseDlg::OnCancel();
}
