// CUpgradeDlg: the three grids, the captions and the moves of the manual upgrade.
#include "grids/ui/UpgradeDlg.h"

#include <QtCore/QItemSelectionModel>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeView>

#include "dialogs/ui/ClientErrorReport.h"
#include "grids/model/GridNode.h"
#include "connection/model/ServerConnection.h"
#include "core/model/UIText.h"
#include "grids/ui/UpgradePropertyGrid.h"
#include "core/model/WyvNetDocServices.h"
#include "appframe/Text.h"
#include "kestrel/Constants.h"
#include "kestrel/StringValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "zqParser/ParameterCollection.h"

namespace {

// Names the stored window placement: OnInitDialog loads it and both OnOK and OnCancel save it, so
// the two ways of closing must go on using this one key.
const char16_t* const kUpgradePlacement = u"UpgradeManual";

// Answers null for a null component, so callers can pass m_master.get() or m_upgraded.get()
// untested when no component could be made.
kestrel::iPropertyCollection* upgradeDialogParameters(kestrel::iComponentInfo* component) {
    return component != nullptr ? component->getParameterValues() : nullptr;
}

// A frame that marks where a grid goes; the grid is laid over it.
QFrame* placeholder(QWidget* parent, int id, const QRect& rect) {
    auto* frame = new QFrame(parent);
    frame->setGeometry(rect);
    // A hidden frame is not painted, yet its geometry stays readable: makeGrid places the grid by
    // it, and resizeEvent reads it again after each resize.
    frame->hide();
    SetDialogItemId(frame, id);
    return frame;
}

}  // namespace

// Makes the fixed controls only. The three grids stay null until OnInitDialog runs Initialise, so
// code that can run earlier, such as resizeEvent, has to test them. One transfer collection serves
// both Add buttons.
CUpgradeDlg::CUpgradeDlg(iGridNode* node, QWidget* parent)
    : CQuillonBaseDlg(750, parent, 15),
      m_node(node),
      m_transfer(CParameterCollection::newInstance()) {
    setWindowTitle(QStringLiteral("Manual Upgrade"));
    SetTemplateSize(460, 300);
    (new QLabel(QStringLiteral("Master Component:"), this))->setGeometry(DluRect(7, 4, 150, 9));
    m_masterFrame = placeholder(this, IDC_MASTER_FRAME, DluRect(7, 14, 170, 100));
    m_masterRadio = new QRadioButton(QStringLiteral("Caption:"), this);
    m_masterRadio->setGeometry(DluRect(7, 118, 40, 12));
    SetDialogItemId(m_masterRadio, IDC_MASTER_RADIO);
    m_masterCaption = new QLineEdit(this);
    m_masterCaption->setReadOnly(true);
    m_masterCaption->setGeometry(DluRect(50, 117, 127, 14));
    SetDialogItemId(m_masterCaption, IDC_MASTER_CAPTION);
    m_addMaster = AddButton(IDC_ADD_MASTER, QStringLiteral("Add >>"), DluRect(182, 60, 40, 14));

    (new QLabel(QStringLiteral("Original Component:"), this))->setGeometry(DluRect(7, 138, 150, 9));
    m_currentFrame = placeholder(this, IDC_CURRENT_FRAME, DluRect(7, 148, 170, 100));
    m_currentRadio = new QRadioButton(QStringLiteral("Caption:"), this);
    m_currentRadio->setGeometry(DluRect(7, 252, 40, 12));
    SetDialogItemId(m_currentRadio, IDC_CURRENT_RADIO);
    m_currentCaption = new QLineEdit(this);
    m_currentCaption->setReadOnly(true);
    m_currentCaption->setGeometry(DluRect(50, 251, 127, 14));
    SetDialogItemId(m_currentCaption, IDC_CURRENT_CAPTION);
    m_addCurrent = AddButton(IDC_ADD_CURRENT, QStringLiteral("Add >>"), DluRect(182, 194, 40, 14));

    (new QLabel(QStringLiteral("Upgraded Component:"), this))->setGeometry(DluRect(228, 4, 150, 9));
    m_upgradedFrame = placeholder(this, IDC_UPGRADED_FRAME, DluRect(228, 14, 225, 220));
    m_upgradedCaption = new QPlainTextEdit(this);
    m_upgradedCaption->setGeometry(DluRect(228, 238, 225, 27));
    SetDialogItemId(m_upgradedCaption, IDC_UPGRADED_CAPTION);
    m_upgrade = AddButton(IDOK, QStringLiteral("Upgrade"), DluRect(346, 279, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(403, 279, 50, 14));

    // The lambda reads m_masterGrid at the click, not now: the grid does not exist yet, and a
    // pointer captured by value here would stay null.
    connect(m_addMaster, &QPushButton::clicked, this, [this] { AddFrom(m_masterGrid); });
    connect(m_addCurrent, &QPushButton::clicked, this, [this] { AddFrom(m_currentGrid); });
    // The clicked signal follows a user's click and not setChecked, so checking a radio in
    // Initialise leaves the result's caption alone. It is also sent for a radio that is already
    // checked, so clicking it again puts the source's caption back over any text typed since.
    connect(m_masterRadio, &QRadioButton::clicked, this,
            [this] { m_upgradedCaption->setPlainText(m_masterCaption->text()); });
    connect(m_currentRadio, &QRadioButton::clicked, this,
            [this] { m_upgradedCaption->setPlainText(m_currentCaption->text()); });
}

CUpgradeDlg::~CUpgradeDlg() = default;

kestrel::Ptr<kestrel::iComponentInfo> CUpgradeDlg::GetUpgraded() const { return m_upgraded; }

// Tries the display name parameter first, then the component's own name, then an empty text; the
// name found is passed through StandardizeForUI. A null component gives an empty name, which
// Initialise relies on for a master or result that was not made.
kestrel::WideString CUpgradeDlg::DisplayNameOf(kestrel::iComponentInfo* component) {
    kestrel::WideString name;
    if (component == nullptr) {
        return name;
    }
    const kestrel::iProperty* shown =
        upgradeDialogParameters(component) != nullptr ? upgradeDialogParameters(component)->find(VLT_ComponentDisplayName) : nullptr;
    // All three tests lead to the same fallback: no such parameter, a value that yields no string,
    // or a string without a buffer.
    if (shown == nullptr || !shown->getValue().findString(name) || name.c_str() == nullptr) {
        name = component->getName() != nullptr ? component->getName() : u"";
    }
    UIText::StandardizeForUI(name);
    return name;
}

bool CUpgradeDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    // The anchors are set on the placeholder frames, not on the grids, which do not exist yet;
    // resizeEvent carries each frame's new place over to its grid.
    AddAnchor(IDC_MASTER_FRAME, 4);
    AddAnchor(IDCANCEL, 3);
    AddAnchor(IDOK, 3);
    AddAnchor(IDC_ADD_MASTER, 1);
    AddAnchor(IDC_ADD_CURRENT, 3);
    AddAnchor(IDC_CURRENT_FRAME, 12);
    AddAnchor(IDC_CURRENT_RADIO, 2);
    AddAnchor(IDC_CURRENT_CAPTION, 2);
    AddAnchor(IDC_UPGRADED_FRAME, 9);
    AddAnchor(IDC_UPGRADED_CAPTION, 3);
    // A grid or a component that cannot be made is reported; the dialog still opens, partly filled.
    try {
        Initialise();
    } catch (kestrel::Exception& error) {
        error.appendCaughtClass(u"CUpgradeDlg", u"OnInitDialog");
        ::ShowExceptionDialog(error);
    }
    // Stands after the catch so that it also runs when Initialise broke off: the Add buttons and
    // Upgrade then match what was really made.
    UpdateButtons();
    LoadWindowPos(kestrel::WideString(kUpgradePlacement));
    return true;
}

