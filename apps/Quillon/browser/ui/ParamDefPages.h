// The pages of the define-parameter dialog: CParamDef (name, type, flags, reference, help),
// CParamDefValidValues (legal values, or the outputs of "Output"), CParamDefAdv (one of the three
// scripts) and CParamDefMetaData (metadata).
#pragma once

#include <vector>

#include "definitions/ui/QNPropertyPage.h"
#include "editors/ui/EditorBaseDlg.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "lists/model/OutputListRules.h"
#include "lists/model/ParamDefListRules.h"

class CDefineParameterDlg;
class CHelpPreview;
class CHtmlDisplayCtrl;
class CKestrelScriptView;
class COutputListCtrl;
class CParamDefListCtrl;
class CScintillaView;
class CViewHTML;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;

// "Parameter": renames the parameter in its collection as soon as a name is accepted (leaving the
// page or OK), applies a type change at once, and writes the rest on the dialog's OK.
class CParamDef : public CQN_PropertyPage {
    Q_OBJECT

public:
    static constexpr int IDC_NAME = 1011;
    static constexpr int IDC_TYPE = 1013;
    static constexpr int IDC_ARRAY = 1909;
    static constexpr int IDC_REQUIRED = 1047;
    static constexpr int IDC_REFERENCE = 1083;
    static constexpr int IDC_REF_BROWSE = 2012;
    static constexpr int IDC_REF_DELETE = 2013;

    CParamDef(CDefineParameterDlg& dialog, bool showReference);

    kestrel::WideString GetHelpTopic() const override;
    // Checks the name and renames the parameter; silent only spares the empty name's message.
    bool CheckName(bool silent);
    void SetParamDef();
    void ShowTypeControls(bool outputMode);
    bool OnKillActive() override;
    QWidget* MainControl() const override;
    void SetPropType(const kestrel::WideString& type);
    void UpdateHelpView();
    void RefreshPreview();

    QLineEdit* NameEdit() const { return m_name; }
    QComboBox* TypeCombo() const { return m_type; }
    QCheckBox* ArrayBox() const { return m_array; }
    QCheckBox* RequiredBox() const { return m_required; }
    QTabWidget* HelpArea() const { return m_helpArea; }
    CViewHTML* HtmlView() const { return m_html; }
    CHelpPreview* Preview() const { return m_preview; }

protected:
    void OnInitDialog() override;

private:
    kestrel::WideString referenceForDisplay(const kestrel::WideString& reference) const;
    void onArrayClicked(bool checked);
    void onRefDelete();
    void onRefBrowse();
    void updateArrayBox(const char16_t* type);

    CDefineParameterDlg& m_dialog;
    bool m_showReference;
    bool m_typeLocked = false;
    bool m_outputMode = false;
    kestrel::WideString m_lastValidated;
    QLineEdit* m_name = nullptr;
    QComboBox* m_type = nullptr;
    QLabel* m_typeLabel = nullptr;
    QCheckBox* m_array = nullptr;
    QCheckBox* m_required = nullptr;
    QLineEdit* m_reference = nullptr;
    QTabWidget* m_helpArea = nullptr;
    CViewHTML* m_html = nullptr;
    CHelpPreview* m_preview = nullptr;
};

// "Legal Values": one legal value a line, stored when the editor loses the focus; in output mode the
// outputs with their types and categories, stored at every committed cell.
class CParamDefValidValues : public CQN_PropertyPage, public COutputListOwner {
    Q_OBJECT

public:
    explicit CParamDefValidValues(CDefineParameterDlg& dialog);

    kestrel::WideString GetHelpTopic() const override;
    void SetOutputMode(bool on);
    void UpdateValueBasedOnLegalValues();
    void WriteValidValues();
    void SetOutput(const char16_t* name, const char16_t* typeTag, const char16_t* category, int row,
                   bool newOutput) override;
    void DeleteSelectedOutput();
    void AddOutput();
    QWidget* MainControl() const override;

