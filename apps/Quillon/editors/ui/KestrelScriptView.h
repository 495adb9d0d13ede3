// CKestrelScriptView: the editor view of KestrelScript, the expression and script language.
#pragma once

#include <QtCore/QPointer>

#include "editors/ui/IntelliTree.h"
#include "editors/ui/ScintillaView.h"

struct IntellisenseTable;

// KestrelScript coloured by its lexer with the server's keywords, functions and calculable
// properties; call tips for the functions of its script type; completion lists on F4 (calculable
// properties) and F5 (functions), the completion tree on F6, F7 reloading the calculable properties;
// indentation by block keywords; block comment and uncomment.
class CKestrelScriptView : public CScintillaView {
    Q_OBJECT

public:
    enum Command : int {
        CmdScriptUndo = 33921,
        CmdScriptRedo = 33922,
        CmdScriptCut = 33923,
        CmdScriptCopy = 33924,
        CmdScriptPaste = 33925,
        CmdScriptDelete = 33926,
        CmdScriptSelectAll = 33927,
        CmdInsertReference = 33928,
        CmdShowPreview = 33929,
        CmdBlockComment = 34020,
        CmdBlockUncomment = 34021,
    };
    static constexpr int kScriptMenu = 561;

    explicit CKestrelScriptView(QWidget* parent = nullptr);
    ~CKestrelScriptView() override;

    // 0 value expressions, 1 validation, 2 enabling, 3 legal-values scripts; set before set-up.
    void SetScriptType(int type) { m_scriptType = type; }
    int GetScriptType() const { return m_scriptType; }
    void SetPreviewShown(bool shown) { m_previewShown = shown; }

    void InitializeEditor(bool greyBackground) override;
    void GetStyleTable(ScintillaStyleTable& table) override;
    std::unique_ptr<QMenu> BuildContextMenu() override;
    bool RunCommand(int command) override;
    void CommentOrUncommentSelection(bool comment);
    // A reference to a parameter's script of a library component, chosen in the reference dialog of
    // the script type's kind, replaces the selection.
    void OnInsertReference();
    CIntelliTree* GetIntelliTree() const { return m_tree; }

protected:
    void OnCharAdded(int character) override;
    void OnUpdateUI() override;
    bool HandleKey(QKeyEvent& event) override;
    bool TakesKey(const QKeyEvent& event) const override;
    void ShowIntelliTree();
    void ReloadCalculableProperties();

private:
    const IntellisenseTable* Table() const;

    int m_scriptType = 0;
    bool m_previewShown = false;
    QPointer<CIntelliTree> m_tree;
};
