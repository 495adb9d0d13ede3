// The tag registry of the process and the operations of kestrel::ClassTag.
#include "kestrel/ClassTag.h"

#include <atomic>
#include <cstdint>
#include <utility>

#include "kestrel/Guard.h"
#include "kestrel/HashMap.h"
#include "kestrel/OnFailure.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel {

namespace {

// Every name ever registered, in registration order (the index is the identifier), the class object
// bound to each, and the two ways in: by name with A-Z folded and by hash.
struct TagRegistry {
    AutoCriticalSection lock;
    Array<NarrowString> names;
    Array<Class*> classes;
    HashMapNoCase<NarrowString, std::int32_t> byName{31};
    HashMap<std::int32_t, std::int32_t> byHash{31};
};

// Built on first use and never destroyed, so that tags can be declared, compared and bound from the
// static initialisers of any library in any order, and unbound from exit handlers.
TagRegistry& registry() {
    static TagRegistry* const instance = new TagRegistry();
    return *instance;
}

using RegistryGuard = Guard<AutoCriticalSection>;

std::int32_t tagHash(const char* name) {
    std::uint32_t h = 0;
    for (; name != nullptr && *name != 0; ++name) {
        h = 31 * h + static_cast<unsigned char>(*name);
    }
    return static_cast<std::int32_t>(h);
}

// The identifier of the name, or -1. The registry lock is held.
std::int32_t findLocked(TagRegistry& r, const char* name) {
    const auto found = r.byName.find(name);
    return found == r.byName.end() ? -1 : found->getValue();
}

// The identifier of the name, registering it when it is new. The registry lock is held. Each step
// that can fail comes before anything visible changes, or is undone, so a failure leaves the
// registry as it was.
std::int32_t registerLocked(TagRegistry& r, const char* name) {
    const std::int32_t existing = findLocked(r, name);
    if (existing >= 0) {
        return existing;
    }
    const std::int32_t hash = tagHash(name);
    const auto clash = r.byHash.find(hash);
    if (clash != r.byHash.end()) {
        throw Exception("multiple class tags with same hash: '%hs' and '%hs'",
                        r.names[static_cast<std::uint32_t>(clash->getValue())].c_str(), name);
    }
    const std::uint32_t id = r.names.getSize();
    NarrowString stored(name);
    r.names.reserve(id + 1);
    r.classes.reserve(id + 1);
    r.byHash.put(hash, static_cast<std::int32_t>(id));
    {
        OnFailure forgetHash([&] { r.byHash.remove(hash, true); });
        r.byName.put(stored, static_cast<std::int32_t>(id));
    }
    // Room is reserved, and neither a null string nor a null pointer allocates: nothing below fails.
    r.names.add(NarrowString());
    r.names[id] = std::move(stored);
    r.classes.add(nullptr);
    return static_cast<std::int32_t>(id);
}

NarrowString narrowName(const char16_t* name) {
    NarrowString narrow;
    narrow = name;
    return narrow;
}

// ---- The memory-usage table

// The index of the tag's entry in the table, or Array's npos.
std::uint32_t entryOf(const Array<std::int32_t>& table, std::int32_t id) {
    const std::int32_t entries = ClassTag::getInfoSize(table);
    for (std::int32_t i = 0; i < entries; ++i) {
        const std::uint32_t at = 1 + 3 * static_cast<std::uint32_t>(i);
        if (table[at] == id) {
            return at;
        }
    }
    return Array<std::int32_t>::npos;
}

std::int32_t wrappingSum(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The sum of one column (1 objects, 2 bytes) over every entry.
std::uint32_t columnSum(const Array<std::int32_t>& table, std::uint32_t column) {
    std::uint32_t sum = 0;
    const std::int32_t entries = ClassTag::getInfoSize(table);
    for (std::int32_t i = 0; i < entries; ++i) {
        sum += static_cast<std::uint32_t>(table[1 + 3 * static_cast<std::uint32_t>(i) + column]);
    }
    return sum;
}

}  // namespace

// ---- Construction

ClassTag::ClassTag(const char* name) {
    if (name == nullptr) {
        return;
    }
    TagRegistry& r = registry();
    RegistryGuard guard(r.lock);
    m_id = registerLocked(r, name);
    m_name = r.names[static_cast<std::uint32_t>(m_id)].c_str();
}

ClassTag::ClassTag(const NarrowString& name) : ClassTag(name.c_str()) {}

// Converted first: a unit above 0xFF could match no registered name anyway, and refusing it before
// the registry is touched leaves the registry as it was.
ClassTag::ClassTag(const char16_t* name) : ClassTag(narrowName(name)) {}

ClassTag::ClassTag(const WideString& name) : ClassTag(name.c_str()) {}

ClassTag::ClassTag(std::int32_t value, bool isHash) {
    TagRegistry& r = registry();
    if (isHash) {
        RegistryGuard guard(r.lock);
        const auto found = r.byHash.find(value);
        if (found == r.byHash.end()) {
            throw Exception("ClassTag with hash '0x%X' not found", static_cast<std::uint32_t>(value));
        }
        m_id = found->getValue();
    } else {
        if (value == -1) {
            return;
        }
        RegistryGuard guard(r.lock);
        if (value < 0 || static_cast<std::uint32_t>(value) >= r.names.getSize()) {
            throw InvalidIndexException(value, static_cast<int>(r.names.getSize()) - 1);
        }
        m_id = value;
    }
    m_name = r.names[static_cast<std::uint32_t>(m_id)].c_str();
}

ClassTag::~ClassTag() = default;

ClassTagDecl::~ClassTagDecl() = default;

ClassTag ClassTag::lookup(const char* name) {
    if (name == nullptr) {
        return ClassTag();
    }
    TagRegistry& r = registry();
    RegistryGuard guard(r.lock);
    const std::int32_t id = findLocked(r, name);
    if (id < 0) {
        return ClassTag(Unregistered{}, name);
    }
    ClassTag tag;
    tag.m_id = id;
    tag.m_name = r.names[static_cast<std::uint32_t>(id)].c_str();
    return tag;
}

// ---- Reading

// A registered name stays for the life of the process, so its hash is worked out once: stored forms
// write the hash of every value's class, thousands of times a snapshot. The hashes of the first
// identifiers are kept in a table of atomics that needs no lock and is never destroyed (tags are
// read from exit handlers too); each slot holds the hash with a mark that it is known. Two threads
// that work out one hash at once store the same slot. Beyond the table, and for an unregistered
// answer whose text may go, the hash is worked out each time.
namespace {

constexpr std::uint32_t kKnownHashes = 8192;
constexpr std::uint64_t kHashKnown = std::uint64_t{1} << 32;
std::atomic<std::uint64_t> g_knownHashes[kKnownHashes];

}  // namespace

std::int32_t ClassTag::getHash() const {
    if (m_id < 0 || static_cast<std::uint32_t>(m_id) >= kKnownHashes) {
        return tagHash(m_name);
    }
    std::atomic<std::uint64_t>& slot = g_knownHashes[static_cast<std::uint32_t>(m_id)];
    const std::uint64_t known = slot.load(std::memory_order_relaxed);
    if ((known & kHashKnown) != 0) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(known));
    }
    const std::int32_t hash = tagHash(m_name);
    slot.store(kHashKnown | static_cast<std::uint32_t>(hash), std::memory_order_relaxed);
    return hash;
}

