// CChildFrame: the window of one protocol diagram with its run display.
#include "frame/ui/ChildFrame.h"

#include <QtCore/QEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QMdiArea>

#include "jobs/model/FlowStatusData.h"
#include "dialogs/controls/ui/GradientProgressCtrl.h"
#include "jobs/model/JobRecord.h"
#include "core/model/QNVisualStyle.h"
#include "dialogs/controls/ui/StatusBar.h"
#include "document/ui/WyvNetDoc.h"
#include "view/ui/WyvNetView.h"
#include "appframe/Text.h"
#include "kestrel/CText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Clock.h"

namespace {

// Passed to every lock taken through FrameHold.
constexpr unsigned int kChildFrameLockTimeout = 60000;
constexpr const char16_t* kChildFrameClass = u"CChildFrame";

// One set of handlers shared by all frames. The static is made on the first call, so it does not
// depend on the order in which other globals are initialised.
CChildFrame::RunEndHandlers& runEndHandlers() {
    static CChildFrame::RunEndHandlers handlers;
    return handlers;
}

// Null means that no replacement clock is set, and Now() then reads the system time.
CChildFrame::Clock& frameClock() {
    static CChildFrame::Clock clock = nullptr;
    return clock;
}

// Holds the frame's section for one scope. The destructor unlocks on every way out, including the
// early returns in UpdateStatus and an exception. Copying is barred because a copy would unlock a
// second time.
class FrameHold {
public:
    explicit FrameHold(kestrel::ForcedCriticalSection& section) : m_section(section) {
        m_section.lock(kChildFrameLockTimeout, true);
    }
    ~FrameHold() { m_section.unlock(); }
    FrameHold(const FrameHold&) = delete;
    FrameHold& operator=(const FrameHold&) = delete;

private:
    kestrel::ForcedCriticalSection& m_section;
};

// No run status counts as no errors. Only the messages are counted; the locations are taken
// because GetErrors fills both lists.
bool childFrameHasErrors(const CFlowStatusData* runStatus) {
    if (runStatus == nullptr) {
        return false;
    }
    CFlowStatusData::Texts messages;
    CFlowStatusData::Texts locations;
    runStatus->GetErrors(messages, locations);
    return messages.getSize() != 0;
}

// Measures in the widget's own font, so callers pass the status bar the text will be shown in.
int childFrameTextWidth(const QWidget& widget, const kestrel::WideString& text) {
    return widget.fontMetrics().horizontalAdvance(appframe::toQString(text));
}

}  // namespace

const char16_t* const CChildFrame::kElapsedPrompt = u"Elapsed Time:";

// Replaces the whole set for all frames. A handler left empty is skipped by UpdateStatus.
void CChildFrame::SetRunEndHandlers(RunEndHandlers handlers) { runEndHandlers() = std::move(handlers); }

void CChildFrame::SetClock(Clock clock) { frameClock() = clock; }

// Builds the status bar before connecting the activation signal, so OnMDIActivate cannot be
// reached through that signal before OnCreate has run.
CChildFrame::CChildFrame() {
    // Child, caption, system menu, thick frame, minimise and maximise boxes.
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    OnCreate();
    connect(this, &QMdiSubWindow::aboutToActivate, this, [this] { OnMDIActivate(true, this, nullptr); });
}

CChildFrame::~CChildFrame() = default;

// Gives milliseconds. The start of a run and each later refresh read the same source, so a
// replaced clock moves both alike.
std::int64_t CChildFrame::Now() const {
    return frameClock() != nullptr ? frameClock()() : static_cast<std::int64_t>(kestrel::util::getMillisecondsUTC());
}

