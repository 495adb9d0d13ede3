// CServerStatusUpdater: the server-status worker of one server connection.
#pragma once

#include <memory>
#include <mutex>
#include <stop_token>

#include "appframe/OwnedWorker.h"
#include "kestrel/BaseString.h"

class CLocatorSoap;

// Polls one server from an owned worker thread while polling is on. For now a cycle is one call of
// the server's locator (its configuration settings), made once when the worker starts; the worker
// then waits on its stop request, a poll interval at a time. Stopping asks the worker to end, stops
// the service call it may be waiting on and joins it, so that closing the program never waits for a
// server that does not answer.
class CServerStatusUpdater {
public:
    CServerStatusUpdater();
    // Stops and joins the worker.
    ~CServerStatusUpdater();

    CServerStatusUpdater(const CServerStatusUpdater&) = delete;
    CServerStatusUpdater& operator=(const CServerStatusUpdater&) = delete;

    // Stops a running worker, then starts one on the locator endpoint. Failures are logged: false.
    bool StartWorkerThread(const kestrel::WideString& locatorEndpoint);
    // Stops and joins the worker. False when no worker ran.
    bool StopWorkerThread();
    bool IsThreadActive() const { return m_worker.isRunning(); }

private:
    void AnalyzeServerStatus(std::stop_token stop, const kestrel::WideString& endpoint);
    // The one place where a stop request reaches the service call in flight.
    void StopCallInFlight();

    std::mutex m_lock;
    CLocatorSoap* m_callInFlight = nullptr;  // the worker's locator while it calls; under m_lock
    appframe::OwnedWorker m_worker;          // last: stopped and joined before the members above go
};
