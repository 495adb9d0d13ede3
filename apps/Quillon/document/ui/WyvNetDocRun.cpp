// CWyvNetDoc: the run side: runs through the governing document's runner, the run flags and the
// start refusals, the working mode, the debug mark, design-mode runs and the guard before a close.
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMdiArea>

#include "dialogs/ui/ClientErrorReport.h"
#include "document/ui/WyvNetDocPrivate.h"
#include "document/model/DocumentRunRules.h"
#include "jobs/model/FlowStatusData.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/ServerConnection.h"
#include "document/ui/WyvNetDocRunSide.h"
#include "core/model/WyvNetDocServices.h"
#include "connection/model/WyvNetUtils.h"
#include "core/ui/DiagramView.h"
#include "appframe/Application.h"
#include "appframe/ChildFrame.h"
#include "appframe/MessageBox.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "diagram/GoGridView.h"
#include "appframe/Document.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetDoc";

QWidget* runMainWindow() {
    appframe::Application* application = appframe::Application::instance();
    return application != nullptr ? application->mainWindow() : nullptr;
}

void showMessage(const kestrel::WideString& text) {
    appframe::MessageBox(QString(), QString::fromUtf16(text.c_str()), QMessageBox::Ok, appframe::MessageIcon::Information)
        .exec(runMainWindow());
}

appframe::ChildFrame* frameOf(CWyvNetDoc* doc) {
    appframe::View* view = doc->GetViewWidget();
    return view != nullptr ? qobject_cast<appframe::ChildFrame*>(view->parentWidget()) : nullptr;
}

// A subprotocol window that closes hands the front to the nearest window of the protocols above it
// that is still shown (an ancestor's window may have been hidden), maximised when the closing one
// was. Without this the area would bring forward whichever window it activated before.
void activateNearestShownAncestor(CWyvNetDoc& closing) {
    appframe::ChildFrame* closingFrame = frameOf(&closing);
    CProtocolNode* root = closing.GetRootNode();
    CWyvNetDoc* doc = root != nullptr ? root->GetWyvNetDoc() : nullptr;
    constexpr int kMostLevels = 64;  // a loop of documents cannot walk for ever
    for (int level = 0; doc != nullptr && level < kMostLevels; ++level) {
        appframe::ChildFrame* frame = frameOf(doc);
        if (frame != nullptr && !frame->isHidden()) {
            if (QMdiArea* area = frame->mdiArea()) {
                area->setActiveSubWindow(frame);
            }
            if (closingFrame != nullptr && closingFrame->isMaximized()) {
                frame->showMaximized();
            } else {
                frame->showNormal();
            }
            return;
        }
        if (!doc->IsSubprotocolDocument()) {
            return;
        }
        root = doc->GetRootNode();
        doc = root != nullptr ? root->GetWyvNetDoc() : nullptr;
    }
}

}  // namespace

CWyvNetDoc::RunHolder::~RunHolder() {
    delete side;
    side = nullptr;
}

CProtocolRunner& CWyvNetDoc::GetProtocolRunner() {
    CWyvNetDoc* governing = GetGoverningDocument();
    if (governing->d->m_run.side == nullptr) {
        governing->d->m_run.side = new CWyvNetDocRunSide(*governing);
    }
    return governing->d->m_run.side->GetRunner();
}

CFlowStatusData& CWyvNetDoc::GetStatusData() { return GetProtocolRunner().GetRunStatusData(); }

void CWyvNetDoc::OnRun(std::int32_t flags, CLinkNode* node) {
    catchForWindow(kClass, u"OnRun", [&] {
        if (iDiagramView* view = GetDiagramView()) {
            if (QWidget* widget = view->GetGoView()->widget()) {
                widget->setFocus();
            }
        }
        CProtocolRunner& runner = GetProtocolRunner();
        CWyvNetDoc* governing = GetGoverningDocument();
        CWyvNetDocRunSide& side = *governing->d->m_run.side;
        side.ForgetNodes();
        runner.GetRunStatusData().SetConnection(governing->GetServerConnection());
        runner.OnRunCommand(flags, side.Adapt(node));
    });
}

void CWyvNetDoc::OnStopRun() {
    catchForWindow(kClass, u"OnStopRun", [&] { GetProtocolRunner().OnStopRunCommand(); });
}

void CWyvNetDoc::HaltStatsPolling() {
    catchForWindow(kClass, u"HaltStatsPolling", [&] {
        if (CWyvNetDocRunSide* side = GetGoverningDocument()->d->m_run.side) {
            side->GetRunner().HaltPolling();
        }
    });
}

void CWyvNetDoc::ClearRunTimeStates(std::int32_t state, CLinkNode* node) {
    kestrel::guarded(kClass, u"ClearRunTimeStates", [&] {
        if (CWyvNetDocRunSide* side = GetGoverningDocument()->d->m_run.side) {
            side->GetRunner().ClearRunTimeStates(state, side->Adapt(node));
            return;
        }
        // A protocol that never ran has no run data to forget, and asking makes no runner: only
        // its marks go.
        HideErrors();
        SetNodesState(state, node);
    });
}

