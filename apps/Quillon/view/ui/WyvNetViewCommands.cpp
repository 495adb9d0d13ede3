// CWyvNetView: the view's commands in a command table: the save family and its update rules, the edit
// commands' rule, Select All, the image export, and the view's keys.
#include <string>
#include <vector>

#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>

#include "dialogs/ui/ClientErrorReport.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "nodes/ui/DiagramMenus.h"
#include "document/model/DocumentCommandRules.h"
#include "core/model/MenuGroups.h"
#include "document/model/ProtocolMailer.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/ServerConnection.h"
#include "view/model/ViewCommandRules.h"
#include "nodes/ui/ViewCommands.h"
#include "appframe/CommandTable.h"
#include "appframe/CommandUpdate.h"
#include "appframe/MainMenu.h"
#include "appframe/MenuTable.h"
#include "diagram/GoArea.h"
#include "diagram/GoSelection.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

namespace vc = viewcommands;

// Both guards below receive this name, so a caught failure is tied to the view's class as well as
// to the method string that each handler passes.
constexpr const char16_t* kClass = u"CWyvNetView";

// The diagram view whose widget is the window or one of its ancestors, or null.
CWyvNetView* diagramViewOf(QWidget* window) {
    // The walk begins with the window itself, so a view passed in directly finds itself, and with
    // nested views the nearest one wins. A null window skips the loop and gives null.
    for (QWidget* w = window; w != nullptr; w = w->parentWidget()) {
        if (auto* view = dynamic_cast<CWyvNetView*>(w)) {
            return view;
        }
    }
    return nullptr;
}

// Command handlers show their failure to the user.
template <class Body>
void commandGuarded(const char16_t* method, Body&& body) {
    // The body runs to its end before this function returns, so handlers may capture their locals
    // by reference. A return inside the body leaves only the lambda.
    try {
        body();
    } catch (kestrel::Exception& e) {
        // The class and method are added before the dialog opens, so the exception it receives
        // already carries them.
        e.appendCaughtAndThrownClass(kClass, method);
        ShowExceptionDialog(e);
    } catch (...) {
        // Whatever is not a kestrel::Exception ends here and does not reach the dialog call above.
        // The language requires this clause to stay last.
        kestrel::Exception::catchSevereClass(kClass, method);
    }
}

}  // namespace

