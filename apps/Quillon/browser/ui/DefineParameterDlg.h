// CDefineParameterDlg: the dialog in which a component designer defines one parameter.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"
#include "editors/ui/ScintillaView.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iComponentInfo;
struct iComponentInfoProvider;
struct iParameter;
struct iProperty;
struct iPropertyCollection;
}  // namespace kestrel

class CDisableTabCtrl;
class CParamDef;
class CParamDefAdv;
class CParamDefMetaData;
class CParamDefValidValues;
class CPropSheetResize;

// The dialog edits the parameter it is given in place: the name as soon as it is accepted, the
// type, the Array flag, the legal values, the outputs and the metadata while the user works, and
// the rest on OK. Cancel undoes nothing; a caller that needs a clean cancel edits a copy. The six
// pages: "Parameter", "Legal Values", the three scripts and "Metadata"; a page's controls exist
// only once its tab has been opened, and OK reads back only those pages.
class CDefineParameterDlg : public CQuillonBaseDlg, public iScriptEditorHost {
    Q_OBJECT

public:
    static constexpr int kTabLegalValues = 1;
    static constexpr int kTabMetadata = 5;
    static constexpr unsigned kTagHelp = 2;
    static constexpr unsigned kTagEnablingScript = 8;
    static constexpr unsigned kTagValidationScript = 16;
    static constexpr unsigned kTagLegalValuesScript = 32;

    CDefineParameterDlg(kestrel::iComponentInfoProvider* provider, bool addMode, bool showReference,
                        const kestrel::WideString& componentName, kestrel::iPropertyCollection* collection,
                        kestrel::iProperty* property, kestrel::iComponentInfo* component, QWidget* parent = nullptr);
    ~CDefineParameterDlg() override;

    kestrel::iComponentInfoProvider* Provider() const { return m_provider; }
    kestrel::iPropertyCollection* Collection() const { return m_collection; }
    kestrel::iParameter* Parameter() const { return m_parameter; }
    kestrel::iProperty* Property() const { return m_property; }
    kestrel::iComponentInfo* Component() const { return m_component; }
    bool IsOutputMode() const { return m_outputMode; }

    void UpdatePages();
    void UpdateScripts();
    void OnParameterReferenceChange();
    void SetParameterHelp(const kestrel::WideString& text);
    void SetValidationScript(const kestrel::WideString& text);
    void SetEnablingScript(const kestrel::WideString& text);
    void SetLegalValuesScript(const kestrel::WideString& text);
    bool HasReference() const;
    bool HasLegalValues(const char16_t* type) const;
    // A view whose text comes from a library parameter shows the text as its dwell tip.
    void EnableTooltip(bool readOnly, CScintillaView& view, const kestrel::WideString& text);
    // Ends the dialog as its Cancel would, without the cancel handling (the re-use of a hidden
    // definition).
    void EndWithCancel() { EndDialog(IDCANCEL); }

    // The views' notices: the legal values are taken when their editor loses the focus; a script
    // page's "Show Preview" goes to that page.
    void OnScintillaKillFocus(CScintillaView& view) override;
    void OnShowPreview(CScintillaView& view) override;

    kestrel::WideString GetHelpTopic() const override;
    void OnOK() override;
    void OnCancel() override;

    CPropSheetResize* Sheet() const { return m_sheet; }
    CDisableTabCtrl* Tabs() const { return m_tabs; }
    CParamDef* DefinitionPage() const { return m_definition; }
    CParamDefValidValues* LegalValuesPage() const { return m_legalValues; }
    CParamDefAdv* ScriptPage(int kind) const;
    CParamDefMetaData* MetadataPage() const { return m_metadata; }

protected:
    bool OnInitDialog() override;
    void moveEvent(QMoveEvent* event) override;

private:
    void storeTagged(unsigned kind, const kestrel::WideString& text, void (*setter)(kestrel::iParameter&, const char16_t*));
    void writeExamples();

    kestrel::iComponentInfoProvider* m_provider;
    kestrel::iPropertyCollection* m_collection;
    kestrel::iProperty* m_property;
    kestrel::iParameter* m_parameter;
    kestrel::iComponentInfo* m_component;
    kestrel::WideString m_componentName;
    bool m_addMode;
    bool m_outputMode = false;
    CDisableTabCtrl* m_tabs = nullptr;
    CPropSheetResize* m_sheet = nullptr;
    CParamDef* m_definition = nullptr;
    CParamDefValidValues* m_legalValues = nullptr;
    CParamDefAdv* m_scripts[3] = {nullptr, nullptr, nullptr};
    CParamDefMetaData* m_metadata = nullptr;
};
