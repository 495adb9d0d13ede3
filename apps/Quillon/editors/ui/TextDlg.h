// CTextDlg: the editor of a text parameter's text.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"

class QPlainTextEdit;
class iGridNode;

// The caption names what is edited; the parameter's type says what kind of text (plain, a script,
// an XML document) it holds. For now the dialog is the least of the text and source editor: the
// text edited as plain text. After DoModal the caller reads WasSaved and GetText.
class CTextDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_TEXT = 1083;

    CTextDlg(const kestrel::WideString& text, const kestrel::WideString& caption, const kestrel::WideString& type,
             iGridNode* node, QWidget* parent = nullptr);

    const kestrel::WideString& GetText() const { return m_text; }
    bool WasSaved() const { return m_saved; }
    QPlainTextEdit* GetEdit() const { return m_edit; }

    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    kestrel::WideString m_text;
    kestrel::WideString m_caption;
    bool m_saved = false;
    QPlainTextEdit* m_edit;
};
