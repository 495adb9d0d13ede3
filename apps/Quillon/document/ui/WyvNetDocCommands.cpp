// CWyvNetDoc: the protocol window's own commands on the command table: undo and redo with their
// step texts, close, run, debug run, stop, validate, the errors and mail, each grey one saying why.
#include <algorithm>
#include <string>
#include <vector>

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

#include "dialogs/ui/ClientErrorReport.h"
#include "document/ui/WyvNetDocPrivate.h"
#include "document/ui/DocumentCommands.h"
#include "jobs/model/FlowStatusData.h"
#include "nodes/ui/LinkNode.h"
#include "core/model/MenuGroups.h"
#include "document/ui/ProtocolEditorFocus.h"
#include "document/ui/ProtocolHistory.h"
#include "nodes/ui/ProtocolNode.h"
#include "jobs/model/ProtocolRunner.h"
#include "document/ui/WyvNetDocRunSide.h"
#include "core/ui/DiagramView.h"
#include "appframe/ChildFrame.h"
#include "appframe/CommandTable.h"
#include "appframe/CommandUpdate.h"
#include "appframe/MainMenu.h"
#include "appframe/MenuTable.h"
#include "kestrelCore/CatchProtocol.h"
#include "diagram/GoGridView.h"
#include "appframe/Document.h"

namespace {

constexpr const char16_t* kCommandsClass = u"CWyvNetDoc";

QString commandText(const kestrel::WideString& text) { return QString::fromUtf16(text.c_str()); }

// The window with the keyboard lies in the view (the diagram or its label editor).
bool diagramHasFocus(QWidget* view) {
    QWidget* focus = QApplication::focusWidget();
    return view != nullptr && focus != nullptr && (focus == view || view->isAncestorOf(focus));
}

// The label editor's own undo, when the focus is in one.
bool focusedEditorCanUndo() {
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        return line->isUndoAvailable();
    }
    if (auto* text = qobject_cast<QTextEdit*>(focus)) {
        return text->document()->isUndoAvailable();
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        return plain->document()->isUndoAvailable();
    }
    return false;
}

bool rootParametersValid(CWyvNetDoc* doc) {
    return doc != nullptr && doc->GetRootNode() != nullptr && doc->GetRootNode()->GetParametersValid();
}

}  // namespace

void documentcommands::ApplyDecision(const doccmd::CommandUpdate& decided, appframe::CommandUpdate& update,
                                     const TooltipSink& tooltips) {
    if (!decided.touched) {
        return;
    }
    update.enable(decided.enabled);
    if (!decided.menuText.isEmpty()) {
        update.setText(commandText(decided.menuText));
    }
    // A grey command says why, on its button's tooltip and in the status bar while the pointer rests
    // on it.
    if (!decided.tooltipTitle.isEmpty()) {
        update.setToolTip(commandText(doccmd::CommandTooltip(decided)));
    }
    if (!decided.tooltipText.isEmpty()) {
        update.setStatusTip(commandText(decided.tooltipText));
    }
    if (tooltips && (!decided.tooltipTitle.isEmpty() || !decided.tooltipText.isEmpty())) {
        tooltips(update.id(), decided.tooltipTitle, decided.tooltipText);
    }
}

