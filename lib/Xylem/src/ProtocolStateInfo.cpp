// kestrel::CComponentStateInfo and kestrel::CProtocolStateInfo: the run state of components and its
// questions.
#include "Xylem/ProtocolStateInfo.h"
#include "XylemCommon.h"

namespace kestrel {

namespace {

using kestrel::xylem_common::kBuckets;

// The counts summed in 32 bits, wrapping as the stored counts always did.
std::uint32_t countSum(const CComponentStateInfo& state) {
    // Example: counts of 2147483647, 1 and 0 give 2147483648 here, which reads as a negative
    // number once cast to a signed 32-bit value.
    return static_cast<std::uint32_t>(state.checkpointCount) + static_cast<std::uint32_t>(state.passCount) +
           static_cast<std::uint32_t>(state.failCount);
}

}  // namespace

// ---- CComponentStateInfo

void CComponentStateInfo::Reset() {
    // Saved first, because the assignment below puts the fields back to their defaults; the
    // disabled mode has to outlive the reset.
    const std::uint32_t disabled = disabledMode;
    *this = CComponentStateInfo();
    disabledMode = disabled;
}

bool CComponentStateInfo::IsNodeStateAffected() const { return nodeStateAffected != 0; }

bool CComponentStateInfo::IsRunnableCP() const {
    return checkpointKind > 0 && checkpointCount > 0 && nodeStateAffected == 0 && disabledMode == 0;
}

int CComponentStateInfo::GetPipeStartIndex() const { return pipeStartIndex; }

// An error forbids skipping in any mode. Modes 1 and 2 each test their own bit of outputPorts:
// with outputPorts at 2, mode 1 finds its bit clear and skips, while mode 2 does not, unless
// pipeStartIndex is above 0 and the counts sum to 0.
bool CComponentStateInfo::CanSkipThisBranch() const {
    if (hadError) {
        return false;
    }
    return disabledMode == 4 || (disabledMode == 1 && (outputPorts & 1) == 0) ||
           (disabledMode == 2 && (outputPorts & 2) == 0) || (pipeStartIndex > 0 && countSum(*this) == 0);
}

// Needs the mode's bit set and a positive sum, where CanSkipThisBranch needs a clear bit, mode 4
// or a zero sum, so the two are never both true for one state. A sum that wraps into the negative
// range gives false.
bool CComponentStateInfo::CanSkipThisComp() const {
    if (hadError) {
        return false;
    }
    const bool passesOn = (disabledMode == 1 && (outputPorts & 1) != 0) || (disabledMode == 2 && (outputPorts & 2) != 0);
    return passesOn && static_cast<std::int32_t>(countSum(*this)) > 0;
}

// ---- CProtocolStateInfo

CProtocolStateInfo::CProtocolStateInfo() : m_states(kBuckets) {}

// The cached count and its dirty flag travel with the states they describe, so a copy needs no
// recount of its own unless one was already due.
CProtocolStateInfo::CProtocolStateInfo(const CProtocolStateInfo& other)
    : m_states(kBuckets), m_runnableCount(other.m_runnableCount), m_countDirty(other.m_countDirty) {
    m_states = other.m_states;
}

CProtocolStateInfo& CProtocolStateInfo::operator=(const CProtocolStateInfo& other) {
    if (this != &other) {
        m_states = other.m_states;
        m_runnableCount = other.m_runnableCount;
        m_countDirty = other.m_countDirty;
    }
    return *this;
}

CProtocolStateInfo::~CProtocolStateInfo() = default;

// Finds the entry for key or puts in a default one. A null or empty key gives end(), which the
// caller must test for before using the result.
CProtocolStateInfo::States::ForwardHashMapIterator CProtocolStateInfo::Add(const char16_t* key) {
    if (key == nullptr || *key == 0) {
        return m_states.end();
    }
    // Set even when the key exists, because the caller can change the state through the returned
    // iterator. A recount clears the flag, so a change made after that is counted only once Add
    // has been called again.
    m_countDirty = 1;
    const States::ForwardHashMapIterator found = m_states.find(key);
    if (found != m_states.end()) {
        return found;
    }
    return m_states.put(WideString(key), CComponentStateInfo());
}

void CProtocolStateInfo::Recount() const {
    if (m_countDirty == 0) {
        return;
    }
    int runnable = 0;
    for (const States::Node& entry : m_states) {
        if (entry.getValue().IsRunnableCP()) {
            ++runnable;
        }
    }
    m_runnableCount = runnable;
    m_countDirty = 0;
}

int CProtocolStateInfo::GetRunnableCPCount() const {
    Recount();
    return m_runnableCount;
}

// The result points into the table and is not a copy. Null stands for an unknown key, which the
// queries below turn into false or 0.
const CComponentStateInfo* CProtocolStateInfo::find(const char16_t* key) const {
    if (key == nullptr) {
        return nullptr;
    }
    const States::ConstForwardHashMapIterator found = m_states.find(key);
    return found == m_states.end() ? nullptr : &found->getValue();
}

bool CProtocolStateInfo::IsRunnableCP(const char16_t* key) const {
    Recount();
    // No runnable checkpoint at all: no entry needs to be looked at.
    if (m_runnableCount < 1) {
        return false;
    }
    const CComponentStateInfo* state = find(key);
    return state != nullptr && state->IsRunnableCP();
}

bool CProtocolStateInfo::IsNodeStateAffected(const char16_t* key) const {
    const CComponentStateInfo* state = find(key);
    return state != nullptr && state->IsNodeStateAffected();
}

bool CProtocolStateInfo::CanSkipThisBranch(const char16_t* key) const {
    const CComponentStateInfo* state = find(key);
    return state != nullptr && state->CanSkipThisBranch();
}

bool CProtocolStateInfo::CanSkipThisComp(const char16_t* key) const {
    const CComponentStateInfo* state = find(key);
    return state != nullptr && state->CanSkipThisComp();
}

int CProtocolStateInfo::GetPipeStartIndex(const char16_t* key) const {
    const CComponentStateInfo* state = find(key);
    return state == nullptr ? 0 : state->GetPipeStartIndex();
}

void CProtocolStateInfo::Reset() {
    m_states.clear();
    m_runnableCount = 0;
    // An empty table has no runnable entries, so the count of 0 is already right and no recount is
    // due.
    m_countDirty = 0;
}

}  // namespace kestrel
