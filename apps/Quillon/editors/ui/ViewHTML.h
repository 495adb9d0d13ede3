// CViewHTML: the editor of help texts written in HTML; CHttpLinkDlg: the address and text of a link.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"
#include "editors/ui/ScintillaView.h"

class QLineEdit;

// The HTML lexer's colours, and a menu that wraps the selection in the common tags, inserts list
// and table skeletons and links to a web address or file. Links call the page's DoLink.
class CViewHTML : public CScintillaView {
    Q_OBJECT

public:
    static constexpr int kHelpEditMenu = 602;
    // Whose help the text is: none, a component's or a parameter's.
    enum HelpReferenceKind : int { NoHelpReference = 0, ComponentHelp = 1, ParameterHelp = 2 };

    explicit CViewHTML(QWidget* parent = nullptr);

    void SetHelpReferenceKind(int kind) { m_helpReferenceKind = kind; }
    int GetHelpReferenceKind() const { return m_helpReferenceKind; }

    void InitializeEditor(bool greyBackground) override;
    void GetStyleTable(ScintillaStyleTable& table) override;
    std::unique_ptr<QMenu> BuildContextMenu() override;
    bool RunCommand(int command) override;

    // Wraps the selection in the command's texts (nothing selected: inserted at the caret).
    void Wrap(int command);
    // The link dialog with the selection as its text; OK with an address and a text puts the link
    // in place of the selection.
    void OnHTTPLink();
    // The component chooser in its link mode with the selection as the link's text; OK with a
    // component the server knows and a text puts a link to its identity in place of the selection.
    void OnCreateCompLink();
    // "Insert Parameter Help Reference" (kind 2) and "Insert Component Help Reference" (kind 4).
    void OnInsertHelpReference(int kind);
    // The link for an address and a text; nothing when either is empty. True when inserted.
    bool InsertLink(const kestrel::WideString& address, const kestrel::WideString& text);
    // The GUID of the component at the database path on the primary server; empty, after telling
    // the user "Unable to find component <path>", when it has none.
    kestrel::WideString GetGUID(const kestrel::WideString& path);

private:
    int m_helpReferenceKind = NoHelpReference;
};

// "HTTP Link": the address (web or file) and the text shown for the link.
class CHttpLinkDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDD = 604;
    static constexpr int IDC_ADDRESS = 1313;
    static constexpr int IDC_LINKTEXT = 1314;

    explicit CHttpLinkDlg(const kestrel::WideString& linkText, QWidget* parent = nullptr);

    kestrel::WideString GetLinkText() const;
    // The address escaped to stand in the link's quoted call.
    kestrel::WideString GetEscapedAddress() const;
    QLineEdit* GetAddressEdit() const { return m_address; }
    QLineEdit* GetLinkTextEdit() const { return m_text; }

    kestrel::WideString GetHelpTopic() const override;

protected:
    bool OnInitDialog() override;

private:
    QLineEdit* m_address;
    QLineEdit* m_text;
    kestrel::WideString m_initialText;
};
