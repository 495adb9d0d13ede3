// CConsolePane and CConsoleHtmlView: the Debug Messages pane, which shows the console messages of
// the active protocol's debug run as coloured lines, filtered by the components selected in its
// diagram, and opens the "Debug Break" window when the run stops at a break.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include <QtCore/QPointer>

#include "dialogs/ui/DebugResumeDialog.h"
#include "frame/ui/MessageHtmlView.h"
#include "kestrel/BaseString.h"

class CDebugResumeDialog;

// The pane's page (the program's page 676): a rule per source of lines in its first style sheet,
// the lines in its body. The sources are made of the console's component ids in a form that is
// always a CSS identifier (ConsoleRules::SourceOf). UI thread.
class CConsoleHtmlView : public CMessageHtmlView {
    Q_OBJECT

public:
    static constexpr int kPageResource = 676;

    explicit CConsoleHtmlView(QWidget* parent = nullptr) : CMessageHtmlView(parent) {}

    bool GetInitialResourceId(int& id) override;
    void OnDocumentComplete(const kestrel::WideString& url) override;

    // One line of the source in the colour; the source's rule is added with its first line.
    void Append(const kestrel::WideString& source, const kestrel::WideString& colour, const kestrel::WideString& text);
    // Shows or hides the source's lines as the filters say.
    virtual void DetermineVisibility(const kestrel::WideString& source);
    virtual void ApplyVisibility(const kestrel::WideString& source, bool visible);
    // Shows the selection notice while lines exist and the selection hides all of them.
    virtual void UpdateSelectionMessage();
    void ApplyFilter();
    void ClearFilter() { m_filters.clear(); }
    void AddFilter(const kestrel::WideString& filter) { m_filters.push_back(filter); }
    // No lines, no rules; the page's body empty.
    void ClearDebugMessages();
    void ShowEmptyMessageList();
    // The notice that the selection hides every line, kept in the page (hidden) below the lines.
    void ShowSelectionMessage();

    bool HasMessages() const { return m_hasMessages; }
    bool AnyVisible() const { return m_anyVisible; }

private:
    std::set<std::u16string> m_sources;
    std::vector<kestrel::WideString> m_filters;
    bool m_hasMessages = false;
    bool m_anyVisible = false;
    // What the page's notice rule was last set to (-1: not known, as after a load), so that a line
    // that changes nothing about it costs no call.
    int m_noticeShown = -1;
};

// Pane 35500. It takes the posts of the runners' workers (CRunnerHostOnDispatcher): new bytes of a
// job's console, a run that starts, a job stopped at a break; it is the runners' console target
// while it lives. UI thread.
class CConsolePane : public CHtmlPane, public iDebugBreakOwner {
    Q_OBJECT

public:
    explicit CConsolePane(kestrel::WideString helpTopic);
    ~CConsolePane() override;

    void OnInitialUpdate() override;
    // Rebuilds the filters from the active protocol window's selection; the active window changing
    // goes to Update (another job) or Clear (none).
    bool SetLinkNode(CLinkNode* node) override;

    // The job's new entries, when it is the active protocol's job.
    void Update(const kestrel::WideString& jobId, int status);
    void Clear();
    void DoUpdate();
    // The job's console from its start again, into a page that has just loaded.
    void ReadAgain();
    void DoDebugBreak(const kestrel::WideString& endpoint, const kestrel::WideString& jobId);
    void DebugDialogClosed() override;

    CConsoleHtmlView* GetView() const;
    CDebugResumeDialog* GetResumeDialog() const { return m_resumeDialog; }
    const kestrel::WideString& GetJobId() const { return m_jobId; }
    std::int64_t GetReadPosition() const { return m_readPosition; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    // Whether the pane is to follow news: shown, or its page has the focus.
    bool IsFollowing() const;
    // The active protocol document's job and status; false without one.
    bool ActiveJob(kestrel::WideString& jobId, int& status) const;

    bool m_initialized = false;
    std::int64_t m_readPosition = 0;
    std::int64_t m_lastBreakPosition = 0;
    // Set while the view shows the empty notice (as it does once its page has loaded).
    bool m_showSelectionNotice = true;
    kestrel::WideString m_jobId;
    CDebugResumeDialog* m_resumeDialog = nullptr;
    kestrel::WideString m_breakText;
};
