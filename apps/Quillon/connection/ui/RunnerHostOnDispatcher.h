// CRunnerHostOnDispatcher: the windows of the protocol runner's workers, reached over the UI dispatcher.
#pragma once

#include <atomic>
#include <stop_token>

#include "connection/model/RunnerServices.h"
#include "appframe/UiDispatcher.h"

class QWidget;

// Every message of a worker is a post to a window's target: 1823 to the jobs pane, 41443 and 41444
// to the console pane (one for the process, which registers itself), 33934 to the main window (the connection's own SessionLost payload, so the
// main window's handler of a lost session takes it). A target of 0 drops the post, as a post to a
// window that is gone is dropped. A message box is asked of the UI thread and waited for; StopQuestions
// lets every waiting worker go and shows no box from then on, so that the UI thread may halt and join
// the runner's workers without waiting for a box that only it could show.
class CRunnerHostOnDispatcher : public iRunnerHost {
public:
    // 1823. The row is named, not owned: the pane finds it among its own rows before it reads it.
    struct JobRefresh {
        CJobRecord* record = nullptr;
        int wParam = 0;
    };
    // 41443 with 0: a run starts.
    struct ConsoleClear {};
    // 41443 with a job: new bytes of its console reached the local copy.
    struct ConsoleUpdated {
        kestrel::WideString jobId;
        int status = 0;
    };
    // 41444, with owned copies of the texts.
    struct DebuggerStopped {
        kestrel::WideString endpoint;
        kestrel::WideString jobId;
    };

    CRunnerHostOnDispatcher(appframe::UiDispatcher& dispatcher, QWidget* mainWindow);

    void SetJobsTarget(appframe::UiDispatcher::Target target) { m_jobs = target; }
    // The console pane while it lives, for every runner of the process; 0 when it goes.
    static void SetConsoleTarget(appframe::UiDispatcher::Target target) { s_console = target; }
    void SetMainWindowTarget(appframe::UiDispatcher::Target target) { m_main = target; }
    // Lets waiting workers go; no box is shown from now on. Any thread.
    void StopQuestions() { m_questions.request_stop(); }

    void PostJobRefresh(CJobRecord& record, int wParam) override;
    void PostConsoleClear() override;
    void PostDebuggerStopped(const char16_t* endpoint, const char16_t* jobId) override;
    void PostSessionLost() override;
    void ShowMessage(const char16_t* text) override;
    bool HasConsolePane() override { return s_console.load() != 0; }
    // On the runner's poll thread: the server's console bytes of the job from position on are
    // appended to its local copy (under the console lock), position moves past them, and the console
    // pane is told. A download that brings nothing changes nothing.
    void UpdateConsoleWindow(CFlowStatusData& statusData, const char16_t* jobId, int status,
                             std::uint64_t& position) override;
    // The local copy of a job's console: in the temporary folder, the primary server's folder and
    // the job's (ConsoleRules::LocalFilePath). "Invalid index" without a server.
    static kestrel::WideString ConsoleFilePath(const char16_t* jobId);

private:
    appframe::UiDispatcher& m_dispatcher;
    QWidget* m_mainWindow;
    std::atomic<appframe::UiDispatcher::Target> m_jobs{0};
    static inline std::atomic<appframe::UiDispatcher::Target> s_console{0};
    std::atomic<appframe::UiDispatcher::Target> m_main{0};
    std::stop_source m_questions;
};