void CWyvNetDoc::ResetRunStatusData() {
    CQNServerConnection* primary = iWyvNetDocServices::Get().GetPrimaryServerConnection();
    GetStatusData().ResetRun(primary != nullptr ? primary->GetUserName().c_str() : u"");
}

CJobRecord* CWyvNetDoc::GetJobRecord() {
    CWyvNetDocRunSide* side = GetGoverningDocument()->d->m_run.side;
    return side != nullptr ? &side->GetJobRecord() : nullptr;
}

std::int32_t CWyvNetDoc::GetOnRunFlags(bool debug) {
    // The keys held with the event that gave the command.
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    return docrun::GetOnRunFlags(debug, keys.testFlag(Qt::ShiftModifier), keys.testFlag(Qt::ControlModifier),
                                 IsInDesignMode());
}

std::int32_t CWyvNetDoc::CanStartRun(bool designModeRequired) {
    // Asking makes no runner: a protocol that never ran has no stop to wait for and no run to resume.
    CWyvNetDoc* governing = GetGoverningDocument();
    CProtocolRunner* runner = governing->d->m_run.side != nullptr ? &governing->d->m_run.side->GetRunner() : nullptr;
    CProtocolNode* root = governing->GetRootNode();
    docrun::RunStartFacts facts;
    facts.designModeRequired = designModeRequired;
    facts.inDesignMode = IsInDesignMode();
    facts.now = iRunnerClock::System().Now();
    facts.stopTick = runner != nullptr ? runner->GetStopTick() : 0;
    // An open window of a subprotocol of this protocol, when it is the active one, answers for it.
    CWyvNetDoc* active = CWyvNetUtils::GetActiveWyvNetDoc();
    if (active != nullptr && active != this && active->IsSubprotocolDocument() &&
        active->GetGoverningDocument() == this) {
        facts.activeSubprotocolAnswers = true;
        facts.activeSubprotocolAnswer = active->CanStartRun(designModeRequired);
    }
    facts.rootValid = root != nullptr && root->GetParametersValid();
    facts.topLevel = !IsSubprotocolDocument();
    facts.hasComponentNodes = HasLinkNodes();
    facts.nodesValid = ValidateNodesToRun();
    facts.canStartAutoRun = !designModeRequired || runner == nullptr || runner->CanStartAutoRun();
    return docrun::CanStartRun(facts);
}

bool CWyvNetDoc::ValidateNodesToRun() const { return FirstNodeStoppingRun() == nullptr; }

// The count answers at once that no node stops the run; while it says one does, the nodes say which.
CLinkNode* CWyvNetDoc::FirstNodeStoppingRun() const {
    if (d->m_nodesStoppingRun == 0) {
        return nullptr;
    }
    kestrel::Array<CLinkNode*> nodes;
    GetLinkNodes(nodes);
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        if (nodes[i]->StopsRun()) {
            return nodes[i];
        }
    }
    return nullptr;
}

void CWyvNetDoc::NoteNodeStoppingRun(bool stops) {
    if (stops) {
        ++d->m_nodesStoppingRun;
    } else if (d->m_nodesStoppingRun != 0) {
        --d->m_nodesStoppingRun;
    }
}

bool CWyvNetDoc::IsDebugRun() { return GetGoverningDocument()->d->m_debugRun; }

void CWyvNetDoc::SetDebugRun(bool debug) {
    d->m_debugRun = debug;
    GetGoverningDocument()->d->m_debugRun = debug;
}

void CWyvNetDoc::StartDMRun(CLinkNode* node, bool force) {
    if (!force && !GetDMAutoRun()) {
        return;
    }
    if (IsRunning()) {
        OnStopRun();
    }
    const bool checkpoint = node != nullptr && node->GetCheckpointState().IsSet();
    OnRun(docrun::DesignModeRunFlags(checkpoint, IsInDesignMode()), node);
}

bool CWyvNetDoc::CanClose() {
    try {
        if (IsSubprotocolDocument()) {
            // The window closes (it is not kept hidden): its edits go into the protocol first.
            UpdateProtocol();
            activateNearestShownAncestor(*this);
            return true;
        }
        if (!IsRunning()) {
            return true;
        }
        CWyvNetDocRunSide* side = GetGoverningDocument()->d->m_run.side;
        if (side == nullptr || !GetStatusData().IsDebug()) {
            return true;
        }
        const appframe::MessageBoxAnswer answer =
            appframe::MessageBox(QString(), QString::fromUtf16(docrun::kStopDebugRunQuestion),
                                 QMessageBox::Yes | QMessageBox::No, appframe::MessageIcon::Question)
                .exec(runMainWindow());
        if (answer.button != QMessageBox::Yes) {
            return false;
        }
        side->StopRunningJob();
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"CanClose");
    }
    return true;
}

bool CWyvNetDoc::RefuseEditWhileRunning() {
    if (!GetGoverningDocument()->IsRunning()) {
        return false;
    }
    showMessage(kestrel::WideString(docrun::kEditRunningProtocol));
    return true;
}