Class* ClassTag::findClass() const {
    TagRegistry& r = registry();
    RegistryGuard guard(r.lock);
    return r.classes[static_cast<std::uint32_t>(m_id)];
}

Class& ClassTag::getClass() const {
    Class* cls = findClass();
    if (cls == nullptr) {
        throw Exception("Class name %hs has no implementation class registered", m_name);
    }
    return *cls;
}

void ClassTag::setClass(Class* cls) const {
    TagRegistry& r = registry();
    RegistryGuard guard(r.lock);
    if (m_id >= 0 && static_cast<std::uint32_t>(m_id) < r.classes.getSize()) {
        r.classes[static_cast<std::uint32_t>(m_id)] = cls;
    }
}

std::uint32_t ClassTag::getNumClassTags() {
    TagRegistry& r = registry();
    RegistryGuard guard(r.lock);
    return r.names.getSize();
}

// ---- The memory-usage table

void ClassTag::addMemoryUsage(std::int32_t bytes, Array<std::int32_t>& table) const {
    if (table.getSize() == 0) {
        table.add(0);
    }
    const std::uint32_t at = entryOf(table, m_id);
    if (at != Array<std::int32_t>::npos) {
        table[at + 1] = wrappingSum(table[at + 1], 1);
        table[at + 2] = wrappingSum(table[at + 2], bytes);
        return;
    }
    const std::uint32_t next = 1 + 3 * static_cast<std::uint32_t>(getInfoSize(table));
    if (table.getSize() < next + 3) {
        table.resize(next + 3);
    }
    table[next] = m_id;
    table[next + 1] = 1;
    table[next + 2] = bytes;
    table[0] = wrappingSum(table[0], 1);
}

std::int32_t ClassTag::getNumObjects(const Array<std::int32_t>& table, const ClassTag& tag) {
    const std::uint32_t at = entryOf(table, tag.m_id);
    return at == Array<std::int32_t>::npos ? 0 : table[at + 1];
}

std::int32_t ClassTag::getNumBytes(const Array<std::int32_t>& table, const ClassTag& tag) {
    const std::uint32_t at = entryOf(table, tag.m_id);
    return at == Array<std::int32_t>::npos ? 0 : table[at + 2];
}

std::uint32_t ClassTag::getAllObjects(const Array<std::int32_t>& table) { return columnSum(table, 1); }

std::uint32_t ClassTag::getAllBytes(const Array<std::int32_t>& table) { return columnSum(table, 2); }

std::int32_t ClassTag::getInfoSize(const Array<std::int32_t>& table) {
    return table.getSize() == 0 ? 0 : table[0];
}

}  // namespace kestrel
