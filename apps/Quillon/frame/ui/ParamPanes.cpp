// The parameter panes.
#include "frame/ui/ParamPanes.h"

#include <algorithm>

#include <QtGui/QFont>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTreeView>

#include "document/ui/ProtocolEditorFocus.h"
#include "grids/ui/DebugInfoPropertyGrids.h"
#include "grids/ui/LinkGridNode.h"
#include "nodes/ui/LinkNode.h"
#include "frame/ui/MainFrame.h"
#include "grids/model/ParamPaneRules.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "frame/model/PaneLayoutRules.h"
#include "grids/ui/PropertyGridEditors.h"
#include "core/model/RegistryKeys.h"
#include "appframe/ControlLabels.h"
#include "appframe/DockingPanes.h"
#include "appframe/Text.h"
#include "kestrel/Constants.h"
#include "kestrel/CText.h"
#include "kestrel/Throw.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

std::function<bool()>& restoringQuery() {
    static std::function<bool()> query;
    return query;
}

std::function<parampanes::ActiveDocument()>& activeDocumentQuery() {
    static std::function<parampanes::ActiveDocument()> query;
    return query;
}

// The first line of the pane below the last row its grid shows; the grid's top without rows.
int rowsBottomIn(const QWidget& pane, const CParamPropertyGridBase& grid) {
    const QTreeView* view = grid.view();
    if (!pane.isAncestorOf(view)) {
        return 0;
    }
    QModelIndex last;
    for (QModelIndex row = view->model()->index(0, 0); row.isValid(); row = view->indexBelow(row)) {
        last = row;
    }
    const int bottom = last.isValid() ? view->visualRect(last).bottom() + 1 : 0;
    return view->viewport()->mapTo(&pane, QPoint(0, std::max(bottom, 0))).y();
}

const parampanes::PaneTexts& textsOf(int id) {
    const parampanes::PaneTexts* texts = parampanes::FindPaneTexts(id);
    if (texts == nullptr) {
        kestrel::throwError(u"Not a parameter pane");
    }
    return *texts;
}

}  // namespace

// ---- CParamPaneBase

void CParamPaneBase::SetSelectionRestoringQuery(std::function<bool()> query) { restoringQuery() = std::move(query); }

void CParamPaneBase::SetActiveDocumentQuery(std::function<parampanes::ActiveDocument()> query) {
    activeDocumentQuery() = std::move(query);
}

CParamPaneBase::CParamPaneBase(int id, kestrel::WideString helpTopic)
    : iWyvNetCaptionPane(id, textsOf(id).defaultTab, std::move(helpTopic)), m_texts(&textsOf(id)) {}

CParamPaneBase::~CParamPaneBase() {
    // The grid is a child widget: it goes first, while the node it holds is still alive.
    delete m_grid;
    m_grid = nullptr;
}

void CParamPaneBase::OnInitialUpdate() {
    kestrel::guarded(u"CParamPaneBase", u"OnInitialUpdate", [&] {
        if (m_initialized) {
            return;
        }
        m_grid = MakeGrid();
        if (m_grid == nullptr) {
            kestrel::throwError(m_texts->createFailure);
        }
        m_initialized = true;
        InitInstruction();
        m_grid->setParent(this);
        // The grid comes after its pane was docked: the pane's title names its rows' list.
        for (QWidget* above = parentWidget(); above != nullptr; above = above->parentWidget()) {
            if (auto* dock = qobject_cast<QDockWidget*>(above)) {
                appframe::nameInputs(*m_grid, dock->windowTitle());
                break;
            }
        }
        m_grid->setGeometry(rect());
        m_grid->SetOwner(this);
        // The grid edits the active protocol's node: Undo and Redo work from it as from the diagram.
        protocoleditorfocus::MarkAsProtocolEditor(*m_grid);
        m_grid->show();
        m_instruction->raise();
        SetLinkNode(CMainFrame::Of(*this) != nullptr ? CMainFrame::Of(*this)->GetLinkNode() : nullptr);
    });
}

bool CParamPaneBase::IsRealSelection() const {
    return !restoringQuery() || !restoringQuery()();
}