// Sets up three panes: 0 holds the progress control with the state text, 1 the fixed prompt and 2
// the elapsed time. The other methods address the panes by these indexes, so the order must stay
// as it is.
void CChildFrame::OnCreate() {
    kestrel::guardedCatch(kChildFrameClass, u"OnCreate", [this] {
        m_statusBar = new xxStatusBar(this);
        if (!m_statusBar->CreateBar(this, {0u, ElapsedPromptId, ElapsedTextId}, 0)) {
            return;
        }
        m_statusBar->setObjectName(QStringLiteral("StatusBar59393"));
        m_statusBar->GetPaneItem(0).SetFlags(PaneProgress);
        if (xxGradientProgressCtrl* progress = m_statusBar->GetPaneItem(0).GetChildControl()) {
            // With steps of 10, ten calls of StepIt take the bar from 0 to 100.
            progress->SetRange(0, 100);
            progress->SetStep(10);
        }
        m_statusBar->SetPaneStyle(0, 0);
        m_statusBar->SetPaneWidth(0, childframe::MinStatePaneWidth);
        m_statusBar->GetPaneItem(1).SetFlags(PaneText);
        m_statusBar->SetPaneStyle(1, SBPS_NOBORDERS);
        m_statusBar->SetPaneWidth(1, childFrameTextWidth(*m_statusBar, kestrel::WideString(kElapsedPrompt)));
        m_statusBar->SetPaneText(1, kestrel::WideString(kElapsedPrompt));
        m_statusBar->GetPaneItem(2).SetFlags(PaneText);
        // The stretching pane takes the width that the other two leave.
        m_statusBar->SetPaneStyle(2, SBPS_STRETCH | SBPS_NOBORDERS);
        if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
            box->addWidget(m_statusBar);
        }
    });
}

// The view joins the frame's layout after the bar: the bar goes back to the bottom.
bool CChildFrame::event(QEvent* event) {
    // Moves the bar only if it is in the layout and not last: with the bar at 0 and the view at 1,
    // index 0 differs from 2 - 1, so it is taken out and added again. Without that test each move
    // would ask for another layout and bring the event back without end. The base class still gets
    // every event.
    if (event->type() == QEvent::LayoutRequest && m_statusBar != nullptr) {
        if (auto* box = qobject_cast<QBoxLayout*>(layout());
            box != nullptr && box->indexOf(m_statusBar) >= 0 && box->indexOf(m_statusBar) != box->count() - 1) {
            box->removeWidget(m_statusBar);
            box->addWidget(m_statusBar);
        }
    }
    return CWyvnetMDIChildWnd::event(event);
}

void CChildFrame::setVisible(bool visible) {
    // Only the first showing picks a state, so a size the user sets later is kept. The window
    // opens maximised if no window is active, if it is itself the active one, or if the active one
    // is maximised; beside an active window of normal size it opens at normal size. The state is
    // set before the base call, so the window does not appear small first.
    if (visible && !m_shownOnce) {
        m_shownOnce = true;
        if (QMdiArea* area = mdiArea()) {
            QMdiSubWindow* active = area->activeSubWindow();
            if (active == nullptr || active == this || active->isMaximized()) {
                setWindowState(windowState() | Qt::WindowMaximized);
            }
        }
    }
    CWyvnetMDIChildWnd::setVisible(visible);
}

// Climbs from the document's view through its parents to the first CChildFrame. A null document,
// one without a view, or a view outside such a frame gives null.
CChildFrame* CChildFrame::FrameOfDocument(CWyvNetDoc* doc) {
    CWyvNetView* view = doc == nullptr ? nullptr : doc->GetView();
    for (QWidget* widget = view; widget != nullptr; widget = widget->parentWidget()) {
        if (auto* frame = qobject_cast<CChildFrame*>(widget)) {
            return frame;
        }
    }
    return nullptr;
}

void CChildFrame::SetStateColour(std::int32_t state) {
    if (xxGradientProgressCtrl* progress = m_statusBar->GetPaneItem(0).GetChildControl()) {
        // Both ends of the gradient get the same colour, so the bar is filled evenly.
        const std::uint32_t colour = CJobRecord::GetStatusColor(state, 0);
        progress->SetStartColor(colour);
        progress->SetEndColor(colour);
        progress->update();
    }
}

// The text goes to the pane, where UpdateStatus reads it back to see whether the state has
// changed, and to the progress control, which keeps its own copy.
void CChildFrame::ShowStateText() {
    m_statusBar->SetPaneText(0, m_stateText);
    if (xxGradientProgressCtrl* progress = m_statusBar->GetPaneItem(0).GetChildControl()) {
        progress->progressText = appframe::toQString(m_stateText);
        progress->update();
    }
}

