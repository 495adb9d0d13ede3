// CServerStatusUpdater: the server-status worker of one server connection and the picture it keeps.
#include "connection/model/ServerStatusUpdater.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "Farwire2/SoapBase.h"
#include "connection/model/ServerStatusSchedule.h"
#include "core/model/WaitCondition.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/File.h"
#include "zqcore/Http.h"
#include "zqcore/ProcessContextAdapter.h"

namespace {
constexpr const char16_t* kUpdaterClass = u"CServerStatusUpdater";
constexpr int kStopWaitMs = 5000;
constexpr auto kStopRepeat = std::chrono::milliseconds(10);
}  // namespace

// Kept by the updater for its life and shared with every thread it starts.
struct CServerStatusUpdater::Shared {
    mutable std::mutex lock;
    ServerStatusPicture picture;
    bool singleSignOn = false;
    kestrel::Ptr<kestrel::iFileContext> singleSignOnContext;
};

// One thread's own state, shared by the thread and the updater while both need it.
struct CServerStatusUpdater::ThreadState {
    ThreadState(std::shared_ptr<Shared> sharedState, iServerStatusConnection* polled)
        : shared(std::move(sharedState)), connection(polled) {}

    // The connection for one cycle, or null once the updater has taken it away.
    iServerStatusConnection* enterConnection() {
        std::lock_guard guard(leaseLock);
        inCall = connection != nullptr;
        return connection;
    }
    void leaveConnection() {
        {
            std::lock_guard guard(leaseLock);
            inCall = false;
        }
        leaseChanged.notify_all();
    }
    // From now on the thread does not reach the connection; returns once it has left its last call,
    // stopping the thread's requests until then.
    void takeConnection() {
        std::unique_lock guard(leaseLock);
        connection = nullptr;
        while (inCall) {
            guard.unlock();
            stopRequests();
            guard.lock();
            leaseChanged.wait_for(guard, kStopRepeat, [this] { return !inCall; });
        }
    }
    void stopRequests() {
        reader.requestStop();
        extension.requestStop();
    }

    std::shared_ptr<Shared> shared;
    WaitCondition stop;      // signalled to ask the thread to end
    WaitCondition finished;  // signalled by the thread as its last act
    std::atomic<bool> running{true};
    zqFile reader;   // the status page, reused for every fetch
    CHttp extension; // the session extension, reused for every cycle

    std::mutex leaseLock;
    std::condition_variable leaseChanged;
    iServerStatusConnection* connection;
    bool inCall = false;

    kestrel::WideString serverName;  // the thread's own: the server as the service layer names it
};

CServerStatusUpdater::CServerStatusUpdater() : m_shared(std::make_shared<Shared>()) {}

CServerStatusUpdater::~CServerStatusUpdater() {
    kestrel::guardedDestructor(kUpdaterClass, [this] { StopWorkerThread(); });
}

bool CServerStatusUpdater::StartWorkerThread(iServerStatusConnection* connection) {
    return kestrel::guardedCatch(kUpdaterClass, u"StartWorkerThread", [&] {
        StopWorkerThread();
        std::int32_t kind = ServerStatusPicture::KindServer;
        if (connection != nullptr) {
            kind = connection->IsInCluster()        ? ServerStatusPicture::KindClusterHead
                   : connection->IsGrid()           ? ServerStatusPicture::KindGridHead
                   : connection->IsInLoadBalancer() ? ServerStatusPicture::KindLoadBalancer
                                                    : ServerStatusPicture::KindServer;
        }
        {
            std::lock_guard guard(m_shared->lock);
            m_shared->picture.kind = kind;
        }
        auto state = std::make_shared<ThreadState>(m_shared, connection);
        m_thread = std::thread(&CServerStatusUpdater::AnalyzeServerStatus, state);
        m_state = std::move(state);
        m_pollingOn = true;
    });
}

bool CServerStatusUpdater::StopWorkerThread() {
    m_pollingOn = false;
    if (!m_state) {
        return false;
    }
    kestrel::guardedCatch(kUpdaterClass, u"StopWorkerThread", [&] {
        ThreadState& state = *m_state;
        state.stop.signal();
        state.takeConnection();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopWaitMs);
        while (!state.finished.wait(static_cast<int>(kStopRepeat.count())) &&
               std::chrono::steady_clock::now() < deadline) {
            state.stopRequests();
        }
    });
    if (m_state->finished.wait(0) || !m_state->running) {
        m_thread.join();
    } else {
        // Busy beyond its time: let go; it holds what it uses and reaches the connection no more.
        kestrel::Exception(u"The server status thread did not end in time and was let go")
            .catchClass(kUpdaterClass, u"StopWorkerThread");
        m_thread.detach();
    }
    m_state.reset();
    return true;
}

