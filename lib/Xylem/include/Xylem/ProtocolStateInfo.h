// kestrel::CComponentStateInfo and kestrel::CProtocolStateInfo: what the last run left for each
// component, which decides where a rerun of part of a protocol can start and what it may skip.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"

namespace kestrel {

// One component's run state, filled field by field by the designer.
struct CComponentStateInfo {
    CComponentStateInfo() = default;
    CComponentStateInfo(const CComponentStateInfo& other) = default;
    CComponentStateInfo& operator=(const CComponentStateInfo& other) = default;

    // Every field 0 except disabledMode, which is a setting of the component, not of the run.
    void Reset();

    bool IsNodeStateAffected() const;
    // A checkpoint that holds something, on an unchanged, enabled component.
    bool IsRunnableCP() const;
    int GetPipeStartIndex() const;
    // Whether what follows this component can be left out of a rerun.
    bool CanSkipThisBranch() const;
    // Whether this component itself can be left out of a rerun.
    bool CanSkipThisComp() const;

    // Non-zero when the node was changed since its last run.
    std::uint32_t nodeStateAffected = 0;
    // 0 enabled, 1 disabled as pass, 2 disabled as fail, 4 disabled as halt.
    std::uint32_t disabledMode = 0;
    // 0 none, 1 set by the user, 2 a design-mode cache.
    int checkpointKind = 0;
    int checkpointCount = 0;
    int passCount = 0;
    int failCount = 0;
    bool hadError = false;
    // 1: has a pass output; 2: has a fail output.
    std::uint32_t outputPorts = 0;
    // The processing-order number in the last run; 0 for none.
    int pipeStartIndex = 0;
};

// The run state of a whole protocol, keyed by each component's local id as decimal text (keys
// compared exactly). The count of runnable checkpoints is taken again lazily, after an Add.
struct CProtocolStateInfo {
    using States = HashMap<WideString, CComponentStateInfo>;

    CProtocolStateInfo();
    CProtocolStateInfo(const CProtocolStateInfo& other);
    CProtocolStateInfo& operator=(const CProtocolStateInfo& other);
    ~CProtocolStateInfo();

    // The entry of the key, created with every field 0 when missing; an existing entry is returned
    // as it is. A null or empty key changes nothing and gives the end iterator.
    States::ForwardHashMapIterator Add(const char16_t* key);
    // Counts the runnable checkpoints again when an Add came since the last count.
    void Recount() const;
    int GetRunnableCPCount() const;

    // A null key, or one without an entry, answers false (0 for GetPipeStartIndex).
    bool IsRunnableCP(const char16_t* key) const;
    bool IsNodeStateAffected(const char16_t* key) const;
    bool CanSkipThisBranch(const char16_t* key) const;
    bool CanSkipThisComp(const char16_t* key) const;
    int GetPipeStartIndex(const char16_t* key) const;

    // Removes every entry and the count.
    void Reset();

    States m_states;
    mutable int m_runnableCount = 0;
    mutable std::uint32_t m_countDirty = 0;

private:
    // The entry of the key, or null.
    const CComponentStateInfo* find(const char16_t* key) const;
};

}  // namespace kestrel
