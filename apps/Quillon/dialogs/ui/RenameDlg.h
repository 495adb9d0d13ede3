// CRenameDlg: asks for a new name, not empty, not among given names, optionally not the old one.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/Array.h"

class QLabel;
class QLineEdit;

// After IDOK the caller reads GetNewName and WasRenameAllPressed. "Rename All" takes the text as it
// is, unchecked.
class CRenameDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_NAME = 1332;
    static constexpr int IDC_PROMPT = 1192;
    static constexpr int IDC_RENAME_ALL = 1640;

    // helpKind: 0 hides Help, 1 shows it with the topic of aliases, others show it without a topic.
    CRenameDlg(const kestrel::WideString& caption, const kestrel::WideString& oldName,
               const kestrel::WideString& proposedName, const kestrel::WideString& prompt, bool mustDiffer,
               int helpKind, QWidget* parent = nullptr);

    void SetExistingNames(const kestrel::Array<kestrel::WideString>& names);
    void SetShowRenameAll(bool show) { m_showRenameAll = show; }
    const kestrel::WideString& GetNewName() const { return m_name; }
    bool WasRenameAllPressed() const { return m_renameAllPressed; }

    void OnOK() override;
    void OnRenameAll();
    using CQuillonBaseDlg::DoHelp;
    // Only help kind 1 opens a topic, without the minimum-version check.
    void DoHelp() override;

protected:
    bool OnInitDialog() override;

private:
    QLineEdit* m_edit;
    QLabel* m_promptLabel;
    int m_helpKind;
    bool m_showRenameAll = false;
    bool m_renameAllPressed = false;
    kestrel::WideString m_caption;
    kestrel::WideString m_name;
    kestrel::WideString m_oldName;
    kestrel::WideString m_prompt;
    bool m_mustDiffer;
    kestrel::Array<kestrel::WideString> m_existingNames;
};