bool CParamPaneBase::SetLinkNode(CLinkNode* node) {
    return kestrel::guarded(u"CParamPaneBase", u"SetLinkNode", [&] {
        if (!IsRealSelection()) {
            return false;
        }
        // A node that came before the grid was made is loaded once the grid is there.
        if (node == m_node && (node != nullptr) == (m_gridNode != nullptr)) {
            UpdateInstruction();
            return false;
        }
        m_node = node;
        if (m_grid != nullptr) {
            m_grid->SetLinkNode(nullptr);
            m_gridNode = node != nullptr ? std::make_unique<CLinkGridNode>(*node) : nullptr;
            m_grid->SetLinkNode(m_gridNode.get());
            m_grid->LoadGrid();
        }
        UpdateInstruction();
        return true;
    });
}

int CParamPaneBase::OnGridMessage(CPropertyGridBase& grid, int code, grids::PropertyGridItem* item) {
    return m_grid != nullptr ? grid.OnGridNotify(code, item) : 0;
}

void CParamPaneBase::Refresh() {
    if (m_grid != nullptr) {
        m_grid->LoadGrid();
        UpdateInstruction();
    }
}

void CParamPaneBase::UpdateInstruction() {
    kestrel::guarded(u"CParamPaneBase", u"UpdateInstruction", [&] {
        if (m_instruction == nullptr || m_grid == nullptr) {
            return;
        }
        const parampanes::ActiveDocument active =
            activeDocumentQuery() ? activeDocumentQuery()() : parampanes::ActiveDocument::Diagram;
        grids::PropertyGridItem* standard = m_grid->findItem(appframe::toQString(VLT_StandardParameters));
        const parampanes::Instruction shown =
            parampanes::UpdateInstruction(*m_texts, active, standard != nullptr && standard->hasChildren());
        m_instruction->setText(appframe::toQString(shown.text));
        m_instruction->setVisible(shown.visible);
        PositionInstruction();  // the rows it stands below may have changed
    });
}

void CParamPaneBase::InitInstruction() {
    m_instruction = new QLabel(this);
    m_instruction->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_instruction->setWordWrap(true);
    m_instruction->setAutoFillBackground(true);
    QPalette palette = m_instruction->palette();
    palette.setColor(QPalette::WindowText, QColor(180, 180, 180));
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    m_instruction->setPalette(palette);
    QFont font = m_instruction->font();
    font.setPixelSize(15);
    font.setWeight(QFont::Normal);
    m_instruction->setFont(font);
    m_instruction->setText(appframe::toQString(m_texts->emptyGridText));
    m_instruction->setGeometry(10, 10, 400, 100);
    PositionInstruction();
}

void CParamPaneBase::PositionInstruction() {
    if (m_instruction == nullptr) {
        return;
    }
    const QRect client = rect();
    const parampanes::Rect area{client.left(), client.top(), client.left() + client.width(),
                                client.top() + client.height()};
    const parampanes::Placement place = parampanes::PositionInstruction(
        m_grid != nullptr ? parampanes::BelowRows(area, rowsBottomIn(*this, *m_grid)) : area);
    m_instruction->setGeometry(place.x, place.y, place.width, place.height);
    update();
}

void CParamPaneBase::resizeEvent(QResizeEvent* event) {
    iWyvNetCaptionPane::resizeEvent(event);
    if (m_grid != nullptr) {
        m_grid->setGeometry(0, 0, event->size().width(), event->size().height());
    }
    PositionInstruction();
}

void CParamPaneBase::focusInEvent(QFocusEvent* event) {
    iWyvNetCaptionPane::focusInEvent(event);
    if (m_grid != nullptr) {
        m_grid->setFocus();
        UpdateInstruction();
    }
}

// ---- The five panes

CParamRegularPane::CParamRegularPane(kestrel::WideString helpTopic)
    : CParamPaneBase(parampanes::kParameters, std::move(helpTopic)) {}

CParamPropertyGridBase* CParamRegularPane::MakeGrid() { return new CParamPropertyGrid(0); }

bool CParamRegularPane::SetLinkNode(CLinkNode* node) {
    if (!CParamPaneBase::SetLinkNode(node)) {
        return false;
    }
    if (CMainFrame::Of(*this) != nullptr && CMainFrame::Of(*this)->GetDocking().pane(GetId()) != nullptr) {
        CMainFrame::Of(*this)->GetDocking().showPane(GetId(), true);
    }
    return true;
}