// Binds command ids to this view's handlers and update rules. The lambdas hold a bare this
// pointer, so the table must not run them once the view is destroyed. Several ids often lead to
// one handler, because the same action is offered from different places; a change to such a
// handler affects every id bound to it.
void CWyvNetView::InstallCommands(appframe::CommandTable& commands) {
    using R = CViewCommandRules;
    commands.onUpdate(R::SaveCommand, [this](appframe::CommandUpdate& u) { OnUpdateProtocolSave(u); });
    commands.onUpdate(R::SaveAsCommand, [this](appframe::CommandUpdate& u) { OnUpdateProtocolSaveAs(u); });
    commands.onUpdate(R::SaveAsTemplateCommand, [this](appframe::CommandUpdate& u) { OnUpdateSaveAsTemplate(u); });
    commands.onCommand(R::SaveCommand, [this] { OnProtocolsave(); });
    commands.onCommand(vc::CanvasSave.id, [this] { OnProtocolsave(); });
    commands.onCommand(R::SaveAsCommand, [this] { OnProtocolSaveAs(); });
    commands.onCommand(R::SaveAsTemplateCommand, [this] { OnSaveAsTemplate(); });
    // The canvas menu's mail item mails the root protocol; without a mail program it is disabled.
    commands.onCommand(vc::CanvasMail.id, [this] {
        if (CWyvNetDoc* doc = GetWyvNetDoc()) {
            CWyvNetDoc::MailComponent(doc->GetRootNode());
        }
    });
    // This rule needs nothing from the view. It asks for the mail program at each update, so a
    // changed setting shows the next time the command is refreshed.
    commands.onUpdate(vc::CanvasMail.id,
                      [](appframe::CommandUpdate& u) { u.enable(!CProtocolMailer::GetMailProgram().empty()); });
    // One rule serves the three ids, because it depends on the focus and the selection and not on
    // which command asks.
    for (const int id : {R::DeleteCommand, R::CutCommand, R::CopyCommand}) {
        commands.onUpdate(id, [this](appframe::CommandUpdate& u) { OnUpdateEditCommand(u); });
    }
    commands.onCommand(R::DeleteCommand, [this] { OnEditDelete(); });
    commands.onCommand(vc::NodeDelete.id, [this] { OnEditDelete(); });
    commands.onCommand(R::AutoLayoutCommand, [this] { OnAutoLayout(); });
    commands.onUpdate(R::AutoLayoutCommand, [this](appframe::CommandUpdate& u) { OnUpdateAutoLayout(u); });
    commands.onCommand(R::SelectAllCommand, [this] { OnEditSelectAll(); });
    commands.onUpdate(R::SelectAllCommand, [this](appframe::CommandUpdate& u) { OnUpdateEditSelectAll(u); });
    for (const appframe::CommandId id : {vc::Copy.id, vc::NodeCopy.id}) {
        commands.onCommand(id, [this] { OnEditCopy(); });
    }
    for (const appframe::CommandId id : {vc::Cut.id, vc::NodeCut.id}) {
        commands.onCommand(id, [this] { OnEditCut(); });
    }
    for (const appframe::CommandId id : {vc::Paste.id, vc::NodePaste.id}) {
        commands.onCommand(id, [this] { OnEditPaste(); });
    }
    commands.onCommand(R::ContextPasteCommand, [this] { OnContextEditPaste(); });
    // The two paste ids run different handlers but are enabled by the same rule.
    for (const int id : {R::PasteCommand, R::ContextPasteCommand}) {
        commands.onUpdate(id, [this](appframe::CommandUpdate& u) { OnUpdateEditPaste(u); });
    }
    InstallNodeCommands(commands);
    InstallMenuCommands(commands);
    InstallShortcutCommands(commands);
    InstallWatchCommands(commands);
    InstallPipeStartCommands(commands);
    for (const appframe::CommandId id : {vc::CollapseSelected.id, vc::NodeCollapse.id}) {
        commands.onCommand(id, [this] { OnCollapseSelected(); });
    }
    commands.onUpdate(vc::CollapseSelected.id,
                      [this](appframe::CommandUpdate& u) { OnUpdateCollapseSelected(u); });
    commands.onCommand(vc::CanvasUncollapse.id, [this] { OnUnCollapse(); });
    commands.onCommand(vc::ChangeToLocalShortcut.id, [this] { OnMakeLocalShortcut(); });
    commands.onCommand(vc::CompareSubprotocol.id, [this] { OnCompareSubprotocols(); });
    // The canvas menu's "Compare" ("Recompare" while open) is the protocol window's comparison with
    // its database version, as the toolbar's.
    commands.onCommand(doccmd::ID_COMPARE, [this] {
        // A failure here is recorded under CProtocolDiffCommands instead of kClass, so look for it
        // under that name.
        kestrel::guardedCatch(u"CProtocolDiffCommands", u"OnCompareProtocols", [this] {
            CWyvNetDoc* doc = GetWyvNetDoc();
            // The comparison runs on the view that the document names, which this code does not
            // assume to be the current one. Without a document or a view the command does nothing.
            if (CWyvNetView* view = doc != nullptr ? doc->GetView() : nullptr) {
                view->CompareProtocols(nullptr);
            }
        });
    });
    // A single handler covers the whole id range; the id is passed on so that it can tell which
    // dump was asked for.
    commands.onCommandRange(R::FirstDumpCommand, R::LastDumpCommand, [this](appframe::CommandId id) { OnDumpProtocolToClipboard(static_cast<int>(id)); });
    commands.onCommand(R::SaveAsImageCommand, [this] { OnSaveAsImage(); });
    commands.onCommand(vc::PrintPreview.id, [this] { OnFilePrintPreview(); });
    commands.onCommand(vc::Print.id, [this] { OnFilePrint(); });
    commands.onUpdate(R::SaveAsImageCommand, [this](appframe::CommandUpdate& u) { OnUpdateExport(u); });
    commands.onUpdate(R::ExportProtocolCommand, [this](appframe::CommandUpdate& u) { OnUpdateExport(u); });
    InstallNoteCommands(commands);
    InstallSearchCommands(commands);
    InstallErrorCommands(commands);
}

