// CPropPagePromote: stepping through a protocol's inner components and promoting their parameters.
#include "browser/ui/PropPagePromote.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "browser/ui/InterfacePropertyGrid.h"
#include "document/ui/WyvNetDoc.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "nodes/ui/LinkNode.h"
#include "view/ui/WyvNetView.h"

namespace {

constexpr const char16_t* kPromotePageClass = u"CPropPagePromote";

// The window of the document's diagram inside the program's window area; none outside one.
QMdiSubWindow* promoteFrameOf(CWyvNetDoc* doc) {
    // A missing document or view gives a null start, so the loop is skipped and null is returned.
    CWyvNetView* view = doc != nullptr ? doc->GetView() : nullptr;
    for (QWidget* at = view != nullptr ? view->widget() : nullptr; at != nullptr; at = at->parentWidget()) {
        // The walk goes upwards from the view's widget, so the nearest enclosing window is the one
        // found.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(at)) {
            return frame;
        }
    }
    return nullptr;
}

// Does nothing for a null frame or one outside a window area, so callers can pass on whatever they
// remembered.
void promoteActivateFrame(QMdiSubWindow* frame) {
    if (frame != nullptr && frame->mdiArea() != nullptr) {
        frame->mdiArea()->setActiveSubWindow(frame);
    }
}


// The parameters are revalidated before the display is updated, so that the drawing follows their
// new state. A node without parameters, or whose collection offers no parameter interface, still
// gets its display updated.
void promoteRefreshNode(CLinkNode* node) {
    if (node == nullptr) {
        return;
    }
    if (kestrel::iPropertyCollection* parameters = node->GetParameters()) {
        if (auto* declared = static_cast<kestrel::iParameterCollection*>(
                parameters->findAs(kestrel::iParameterCollection::Tag()))) {
            declared->revalidateParameters();
        }
    }
    node->UpdateIconAndPortsDisplay(false);
}

}  // namespace

// The node is held by reference and the connection and collection as plain pointers; the page
// deletes none of them, so they must outlive its use of them.
CPropPagePromote::CPropPagePromote(CQNServerConnection* connection, CLinkNode& node,
                                   kestrel::iPropertyCollection* collection, QWidget* parent)
    : CQN_PropertyPage(parent), m_connection(connection), m_node(node), m_collection(collection) {}

CPropPagePromote::~CPropPagePromote() = default;

kestrel::WideString CPropPagePromote::GetHelpTopic() const {
    return kestrel::WideString(u"user\\ui\\dialogs\\edit_dialog_promote.htm");
}

QWidget* CPropPagePromote::MainControl() const { return m_lower != nullptr ? m_lower->view() : nullptr; }

// The slots 0, 1 and 2 follow the order of the button table in OnInitDialog; a reordering there
// must be matched here and in UpdateButtons. The result is null for another id, and for every id
// before the controls exist.
QPushButton* CPropPagePromote::Button(int id) const {
    switch (id) {
    case kPrevious:
        return m_buttons[0];
    case kNext:
        return m_buttons[1];
    case kPromote:
        return m_buttons[2];
    default:
        return nullptr;
    }
}

QString CPropPagePromote::ComponentText() const { return m_componentName != nullptr ? m_componentName->text() : QString(); }

