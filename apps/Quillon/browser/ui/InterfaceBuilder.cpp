// CInterfaceBuilder: the interface page's controls, the button rules and the grid's menu.
#include "browser/ui/InterfaceBuilder.h"

#include <QtGui/QCursor>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "browser/ui/InterfacePropertyGrid.h"
#include "definitions/model/InterfaceEditorRules.h"
#include "appframe/Text.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqParser/ImplementationOptions.h"

namespace {

constexpr const char16_t* kBuilderClass = u"CInterfaceBuilder";

// The face of a tool button: a short sign for each command (the tooltip names it).
QString builderButtonFace(int id) {
    switch (id) {
    case ifacerules::kAdd:
        return QStringLiteral("+");
    case ifacerules::kEdit:
        return QStringLiteral("Ed");
    case ifacerules::kCopy:
        return QStringLiteral("Cp");
    case ifacerules::kPaste:
        return QStringLiteral("Ps");
    case ifacerules::kDelete:
        return QStringLiteral("X");
    case ifacerules::kPromote:
        return QStringLiteral("Up");
    case ifacerules::kUnpromote:
        return QStringLiteral("Dn");
    case ifacerules::kAddAlias:
        return QStringLiteral("A+");
    case ifacerules::kRemoveAlias:
        return QStringLiteral("A-");
    case ifacerules::kMove:
        return QStringLiteral("<>");
    case ifacerules::kToggleHidden:
        return QStringLiteral("H");
    default:
        return QStringLiteral("L");
    }
}

// The commands this page carries out; the others stay disabled.
bool builderCommandBuilt(int id) {
    switch (id) {
    case ifacerules::kAdd:
    case ifacerules::kEdit:
    case ifacerules::kCopy:
    case ifacerules::kPaste:
    case ifacerules::kDelete:
    case ifacerules::kPromote:
    case ifacerules::kUnpromote:
    case ifacerules::kAddAlias:
    case ifacerules::kRemoveAlias:
    case ifacerules::kMove:
    case ifacerules::kToggleHidden:
        return true;
    default:
        return false;
    }
}

}  // namespace

CInterfaceBuilder::CInterfaceBuilder(CQNServerConnection* connection, int mode, QWidget* parent)
    : CQN_PropertyPage(parent), m_connection(connection), m_mode(mode) {
    m_grid = new CInterfacePropertyGrid(connection, this);
    m_grid->setObjectName(QStringLiteral("interfaceGrid"));
    m_grid->hide();
}

CInterfaceBuilder::~CInterfaceBuilder() = default;

void CInterfaceBuilder::SetComponent(kestrel::iComponentInfo* component, kestrel::iPropertyCollection* collection) {
    m_component = component;
    m_collection = collection;
}

void CInterfaceBuilder::SetParentProtocol(kestrel::iComponentInfo* parent, kestrel::iPropertyCollection* parentCollection) {
    m_parent = parent;
    m_parentCollection = parentCollection;
}

QToolButton* CInterfaceBuilder::Button(int id) const {
    const auto found = m_buttons.find(id);
    return found != m_buttons.end() ? found->second : nullptr;
}

QString CInterfaceBuilder::HelpLineText() const { return m_helpLine != nullptr ? m_helpLine->toPlainText() : QString(); }

kestrel::WideString CInterfaceBuilder::GetHelpTopic() const { return ifacerules::BuilderHelpTopic(m_mode); }

QWidget* CInterfaceBuilder::MainControl() const { return m_grid != nullptr ? m_grid->view() : nullptr; }

void CInterfaceBuilder::OnInitDialog() {
    kestrel::guardedCatch(kBuilderClass, u"OnInitDialog", [this] {
        auto* layout = new QVBoxLayout(this);
        m_helpLine = new QPlainTextEdit(this);
        m_helpLine->setReadOnly(true);
        m_helpLine->setPlainText(appframe::toQString(ifacerules::BuilderHelpText(m_mode)));
        m_helpLine->setFixedHeight(m_helpLine->fontMetrics().lineSpacing() * 3 + 10);
        m_helpLine->setAccessibleName(QStringLiteral("Help"));
        layout->addWidget(m_helpLine);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(1);
        for (const int id : ifacerules::BuilderButtons()) {
            auto* button = new QToolButton(this);
            button->setText(builderButtonFace(id));
            button->setAutoRaise(true);
            button->setFixedSize(26, 24);
            m_buttons[id] = button;
            buttons->addWidget(button);
            connect(button, &QToolButton::clicked, this, [this, id] { OnCommand(id); });
        }
        // The link command is not offered on the page.
        m_buttons[ifacerules::kLink]->hide();
        buttons->addStretch(1);
        layout->addLayout(buttons);
        m_grid->show();
        layout->addWidget(m_grid, 1);
        m_grid->SetOwner(this);
        m_grid->SetParentProtocol(m_parent, m_parentCollection);
        m_grid->SetLinkNode(m_component, m_collection);
        UpdateButtons();
    });
}

