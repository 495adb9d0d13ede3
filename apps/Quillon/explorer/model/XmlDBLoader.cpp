// CXmlDBLoader and CXmlDBStateLoader: the parallel fetch of a server's folder state trees.
#include "explorer/model/XmlDBLoader.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

#include "Farwire2/XmldbSoap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "core/model/TestUtils.h"
#include "core/model/WaitCondition.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kLoaderClass = u"CXmlDBLoader";
constexpr const char16_t* kStateClass = u"CXmlDBStateLoader";
constexpr const char16_t* kMeasure = u"XMLDBLoader";
// A worker that has not ended is waited for ten times this long in all before its call is stopped.
constexpr int kWaitMs = 50;
constexpr int kWaits = 10;

}  // namespace

// ---- CXmlDBStateLoader

CXmlDBStateLoader::CXmlDBStateLoader(CQNServerConnection* connection, const kestrel::WideString& path)
    : m_path(path), m_connection(connection) {}

void CXmlDBStateLoader::Start() {
    if (m_connection.get() == nullptr) {
        SetProgressMsg(kestrel::WideString(u"Invalid server handler"));
        SetProgressStatus(Failed);
        return;
    }
    try {
        SetProgressStatus(Taken);
        RemoteXmldbHolder client(m_connection.get());
        // Made after the holder, so ended before it: the client is no longer offered to StopCall
        // when the holder gives it back to the pool, where another thread may borrow it, also when
        // the call fails.
        struct Offered {
            CXmlDBStateLoader& state;
            ~Offered() {
                const std::lock_guard<std::mutex> hold(state.m_lock);
                state.m_client = nullptr;
            }
        } const offered{*this};
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_client = &client.get();
        }
        SetProgressStatus(Fetching);
        Bytes bytes;
        client->GetFolderStateTree(m_path.c_str(), bytes);
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_client = nullptr;
            m_bytes = std::move(bytes);
        }
        client.Release();
        SetProgressStatus(Done);
    } catch (kestrel::Exception& e) {
        SetProgressStatus(Failed);
        e.appendMessage(u"%ls::%ls: Quillon exception caught", kStateClass, u"Start");
        throw;
    } catch (...) {
        SetProgressStatus(Failed);
        kestrel::Exception severe;
        severe.appendMessage(u"%ls::%ls: Severe error caught", kStateClass, u"Start");
        throw severe;
    }
}

void CXmlDBStateLoader::StopCall() {
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_client != nullptr) {
        m_client->requestStop();
    }
}

bool CXmlDBStateLoader::Matches(const CQNServerConnection* connection, const kestrel::WideString& path) const {
    return m_connection.get() == connection && m_path.equalsNoCase(path);
}

const CXmlDBStateLoader::Bytes* CXmlDBStateLoader::GetStateData() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return IsFinished(m_status) ? &m_bytes : nullptr;
}

void CXmlDBStateLoader::GetStateSigniture(kestrel::WideString& text) const {
    kestrel::guarded(kStateClass, u"GetStateSigniture", [&] {
        text = u"";
        if (m_connection.get() != nullptr) {
            m_connection->GetServerHostAndPort(text);
        }
        text += u" - ";
        text += m_path;
    });
}

void CXmlDBStateLoader::SetProgressStatus(int status) {
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_status = status;
    }
    if (m_notice) {
        m_notice();
    }
}

int CXmlDBStateLoader::GetProgressStatus() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_status;
}

void CXmlDBStateLoader::SetProgressMsg(const kestrel::WideString& message) {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_message = message;
}

void CXmlDBStateLoader::GetProgressMsg(kestrel::WideString& message) const {
    const std::lock_guard<std::mutex> hold(m_lock);
    message = m_message;
}

// ---- CXmlDBLoader

CXmlDBLoader::CXmlDBLoader() = default;

CXmlDBLoader::~CXmlDBLoader() {
    kestrel::guardedCatch(kLoaderClass, u"Clear", [this] { Clear(); });
}

CXmlDBLoader& CXmlDBLoader::GetInstance() {
    static CXmlDBLoader instance;
    return instance;
}

void CXmlDBLoader::LoadXmlDBStates(CQNServerConnection* connection) {
    kestrel::guarded(kLoaderClass, u"LoadXmlDBStates", [&] {
        Clear();
        SetExitFlag(false);
        if (connection == nullptr) {
            return;
        }
        Request request;
        request.connection = connection;
        request.paths = {kestrel::WideString(u"Protocols"), kestrel::WideString(u"Components"), connection->GetUserName()};
        LoadXmlDBStates(std::vector<Request>{request});
    });
}

