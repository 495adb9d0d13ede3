// CJobRecord: one row of the jobs pane.
#include "jobs/model/JobRecord.h"

#include <utility>

#include "core/model/QNVisualStyle.h"
#include "kestrel/iProperty.h"

namespace {

constexpr unsigned int kRowLockTimeout = 60000;

class RowHold {
public:
    explicit RowHold(kestrel::ForcedCriticalSection& section) : m_section(section) { m_section.lock(kRowLockTimeout, true); }
    ~RowHold() { m_section.unlock(); }
    RowHold(const RowHold&) = delete;
    RowHold& operator=(const RowHold&) = delete;

private:
    kestrel::ForcedCriticalSection& m_section;
};

}  // namespace

CJobRecord::CJobRecord() = default;

CJobRecord::~CJobRecord() = default;

const char16_t* CJobRecord::GetRunStateText(std::int32_t status) {
    switch (status) {
        case 0: return u"Initializing";
        case 1: return u"Connected";
        case 2: return u"Running";
        case 3: return u"Client I/O pending";
        case 4:
        case 5: return u"Stopped";
        case 6: return u"Finished";
        case 7: return u"Error";
        case 8: return u"No server process";
        case 9: return u"Can't start protocol";
        case 11: return u"Debugger Stopped";
        case 12: return u"Queued";
        case 13: return u"Lost connection to server";
        default: return u"Not Started";
    }
}

std::uint32_t CJobRecord::GetStatusColor(std::int32_t status, std::uint32_t defaultTextColor) {
    const QNVisualStyle& style = QNVisualStyle::Get();
    if (status == -1 || status == 4 || status == 5 || status == 6) {
        return defaultTextColor;
    }
    if (status >= 7 && status <= 9) {
        return style.errorColor;
    }
    if (status == 12 || status == 13) {
        return style.warningColor;
    }
    return style.runningColor;
}

void CJobRecord::Reset() {
    // The results let go of once the lock is released.
    kestrel::Ptr<kestrel::iPropertyCollection> results;
    RowHold hold(m_lock);
    m_jobId = kestrel::WideString();
    m_endpoint = kestrel::WideString();
    m_status = -1;
    m_startTime = 0;
    results = std::move(m_results);
}

void CJobRecord::SetResults(kestrel::iPropertyCollection* results) {
    // The results replaced are let go of once the lock is released.
    kestrel::Ptr<kestrel::iPropertyCollection> kept(results);
    RowHold hold(m_lock);
    std::swap(m_results, kept);
}

kestrel::Ptr<kestrel::iPropertyCollection> CJobRecord::GetResults() const {
    RowHold hold(m_lock);
    return m_results;
}

void CJobRecord::SetJobId(const char16_t* jobId) {
    RowHold hold(m_lock);
    m_jobId = jobId;
}

kestrel::WideString CJobRecord::GetJobId() const {
    RowHold hold(m_lock);
    return m_jobId;
}

void CJobRecord::SetEndpoint(const char16_t* endpoint) {
    RowHold hold(m_lock);
    m_endpoint = endpoint;
}

kestrel::WideString CJobRecord::GetEndpoint() const {
    RowHold hold(m_lock);
    return m_endpoint;
}

void CJobRecord::SetStatus(std::int32_t status, bool notify) {
    RowHold hold(m_lock);
    m_status = status;
    m_refresh = m_refresh || notify;
}

std::int32_t CJobRecord::GetStatus() const {
    RowHold hold(m_lock);
    return m_status;
}

bool CJobRecord::TakeRefreshMark() {
    RowHold hold(m_lock);
    const bool marked = m_refresh;
    m_refresh = false;
    return marked;
}

void CJobRecord::SetStartTime(std::int64_t secondsSinceEpoch) {
    RowHold hold(m_lock);
    m_startTime = secondsSinceEpoch;
}

std::int64_t CJobRecord::GetStartTime() const {
    RowHold hold(m_lock);
    return m_startTime;
}

void CJobRecord::SetWindow(std::uintptr_t window) {
    RowHold hold(m_lock);
    m_window = window;
}

std::uintptr_t CJobRecord::GetWindow() const {
    RowHold hold(m_lock);
    return m_window;
}
