// CPropPageIcons: the "Icon" page of the component definition editor, for a protocol that has no
// ports to edit; and the icon choice it shares with the "Ports and Icon" page.
#pragma once

#include "definitions/ui/ProportionalLayout.h"
#include "definitions/ui/QNPropertyPage.h"
#include "kestrel/BaseString.h"

class CComponentIconMgr;
class CLinkNode;
class CMultiImageStatic;
class QComboBox;
class QLabel;

namespace iconpages {

// Fills the combo with the icons the manager offers for the node's kind (protocol or component),
// sorted by character codes, each listed by its text (ifacerules::GetIconText) with its resource id
// as data, and selects the node's icon (else the first). True when the node's icon was listed.
bool FillIconCombo(QComboBox& combo, CComponentIconMgr& icons, const CLinkNode& node);
// The 60 x 52 preview of the combo's icons: one image per item, in the same order (an icon whose
// image cannot be read shows the unknown icon's), showing the selection and following it.
CMultiImageStatic* MakeIconPreview(QComboBox& combo, QWidget* parent);
// The icon name of the combo's selection; false without a selection or for an unknown id.
bool SelectedIconName(const QComboBox& combo, CComponentIconMgr& icons, kestrel::WideString& name);

}  // namespace iconpages

class CPropPageIcons : public CQN_PropertyPage {
    Q_OBJECT

public:
    // icons: the program's icon manager; none lists no icons.
    CPropPageIcons(CLinkNode& node, CComponentIconMgr* icons, QWidget* parent = nullptr);

    // False while the page has no controls, or while an icon the list does not hold is kept.
    bool GetSelectedIconName(kestrel::WideString& name) const;
    QComboBox* IconCombo() const { return m_icons; }
    CMultiImageStatic* Preview() const { return m_preview; }
    QString DescriptionText() const;

    kestrel::WideString GetHelpTopic() const override;
    QWidget* MainControl() const override;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateIconDescription();

    CLinkNode& m_node;
    CComponentIconMgr* m_iconManager;
    QComboBox* m_icons = nullptr;
    QLabel* m_description = nullptr;
    CMultiImageStatic* m_preview = nullptr;
    bool m_iconKnown = false;
    CProportionalLayout m_layout;
};
