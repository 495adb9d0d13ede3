// CChildFrame: the window of one protocol diagram, which shows the run of its protocol in its own status bar.
#pragma once

#include <cstdint>
#include <functional>

#include "document/ui/ProtocolDocumentObserver.h"
#include "frame/model/ChildFrameRunDisplay.h"
#include "document/ui/WyvnetMDIChildWnd.h"
#include "kestrel/BaseString.h"
#include "kestrelCore/CriticalSection.h"

class CLinkNode;
class CWyvNetDoc;
class xxStatusBar;

// Pane 0 is the run state over a gradient progress bar, pane 1 the prompt "Elapsed Time:", pane 2
// the elapsed time with the time spent in the server's queue. SetRunning starts a display and
// UpdateStatus (the main window's run-state timer) keeps it going and ends it once. A subprotocol
// window follows the timing of its top-level window. Used on the UI thread only; the frame's lock
// serialises SetRunning and UpdateStatus.
class CChildFrame : public CWyvnetMDIChildWnd, public iProtocolDocumentObserver {
    Q_OBJECT

public:
    static constexpr unsigned int StatusBarId = 59393;
    static constexpr unsigned int ElapsedPromptId = 32836;
    static constexpr unsigned int ElapsedTextId = 32837;
    static const char16_t* const kElapsedPrompt;  // "Elapsed Time:"

    // What the end of a top-level run tells the rest of the designer; the main window installs
    // them (an empty one is skipped).
    struct RunEndHandlers {
        std::function<void()> explorerUpdateViews;
        std::function<void(CWyvNetDoc*)> displayErrors;
        // The jobs pane's row of the document takes the run state (message 1824 to the pane).
        std::function<void(CWyvNetDoc*, std::int32_t)> updateJobsPane;
        std::function<void()> notifyWatchWindows;
        std::function<void(CWyvNetDoc*)> reconfigureRunState;
    };
    static void SetRunEndHandlers(RunEndHandlers handlers);
    // Where activating a protocol window sends the node the main window's panes show; the main
    // window installs it (empty: nowhere).
    using LinkNodeTarget = std::function<void(CLinkNode*)>;
    static void SetLinkNodeTarget(LinkNodeTarget target);
    // Milliseconds since 1970 (UTC); null puts the wall clock back.
    using Clock = std::int64_t (*)();
    static void SetClock(Clock clock);

    CChildFrame();
    ~CChildFrame() override;

    // The window came to the front (ChildFrameActivate.cpp): its document's automatic parameters
    // are brought up to date and the main window's node follows the view's selection.
    using CWyvnetMDIChildWnd::OnMDIActivate;
    void OnMDIActivate(bool activate, QWidget* activated, QWidget* deactivated);

    void SetRunning(CWyvNetDoc* doc, bool resume);
    // RunStarted: SetRunning with the document of the frame's view; the rest is the view's.
    void ProtocolDocumentChanged(const ProtocolDocumentChange& change) override;
    virtual void UpdateStatus(CWyvNetDoc* doc);
    void UpdateProgressText(CWyvNetDoc* doc);
    kestrel::WideString FormatProgressText(CWyvNetDoc* doc, std::int64_t start, std::int64_t queued);
    void SetStatusBarTimePrompt();
    static void FormatProcessTimeToDisplay(std::int64_t seconds, kestrel::WideString& text);

    xxStatusBar& GetStatusBar() const { return *m_statusBar; }
    const childframe::RunTiming& Timing() const { return m_timing; }
    const kestrel::WideString& GetStateText() const { return m_stateText; }
    // The frame of the document's first view; null when it has none.
    static CChildFrame* FrameOfDocument(CWyvNetDoc* doc);

    // The first show of a new window maximises it when no window is active or the active one is.
    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;

private:
    void OnCreate();
    void SetStateColour(std::int32_t state);
    void ShowStateText();
    void RedrawDiagram(CWyvNetDoc* doc);
    std::int64_t Now() const;

    xxStatusBar* m_statusBar = nullptr;
    childframe::RunTiming m_timing;
    kestrel::WideString m_stateText;
    kestrel::ForcedCriticalSection m_lock;
    bool m_shownOnce = false;
};
