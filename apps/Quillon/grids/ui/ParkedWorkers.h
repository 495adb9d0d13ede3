// ParkedWorkers: the workers that dialogs gave up without waiting for them.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "appframe/OwnedWorker.h"

// Each parked worker ends on its own soon (its server call or download stopped) and is joined when
// the next one is parked or, at the latest, when the program ends.
class ParkedWorkers {
public:
    static ParkedWorkers& Get();
    // A worker that no longer runs is simply destroyed.
    void park(std::unique_ptr<appframe::OwnedWorker> worker);
    // The parked workers still running.
    int running();

private:
    void reapLocked();

    std::mutex m_lock;
    std::vector<std::unique_ptr<appframe::OwnedWorker>> m_workers;
};