// The inner document must be set before this runs, since its components are collected only here.
// The controls all exist before the first component is shown, because showComponent and
// UpdateButtons use the lower grid, the name field and the buttons.
void CPropPagePromote::OnInitDialog() {
    kestrel::guardedCatch(kPromotePageClass, u"OnInitDialog", [this] {
        auto* layout = new QVBoxLayout(this);
        auto* protocolLabel = new QLabel(QStringLiteral("Parameters for protocol:"), this);
        protocolLabel->setFont(HeadingFont());
        layout->addWidget(protocolLabel);
        m_upper = new CInterfacePropertyGrid(m_connection, this);
        m_upper->setObjectName(QStringLiteral("protocolGrid"));
        m_upper->SetPromotePageGrid(true);
        layout->addWidget(m_upper, 1);
        auto* explanation = new QLabel(QStringLiteral("Use Previous and Next to cycle through components in the protocol.  "
                                                      "Use Promote to promote a component's parameter to the protocol level."),
                                       this);
        explanation->setWordWrap(true);
        layout->addWidget(explanation);
        auto* fromRow = new QHBoxLayout;
        auto* fromLabel = new QLabel(QStringLiteral("Parameters from:"), this);
        fromLabel->setFont(HeadingFont());
        fromRow->addWidget(fromLabel);
        m_componentName = new QLineEdit(this);
        m_componentName->setReadOnly(true);
        m_componentName->setAccessibleName(QStringLiteral("Component"));
        fromRow->addWidget(m_componentName, 1);
        const struct {
            int id;
            const char* text;
            const char* tip;
        } buttons[] = {{kPrevious, "<<Previous", "View Parameters of the Previous Component"},
                       {kNext, "Next>>", "View Parameters of the Next Component"},
                       {kPromote, "Promote", "Promote Parameter"}};
        for (int i = 0; i < 3; ++i) {
            m_buttons[i] = new QPushButton(QString::fromLatin1(buttons[i].text), this);
            m_buttons[i]->setToolTip(QString::fromLatin1(buttons[i].tip));
            // The id is copied into the lambda because the table is local and is gone by the time
            // a button is clicked.
            const int id = buttons[i].id;
            connect(m_buttons[i], &QPushButton::clicked, this, [this, id] { OnCommand(id); });
            fromRow->addWidget(m_buttons[i]);
        }
        layout->addLayout(fromRow);
        m_lower = new CInterfacePropertyGrid(m_connection, this);
        m_lower->setObjectName(QStringLiteral("componentGrid"));
        m_lower->SetPromotePageGrid(true);
        layout->addWidget(m_lower, 2);
        // The page becomes the owner of both grids, so OnGridMessage has to serve either one and
        // is told which grid is meant.
        m_upper->SetOwner(this);
        m_lower->SetOwner(this);
        m_upper->SetLinkNode(m_node.GetComponentInfo(), m_collection);
        m_lower->SetParentProtocol(m_node.GetComponentInfo(), m_collection);
        // Starts from an empty list, so that nothing collected earlier stays in it. The entries
        // are plain pointers to nodes the page does not own.
        m_components = kestrel::Array<CLinkNode*>();
        if (m_innerDoc != nullptr) {
            m_innerDoc->GetLinkNodes(m_components);
        }
        m_current = 0;
        if (m_components.getSize() != 0) {
            // m_current is already 0, so this first call finds no earlier component whose
            // highlight must be removed.
            showComponent(0);
        } else {
            m_componentName->setText(QStringLiteral("There are no components."));
        }
        UpdateButtons();
    });
}

// An index out of range changes nothing, so OnCommand can pass m_current - 1 or m_current + 1
// unchecked: Previous at 0 asks for -1 and returns here.
void CPropPagePromote::showComponent(int index) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= m_components.getSize()) {
        return;
    }
    // The old highlight must go before m_current is overwritten, as m_current is the only record
    // of which component has it. Showing the same component again skips this step.
    if (static_cast<std::uint32_t>(m_current) < m_components.getSize() && m_current != index) {
        m_components[static_cast<std::uint32_t>(m_current)]->SetHighlight(false, false);
    }
    m_current = index;
    CLinkNode* component = m_components[static_cast<std::uint32_t>(index)];
    m_lower->SetLinkNode(component->GetComponentInfo(), component->GetParameters());
    component->SetHighlight(true, false);
    m_componentName->setText(appframe::toQString(component->GetName()));
    UpdateButtons();
}

// The first button stands for the whole set of controls: while it is null the page is not built
// and there is nothing to enable.
void CPropPagePromote::UpdateButtons() {
    if (m_buttons[0] == nullptr) {
        return;
    }
    const int count = ComponentCount();
    // With three components, index 0 enables only Next, index 1 both, and index 2 only Previous.
    // With none, both stay disabled.
    m_buttons[0]->setEnabled(count > 0 && m_current > 0);
    m_buttons[1]->setEnabled(count > 0 && m_current < count - 1);
    // A category row is a heading without a parameter, so it cannot be promoted.
    grids::PropertyGridItem* row = m_lower->selectedItem();
    m_buttons[2]->setEnabled(row != nullptr && !row->isCategory());
}

