// CServerStatusUpdater: the server-status worker of one server connection.
#include "ServerStatusUpdater.h"

#include <chrono>
#include <condition_variable>
#include <thread>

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
    // The worker's own stop flag first, then the call in flight, again until the worker has ended: a
    // stop of the wrapper that comes just before its call begins finds nothing to stop.
    m_worker.requestStop();
    while (m_worker.isRunning()) {
        StopCallInFlight();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_worker.stop();
    return true;
}

void CServerStatusUpdater::AnalyzeServerStatus(std::stop_token stop, const kestrel::WideString& endpoint) {
    kestrel::guardedCatch(kStatusClass, u"AnalyzeServerStatus (in worker thread)", [&] {
        // Made on empty settings and then aimed at the endpoint: a wrapper made with an endpoint loads
        // the server's configuration while it is made, through a call that no stop reaches.
        const CSessionSettings noSettings;
        auto locator = std::make_unique<CLocatorSoap>(u"", nullptr, noSettings);
        locator->Initialize(endpoint.c_str(), u"", noSettings);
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
        m_callInFlight->requestStop();
    }
}
