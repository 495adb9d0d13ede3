// DownloadFileTask: one server file copied to this machine on an owned worker, with progress,
// cancel and the opening of the copy; DownloadFileThread is the worker.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "Farwire2/FileSoap.h"
#include "connection/model/ThreadTask.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrelCore/CriticalSection.h"

// What the server file dialog does for a download; called on the worker thread, so an
// implementation with widgets posts to the UI thread.
class iServerFileAdapter {
public:
    virtual ~iServerFileAdapter() = default;
    // Copies the server file to the local path; consults the status during the transfer. Throws
    // on failure.
    virtual void CopyFromServer(const char16_t* source, const char16_t* target, iFileData::iStatus* status) = 0;
    // Opens the copy with the desktop's program for its type (associated) or with a program the
    // user picks.
    virtual void OpenFile(const char16_t* target, bool associatedProgram) = 0;
    // The whole server file's bytes, for a program that takes the file from a drag. Throws on
    // failure.
    virtual void ReadFile(const char16_t* path, kestrel::Array<unsigned char>& bytes) = 0;
};

class DownloadFileThread;

class DownloadFileTask : public ThreadTask {
public:
    enum State {
        Idle = 0,
        Beginning = 1,
        Downloading = 2,
        Complete = 3,
        Failed = 4,
        Cancelled = 5,
        Unknown = 6,
    };

    // The cancel request from the dialog to the file service; the flag is never reset.
    class DownloadStatus : public iFileData::iStatus {
    public:
        bool isCancelled() override;
        void notifyCanceled();

    private:
        kestrel::ForcedCriticalSection m_lock;
        bool m_cancelled = false;
    };

    explicit DownloadFileTask(iServerFileAdapter* owner);
    // A copy still running is cancelled and waited for; a cancelled copy's file is removed.
    ~DownloadFileTask() override;
    DownloadFileTask(const DownloadFileTask&) = delete;
    DownloadFileTask& operator=(const DownloadFileTask&) = delete;

    // Start the worker (ignored while it runs): the copy is then opened with its type's program,
    // or with a program the user picks.
    void DownloadFile(const char16_t* source, const char16_t* target);
    void DownloadFileWith(const char16_t* source, const char16_t* target);

    // 5 cancels a running worker and waits for it (nothing when none runs); any other is stored.
    void SetProgressStatus(int status) override;
    int GetProgressStatus() override { return m_state; }
    void SetProgressMsg(const char16_t*) override {}
    void GetProgressMsg(kestrel::WideString& text) override;
    // Once the worker has ended: 3, or 4 when its copy failed; a cancel stays 5.
    int GetUpdatedProgressStatus() override;
    void CancelDownload();

    // The text of a state (empty for one without).
    static const char16_t* StateText(int state);

private:
    void start(const char16_t* source, const char16_t* target, bool associatedProgram);

    std::unique_ptr<DownloadFileThread> m_worker;
    int m_state = Idle;
    DownloadStatus m_status;
};

// The worker of one download: copies, then opens the copy or, cancelled, marks it for removal.
class DownloadFileThread {
public:
    explicit DownloadFileThread(iServerFileAdapter* owner) : m_owner(owner) {}
    ~DownloadFileThread();

    void DownloadFile(const char16_t* source, const char16_t* target, DownloadFileTask::DownloadStatus* status);
    void DownloadFileWith(const char16_t* source, const char16_t* target, DownloadFileTask::DownloadStatus* status);
    bool IsRunning() const { return m_running.load(); }
    bool HasStarted() const { return m_started; }
    // Waits until the run has ended.
    void Wait();
    // Whether the copy failed (read once the run has ended).
    bool CopyFailed() const { return m_copyFailed.load(); }
    // Removes the copy when a cancel marked it.
    void CleanupTemporaryFile();

private:
    void start(const char16_t* source, const char16_t* target, DownloadFileTask::DownloadStatus* status, bool open);
    void Run();

    iServerFileAdapter* m_owner;
    bool m_removeTarget = false;  // written by the run, read after it ended
    kestrel::WideString m_source;
    DownloadFileTask::DownloadStatus* m_status = nullptr;
    kestrel::WideString m_target;
    bool m_openAssociated = true;
    bool m_started = false;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_copyFailed{false};
    std::thread m_thread;
};
