// CTextDlg: the editor of a long text parameter: plain text, a script or an XML document.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"
#include "editors/ui/ScintillaView.h"

class iGridNode;

// The caption names what is edited and titles the dialog; the parameter's type name (A-Z folded)
// chooses the view: Perl, Python, JavaScript, XML, else plain text. OK takes the view's text when it
// was changed; after DoModal the caller reads WasSaved and GetText. The placement is kept as
// "TextWinPos".
class CTextDlg : public CQuillonBaseDlg, public iScriptEditorHost {
    Q_OBJECT

public:
    static constexpr int IDD = 508;
    static constexpr int IDC_EDITOR = 1787;

    // The script types of the type names.
    enum ScriptType : int { PlainText = 0, JavaScript = 1, Perl = 2, Python = 3, XMLDocument = 4 };

    CTextDlg(const kestrel::WideString& text, const kestrel::WideString& caption, const kestrel::WideString& type,
             iGridNode* node, QWidget* parent = nullptr);

    static int ScriptTypeOf(const kestrel::WideString& type);

    const kestrel::WideString& GetText() const { return m_text; }
    // The text was taken from the view.
    bool WasSaved() const { return m_changed; }
    bool IsModified() const { return m_modified; }
    int GetScriptType() const { return m_scriptType; }
    CScintillaView* GetView() const { return m_view; }

    void OnOK() override;
    void OnCancel() override;

    void OnScintillaChanged(CScintillaView& view) override;

protected:
    bool OnInitDialog() override;

private:
    static constexpr const char16_t* kPlacement = u"TextWinPos";

    int m_scriptType;
    kestrel::WideString m_text;
    kestrel::WideString m_caption;
    bool m_changed = false;
    bool m_modified = false;
    CScintillaView* m_view;
};