bool CServerStatusUpdater::IsThreadActive() const { return m_state && m_state->running; }

void CServerStatusUpdater::EnsureThreadIsActive(iServerStatusConnection* connection) {
    if (m_pollingOn && !IsThreadActive()) {
        StartWorkerThread(connection);
    }
}

std::int32_t CServerStatusUpdater::GetCurrentStatus(kestrel::NarrowString& text, std::uint32_t& colour,
                                                    std::int32_t& kind, kestrel::NarrowString& details) const {
    std::lock_guard guard(m_shared->lock);
    const ServerStatusPicture& picture = m_shared->picture;
    text = picture.text;
    colour = picture.colour;
    kind = picture.kind;
    picture.GetDetails(details);
    return picture.level;
}

void CServerStatusUpdater::SetSingleSignOn(bool on, kestrel::iFileContext* context) {
    std::lock_guard guard(m_shared->lock);
    m_shared->singleSignOn = on;
    m_shared->singleSignOnContext = context;
}

void CServerStatusUpdater::AnalyzeServerStatus(std::shared_ptr<ThreadState> state) {
    kestrel::guardedCatch(kUpdaterClass, u"AnalyzeServerStatus (in worker thread)", [&] {
        bool first = true;
        do {
            iServerStatusConnection* connection = state->enterConnection();
            if (connection == nullptr) {
                break;
            }
            struct Lease {
                ThreadState& state;
                ~Lease() { state.leaveConnection(); }
            } lease{*state};
            RunCycle(*state, *connection, first);
            first = false;
        } while (!state->stop.wait(static_cast<int>(ServerStatusSchedule::PollInterval.count())));
    });
    kestrel::guardedCatch(kUpdaterClass, u"AnalyzeServerStatus (in worker thread)", [&] {
        SetServerIsConnected(state->serverName, true);
        state->finished.signal();
    });
    state->running = false;
}

void CServerStatusUpdater::RunCycle(ThreadState& state, iServerStatusConnection& connection, bool first) {
    ExtendSession(state, connection);
    if (!state.stop.wait(0)) {
        RetrieveServerStatus(state, connection, first);
    }
}

void CServerStatusUpdater::ExtendSession(ThreadState& state, iServerStatusConnection& connection) {
    kestrel::guardedCatch(kUpdaterClass, u"ExtendSession", [&] { connection.ExtendSession(state.extension); });
}

void CServerStatusUpdater::RetrieveServerStatus(ThreadState& state, iServerStatusConnection& connection, bool first) {
    kestrel::guardedCatch(kUpdaterClass, u"RetrieveServerStatus", [&] {
        state.serverName = ServerStatusSchedule::ServerNameOfRoot(connection.GetRootAddress().c_str());
        ServerStatusPicture picture;
        kestrel::Ptr<kestrel::iFileContext> context;
        bool singleSignOn = false;
        {
            std::lock_guard guard(state.shared->lock);
            picture = state.shared->picture;
            singleSignOn = state.shared->singleSignOn;
            context = state.shared->singleSignOnContext;
        }
        if (!singleSignOn || context.get() == nullptr) {
            // The page answers the session's own caller: the session id goes in the session header.
            kestrel::Ptr<ProcessContextAdapter> session(ProcessContextAdapter::newInstance());
            session->SetSessionID(connection.GetStatusSessionID().c_str());
            session->SetSendSessionKey(true);
            context = session.get();
        }
        kestrel::NarrowString webRoot;
        kestrel::util::ConvertStringtoUTF8(connection.GetWebRootAddress(), webRoot);
        kestrel::WideString address;
        kestrel::util::ConvertUTF8toString(
            address, ServerStatusSchedule::StatusPageAddress(webRoot.c_str() != nullptr ? webRoot.c_str() : "",
                                                             singleSignOn, first)
                         .c_str(),
            -1, false, false);
        state.reader.SetContext(context.get());
        bool opened = false;
        kestrel::guardedCatch(kUpdaterClass, u"RetrieveServerStatus", [&] {
            opened = state.reader.Open(address.c_str(), zqFile::ModeRead, zqFile::EncodingUTF8, false);
        });
        if (opened) {
            picture.ReadStatusPage(state.reader, ServerStatusSchedule::ExpectedLineMask(first));
            state.reader.Close();
        } else {
            picture.SetInaccessible();
        }
        state.reader.ClearContext();
        {
            std::lock_guard guard(state.shared->lock);
            state.shared->picture = picture;
        }
        SetServerIsConnected(state.serverName, opened);
    });
}

void CServerStatusUpdater::SetServerIsConnected(const kestrel::WideString& serverName, bool connected) {
    if (!serverName.isEmpty()) {
        CSoapBase::SetServerIsConnected(serverName.c_str(), connected);
    }
}
