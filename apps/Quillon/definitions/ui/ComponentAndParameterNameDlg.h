// CComponentAndParameterNameDlg: the two halves of a component-parameter link, a component's
// database path and the name of one of its parameters, offered from the component as loaded.
#pragma once

#include <functional>

#include "definitions/model/ParentLinkChoices.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/Ptr.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace kestrel {
struct iComponentInfo;
}

class CComponentAndParameterNameDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDD = 645;
    static constexpr int IDC_INSTRUCTION = 646;
    static constexpr int IDC_COMPONENT_LABEL = 647;
    static constexpr int IDC_PARAMETER_LABEL = 649;
    static constexpr int IDC_PARAMETER = 650;
    static constexpr int IDC_BROWSE = 1655;
    static constexpr int IDC_COMPONENT = 1874;

    // Reads a component's definition by its database path from the primary server; false when
    // none was read. Failures it throws are logged by the dialog.
    using ComponentLoader = std::function<bool(const kestrel::WideString& path, kestrel::Ptr<kestrel::iComponentInfo>& component)>;
    // The component chooser: true with the chosen path after OK.
    using ComponentBrowser = std::function<bool(const kestrel::WideString& initial, kestrel::WideString& chosen)>;

    // Without a browser the save dialog of the primary server chooses.
    CComponentAndParameterNameDlg(const kestrel::WideString& componentPath, const kestrel::WideString& parameterName,
                                  ComponentLoader loader, QWidget* parent = nullptr, ComponentBrowser browser = {});

    // After OK what the user chose; after Cancel what the dialog was given.
    const kestrel::WideString& GetComponentPath() const { return m_componentPath; }
    const kestrel::WideString& GetParameterName() const { return m_parameterName; }

    // Another path than the current one (A-Z folded) reloads the parameters offered.
    void SetComponentName(const kestrel::WideString& path);
    void SetParameterName(const kestrel::WideString& name);
    void OnComponentBrowse();

    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;

private:
    void ChooseWithSaveDialog(kestrel::WideString& chosen, bool& ok);

    ComponentLoader m_loader;
    ComponentBrowser m_browser;
    QComboBox* m_parameter;
    QPushButton* m_browse;
    QLineEdit* m_component;
    QLabel* m_instruction;
    kestrel::WideString m_initialComponentPath;
    kestrel::WideString m_initialParameterName;
    kestrel::WideString m_componentPath{u""};
    kestrel::WideString m_parameterName{u""};
    CParentLinkChoices m_choices;
};