// This can be called directly as well as by a click, so each action checks its own conditions and
// does not rely on a button being disabled. Unknown ids are ignored.
void CPropPagePromote::OnCommand(int id) {
    kestrel::guardedCatch(kPromotePageClass, u"OnCommand", [&] {
        switch (id) {
        case kPrevious:
            showComponent(m_current - 1);
            break;
        case kNext:
            showComponent(m_current + 1);
            break;
        case kPromote:
            promote();
            break;
        default:
            break;
        }
    });
}

// The steps build on each other: the grid promotes the selected row, the component is then
// revalidated and redrawn, and the grids are reloaded last so that they show the result.
void CPropPagePromote::promote() {
    grids::PropertyGridItem* row = m_lower->selectedItem();
    if (row == nullptr || row->isCategory()) {
        appframe::MessageBox(QString(), QStringLiteral("Please select an parameter."), QMessageBox::Ok,
                             appframe::MessageIcon::Information)
            .exec(this);
        return;
    }
    m_lower->PromoteCurrentSelection();
    // The list may be empty while m_current is 0; the comparison 0 < 0 then fails and no element
    // is touched.
    if (static_cast<std::uint32_t>(m_current) < m_components.getSize()) {
        promoteRefreshNode(m_components[static_cast<std::uint32_t>(m_current)]);
    }
    // The editor's callback takes the place of the page's own reload; ReloadGrids runs here only
    // when no callback was set.
    if (m_refreshPages) {
        m_refreshPages();
    } else {
        ReloadGrids();
    }
}

// The upper grid stands for both, since they are created together in OnInitDialog; before that the
// call does nothing. The buttons come last because Promote depends on the row selected after the
// reload.
void CPropPagePromote::ReloadGrids() {
    if (m_upper != nullptr) {
        m_upper->LoadGrid();
        m_lower->LoadGrid();
        UpdateButtons();
    }
}

// Goes through the whole list, not only m_current, and refreshes the nodes as well. The collected
// nodes must still exist at this point.
void CPropPagePromote::ResetComponentHighlights() {
    kestrel::guardedCatch(kPromotePageClass, u"ResetComponentHighlights", [this] {
        for (std::uint32_t i = 0; i < m_components.getSize(); ++i) {
            m_components[i]->SetHighlight(false, false);
            promoteRefreshNode(m_components[i]);
        }
    });
}

// A selection change only updates the buttons and is answered with 0. Every other code goes back
// to the grid that sent it, and that grid's answer is returned.
int CPropPagePromote::OnGridMessage(CPropertyGridBase& grid, int code, grids::PropertyGridItem* item) {
    int answer = 0;
    kestrel::guardedCatch(kPromotePageClass, u"OnGridNotify", [&] {
        if (code == CPropertyGridBase::kSelectionChanged) {
            UpdateButtons();
            return;
        }
        answer = grid.OnGridNotify(code, item);
    });
    return answer;
}

void CPropPagePromote::showEvent(QShowEvent* event) {
    CQN_PropertyPage::showEvent(event);
    kestrel::guardedCatch(kPromotePageClass, u"OnSetActive", [this] {
        // Without an inner document, or with its view outside a window area, there is no window to
        // switch and the page leaves the area as it is.
        QMdiSubWindow* inner = promoteFrameOf(m_innerDoc);
        if (inner == nullptr || inner->mdiArea() == nullptr) {
            return;
        }
        QMdiSubWindow* active = inner->mdiArea()->activeSubWindow();
        // Recorded before the activation below, after which the previously active window could no
        // longer be read. If the inner window is already active, null is kept and hiding the page
        // switches nothing.
        m_rememberedFrame = active != inner ? active : nullptr;
        // The inside may have been opened hidden for the page.
        CWyvNetView::ActivateDocumentWindow(m_innerDoc);
    });
}

// The remembered window is held by a QPointer, which turns null if that window is destroyed while
// the page shows; promoteActivateFrame then does nothing.
void CPropPagePromote::hideEvent(QHideEvent* event) {
    kestrel::guardedCatch(kPromotePageClass, u"OnKillActive", [this] { promoteActivateFrame(m_rememberedFrame.data()); });
    CQN_PropertyPage::hideEvent(event);
}
