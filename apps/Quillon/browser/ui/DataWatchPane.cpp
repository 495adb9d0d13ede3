// CDataWatchPane and CAutoWatchPane: what a watch window shows for its node.
#include "browser/ui/DataWatchPane.h"

#include <QtGui/QShowEvent>

#include "browser/ui/DataHtmlView.h"
#include "nodes/model/DataWatchRules.h"
#include "jobs/model/FlowStatusData.h"
#include "nodes/ui/LinkNode.h"
#include "core/ui/PaneMessages.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "document/ui/WyvNetDoc.h"
#include "connection/model/WyvNetUtils.h"
#include "core/ui/ProtocolWindows.h"
#include "view/ui/WyvNetView.h"
#include "appframe/Application.h"
#include "appframe/UiDispatcher.h"
#include "diagram/GoSelection.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/CacheDisplayAttr.h"

namespace {

// Chooses between a node's checkpoint data and a state message for a watch pane, and carries the
// page's link texts back to the node. Refresh takes the pane's target and hands it to
// ShowLinkNode, which asks IsUpdateNeeded for a state; LoadState leads to LoadContent, another
// state to Clear with its message. The m_shown fields record what the page was last loaded with:
// IsUpdateNeeded compares against them, and ForgetShown empties them so that the next comparison
// starts afresh. OnDoLink measures incoming links against the same record. The Auto Watch pane
// reuses this path and changes mainly how the target and the pane's name are chosen.
constexpr const char16_t* kClass = u"CDataWatchPane";
using WatchPaneText = kestrel::WideString;

bool contains(const WatchPaneText& text, const char16_t* part) { return !text.isEmpty() && text.find(part) != WatchPaneText::npos; }

// The active protocol's top-level document, or null.
CWyvNetDoc* activeTopLevel() {
    // The cast also gives null when the active root document is of another type, so callers need
    // only the one null test.
    return dynamic_cast<CWyvNetDoc*>(iProtocolWindows::Get().GetActiveRootDoc());
}

// Without an active protocol: 7 ("not supported on this item") while a page window is in front.
int noProtocolState() { return CWyvNetUtils::GetActiveHtmlView() != nullptr ? 7 : 0; }

}  // namespace

// The view is passed as a factory, not as an object, so no browser window exists yet when the
// constructor ends. The reload message is subscribed to here only if an application object exists.
CDataWatchPane::CDataWatchPane(int id, kestrel::WideString helpTopic)
    : CHtmlPane(id, [](QWidget* parent) { return new CDataHtmlView(parent); }, 0, std::move(helpTopic)) {
    setObjectName(QStringLiteral("CDataWatchPane%1").arg(id));
    if (appframe::Application* application = appframe::Application::instance()) {
        application->dispatcher().onPost<PaneMessages::ReloadOnNextUse>(this, [this](PaneMessages::ReloadOnNextUse&) { OnReloadURL(); });
    }
}

// Null until the page window has been made, which may be long after the pane itself; callers test
// the result each time.
CDataHtmlView* CDataWatchPane::GetView() const { return dynamic_cast<CDataHtmlView*>(GetHtmlWnd()); }

// Only opens the gate for showEvent: a show event that comes before this call makes no page.
void CDataWatchPane::OnInitialUpdate() { m_initialized = true; }

void CDataWatchPane::showEvent(QShowEvent* event) {
    CHtmlPane::showEvent(event);
    static_cast<void>(kestrel::guardedCatch(kClass, u"showEvent", [&] {
        // Later show events find the window already there and skip this, so the page is made once
        // and an ordinary show does not refresh it. Refresh runs only after OnCreate succeeds, as
        // it needs a view to write to.
        if (m_initialized && GetHtmlWnd() == nullptr && OnCreate()) {
            Refresh();
        }
    }));
}

bool CDataWatchPane::SetLinkNode(CLinkNode* node) {
    kestrel::guarded(kClass, u"SetLinkNode", [&] {
        if (node != nullptr) {
            ShowLinkNode(node);
        } else {
            Refresh();
        }
    });
    return true;
}

