// The hash tables that scripts hold by a number, their process-wide slots and key pool.
#include "KestrelHash.h"

#include <new>

#include "kestrel/BlockConstruction.h"
#include "kestrel/CText.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Everything process-wide in one object, so that at unload the tables go before the pool their keys
// live in.
struct HashState {
    std::mutex tablesLock;
    kestrel::Array<KestrelHash*> slots;
    std::mutex poolLock;
    zqStringPool* pool = nullptr;

    void destroyTables() {
        for (std::uint32_t i = 0; i < slots.getSize(); ++i) {
            delete slots[i];
        }
        slots.deallocate();
    }
    ~HashState() {
        destroyTables();
        delete pool;
    }
};

// An empty text may come without a buffer; as a key it is the empty text.
const char16_t* keyText(const char16_t* key) { return key != nullptr ? key : u""; }

HashState& hashState() {
    static HashState s;
    return s;
}

}  // namespace

// ---- KestrelHash

KestrelHash::KestrelHash(bool caseSensitive) : m_caseSensitive(caseSensitive) {}

KestrelHash::~KestrelHash() {
    kestrel::guardedDestructor(u"KestrelHash", [this] { Clear(); });
}

std::int32_t KestrelHash::lookUp(const char16_t* key) const {
    key = keyText(key);
    if (m_caseSensitive) {
        const auto found = m_exact.find(key);
        return found == m_exact.end() ? -1 : found->getValue();
    }
    const auto found = m_folded.find(key);
    return found == m_folded.end() ? -1 : found->getValue();
}

void KestrelHash::record(const char16_t* key, std::int32_t position) {
    if (m_caseSensitive) {
        const auto found = m_exact.find(key);
        if (found != m_exact.end()) {
            found->getValue() = position;
        } else {
            m_exact.put(key, position);
        }
        return;
    }
    const auto found = m_folded.find(key);
    if (found != m_folded.end()) {
        found->getValue() = position;
    } else {
        m_folded.put(key, position);
    }
}

void KestrelHash::forget(const char16_t* key) {
    if (m_caseSensitive) {
        m_exact.remove(key, true);
    } else {
        m_folded.remove(key, true);
    }
}

std::int32_t KestrelHash::FindIndex(const char16_t* key) {
    std::int32_t position = lookUp(key);
    if (position >= 0 && m_firstRemoved >= 0 && position >= m_firstRemoved) {
        Compact();
        position = lookUp(key);
    }
    return position;
}

kestrel::Value* KestrelHash::Find(const char16_t* key) {
    const std::int32_t position = FindIndex(key);
    return position < 0 ? nullptr : m_values[static_cast<std::uint32_t>(position)];
}

void KestrelHash::SetValue(const char16_t* key, const kestrel::Value& value) {
    const std::int32_t position = FindIndex(key);
    if (position >= 0) {
        kestrel::Value*& stored = m_values[static_cast<std::uint32_t>(position)];
        if (stored->getClassTag() == value.getClassTag()) {
            value.assignTo(*stored);
            return;
        }
        kestrel::Value* clone = value.cloneValue();
        std::swap(stored, clone);
        clone->deleteInstance();
        return;
    }
    kestrel::ObjPtr<kestrel::Value> clone(value.cloneValue());
    zqStringPool* pool = GetStringPool();
    if (pool == nullptr) {
        throw kestrel::Exception(u"Unable to create string pool");
    }
    key = keyText(key);
    const char16_t* copy = pool->Copy(key, kestrel::textLength(key));
    const std::uint32_t size = m_keys.getSize();
    kestrel::OnFailure undo([&] {
        m_keys.resize(size);
        m_values.resize(size);
        m_removed.resize(size);
        pool->Release(copy);
    });
    m_keys.add(copy);
    m_values.add(clone.get());
    m_removed.add(0);
    record(copy, static_cast<std::int32_t>(size));
    clone.release();
}

void KestrelHash::Remove(const char16_t* key) {
    const std::int32_t position = lookUp(key);
    if (position < 0 || m_removed[static_cast<std::uint32_t>(position)] != 0) {
        return;
    }
    m_removed[static_cast<std::uint32_t>(position)] = 1;
    if (m_firstRemoved < 0 || position < m_firstRemoved) {
        m_firstRemoved = position;
    }
    ++m_removedCount;
}

void KestrelHash::Compact() {
    if (m_firstRemoved < 0) {
        return;
    }
    zqStringPool* pool = GetStringPool();
    std::uint32_t kept = static_cast<std::uint32_t>(m_firstRemoved);
    for (std::uint32_t i = kept; i < m_keys.getSize(); ++i) {
        if (m_removed[i] != 0) {
            forget(m_keys[i]);
            if (pool != nullptr) {
                pool->Release(m_keys[i]);
            }
            m_values[i]->deleteInstance();
            continue;
        }
        m_keys[kept] = m_keys[i];
        m_values[kept] = m_values[i];
        m_removed[kept] = 0;
        record(m_keys[kept], static_cast<std::int32_t>(kept));
        ++kept;
    }
    m_keys.resize(kept);
    m_values.resize(kept);
    m_removed.resize(kept);
    m_firstRemoved = -1;
    m_removedCount = 0;
}

