// CPropPageIcons: the icon choice of a protocol with the chosen icon's description.
#include "browser/ui/PropPageIcons.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "appframe/Text.h"
#include "browser/ui/MultiImageStatic.h"
#include "connection/model/ComponentIconMgr.h"
#include "definitions/model/InterfaceEditorRules.h"
#include "nodes/ui/LinkNode.h"
#include "kestrel/Array.h"
#include "kestrelCore/CatchProtocol.h"

namespace iconpages {

bool FillIconCombo(QComboBox& combo, CComponentIconMgr& icons, const CLinkNode& node) {
    kestrel::Array<kestrel::WideString> found;
    icons.GetAvailableIconInformation(node.IsProtocolNodeClass() ? CComponentIconMgr::TypeProtocol
                                                                 : CComponentIconMgr::TypeComponent,
                                      found);
    std::vector<std::u16string> names;
    for (std::uint32_t i = 0; i < found.getSize(); ++i) {
        names.emplace_back(found[i].c_str() != nullptr ? found[i].c_str() : u"");
    }
    // By character codes: upper-case letters first.
    std::sort(names.begin(), names.end());
    const kestrel::WideString current = node.GetIconName();
    int selected = 0;
    bool known = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const kestrel::WideString name(names[i].c_str());
        if (current.equalsNoCase(name)) {
            selected = static_cast<int>(i);
            known = true;
        }
        combo.addItem(appframe::toQString(ifacerules::GetIconText(name)), icons.GetIconResourceID(name.c_str()));
    }
    combo.setCurrentIndex(names.empty() ? -1 : selected);
    return known;
}

CMultiImageStatic* MakeIconPreview(QComboBox& combo, QWidget* parent) {
    auto* preview = new CMultiImageStatic(parent);
    preview->setFixedSize(60, 52);
    preview->setAccessibleName(QStringLiteral("Icon preview"));
    constexpr long kUnknownIcon = 204;
    for (int i = 0; i < combo.count(); ++i) {
        const long id = combo.itemData(i).toInt();
        if (!preview->AddPngImage(QString(), id)) {
            preview->AddPngImage(QString(), kUnknownIcon);
        }
    }
    preview->SetCurrentImage(combo.currentIndex());
    QObject::connect(&combo, &QComboBox::currentIndexChanged, preview, [preview](int index) {
        preview->SetCurrentImage(index);
    });
    return preview;
}

bool SelectedIconName(const QComboBox& combo, CComponentIconMgr& icons, kestrel::WideString& name) {
    return combo.currentIndex() >= 0 && icons.GetIconName(combo.currentData().toInt(), name);
}

}  // namespace iconpages

CPropPageIcons::CPropPageIcons(CLinkNode& node, CComponentIconMgr* icons, QWidget* parent)
    : CQN_PropertyPage(parent), m_node(node), m_iconManager(icons) {}

kestrel::WideString CPropPageIcons::GetHelpTopic() const { return kestrel::WideString(u"user\\ui\\dialogs\\edit_dialog_icon.htm"); }

QWidget* CPropPageIcons::MainControl() const { return m_icons; }

QString CPropPageIcons::DescriptionText() const { return m_description != nullptr ? m_description->text() : QString(); }

void CPropPageIcons::OnInitDialog() {
    kestrel::guardedCatch(u"CPropPageIcons", u"OnInitDialog", [this] {
        auto* layout = new QVBoxLayout(this);
        auto* prompt = new QLabel(m_node.IsProtocolNodeClass() ? QStringLiteral("Select Protocol Icon")
                                                               : QStringLiteral("Select Component Icon"),
                                  this);
        prompt->setFont(HeadingFont());
        layout->addWidget(prompt);
        m_icons = new QComboBox(this);
        m_icons->setAccessibleName(QStringLiteral("Icon"));
        layout->addWidget(m_icons);
        m_description = new QLabel(this);
        m_description->setWordWrap(true);
        layout->addWidget(m_description);
        layout->addStretch(1);
        if (m_iconManager != nullptr) {
            m_iconKnown = iconpages::FillIconCombo(*m_icons, *m_iconManager, m_node);
        }
        m_preview = iconpages::MakeIconPreview(*m_icons, this);
        layout->insertWidget(layout->indexOf(m_description), m_preview);
        updateIconDescription();
        connect(m_icons, &QComboBox::currentIndexChanged, this, [this] {
            m_iconKnown = true;
            updateIconDescription();
        });
    });
}

void CPropPageIcons::updateIconDescription() {
    if (m_iconManager == nullptr || m_icons->currentIndex() < 0) {
        m_description->clear();
        return;
    }
    kestrel::WideString description;
    m_iconManager->GetIconDescription(m_icons->currentData().toInt(), description);
    m_description->setText(appframe::toQString(description));
}

bool CPropPageIcons::GetSelectedIconName(kestrel::WideString& name) const {
    return m_icons != nullptr && m_iconManager != nullptr && m_iconKnown &&
           iconpages::SelectedIconName(*m_icons, *m_iconManager, name);
}
