// CProtocolRunner: the steps of a run command on the UI thread, the reset of the run marks and the
// node where the next partial run resumes.
#include "jobs/model/FlowStatusData.h"
#include "jobs/model/JobRecord.h"
#include "connection/model/LaunchOptions.h"
#include "jobs/model/ProtocolRunner.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"

namespace {

// Turns a run command into a launch request. RunCommand settles the flags and the start node,
// clears what the last run left, collects cache ids, writes the protocol XML into the job record
// and hands the request to StartLaunch. The resume point lives in m_nextRunState and
// m_nextRunComponent: FindLastRunnableNode and CanStartAutoRun read the pair, and a launch resets
// it. The running mark must be up before the launch, and RunningMarkGuard takes it down again when
// the command ends early.
constexpr std::int32_t kCheckpointBits = 0x0C;
constexpr std::int32_t kCacheBit = 0x01;
// With none of these bits set the run is a whole one: no cache ids are collected and a given node
// is not used as the start.
constexpr std::int32_t kPartialRunBits = RUN_FROM_CHECKPOINT | RUN_FROM_COMPONENT | RUN_SINGLE_PIPE;
constexpr std::int32_t kComponentOrPipeBits = RUN_FROM_COMPONENT | RUN_SINGLE_PIPE;

// One of the two bits is enough: 0x04 and 0x08 both pass, while 0x01, the cache bit, does not. A
// null node carries no checkpoint.
bool carriesCheckpoint(iRunNode* node) { return node != nullptr && (node->GetCheckpointBits() & kCheckpointBits) != 0; }

// Clears the running and debug marks again unless the launch worker took over.
class RunningMarkGuard {
public:
    explicit RunningMarkGuard(CFlowStatusData& data) : m_data(data) {}
    // Runs on an early return and on an exception alike. A mark left up would make RunCommand
    // refuse the next command at its IsRunning test.
    ~RunningMarkGuard() {
        if (m_armed) {
            m_data.SetRunning(false, false);
        }
    }
    // A copy would stay armed after the original's Release and clear the marks of a job under way.
    RunningMarkGuard(const RunningMarkGuard&) = delete;
    RunningMarkGuard& operator=(const RunningMarkGuard&) = delete;
    void Release() { m_armed = false; }

private:
    CFlowStatusData& m_data;
    bool m_armed = true;
};

}  // namespace

void CProtocolRunner::OnRunCommand(std::int32_t flags, iRunNode* node) {
    kestrel::guarded(u"CProtocolRunner", u"OnRunCommand", [&] { RunCommand(flags, node); });
}

