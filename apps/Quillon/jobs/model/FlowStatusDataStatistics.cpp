// CFlowStatusData: the per-component statistics of the last run data (record counts, checkpoint
// flags, process times summed and scaled per parent run).
#include "jobs/model/FlowStatusData.h"

#include "connection/model/ServerConnection.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"

namespace {

constexpr std::int32_t kMarkedComponentCount = -9999;
constexpr const char16_t* kTopRunId = u"top";

bool readStatisticsList(const kestrel::iPropertyCollection& statistics, const char16_t* name, kestrel::Array<int>& out) {
    const kestrel::iProperty* property = statistics.find(name);
    if (property == nullptr || property->hasNullValue()) {
        return false;
    }
    property->getValue().getArray(out);
    return true;
}

bool readStatisticsList(const kestrel::iPropertyCollection& statistics, const char16_t* name,
              kestrel::Array<kestrel::WideString>& out) {
    const kestrel::iProperty* property = statistics.find(name);
    if (property == nullptr || property->hasNullValue()) {
        return false;
    }
    property->getValue().getArray(out);
    return true;
}

}  // namespace

kestrel::WideString CFlowStatusData::GetParentRunID(const kestrel::WideString& runtimeId) {
    const char16_t* text = runtimeId.c_str();
    for (std::uint32_t i = runtimeId.getLength(); i > 1; --i) {
        if (text[i - 1] == u':') {
            kestrel::WideString parent;
            runtimeId.mid(0, i - 1, parent);
            return parent;
        }
    }
    return kestrel::WideString(kTopRunId);
}

// A reply that cannot be read keeps the statistics it had: the run's own state still counts, so a
// bad statistics list never ends the polling.
void CFlowStatusData::SetComponentStatistics(const kestrel::iPropertyCollection* statistics) {
    kestrel::guardedCatch(u"CFlowStatusData", u"SetComponentStatistics", [&] {
        if (statistics == nullptr || statistics->getSize() == 0) {
            return;
        }
        kestrel::Array<int> port1;
        kestrel::Array<int> port2;
        kestrel::Array<int> flags;
        Texts ids;
        if (!readStatisticsList(*statistics, VLT_JobStatsOutPort1, port1) || !readStatisticsList(*statistics, VLT_JobStatsOutPort2, port2) ||
            !readStatisticsList(*statistics, VLT_JobStatsComponentStatusFlags, flags) ||
            !readStatisticsList(*statistics, VLT_JobStatsComponentIDs, ids)) {
            return;
        }
        Texts times;
        if (!readStatisticsList(*statistics, VLT_JobStatsOnProcessTime, times)) {
            times.resize(0);
            for (std::uint32_t i = 0; i < ids.getSize(); ++i) {
                times.add(kestrel::WideString(u"-1"));
            }
        }
        InternalSetRunData(port1, port2, flags, ids, times);
    });
}

void CFlowStatusData::InternalSetRunData(const kestrel::Array<int>& port1, const kestrel::Array<int>& port2,
                                         const kestrel::Array<int>& flags, const Texts& ids, const Texts& times) {
    kestrel::guarded(u"CFlowStatusData", u"InternalSetRunData", [&] {
        Lock hold(*this);
        applyRunData(port1, port2, flags, ids, times);
    });
}

void CFlowStatusData::applyRunData(const kestrel::Array<int>& port1, const kestrel::Array<int>& port2,
                                   const kestrel::Array<int>& flags, const Texts& ids, const Texts& times) {
    m_markedComponent = u"";
    if (ids.getSize() == 0) {
        return;
    }
    for (ComponentMap::Node& entry : m_components) {
        entry.getValue().previousTime = entry.getValue().processTime;
        entry.getValue().updated = false;
    }
    m_processes.clear();
    m_flagIds.resize(0);
    m_flags.resize(0);
    bool marked = false;
    for (std::uint32_t i = 0; i < ids.getSize(); ++i) {
        // A shorter list is the index failure of its own array, raised before anything of index i.
        const int pass = port1[i];
        const int fail = port2[i];
        const int flag = flags[i];
        const kestrel::WideString& time = times[i];
        if (!marked && pass == kMarkedComponentCount && fail == kMarkedComponentCount) {
            m_markedComponent = ids[i];
            marked = true;
            continue;
        }
        if (flag != 0) {
            m_flagIds.add(ids[i]);
            m_flags.add(flag);
        }
        if (pass < 0 || fail < 0) {
            continue;
        }
        auto found = m_components.find(ids[i]);
        if (found == m_components.end()) {
            found = m_components.put(ids[i], CFlowComponentStats());
        }
        CFlowComponentStats& record = found->getValue();
        record.updated = true;
        record.port1 = pass;
        record.port2 = fail;
        if (time.equalsNoCase(u"-1")) {
            record.processTime = -1;
            continue;
        }
        record.processTime = kestrel::util::stringToInt64(time.c_str());
        const kestrel::WideString parent = GetParentRunID(ids[i]);
        auto process = m_processes.find(parent);
        if (process == m_processes.end()) {
            process = m_processes.put(parent, CFlowProcessStats());
        }
        process->getValue().childCount += 1;
        process->getValue().childIds.add(ids[i]);
    }
    normalizeProcessData();
}