// Places the command specs in the main menu by group. No handler is attached here: an item works
// through its id, which has to be bound in a command table.
void CWyvNetView::InstallMenus(appframe::MainMenu& menu, appframe::CommandTable& windowCommands) {
    namespace vc = viewcommands;
    namespace mg = menugroups;
    menu.addItem(mg::FileSave, vc::Save);
    menu.addItem(mg::FileSave, vc::SaveAs);
    menu.addItem(mg::FileSave, vc::SaveAsTemplate);
    // The submenu is tied to the ExportFormats group, and the items added to that group next are
    // what fill it. The process time submenu further down is built the same way.
    menu.addSubmenu(mg::FileExport, u"Export", u"&Export", {mg::ExportFormats});
    menu.addItem(mg::ExportFormats, vc::ExportImage);
    menu.addItem(mg::ExportFormats, vc::ExportProtocol);
    menu.addItem(mg::FilePrint, vc::Print);
    menu.addItem(mg::FilePrint, vc::PrintPreview);
    for (const appframe::CommandSpec* spec : {&vc::Cut, &vc::Copy, &vc::Paste, &vc::Delete}) {
        menu.addItem(mg::EditClipboard, *spec);
    }
    menu.addItem(mg::EditSelect, vc::SelectAll);
    menu.addItem(mg::EditSelect, vc::CollapseSelected);
    menu.addItem(mg::EditFind, vc::FindInProtocol);
    menu.addItem(mg::EditFind, vc::ClearFind);
    menu.addItem(mg::ViewDiagram, vc::StickyNotes);
    menu.addSubmenu(mg::ViewDiagram, u"ProcessTime", u"Show Process Time", {mg::ProcessTimeModes});
    for (const appframe::CommandSpec* spec : {&vc::ShowProcessTimeNone, &vc::ShowProcessTimePercentage, &vc::ShowProcessTimeDuration}) {
        menu.addItem(mg::ProcessTimeModes, *spec);
    }
    menu.addItem(mg::ViewZoom, vc::ZoomIn);
    menu.addItem(mg::ViewZoom, vc::ZoomOut);
    menu.addItem(mg::ProtocolDesign, vc::AutoLayout);
    // The toolbar's search button, and the commands that only keys and the context menus reach.
    for (const appframe::CommandSpec* spec :
         {&vc::FindInProtocolButton, &vc::ToggleProcessTime, &vc::Help, &vc::ToggleDisable, &vc::ToggleCheckpoint, &vc::ToggleWatch,
          &vc::DebugFromCheckpointKey, &vc::ToggleInputPort, &vc::TogglePassPort, &vc::ToggleFailPort, &vc::Dump1, &vc::Dump2, &vc::Dump3, &vc::Dump4,
          &vc::Dump5, &vc::Dump6, &vc::Dump7, &vc::Dump8, &vc::Dump9}) {
        windowCommands.declare(*spec);
    }
    DiagramMenus::RegisterTables();
}

namespace {

// Collects what the save rules need to know. Save, Save As and Save As Template each build a new
// state at every update, so nothing here can go stale between updates.
CViewCommandRules::SaveState saveStateOf(CWyvNetView& view) {
    CViewCommandRules::SaveState state;
    state.editingLabel = view.IsEditingTextControl();
    CWyvNetDoc* doc = view.GetWyvNetDoc();
    state.hasDocument = doc != nullptr;
    // Without a document only editingLabel and hasDocument have been set; the other fields keep
    // the defaults of SaveState. Everything after this point relies on doc being non-null.
    if (doc == nullptr) {
        return state;
    }
    // Running and modified are read from the governing document, the other flags from the view's
    // own. If the two differ, a change recorded on the governing document makes modified true here
    // even when the view's own document has none.
    CWyvNetDoc* top = doc->GetGoverningDocument();
    // No server connection counts as not load balanced.
    state.loadBalanced = doc->GetServerConnection() != nullptr && doc->GetServerConnection()->IsInLoadBalancer();
    state.subprotocolDocument = doc->IsSubprotocolDocument();
    state.comparisonDocument = doc->IsDiffDocument();
    state.running = top->IsRunning();
    state.modified = top->isModified();
    return state;
}

}  // namespace

// Update handlers (below) only log a failure and leave the command as they found it.
void CWyvNetView::OnUpdateProtocolSave(appframe::CommandUpdate& update) {
    kestrel::guardedCatch(kClass, u"OnUpdateProtocolSave", [&] { update.enable(CViewCommandRules::IsSaveEnabled(saveStateOf(*this))); });
}

void CWyvNetView::OnUpdateProtocolSaveAs(appframe::CommandUpdate& update) {
    kestrel::guardedCatch(kClass, u"OnUpdateProtocolSaveAs", [&] {
        // One state feeds both the enabling and the text, so the two cannot disagree within an
        // update.
        const CViewCommandRules::SaveState state = saveStateOf(*this);
        const bool enabled = CViewCommandRules::IsSaveAsEnabled(state);
        update.enable(enabled);
        // A disabled command keeps the text it had before.
        if (enabled) {
            update.setText(QString::fromStdU16String(CViewCommandRules::GetSaveAsText(state)));
        }
    });
}