void CDataWatchPane::ShowNode(bool show, CLinkNode* node) {
    kestrel::guarded(kClass, u"ShowNode", [&] {
        iPaneDock* frame = GetPaneDock();
        // A pane that has just been asked to show skips the closed test. Without a frame there is
        // nothing to ask, and the node is passed on directly.
        if (show && frame != nullptr) {
            frame->ShowPane(GetId(), false);
        } else if (frame != nullptr && frame->IsPaneClosed(GetId())) {
            return;
        }
        SetLinkNode(node);
    });
}

// With the document null, the cache id empty and the stamp 0, the next IsUpdateNeeded has no
// earlier load to match. A null m_shownNode also keeps OnDoLink from acting on a node that is no
// longer displayed.
void CDataWatchPane::ForgetShown() {
    m_shownDoc = nullptr;
    m_shownNode = nullptr;
    m_shownCacheId = u"";
    m_shownStamp = 0;
    m_shownWatched = false;
    m_shownDisplayAttr = u"";
}

void CDataWatchPane::Clear(int state, const WatchPaneText& text) {
    kestrel::guarded(kClass, u"Clear", [&] {
        if (CDataHtmlView* view = GetView()) {
            view->Clear(state, text);
        }
        // Done even without a view, so the record never claims that data is on show after a
        // message was asked for.
        ForgetShown();
    });
}

void CDataWatchPane::Refresh() {
    kestrel::guarded(kClass, u"Refresh", [&] {
        CDataHtmlView* view = GetView();
        iPaneDock* frame = GetPaneDock();
        // A pane without a frame counts as open; only a frame that reports it closed stops the
        // refresh.
        if (view == nullptr || view->GetClient() == nullptr || (frame != nullptr && frame->IsPaneClosed(GetId()))) {
            return;
        }
        int state = 0;
        // The state matters only when no node comes back. With a node, ShowLinkNode works out its
        // own state from the start.
        if (CLinkNode* node = GetTargetDataNode(state)) {
            ShowLinkNode(node);
            return;
        }
        Clear(state, GetMessageText(state, nullptr));
        UpdatePaneName(nullptr);
    });
}

void CDataWatchPane::ShowLinkNode(CLinkNode* node) {
    kestrel::guarded(kClass, u"ShowLinkNode", [&] {
        int state = 0;
        // When no update is needed the page is left as it is, and only the pane's name is brought
        // up to date.
        if (node != nullptr && IsUpdateNeeded(state, node)) {
            CWyvNetDoc* active = CWyvNetUtils::GetActiveWyvNetDoc();
            if (state == CDataWatchRules::LoadState) {
                if (active != nullptr) {
                    LoadContent(active, node);
                    // Recorded after IsUpdateNeeded has had its chance to update the checkpoint
                    // state, so the id and stamp kept here are the ones just loaded and the same
                    // data is not taken for new next time.
                    m_shownNode = node;
                    m_shownWatched = node->GetWatchNumber() > 0;
                    m_shownCacheId = node->GetCheckpointState().GetIdentifier();
                    m_shownStamp = node->GetCheckpointState().GetDataTimeStamp();
                    m_shownDisplayAttr = node->GetDisplayAttr().Serialize();
                    // The governing document is kept, not the active one, because IsUpdateNeeded
                    // compares m_shownDoc with the governing document. Keeping the active one
                    // would look like a change of document whenever the two differ.
                    m_shownDoc = active->GetGoverningDocument();
                }
            } else {
                Clear(state, GetMessageText(state, node));
            }
        }
        UpdatePaneName(node);
    });
}

CLinkNode* CDataWatchPane::GetTargetDataNode(int& state) {
    state = 0;
    CWyvNetDoc* top = activeTopLevel();
    if (top == nullptr) {
        state = noProtocolState();
        return nullptr;
    }
    // State stays 0 when no node is watched under this pane's id, so the caller shows the message
    // for 0.
    return top->GetWatchedNode(GetId());
}