    CScintillaView* Editor() const { return m_editor; }
    COutputListCtrl* OutputList() const { return m_list; }

protected:
    void OnInitDialog() override;

private:
    void initializeValidValues();
    void initializeOutputs();
    void updateControls();

    CDefineParameterDlg& m_dialog;
    bool m_outputMode = false;
    QLabel* m_description = nullptr;
    CScintillaView* m_editor = nullptr;
    COutputListCtrl* m_list = nullptr;
    QToolButton* m_add = nullptr;
    QToolButton* m_delete = nullptr;
};

// One of the scripts (1 validation, 2 enabling, 3 legal values): edited, checked and read back on
// OK, under the editors' toolbar.
class CParamDefAdv : public CEditorBasePage {
    Q_OBJECT

public:
    CParamDefAdv(CDefineParameterDlg& dialog, int scriptKind);

    kestrel::WideString GetHelpTopic() const override;
    int ScriptKind() const { return m_kind; }
    // The tag kind of the script: 16, 8 or 32.
    unsigned TagKind() const;
    void SetScript(const kestrel::WideString& text);
    kestrel::WideString GetScript();
    void SetReadOnly(bool readOnly);
    void SetExample(const kestrel::WideString& text) { m_example = text; }
    // True when the script has no errors; the report (and, unless silent, "No Errors") is shown.
    bool Check(bool silent) override;
    void ShowScriptInfo(bool on) override;
    // None while the information is shown.
    CScintillaView* GetActiveEditor() const override;
    QWidget* MainControl() const override;

    // "Show Preview" of either view's menu: the script with its references resolved, read-only, in
    // place of the editor, or the editor again.
    void OnScintillaShowPreview();
    void RefreshPreview();
    bool IsPreviewShown() const { return m_previewMode; }

    CKestrelScriptView* Editor() const { return m_editor; }
    CKestrelScriptView* PreviewView() const { return m_preview; }
    QTreeWidget* FunctionTree() const { return m_tree; }
    QPlainTextEdit* ExampleEdit() const { return m_exampleEdit; }

protected:
    void OnInitDialog() override;

private:
    void fillFunctionTree();

    CDefineParameterDlg& m_dialog;
    int m_kind;
    kestrel::WideString m_script;
    kestrel::WideString m_example;
    bool m_readOnly = false;
    bool m_previewMode = false;
    CKestrelScriptView* m_editor = nullptr;
    CKestrelScriptView* m_preview = nullptr;
    QPlainTextEdit* m_exampleEdit = nullptr;
    QTreeWidget* m_tree = nullptr;
};

// "Metadata": every committed cell goes straight into the parameter's metadata; the dialog's
// caller undoes them by keeping a copy.
class CParamDefMetaData : public CQN_PropertyPage, public CParamDefListOwner {
    Q_OBJECT

public:
    explicit CParamDefMetaData(CDefineParameterDlg& dialog);

    kestrel::WideString GetHelpTopic() const override;
    int GetItemCount() const override { return static_cast<int>(m_rows.size()); }
    const MetaDataRow& GetItem(int row) const override;
    bool SetItem(int row, int column, const MetaDataRow& item) override;
    bool IsDuplicate(const char16_t* name, int row) const override;
    void OnListCallback() override;
    bool ShowsReservedMetadata() const override { return false; }
    void OnParentMoved();
    void OnParentCanceled();
    void AddNew();
    void DeleteSelected();
    const kestrel::WideString& HelpText() const { return m_helpText; }

    CParamDefListCtrl* List() const { return m_list; }
    QToolButton* DeleteButton() const { return m_delete; }

protected:
    void OnInitDialog() override;

private:
    void initializeMetadata();
    void fillInLegalValues(MetaDataRow& row) const;
    void updateHelpDisplay();

    CDefineParameterDlg& m_dialog;
    std::vector<MetaDataRow> m_rows;
    CParamDefListCtrl* m_list = nullptr;
    QToolButton* m_add = nullptr;
    QToolButton* m_delete = nullptr;
    CHtmlDisplayCtrl* m_help = nullptr;
    kestrel::WideString m_helpText;
};
