// CDataWatchMoveHelper: moving a watch between nodes of one view.
#include "view/ui/DataWatchMoveHelper.h"

#include "core/ui/PaneHost.h"
#include "core/ui/CurrentNode.h"
#include "nodes/model/DataWatchRules.h"
#include "nodes/ui/LinkNode.h"
#include "view/ui/WyvNetView.h"
#include "diagram/GoSelection.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {
constexpr const char16_t* kClass = u"CDataWatchMoveHelper";
}

void CDataWatchMoveHelper::Reactivate(int id) {
    kestrel::guarded(kClass, u"Reactivate", [&] {
        // DoneMoving sets down whatever m_watchId holds, so a new id in mid-move would replace the
        // one the source gave up.
        if (m_moving) {
            throw kestrel::Exception(CDataWatchRules::MoveUnderWayText);
        }
        m_watchId = id;
        m_source = nullptr;
    });
}

void CDataWatchMoveHelper::StartMoving(CLinkNode* source) {
    kestrel::guarded(kClass, u"StartMoving", [&] {
        if (m_view == nullptr || source == nullptr) {
            return;
        }
        m_source = source;
        // The flag goes up before the source changes, so refreshes set off by SetDataWatch are
        // already held back.
        m_moving = true;
        // CachePrevSelection must run before this, or it would save an empty selection.
        m_view->GetSelection()->ClearSelection();
        m_source->SetDataWatch(false, m_watchId, true);
    });
}

int CDataWatchMoveHelper::DoneMoving(CLinkNode* target) {
    return kestrel::guarded(kClass, u"DoneMoving", [&] {
        // Bit 0 of the state word marks a checkpoint: word 3 with watch number 0 takes the watch,
        // while word 2, or watch number 4, sends it back to the source.
        const bool takes = target != nullptr && (target->GetCheckpointStateWord() & 1U) != 0 && target->GetWatchNumber() <= 0;
        CLinkNode* receiver = takes ? target : m_source;
        // With no accepting target and no source, nothing is set and the answer is still 0.
        if (receiver != nullptr) {
            receiver->SetDataWatch(true, m_watchId, true);
        }
        m_moving = false;
        return 0;
    });
}

// Call after DoneMoving, since the watch windows are not refreshed while m_moving is set.
void CDataWatchMoveHelper::FinishMoving() {
    kestrel::guarded(kClass, u"FinishMoving", [&] {
        RestorePrevSelection();
        iCurrentNode::Get().NotifyWatchWindows();
        iPaneHost::Get().ShowPane(m_watchId, false);
    });
}

// The saved pointers are not owned, so the objects must live until the selection is restored.
void CDataWatchMoveHelper::CachePrevSelection() {
    m_savedSelection.clear();
    if (m_view != nullptr) {
        m_savedSelection = m_view->GetSelection()->GetObjects();
    }
}

void CDataWatchMoveHelper::RestorePrevSelection() {
    kestrel::guarded(kClass, u"RestorePrevSelection", [&] {
        if (m_view != nullptr) {
            CGoSelection& selection = *m_view->GetSelection();
            selection.ClearSelection();
            for (CGoObject* object : m_savedSelection) {
                selection.ExtendSelection(object);
            }
        }
        // The list serves one restore; another without a new cache just empties the selection.
        m_savedSelection.clear();
    });
}
