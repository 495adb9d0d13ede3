// CTextDlg: the editor of a long text parameter: plain text, a script or an XML document.
#pragma once

#include "editors/ui/EditorBaseDlg.h"

class QLabel;
class QPlainTextEdit;
class QTimer;
class QTreeWidget;
class CLinkNode;

// The caption names what is edited and titles the dialog; the parameter's type name (A-Z folded)
// chooses the view: Perl, Python, JavaScript, XML, else plain text. Apply hands the text to the
// opener (SetNotifyTarget) and keeps the dialog open; OK and the close box take the view's text
// when it was changed; after DoModal the caller reads WasSaved and GetText. While the node's
// protocol runs nothing is applied. The placement is kept as "TextWinPos".
class CTextDlg : public CEditorBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDD = 508;
    static constexpr int IDC_EDITOR = 1787;
    static constexpr int IDC_INFO_HEADER = 1083;
    static constexpr int IDC_INFO_TREE = 1859;

    // The script types of the type names.
    enum ScriptType : int {
        PlainText = 0,
        JavaScript = 1,
        Perl = 2,
        Python = 3,
        XMLDocument = 4,
        DotNet = 5,
        CSharp = 6,
        VBDotNet = 7,
    };

    CTextDlg(const kestrel::WideString& text, const kestrel::WideString& caption, const kestrel::WideString& type,
             CLinkNode* node, QWidget* parent = nullptr);
    ~CTextDlg() override;

    static int ScriptTypeOf(const kestrel::WideString& type);

    const kestrel::WideString& GetText() const { return m_text; }
    // The text was taken from the view.
    bool WasSaved() const { return m_changed; }
    bool IsModified() const { return m_modified; }
    int GetScriptType() const { return m_scriptType; }
    CScintillaView* GetView() const override { return m_view; }
    QString GetWarningText() const;

    void CheckSyntax() override {}
    // The information panel (the header and the tree of what the language's scripts may call) in
    // the view's place, or the view again.
    void DoShowInfo(bool show) override;
    QTreeWidget* GetInfoTree() const { return m_infoTree; }
    bool GetCustomControlState(int id) override;
    kestrel::WideString GetHelpTopic() const override;

    void OnOK() override;
    void OnCancel() override;
    int OnApply() override;
    void OnClose() override;
    // The watch's look at the running state.
    void CheckRunningState();

protected:
    bool OnInitDialog() override;
    void OnScintillaChanged(CScintillaView& view) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr const char16_t* kPlacement = u"TextWinPos";

    bool preCloseDialog(bool fromOK);
    void takeText();
    void updateRunningMessage();
    void fillInfoTree();
    void layoutInfo();

    int m_scriptType;
    kestrel::WideString m_text;
    kestrel::WideString m_caption;
    bool m_changed = false;
    bool m_modified = false;
    bool m_protocolRunning = false;
    CLinkNode* m_node;
    CScintillaView* m_view;
    QLabel* m_warning;
    QTimer* m_runningWatch;
    QPlainTextEdit* m_infoHeader;
    QTreeWidget* m_infoTree;
};