// Fills the dialog from the node: the master made by GUID, the original taken from the node, and
// the result made by the same GUID and then upgraded from the original. With a null node the GUID
// is empty and the connection and original are null, and the later steps still run. An exception
// leaves the remaining grid pointers null, which UpdateButtons, AddFrom and resizeEvent allow for.
void CUpgradeDlg::Initialise() {
    m_guid = m_node != nullptr ? m_node->GetGUID() : kestrel::WideString();
    m_connection = m_node != nullptr ? m_node->GetServerConnection() : kestrel::Ptr<CQNServerConnection>();
    m_current = kestrel::Ptr<kestrel::iComponentInfo>(m_node != nullptr ? m_node->GetComponentInfo() : nullptr);
    auto makeGrid = [this](QWidget* frame, int id) {
        auto* grid = new CUpgradePropertyGrid(this);
        grid->setGeometry(frame->geometry());
        SetDialogItemId(grid, id);
        grid->show();
        // Binds to the selection model the view has at this moment. Qt gives a view a new
        // selection model when its model is replaced, so a later setModel would need this
        // connection made again.
        connect(grid->view()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { UpdateButtons(); });
        return grid;
    };
    m_masterGrid = makeGrid(m_masterFrame, IDC_MASTER_GRID);
    iWyvNetDocServices::Get().CreateComponentByName(m_connection.get(), m_guid.c_str(), 0, m_master, false);
    if (m_master.get() != nullptr) {
        m_masterGrid->SetPropertyCollection(upgradeDialogParameters(m_master.get()));
        m_masterGrid->LoadGrid();
    }
    m_masterCaption->setText(appframe::toQString(DisplayNameOf(m_master.get())));

    m_currentGrid = makeGrid(m_currentFrame, IDC_CURRENT_GRID);
    m_currentGrid->SetPropertyCollection(upgradeDialogParameters(m_current.get()));
    m_currentGrid->LoadGrid();
    m_currentCaption->setText(appframe::toQString(DisplayNameOf(m_current.get())));
    // The original's radio starts checked, but the caption box is filled below from the result
    // itself; the original's caption gets there only when the radio is clicked.
    m_currentRadio->setChecked(true);

    m_upgradedGrid = makeGrid(m_upgradedFrame, IDC_UPGRADED_GRID);
    iWyvNetDocServices::Get().CreateComponentByName(m_connection.get(), m_guid.c_str(), 0, m_upgraded, false);
    if (m_upgraded.get() != nullptr) {
        // The upgrade from the original has to come before the rows are loaded, or the grid would
        // show the freshly made component without what it takes over. With no original the fresh
        // component is shown as it is.
        if (m_current.get() != nullptr) {
            m_upgraded->upgradeComponent(m_current.get(), 4);
        }
        m_upgradedGrid->SetPropertyCollection(upgradeDialogParameters(m_upgraded.get()));
        m_upgradedGrid->LoadGrid();
    }
    m_upgradedCaption->setPlainText(appframe::toQString(DisplayNameOf(m_upgraded.get())));
}

