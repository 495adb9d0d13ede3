// KestrelHash, the hash table that scripts hold by a number, and KestrelHashHandles, the
// process-wide table of those numbers with the pool of their keys.
#pragma once

#include <cstdint>
#include <mutex>

#include "kestrel/Array.h"
#include "kestrel/HashMap.h"
#include "kestrel/Value.h"
#include "StringPool.h"

// Keys in the order first added, each with its own value; keys compare exactly or with A-Z taken as
// a-z. Removal only marks an entry; the marked entries are dropped together, keeping the order,
// the next time a position at or after the first mark is needed. Key texts live in the key pool
// and are given back when their entry is dropped or the table is cleared.
class KestrelHash {
public:
    explicit KestrelHash(bool caseSensitive);
    KestrelHash(const KestrelHash&) = delete;
    KestrelHash& operator=(const KestrelHash&) = delete;
    ~KestrelHash();

    bool IsCaseSensitive() const { return m_caseSensitive; }
    // A key present keeps its position: its value is assigned in place when the classes agree, else
    // replaced by a clone. A new key goes last with a clone. On failure the table is as it was.
    void SetValue(const char16_t* key, const kestrel::Value& value);
    // The stored value, still the table's, or null.
    kestrel::Value* Find(const char16_t* key);
    // The key's position from 0, or -1.
    std::int32_t FindIndex(const char16_t* key);
    void Remove(const char16_t* key);
    // Position from 0 of the live keys; outside them "Illegal index into hash table: %d (legal
    // indices are [1..%d])" or "... (hash table is empty)", showing the position plus 1.
    const char16_t* GetIthKey(std::int32_t position);
    kestrel::Value* GetIthValue(std::int32_t position);
    // The number of live keys.
    std::uint32_t GetCount() const;
    void Clear();
    // Drops the marked entries.
    void Compact();

    // The process's key pool, made on first use; null when it cannot be made. It is freed only by
    // KestrelHashHandles::Reset, once no table holds keys.
    static zqStringPool* GetStringPool();

private:
    std::int32_t lookUp(const char16_t* key) const;
    void record(const char16_t* key, std::int32_t position);
    void forget(const char16_t* key);
    void checkPosition(std::int32_t position);
    void dropEntries(std::uint32_t from);

    kestrel::Array<const char16_t*> m_keys;
    kestrel::Array<kestrel::Value*> m_values;
    kestrel::Array<unsigned char> m_removed;
    std::int32_t m_firstRemoved = -1;
    std::int32_t m_removedCount = 0;
    bool m_caseSensitive;
    kestrel::HashMap<const char16_t*, std::int32_t> m_exact{31};
    kestrel::HashMapNoCase<const char16_t*, std::int32_t> m_folded{31};
};

// The slots that hash table identifiers index; a slot holds a table or nothing. One lock guards the
// slots and every table in them: each operation on a table runs whole under it, so threads that
// share identifiers never see a table half changed or destroyed under them.
class KestrelHashHandles {
public:
    // Puts a new table into the lowest empty slot (appending one when none is empty) and answers
    // its identifier.
    static std::int32_t Create(bool caseSensitive);
    // Destroys the table of a valid identifier; an empty slot stays empty. An identifier outside
    // the slots fails with "line <line>, Illegal hash table identifier".
    static void Destroy(std::int32_t id, int line);
    // Fails as Destroy does, and with "line <line>, Hash table already deleted" for an empty slot.
    static void Check(std::int32_t id, int line);
    // Runs the work on the checked table under the lock. The work must not evaluate script code.
    template <class Work>
    static decltype(auto) With(std::int32_t id, int line, Work&& work) {
        const std::lock_guard<std::mutex> guard(lock());
        return work(checked(id, line));
    }
    // Destroys every table, empties the slots (identifiers start again at 0) and frees the key pool.
    static void Reset();
    static std::uint32_t GetSlotCount();

private:
    static std::mutex& lock();
    static KestrelHash& checked(std::int32_t id, int line);
};