// True means the page must change and state says to what; false means leave it alone. A null node
// is replaced by the pane's own target, and if that is null too, the state set by
// GetTargetDataNode stands.
bool CDataWatchPane::IsUpdateNeeded(int& state, CLinkNode* node) {
    return kestrel::guarded(kClass, u"IsUpdateNeeded", [&] {
        if (node == nullptr) {
            node = GetTargetDataNode(state);
        }
        if (node == nullptr) {
            return true;
        }
        // Bit 1 is the base condition: without it the other bits are not looked at and the answer
        // is state 2.
        if ((node->GetCheckpointStateWord() & 1U) == 0) {
            state = 2;
            return true;
        }
        CWyvNetDoc* active = CWyvNetUtils::GetActiveWyvNetDoc();
        if (active == nullptr) {
            return false;
        }
        CWyvNetDoc* top = active->GetGoverningDocument();
        if (top == nullptr) {
            state = 0;
            return true;
        }
        CWyvNetDoc* nodeTop = node->GetTopLevelDocument();
        DataWatchUpdateFacts facts;
        // The run's stamp of the node's cache: a newer one than the node knows means new data.
        CCheckpointStateHolder& checkpoint = node->GetCheckpointState();
        CFlowStatusData* run = top->GetRunStatusData();
        if (run != nullptr && run->HasCheckpoints()) {
            const int stamp = run->GetCheckpointStatus(checkpoint.GetIdentifier().c_str());
            // A negative stamp is ignored, and any other difference counts, lower or higher. With
            // 5 known to the node, 7 updates it and sets changed, while 5 or -1 does neither.
            if (stamp >= 0 && stamp != checkpoint.GetDataTimeStamp()) {
                node->UpdateCheckpointState();
                facts.changed = true;
            }
        }
        // Read again because the update above may have changed it. Both masks include bit 1: a
        // word of 5 gives filling, 9 gives hasData, 13 gives both, and 4 or 8 alone gives neither.
        const unsigned word = node->GetCheckpointStateWord();
        facts.filling = (word & 5U) == 5U;
        facts.topRunning = nodeTop != nullptr && nodeTop->IsRunning();
        facts.hasData = (word & 9U) == 9U;
        facts.sameDocument = top == m_shownDoc;
        facts.cacheId = checkpoint.GetIdentifier();
        facts.shownCacheId = m_shownCacheId;
        facts.stamp = checkpoint.GetDataTimeStamp();
        facts.shownStamp = m_shownStamp;
        facts.displayAttr = node->GetDisplayAttr().Serialize();
        facts.shownDisplayAttr = m_shownDisplayAttr;
        return CDataWatchRules::IsUpdateNeeded(facts, state);
    });
}

void CDataWatchPane::LoadContent(CWyvNetDoc* doc, CLinkNode* node) {
    kestrel::guarded(kClass, u"LoadContent", [&] {
        CDataHtmlView* view = GetView();
        if (doc == nullptr || node == nullptr || view == nullptr) {
            return;
        }
        const kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
        WatchPaneText jobId;
        {
            CFlowStatusData& status = doc->GetGoverningDocument()->GetStatusData();
            // The lock lasts only for the copy of the job id. The inner block ends it before the
            // node is queried and the page loaded, so neither runs while the status data is held.
            CFlowStatusData::Lock hold(status);
            jobId = status.GetJobId();
        }
        WatchPaneText checkpointQuery;
        node->GetCheckpointQuery(checkpointQuery);
        const WatchPaneText query = CDataWatchRules::BuildQuery(primary->GetUserName(), jobId, node->GetCheckpointState().GetIdentifier(),
                                                       node->GetRuntimeID(), checkpointQuery);
        WatchPaneText caption = node->GetDisplayName();
        if (caption.isEmpty()) {
            caption = GetTitle();
        }
        view->SetDocumentTitle(caption);
        view->ReloadData(query);
    });
}