// The exits before the guard leave the run marks untouched. The node may be null, and with
// RUN_FROM_LAST_RUNNABLE the caller's node is replaced by the stored one, even by null.
void CProtocolRunner::RunCommand(std::int32_t flags, iRunNode* node) {
    if (m_document == nullptr || m_document->IsDiffDocument()) {
        return;
    }
    // One job per document at a time.
    if (m_statusData->IsRunning()) {
        return;
    }
    const bool designMode = m_document->IsInDesignMode();
    if ((flags & RUN_FROM_LAST_RUNNABLE) != 0) {
        iRunNode* found = nullptr;
        if (!FindLastRunnableNode(found)) {
            return;
        }
        node = found;
        if (node != nullptr) {
            // The stored state is merged into the flags as it is. RUN_FROM_CHECKPOINT is dropped
            // first, so that it survives only when the stored state holds that bit itself.
            if ((m_nextRunState & 0xC0) != 0) {
                flags = (flags & ~RUN_FROM_CHECKPOINT) | m_nextRunState;
            } else if (carriesCheckpoint(node)) {
                flags |= RUN_FROM_CHECKPOINT;
            }
        }
    }
    const bool prompt = (flags & RUN_NO_CHECKPOINT_PROMPT) == 0 && !(designMode && m_nextRunState == RUN_STATE_WHOLE);
    // The tests run from left to right, so the user is asked only when some checkpoint holds data
    // that the run would clear.
    if (prompt && m_document->CountDataHoldingCheckpoints() > 0 && !m_document->UserConfirmClearCheckpoint()) {
        return;
    }
    // Placed after the last exit the user can cause, so a refused prompt does not update the
    // protocol.
    m_document->UpdateProtocolForRun();

    const bool debug = IsDebugRunFlags(flags);
    RunningMarkGuard marks(*m_statusData);
    Texts cacheIds;
    if ((flags & kPartialRunBits) == 0) {
        ClearRunTimeStates(RUN_STATE_WHOLE, nullptr);
    } else {
        CollectCacheIds(flags, node, designMode, cacheIds);
        if (node != nullptr) {
            m_statusData->SetRunning(true, debug);
            m_statusData->SetStatsPhase(2);
            // A checkpoint start comes first, but only for a node that carries a checkpoint.
            // Otherwise the component or pipe bits decide, and without those no states are cleared
            // here.
            if ((flags & RUN_FROM_CHECKPOINT) != 0 && carriesCheckpoint(node)) {
                ClearRunTimeStates(designMode ? RUN_STATE_FROM_COMPONENT : RUN_STATE_WHOLE, node);
            } else if ((flags & kComponentOrPipeBits) != 0) {
                ClearRunTimeStates((flags & RUN_SINGLE_PIPE) != 0 ? RUN_STATE_SINGLE_PIPE : RUN_STATE_FROM_COMPONENT, node);
                // The node is to run again, so its checkpoint status is dropped under both of its
                // ids. Its own state is reset as RUN_STATE_FROM_COMPONENT even for a single pipe.
                m_statusData->ResetCheckpointStatus(node->GetRuntimeID().c_str());
                m_statusData->ResetCheckpointStatus(node->GetCheckpointId().c_str());
                node->ResetNodeState(RUN_STATE_FROM_COMPONENT, true);
            }
        } else {
            // Without a node there is no place to start from, so the states are cleared as for a
            // whole run. Component and pipe bits may stay in the flags, but the request then gets
            // no start component.
            flags &= ~RUN_FROM_CHECKPOINT;
            ClearRunTimeStates(RUN_STATE_WHOLE, nullptr);
        }
    }

    RunRequest request;
    request.jobRecord = m_document->FindJobRecord();
    if (request.jobRecord == nullptr) {
        kestrel::throwNullDereference();
    }
    request.debug = debug;
    request.designMode = designMode;
    request.cacheSizeLimit = designMode ? m_document->GetDMCacheLimit() : -1;
    request.flags = flags;
    // RUN_FROM_COMPONENT alone fills the start component and leaves the checkpoint id empty;
    // RUN_FROM_CHECKPOINT fills both. Cache ids collected in design mode without a node do not
    // reach the request.
    if (node != nullptr && ((flags & RUN_FROM_CHECKPOINT) != 0 || (flags & kComponentOrPipeBits) != 0)) {
        request.startComponentId = node->GetRuntimeID();
        if ((flags & RUN_FROM_CHECKPOINT) != 0) {
            request.checkpointId = node->GetCheckpointId();
        }
        request.cacheIds = cacheIds;
    }

    // This is the record's own buffer, which the request reaches through jobRecord. It is emptied
    // first, or XML from an earlier run could hide that nothing was written.
    kestrel::Array<unsigned char>& xml = request.jobRecord->XmlBuffer();
    xml.resize(0);
    m_document->WriteProtocolXML(xml);
    if (xml.getSize() == 0) {
        m_document->ShowMessage(kNoProtocolXML);
        return;
    }
    request.usePool = (flags & RUN_DESIGN_MODE) != 0 || m_document->IsPoolable();

    // A whole run gets its mark only here. It has to be up before the launch, because PollCycle
    // takes a cleared mark for the user's stop and would stop the new job.
    m_statusData->SetRunning(true, debug);
    m_document->SetFrameRunning(false);
    m_document->SetDebugRun(debug);
    if (m_host.HasConsolePane()) {
        m_host.PostConsoleClear();
    }
    StartLaunch(request);
    // Released only once StartLaunch has returned: if it throws, the guard still clears the marks.
    // From here on the worker side clears them.
    marks.Release();
    m_document->UpdatePanes(flags);
    // RUN_STATE_RESUME with an empty component is the pair for which FindLastRunnableNode returns
    // false, so nothing can be resumed until a new resume point is stored.
    m_nextRunState = RUN_STATE_RESUME;
    m_nextRunComponent = kestrel::WideString();
}

