// CWyvNetDoc: the working mode (normal or design) with its question, the design-mode settings of
// the protocol, and the reset of the nodes' run marks.
#include <QtGui/QGuiApplication>
#include "document/model/DocumentRunRules.h"
#include "document/ui/WyvNetDocPrivate.h"
#include "jobs/model/FlowStatusData.h"
#include "nodes/ui/LinkNode.h"
#include "document/ui/ProtocolHistory.h"
#include "nodes/ui/ProtocolNode.h"
#include "jobs/model/ProtocolRunner.h"
#include "document/ui/WyvNetDocRunSide.h"
#include "frame/model/WyvNetPaneTable.h"
#include "connection/model/WyvNetUtils.h"
#include "core/ui/DiagramView.h"
#include "core/ui/PaneHost.h"
#include "nodes/ui/ViewCommands.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "appframe/CommandTable.h"
#include "appframe/Application.h"
#include "appframe/MessageBox.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "diagram/GoGridView.h"

namespace {

constexpr const char16_t* kModeClass = u"CWyvNetDoc";
constexpr std::int32_t kIntoDesignModeState = 36;
constexpr std::int32_t kOutOfDesignModeState = 40;
constexpr std::int32_t kWholeProtocolState = 32;
constexpr std::int32_t kSinglePipeFlag = 0x80;

QWidget* modeMainWindow() {
    appframe::Application* application = appframe::Application::instance();
    return application != nullptr ? application->mainWindow() : nullptr;
}

void repaintView(CWyvNetDoc& doc) {
    if (iDiagramView* view = doc.GetDiagramView()) {
        if (QWidget* widget = view->GetGoView()->widget()) {
            widget->update();
        }
    }
}

// Whether the user lets checkpoint data or caches go with the switch; true when nothing would go.
bool confirmSwitch(CWyvNetDoc& doc, CWyvNetDoc& target, std::int32_t mode) {
    std::int32_t count = doc.GetDataHoldingCheckpointCount();
    if (&doc != &target) {
        count += target.GetDataHoldingCheckpointCount();
    }
    if (count <= 0) {
        return true;
    }
    kestrel::Array<kestrel::WideString> ids;
    if (mode == 1) {
        target.GetUserCheckpointsInProtocol(ids, true);
    } else {
        target.GetUnaffectedCachesInProtocol(ids, true);
    }
    if (ids.getSize() == 0) {
        return true;
    }
    const appframe::MessageBoxAnswer answer =
        appframe::MessageBox(QString(), QString::fromUtf16(docrun::SwitchQuestion(mode).c_str()),
                             QMessageBox::Ok | QMessageBox::Cancel, appframe::MessageIcon::Question)
            .exec(modeMainWindow());
    return answer.button == QMessageBox::Ok;
}

}  // namespace

std::int32_t CWyvNetDoc::GetWorkingMode() {
    CProtocolNode* root = GetGoverningDocument()->GetRootNode();
    return root != nullptr && root->GetInDesignMode() ? 1 : 0;
}

kestrel::WideString CWyvNetDoc::GetWorkingModeText() {
    return kestrel::WideString(IsInDesignMode() ? u"design" : u"");
}

void CWyvNetDoc::SetDMCacheLimit(std::int32_t limit) {
    kestrel::guarded(kModeClass, u"SetDMCacheLimit", [&] {
        if (CProtocolNode* root = GetGoverningDocument()->GetRootNode()) {
            root->SetDMCacheLimit(limit);
        }
    });
}

std::int32_t CWyvNetDoc::GetDMCacheLimit() {
    CProtocolNode* root = GetGoverningDocument()->GetRootNode();
    return root != nullptr ? root->GetDMCacheLimit() : 0;
}

void CWyvNetDoc::SetDMAutoRun(bool on) {
    kestrel::guarded(kModeClass, u"SetDMAutoRun", [&] {
        repaintView(*this);
        CWyvNetDoc* governing = GetGoverningDocument();
        if (governing != this && GetRootNode() != nullptr) {
            governing->SetDMAutoRun(on);
            return;
        }
        if (CProtocolNode* root = GetRootNode()) {
            root->SetDMAutoRun(on);
        }
        if (on && CanStartRun(true) == docrun::START_OK) {
            StartDMRun(nullptr, true);
        }
    });
}

void CWyvNetDoc::DoSmartRun() {
    kestrel::guarded(kModeClass, u"DoSmartRun", [&] {
        if (IsInDesignMode()) {
            if (CanStartRun(true) == docrun::START_OK) {
                StartDMRun(nullptr, true);
            }
        } else if (iDiagramView* view = GetDiagramView()) {
            // The view's "Cadence from Here", with debugging while Shift is held.
            const bool debug = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
            view->GetViewCommands().execute(debug ? viewcommands::NodeDebugFromCheckpoint.id
                                                  : viewcommands::NodeRunFromCheckpoint.id);
        }
    });
}

