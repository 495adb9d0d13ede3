// CFlowStatusData: the run state of one protocol's last job under its lock.
#include "jobs/model/FlowStatusData.h"

#include <utility>

#include "connection/model/ServerConnection.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {
constexpr unsigned int kStatusLockTimeout = 60000;
// The server puts the job id in braces and ":" before each runtime id: this many characters that
// are not part of the component path.
constexpr std::uint32_t kLocationPrefixLength = 39;

bool hasJobIdPrefix(const kestrel::WideString& location) {
    if (location.getLength() < kLocationPrefixLength) {
        return false;
    }
    const char16_t* units = location.c_str();
    return units[0] == u'{' && units[kLocationPrefixLength - 2] == u'}' && units[kLocationPrefixLength - 1] == u':';
}
}

CFlowStatusData::Lock::Lock(const CFlowStatusData& data) : m_section(data.m_lock) { m_section.lock(kStatusLockTimeout, true); }

CFlowStatusData::Lock::~Lock() { m_section.unlock(); }

CFlowStatusFields::CFlowStatusFields(const CFlowStatusFields& other) {
    // The maps copy by assignment only.
    *this = other;
}

CFlowStatusFields::~CFlowStatusFields() = default;

CFlowStatusData::CFlowStatusData() = default;

CFlowStatusData::~CFlowStatusData() = default;

CFlowStatusData::CFlowStatusData(const CFlowStatusData& other) : CFlowStatusFields(other.copyFields()) {}

CFlowStatusData& CFlowStatusData::operator=(const CFlowStatusData& other) {
    if (this != &other) {
        takeFields(other.copyFields(), false);
    }
    return *this;
}

void CFlowStatusData::RestoreSaved(const CFlowStatusData& saved) {
    if (this != &saved) {
        takeFields(saved.copyFields(), true);
    }
}

CFlowStatusFields CFlowStatusData::copyFields() const {
    Lock hold(*this);
    return CFlowStatusFields(*this);
}

// The old values leave with the caller's fields, after the lock is released.
void CFlowStatusData::takeFields(CFlowStatusFields&& fields, bool keepFollowing) {
    Lock hold(*this);
    if (keepFollowing) {
        fields.m_running = m_running;
        fields.m_debug = m_debug;
        fields.m_clientRequest = m_clientRequest;
    }
    std::swap(static_cast<CFlowStatusFields&>(*this), fields);
}

void CFlowStatusData::SetConnection(CQNServerConnection* connection) {
    Lock hold(*this);
    m_connection = connection;
}

CQNServerConnection* CFlowStatusData::GetConnection() const {
    Lock hold(*this);
    return m_connection.get();
}

kestrel::WideString CFlowStatusData::GetUserName() const {
    Lock hold(*this);
    if (!m_userName.isEmpty()) {
        return m_userName;
    }
    return m_connection.get() == nullptr ? kestrel::WideString() : m_connection->GetUserName();
}

void CFlowStatusData::ResetRun(const char16_t* userName) {
    Lock hold(*this);
    m_jobId = u"";
    m_jobUrl = u"";
    m_userName = userName != nullptr ? userName : u"";
    m_runData = nullptr;
    clearStatistics();
}

void CFlowStatusData::SetJob(const char16_t* jobId, const char16_t* jobUrl) {
    Lock hold(*this);
    m_jobId = jobId;
    m_jobUrl = jobUrl;
}

kestrel::WideString CFlowStatusData::GetJobId() const {
    Lock hold(*this);
    return m_jobId;
}

kestrel::WideString CFlowStatusData::GetJobUrl() const {
    Lock hold(*this);
    return m_jobUrl;
}

void CFlowStatusData::SetRunning(bool running, bool debug) {
    Lock hold(*this);
    m_running = running;
    m_debug = debug;
}

bool CFlowStatusData::IsRunning() const {
    Lock hold(*this);
    return m_running;
}

bool CFlowStatusData::IsDebug() const {
    Lock hold(*this);
    return m_debug;
}

void CFlowStatusData::SetStatus(std::int32_t status) {
    Lock hold(*this);
    m_status = status;
}

std::int32_t CFlowStatusData::GetStatus() const {
    Lock hold(*this);
    return m_status;
}

void CFlowStatusData::SetClientRequest(bool on) {
    Lock hold(*this);
    m_clientRequest = on;
}

bool CFlowStatusData::GetClientRequest() const {
    Lock hold(*this);
    return m_clientRequest;
}

void CFlowStatusData::SetStatsPhase(std::int32_t phase) {
    Lock hold(*this);
    m_statsPhase = phase;
}

std::int32_t CFlowStatusData::GetStatsPhase() const {
    Lock hold(*this);
    return m_statsPhase;
}

