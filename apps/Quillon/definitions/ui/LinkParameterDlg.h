// CLinkParameterDlg: the link type and link target of a link parameter, or a new parent link for
// a parameter not linked yet, with removal of the link where the caller allows it.
#pragma once

#include "definitions/model/LinkParameterState.h"
#include "definitions/model/ParentLinkChoices.h"
#include "definitions/ui/ComponentAndParameterNameDlg.h"
#include "dialogs/ui/QuillonBaseDlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
namespace kestrel {
struct iComponentInfo;
struct iProperty;
struct iPropertyCollection;
}  // namespace kestrel

// The dialog holds the rules' state (CLinkParameterState); after IDOK the caller reads the link
// type and text, or lets the dialog write them into the parameter (UpdateProperty).
class CLinkParameterDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDD = 655;
    static constexpr int IDC_TARGET = 1228;
    static constexpr int IDC_LINK_TYPE = 1251;
    static constexpr int IDC_BROWSE = 1655;
    static constexpr int IDC_HELP_TEXT = 1897;
    static constexpr int IDC_LINK_TYPE_LABEL = 1898;
    static constexpr int IDC_REFRESH = 1908;

    // The protocol may be null: then no names are offered. The loader reads the component the
    // "..." button's name dialog chooses.
    CLinkParameterDlg(kestrel::iPropertyCollection* collection, kestrel::iProperty* property,
                      kestrel::iComponentInfo* protocol, bool allowRemoval,
                      CComponentAndParameterNameDlg::ComponentLoader loader = {}, QWidget* parent = nullptr);

    std::int32_t GetLinkType() const { return m_state.GetLinkType(); }
    const kestrel::WideString& GetLinkText() const { return m_state.GetLinkText(); }
    bool GetRefresh() const { return m_state.GetRefresh(); }
    bool IsLinkTextChanged() const { return m_state.IsLinkTextChanged(); }
    bool IsRefreshChanged() const { return m_state.IsRefreshChanged(); }
    void UpdateProperty(kestrel::iProperty* property) const;
    void UpdatePropertyRefresh(kestrel::iProperty* property) const;

    void SetSelectedLinkType(std::int32_t linkType);
    void OnComponentParameter();
    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;
    // The type chosen in the list takes effect on the dialog's update pass.
    void updateDialogControls() override;

private:
    kestrel::iProperty* m_property;
    kestrel::iComponentInfo* m_protocol;
    bool m_allowRemoval;
    CComponentAndParameterNameDlg::ComponentLoader m_loader;
    CLinkParameterState m_state;
    std::vector<CLinkParameterState::LinkTypeEntry> m_entries;
    CParentLinkChoices m_choices;
    QComboBox* m_linkType;
    QComboBox* m_target;
    QPushButton* m_browse;
    QLabel* m_helpText;
    QCheckBox* m_refresh;
};
