// CXmlDBLoader: fetches the folder state trees of a server's roots ("Protocols", "Components" and
// the user's own) in parallel, on at most three workers, before the explorer builds its trees.
// CXmlDBStateLoader is the fetch of one root.
//
// The workers are std::jthread, not the application framework's owned workers: that framework is
// a Qt library, and the model stays without Qt. They keep its rule all the same: each worker is
// stopped and joined before anything it uses goes, and no failure on the way skips the join.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CQNServerConnection;
class CXmldbSoap;
class WaitCondition;

class CXmlDBStateLoader {
public:
    enum Status : int { Queued = 0, Taken = 1, Fetching = 2, Done = 3, Failed = 4 };
    using Bytes = kestrel::Array<unsigned char>;

    CXmlDBStateLoader(CQNServerConnection* connection, const kestrel::WideString& path);

    // Fetches the state: status 3 with the bytes, or 4 (empty bytes) when the call fails, which then
    // passes on.
    void Start();
    // The same connection object and the path, A-Z folded.
    bool Matches(const CQNServerConnection* connection, const kestrel::WideString& path) const;
    // The bytes once finished (empty after a failure); null before.
    const Bytes* GetStateData() const;
    // "<host:port> - <path>".
    void GetStateSigniture(kestrel::WideString& text) const;
    void SetProgressStatus(int status);
    int GetProgressStatus() const;
    void SetProgressMsg(const kestrel::WideString& message);
    void GetProgressMsg(kestrel::WideString& message) const;
    static bool IsFinished(int status) { return status >= Done; }
    // Stops the server call in flight, if any.
    void StopCall();
    // Told whenever the status changes.
    void SetStatusNotice(std::function<void()> notice) { m_notice = std::move(notice); }
    const kestrel::WideString& GetPath() const { return m_path; }

private:
    kestrel::WideString m_path;
    kestrel::Ptr<CQNServerConnection> m_connection;
    Bytes m_bytes;
    kestrel::WideString m_message;
    int m_status = Queued;
    CXmldbSoap* m_client = nullptr;  // the client of the call in flight
    mutable std::mutex m_lock;
    std::function<void()> m_notice;
};

class CXmlDBLoader {
public:
    static constexpr int MaxWorkers = 3;

    // One server and the roots to fetch from it, in order.
    struct Request {
        CQNServerConnection* connection = nullptr;
        std::vector<kestrel::WideString> paths;
    };

    CXmlDBLoader();
    ~CXmlDBLoader();
    CXmlDBLoader(const CXmlDBLoader&) = delete;
    CXmlDBLoader& operator=(const CXmlDBLoader&) = delete;

    static CXmlDBLoader& GetInstance();

    // The three roots of the server; nothing but a clear for null. Returns when every loader has
    // finished.
    void LoadXmlDBStates(CQNServerConnection* connection);
    void LoadXmlDBStates(const std::vector<Request>& requests);
    // The two halves of a load: up to three workers for the queued loaders, and the wait until
    // every loader has finished.
    void StartWorkers();
    void WaitForLoaders();
    // Queues a loader unless the pair has one already.
    void Dispatch(CQNServerConnection* connection, const kestrel::WideString& path);
    CXmlDBStateLoader* FindStateLoader(const CQNServerConnection* connection, const kestrel::WideString& path) const;
    // The bytes of the pair's loader once it has finished; null otherwise.
    const CXmlDBStateLoader::Bytes* GetXmlDBState(const CQNServerConnection* connection, const kestrel::WideString& path) const;
    // The next queued loader from the worker's cursor on, taken (status 1); null at the end.
    CXmlDBStateLoader* FetchNextQueuedStateLoader(int& cursor);
    void SetExitFlag(bool exit);
    bool GetExitFlag() const;
    // Ends the workers: each is asked to stop, waited for briefly, and a worker still in a server
    // call has the call stopped; every worker has ended and is joined when it returns, also when it
    // returns by an exception.
    void ClearWorkerThreads();
    // ClearWorkerThreads, then the loaders go.
    void Clear();
    // ClearWorkerThreads; the loaders stay.
    void Cancel();

    int GetQueueSize() const { return static_cast<int>(m_queue.size()); }
    CXmlDBStateLoader* GetQueuedLoader(int index) const { return m_queue[static_cast<std::size_t>(index)].get(); }
    // How many workers the last load started.
    int GetStartedWorkerCount() const { return m_startedWorkers; }

private:
    struct Worker {
        std::unique_ptr<WaitCondition> done;
        std::atomic<bool> ended{false};
        std::jthread thread;  // last: a worker destroyed any other way still joins before the rest goes
    };
    static void StartDBStateLoader(CXmlDBLoader* loader, Worker* worker, std::stop_token stop);
    // The second half of ClearWorkerThreads, which cannot fail: the server calls are stopped until
    // every worker has ended, and each is joined.
    void endWorkers() noexcept;
    bool allFinished() const;
    bool allWorkersEnded() const;
    void notifyProgress();

    std::vector<std::unique_ptr<CXmlDBStateLoader>> m_queue;
    int m_startedWorkers = 0;
    mutable std::mutex m_lock;  // the exit flag; taking a loader
    std::mutex m_progressLock;  // the caller's wait for the loaders
    std::condition_variable m_progress;
    bool m_exit = false;
    // Last: destroyed first, so that a worker is joined before the locks and loaders it uses go.
    std::vector<std::unique_ptr<Worker>> m_workers;
};