void CWyvNetDoc::ChangeWorkingMode(std::int32_t mode, bool alsoParent, bool confirm) {
    kestrel::guarded(kModeClass, u"ChangeWorkingMode", [&] {
        if (mode > 1) {
            throw kestrel::Exception(docrun::kOtherWorkingMode);
        }
        if (GetRootNode() == nullptr) {
            return;
        }
        if (IsRunning()) {
            appframe::MessageBox(QString(), QString::fromUtf16(docrun::RunningSwitchMessage(mode).c_str()),
                                 QMessageBox::Ok, appframe::MessageIcon::Information)
                .exec(modeMainWindow());
            return;
        }
        CWyvNetDoc* target = GetGoverningDocument();
        if (confirm && !confirmSwitch(*this, *target, mode)) {
            return;
        }
        if (target != this && alsoParent) {
            target->ChangeWorkingMode(mode, false, false);
            if (IsEmptyDocument()) {
                repaintView(*this);
            }
        }
        GetRootNode()->SetInDesignMode(mode == 1);
        if (IsEmptyDocument()) {
            repaintView(*this);
        }
        if (GetErrorsWindow() != nullptr) {
            ToggleErrors();
        }
        // A protocol that never ran has no run data to clear and no runner to make for it.
        CFlowStatusData* status = GetRunStatusData();
        const bool hadStatistics = status != nullptr && status->HasStatistics();
        if (status != nullptr) {
            status->ClearRunData();
        }
        SetNodesState(mode == 1 ? kIntoDesignModeState : kOutOfDesignModeState, nullptr);
        if (target->d->m_run.side != nullptr) {
            target->d->m_run.side->GetRunner().SetNextRunState(kWholeProtocolState, nullptr, false);
        }
        if (target == this && mode == 1) {
            iPaneHost::Get().ShowPane(WyvNetPanes::AutoWatch, true);
        }
        if (mode == 0 && hadStatistics && target->d->m_run.side != nullptr) {
            kestrel::Array<kestrel::WideString> checkpoints;
            target->GetUserCheckpointsInProtocol(checkpoints, true);
            GetProtocolRunner().ClearJobStatistics(&target->d->m_run.side->GetJobRecord(), checkpoints);
            if (CProtocolHistory* history = target->GetProtocolHistory()) {
                history->Clear();
            }
        }
        repaintView(*this);
    });
}

void CWyvNetDoc::SetNodesState(std::int32_t flags, CLinkNode* node) {
    kestrel::guarded(kModeClass, u"SetNodesState", [&] {
        RefreshNodeMap(true);
        const auto mark = static_cast<std::uint32_t>(flags);
        if (node == nullptr) {
            for (NodeMap::Node& entry : d->m_nodeMap) {
                if (entry.getValue() != nullptr) {
                    entry.getValue()->ResetNodeState(mark, true);
                }
            }
        } else {
            kestrel::Array<CLinkNode*> reached;
            if ((flags & kSinglePipeFlag) != 0) {
                CWyvNetUtils::GetMyNetwork(this, node, reached);
            } else if (GetRootNode() != nullptr && GetRootNode()->GetProtocolInfo() != nullptr &&
                       node->GetComponentInfo() != nullptr) {
                kestrel::Ptr<kestrel::iComponentReferenceSet> later;
                GetRootNode()->GetProtocolInfo()->getSubsequentNodes(node->GetComponentInfo(), false, later,
                                                                      kestrel::CComponentInfo::kDownstreamAll,
                                                                      kestrel::CProtocolInfo::kSubsequentAllBranches);
                for (std::uint32_t i = 0; later.get() != nullptr && i < later->getSize(); ++i) {
                    if (CLinkNode* found = CWyvNetUtils::FindNodeInDoc(this, later->getAt(i))) {
                        reached.add(found);
                    }
                }
                // A run from a node inside a subprotocol also reruns what follows the subprotocol.
                if ((flags & RUN_FROM_COMPONENT) != 0 && IsInDesignMode()) {
                    CWyvNetUtils::ResetTopLevelDownstreamAffectedNodes(mark, node);
                }
            }
            CFlowStatusData* status = GetRunStatusData();
            for (std::uint32_t i = 0; i < reached.getSize(); ++i) {
                if (status != nullptr) {
                    status->ResetCheckpointStatus(reached[i]->GetRuntimeID().c_str());
                    status->ResetCheckpointStatus(reached[i]->GetCheckpointState().GetIdentifier().c_str());
                }
                reached[i]->ResetNodeState(mark, true);
            }
        }
        for (NodeMap::Node& entry : d->m_nodeMap) {
            if (entry.getValue() != nullptr) {
                entry.getValue()->ClearStatsDisplay(true, true);
            }
        }
    });
}