// Design mode ignores the flags and the node. Otherwise the first matching flag wins, in the order
// pipe, component, checkpoint.
void CProtocolRunner::CollectCacheIds(std::int32_t flags, iRunNode* node, bool designMode, Texts& ids) {
    if (designMode) {
        m_document->GetUnaffectedCaches(ids);
        return;
    }
    // The pipe and component forms name the node's own caches: without a node there are none.
    if (node == nullptr) {
        return;
    }
    if ((flags & RUN_SINGLE_PIPE) != 0) {
        m_document->GetCachesOutOfPipe(*node, ids);
    } else if ((flags & RUN_FROM_COMPONENT) != 0) {
        m_document->GetCachesOutOfComponent(*node, ids);
        // A component that runs again must not have its own cache listed with those outside it.
        // The checkpoint form below leaves the list as it comes.
        if ((node->GetCheckpointBits() & kCacheBit) != 0) {
            RemoveOwnCacheId(ids, node->GetCheckpointId().c_str());
        }
    } else if ((flags & RUN_FROM_CHECKPOINT) != 0) {
        m_document->GetCachesOutOfComponent(*node, ids);
    }
}

void CProtocolRunner::ClearRunTimeStates(std::int32_t state, iRunNode* node) {
    if (m_document == nullptr) {
        return;
    }
    m_document->HideErrors();
    m_document->SetNodesState(state, node);
    // The state is tested with a run flag, so the state numbers and the flag numbers have to stay
    // in step. With the bit, statistics and checkpoint status go and the phase returns to 2;
    // without it, ClearRunData is called.
    if ((state & RUN_FROM_COMPONENT) != 0) {
        m_statusData->ClearStatsAndCheckpointStatus();
        m_statusData->SetStatsPhase(2);
        if (node != nullptr) {
            node->ClearStatsDisplay(false, true);
        }
    } else {
        m_statusData->ClearRunData();
    }
    m_document->RefreshSubprotocolsThatLookLikeShortcuts();
}

// The result and the node answer separately. False means there is nowhere to resume; true with a
// null node means a run without a start node. RUN_STATE_RESUME with "" gives false,
// RUN_STATE_WHOLE gives true and null, and RUN_STATE_RESUME with "12" looks up the node with local
// id 12.
bool CProtocolRunner::FindLastRunnableNode(iRunNode*& node) {
    node = nullptr;
    if (m_nextRunState == RUN_STATE_RESUME && m_nextRunComponent.isEmpty()) {
        return false;
    }
    if (m_nextRunState != RUN_STATE_RESUME && m_nextRunState != RUN_STATE_FROM_COMPONENT) {
        return true;
    }
    if (m_document != nullptr && !m_nextRunComponent.isEmpty()) {
        const std::int32_t localId = kestrel::util::stringToInteger(m_nextRunComponent.c_str(), nullptr, true);
        node = m_document->FindNodeByLocalId(localId);
    }
    return true;
}

// Stricter than RunCommand: in a resume state a node must really be found.
// RUN_STATE_FROM_COMPONENT with an empty component makes FindLastRunnableNode return true with
// null, which is refused here.
bool CProtocolRunner::CanStartAutoRun() {
    if (m_nextRunState != RUN_STATE_RESUME && m_nextRunState != RUN_STATE_FROM_COMPONENT) {
        return true;
    }
    iRunNode* node = nullptr;
    return FindLastRunnableNode(node) && node != nullptr;
}