void CXmlDBLoader::LoadXmlDBStates(const std::vector<Request>& requests) {
    try {
        CQNTestUtils::Start(kMeasure);
        Clear();
        SetExitFlag(false);
        for (const Request& request : requests) {
            for (const kestrel::WideString& path : request.paths) {
                Dispatch(request.connection, path);
            }
        }
        StartWorkers();
        WaitForLoaders();
        ClearWorkerThreads();
        CQNTestUtils::ReportTotalElapsedTime(kMeasure, u"Total time: ");
    } catch (kestrel::Exception& e) {
        Clear();
        e.appendMessage(u"%ls::%ls: Quillon exception caught", kLoaderClass, u"LoadXmlDBStates");
        throw;
    } catch (...) {
        Clear();
        kestrel::Exception severe;
        severe.appendMessage(u"%ls::%ls: Severe error caught", kLoaderClass, u"LoadXmlDBStates");
        throw severe;
    }
}

void CXmlDBLoader::StartWorkers() {
    const int workers = std::min(static_cast<int>(m_queue.size()), MaxWorkers);
    m_startedWorkers = workers;
    // Room first: a worker that runs is always in the array, where ClearWorkerThreads finds it.
    m_workers.reserve(m_workers.size() + static_cast<std::size_t>(workers));
    for (int i = 0; i < workers; ++i) {
        auto worker = std::make_unique<Worker>();
        worker->done = std::make_unique<WaitCondition>();
        Worker* running = worker.get();
        running->thread = std::jthread([this, running](std::stop_token stop) { StartDBStateLoader(this, running, stop); });
        m_workers.push_back(std::move(worker));
    }
}

void CXmlDBLoader::WaitForLoaders() {
    {
        // Until every loader has finished; loaders that no worker is left to take (every worker
        // ended on a failure) fail rather than keep the caller waiting.
        std::unique_lock<std::mutex> hold(m_progressLock);
        m_progress.wait(hold, [this] { return allFinished() || allWorkersEnded(); });
    }
    for (const std::unique_ptr<CXmlDBStateLoader>& loader : m_queue) {
        if (!CXmlDBStateLoader::IsFinished(loader->GetProgressStatus())) {
            loader->SetProgressMsg(kestrel::WideString(u"No worker was left to fetch the state"));
            loader->SetProgressStatus(CXmlDBStateLoader::Failed);
        }
    }
}

void CXmlDBLoader::Dispatch(CQNServerConnection* connection, const kestrel::WideString& path) {
    kestrel::guarded(kLoaderClass, u"Dispatch", [&] {
        if (connection == nullptr || path.isEmpty() || FindStateLoader(connection, path) != nullptr) {
            return;
        }
        auto loader = std::make_unique<CXmlDBStateLoader>(connection, path);
        loader->SetStatusNotice([this] { notifyProgress(); });
        m_queue.push_back(std::move(loader));
    });
}

CXmlDBStateLoader* CXmlDBLoader::FindStateLoader(const CQNServerConnection* connection,
                                                 const kestrel::WideString& path) const {
    return kestrel::guarded(kLoaderClass, u"FindStateLoader", [&]() -> CXmlDBStateLoader* {
        if (connection == nullptr || path.isEmpty()) {
            return nullptr;
        }
        for (const std::unique_ptr<CXmlDBStateLoader>& loader : m_queue) {
            if (loader->Matches(connection, path)) {
                return loader.get();
            }
        }
        return nullptr;
    });
}

const CXmlDBStateLoader::Bytes* CXmlDBLoader::GetXmlDBState(const CQNServerConnection* connection,
                                                            const kestrel::WideString& path) const {
    return kestrel::guarded(kLoaderClass, u"GetXmlDBState", [&]() -> const CXmlDBStateLoader::Bytes* {
        const CXmlDBStateLoader* loader = FindStateLoader(connection, path);
        return loader == nullptr ? nullptr : loader->GetStateData();
    });
}