// Acts only on the start of a run. Without a view, or with a document of another class, the cast
// gives null, which SetRunning accepts.
void CChildFrame::ProtocolDocumentChanged(const ProtocolDocumentChange& change) {
    if (change.kind == ProtocolDocumentChange::Kind::RunStarted) {
        SetRunning(dynamic_cast<CWyvNetDoc*>(view() != nullptr ? view()->document() : nullptr), change.resume);
    }
}

void CChildFrame::SetRunning(CWyvNetDoc* doc, bool resume) {
    kestrel::guardedCatch(kChildFrameClass, u"SetRunning", [&] {
        FrameHold hold(m_lock);
        // A run still being timed is brought up to date before its timing is replaced.
        // UpdateStatus takes m_lock again on the same thread, so the section has to allow nested
        // locking.
        if (m_timing.running) {
            UpdateStatus(doc);
        }
        if (xxGradientProgressCtrl* progress = m_statusBar->GetPaneItem(0).GetChildControl()) {
            progress->SetPos(0);
            const std::uint32_t colour = QNVisualStyle::Get().runningColor;
            progress->SetStartColor(colour);
            progress->SetEndColor(colour);
        }
        m_stateText = kestrel::WideString();
        ShowStateText();
        m_statusBar->SetPaneWidth(0, childframe::MinStatePaneWidth);
        // Without a document or a run status the timing starts from process time 0 and state -1.
        const CFlowStatusData* runStatus = doc == nullptr ? nullptr : doc->GetRunStatusData();
        const std::uint64_t processTime = runStatus == nullptr ? 0 : runStatus->GetElapsedTime();
        const std::int32_t state = runStatus == nullptr ? -1 : runStatus->GetStatus();
        childframe::StartRun(m_timing, Now(), resume, processTime, state);
        m_statusBar->SetPaneText(2, kestrel::WideString());
        m_statusBar->update();
    });
}

// Works in three stages: it collects the facts of the run, lets childframe::Refresh decide from
// them and the timing what has to change, and then carries out each decision. The decisions belong
// in Refresh; this method only applies them to the widgets and handlers.
void CChildFrame::UpdateStatus(CWyvNetDoc* doc) {
    kestrel::guardedCatch(kChildFrameClass, u"UpdateStatus", [&] {
        if (doc == nullptr) {
            return;
        }
        FrameHold hold(m_lock);
        CWyvNetDoc* top = doc->GetGoverningDocument();
        // Stays null when the document governs itself or its governing document has no frame, and
        // the frame's own timing is then used. A subprotocol window otherwise follows the timing
        // of the top window.
        CChildFrame* topFrame = top == doc ? nullptr : FrameOfDocument(top);
        const CFlowStatusData* runStatus = top->GetRunStatusData();
        xxGradientProgressCtrl* progress = m_statusBar->GetPaneItem(0).GetChildControl();
        childframe::RunFacts facts;
        facts.subprotocol = doc->IsSubprotocolDocument();
        facts.topLevelRunning = top->IsRunning();
        facts.state = runStatus == nullptr ? -1 : runStatus->GetStatus();
        facts.hasErrors = childFrameHasErrors(runStatus);
        facts.activeWindow = mdiArea() != nullptr && mdiArea()->activeSubWindow() == this;
        facts.progressBefore = progress == nullptr ? 0 : progress->GetPos();
        const childframe::RunRefresh refresh =
            childframe::Refresh(m_timing, topFrame == nullptr ? nullptr : &topFrame->m_timing, facts, Now());
        if (refresh.followTopColour) {
            SetStateColour(facts.state);
        }
        if (refresh.showState) {
            const kestrel::WideString stateText(CJobRecord::GetRunStateText(facts.state));
            m_stateText = stateText;
            SetStateColour(facts.state);
            if (refresh.ended && progress != nullptr) {
                progress->SetPos(refresh.endProgress);
            }
            // The end of a run rewrites the text in any case. Before that it is written only when
            // it differs, ignoring case, which spares a repaint at each refresh.
            if (refresh.ended ||
                kestrel::compareNoCase(m_statusBar->GetPaneText(0).c_str(), stateText.c_str()) != 0) {
                ShowStateText();
                SetStatusBarTimePrompt();
            }
        }
        if (refresh.step && progress != nullptr) {
            progress->StepIt();
        }
        if (refresh.step && progress == nullptr) {
            return;
        }
        // A handler runs only if Refresh asks for it and one is set. The errors are shown for this
        // window's document, while the jobs pane gets the governing one, whose run it is.
        RunEndHandlers& handlers = runEndHandlers();
        if (refresh.refreshExplorer && handlers.explorerUpdateViews) {
            handlers.explorerUpdateViews();
        }
        if (refresh.displayErrors && handlers.displayErrors) {
            handlers.displayErrors(doc);
        }
        if (refresh.updateJobsPane && handlers.updateJobsPane) {
            handlers.updateJobsPane(top, facts.state);
        }
        if (refresh.notifyWatchWindows && handlers.notifyWatchWindows) {
            handlers.notifyWatchWindows();
        }
        if (!refresh.refreshDiagram) {
            return;
        }
        RedrawDiagram(doc);
        if (refresh.reconfigureRunState && handlers.reconfigureRunState) {
            handlers.reconfigureRunState(top);
        }
        // The time shown is that of the governing run, so a subprotocol window reads the top
        // frame's values when there is one. The time in the queue is a difference: a queueStart of
        // 1000 and a queueNow of 4000 pass on 3000.
        const childframe::RunTiming& timing = topFrame == nullptr ? m_timing : topFrame->m_timing;
        m_statusBar->SetPaneText(2, FormatProgressText(top, timing.runStart, timing.queueNow - timing.queueStart));
        m_statusBar->update();
    });
}

