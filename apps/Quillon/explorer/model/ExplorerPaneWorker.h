// CExplorerPaneWorker: the change events an explorer pane takes, queued for the pane's worker
// thread, and the worker's loop that applies them one at a time; only the latest event survives a
// burst. The pane's own server reads (a folder opened for the first time, the folders a change's
// rebuild needs) queue beside them and run in their order, none replacing another. The loop ends
// only at a check of its exit flag, between steps, never inside one.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <vector>

#include "core/model/WaitCondition.h"
#include "document/model/ExplorerEvent.h"

class CExplorerPaneWorker {
public:
    // The pane's status.
    enum Status : int { Queued = 0, Applying = 1, Idle = 3 };
    // Applies one event on the worker's thread; exitNow tells a long step that it should give up.
    using Apply = std::function<void(const ExplorerEvent& event, const std::function<bool()>& exitNow)>;
    // One read of the pane's own, run on the worker's thread; exitNow as for Apply.
    using Task = std::function<void(const std::function<bool()>& exitNow)>;

    // The sender's thread: an event that concerns the pane becomes the current one and queues a
    // request; the worker is woken either way.
    void OnChangeEvent(const ExplorerEvent& event, const ExplorerEventReceiver& receiver);
    // Any thread: the task runs on the worker after what it is applying now; a task still queued
    // when the worker ends is dropped.
    void Post(Task task);
    int GetPaneStatus() const;
    bool UpdateInProcess() const { return GetPaneStatus() != Idle; }

    // The worker's body: applies the queued events until the exit flag (or the stop token) is seen,
    // then signals the stop condition. A failing event is logged and the worker goes on.
    void Run(const Apply& apply, const std::stop_token& stop);
    void RequestExit();
    // The exit flag; the stop condition is signalled when it is set.
    bool ExitNow();
    WaitCondition& GetStopCondition() { return m_stopped; }

private:
    mutable std::mutex m_lock;  // the queue, the current event, the status
    std::condition_variable m_wake;
    std::vector<int> m_queue;
    std::deque<Task> m_tasks;
    ExplorerEvent m_current;
    int m_status = Idle;
    std::mutex m_exitLock;
    bool m_exit = false;
    WaitCondition m_stopped;
};