// The moves need a selected row of their source, and Upgrade a result to hand over.
void CUpgradeDlg::UpdateButtons() {
    // Without a result all three buttons are off. With a result but no master, for example, the
    // master grid exists without rows, has no selected item, and only its Add button stays off.
    const bool result = m_upgraded.get() != nullptr;
    m_addMaster->setEnabled(result && m_masterGrid != nullptr && m_masterGrid->selectedItem() != nullptr);
    m_addCurrent->setEnabled(result && m_currentGrid != nullptr && m_currentGrid->selectedItem() != nullptr);
    m_upgrade->setEnabled(result);
}

// Carries one parameter over in two steps: the source grid copies its selection into m_transfer,
// then the upgraded grid pastes from there and may ask the user about a name it already has. Both
// steps share one try, so a failed copy skips the paste and is shown to the user.
void CUpgradeDlg::AddFrom(CUpgradePropertyGrid* source) {
    if (source == nullptr || m_upgradedGrid == nullptr || m_upgraded.get() == nullptr) {
        return;
    }
    try {
        source->CopyCurrentSelection(m_transfer.get());
        m_upgradedGrid->PasteParameter(m_transfer.get());
    } catch (kestrel::Exception& error) {
        error.appendCaughtClass(u"CUpgradeDlg", u"OnAdd");
        ::ShowExceptionDialog(error);
    }
}

void CUpgradeDlg::OnOK() {
    SaveWindowPos(kestrel::WideString(kUpgradePlacement));
    // Stores the text of the caption box in the result's display name parameter, which is where
    // DisplayNameOf looks first. This must happen before the base class closes the dialog, since
    // the owner takes the component through GetUpgraded afterwards. Without a result there is
    // nothing to write.
    if (kestrel::iPropertyCollection* parameters = upgradeDialogParameters(m_upgraded.get())) {
        const kestrel::WideString caption = appframe::toWideString(m_upgradedCaption->toPlainText());
        kestrel::iProperty* shown = parameters->find(VLT_ComponentDisplayName);
        // A result that lacks the parameter gets it defined first; the shared setValue below then
        // treats the new and the found one alike.
        if (shown == nullptr) {
            shown = parameters->define(VLT_ComponentDisplayName, kestrel::StringValue(caption.c_str()), 0);
        }
        shown->setValue(kestrel::StringValue(caption.c_str()));
    }
    CQuillonBaseDlg::OnOK();
}

void CUpgradeDlg::OnCancel() {
    SaveWindowPos(kestrel::WideString(kUpgradePlacement));
    CQuillonBaseDlg::OnCancel();
}

void CUpgradeDlg::resizeEvent(QResizeEvent* event) {
    // The base class comes first: the grids copy the frames' geometry, so the frames must already
    // have moved or the grids would lag one resize behind.
    CQuillonBaseDlg::resizeEvent(event);
    // The grids follow their placeholders, which the anchors move.
    const std::pair<QWidget*, QWidget*> pairs[] = {
        {m_masterGrid, m_masterFrame}, {m_currentGrid, m_currentFrame}, {m_upgradedGrid, m_upgradedFrame}};
    for (const auto& [grid, frame] : pairs) {
        // A resize can arrive before Initialise has made the grids, or after it failed halfway;
        // the frame is read only for a grid that exists.
        if (grid != nullptr) {
            grid->setGeometry(frame->geometry());
        }
    }
}
