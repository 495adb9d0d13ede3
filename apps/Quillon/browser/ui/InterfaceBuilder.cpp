// CInterfaceBuilder: the interface page's controls, the button rules and the grid's menu.
#include "browser/ui/InterfaceBuilder.h"

#include <vector>

#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "browser/ui/InterfacePropertyGrid.h"
#include "definitions/model/InterfaceEditorRules.h"
#include "dialogs/ui/ToolIcons.h"
#include "appframe/Text.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqParser/ImplementationOptions.h"

namespace {

// Builds a parameter page from a help line, a row of tool buttons and a property grid, and turns
// clicks, keys and the grid's menu into grid calls. All three routes end in OnCommand, which acts
// on the grid's selection and then calls UpdateButtons. UpdateButtons gathers facts about the
// selected row and has ifacerules judge each button; the key route relies on the resulting state,
// while the menu applies conditions of its own. SetComponent and SetParentProtocol only store
// pointers, so they have to run before OnInitDialog, which hands them to the grid.
constexpr const char16_t* kInterfaceBuilderClass = u"CInterfaceBuilder";

// What a tool button shows: the desktop theme's icon (when the theme names one for the command) or
// the program's own image of strip 131, its accessible name, and the key it answers in the grid.
struct BuilderTool {
    int id;
    const char* name;
    const char* themeIcon;
    int image;
    QKeySequence keys;
};

// Filled on the first call, not at program start: the standard key sequences depend on the
// platform, which Qt knows only once the application object exists. An empty sequence means that
// the tool answers no key.
const std::vector<BuilderTool>& builderTools() {
    static const std::vector<BuilderTool> tools = {
        {ifacerules::kAdd, "Add Parameter", "list-add", 0, QKeySequence(Qt::Key_Insert)},
        {ifacerules::kEdit, "Edit Parameter", "document-properties", 3, QKeySequence()},
        {ifacerules::kCopy, "Copy Parameter", "edit-copy", 10, QKeySequence(QKeySequence::Copy)},
        {ifacerules::kPaste, "Paste Parameter", "edit-paste", 11, QKeySequence(QKeySequence::Paste)},
        {ifacerules::kDelete, "Delete Parameter", "edit-delete", 1, QKeySequence(QKeySequence::Delete)},
        {ifacerules::kPromote, "Promote Parameter", "go-up", 6, QKeySequence()},
        {ifacerules::kUnpromote, "Unpromote Parameter", "go-down", 8, QKeySequence()},
        {ifacerules::kAddAlias, "Add Alias", nullptr, 12, QKeySequence()},
        {ifacerules::kRemoveAlias, "Remove Alias", nullptr, 13, QKeySequence()},
        {ifacerules::kMove, "Move between tabs", nullptr, 14, QKeySequence()},
        {ifacerules::kToggleHidden, "Toggle Hidden", nullptr, -1, QKeySequence()},
        {ifacerules::kLink, "Link", nullptr, -1, QKeySequence()},
    };
    return tools;
}

// Null for an id without an entry; callers then fall back to an empty text, icon or key sequence.
const BuilderTool* builderTool(int id) {
    for (const BuilderTool& tool : builderTools()) {
        if (tool.id == id) {
            return &tool;
        }
    }
    return nullptr;
}

const QString kBuilderImages = QStringLiteral(":/quillon/bitmaps/131.png");

// The toggle's picture says what a click does: the open eye shows a parameter, the crossed one hides it.
QIcon toggleHiddenIcon(bool canHide) {
    return toolicons::StripIcon(canHide ? QStringLiteral(":/quillon/bitmaps/144.png") : QStringLiteral(":/quillon/bitmaps/143.png"), 0);
}

// The commands this page carries out; the others stay disabled.
bool builderCommandBuilt(int id) {
    // UpdateButtons requires this answer as well as IsButtonEnabled, so a new command needs a case
    // here and one in OnCommand before its button can do anything.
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
    // The grid exists from construction on, so the setters of the page and MainControl can be used
    // before OnInitDialog. It stays hidden until the layout gives it a place. As a child of the
    // page it is deleted by Qt.
    m_grid = new CInterfacePropertyGrid(connection, this);
    m_grid->setObjectName(QStringLiteral("interfaceGrid"));
    m_grid->hide();
}

CInterfaceBuilder::~CInterfaceBuilder() = default;

// Stores the pointers only; a call made after OnInitDialog does not reach the grid by itself.
void CInterfaceBuilder::SetComponent(kestrel::iComponentInfo* component, kestrel::iPropertyCollection* collection) {
    m_component = component;
    m_collection = collection;
}

void CInterfaceBuilder::SetParentProtocol(kestrel::iComponentInfo* parent, kestrel::iPropertyCollection* parentCollection) {
    m_parent = parent;
    m_parentCollection = parentCollection;
}

// Null for an unknown id, and for every id until OnInitDialog has made the buttons.
QToolButton* CInterfaceBuilder::Button(int id) const {
    const auto found = m_buttons.find(id);
    return found != m_buttons.end() ? found->second : nullptr;
}

QString CInterfaceBuilder::HelpLineText() const { return m_helpLine != nullptr ? m_helpLine->toPlainText() : QString(); }

kestrel::WideString CInterfaceBuilder::GetHelpTopic() const { return ifacerules::BuilderHelpTopic(m_mode); }

QWidget* CInterfaceBuilder::MainControl() const { return m_grid != nullptr ? m_grid->view() : nullptr; }

void CInterfaceBuilder::OnInitDialog() {
    kestrel::guardedCatch(kInterfaceBuilderClass, u"OnInitDialog", [this] {
        auto* layout = new QVBoxLayout(this);
        m_helpLine = new QPlainTextEdit(this);
        m_helpLine->setReadOnly(true);
        m_helpLine->setPlainText(appframe::toQString(ifacerules::BuilderHelpText(m_mode)));
        // Room for three lines of text and 10 pixels more: a line spacing of 16 gives 16 * 3 + 10
        // = 58.
        m_helpLine->setFixedHeight(m_helpLine->fontMetrics().lineSpacing() * 3 + 10);
        m_helpLine->setAccessibleName(QStringLiteral("Help"));
        layout->addWidget(m_helpLine);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(1);
        for (const int id : ifacerules::BuilderButtons()) {
            auto* button = new QToolButton(this);
            const BuilderTool* tool = builderTool(id);
            button->setText(tool != nullptr ? QString::fromLatin1(tool->name) : QString());
            toolicons::ShowIcon(*button, tool != nullptr ? toolicons::ToolIcon(tool->themeIcon, kBuilderImages, tool->image) : QIcon());
            button->setAutoRaise(true);
            button->setFixedSize(26, 24);
            m_buttons[id] = button;
            buttons->addWidget(button);
            // The id is captured by value, so each button keeps its own after the loop has moved
            // on.
            connect(button, &QToolButton::clicked, this, [this, id] { OnCommand(id); });
        }
        // The filter sits on the grid's view, so that eventFilter sees the keys before the view
        // handles them.
        m_grid->view()->installEventFilter(this);
        m_grid->view()->setAccessibleName(m_mode == ifacerules::kModeImplementation ? QStringLiteral("Implementation parameters")
                                          : m_mode == ifacerules::kModeRuntime     ? QStringLiteral("Runtime parameters")
                                                                                   : QStringLiteral("Parameters"));
        // The link command is not offered on the page.
        m_buttons[ifacerules::kLink]->hide();
        buttons->addStretch(1);
        layout->addLayout(buttons);
        m_grid->show();
        layout->addWidget(m_grid, 1);
        m_grid->SetOwner(this);
        m_grid->SetParentProtocol(m_parent, m_parentCollection);
        m_grid->SetLinkNode(m_component, m_collection);
        // Last, because the button states are read from the grid, which has its component only
        // now.
        UpdateButtons();
    });
}

void CInterfaceBuilder::UpdateButtons() {
    // Without buttons there is nothing to update, and the indexing at the end would insert a null
    // button and call through it.
    if (m_buttons.empty()) {
        return;
    }
    ifacerules::BuilderFacts facts;
    facts.mode = m_mode;
    facts.implementationGrid = m_grid->IsImplementationGrid();
    kestrel::iProperty* property = m_grid->SelectedProperty();
    grids::PropertyGridItem* row = m_grid->selectedItem();
    // A category row counts as no selection. The caption then stays empty, and the grid is not
    // asked whether it can alias, promote, unpromote or unalias.
    facts.rowSelected = row != nullptr && !row->isCategory();
    const kestrel::WideString caption = facts.rowSelected ? appframe::toWideString(row->caption()) : kestrel::WideString(u"");
    // The option is looked up by the row's caption, so this fact does not depend on
    // SelectedProperty finding a property.
    facts.errorHandlingRow = facts.rowSelected && CImplementationOptions::HasParameterOption(caption.c_str(), 2) != 0;
    facts.namesParameter = property != nullptr;
    facts.clipboardHasParameters = CInterfacePropertyGrid::CanPaste();
    facts.canAlias = facts.rowSelected && m_grid->CanAliasCurrentSelection();
    facts.canPromote = facts.rowSelected && m_grid->CanPromoteCurrentSelection();
    facts.canUnpromote = facts.rowSelected && m_grid->CanUnPromoteCurrentSelection();
    facts.canUnalias = facts.rowSelected && m_grid->CanUnAliasCurrentSelection();
    const bool runtimeRow = facts.rowSelected && CImplementationOptions::HasParameterOption(caption.c_str(), 16) != 0;
    bool canHide = false;
    // Filled in by reference and starting as false. It decides both the tip and the picture of the
    // toggle, which therefore change together.
    m_grid->CanHideCurrentSelection(canHide);
    for (const auto& [id, button] : m_buttons) {
        button->setEnabled(builderCommandBuilt(id) && ifacerules::IsButtonEnabled(id, facts));
        const BuilderTool* tool = builderTool(id);
        button->setToolTip(toolicons::TipWithKeys(appframe::toQString(ifacerules::ButtonTip(id, m_mode, runtimeRow, canHide)),
                                                  tool != nullptr ? tool->keys : QKeySequence()));
    }
    m_buttons[ifacerules::kToggleHidden]->setIcon(toggleHiddenIcon(canHide));
}

bool CInterfaceBuilder::eventFilter(QObject* watched, QEvent* event) {
    if (m_grid == nullptr || watched != m_grid->view() ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)) {
        return CQN_PropertyPage::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    for (const BuilderTool& tool : builderTools()) {
        // The whole combination has to match, modifiers included: Shift+Insert is not Insert and
        // does not run Add.
        if (tool.keys.isEmpty() || QKeySequence(key->keyCombination()) != tool.keys) {
            continue;
        }
        // Qt offers a key as ShortcutOverride first, and accepting that makes it arrive as an
        // ordinary key press instead of setting off a shortcut elsewhere. Ctrl+C thus passes here
        // twice: the first time it is only claimed, the second time it runs Copy.
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            // OnCommand does not check whether a command is allowed, so the button's state is
            // brought up to date and used as the gate.
            UpdateButtons();
            QToolButton* button = Button(tool.id);
            if (button != nullptr && button->isEnabled()) {
                OnCommand(tool.id);
            }
        }
        // A matching key is consumed even when its button is disabled, so the view does not act on
        // it in its own way.
        return true;
    }
    return CQN_PropertyPage::eventFilter(watched, event);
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
        // The callback may be empty, hence the test. It runs after the grid's change, so that what
        // it refreshes can pick up the new state.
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
    // A command can change the selection or what the selected row allows, so the states are worked
    // out again after each one.
    UpdateButtons();
}

