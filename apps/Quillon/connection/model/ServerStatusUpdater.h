// CServerStatusUpdater: the server-status worker of one server connection and the picture it keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>

#include "connection/model/ServerStatusPicture.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CHttp;
namespace kestrel {
struct iFileContext;
}

// What the status thread asks of the connection it polls. The connection answers from any thread.
class iServerStatusConnection {
public:
    virtual ~iServerStatusConnection() = default;
    // Extends the server session through the given request, which the updater stops from another
    // thread when it stops polling; false when nothing was extended. Never throws.
    virtual bool ExtendSession(CHttp& request) = 0;
    // The base of the server's HTTP endpoints ("https://host:port").
    virtual kestrel::WideString GetWebRootAddress() = 0;
    // The server's root address, which names the server to the service layer.
    virtual kestrel::WideString GetRootAddress() = 0;
    virtual kestrel::WideString GetStatusSessionID() = 0;
    virtual bool IsInCluster() = 0;
    virtual bool IsGrid() = 0;
    virtual bool IsInLoadBalancer() = 0;
};

// While polling is on, a worker thread extends the session, reads the server's status page into the
// picture and tells the service layer whether the server answered, then waits 5000 ms on its stop
// condition, until it is stopped. Polling runs only for the primary server.
//
// The thread is never killed. Stopping signals its stop condition, takes the connection from it (it
// waits while the thread is inside a call of the connection, stopping the thread's requests until
// it has left), and waits up to 5000 ms for the thread to signal that it has finished; the thread's
// requests are stopped meanwhile, so it ends at its next wait. What the thread shares (conditions,
// requests, picture) is held by shared ownership: a thread that has not finished by then is let go
// and touches nothing freed.
class CServerStatusUpdater {
public:
    CServerStatusUpdater();
    // Stops the worker.
    ~CServerStatusUpdater();

    CServerStatusUpdater(const CServerStatusUpdater&) = delete;
    CServerStatusUpdater& operator=(const CServerStatusUpdater&) = delete;

    // Stops a running worker, then starts one on the connection and switches polling on. Failures are
    // logged: false.
    bool StartWorkerThread(iServerStatusConnection* connection);
    // Switches polling off and stops the worker; false when there was none.
    bool StopWorkerThread();
    // Whether the worker runs (has not returned).
    bool IsThreadActive() const;
    // While polling is on, starts a worker again when the last one has ended.
    void EnsureThreadIsActive(iServerStatusConnection* connection);
    bool IsPollingOn() const { return m_pollingOn; }

    // A copy of the picture: the level is answered, the texts are UTF-8; details is emptied first.
    std::int32_t GetCurrentStatus(kestrel::NarrowString& text, std::uint32_t& colour, std::int32_t& kind,
                                  kestrel::NarrowString& details) const;

    // The log-on's part: a log-on by single sign-on hands the reader its file context and reads the
    // page under "/auth"; every new log-on first takes both away.
    void SetSingleSignOn(bool on, kestrel::iFileContext* context);

private:
    struct Shared;
    struct ThreadState;
    static void AnalyzeServerStatus(std::shared_ptr<ThreadState> state);
    static void RunCycle(ThreadState& state, iServerStatusConnection& connection, bool first);
    static void ExtendSession(ThreadState& state, iServerStatusConnection& connection);
    static void RetrieveServerStatus(ThreadState& state, iServerStatusConnection& connection, bool first);
    static void SetServerIsConnected(const kestrel::WideString& serverName, bool connected);

    std::shared_ptr<Shared> m_shared;      // the picture and the sign-on route, kept across threads
    std::shared_ptr<ThreadState> m_state;  // of the current worker; null while none exists
    std::thread m_thread;
    bool m_pollingOn = false;
};