// A null node does not mean an empty name here: the pane's own target is tried first, and
// SetPaneName gets null only when there is none.
void CDataWatchPane::UpdatePaneName(CLinkNode* node) {
    kestrel::guarded(kClass, u"UpdatePaneName", [&] {
        if (node == nullptr) {
            int state = 0;
            node = GetTargetDataNode(state);
        }
        SetPaneName(node);
    });
}

WatchPaneText CDataWatchPane::GetMessageText(int state, CLinkNode* node) const {
    // The node's own document decides the working mode, and the active one stands in when there is
    // no node or it has no document. With neither, the mode counts as not 1.
    CWyvNetDoc* doc = node != nullptr ? node->GetWyvNetDoc() : nullptr;
    if (doc == nullptr) {
        doc = CWyvNetUtils::GetActiveWyvNetDoc();
    }
    return CDataWatchRules::GetMessageText(state, doc != nullptr && doc->GetWorkingMode() == 1);
}

int CDataWatchPane::OnDoLink(const WatchPaneText& text) {
    return kestrel::guarded(kClass, u"OnDoLink", [&] {
        if (text.isEmpty()) {
            return 0;
        }
        // Tested on the whole text, before the key is split off, so it works whatever node is
        // recorded. Forgetting first makes ShowLinkNode compare against nothing; otherwise
        // unchanged data could be judged already shown. Auto Watch only reports the link as
        // handled.
        if (contains(text, VLT_CgiCache_Message_FormLoaded)) {
            int state = 0;
            if (!IsAutoWatch()) {
                if (CLinkNode* node = GetTargetDataNode(state)) {
                    ForgetShown();
                    ShowLinkNode(node);
                }
            }
            return 1;
        }
        const DataWatchLink link = CDataWatchRules::SplitLink(text);
        // A link without a key passes. With m_shownCacheId "b2", a link keyed "a1" is swallowed as
        // handled, so a late message from an earlier page cannot change the node shown now.
        if (!link.key.isEmpty() && m_shownNode != nullptr && !(link.key == m_shownCacheId)) {
            return 1;  // the page of another node
        }
        if (contains(link.command, VLT_CgiCache_Message_Init) && m_shownNode != nullptr) {
            if (CDataHtmlView* view = GetView()) {
                const CCacheDisplayAttr& display = m_shownNode->GetDisplayAttr();
                view->RestoreDisplay(display.Serialize(), display.GetSavedState(), WatchPaneText());
            }
            return 1;
        }
        if (contains(link.command, VLT_CgiCache_Message_Reset_DisplayAttr) && m_shownNode != nullptr) {
            // The node's own reset takes the same defaults (LinkNodeRunState.cpp).
            m_shownNode->GetDisplayAttr() = CCacheDisplayAttr();
            return 1;
        }
        // The result is 0 even when the command has been sent on.
        if (m_shownNode != nullptr) {
            SendMessageToNode(link.command);
        }
        return 0;
    });
}

void CDataWatchPane::SendMessageToNode(const WatchPaneText& text) {
    kestrel::guarded(kClass, u"SendMessageToNode", [&] {
        int state = 0;
        CLinkNode* node = m_shownNode != nullptr ? m_shownNode : GetTargetDataNode(state);
        if (node == nullptr) {
            return;
        }
        DataWatchNodeRequest request;
        request.node = node;
        request.paneId = GetId();
        if (contains(text, VLT_CgiCache_Message_Locate)) {
            request.action = DataWatchNodeRequest::Locate;
            request.text = text;
        } else if (contains(text, VLT_CgiCache_Message_Save)) {
            request.action = DataWatchNodeRequest::Save;
            // Skips the save word and one character after it, counted from the start of the text.
            // If the word had 4 characters, skip would be 5: a text of 9 passes on its last 4, and
            // one of 5 leaves request.text as it was.
            const std::uint32_t skip = WatchPaneText(VLT_CgiCache_Message_Save).getLength() + 1;
            if (text.getLength() > skip) {
                text.mid(skip, WatchPaneText::npos, request.text);
            }
            // What the page saved is what it shows: no reload for it.
            m_shownDisplayAttr = CDataWatchRules::GetSavedDisplayAttr(text);
        }
        // The view of the top-level protocol, which finds the node's own window.
        CWyvNetDoc* doc = node->GetTopLevelDocument();
        if (CWyvNetView* view = doc != nullptr ? doc->GetView() : nullptr) {
            // The node is hooked before the search is started. The request lives on this stack
            // frame, so its address is good only during the call.
            view->SetHookedNode(node);
            view->OnFindAndShowLinkNode(&request);
        }
    });
}

