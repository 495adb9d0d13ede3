// CPropPageIcons: the icon choice of a protocol with the chosen icon's description.
#include "browser/ui/PropPageIcons.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

#include "appframe/Text.h"
#include "browser/ui/MultiImageStatic.h"
#include "connection/model/ComponentIconMgr.h"
#include "definitions/model/InterfaceEditorRules.h"
#include "nodes/ui/LinkNode.h"
#include "kestrel/Array.h"
#include "kestrelCore/CatchProtocol.h"

namespace iconpages {

// The return value is kept apart from the selection because the first icon gets selected even when
// the node's icon is missing from the list. The caller needs that difference to avoid replacing a
// stored name with one that is merely displayed.
bool FillIconCombo(QComboBox& combo, CComponentIconMgr& icons, const CLinkNode& node) {
    kestrel::Array<kestrel::WideString> found;
    icons.GetAvailableIconInformation(node.IsProtocolNodeClass() ? CComponentIconMgr::TypeProtocol
                                                                 : CComponentIconMgr::TypeComponent,
                                      found);
    std::vector<std::u16string> names;
    for (std::uint32_t i = 0; i < found.getSize(); ++i) {
        // A null text becomes an empty one here, because building a std::u16string from a null
        // pointer is undefined.
        names.emplace_back(found[i].c_str() != nullptr ? found[i].c_str() : u"");
    }
    // By character codes: upper-case letters first.
    std::sort(names.begin(), names.end());
    const kestrel::WideString current = node.GetIconName();
    int selected = 0;
    bool known = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const kestrel::WideString name(names[i].c_str());
        // The loop runs on after a match because every name must still be added. If two names
        // differ only in case, the later one wins: with "Alpha" (0) and "alpha" (1), a node
        // holding "ALPHA" selects 1.
        if (current.equalsNoCase(name)) {
            selected = static_cast<int>(i);
            known = true;
        }
        combo.addItem(appframe::toQString(ifacerules::GetIconText(name)), icons.GetIconResourceID(name.c_str()));
    }
    // With no names the index is -1, and the later checks for a negative index rely on it.
    combo.setCurrentIndex(names.empty() ? -1 : selected);
    return known;
}

// The images are read once, from the items the combo holds now, so the combo must be filled before
// this call. Items added afterwards would have no image.
CMultiImageStatic* MakeIconPreview(QComboBox& combo, QWidget* parent) {
    auto* preview = new CMultiImageStatic(parent);
    preview->setFixedSize(60, 52);
    preview->setAccessibleName(QStringLiteral("Icon preview"));
    constexpr long kUnknownIcon = 204;
    for (int i = 0; i < combo.count(); ++i) {
        const long id = combo.itemData(i).toInt();
        // Each item must take exactly one image place. If the second of three icons fails and were
        // skipped, the third icon's image would move to index 1 and show for the wrong item.
        if (!preview->AddPngImage(QString(), id)) {
            preview->AddPngImage(QString(), kUnknownIcon);
        }
    }
    // The selection was made before the connection below exists, so the first image has to be set
    // by hand.
    preview->SetCurrentImage(combo.currentIndex());
    // The preview is the connection's context object, so Qt drops the connection when the preview
    // is destroyed and the lambda cannot run on a dead pointer.
    QObject::connect(&combo, &QComboBox::currentIndexChanged, preview, [preview](int index) {
        preview->SetCurrentImage(index);
    });
    return preview;
}

// The name is looked up by the resource id kept as item data, since the item's text has passed
// through GetIconText and need not equal the name. The index is tested first, so an empty combo
// never reaches the lookup.
bool SelectedIconName(const QComboBox& combo, CComponentIconMgr& icons, kestrel::WideString& name) {
    return combo.currentIndex() >= 0 && icons.GetIconName(combo.currentData().toInt(), name);
}

}  // namespace iconpages

namespace {

// The page's size when its children are placed and recorded.
constexpr int kIconPageWidth = 420;
constexpr int kIconPageHeight = 360;

}  // namespace

