// CExplorerPaneWorker: an explorer pane's queue of change events and its worker's loop.
#include "explorer/model/ExplorerPaneWorker.h"

#include <chrono>

#include "kestrelCore/CatchProtocol.h"

namespace {
constexpr const char16_t* kWorkerClass = u"ExplorerPane";
}  // namespace

void CExplorerPaneWorker::OnChangeEvent(const ExplorerEvent& event, const ExplorerEventReceiver& receiver) {
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        // An event the pane ignores leaves the one it still has to apply alone.
        if (ExplorerEventConcerns(event, receiver)) {
            m_current = event;
            m_status = Queued;
            m_queue.push_back(0);
        } else if (m_queue.empty() && m_tasks.empty() && m_status != Applying) {
            m_status = Idle;
        }
    }
    m_wake.notify_all();
}

void CExplorerPaneWorker::Post(Task task) {
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_tasks.push_back(std::move(task));
        if (m_status != Applying) {
            m_status = Queued;
        }
    }
    m_wake.notify_all();
}

int CExplorerPaneWorker::GetPaneStatus() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_status;
}

void CExplorerPaneWorker::RequestExit() {
    {
        const std::lock_guard<std::mutex> hold(m_exitLock);
        m_exit = true;
    }
    m_wake.notify_all();
}

bool CExplorerPaneWorker::ExitNow() {
    bool exit = false;
    {
        const std::lock_guard<std::mutex> hold(m_exitLock);
        exit = m_exit;
    }
    if (exit) {
        m_stopped.signal();
    }
    return exit;
}

void CExplorerPaneWorker::Run(const Apply& apply, const std::stop_token& stop) {
    const std::function<bool()> exitNow = [&] { return stop.stop_requested() || ExitNow(); };
    while (!exitNow()) {
        std::vector<int> requests;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            requests.swap(m_queue);
        }
        while (!requests.empty()) {
            ExplorerEvent event;
            {
                const std::lock_guard<std::mutex> hold(m_lock);
                m_status = Applying;
                event = m_current;
            }
            if (exitNow()) {
                break;
            }
            kestrel::guardedCatch(kWorkerClass, u"UpdatePane in CExplorerPane worker thread",
                                  [&] { apply(event, exitNow); });
            requests.pop_back();
            const std::lock_guard<std::mutex> hold(m_lock);
            if (!m_queue.empty()) {
                // Requests that came meanwhile replace those still held: each applies the latest event.
                requests.swap(m_queue);
                m_queue.clear();
            }
            if (requests.empty() && m_tasks.empty()) {
                m_status = Idle;
            }
        }
        // One task in its turn; events that came meanwhile go first on the next pass.
        Task task;
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            if (!m_tasks.empty()) {
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
                m_status = Applying;
            }
        }
        if (task && !exitNow()) {
            kestrel::guardedCatch(kWorkerClass, u"UpdatePane in CExplorerPane worker thread", [&] { task(exitNow); });
        }
        std::unique_lock<std::mutex> hold(m_lock);
        if (task && m_queue.empty() && m_tasks.empty()) {
            m_status = Idle;
        }
        m_wake.wait_for(hold, std::chrono::milliseconds(100),
                        [&] { return !m_queue.empty() || !m_tasks.empty() || exitNow(); });
    }
    m_stopped.signal();
}
