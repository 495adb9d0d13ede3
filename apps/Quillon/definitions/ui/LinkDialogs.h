// CLinkParentParameterDlg and CLinkPropertyDlg: the name of a parent parameter to promote to or
// initialise from, and the name of a global or data property (or the confirmation of a script) to
// initialise from.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/Array.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The caller gives the candidates (the parent's parameters that may be named) and reads the name
// and the "Promote entire group" choice after IDOK. The promotion form takes a typed name too;
// the initialise form only a listed one.
class CLinkParentParameterDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_NAME_EDIT = 1228;
    static constexpr int IDC_NAME_LIST = 1229;
    static constexpr int IDC_INSTRUCTION = 1897;
    static constexpr int IDC_WHOLE_GROUP = 1916;

    // group: the parameter is a group with members.
    CLinkParentParameterDlg(const kestrel::WideString& name, const kestrel::Array<kestrel::WideString>& candidates,
                            bool group, QWidget* parent = nullptr);

    void SetInitializeUsing(bool on) { m_initializeUsing = on; }
    void SetGroupPromotionAllowed(bool allowed) { m_groupPromotionAllowed = allowed; }
    const kestrel::WideString& GetName() const { return m_name; }
    bool GetPromoteEntireGroup() const { return m_wholeGroup; }
    // The list in use: an editable one for a promotion, a plain one to initialise from.
    QComboBox* GetNameBox() const;

    void OnOK() override;
    using CQuillonBaseDlg::DoHelp;
    void DoHelp() override;

protected:
    bool OnInitDialog() override;

private:
    kestrel::WideString m_name;
    kestrel::Array<kestrel::WideString> m_candidates;
    bool m_group;
    bool m_initializeUsing = false;
    bool m_groupPromotionAllowed = true;
    bool m_wholeGroup = true;
    QLabel* m_instruction;
    QComboBox* m_edit;
    QComboBox* m_list;
    QCheckBox* m_wholeGroupBox;
};

// The name and "Reinitialize for each data" are read after IDOK; the script form has no name. The
// dialog takes an empty name: the commands that open it refuse one.
class CLinkPropertyDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_NAME = 1228;
    static constexpr int IDC_INSTRUCTION = 1897;
    static constexpr int IDC_REINITIALIZE = 1917;
    enum class Mode { Global, Data, Script };

    CLinkPropertyDlg(Mode mode, const kestrel::WideString& name, bool showReinitialize, bool reinitialize,
                     QWidget* parent = nullptr);

    const kestrel::WideString& GetName() const { return m_name; }
    bool GetReinitialize() const { return m_reinitialize; }

    void OnOK() override;
    using CQuillonBaseDlg::DoHelp;
    void DoHelp() override;

protected:
    bool OnInitDialog() override;

private:
    Mode m_mode;
    kestrel::WideString m_name;
    bool m_showReinitialize;
    bool m_reinitialize;
    QLabel* m_instruction;
    QLineEdit* m_edit;
    QCheckBox* m_reinitializeBox;
};