void CFlowStatusData::SetElapsedTime(std::uint64_t milliseconds) {
    Lock hold(*this);
    m_elapsed = milliseconds;
}

std::uint64_t CFlowStatusData::GetElapsedTime() const {
    Lock hold(*this);
    return m_elapsed;
}

void CFlowStatusData::GetProcessTimeDisplayInfo(double& divisor, kestrel::WideString& unit) const {
    divisor = 1000.0;
    unit = u"s";
}

void CFlowStatusData::SetErrors(const Texts& messages, const Texts& locations) {
    Lock hold(*this);
    m_errors = messages;
    m_locations = locations;
}

void CFlowStatusData::GetErrors(Texts& messages, Texts& locations) const {
    Lock hold(*this);
    messages = m_errors;
    locations = m_locations;
}

bool CFlowStatusData::GetDeepestErrorID(kestrel::WideString& id) const {
    return kestrel::guarded(u"CFlowStatusData", u"GetDeepestErrorID", [&] {
        id = u"";
        Texts locations;
        {
            Lock hold(*this);
            if (m_errors.getSize() == 0) {
                return false;
            }
            locations = m_locations;
        }
        // The poll thread may write again meanwhile: the copy is examined outside the lock.
        int deepest = 0;
        for (std::uint32_t i = 0; i < locations.getSize(); ++i) {
            kestrel::WideString location = locations[i];
            if (hasJobIdPrefix(location)) {
                kestrel::WideString rest;
                location.mid(kLocationPrefixLength, location.getLength() - kLocationPrefixLength, rest);
                location = rest;
            }
            if (location.find(u"-") != kestrel::WideString::npos) {
                continue;
            }
            location.trimLeft();
            location.trimRight();
            int separators = 0;
            const char16_t* units = location.c_str();
            for (std::uint32_t unit = 0; unit < location.getLength(); ++unit) {
                separators += units[unit] == u':' ? 1 : 0;
            }
            if (separators > deepest) {
                id = location;
                deepest = separators;
            } else if (deepest == 0 && separators == 0 && id.isEmpty() && !location.isEmpty()) {
                id = location;
            }
        }
        return !id.isEmpty();
    });
}

void CFlowStatusData::SetRunData(kestrel::iPropertyCollection* statistics) {
    {
        Lock hold(*this);
        m_runData = statistics;
    }
    SetComponentStatistics(statistics);
}

kestrel::Ptr<kestrel::iPropertyCollection> CFlowStatusData::GetRunData() const {
    Lock hold(*this);
    return m_runData;
}

CFlowStatusData::Texts CFlowStatusData::GetCheckpointIds() const {
    Lock hold(*this);
    return m_checkpointIds;
}

bool CFlowStatusData::HasCheckpoints() const {
    Lock hold(*this);
    return m_checkpointIds.getSize() > 0;
}

bool CFlowStatusData::AsksForCheckpointStatus() const {
    Lock hold(*this);
    return m_checkpointIds.getSize() > 0 || m_flagIds.getSize() > 0;
}

void CFlowStatusData::SetCheckpointStatus(const kestrel::Array<int>& statuses, const Texts& ids) {
    Lock hold(*this);
    const std::uint32_t count = statuses.getSize() < ids.getSize() ? statuses.getSize() : ids.getSize();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t at = m_checkpointIds.findNoCase(ids[i].c_str());
        if (at != Texts::npos) {
            m_checkpointStatus[at] = statuses[i];
        } else {
            m_checkpointIds.add(ids[i]);
            m_checkpointStatus.add(statuses[i]);
        }
    }
}

int CFlowStatusData::GetCheckpointStatus(const char16_t* id) const {
    Lock hold(*this);
    const std::uint32_t at = m_checkpointIds.findNoCase(id);
    return at == Texts::npos ? -1 : m_checkpointStatus[at];
}

void CFlowStatusData::ResetCheckpointStatus(const char16_t* id) {
    Lock hold(*this);
    const std::uint32_t at = m_checkpointIds.findNoCase(id);
    if (at != Texts::npos) {
        m_checkpointStatus[at] = 0;
    }
}

void CFlowStatusData::ClearStatsAndCheckpointStatus() {
    Lock hold(*this);
    m_runData = nullptr;
    clearStatistics();
    for (std::uint32_t i = 0; i < m_checkpointStatus.getSize(); ++i) {
        m_checkpointStatus[i] = 0;
    }
}

void CFlowStatusData::ClearRunData() {
    Lock hold(*this);
    m_status = -1;
    m_elapsed = 0;
    m_errors.resize(0);
    m_locations.resize(0);
    m_runData = nullptr;
    clearStatistics();
    for (std::uint32_t i = 0; i < m_checkpointStatus.getSize(); ++i) {
        m_checkpointStatus[i] = 0;
    }
}