void documentcommands::Install(appframe::CommandTable& commands, ActiveDocument active, TooltipSink tooltips) {
    // Each command acts on the active document; without one it is disabled.
    auto on = [&commands, active](doccmd::CommandId id, std::function<void(CWyvNetDoc&)> act) {
        commands.onCommand(id, [active, act] {
            if (CWyvNetDoc* doc = active()) {
                act(*doc);
            }
        });
    };
    auto onUpdate = [&commands, active](doccmd::CommandId id, std::function<void(CWyvNetDoc&, appframe::CommandUpdate&)> act) {
        commands.onUpdate(id, [active, act](appframe::CommandUpdate& update) {
            CWyvNetDoc* doc = active();
            if (doc == nullptr) {
                update.enable(false);
                return;
            }
            act(*doc, update);
        });
    };
    on(doccmd::ID_EDIT_UNDO, [](CWyvNetDoc& doc) { doc.OnEditUndo(false); });
    on(doccmd::ID_EDIT_REDO, [](CWyvNetDoc& doc) { doc.OnEditUndo(true); });
    onUpdate(doccmd::ID_EDIT_UNDO, [tooltips](CWyvNetDoc& doc, appframe::CommandUpdate& update) {
        ApplyDecision(doc.OnUpdateEditUndo(update, false), update, tooltips);
    });
    onUpdate(doccmd::ID_EDIT_REDO, [tooltips](CWyvNetDoc& doc, appframe::CommandUpdate& update) {
        ApplyDecision(doc.OnUpdateEditUndo(update, true), update, tooltips);
    });
    on(doccmd::ID_CLOSE_PROTOCOL, [](CWyvNetDoc& doc) { doc.OnWindowClose(); });
    onUpdate(doccmd::ID_CLOSE_PROTOCOL, [](CWyvNetDoc&, appframe::CommandUpdate& update) { update.enable(); });
    for (const doccmd::CommandId id : {doccmd::ID_RUN, doccmd::ID_RUN_KEY}) {
        on(id, [](CWyvNetDoc& doc) { doc.OnRun(); });
    }
    for (const doccmd::CommandId id : {doccmd::ID_DEBUG, doccmd::ID_DEBUG_KEY}) {
        on(id, [](CWyvNetDoc& doc) { doc.OnDebug(); });
    }
    // The keys without a menu item run through the same rule as the items, so a key never starts
    // what the item refuses.
    for (const doccmd::CommandId id :
         {doccmd::ID_RUN, doccmd::ID_RUN_KEY, doccmd::ID_DEBUG, doccmd::ID_DEBUG_KEY}) {
        onUpdate(id, [tooltips](CWyvNetDoc& doc, appframe::CommandUpdate& update) {
            const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
            ApplyDecision(doc.OnUpdateRun(update, shift), update, tooltips);
        });
    }
    on(doccmd::ID_STOP_RUN, [](CWyvNetDoc& doc) { doc.OnStopRun(); });
    onUpdate(doccmd::ID_STOP_RUN, [tooltips](CWyvNetDoc& doc, appframe::CommandUpdate& update) {
        ApplyDecision(doc.OnUpdateStopRun(update), update, tooltips);
    });
    on(doccmd::ID_MAIL_TO, [](CWyvNetDoc& doc) { doc.OnMailTo(); });
    onUpdate(doccmd::ID_MAIL_TO, [tooltips](CWyvNetDoc& doc, appframe::CommandUpdate& update) {
        ApplyDecision(doc.OnUpdateMailTo(update), update, tooltips);
    });
    on(doccmd::ID_VALIDATE, [](CWyvNetDoc& doc) { doc.OnValidate(); });
    onUpdate(doccmd::ID_VALIDATE, [tooltips](CWyvNetDoc& doc, appframe::CommandUpdate& update) {
        ApplyDecision(doc.OnUpdateValidate(update), update, tooltips);
    });
    on(doccmd::ID_SHOW_ERRORS, [](CWyvNetDoc& doc) {
        kestrel::guardedCatch(kCommandsClass, u"ToggleErrors", [&] { doc.ToggleErrors(); });
    });
    onUpdate(doccmd::ID_SHOW_ERRORS, [tooltips](CWyvNetDoc& doc, appframe::CommandUpdate& update) {
        ApplyDecision(doc.OnUpdateShowerrors(update), update, tooltips);
    });
}

void documentcommands::InstallMenus(appframe::MainMenu& menu, appframe::CommandTable& windowCommands) {
    namespace dc = documentcommands;
    namespace mg = menugroups;
    menu.addItem(mg::EditUndo, dc::Undo);
    menu.addItem(mg::EditUndo, dc::Redo);
    menu.addItem(mg::FileOpen, dc::CloseProtocol);
    menu.addItem(mg::FileExport, dc::Mail);
    menu.addItem(mg::ProtocolCheck, dc::Validate);
    menu.addItem(mg::ProtocolCheck, dc::ShowErrors);
    menu.addItem(mg::ProtocolRun, dc::Run);
    menu.addItem(mg::ProtocolRun, dc::Debug);
    menu.addItem(mg::ProtocolRun, dc::Stop);
    menu.addItem(mg::ProtocolCompare, dc::Compare);
    // The second keys of run and debug, and the comparison's toolbar buttons.
    for (const appframe::CommandSpec* spec : {&dc::RunKey, &dc::DebugKey, &dc::CompareButton, &dc::SwitchView, &dc::PreviousDifference, &dc::NextDifference}) {
        windowCommands.declare(*spec);
    }
}

void CWyvNetDoc::OnEditUndo(bool redo) {
    catchForWindow(kCommandsClass, redo ? u"OnEditRedo" : u"OnEditUndo", [&] {
        appframe::View* view = GetViewWidget();
        // The label editor has the keyboard and its own undo.
        if (view != nullptr && GetDiagramView()->GetGoView()->IsEditingTextControl()) {
            return;
        }
        // So has a parameter row being edited: its text goes back, not the protocol.
        if (protocoleditorfocus::EditingTextInProtocolEditor()) {
            if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget()); line != nullptr && !redo) {
                line->undo();
            }
            return;
        }
        QPointer<QWidget> previous = QApplication::focusWidget();
        if (view != nullptr) {
            view->setFocus();
        }
        CWyvNetDoc* top = GetGoverningDocument();
        CProtocolHistory* history = top != nullptr ? top->GetProtocolHistory() : nullptr;
        if (history != nullptr && (redo ? history->Redo() : history->Undo())) {
            // Back at the saved state the protocol shows unmodified again; a subprotocol window's
            // step leaves the mark as it is. The state shown is the step's own, no new change.
            markModified(IsSubprotocolDocument() || !history->IsAtSavedState(), false);
        }
        if (previous != nullptr) {
            previous->setFocus();
        }
    });
}