void CDataWatchPane::OnReloadURL() {
    // Counted even when there is no browser to tell; a page made later is loaded from the server
    // anyway.
    ++m_reloadRequests;
    CDataHtmlView* view = GetView();
    if (view != nullptr && view->GetClient() != nullptr) {
        // Numbered panes ask to keep their page, Auto Watch does not.
        view->OnReloadURL(!IsAutoWatch());
    }
}

void CDataWatchPane::OnShowPane(bool shown) {
    kestrel::guarded(kClass, u"OnShowPane", [&] {
        CHtmlPane::OnShowPane(shown);
        m_lastShowNotice = shown ? 1 : 0;
        iPaneDock* frame = GetPaneDock();
        // A tab moved behind another is no closed window: only a closed one drops its watch.
        if (shown || frame == nullptr || !frame->IsPaneClosed(GetId())) {
            return;
        }
        CWyvNetDoc* top = activeTopLevel();
        if (CLinkNode* node = top != nullptr ? top->GetWatchedNode(GetId()) : nullptr) {
            node->SetDataWatch(false, GetId(), false);
        }
    });
}

// ---- CAutoWatchPane

CAutoWatchPane::CAutoWatchPane(kestrel::WideString helpTopic) : CDataWatchPane(CDataWatchRules::AutoWatchID, std::move(helpTopic)) {}

// Works from the active document's selection, not from the top-level document as the base does.
// Two selected objects give state 1; none, or a single one that is not a node, gives null with
// state 0.
CLinkNode* CAutoWatchPane::GetTargetDataNode(int& state) {
    state = 0;
    CWyvNetDoc* doc = CWyvNetUtils::GetActiveWyvNetDoc();
    if (doc == nullptr) {
        state = noProtocolState();
        return nullptr;
    }
    CWyvNetView* view = doc->GetView();
    if (view == nullptr) {
        return nullptr;
    }
    CGoSelection& selection = *view->GetSelection();
    if (selection.GetCount() > 1) {
        state = 1;
        return nullptr;
    }
    return selection.GetCount() == 1 ? dynamic_cast<CLinkNode*>(selection.GetPrimarySelection()) : nullptr;
}

// The protocol's own root node is treated as no node for the name. SetPaneName is called directly,
// because the base version would answer a null with the target again.
void CAutoWatchPane::UpdatePaneName(CLinkNode* node) {
    kestrel::guarded(u"CAutoWatchPane", u"UpdatePaneName", [&] {
        auto* protocol = dynamic_cast<CProtocolNode*>(node);
        CWyvNetDoc* top = node != nullptr ? node->GetTopLevelDocument() : nullptr;
        if (protocol != nullptr && top != nullptr && top->GetRootNode() == protocol) {
            node = nullptr;
        }
        SetPaneName(node);
    });
}

void CAutoWatchPane::OnShowPane(bool shown) {
    kestrel::guarded(u"CAutoWatchPane", u"OnShowPane", [&] {
        CDataWatchPane::OnShowPane(shown);
        int state = 0;
        CLinkNode* node = GetTargetDataNode(state);
        // Runs for hiding as well as showing, after the base has handled the notice, and marks
        // only a node whose checkpoint is set.
        if (node != nullptr && node->GetCheckpointState().IsSet()) {
            node->SetUpdateNeeded(true);
        }
    });
}
