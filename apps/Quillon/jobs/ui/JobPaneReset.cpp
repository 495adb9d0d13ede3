// CJobPane::Reset: the pane starts again for a new primary server or user.
#include <mutex>

#include "connection/model/ServerConnection.h"
#include "jobs/model/JobMonitor.h"
#include "jobs/ui/JobPane.h"
#include "kestrelCore/CatchProtocol.h"

// The monitor holds the server it polls: it ends and goes with the rows it filled, and the next one
// is made for the primary of now. Posts still queued for a row that went find no record and are
// dropped.
void CJobPane::Reset() {
    kestrel::guardedCatch(u"CJobPane", u"Reset", [this] {
        StopWorkerThreads();
        m_monitor.reset();
        m_connection = kestrel::Ptr<CQNServerConnection>();
        {
            std::lock_guard<std::recursive_mutex> hold(m_serverJobs.Lock());
            m_serverJobs.Clear();
        }
        Populate();
        CreateMonitorThread();
    });
}