doccmd::CommandUpdate CWyvNetDoc::OnUpdateEditUndo(appframe::CommandUpdate&, bool redo) {
    doccmd::CommandUpdate decided;
    kestrel::guardedCatch(kCommandsClass, redo ? u"OnUpdateEditRedo" : u"OnUpdateEditUndo", [&] {
        appframe::View* view = GetViewWidget();
        doccmd::UndoFacts facts;
        facts.redo = redo;
        // The parameter grids edit the diagram's nodes: their edits are undone from there too.
        facts.viewHasFocus = diagramHasFocus(view) || protocoleditorfocus::FocusInProtocolEditor();
        CWyvNetDoc* stepDocument = nullptr;
        GetTopCommand(facts.stepName, redo, stepDocument);
        facts.subprotocol = IsSubprotocolDocument();
        facts.stepOfOtherDocument = stepDocument != nullptr && stepDocument != this;
        CWyvNetDoc* governing = GetGoverningDocument();
        facts.governingRunning = governing->IsRunning();
        facts.governingIsComparison = governing->IsDiffDocument();
        facts.editingText = (view != nullptr && GetDiagramView()->GetGoView()->IsEditingTextControl()) ||
                            protocoleditorfocus::EditingTextInProtocolEditor();
        facts.textCanUndo = facts.editingText && focusedEditorCanUndo();
        CProtocolHistory* history = governing->GetProtocolHistory();
        facts.stackNotEmpty = history != nullptr && (redo ? history->GetRedoCount() : history->GetUndoCount()) > 0;
        decided = doccmd::UpdateUndo(facts);
    });
    return decided;
}

void CWyvNetDoc::OnWindowClose() {
    kestrel::guardedCatch(kCommandsClass, u"OnWindowClose", [&] {
        // The frame asks the document (canCloseFrame: the run guard and the save question) before
        // it goes.
        for (QWidget* widget = GetViewWidget(); widget != nullptr; widget = widget->parentWidget()) {
            if (auto* frame = dynamic_cast<appframe::ChildFrame*>(widget)) {
                frame->close();
                return;
            }
        }
    });
}

void CWyvNetDoc::OnRun() {
    // The flags are this window's keys; the run is the governing document's.
    const std::int32_t flags = GetOnRunFlags(false);
    GetGoverningDocument()->OnRun(flags, nullptr);
}

void CWyvNetDoc::OnDebug() { OnRun(GetOnRunFlags(true), nullptr); }

doccmd::CommandUpdate CWyvNetDoc::OnUpdateRun(appframe::CommandUpdate& update, bool shiftDown) {
    doccmd::CommandUpdate decided;
    kestrel::guardedCatch(kCommandsClass, u"OnUpdateRun", [&] {
        doccmd::RunFacts facts;
        facts.commandId = static_cast<std::int32_t>(update.id());
        // The title is shown only by a button's tooltip: a menu never reads it.
        facts.onControl = true;
        facts.shiftDown = shiftDown;
        facts.isComparison = IsDiffDocument();
        // Asking makes no runner: a protocol that never ran has no stop to wait for.
        CWyvNetDoc* governing = GetGoverningDocument();
        const CProtocolRunner* runner = governing->d->m_run.side != nullptr ? &governing->d->m_run.side->GetRunner() : nullptr;
        facts.now = runner != nullptr ? runner->GetClock().Now() : iRunnerClock::System().Now();
        facts.stopTick = runner != nullptr ? runner->GetStopTick() : 0;
        facts.topLevel = !IsSubprotocolDocument();
        facts.hasNodes = HasLinkNodes();
        facts.running = IsRunning();
        facts.rootValid = rootParametersValid(this);
        facts.topRootValid = facts.topLevel || rootParametersValid(GetGoverningDocument());
        // The tooltip names the first node that stops the run.
        if (const CLinkNode* stopping = FirstNodeStoppingRun()) {
            facts.hasUnconfiguredComponent = true;
            facts.unconfiguredComponent = stopping->GetDisplayName();
        }
        decided = doccmd::UpdateRun(facts);
    });
    return decided;
}

doccmd::CommandUpdate CWyvNetDoc::OnUpdateStopRun(appframe::CommandUpdate&) {
    doccmd::CommandUpdate decided;
    kestrel::guardedCatch(kCommandsClass, u"OnUpdateStopRun", [&] { decided = doccmd::UpdateStop(IsRunning()); });
    return decided;
}