CPropPageIcons::CPropPageIcons(CLinkNode& node, CComponentIconMgr* icons, QWidget* parent)
    : CQN_PropertyPage(parent), m_node(node), m_iconManager(icons) {}

kestrel::WideString CPropPageIcons::GetHelpTopic() const { return kestrel::WideString(u"user\\ui\\dialogs\\edit_dialog_icon.htm"); }

QWidget* CPropPageIcons::MainControl() const { return m_icons; }

QString CPropPageIcons::DescriptionText() const { return m_description != nullptr ? m_description->text() : QString(); }

// The controls are made here, not in the constructor, so the accessors return null or an empty
// text until this has run.
void CPropPageIcons::OnInitDialog() {
    kestrel::guardedCatch(u"CPropPageIcons", u"OnInitDialog", [this] {
        auto* prompt = new QLabel(m_node.IsProtocolNodeClass() ? QStringLiteral("Select Protocol Icon")
                                                               : QStringLiteral("Select Component Icon"),
                                  this);
        prompt->setFont(HeadingFont());
        m_icons = new QComboBox(this);
        m_icons->setAccessibleName(QStringLiteral("Icon"));
        m_description = new QLabel(this);
        m_description->setWordWrap(true);
        m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (m_iconManager != nullptr) {
            m_iconKnown = iconpages::FillIconCombo(*m_icons, *m_iconManager, m_node);
        }
        m_preview = iconpages::MakeIconPreview(*m_icons, this);
        // Placed on the page's drawing size, then kept by the proportional layout: the prompt and
        // the description widen with the page, the choice and its preview stay where they are.
        const QSize shown = size();
        // The coordinates below assume this size: a width of 420 - 20 = 400 starting at 10 leaves
        // a margin of 10 on both sides.
        resize(kIconPageWidth, kIconPageHeight);
        prompt->setGeometry(10, 10, kIconPageWidth - 20, 22);
        m_icons->setGeometry(10, 38, 260, 24);
        m_preview->move(10, 70);
        m_description->setGeometry(10, 130, kIconPageWidth - 20, 80);
        m_layout.Attach(this);
        m_layout.SetWindowFlags(prompt, 2, 3);
        m_layout.SetWindowFlags(m_icons, 3, 3);
        m_layout.SetWindowFlags(m_preview, 3, 3);
        m_layout.SetWindowFlags(m_description, 2, 3);
        // Apply follows explicitly because Qt postpones the resize event of a hidden widget, and
        // sends none when the size does not change.
        resize(shown);
        m_layout.Apply();
        updateIconDescription();
        // Connected only after the combo is filled, so the automatic selection does not count as
        // the user's choice. Any later change does, and from then on the selected icon is
        // reported.
        connect(m_icons, &QComboBox::currentIndexChanged, this, [this] {
            m_iconKnown = true;
            updateIconDescription();
        });
    });
}

void CPropPageIcons::resizeEvent(QResizeEvent* event) {
    CQN_PropertyPage::resizeEvent(event);
    m_layout.Apply();
}

// Without a manager or a selection the old text is cleared, so no description of another icon
// stays behind.
void CPropPageIcons::updateIconDescription() {
    if (m_iconManager == nullptr || m_icons->currentIndex() < 0) {
        m_description->clear();
        return;
    }
    kestrel::WideString description;
    m_iconManager->GetIconDescription(m_icons->currentData().toInt(), description);
    m_description->setText(appframe::toQString(description));
}

// If the node's icon is not listed, the first item is shown but false is returned, so the caller
// does not take that item for a choice. Once the selection changes, m_iconKnown is true and its
// name is returned.
bool CPropPageIcons::GetSelectedIconName(kestrel::WideString& name) const {
    return m_icons != nullptr && m_iconManager != nullptr && m_iconKnown &&
           iconpages::SelectedIconName(*m_icons, *m_iconManager, name);
}
