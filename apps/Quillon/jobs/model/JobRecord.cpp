// CJobRecord: one row of the jobs pane.
#include "jobs/model/JobRecord.h"

#include <string>
#include <utility>

#include "core/model/ShellText.h"
#include "core/model/QNVisualStyle.h"
#include "kestrel/Constants.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/SchedulerTask.h"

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
    // Who the job was shared with and when it expires belong to the job forgotten: a row that
    // kept them would offer the old job's sharing for a job that has not run.
    m_details.expiresTime = -1;
    m_details.minimumExpiresTime = 0;
    m_details.shareUsers = Texts();
    m_details.shareGroups = Texts();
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
    std::vector<int> messages;
    {
        RowHold hold(m_lock);
        if (m_kind == ScheduledTask) {
            return;
        }
        messages = StatusMessages(m_kind, m_status, status, notify, m_highlighted);
        m_status = status;
        m_refresh = m_refresh || notify;
    }
    Post(messages);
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

namespace {

bool SameNoCase(const std::u16string& a, const char16_t* b) { return kestrel::WideString(a.c_str()).equalsNoCase(b); }

}  // namespace

bool CJobRecord::IsDone(std::int32_t status) { return status >= 4 && status <= 9; }

std::vector<int> CJobRecord::StatusMessages(std::int32_t kind, std::int32_t oldStatus, std::int32_t newStatus,
                                            bool notify, bool highlighted) {
    if (kind == ScheduledTask) {
        return {};
    }
    if (CJobRecord::IsDone(newStatus) && newStatus != oldStatus) {
        if (notify) {
            return {UpdateJobResultsMessage, MarkJobsOverLimitMessage};
        }
        return {MarkJobsOverLimitMessage};
    }
    if (highlighted) {
        return {MarkJobsOverLimitMessage};
    }
    const bool listChanges = oldStatus == -1 || oldStatus == 13 || newStatus == -1 || newStatus == 13;
    if (newStatus != oldStatus && listChanges) {
        return {RefreshJobWindowMessage};
    }
    return {};
}

std::int32_t CJobRecord::ClassifyJob(const char16_t* jobId, bool isScheduledTask, kestrel::WideString* prefix) {
    std::u16string letters;
    std::int32_t kind = OwnJob;
    if (isScheduledTask) {
        kind = ScheduledTask;
        letters = u"sch";
    } else if (jobId != nullptr && jobId[0] != 0) {
        std::u16string id(jobId);
        const std::size_t start = id[0] == u'{' ? 1 : 0;
        letters = id.substr(start, 3);
        kind = SameNoCase(letters, u"qnc") ? OwnJob : OtherClientJob;
    }
    if (prefix != nullptr) {
        *prefix = kestrel::WideString(letters.c_str());
    }
    return kind;
}

kestrel::WideString CJobRecord::ClientTypeText(std::int32_t kind, const kestrel::WideString& prefix,
                                               const ClientTypeMap* clientTypes) {
    kestrel::WideString text;
    if (kind == ScheduledTask) {
        text = kestrel::WideString(u"Scheduler");
    } else if (prefix.isEmpty()) {
        text = kestrel::WideString(u"QNClient");
    } else if (clientTypes != nullptr) {
        for (const auto& node : *clientTypes) {
            if (node.getKey().equalsNoCase(prefix) && node.getValue().getSize() > 0) {
                text = node.getValue()[0];
                break;
            }
        }
    }
    return UpdateClientTypeForDisplay(text);
}

kestrel::WideString CJobRecord::UpdateClientTypeForDisplay(const kestrel::WideString& clientType) {
    static const struct {
        const char16_t* from;
        const char16_t* to;
    } names[] = {
        {u"CORVL", u"Client SDK"},        {u"NORVL", u".NET SDK"},        {u"JORVL", u"Java SDK"},
        {u"UtilityProtocol", u"Utility"}, {u"regression", u"Regression"}, {u"Tessary", u"Web Request"},
    };
    for (const auto& name : names) {
        if (clientType.equalsNoCase(name.from)) {
            return kestrel::WideString(name.to);
        }
    }
    if (clientType.equalsNoCase(VLT_VltSvrClient)) {
        return kestrel::WideString(u"Parallel Subprotocol");
    }
    return clientType;
}

kestrel::WideString CJobRecord::GetShareDisplayText(const Texts& users, const Texts& groups) {
    std::u16string text;
    auto add = [&text](const char16_t* label, const kestrel::WideString& name) {
        if (!text.empty()) {
            text += u';';
        }
        text += label;
        text += unitsOf(name);
    };
    for (std::uint32_t i = 0; i < users.getSize(); ++i) {
        add(u"user:", users[i]);
    }
    for (std::uint32_t i = 0; i < groups.getSize(); ++i) {
        add(u"group:", groups[i]);
    }
    return kestrel::WideString(text.c_str());
}

bool CJobRecord::CompareArrays(const Texts& a, const Texts& b) {
    if (a.getSize() != b.getSize()) {
        return false;
    }
    for (std::uint32_t i = 0; i < a.getSize(); ++i) {
        if (unitsOf(a[i]) != unitsOf(b[i])) {
            return false;
        }
    }
    return true;
}