bool CParamRegularPane::EditFirstParameterOfType(const char16_t* type) {
    CParamPropertyGridBase* grid = Grid();
    if (CurrentNode() == nullptr || grid == nullptr) {
        return true;
    }
    kestrel::iPropertyCollection* collection = grid->GetPropertyCollection();
    grids::PropertyGridItem* category = grid->categoryCount() > 0 ? grid->category(0) : nullptr;
    for (int i = 0; collection != nullptr && category != nullptr && i < category->childCount(); ++i) {
        grids::PropertyGridItem* row = category->child(i);
        kestrel::iProperty* property = collection->find(appframe::wideText(row->caption()));
        auto* parameter =
            property != nullptr ? static_cast<kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag())) : nullptr;
        if (parameter != nullptr && kestrel::compareNoCase(parameter->getType(), type) == 0) {
            grid->NotifyOwner(grids::InplaceButtonDown, row);
            return true;
        }
    }
    return false;
}

void CParamRegularPane::SelectFirstRow() {
    CParamPropertyGridBase* grid = Grid();
    if (grid != nullptr && grid->categoryCount() > 0 && grid->category(0)->childCount() > 0) {
        grid->setSelectedItem(grid->category(0)->child(0));
    }
}

CParamImplPane::CParamImplPane(kestrel::WideString helpTopic)
    : CParamPaneBase(parampanes::kImplementation, std::move(helpTopic)) {}

CParamPropertyGridBase* CParamImplPane::MakeGrid() { return new CParamPropertyGrid(1); }

bool CParamImplPane::ShowTab(CLinkNode* node) {
    return node != nullptr && parampanes::ShowImplementationTab(node->GetComponentInfo());
}

bool CParamImplPane::SetLinkNode(CLinkNode* node) {
    if (!CParamPaneBase::SetLinkNode(node) || node == nullptr) {
        return false;
    }
    SetVisible(ShowTab(node));
    return true;
}

void CParamImplPane::Refresh() {
    SetVisible(ShowTab(CurrentNode()));
    CParamPaneBase::Refresh();
}

void CParamImplPane::ShowParamTab() {
    kestrel::guarded(u"CParamImplPane", u"ShowParamTab", [&] {
        const kestrel::WideString key = PaneLayouts::GetTabMemoryKey(CQNRegistryKeys::GetInstance().GetMainKey());
        if (!parampanes::ShowParameterTabOnAdd(key.c_str())) {
            return;
        }
        SetTabSelected(false);
        Refresh();
        ShowDefaultTab();
        // A hidden pane is no member of a tab group in Qt's docking, so ShowDefaultTab finds no
        // group; the Parameters tab, docked in the same group, comes forward all the same.
        CMainFrame* frame = CMainFrame::Of(*this);
        if (frame != nullptr && frame->IsPaneClosed(GetId()) && !frame->IsPaneClosed(parampanes::kParameters)) {
            frame->ShowPane(parampanes::kParameters, true);
        }
    });
}

CParamRuntimePane::CParamRuntimePane(kestrel::WideString helpTopic)
    : CParamPaneBase(parampanes::kRuntime, std::move(helpTopic)) {}

CParamPropertyGridBase* CParamRuntimePane::MakeGrid() { return new CParamPropertyGrid(2); }

CParamInfoPane::CParamInfoPane(kestrel::WideString helpTopic)
    : CParamPaneBase(parampanes::kInformation, std::move(helpTopic)) {}

CParamPropertyGridBase* CParamInfoPane::MakeGrid() { return new CInfoPropertyGrid(); }

CDebugParametersPane::CDebugParametersPane(kestrel::WideString helpTopic)
    : CParamPaneBase(parampanes::kDebugParameters, std::move(helpTopic)) {}

CParamPropertyGridBase* CDebugParametersPane::MakeGrid() { return new CDebugPropertyGrid(); }

iWyvNetCaptionPane* CreateParameterPane(int id, kestrel::WideString helpTopic) {
    switch (id) {
    case parampanes::kParameters:
        return new CParamRegularPane(std::move(helpTopic));
    case parampanes::kImplementation:
        return new CParamImplPane(std::move(helpTopic));
    case parampanes::kRuntime:
        return new CParamRuntimePane(std::move(helpTopic));
    case parampanes::kInformation:
        return new CParamInfoPane(std::move(helpTopic));
    case parampanes::kDebugParameters:
        return new CDebugParametersPane(std::move(helpTopic));
    default:
        return nullptr;
    }
}
