// CPromoteParameterDlg: how a component parameter is promoted to the parent protocol.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"
#include "grids/model/PromoteParameterRules.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// Three choices: a new parent parameter (its name typed), the parent parameter of the same name with
// all attributes copied, or an existing parent parameter chosen from a list. OK with a refused new
// name says why and keeps the dialog open with nothing written. The caller promotes after IDOK,
// reading the result fields.
class CPromoteParameterDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_MESSAGE = 1136;
    static constexpr int IDC_NEW_NAME = 1138;
    static constexpr int IDC_EXISTING_CHOICE = 1139;
    static constexpr int IDC_NEW_CHOICE = 1140;
    static constexpr int IDC_COPY_CHOICE = 1160;
    static constexpr int IDC_PARENT_COMBO = 1190;
    static constexpr int IDC_NEW_NAME_LABEL = 1230;
    static constexpr int IDC_PARENT_LABEL = 1231;

    // parentParameters: not owned, may be null; group null or empty: the parameter is in no series.
    CPromoteParameterDlg(const kestrel::WideString& name, const kestrel::iPropertyCollection* parentParameters,
                         bool existsOnParent, int options, const char16_t* group, QWidget* parent = nullptr);

    const kestrel::WideString& GetNewName() const { return m_rules.NewName(); }
    const kestrel::WideString& GetExistingParentParameter() const { return m_rules.ExistingParent(); }
    bool GetCopyAllAttributes() const { return m_rules.CopyAllAttributes(); }
    // 0 a new parameter, 1 an existing one, 2 copy all attributes, 3 nothing chosen.
    int GetResultKind() const { return m_rules.ResultKind(); }

    void OnOK() override;
    using CQuillonBaseDlg::DoHelp;
    void DoHelp() override;

protected:
    bool OnInitDialog() override;

private:
    void OnChoice(int id);
    QRadioButton* AddRadio(int id, const QString& text, const QRect& rect);

    CPromoteParameterRules m_rules;
    QLabel* m_message;
    QLineEdit* m_newName;
    QComboBox* m_parents;
};
