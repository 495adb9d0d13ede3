// ParkedWorkers: given-up workers kept until they have ended.
#include "grids/ui/ParkedWorkers.h"

ParkedWorkers& ParkedWorkers::Get() {
    static ParkedWorkers parked;
    return parked;
}

void ParkedWorkers::park(std::unique_ptr<appframe::OwnedWorker> worker) {
    std::lock_guard<std::mutex> guard(m_lock);
    reapLocked();
    // A null worker is ignored, and one that has already ended is not stored but destroyed with
    // the parameter.
    if (worker && worker->isRunning()) {
        m_workers.push_back(std::move(worker));
    }
}

int ParkedWorkers::running() {
    std::lock_guard<std::mutex> guard(m_lock);
    reapLocked();
    return static_cast<int>(m_workers.size());
}

// The caller must hold m_lock: std::mutex is not recursive, so locking again here would deadlock.
void ParkedWorkers::reapLocked() {
    std::erase_if(m_workers, [](const std::unique_ptr<appframe::OwnedWorker>& worker) { return !worker->isRunning(); });
}
