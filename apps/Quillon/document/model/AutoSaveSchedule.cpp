// CAutoSaveSchedule: due times of the auto-saves by state id.
#include "document/model/AutoSaveSchedule.h"

bool CAutoSaveSchedule::IsDue(const kestrel::WideString& id, bool force, std::int64_t now) {
    auto found = m_times.find(id);
    if (found == m_times.end()) {
        Times times;
        times.lastSave = force ? 1 : now;
        found = m_times.put(id, times);
    }
    if (force) {
        return true;
    }
    Times& times = found->getValue();
    times.lastCheck = now;
    return times.lastSave > 0 && m_interval != 0 && now - times.lastSave >= m_interval;
}

void CAutoSaveSchedule::Saved(const kestrel::WideString& id, std::int64_t now) {
    auto found = m_times.find(id);
    if (found != m_times.end()) {
        found->getValue().lastSave = now;
    }
}

void CAutoSaveSchedule::Remove(const kestrel::WideString& id) { m_times.remove(id, true); }

bool CAutoSaveSchedule::Contains(const kestrel::WideString& id) const { return m_times.find(id) != m_times.end(); }
