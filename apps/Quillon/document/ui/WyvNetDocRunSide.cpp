// CWyvNetDocRunSide: the runner of a governing document and the document as the runner sees it.
#include "document/ui/WyvNetDocRunSide.h"

#include "jobs/model/FlowStatusData.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/ui/WyvNetDoc.h"
#include "core/ui/WyvNetPane.h"
#include "frame/model/WyvNetPaneTable.h"
#include "document/ui/WyvNetUiUtils.h"
#include "core/ui/PaneHost.h"
#include "document/ui/ProtocolDocumentObserver.h"
#include "Xylem/XMLWriterFunctions.h"
#include "appframe/Application.h"
#include "appframe/MessageBox.h"
#include "kestrel/Constants.h"
#include "kestrel/Throw.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Carries out what a protocol runner needs from a document: it answers from the CWyvNetDoc given
// to the constructor and passes changes back to it. Diagram nodes cross over as adapters: Adapt
// wraps a CLinkNode, the runner works with the iRunNode, and NodeOf finds the diagram node again
// when that pointer comes back. The adapter list is shared by these calls, so a pointer handed out
// holds only until ForgetNodes. The constructor connects the window targets before it makes the
// runner, and the destructor takes things down in a fixed order. The application accessor throws
// when no application object exists, so its callers use the reference without a test.
appframe::Application& application() {
    appframe::Application* running = appframe::Application::instance();
    if (running == nullptr) {
        kestrel::throwNullDereference();
    }
    return *running;
}

}  // namespace

// A diagram node as a run sees it: its checkpoint bits are the checkpoint's state (0x01 set, 0x04
// filling, 0x08 full).
class CWyvNetDocRunSide::NodeAdapter : public iRunNode {
public:
    explicit NodeAdapter(CLinkNode& node) : m_node(node) {}
    CLinkNode& Node() { return m_node; }

    kestrel::WideString GetRuntimeID() override { return m_node.GetRuntimeID(); }
    kestrel::WideString GetCheckpointId() override { return m_node.GetCheckpointState().GetIdentifier(); }
    std::int32_t GetCheckpointBits() override { return m_node.GetCheckpointState().GetState(); }
    std::int32_t GetLocalId() override {
        kestrel::iComponentInfo* component = m_node.GetComponentInfo();
        // A node without component info reports -1 instead of failing.
        return component != nullptr ? component->getLocalID(false) : -1;
    }
    void ResetNodeState(std::int32_t flags, bool all) override {
        m_node.ResetNodeState(static_cast<std::uint32_t>(flags), all);
    }
    void ClearStatsDisplay(bool ports, bool links) override { m_node.ClearStatsDisplay(ports, links); }

private:
    // A plain reference keeps nothing alive: the adapter must not be used once the diagram node is
    // deleted.
    CLinkNode& m_node;
};

CWyvNetDocRunSide::CWyvNetDocRunSide(CWyvNetDoc& document)
    : m_document(document), m_host(application().dispatcher(), application().mainWindow()) {
    appframe::Application& app = application();
    // Without a main window both targets stay unset; without a jobs pane only the jobs target
    // does.
    if (QWidget* main = app.mainWindow()) {
        m_host.SetMainWindowTarget(app.dispatcher().targetOf(main));
        // The jobs pane follows the row's status changes.
        if (const QObject* jobs = iPaneHost::Get().GetPane(WyvNetPanes::Jobs, 0)) {
            m_host.SetJobsTarget(app.dispatcher().targetOf(jobs));
        }
    }
    m_runner = std::make_unique<CProtocolRunner>(m_server, m_host);
    m_runner->SetDocument(this);
}

CWyvNetDocRunSide::~CWyvNetDocRunSide() {
    kestrel::guardedDestructor(u"CWyvNetDocRunSide", [this] {
        // A worker waiting for a box would hold up the join: the UI thread is the one joining.
        m_host.StopQuestions();
        // The runner is detached from the document first and then destroyed here in the body,
        // while the server, the host and this object's overrides are still whole.
        m_runner->SetDocument(nullptr);
        m_runner.reset();
    });
}

void CWyvNetDocRunSide::ForgetNodes() { m_nodes.clear(); }

// Returns the adapter already made for the node, else makes one, so a node asked for twice gives
// the same pointer until ForgetNodes. Null gives null.
iRunNode* CWyvNetDocRunSide::Adapt(CLinkNode* node) {
    if (node == nullptr) {
        return nullptr;
    }
    for (const std::unique_ptr<NodeAdapter>& adapter : m_nodes) {
        if (&adapter->Node() == node) {
            return adapter.get();
        }
    }
    m_nodes.push_back(std::make_unique<NodeAdapter>(*node));
    // The list holds pointers to the adapters, so its growth moves only those pointers and an
    // adapter returned earlier stays where it was.
    return m_nodes.back().get();
}

void CWyvNetDocRunSide::StopRunningJob() {
    CFlowStatusData& statusData = m_runner->GetRunStatusData();
    statusData.SetStatus(5);
    const kestrel::WideString jobId = m_jobRecord.GetJobId();
    {
        // The block gives up the borrowed runner before the job's row changes and its window is
        // told.
        std::unique_ptr<iRunnerJobCalls> job = m_server.BorrowRunner(statusData);
        job->SetJobId(jobId.c_str());
        job->SetEndpoint(m_jobRecord.GetEndpoint().c_str());
        job->StopJob(jobId.c_str());
    }
    // Reached only after StopJob has returned: an exception above leaves the record's status as it
    // was and posts no refresh.
    m_jobRecord.SetStatus(5, true);
    m_host.PostJobRefresh(m_jobRecord, 0);
}