void CWyvNetView::OnUpdateSaveAsTemplate(appframe::CommandUpdate& update) {
    kestrel::guardedCatch(kClass, u"OnUpdateSaveAsTemplate", [&] { update.enable(CViewCommandRules::IsSaveAsTemplateEnabled(saveStateOf(*this))); });
}

// Sorts the keyboard focus into one of four cases, returned as an int that OnUpdateEditCommand
// casts back to Focus.
int CWyvNetView::GetEditFocus() const {
    QWidget* focus = QApplication::focusWidget();
    // Qt gives null when no widget of this application has the focus, for example while another
    // program is active.
    if (focus == nullptr) {
        return static_cast<int>(CViewCommandRules::Focus::Nowhere);
    }
    const CWyvNetView* owner = diagramViewOf(focus);
    // Being inside this view is not enough: the focus must be on one of these four widgets. A text
    // editor placed in the canvas has this view as its owner but matches none of them, so it falls
    // through to ChildOfDiagramView.
    if (owner == this && (focus == this || focus == widget() || focus == &canvas() || focus == canvas().viewport())) {
        return static_cast<int>(CViewCommandRules::Focus::ThisView);
    }
    // Focus in a different diagram view also gives ChildOfDiagramView, since an owner was found
    // but is not this view.
    return static_cast<int>(owner != nullptr ? CViewCommandRules::Focus::ChildOfDiagramView : CViewCommandRules::Focus::Elsewhere);
}

void CWyvNetView::OnUpdateEditCommand(appframe::CommandUpdate& update) {
    kestrel::guardedCatch(kClass, u"OnUpdateEditCommand", [&] {
        const auto where = static_cast<CViewCommandRules::Focus>(GetEditFocus());
        // The selection tested is this view's own, wherever the focus is; the rule weighs the two
        // together.
        update.enable(CViewCommandRules::IsEditEnabled(where, !GetSelection()->IsEmpty()));
    });
}

void CWyvNetView::OnUpdateEditSelectAll(appframe::CommandUpdate& update) {
    kestrel::guardedCatch(kClass, u"OnUpdateEditSelectAll", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        // A missing document is passed as an empty one, which also keeps IsEmptyDocument from
        // being called on null.
        update.enable(CViewCommandRules::IsSelectAllEnabled(IsEditingTextControl(), doc == nullptr || doc->IsEmptyDocument()));
    });
}

void CWyvNetView::OnEditSelectAll() {
    commandGuarded(u"OnEditSelectAll", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        // The rule is tested again here, so the handler does not depend on an update having run
        // first. Leaving at this point keeps the old selection.
        if (doc == nullptr || !CViewCommandRules::IsSelectAllEnabled(IsEditingTextControl(), doc->IsEmptyDocument())) {
            return;
        }
        GetSelection()->ClearSelection();
        // Objects are gathered first and selected in a second loop, so the walk through the
        // document is finished before the selection starts to grow.
        kestrel::Array<CGoObject*> chosen;
        // The loop has no step of its own: GetNextObjectAtTop moves pos forward, so it must be
        // called exactly once per pass. Calling it twice would skip objects, and not calling it
        // would loop forever.
        for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
            CGoObject* object = doc->GetNextObjectAtTop(pos);
            const auto* area = dynamic_cast<const CGoArea*>(object);
            CViewCommandRules::SelectAllCandidate candidate;
            candidate.visible = object->IsVisible();
            candidate.selectable = object->IsSelectable();
            // For an object that is not an area the cast gives null, and this flag is then false.
            candidate.areaTakingChildSelection = area != nullptr && area->GetGrabChildSelection();
            if (CViewCommandRules::IsSelectedByAll(candidate)) {
                chosen.add(object);
            }
        }
        for (std::uint32_t i = 0; i < chosen.getSize(); ++i) {
            GetSelection()->ExtendSelection(chosen[i]);
        }
        // With the focus on the canvas, GetEditFocus reports ThisView, which is the case the
        // Delete, Cut and Copy rule then sees for the new selection.
        canvas().setFocus();
    });
}

void CWyvNetView::OnUpdateExport(appframe::CommandUpdate& update) {
    kestrel::guardedCatch(kClass, u"OnUpdateExport", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        // Image and protocol export share this rule. As with Select All, a missing document counts
        // as empty.
        update.enable(CViewCommandRules::IsExportEnabled(IsEditingTextControl(), IsTiledView(), doc == nullptr || doc->IsEmptyDocument()));
    });
}

void CWyvNetView::OnSaveAsImage() {
    // SaveImage does the work; the guard around it turns a kestrel::Exception into a dialog for
    // the user.
    commandGuarded(u"OnSaveAsImage", [&] { SaveImage(); });
}
