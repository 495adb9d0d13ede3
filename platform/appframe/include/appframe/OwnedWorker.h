// appframe::OwnedWorker: a worker thread that its owner stops and joins.
#pragma once

#include <atomic>
#include <functional>
#include <stop_token>
#include <thread>

namespace appframe {

// A thread owned by one object (a window, a document, a pane), which stops and joins it before
// anything the thread uses is destroyed: the owner calls stop() first in its own destructor or shut-
// down, or keeps the worker as its last member, since the worker's destructor stops and joins too.
// The body gets a stop token: it checks it between steps, waits on it (condition variables take it,
// and so do the dispatcher's questions) and returns soon after a stop is requested. It reaches the
// UI only through the UI dispatcher. A body that throws is logged; the thread ends.
//
// The owner's thread calls start, stop and requestStop; isRunning may be asked from any thread.
class OwnedWorker {
public:
    OwnedWorker() = default;
    ~OwnedWorker();

    OwnedWorker(const OwnedWorker&) = delete;
    OwnedWorker& operator=(const OwnedWorker&) = delete;

    // Starts body on a new thread; a worker that still runs is stopped and joined first.
    void start(std::function<void(std::stop_token)> body);
    // Asks the body to end and returns at once.
    void requestStop();
    // Asks the body to end and waits until it has. Called from the worker's own thread it only asks.
    void stop();

    // Whether the body has started and not yet returned.
    bool isRunning() const { return m_running.load(); }
    bool stopRequested() const;

private:
    std::jthread m_thread;
    std::atomic<bool> m_running{false};
};

}  // namespace appframe