std::uint32_t KestrelHash::GetCount() const {
    return m_keys.getSize() - static_cast<std::uint32_t>(m_removedCount);
}

void KestrelHash::checkPosition(std::int32_t position) {
    const std::uint32_t count = GetCount();
    if (count == 0) {
        throw kestrel::Exception(u"Illegal index into hash table: %d (hash table is empty)", position + 1);
    }
    if (position < 0 || static_cast<std::uint32_t>(position) >= count) {
        throw kestrel::Exception(u"Illegal index into hash table: %d (legal indices are [1..%d])", position + 1,
                                 static_cast<std::int32_t>(count));
    }
    if (m_firstRemoved >= 0 && position >= m_firstRemoved) {
        Compact();
    }
}

const char16_t* KestrelHash::GetIthKey(std::int32_t position) {
    checkPosition(position);
    return m_keys[static_cast<std::uint32_t>(position)];
}

kestrel::Value* KestrelHash::GetIthValue(std::int32_t position) {
    checkPosition(position);
    return m_values[static_cast<std::uint32_t>(position)];
}

void KestrelHash::Clear() {
    zqStringPool* pool = m_keys.getSize() > 0 ? GetStringPool() : nullptr;
    m_exact.freeAll();
    m_folded.freeAll();
    for (std::uint32_t i = 0; i < m_keys.getSize(); ++i) {
        if (pool != nullptr) {
            pool->Release(m_keys[i]);
        }
        m_values[i]->deleteInstance();
    }
    m_keys.deallocate();
    m_values.deallocate();
    m_removed.deallocate();
    m_firstRemoved = -1;
    m_removedCount = 0;
}

zqStringPool* KestrelHash::GetStringPool() {
    HashState& s = hashState();
    const std::lock_guard<std::mutex> guard(s.poolLock);
    if (s.pool == nullptr) {
        s.pool = new (std::nothrow) zqStringPool();
        if (s.pool == nullptr) {
            kestrel::Exception::warn(u"KestrelHash::GetStringPool: no memory for the key pool");
        }
    }
    return s.pool;
}

// ---- KestrelHashHandles

std::mutex& KestrelHashHandles::lock() { return hashState().tablesLock; }

std::int32_t KestrelHashHandles::Create(bool caseSensitive) {
    HashState& s = hashState();
    const std::lock_guard<std::mutex> guard(s.tablesLock);
    std::uint32_t slot = 0;
    while (slot < s.slots.getSize() && s.slots[slot] != nullptr) {
        ++slot;
    }
    if (slot == s.slots.getSize()) {
        if (slot >= static_cast<std::uint32_t>(INT32_MAX)) {
            throw kestrel::Exception(u"Too many hash tables");
        }
        s.slots.add(nullptr);
    }
    s.slots[slot] = kestrel::constructWithNew<KestrelHash>(caseSensitive);
    return static_cast<std::int32_t>(slot);
}

KestrelHash& KestrelHashHandles::checked(std::int32_t id, int line) {
    HashState& s = hashState();
    if (id < 0 || static_cast<std::uint32_t>(id) >= s.slots.getSize()) {
        throw kestrel::Exception(u"line %ld, Illegal hash table identifier", line);
    }
    KestrelHash* table = s.slots[static_cast<std::uint32_t>(id)];
    if (table == nullptr) {
        throw kestrel::Exception(u"line %ld, Hash table already deleted", line);
    }
    return *table;
}

void KestrelHashHandles::Check(std::int32_t id, int line) {
    const std::lock_guard<std::mutex> guard(lock());
    checked(id, line);
}

void KestrelHashHandles::Destroy(std::int32_t id, int line) {
    HashState& s = hashState();
    const std::lock_guard<std::mutex> guard(s.tablesLock);
    if (id < 0 || static_cast<std::uint32_t>(id) >= s.slots.getSize()) {
        throw kestrel::Exception(u"line %ld, Illegal hash table identifier", line);
    }
    KestrelHash* table = std::exchange(s.slots[static_cast<std::uint32_t>(id)], nullptr);
    delete table;
}

void KestrelHashHandles::Reset() {
    HashState& s = hashState();
    const std::lock_guard<std::mutex> guard(s.tablesLock);
    s.destroyTables();
    const std::lock_guard<std::mutex> poolGuard(s.poolLock);
    delete std::exchange(s.pool, nullptr);
}

std::uint32_t KestrelHashHandles::GetSlotCount() {
    const std::lock_guard<std::mutex> guard(lock());
    return hashState().slots.getSize();
}