CXmlDBStateLoader* CXmlDBLoader::FetchNextQueuedStateLoader(int& cursor) {
    return kestrel::guarded(kLoaderClass, u"FetchNextQueuedStateLoader", [&]() -> CXmlDBStateLoader* {
        const std::lock_guard<std::mutex> hold(m_lock);
        const int size = static_cast<int>(m_queue.size());
        for (int i = cursor >= 1 && cursor < size ? cursor : 0; i < size; ++i) {
            CXmlDBStateLoader& loader = *m_queue[static_cast<std::size_t>(i)];
            if (loader.GetProgressStatus() == CXmlDBStateLoader::Queued) {
                // Taken under the lock, so that no two workers take the same loader.
                loader.SetProgressStatus(CXmlDBStateLoader::Taken);
                cursor = i;
                return &loader;
            }
        }
        cursor = -1;
        return nullptr;
    });
}

void CXmlDBLoader::SetExitFlag(bool exit) {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_exit = exit;
}

bool CXmlDBLoader::GetExitFlag() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_exit;
}

void CXmlDBLoader::notifyProgress() {
    // Taking the lock orders the notice after the waiter's check.
    { const std::lock_guard<std::mutex> hold(m_progressLock); }
    m_progress.notify_all();
}

bool CXmlDBLoader::allFinished() const {
    for (const std::unique_ptr<CXmlDBStateLoader>& loader : m_queue) {
        if (!CXmlDBStateLoader::IsFinished(loader->GetProgressStatus())) {
            return false;
        }
    }
    return true;
}

bool CXmlDBLoader::allWorkersEnded() const {
    for (const std::unique_ptr<Worker>& worker : m_workers) {
        if (!worker->ended.load()) {
            return false;
        }
    }
    return true;
}

void CXmlDBLoader::StartDBStateLoader(CXmlDBLoader* loader, Worker* worker, std::stop_token stop) {
    if (loader == nullptr || worker == nullptr) {
        return;
    }
    const bool signalled = kestrel::guardedCatch(kLoaderClass, u"StartDBStateLoader", [&] {
        int cursor = -1;
        do {
            CXmlDBStateLoader* next = loader->FetchNextQueuedStateLoader(cursor);
            if (next == nullptr) {
                break;
            }
            next->Start();
        } while (!loader->GetExitFlag() && !stop.stop_requested());
        worker->done->signal();
    });
    (void)signalled;  // a failed worker does not signal; its loaders not taken stay queued
    worker->ended.store(true);
    // A failed worker did not signal: its owner, if waiting on it, looks again now.
    worker->done->wake();
    loader->notifyProgress();
}

void CXmlDBLoader::ClearWorkerThreads() {
    // Runs when this returns and when it unwinds: no failure of the steps below leaves a worker
    // running over what the caller frees next.
    struct EndWorkers {
        CXmlDBLoader& loader;
        ~EndWorkers() { loader.endWorkers(); }
    } const end{*this};
    kestrel::guarded(kLoaderClass, u"ClearWorkerThreads", [&] {
        SetExitFlag(true);
        for (const std::unique_ptr<Worker>& worker : m_workers) {
            worker->thread.request_stop();
        }
        kestrel::guardedCatch(kLoaderClass, u"ClearWorkerThreads::Failed to exits worker threads gracefully", [&] {
            int timedOut = 0;
            for (const std::unique_ptr<Worker>& worker : m_workers) {
                while (timedOut < kWaits && !worker->ended.load() && !worker->done->wait(kWaitMs)) {
                    ++timedOut;
                }
            }
        });
    });
}

void CXmlDBLoader::endWorkers() noexcept {
    // A worker still running is inside a server call: the call is stopped, again and again (a stop
    // that comes before the call begins stops nothing), until the worker has ended; only then is it
    // joined and anything it uses freed.
    for (const std::unique_ptr<Worker>& worker : m_workers) {
        worker->thread.request_stop();
        while (!worker->ended.load()) {
            for (const std::unique_ptr<CXmlDBStateLoader>& state : m_queue) {
                kestrel::guardedCatch(kLoaderClass, u"ClearWorkerThreads", [&] { state->StopCall(); });
            }
            if (!kestrel::guardedCatch(kLoaderClass, u"ClearWorkerThreads", [&] { worker->done->wait(kWaitMs); })) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMs));
            }
        }
        if (worker->thread.joinable()) {
            worker->thread.join();
        }
    }
    m_workers.clear();
}

void CXmlDBLoader::Clear() {
    kestrel::guarded(kLoaderClass, u"Clear", [&] {
        ClearWorkerThreads();
        SetExitFlag(false);
        m_queue.clear();
    });
}

void CXmlDBLoader::Cancel() {
    kestrel::guarded(kLoaderClass, u"Cancel", [&] {
        ClearWorkerThreads();
        SetExitFlag(false);
    });
}
