// CSelectReferenceDlg: a parameter (or a component's help) of a component of a library protocol
// on the server chosen, and a reference to it given back.
#pragma once

#include <vector>

#include "dialogs/model/ReferenceRules.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/Ptr.h"

class CScintillaView;
class QComboBox;
class QLabel;
class QListWidget;
class QTabWidget;
namespace kestrel {
struct iComponentInfo;
struct iParameter;
struct iProtocolInfo;
}  // namespace kestrel

// The libraries are the protocols that the server's data object "CompLib" lists; one that does not
// load is left out. The views on the right show what the chosen parameter holds, read-only, by the
// kind (reference::kParameterHelp ... reference::kParameter; 0 shows none). OK remembers the choice
// for the next opening in the process.
class CSelectReferenceDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_DESCRIPTION = 2009;
    static constexpr int IDC_LIBRARIES = 1389;
    static constexpr int IDC_COMPONENTS = 1972;
    static constexpr int IDC_PARAMETERS = 2008;
    static constexpr int IDC_PARAMETERS_LABEL = 2027;
    static constexpr int IDC_VIEW_LABEL = 2011;
    static constexpr int IDC_TABS = 2010;

    // defaultName: the parameter taken when the current reference (bare form) names none.
    CSelectReferenceDlg(int kind, const kestrel::WideString& defaultName, const kestrel::WideString& currentReference,
                        QWidget* parent = nullptr);
    ~CSelectReferenceDlg() override;

    // The chosen reference, full ("$(!G!C!P)") or bare; empty while a part is missing.
    kestrel::WideString GetReferenceString(bool full) const;
    bool GetCurrentLibraryName(kestrel::WideString& guid) const;
    bool GetCurrentComponentName(kestrel::WideString& name) const;
    bool GetCurrentParameterName(kestrel::WideString& name) const;
    // The library parameter chosen, or none; held by the dialog's component, so valid while it lives.
    kestrel::iParameter* GetSelectedParameter() const { return m_parameter; }
    // The views, in tab order.
    const std::vector<CScintillaView*>& GetViews() const { return m_views; }

    void OnOK() override;
    void OnCancel() override;
    using CQuillonBaseDlg::DoHelp;
    void DoHelp() override;

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Library {
        kestrel::WideString guid;
        kestrel::Ptr<kestrel::iComponentInfo> component;
        kestrel::iProtocolInfo* protocol = nullptr;
    };

    void CreateViews();
    void LoadLibraries();
    void OnLibraryChange();
    void OnComponentChange();
    void OnParameterChange();
    void ShowTexts(const std::vector<kestrel::WideString>& texts);
    void PlaceSingleView();

    int m_kind;
    kestrel::WideString m_defaultName;
    kestrel::WideString m_currentReference;
    std::vector<Library> m_libraries;
    const Library* m_library = nullptr;
    kestrel::iComponentInfo* m_component = nullptr;
    kestrel::iParameter* m_parameter = nullptr;
    std::vector<CScintillaView*> m_views;
    QLabel* m_description;
    QComboBox* m_libraryCombo;
    QComboBox* m_componentCombo;
    QListWidget* m_parameterList;
    QLabel* m_parametersLabel;
    QLabel* m_viewLabel;
    QTabWidget* m_tabs;
};