void CInterfaceBuilder::UpdateButtons() {
    if (m_buttons.empty()) {
        return;
    }
    ifacerules::BuilderFacts facts;
    facts.mode = m_mode;
    facts.implementationGrid = m_grid->IsImplementationGrid();
    kestrel::iProperty* property = m_grid->SelectedProperty();
    grids::PropertyGridItem* row = m_grid->selectedItem();
    facts.rowSelected = row != nullptr && !row->isCategory();
    const kestrel::WideString caption = facts.rowSelected ? appframe::toWideString(row->caption()) : kestrel::WideString(u"");
    facts.errorHandlingRow = facts.rowSelected && CImplementationOptions::HasParameterOption(caption.c_str(), 2) != 0;
    facts.namesParameter = property != nullptr;
    facts.clipboardHasParameters = CInterfacePropertyGrid::CanPaste();
    facts.canAlias = facts.rowSelected && m_grid->CanAliasCurrentSelection();
    facts.canPromote = facts.rowSelected && m_grid->CanPromoteCurrentSelection();
    facts.canUnpromote = facts.rowSelected && m_grid->CanUnPromoteCurrentSelection();
    facts.canUnalias = facts.rowSelected && m_grid->CanUnAliasCurrentSelection();
    const bool runtimeRow = facts.rowSelected && CImplementationOptions::HasParameterOption(caption.c_str(), 16) != 0;
    bool canHide = false;
    m_grid->CanHideCurrentSelection(canHide);
    for (const auto& [id, button] : m_buttons) {
        button->setEnabled(builderCommandBuilt(id) && ifacerules::IsButtonEnabled(id, facts));
        button->setToolTip(appframe::toQString(ifacerules::ButtonTip(id, m_mode, runtimeRow, canHide)));
    }
}

void CInterfaceBuilder::OnCommand(int id) {
    switch (id) {
    case ifacerules::kAdd:
        m_grid->Addnew();
        break;
    case ifacerules::kEdit:
        m_grid->OnEditparam();
        break;
    case ifacerules::kCopy:
        m_grid->CopyCurrentSelection();
        break;
    case ifacerules::kPaste:
        m_grid->PasteParameter();
        break;
    case ifacerules::kPromote:
        m_grid->PromoteCurrentSelection();
        break;
    case ifacerules::kUnpromote:
        m_grid->UnPromoteCurrentSelection();
        break;
    case ifacerules::kAddAlias:
        m_grid->AliasCurrentSelection();
        if (m_refreshPages) {
            m_refreshPages();
        }
        break;
    case ifacerules::kRemoveAlias:
        m_grid->UnAliasCurrentSelection();
        if (m_refreshPages) {
            m_refreshPages();
        }
        break;
    case ifacerules::kDelete:
        m_grid->DeleteCurrentSelection();
        break;
    case ifacerules::kToggleHidden:
        m_grid->HideCurrentSelection();
        break;
    case ifacerules::kMove:
        m_grid->ToggleCurrentSelectionImpl();
        if (m_refreshPages) {
            m_refreshPages();
        }
        break;
    default:
        break;
    }
    UpdateButtons();
}

int CInterfaceBuilder::OnGridMessage(CPropertyGridBase& grid, int code, grids::PropertyGridItem* item) {
    int answer = 0;
    kestrel::guardedCatch(kBuilderClass, u"OnGridNotify", [&] {
        if (code == CPropertyGridBase::kSelectionChanged) {
            UpdateButtons();
            return;
        }
        if (code == grids::RightClick) {
            showGridMenu(item);
            return;
        }
        answer = grid.OnGridNotify(code, item);
    });
    return answer;
}

void CInterfaceBuilder::FillGridMenu(QMenu& menu) const {
    grids::PropertyGridItem* row = m_grid->selectedItem();
    const bool selected = row != nullptr && !row->isCategory();
    const kestrel::WideString caption = selected ? appframe::toWideString(row->caption()) : kestrel::WideString(u"");
    const bool errorHandling = selected && CImplementationOptions::HasParameterOption(caption.c_str(), 2) != 0;
    const bool runtime = m_grid->IsRuntimeGrid();
    const struct {
        int id;
        const char* text;
        bool offered;
    } items[] = {
        {ifacerules::kAdd, "Add New", !runtime},
        {ifacerules::kEdit, "Edit...", selected && !errorHandling},
        {ifacerules::kCopy, "Copy", selected},
        {ifacerules::kPaste, "Paste", !runtime && CInterfacePropertyGrid::CanPaste()},
        {ifacerules::kDelete, "Delete", selected && !runtime && !errorHandling},
        {ifacerules::kToggleHidden, "Toggle Hidden", selected},
        {ifacerules::kPromote, "Promote", selected && !errorHandling && m_grid->CanPromoteCurrentSelection()},
        {ifacerules::kUnpromote, "Unpromote", selected && !errorHandling && m_grid->CanUnPromoteCurrentSelection()},
    };
    for (const auto& item : items) {
        if (item.offered) {
            QAction* action = menu.addAction(QString::fromLatin1(item.text));
            action->setData(item.id);
        }
    }
}

void CInterfaceBuilder::showGridMenu(grids::PropertyGridItem* item) {
    if (item != nullptr) {
        m_grid->setSelectedItem(item);
        const QPoint at = m_grid->view()->viewport()->mapFromGlobal(QCursor::pos());
        if (m_grid->valueRect(item).contains(at)) {
            return;
        }
    }
    QMenu menu(this);
    FillGridMenu(menu);
    if (menu.isEmpty()) {
        return;
    }
    if (QAction* chosen = menu.exec(QCursor::pos())) {
        OnCommand(chosen->data().toInt());
    }
}