std::int64_t CFlowStatusData::normalizeComponent(const kestrel::WideString& id) {
    std::int64_t sum = 0;
    auto process = m_processes.find(id);
    if (process != m_processes.end()) {
        // The children are read from a copy: the recursion may add records to the maps.
        const Texts children = process->getValue().childIds;
        std::uint64_t largest = 0;
        for (std::uint32_t i = 0; i < children.getSize(); ++i) {
            const std::int64_t time = normalizeComponent(children[i]);
            if (time != -1) {
                sum += time;
                if (static_cast<std::uint64_t>(time) > largest) {
                    largest = static_cast<std::uint64_t>(time);
                }
            }
        }
        process = m_processes.find(id);
        process->getValue().total = static_cast<std::uint64_t>(sum);
        process->getValue().largestChild = largest;
    }
    auto found = m_components.find(id);
    if (found == m_components.end()) {
        CFlowComponentStats zero;
        zero.previousTime = 0;
        zero.processTime = 0;
        found = m_components.put(id, zero);
    }
    CFlowComponentStats& record = found->getValue();
    if (record.processTime == -1 || record.processTime < sum) {
        record.processTime = sum;
    }
    return record.processTime;
}

void CFlowStatusData::normalizeProcessData() {
    kestrel::guarded(u"CFlowStatusData", u"NormalizeProcessData", [&] {
        const std::int64_t total = normalizeComponent(kestrel::WideString(kTopRunId));
        const bool windows = m_connection.get() == nullptr || m_connection->IsServerWindows();
        // Without a total there is nothing to scale by: the times stay as the server gave them.
        double factor = 1.0;
        if (!windows && m_elapsed >= 1000 && total > 0) {
            factor = static_cast<double>(m_elapsed) * 1000.0 / static_cast<double>(total);
        }
        for (ComponentMap::Node& entry : m_components) {
            CFlowComponentStats& record = entry.getValue();
            if (!record.updated || record.processTime == -1 || record.processTime <= record.previousTime) {
                continue;
            }
            const auto scaled = static_cast<std::uint64_t>(static_cast<double>(record.processTime) * factor);
            if (scaled > record.largestNormalized) {
                record.largestNormalized = scaled;
            }
            auto process = m_processes.find(entry.getKey());
            if (process != m_processes.end()) {
                process->getValue().total =
                    static_cast<std::uint64_t>(static_cast<double>(process->getValue().total) * factor);
                process->getValue().largestChild =
                    static_cast<std::uint64_t>(static_cast<double>(process->getValue().largestChild) * factor);
            }
        }
    });
}

void CFlowStatusData::clearStatistics() {
    m_components.clear();
    m_processes.clear();
    m_flagIds.resize(0);
    m_flags.resize(0);
    m_markedComponent = u"";
}

void CFlowStatusData::GetComponentStatistics(ComponentMap& out) const {
    Lock hold(*this);
    out = m_components;
}

bool CFlowStatusData::FindComponentStatistics(const kestrel::WideString& id, CFlowComponentStats& out) const {
    Lock hold(*this);
    const auto found = m_components.find(id);
    if (found == m_components.end()) {
        return false;
    }
    out = found->getValue();
    return true;
}

bool CFlowStatusData::HasStatistics() const {
    Lock hold(*this);
    return m_components.getCount() != 0;
}

bool CFlowStatusData::HasCurrentStats() const {
    constexpr std::int32_t kQueued = 12;
    constexpr std::int32_t kLowestValidStatus = 0;
    Lock hold(*this);
    return m_status != kQueued && m_status >= kLowestValidStatus && m_components.getCount() != 0;
}

bool CFlowStatusData::GetCheckpointFlag(const kestrel::WideString& id, std::int32_t& flag) const {
    Lock hold(*this);
    const std::uint32_t at = m_flagIds.findNoCase(id.c_str());
    flag = at != Texts::npos ? m_flags[at] : 0;
    return at != Texts::npos;
}

std::int32_t CFlowStatusData::GetDataHoldingCheckpoints(Texts& ids) const {
    Lock hold(*this);
    ids = m_flagIds;
    return static_cast<std::int32_t>(ids.getSize());
}

kestrel::WideString CFlowStatusData::GetMarkedComponentId() const {
    Lock hold(*this);
    return m_markedComponent;
}

std::uint64_t CFlowStatusData::GetTotalProcessTime(const char16_t* runtimeId) const {
    const kestrel::WideString id(runtimeId == nullptr || runtimeId[0] == 0 ? u"0" : runtimeId);
    Lock hold(*this);
    const auto found = m_processes.find(GetParentRunID(id));
    return found == m_processes.end() ? 0 : found->getValue().total;
}

bool CFlowStatusData::GetProcessStats(const char16_t* runtimeId, std::uint64_t& total, std::int32_t& count) const {
    total = 0;
    count = 0;
    if (runtimeId == nullptr || runtimeId[0] == 0) {
        return false;
    }
    Lock hold(*this);
    const auto found = m_processes.find(GetParentRunID(kestrel::WideString(runtimeId)));
    if (found != m_processes.end()) {
        total = found->getValue().total;
        count = found->getValue().childCount;
    }
    return true;
}