// The nodes show their run state themselves: the record counts and process times are brought up
// to date from one snapshot of the statistics, and the view repaints them all.
void CChildFrame::RedrawDiagram(CWyvNetDoc* doc) {
    if (CWyvNetView* view = doc->GetView()) {
        // The counts come first, as update() only schedules the painting, which then finds the new
        // values.
        view->UpdateRecordCounts();
        view->update();
    }
}

void CChildFrame::UpdateProgressText(CWyvNetDoc* doc) {
    // Start and queue time are both passed as 0, as this path does not use the frame's timing. The
    // repaint() below draws the bar at once instead of waiting for the event loop.
    m_statusBar->SetPaneText(2, FormatProgressText(doc, 0, 0));
    m_statusBar->update();
    m_statusBar->repaint();
}

// Does more than build a text: it also fits the width of pane 0 to the state text and writes the
// state and the prompt again. The text is declared outside the guarded body, so it is returned
// empty if that body ends before its last line.
kestrel::WideString CChildFrame::FormatProgressText(CWyvNetDoc* doc, std::int64_t start, std::int64_t queued) {
    kestrel::WideString text;
    kestrel::guardedCatch(kChildFrameClass, u"FormatProgressText", [&] {
        const CFlowStatusData* runStatus = doc == nullptr ? nullptr : doc->GetRunStatusData();
        const std::int32_t state = runStatus == nullptr ? -1 : runStatus->GetStatus();
        const std::uint64_t processTime = runStatus == nullptr ? 0 : runStatus->GetElapsedTime();
        m_statusBar->SetPaneWidth(0, childframe::StatePaneWidth(childFrameTextWidth(*m_statusBar, m_stateText)));
        ShowStateText();
        SetStatusBarTimePrompt();
        text = childframe::ProgressText(state, Now(), start, processTime, queued);
    });
    return text;
}

// Writes the prompt and measures its width again only if the pane shows something else, so the
// frequent calls during a run cost one comparison.
void CChildFrame::SetStatusBarTimePrompt() {
    kestrel::guarded(kChildFrameClass, u"SetStatusBarTimePrompt", [&] {
        const kestrel::WideString prompt(kElapsedPrompt);
        if (kestrel::compareNoCase(m_statusBar->GetPaneText(1).c_str(), prompt.c_str()) != 0) {
            m_statusBar->SetPaneText(1, prompt);
            m_statusBar->SetPaneWidth(1, childFrameTextWidth(*m_statusBar, prompt));
        }
    });
}

void CChildFrame::FormatProcessTimeToDisplay(std::int64_t seconds, kestrel::WideString& text) {
    // The qualified name is needed: without it the call would find this method itself and recurse.
    childframe::FormatProcessTimeToDisplay(seconds, text);
}
