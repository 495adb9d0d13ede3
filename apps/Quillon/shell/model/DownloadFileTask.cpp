// DownloadFileTask and DownloadFileThread: a server file copied on an owned worker, cancelled by status.
#include "shell/model/DownloadFileTask.h"

#include "kestrelCore/CatchProtocol.h"
#include "zqcore/File.h"

namespace {
constexpr const char16_t* kTask = u"DownloadFileTask";
constexpr const char16_t* kThread = u"DownloadFileThread";
constexpr unsigned int kLockWait = 60000;
}  // namespace

// ---- DownloadStatus

bool DownloadFileTask::DownloadStatus::isCancelled() {
    return kestrel::guarded(kTask, u"DownloadStatus::isCancelled", [&] {
        m_lock.lock(kLockWait, true);
        const bool cancelled = m_cancelled;
        m_lock.unlock();
        return cancelled;
    });
}

void DownloadFileTask::DownloadStatus::notifyCanceled() {
    kestrel::guarded(kTask, u"DownloadStatus::notifyCanceled", [&] {
        m_lock.lock(kLockWait, true);
        m_cancelled = true;
        m_lock.unlock();
    });
}

// ---- DownloadFileTask

DownloadFileTask::DownloadFileTask(iServerFileAdapter* owner)
    : m_worker(std::make_unique<DownloadFileThread>(owner)) {}

DownloadFileTask::~DownloadFileTask() {
    kestrel::guardedDestructor(kTask, [&] {
        if (!m_worker->HasStarted()) {
            return;
        }
        if (m_state != Cancelled) {
            CancelDownload();
        }
        m_worker->Wait();
        m_worker->CleanupTemporaryFile();
    });
}

void DownloadFileTask::DownloadFile(const char16_t* source, const char16_t* target) {
    kestrel::guarded(kTask, u"DownloadFile", [&] { start(source, target, true); });
}

void DownloadFileTask::DownloadFileWith(const char16_t* source, const char16_t* target) {
    kestrel::guarded(kTask, u"DownloadFileWith", [&] { start(source, target, false); });
}

void DownloadFileTask::start(const char16_t* source, const char16_t* target, bool associatedProgram) {
    if (m_worker->IsRunning()) {
        return;
    }
    m_state = Downloading;
    if (associatedProgram) {
        m_worker->DownloadFile(source, target, &m_status);
    } else {
        m_worker->DownloadFileWith(source, target, &m_status);
    }
}

void DownloadFileTask::SetProgressStatus(int status) {
    kestrel::guarded(kTask, u"SetProgressStatus", [&] {
        if (status != Cancelled) {
            m_state = status;
            return;
        }
        if (m_worker->IsRunning()) {
            CancelDownload();
            m_worker->Wait();
        }
    });
}

void DownloadFileTask::GetProgressMsg(kestrel::WideString& text) {
    kestrel::guarded(kTask, u"GetProgressMsg", [&] { text += StateText(m_state); });
}

int DownloadFileTask::GetUpdatedProgressStatus() {
    return kestrel::guarded(kTask, u"GetUpdatedProgressStatus", [&] {
        if (m_state != Complete && m_state != Cancelled && m_state != Failed && !m_worker->IsRunning()) {
            // A copy that failed is no completed download.
            m_state = m_worker->CopyFailed() ? Failed : Complete;
        }
        return m_state;
    });
}

void DownloadFileTask::CancelDownload() {
    kestrel::guarded(kTask, u"CancelDownload", [&] {
        m_state = Cancelled;
        m_status.notifyCanceled();
    });
}

const char16_t* DownloadFileTask::StateText(int state) {
    switch (state) {
    case Idle: return u"Idle";
    case Beginning: return u"Beginning download";
    case Downloading: return u"Downloading file";
    case Complete: return u"Download complete";
    case Failed: return u"Error downloading file";
    case Cancelled: return u"Download cancelled";
    case Unknown: return u"Quien sabe";
    default: return u"";
    }
}

// ---- DownloadFileThread

DownloadFileThread::~DownloadFileThread() {
    kestrel::guardedDestructor(kThread, [&] { Wait(); });
}

void DownloadFileThread::DownloadFile(const char16_t* source, const char16_t* target,
                                      DownloadFileTask::DownloadStatus* status) {
    kestrel::guarded(kThread, u"DownloadFile", [&] { start(source, target, status, true); });
}

void DownloadFileThread::DownloadFileWith(const char16_t* source, const char16_t* target,
                                          DownloadFileTask::DownloadStatus* status) {
    kestrel::guarded(kThread, u"DownloadFileWith", [&] { start(source, target, status, false); });
}

void DownloadFileThread::start(const char16_t* source, const char16_t* target,
                               DownloadFileTask::DownloadStatus* status, bool open) {
    // A run that ended is joined before the next one starts.
    Wait();
    m_removeTarget = false;
    m_copyFailed = false;
    m_source = source != nullptr ? source : u"";
    m_status = status;
    m_target = target != nullptr ? target : u"";
    m_openAssociated = open;
    m_started = true;
    m_running = true;
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (...) {
        m_running = false;
        throw;
    }
}

void DownloadFileThread::Wait() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void DownloadFileThread::Run() {
    // Nothing leaves the thread: a failure is recorded with its stack and read as state 4.
    const bool copied = kestrel::guardedCatch(kThread, u"Run", [&] {
        m_owner->CopyFromServer(m_source.c_str(), m_target.c_str(), m_status);
    });
    if (!copied) {
        m_copyFailed = true;
    } else if (m_status->isCancelled()) {
        m_removeTarget = true;
    } else {
        kestrel::guardedCatch(kThread, u"Run", [&] { m_owner->OpenFile(m_target.c_str(), m_openAssociated); });
    }
    m_running = false;
}

void DownloadFileThread::CleanupTemporaryFile() {
    kestrel::guarded(kThread, u"CleanupTemporaryFile", [&] {
        // A failed copy may have left part of the file: it is no download either.
        if ((m_removeTarget || m_copyFailed) && zqFile::DoesPathExist(m_target.c_str())) {
            zqFile::Delete(m_target.c_str());
        }
    });
}