bool CWyvNetDocRunSide::IsDiffDocument() { return m_document.IsDiffDocument(); }

bool CWyvNetDocRunSide::IsInDesignMode() { return m_document.IsInDesignMode(); }

iRunNode* CWyvNetDocRunSide::FindNodeByLocalId(std::int32_t localId) {
    const CWyvNetDoc::NodeMap& nodes = m_document.GetNodeMap();
    auto found = nodes.find(localId);
    // An ID missing from the node map gives null; a known one goes through Adapt, so that NodeOf
    // can resolve the result later.
    return found == nodes.end() ? nullptr : Adapt(found->getValue());
}

std::int32_t CWyvNetDocRunSide::CountDataHoldingCheckpoints() { return m_document.GetDataHoldingCheckpointCount(); }

bool CWyvNetDocRunSide::UserConfirmClearCheckpoint() {
    return CWyvNetUiUtils::UserConfirmClearCheckpoint();
}

void CWyvNetDocRunSide::UpdateProtocolForRun() {
    // Comes before the component IDs are confirmed, so that the confirmation works on the updated
    // protocol.
    m_document.UpdateProtocol();
    if (CProtocolNode* root = m_document.GetRootNode()) {
        if (kestrel::iProtocolInfo* protocol = root->GetProtocolInfo()) {
            protocol->confirmComponentIDs(true, nullptr);
        }
    }
}

void CWyvNetDocRunSide::GetUnaffectedCaches(Texts& ids) { m_document.GetUnaffectedCachesInProtocol(ids, true); }

void CWyvNetDocRunSide::GetCachesOutOfPipe(iRunNode& node, Texts& ids) {
    m_document.GetAllCachesOutofThisPipe(NodeOf(&node), ids, true);
}

void CWyvNetDocRunSide::GetCachesOutOfComponent(iRunNode& node, Texts& ids) {
    m_document.GetAllCachesOutofThisComponent(NodeOf(&node), ids, true);
}

// Compares addresses and never casts, so null or an adapter that is not in the list gives null.
// SetNodesState and the cache queries pass that null on to the document.
CLinkNode* CWyvNetDocRunSide::NodeOf(iRunNode* node) {
    for (const std::unique_ptr<NodeAdapter>& adapter : m_nodes) {
        if (adapter.get() == node) {
            return &adapter->Node();
        }
    }
    return nullptr;
}

void CWyvNetDocRunSide::HideErrors() { m_document.HideErrors(); }

void CWyvNetDocRunSide::SetNodesState(std::int32_t flags, iRunNode* node) {
    m_document.SetNodesState(flags, NodeOf(node));
}

void CWyvNetDocRunSide::RefreshSubprotocolsThatLookLikeShortcuts() {}

void CWyvNetDocRunSide::WriteProtocolXML(kestrel::Array<unsigned char>& buffer) {
    CProtocolNode* root = m_document.GetRootNode();
    // Without a root node or its component info the buffer is left as it came, and no error is
    // raised.
    if (root != nullptr && root->GetComponentInfo() != nullptr) {
        kestrel::CXMLWriterFunctions().WriteToBuffer(buffer, root->GetComponentInfo(), false, nullptr);
    }
}

bool CWyvNetDocRunSide::IsPoolable() {
    CProtocolNode* root = m_document.GetRootNode();
    const kestrel::iPropertyCollection* parameters = root != nullptr ? root->GetParameters() : nullptr;
    const kestrel::iProperty* poolable = parameters != nullptr ? parameters->find(VLT_Poolable) : nullptr;
    // A missing root, parameter list or property counts as not poolable, and so does a null value,
    // which is tested before getBoolean reads it.
    return poolable != nullptr && !poolable->hasNullValue() && poolable->getValue().getBoolean();
}

std::int32_t CWyvNetDocRunSide::GetDMCacheLimit() { return m_document.GetDMCacheLimit(); }

// The child frames read the run from the status data; they are told that a run starts (or resumes)
// so that their timing starts anew (or counts on).
void CWyvNetDocRunSide::SetFrameRunning(bool resume) {
    ProtocolDocumentChange started;
    started.kind = ProtocolDocumentChange::Kind::RunStarted;
    started.resume = resume;
    for (appframe::View* view : m_document.views()) {
        // The climb starts at the view's parent and stops at the nearest observer. For a view in a
        // splitter in a frame, the splitter fails the cast and the frame is told; two views under
        // one frame tell it twice.
        for (QWidget* widget = view->parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
            if (auto* frame = dynamic_cast<iProtocolDocumentObserver*>(widget)) {
                frame->ProtocolDocumentChanged(started);
                break;
            }
        }
    }
}

void CWyvNetDocRunSide::SetDebugRun(bool debug) { m_document.SetDebugRun(debug); }

// A debug run shows the Debug Messages pane, a design-mode run makes it, each told to start anew.
void CWyvNetDocRunSide::UpdatePanes(std::int32_t flags) {
    iPaneHost::Get().UpdatePanes(0, static_cast<unsigned int>(flags));
}

void CWyvNetDocRunSide::ShowMessage(const char16_t* text) {
    appframe::MessageBox(QString(), QString::fromUtf16(text), QMessageBox::Ok, appframe::MessageIcon::Information)
        .exec(application().mainWindow());
}
