// CFileNameConflictDlg: what to do with a file whose name exists at the target: rename, overwrite or skip.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// After IDOK the caller reads GetChoice (1421 rename with GetNewName, 1422 skip, 1423 skip all,
// 1424 overwrite, 1425 overwrite all). Without overwriting allowed the two overwrite choices are
// disabled and never chosen.
class CFileNameConflictDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_NEW_NAME = 1158;
    static constexpr int IDC_MESSAGE = 1188;
    static constexpr int IDC_LABEL = 1083;
    static constexpr int IDC_RENAME = 1421;
    static constexpr int IDC_SKIP = 1422;
    static constexpr int IDC_SKIP_ALL = 1423;
    static constexpr int IDC_OVERWRITE = 1424;
    static constexpr int IDC_OVERWRITE_ALL = 1425;

    CFileNameConflictDlg(bool importing, const kestrel::WideString& proposedName, const kestrel::WideString& message,
                         bool allowOverwrite, QWidget* parent = nullptr);

    int GetChoice() const { return m_choice; }
    const kestrel::WideString& GetNewName() const { return m_newName; }

    void OnOK() override;
    using CQuillonBaseDlg::DoHelp;
    void DoHelp() override;

protected:
    bool OnInitDialog() override;

private:
    QLineEdit* m_edit;
    QPlainTextEdit* m_messageBox;
    QLabel* m_label;
    QButtonGroup* m_choices;
    kestrel::WideString m_newName;
    kestrel::WideString m_message;
    kestrel::WideString m_proposedName;
    int m_choice = -1;
    bool m_importing;
    bool m_allowOverwrite;
};
