// CCheckpointStateHolder: a diagram node's checkpoint (identifier, state bits, records, kind flags,
// data time stamps, cached properties) and its stored form, the "ComponentCheckpoint" parameter.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iComponentInfo;
}

// State bits: 1 a checkpoint is set, 4 data is being gathered, 8 data is held (3, 5, 9 as the node
// sets them). Flags: 1 user checkpoint, 2 design-mode cache. The stored form, kept while bit 1 is
// set, is the text list [identifier, state, record count, flags]. The holder writes into the
// parameters of the component its node gives it (none: nothing is stored). UI thread only.
class CCheckpointStateHolder {
public:
    static constexpr int StateSet = 1;
    static constexpr int StateFilling = 4;
    static constexpr int StateFull = 8;
    static constexpr int FlagUser = 1;
    static constexpr int FlagDesignCache = 2;

    CCheckpointStateHolder() = default;
    ~CCheckpointStateHolder();

    void SetComponent(kestrel::iComponentInfo* component) { m_component = component; }

    int GetState() const { return m_state; }
    // Answers the old state. The data time stamp goes when the set bit changes while the presence
    // of data does not, and whenever no data bit is left.
    int SetState(int state);
    int GetRecordCount() const { return m_recordCount; }
    void SetRecordCount(int count) { m_recordCount = count; }
    // Never null: the empty text when none.
    const kestrel::WideString& GetIdentifier() const { return m_identifier.isNull() ? emptyText() : m_identifier; }
    void SetIdentifier(const char16_t* id) {
        if (id == nullptr || *id == 0) {
            m_identifier = kestrel::WideString();
        } else {
            m_identifier = id;
        }
    }
    int GetFlags() const { return m_flags; }
    void SetFlags(int flags) { m_flags = flags; }
    std::int64_t GetDataTimeStamp() const { return m_dataTimeStamp; }
    void SetDataTimeStamp(std::int64_t stamp) { m_dataTimeStamp = stamp; }

    bool IsSet() const { return (m_state & StateSet) != 0; }
    bool HasData() const { return (m_state & (StateFilling | StateFull)) != 0; }
    bool IsUserCheckpoint() const { return !m_identifier.isEmpty() && (m_flags & FlagUser) != 0; }
    bool IsDesignModeCache() const { return !m_identifier.isEmpty() && (m_flags & FlagDesignCache) != 0; }

    // Makes a braced GUID identifier when needed and there is none.
    void ValidateID(bool needed);
    void SetUserCheckpoint(bool on);
    void SetDesignModeCache(bool on, bool keepData);
    // State 0, no records, no time stamps or cached properties, flags 0 (the identifier stays).
    void Clear();
    // Writes the stored form while the set bit is on, removes it otherwise.
    void UpdateCheckpointParameter();

    // The property names of the kept data, split at ";" and trimmed; taken for the current data.
    void SetCacheProperties(const char16_t* text);
    bool HasCachedProperties() const { return m_cacheTimeStamp > 0 && m_cacheTimeStamp == m_dataTimeStamp; }
    const kestrel::Array<kestrel::WideString>& GetCachedProperties() const { return m_cachedProperties; }

private:
    void forgetData();
    static const kestrel::WideString& emptyText() {
        static const kestrel::WideString empty(u"");
        return empty;
    }

    int m_state = 0;
    int m_recordCount = -1;
    // Null for the empty identifier most nodes have, rather than an empty buffer in each.
    kestrel::WideString m_identifier;
    int m_flags = 0;
    kestrel::iComponentInfo* m_component = nullptr;
    std::int64_t m_dataTimeStamp = 0;
    kestrel::Array<kestrel::WideString> m_cachedProperties;
    std::int64_t m_cacheTimeStamp = 0;
};
