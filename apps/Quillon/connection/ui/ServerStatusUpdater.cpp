// CServerStatusUpdater: the server-status worker of one server connection.
#include "ServerStatusUpdater.h"

#include <condition_variable>

#include "Farwire2/LocatorSoap.h"
#include "ServerStatusSchedule.h"
#include "kestrelCore/CatchProtocol.h"

namespace {
constexpr const char16_t* kStatusClass = u"CServerStatusUpdater";
}

CServerStatusUpdater::CServerStatusUpdater() = default;

CServerStatusUpdater::~CServerStatusUpdater() { StopWorkerThread(); }

bool CServerStatusUpdater::StartWorkerThread(const kestrel::WideString& locatorEndpoint) {
    return kestrel::guardedCatch(kStatusClass, u"StartWorkerThread", [&] {
        StopWorkerThread();
        m_worker.start([this, locatorEndpoint](std::stop_token stop) { AnalyzeServerStatus(stop, locatorEndpoint); });
    });
}

bool CServerStatusUpdater::StopWorkerThread() {
    if (!m_worker.isRunning()) {
        m_worker.stop();  // joins a body that has just returned
        return false;
    }
    m_worker.requestStop();
    StopCallInFlight();
    m_worker.stop();
    return true;
}

void CServerStatusUpdater::AnalyzeServerStatus(std::stop_token stop, const kestrel::WideString& endpoint) {
    kestrel::guardedCatch(kStatusClass, u"AnalyzeServerStatus (in worker thread)", [&] {
        auto locator = std::make_unique<CLocatorSoap>(endpoint.c_str(), nullptr, false);
        {
            std::lock_guard lock(m_lock);
            m_callInFlight = locator.get();
        }
        if (!stop.stop_requested()) {
            // A server that does not answer is logged; polling goes on.
            kestrel::guardedCatch(kStatusClass, u"RetrieveServerStatus", [&] {
                CLocatorSoap::TextMap settings;
                locator->GetConfigurationSettings(settings);
            });
        }
        {
            std::lock_guard lock(m_lock);
            m_callInFlight = nullptr;
        }
    });
    std::mutex waitLock;
    std::condition_variable_any wake;
    std::unique_lock lock(waitLock);
    while (!stop.stop_requested()) {
        wake.wait_for(lock, stop, ServerStatusSchedule::PollInterval, [] { return false; });
    }
}

void CServerStatusUpdater::StopCallInFlight() {
    std::lock_guard lock(m_lock);
    if (m_callInFlight != nullptr) {
        // The service wrapper's stop request for its call in flight belongs here; until the wrapper
        // offers one, a call in flight ends only with its own receive time-out.
    }
}