int CInterfaceBuilder::OnGridMessage(CPropertyGridBase& grid, int code, grids::PropertyGridItem* item) {
    int answer = 0;
    kestrel::guardedCatch(kInterfaceBuilderClass, u"OnGridNotify", [&] {
        if (code == CPropertyGridBase::kSelectionChanged) {
            UpdateButtons();
            return;
        }
        // Selection changes and right clicks are dealt with here and answered with 0; other codes
        // go to the grid's own handler, whose answer is returned.
        if (code == grids::RightClick) {
            showGridMenu(item);
            return;
        }
        answer = grid.OnGridNotify(code, item);
    });
    return answer;
}

// Commands that do not apply are left out, not greyed. These conditions are separate from
// IsButtonEnabled, so a changed rule may have to be changed in both places. For a plain row
// selected in a runtime grid the menu holds Edit, Copy and Toggle Hidden, plus Promote or
// Unpromote if the grid allows them.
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
            // The id travels with the action; showGridMenu reads it back and passes it to
            // OnCommand.
            action->setData(item.id);
        }
    }
}

void CInterfaceBuilder::showGridMenu(grids::PropertyGridItem* item) {
    if (item != nullptr) {
        // The clicked row is selected first, since both the menu's conditions and the commands
        // work on the grid's selection.
        m_grid->setSelectedItem(item);
        const QPoint at = m_grid->view()->viewport()->mapFromGlobal(QCursor::pos());
        // A right click on the value cell selects the row but opens no menu. The cursor is mapped
        // to the viewport first, so that it can be compared with the cell's rectangle.
        if (m_grid->valueRect(item).contains(at)) {
            return;
        }
    }
    QMenu menu(this);
    FillGridMenu(menu);
    // This happens in a runtime grid with no parameter row selected, where none of the entries is
    // offered.
    if (menu.isEmpty()) {
        return;
    }
    // The call blocks until the menu closes and gives null when it is dismissed without a choice.
    if (QAction* chosen = menu.exec(QCursor::pos())) {
        OnCommand(chosen->data().toInt());
    }
}
