// CConsolePane and CConsoleHtmlView: the console's lines in the page, their filter, the break window.
#include "frame/ui/ConsolePane.h"

#include <algorithm>

#include <QtCore/QFile>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QApplication>

#include "connection/ui/RunnerHostOnDispatcher.h"
#include "connection/model/ServerList.h"
#include "document/ui/WyvNetDoc.h"
#include "frame/model/ConsoleRules.h"
#include "frame/model/WyvNetPaneTable.h"
#include "frame/ui/MainFrame.h"
#include "core/ui/PaneMessages.h"
#include "jobs/model/FlowStatusData.h"
#include "nodes/ui/LinkNode.h"
#include "view/ui/WyvNetView.h"
#include "appframe/Application.h"
#include "appframe/Text.h"
#include "appframe/UiDispatcher.h"
#include "kestrel/Guard.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/ConsoleReader.h"

namespace {

// Feeds a job's console file into the pane's page and opens the break window. Posts from the
// runners reach CConsolePane through the dispatcher; Update checks that the job is the active
// protocol's, and DoUpdate reads the file on from m_readPosition and hands each shown line to
// CConsoleHtmlView::Append. The view keeps one rule per source, so a filter change sets visibility
// by source and leaves the lines alone. Clear resets the read position together with the page,
// which makes the next read start at the top. DoUpdate and DoDebugBreak both hold
// ConsoleRules::ConsoleLock.
constexpr const char16_t* kPaneClass = u"CConsolePane";
constexpr const char16_t* kViewClass = u"CConsoleHtmlView";

// A std::u16string must not be built from a null pointer, so a string without a buffer gets the
// empty key.
std::u16string keyOf(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

// The selector with its leading dot names a rule; Append passes the same text without the dot
// along with the line itself.
kestrel::WideString dotted(const kestrel::WideString& source) {
    kestrel::WideString selector(u".");
    selector += ConsoleRules::SelectorText(source.c_str());
    return selector;
}

// The last bytes of the file, enough to hold its closing line; empty when it cannot be read.
std::string tailOf(const kestrel::WideString& path) {
    QFile file(appframe::toQString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::string();
    }
    // A file of 1000 bytes is read from 936; one of 40 bytes would give -24 and is read from 0.
    file.seek(std::max<qint64>(0, file.size() - 64));
    return file.readAll().toStdString();
}

}  // namespace

// ---- CConsoleHtmlView

bool CConsoleHtmlView::GetInitialResourceId(int& id) {
    id = kPageResource;
    return true;
}

// The steps depend on their order: SetLinkNode rebuilds the filters first, the empty list then
// resets the known sources, and ReadAgain comes last so that its lines get their rules and
// visibility in the loaded page.
void CConsoleHtmlView::OnDocumentComplete(const kestrel::WideString& url) {
    kestrel::guardedCatch(kViewClass, u"OnDocumentComplete", [&] {
        CMessageHtmlView::OnDocumentComplete(url);
        // Matches neither 0 nor 1, so the next UpdateSelectionMessage calls the page whatever the
        // state is.
        m_noticeShown = -1;
        auto* pane = dynamic_cast<CConsolePane*>(GetPane());
        if (pane != nullptr) {
            pane->SetLinkNode(nullptr);
        }
        ShowEmptyMessageList();
        // Lines read while the page was loading never reached it (a debug run shows the pane and
        // reads at once): they are read again into the loaded page.
        if (pane != nullptr) {
            pane->ReadAgain();
        }
    });
}

// Adds the source's rule before the line that uses it. Two lines of one source give one
// win_addRule and two win_appendMessage calls.
void CConsoleHtmlView::Append(const kestrel::WideString& source, const kestrel::WideString& colour,
                              const kestrel::WideString& text) {
    kestrel::guarded(kViewClass, u"Append", [&] {
        const kestrel::WideString selector = ConsoleRules::SelectorText(source.c_str());
        // insert reports true only for a source not yet in the set, so rule and visibility are set
        // up once until m_sources is cleared.
        if (m_sources.insert(keyOf(source)).second) {
            CallJSScript(kestrel::WideString(u"win_addRule"),
                         std::vector<kestrel::WideString>{dotted(source), ConsoleRules::RuleDefinition(colour.c_str())});
            DetermineVisibility(source);
        }
        CallJSScript(kestrel::WideString(u"win_appendMessage"), std::vector<kestrel::WideString>{text, selector});
        // Must be set before UpdateSelectionMessage, which shows the notice only when lines exist.
        m_hasMessages = true;
        UpdateSelectionMessage();
    });
}

void CConsoleHtmlView::DetermineVisibility(const kestrel::WideString& source) {
    kestrel::guarded(kViewClass, u"DetermineVisibility", [&] {
        const bool visible = ConsoleRules::IsVisible(m_filters, source);
        ApplyVisibility(source, visible);
        // Only ever turns the flag on. Turning it off takes a full pass over the sources, which
        // ApplyFilter makes.
        m_anyVisible = m_anyVisible || visible;
    });
}

void CConsoleHtmlView::ApplyVisibility(const kestrel::WideString& source, bool visible) {
    kestrel::guarded(kViewClass, u"ApplyVisibility", [&] {
        CallJSScript(kestrel::WideString(u"win_applyVisibility"),
                     std::vector<kestrel::WideString>{dotted(source), kestrel::WideString(visible ? u"block" : u"none")});
    });
}

void CConsoleHtmlView::UpdateSelectionMessage() {
    kestrel::guarded(kViewClass, u"UpdateSelectionMessage", [&] {
        const bool shown = m_hasMessages && !m_anyVisible;
        // With lines present and none visible, the first line changes 0 to 1 and calls the page;
        // the lines after it find 1 already there and return here.
        if (m_noticeShown == (shown ? 1 : 0)) {
            return;
        }
        ApplyVisibility(kestrel::WideString(ConsoleRules::kEmptySelection), shown);
        m_noticeShown = shown ? 1 : 0;
    });
}

// Judges every known source anew after the filters changed. The notice is decided after the loop,
// since a single visible source is enough to keep it hidden.
void CConsoleHtmlView::ApplyFilter() {
    kestrel::guarded(kViewClass, u"ApplyFilter", [&] {
        // Without this reset a source that was visible under the old filters would keep the flag
        // on, and the notice would stay hidden.
        m_anyVisible = false;
        for (const std::u16string& source : m_sources) {
            DetermineVisibility(kestrel::WideString(source.c_str()));
        }
        UpdateSelectionMessage();
    });
}

void CConsoleHtmlView::ClearDebugMessages() {
    kestrel::guarded(kViewClass, u"ClearDebugMessages", [&] {
        CallJSScript(kestrel::WideString(u"win_clearBody"));
        CallJSScript(kestrel::WideString(u"win_clearRules"));
        // The rules have just been removed from the page, so the sources are forgotten too;
        // otherwise Append would skip win_addRule for their next lines.
        m_sources.clear();
        m_hasMessages = false;
    });
}

void CConsoleHtmlView::ShowEmptyMessageList() {
    kestrel::guarded(kViewClass, u"ShowEmptyMessageList", [&] {
        SetMessage(0, ConsoleRules::kNoMessagesText, nullptr);
        m_sources.clear();
    });
}

void CConsoleHtmlView::ShowSelectionMessage() {
    kestrel::guarded(kViewClass, u"ShowSelectionMessage", [&] {
        // The notice stays in the page above the lines that follow; its rule shows it only while
        // lines exist and the selection hides every one of them.
        ClearDebugMessages();
        SetMessage(0, ConsoleRules::kSelectionHidesAllText, ConsoleRules::kEmptySelection);
        UpdateSelectionMessage();
    });
}

// ---- CConsolePane

CConsolePane::CConsolePane(kestrel::WideString helpTopic)
    : CHtmlPane(WyvNetPanes::DebugMessages, [](QWidget* parent) { return new CConsoleHtmlView(parent); }, 0,
                std::move(helpTopic)) {}

CConsolePane::~CConsolePane() {
    kestrel::guardedDestructor(kPaneClass, [this] {
        // Only a pane whose OnInitialUpdate has run gives the console target back.
        if (m_initialized) {
            CRunnerHostOnDispatcher::SetConsoleTarget(0);
        }
        if (m_resumeDialog != nullptr) {
            // The dialog outlives the pane only as far as its own closing: it tells nobody then.
            m_resumeDialog->ForgetOwner();
            m_resumeDialog = nullptr;
        }
    });
}

CConsoleHtmlView* CConsolePane::GetView() const { return dynamic_cast<CConsoleHtmlView*>(GetHtmlWnd()); }

// Subscribes the pane to the runners' posts, once: m_initialized turns later calls away, so no
// handler is registered twice. Without an application the pane is created but receives no posts.
void CConsolePane::OnInitialUpdate() {
    kestrel::guarded(kPaneClass, u"OnInitialUpdate", [this] {
        if (m_initialized) {
            return;
        }
        m_initialized = true;
        OnCreate();
        appframe::Application* application = appframe::Application::instance();
        if (application == nullptr) {
            return;
        }
        appframe::UiDispatcher& dispatcher = application->dispatcher();
        dispatcher.onPost<CRunnerHostOnDispatcher::ConsoleUpdated>(this, [this](CRunnerHostOnDispatcher::ConsoleUpdated& news) {
            kestrel::guardedCatch(kPaneClass, u"OnUpdateMessage", [&] { Update(news.jobId, news.status); });
        });
        dispatcher.onPost<CRunnerHostOnDispatcher::ConsoleClear>(this, [this](CRunnerHostOnDispatcher::ConsoleClear&) {
            kestrel::guardedCatch(kPaneClass, u"OnUpdateMessage", [&] { Clear(); });
        });
        dispatcher.onPost<PaneMessages::ConsoleUpdate>(this, [this](PaneMessages::ConsoleUpdate&) {
            kestrel::guardedCatch(kPaneClass, u"OnUpdateMessage", [&] { Clear(); });
        });
        dispatcher.onPost<CRunnerHostOnDispatcher::DebuggerStopped>(this, [this](CRunnerHostOnDispatcher::DebuggerStopped& stop) {
            kestrel::guardedCatch(kPaneClass, u"OnDebugBreakMessage", [&] {
                CMainFrame* frame = CMainFrame::Of(*this);
                // The stop goes to the pane the main frame holds under the Debug Messages id, or
                // to this one when there is no frame. A stop without endpoint or job id is
                // dropped.
                auto* pane = frame != nullptr ? dynamic_cast<CConsolePane*>(frame->GetWyvNetPane(WyvNetPanes::DebugMessages, 0)) : this;
                if (pane != nullptr && !stop.endpoint.isEmpty() && !stop.jobId.isEmpty()) {
                    pane->DoDebugBreak(stop.endpoint, stop.jobId);
                }
            });
        });
        // Comes after the onPost calls, so that the handlers are in place when the runners learn
        // where to post.
        CRunnerHostOnDispatcher::SetConsoleTarget(dispatcher.targetOf(this));
    });
}

bool CConsolePane::IsFollowing() const {
    if (isVisible()) {
        return true;
    }
    const CConsoleHtmlView* view = GetView();
    return view != nullptr && view->isAncestorOf(QApplication::focusWidget());
}

// Takes id and status under one lock, so the two belong to the same moment. On false both outputs
// keep the caller's values.
bool CConsolePane::ActiveJob(kestrel::WideString& jobId, int& status) const {
    CMainFrame* frame = CMainFrame::Of(*this);
    CWyvNetDoc* doc = frame != nullptr ? frame->GetActiveProtocolDocument() : nullptr;
    if (doc == nullptr || doc->GetView() == nullptr) {
        return false;
    }
    CFlowStatusData& statusData = doc->GetStatusData();
    CFlowStatusData::Lock lock(statusData);
    jobId = statusData.GetJobId();
    status = statusData.GetStatus();
    return true;
}

// Decides what a piece of news means for the page. A pane that is not followed drops it without
// recording anything; focusInEvent and SetLinkNode catch up later by passing the active job here.
void CConsolePane::Update(const kestrel::WideString& jobId, int status) {
    kestrel::guarded(kPaneClass, u"Update", [&] {
        CConsoleHtmlView* view = GetView();
        if (!IsFollowing() || view == nullptr) {
            return;
        }
        if (jobId.isEmpty()) {
            Clear();
            return;
        }
        // Stands before the check for the active job, so status 0 empties the page whichever job
        // it names. The flag makes the next entry put the selection notice back.
        if (status == 0) {
            view->ClearDebugMessages();
            view->ShowEmptyMessageList();
            m_showSelectionNotice = true;
        }
        kestrel::WideString activeJob;
        int activeStatus = 0;
        if (!ActiveJob(activeJob, activeStatus) || !activeJob.equalsNoCase(jobId)) {
            return;
        }
        // Moving from job A, read up to byte 500, to job B sets the position back to 0; otherwise
        // B's file would be read from byte 500. Ids are compared without regard to case.
        if (!m_jobId.equalsNoCase(jobId)) {
            m_jobId = jobId;
            Clear();
        }
        DoUpdate();
    });
}

// Leaves m_jobId alone, so a later DoUpdate reads the same job again from its start. Zero in
// m_lastBreakPosition also switches off the check for a repeated break in DoDebugBreak.
void CConsolePane::Clear() {
    kestrel::guarded(kPaneClass, u"Clear", [&] {
        m_readPosition = 0;
        m_lastBreakPosition = 0;
        if (CConsoleHtmlView* view = GetView()) {
            view->ClearDebugMessages();
            view->ShowEmptyMessageList();
        }
        m_showSelectionNotice = true;
    });
}

void CConsolePane::DoUpdate() {
    kestrel::guarded(kPaneClass, u"DoUpdate", [&] {
        CConsoleHtmlView* view = GetView();
        if (view == nullptr || m_jobId.isEmpty()) {
            return;
        }
        kestrel::Guard<kestrel::ForcedCriticalSection> lock(ConsoleRules::ConsoleLock());
        const kestrel::WideString path = CRunnerHostOnDispatcher::ConsoleFilePath(m_jobId.c_str());
        // A file that ends inside an entry is left for a later call. With the position at 300 and
        // a half-written entry at the end, nothing is read and 300 stays; once the entry is whole,
        // reading starts at 300 and takes everything since.
        if (!ConsoleRules::EndsWithWholeEntry(tailOf(path))) {
            return;
        }
        CConsoleReader reader(path.c_str(), m_readPosition);
        CConsoleEntry entry;
        while (reader.GetNextEntry(entry)) {
            // The first entry replaces the empty-list message with the hidden selection notice,
            // even when that entry itself is not shown. This has to precede Append, because
            // ShowSelectionMessage clears the page.
            if (m_showSelectionNotice) {
                view->ShowSelectionMessage();
                m_showSelectionNotice = false;
            }
            ConsoleRules::Line line;
            // ReadEntry also receives m_breakText, the text DoDebugBreak later hands to the resume
            // window. Entries of other kinds add no line but are still consumed.
            if (ConsoleRules::ReadEntry(entry, line, m_breakText) == ConsoleRules::EntryKind::Shown) {
                view->Append(line.source, line.colour, line.text);
            }
        }
        // Stored after the loop, so an exception on the way leaves the old position and the next
        // read starts there again.
        m_readPosition = reader.GetPosition();
    });
}

void CConsolePane::ReadAgain() {
    kestrel::guarded(kPaneClass, u"ReadAgain", [&] {
        // Position 0 means nothing has been read since the last Clear, so no line can have been
        // lost.
        if (m_readPosition == 0) {
            return;
        }
        m_readPosition = 0;
        // Makes the first entry clear the page through ShowSelectionMessage, so lines already
        // there do not appear twice.
        m_showSelectionNotice = true;
        DoUpdate();
    });
}

// The node passed in is not used: the filters come from the whole selection of the active diagram,
// which may hold several nodes. Returns false, with the filters untouched, when the pane is not
// followed or has no view.
bool CConsolePane::SetLinkNode(CLinkNode* /*node*/) {
    return kestrel::guarded(kPaneClass, u"SetLinkNode", [&] {
        CConsoleHtmlView* view = GetView();
        if (view == nullptr || !IsFollowing()) {
            return false;
        }
        // The frame passes every change of the active protocol window here: another window's job is
        // read from its start, and no protocol window empties the pane.
        kestrel::WideString activeJob;
        int activeStatus = 0;
        if (!ActiveJob(activeJob, activeStatus)) {
            activeJob = u"";
        }
        // An active job equal to m_jobId matches neither branch, so a mere change of selection
        // does not read the console again.
        if (activeJob.isEmpty() && !m_jobId.isEmpty()) {
            m_jobId = u"";
            Clear();
        } else if (!activeJob.isEmpty() && (m_jobId.isEmpty() || !activeJob.equalsNoCase(m_jobId))) {
            Update(activeJob, activeStatus);
        }
        view->ClearFilter();
        CMainFrame* frame = CMainFrame::Of(*this);
        CWyvNetView* diagram = frame != nullptr ? frame->GetActiveProtocolView() : nullptr;
        if (diagram != nullptr) {
            for (CGoObject* object : diagram->GetSelection()->GetObjects()) {
                if (auto* node = dynamic_cast<CLinkNode*>(object)) {
                    view->AddFilter(ConsoleRules::FilterOf(node->GetRuntimeID().c_str()));
                }
            }
        }
        // Lines that Update appended above were judged by the old filters; this pass corrects them
        // along with the rest.
        view->ApplyFilter();
        return true;
    });
}

void CConsolePane::focusInEvent(QFocusEvent* event) {
    CHtmlPane::focusInEvent(event);
    kestrel::guardedCatch(kPaneClass, u"OnSetFocus", [&] {
        if (GetView() == nullptr) {
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Qt stacks override cursors, so each set needs exactly one restore: this guard covers the
        // failing path, the call at the end the normal one.
        kestrel::OnFailure restore([] { QApplication::restoreOverrideCursor(); });
        kestrel::WideString activeJob;
        int activeStatus = 0;
        if (ActiveJob(activeJob, activeStatus)) {
            Update(activeJob, activeStatus);
        }
        SetLinkNode(nullptr);
        QApplication::restoreOverrideCursor();
    });
}

void CConsolePane::DoDebugBreak(const kestrel::WideString& endpoint, const kestrel::WideString& jobId) {
    kestrel::guarded(kPaneClass, u"DoDebugBreak", [&] {
        kestrel::Guard<kestrel::ForcedCriticalSection> lock(ConsoleRules::ConsoleLock());
        // One resume window at a time: further stops are ignored until DebugDialogClosed clears
        // the pointer.
        if (m_resumeDialog != nullptr) {
            return;
        }
        // A stop with no console read since the last one is taken as the same break. After a break
        // at 500, another at 500 is ignored and one at 620 opens the window; position 0 never
        // counts as a repeat.
        if (m_lastBreakPosition != 0 && m_lastBreakPosition == m_readPosition) {
            return;
        }
        m_lastBreakPosition = m_readPosition;
        const kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
        m_resumeDialog = new CDebugResumeDialog(primary.get(), m_breakText, endpoint, jobId, this, CMainFrame::Of(*this));
        m_resumeDialog->Create();
        m_resumeDialog->show();
    });
}

// Called through iDebugBreakOwner. It only forgets the window, without deleting it, and so lets
// the next break open a new one.
void CConsolePane::DebugDialogClosed() { m_resumeDialog = nullptr; }