kestrel::WideString CJobRecord::GetStatusForScheduledTask(std::int32_t disabledReason, std::int32_t taskFrequency) {
    if (disabledReason != 0) {
        const char16_t* reason =
            SchedulerTask::toString(static_cast<SchedulerTask::DisabledReason>(disabledReason), false);
        return kestrel::WideString((u"Disabled: " + std::u16string(reason != nullptr ? reason : u"")).c_str());
    }
    switch (taskFrequency) {
        case 1: return kestrel::WideString(u"One Time");
        case 2: return kestrel::WideString(u"Daily");
        case 3: return kestrel::WideString(u"Weekly");
        case 4: return kestrel::WideString(u"Monthly");
        default: return kestrel::WideString(u"");
    }
}

kestrel::WideString CJobRecord::GetDisplayName(const kestrel::WideString& protocolName) {
    std::u16string name = unitsOf(protocolName);
    if (!name.empty() && name.back() == u'*') {
        name.pop_back();
    }
    return kestrel::WideString(name.c_str());
}

kestrel::WideString CJobRecord::LastNamePart(const kestrel::WideString& protocolName) {
    const std::u16string name = unitsOf(protocolName);
    const std::size_t slash = name.rfind(u'/');
    return kestrel::WideString(slash == std::u16string::npos ? name.c_str() : name.substr(slash + 1).c_str());
}

std::int64_t CJobRecord::RowBackground(std::int32_t kind) {
    switch (kind) {
        case OtherClientJob: return 0x99ffff;
        case ScheduledTask: return 0xffff99;
        default: return -1;
    }
}

std::uint32_t CJobRecord::StatusColor(std::int32_t kind, std::int32_t status, std::int32_t disabledReason,
                                      std::uint32_t defaultTextColor) {
    if (kind == ScheduledTask) {
        return disabledReason != 0 ? QNVisualStyle::Get().errorColor : defaultTextColor;
    }
    return GetStatusColor(status, defaultTextColor);
}

void CJobRecord::SetupColumns(const Details& details, const ClientTypeMap* clientTypes, bool shareColumn) {
    kestrel::WideString prefix;
    RowHold hold(m_lock);
    m_details = details;
    m_kind = ClassifyJob(m_jobId.c_str(), details.isScheduledTask, &prefix);
    m_clientType = ClientTypeText(m_kind, prefix, clientTypes);
    m_shareColumn = shareColumn;
}

void CJobRecord::SetPostHook(PostHook hook) {
    RowHold hold(m_lock);
    m_post = std::move(hook);
}

void CJobRecord::SetHighlighted(bool highlighted) {
    RowHold hold(m_lock);
    m_highlighted = highlighted;
}

bool CJobRecord::IsHighlighted() const {
    RowHold hold(m_lock);
    return m_highlighted;
}

std::int32_t CJobRecord::GetKind() const {
    RowHold hold(m_lock);
    return m_kind;
}

kestrel::WideString CJobRecord::GetClientType() const {
    RowHold hold(m_lock);
    return m_clientType;
}

CJobRecord::Details CJobRecord::GetDetails() const {
    RowHold hold(m_lock);
    return m_details;
}

void CJobRecord::SetJobName(const char16_t* protocolName) {
    RowHold hold(m_lock);
    m_details.protocolName = kestrel::WideString(protocolName);
}

kestrel::WideString CJobRecord::GetStatusText() const {
    RowHold hold(m_lock);
    if (m_kind == ScheduledTask) {
        return GetStatusForScheduledTask(m_details.disabledReason, m_details.taskFrequency);
    }
    return kestrel::WideString(GetRunStateText(m_status));
}

kestrel::WideString CJobRecord::GetShareText() const {
    RowHold hold(m_lock);
    return GetShareDisplayText(m_details.shareUsers, m_details.shareGroups);
}

bool CJobRecord::HasShareColumn() const {
    RowHold hold(m_lock);
    return m_shareColumn;
}

void CJobRecord::SetExpiry(std::int64_t expiresTime) {
    {
        RowHold hold(m_lock);
        if (m_details.expiresTime == expiresTime) {
            return;
        }
        m_details.expiresTime = expiresTime;
    }
    Post({MarkJobsOverLimitMessage});
}

void CJobRecord::SetSharing(const Texts& users, const Texts& groups) {
    bool changed = false;
    bool shown = false;
    {
        RowHold hold(m_lock);
        if (!CompareArrays(m_details.shareUsers, users)) {
            m_details.shareUsers = users;
            changed = true;
        }
        if (!CompareArrays(m_details.shareGroups, groups)) {
            m_details.shareGroups = groups;
            changed = true;
        }
        shown = m_shareColumn;
    }
    if (changed && shown) {
        Post({MarkJobsOverLimitMessage});
    }
}

void CJobRecord::UpdateSchedulerStatus(std::int32_t disabledReason, std::int32_t taskFrequency) {
    {
        RowHold hold(m_lock);
        if (m_kind != ScheduledTask) {
            return;
        }
        m_details.disabledReason = disabledReason;
        m_details.taskFrequency = taskFrequency;
    }
    Post({RefreshJobWindowMessage});
}

void CJobRecord::Post(const std::vector<int>& messages) {
    PostHook hook;
    {
        RowHold hold(m_lock);
        hook = m_post;
    }
    if (!hook) {
        return;
    }
    for (int message : messages) {
        hook(message, this);
    }
}
