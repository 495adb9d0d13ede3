// kestrel::HashMap and kestrel::HashMapNoCase, the keyed tables of the system: separate chaining,
// a bucket count chosen by the user that grows to a prime, and nodes recycled through a free stack.
//
// Iteration runs in bucket order and, within a bucket, from the node linked in last, so it depends
// on the hash functions (HashCode.h), on the growth rule and on the order of puts; stored and
// displayed orders follow it. A resize relinks the nodes without rehashing: nodes that meet in a
// new bucket come out in the reverse of their old order.
#pragma once

#include <climits>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "kestrel/Array.h"
#include "kestrel/HashCode.h"
#include "kestrel/OnFailure.h"
#include "kestrel/Ptr.h"
#include "kestrel/SlotReset.h"
#include "kestrel/Throw.h"

namespace kestrel {

// The smallest prime above n, by trial division of the odd candidates; 0 gives 1 and 1 gives 2.
inline std::uint64_t nextPrime(std::uint64_t n) {
    if (n < 2) {
        return n + 1;
    }
    for (std::uint64_t candidate = (n + 1) | 1;; candidate += 2) {
        bool prime = true;
        // divisor <= candidate / divisor: the divisors up to the square root, without overflow.
        for (std::uint64_t divisor = 3; divisor <= candidate / divisor && prime; divisor += 2) {
            prime = candidate % divisor != 0;
        }
        if (prime) {
            return candidate;
        }
    }
}

template <class K, class V, class Hash = HashCodeFunctor<K>, class Equals = EqualsFunctor<K>>
class HashMap {
public:
    class Node {
    public:
        const K& getKey() const { return m_key; }
        V& getValue() { return m_value; }
        const V& getValue() const { return m_value; }

    private:
        friend class HashMap;

        Node* m_next = nullptr;
        std::uint64_t m_hash = 0;
        K m_key{};
        V m_value{};
    };

    // Equal iterators stand on the same node; every end iterator stands past the last bucket.
    template <class Map, class N>
    class BasicIterator {
    public:
        // Dereferencing the end throws "Cannot dereference a NULL pointer".
        N& operator*() const {
            if (m_node == nullptr) {
                throwNullDereference();
            }
            return *m_node;
        }
        N* operator->() const { return &operator*(); }
        BasicIterator& operator++() {
            if (m_node != nullptr) {
                m_node = m_node->m_next;
                if (m_node == nullptr) {
                    *this = firstFrom<BasicIterator>(m_map, m_bucket + 1);
                }
            }
            return *this;
        }
        bool operator==(const BasicIterator& other) const {
            return m_bucket == other.m_bucket && m_node == other.m_node;
        }

    private:
        friend class HashMap;
        BasicIterator(Map* map, std::uint32_t bucket, N* node) : m_map(map), m_bucket(bucket), m_node(node) {}

        Map* m_map;
        std::uint32_t m_bucket;
        N* m_node;
    };

    using ForwardHashMapIterator = BasicIterator<HashMap, Node>;
    using ConstForwardHashMapIterator = BasicIterator<const HashMap, const Node>;

    // The bucket count the system's own maps start with.
    static constexpr std::uint32_t kDefaultBuckets = 31;

    // kDefaultBuckets buckets: a map made without a size, such as a new element of an Array.
    HashMap() : HashMap(kDefaultBuckets) {}
    // Exactly `buckets` buckets, not rounded to a prime; a map of 0 buckets refuses every put, find
    // and remove.
    explicit HashMap(std::uint32_t buckets);
    HashMap(const HashMap&) = delete;
    // The entries, nodes and table change owner; the source is left with 0 buckets, refusing
    // access until it is assigned. These let an Array of maps grow and edit without copying.
    HashMap(HashMap&& other) noexcept;
    HashMap& operator=(HashMap&& other) noexcept;
    ~HashMap() {
        guardedDestructor(u"HashMap", [this] { freeAll(); });
    }
    // This map's own hash decides where the copied entries go; a key present twice in the source
    // is entered once, with the value met last.
    HashMap& operator=(const HashMap& other);

    // Adds an entry even when the key is present already (the new one is found first): callers
    // that replace find first. The table grows first when the count has reached three quarters of
    // the buckets.
    template <class Q>
    ForwardHashMapIterator put(const Q& key, const V& value);
    template <class Q>
    ForwardHashMapIterator find(const Q& key);
    template <class Q>
    ConstForwardHashMapIterator find(const Q& key) const;
    // Removes the entry found first. Without destroyNode the node waits on the free stack with its
    // key and value until it is reused.
    template <class Q>
    bool remove(const Q& key, bool destroyNode);
    // Empties the map; the nodes wait on the free stack, keeping what they hold until reused.
    void clear();
    // Grows the table to n buckets; a smaller n changes nothing.
    void resize(std::uint32_t n);
    // Empties the map and destroys every node; allocates nothing.
    void freeAll() noexcept;

    ForwardHashMapIterator begin() { return firstFrom<ForwardHashMapIterator>(this, 0); }
    ForwardHashMapIterator end() { return {this, getBucketCount(), nullptr}; }
    ConstForwardHashMapIterator begin() const { return firstFrom<ConstForwardHashMapIterator>(this, 0); }
    ConstForwardHashMapIterator end() const { return {this, getBucketCount(), nullptr}; }

    std::uint32_t getCount() const { return m_count; }
    std::uint32_t getBucketCount() const { return m_buckets.getSize(); }
    // The bucket a put of the key links its entry into, while the table keeps its size.
    template <class Q>
    std::uint32_t getBucketOf(const Q& key) const {
        return bucketOf(m_hashCode(key));
    }

private:
    static std::uint32_t thresholdFor(std::uint32_t buckets) {
        return static_cast<std::uint32_t>(static_cast<double>(buckets) * 0.75);
    }
    std::uint32_t bucketOf(std::uint64_t hash) const { return static_cast<std::uint32_t>(hash % getBucketCount()); }
    // The iterator on the first node from that bucket on, or the end.
    template <class Iterator, class Map>
    static Iterator firstFrom(Map* map, std::uint32_t bucket);
    template <class Q>
    Node* findNode(const Q& key, std::uint32_t& bucket) const;
    template <class Q>
    Node* allocateNode(std::uint64_t hash, const Q& key, const V& value);
    void grow();

    [[no_unique_address]] Hash m_hashCode;
    [[no_unique_address]] Equals m_equals;
    Array<Node*> m_buckets;
    Stack<Node*> m_freeNodes;
    std::uint32_t m_count = 0;
    std::uint32_t m_threshold = 0;
};

// A map keyed by text, hashed and compared with A-Z taken as a-z and nothing else folded.
template <class K, class V>
class HashMapNoCase : public HashMap<K, V, HashCodeNoCaseFunctor, EqualsNoCaseFunctor> {
    using Base = HashMap<K, V, HashCodeNoCaseFunctor, EqualsNoCaseFunctor>;

public:
    using Base::Base;
    HashMapNoCase() = default;
    // The set of the count texts, each mapped to 1, in 31 buckets. The texts are referenced, not
    // copied: they must outlive the map.
    HashMapNoCase(const K* keys, std::uint32_t count)
        requires(std::is_pointer_v<K> && std::is_same_v<V, int>)
        : Base(31) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto found = this->find(keys[i]);
            if (found == this->end()) {
                this->put(keys[i], 1);
            } else {
                found->getValue() = 1;
            }
        }
    }
};

// A slot an Array no longer uses lets its entries and their values go and keeps its table.
template <class K, class V, class Hash, class Equals>
void resetSlot(HashMap<K, V, Hash, Equals>& slot) {
    slot.freeAll();
}

// ---- Construction and copies

template <class K, class V, class Hash, class Equals>
HashMap<K, V, Hash, Equals>::HashMap(std::uint32_t buckets) : m_threshold(thresholdFor(buckets)) {
    m_buckets.resize(buckets, buckets);
}

template <class K, class V, class Hash, class Equals>
HashMap<K, V, Hash, Equals>::HashMap(HashMap&& other) noexcept
    : m_buckets(std::move(other.m_buckets)),
      m_freeNodes(std::move(other.m_freeNodes)),
      m_count(std::exchange(other.m_count, 0)),
      m_threshold(std::exchange(other.m_threshold, 0)) {}

template <class K, class V, class Hash, class Equals>
HashMap<K, V, Hash, Equals>& HashMap<K, V, Hash, Equals>::operator=(HashMap&& other) noexcept {
    if (this != &other) {
        freeAll();
        m_buckets = std::move(other.m_buckets);
        m_freeNodes = std::move(other.m_freeNodes);
        m_count = std::exchange(other.m_count, 0);
        m_threshold = std::exchange(other.m_threshold, 0);
    }
    return *this;
}

template <class K, class V, class Hash, class Equals>
HashMap<K, V, Hash, Equals>& HashMap<K, V, Hash, Equals>::operator=(const HashMap& other) {
    if (this == &other) {
        return *this;
    }
    clear();
    resize(other.getBucketCount());
    for (const Node& entry : other) {
        const ForwardHashMapIterator found = find(entry.getKey());
        if (found == end()) {
            put(entry.getKey(), entry.getValue());
        } else {
            found->getValue() = entry.getValue();
        }
    }
    return *this;
}

// ---- Entries

template <class K, class V, class Hash, class Equals>
template <class Iterator, class Map>
Iterator HashMap<K, V, Hash, Equals>::firstFrom(Map* map, std::uint32_t bucket) {
    const std::uint32_t count = map->getBucketCount();
    for (; bucket < count; ++bucket) {
        if (map->m_buckets[bucket] != nullptr) {
            return Iterator(map, bucket, map->m_buckets[bucket]);
        }
    }
    return Iterator(map, count, nullptr);
}

template <class K, class V, class Hash, class Equals>
template <class Q>
typename HashMap<K, V, Hash, Equals>::Node* HashMap<K, V, Hash, Equals>::findNode(const Q& key,
                                                                              std::uint32_t& bucket) const {
    if (getBucketCount() == 0) {
        throwError(u"Tried to find in a hash map with 0 buckets");
    }
    const std::uint64_t hash = m_hashCode(key);
    bucket = bucketOf(hash);
    for (Node* node = m_buckets[bucket]; node != nullptr; node = node->m_next) {
        if (node->m_hash == hash && m_equals(node->m_key, key)) {
            return node;
        }
    }
    return nullptr;
}

template <class K, class V, class Hash, class Equals>
template <class Q>
typename HashMap<K, V, Hash, Equals>::ForwardHashMapIterator HashMap<K, V, Hash, Equals>::find(const Q& key) {
    std::uint32_t bucket = 0;
    Node* node = findNode(key, bucket);
    return node != nullptr ? ForwardHashMapIterator(this, bucket, node) : end();
}

template <class K, class V, class Hash, class Equals>
template <class Q>
typename HashMap<K, V, Hash, Equals>::ConstForwardHashMapIterator HashMap<K, V, Hash, Equals>::find(
    const Q& key) const {
    std::uint32_t bucket = 0;
    const Node* node = findNode(key, bucket);
    return node != nullptr ? ConstForwardHashMapIterator(this, bucket, node) : end();
}

// A recycled node's old value is reset first, so a short text value keeps its buffer for the new
// one and a counted value lets its object go. Key and value are stored before the node is taken
// off the free stack or counted, so a key that cannot be stored (a wide unit above 0xFF for a
// narrow key) leaves the map as it was.
template <class K, class V, class Hash, class Equals>
template <class Q>
typename HashMap<K, V, Hash, Equals>::Node* HashMap<K, V, Hash, Equals>::allocateNode(std::uint64_t hash,
                                                                                  const Q& key,
                                                                                  const V& value) {
    Node* node = nullptr;
    if (m_freeNodes.getSize() > 0) {
        node = m_freeNodes.top();
        if constexpr (ResettableSlot<V>) {
            resetSlot(node->m_value);
        }
        node->m_key = key;
        node->m_value = value;
        m_freeNodes.pop();
    } else {
        node = new (std::nothrow) Node();
        if (node == nullptr) {
            throwMemoryException(1, static_cast<int>(sizeof(Node)));
        }
        undoOnFailure([&] { delete node; }, [&] {
            node->m_key = key;
            node->m_value = value;
        });
    }
    node->m_hash = hash;
    ++m_count;
    return node;
}

template <class K, class V, class Hash, class Equals>
void HashMap<K, V, Hash, Equals>::grow() {
    const std::uint64_t buckets = nextPrime(std::uint64_t{getBucketCount()} * 2);
    if (buckets >= Array<Node*>::npos) {
        throwMemoryException(INT_MAX, static_cast<int>(sizeof(Node*)));
    }
    resize(static_cast<std::uint32_t>(buckets));
}

template <class K, class V, class Hash, class Equals>
template <class Q>
typename HashMap<K, V, Hash, Equals>::ForwardHashMapIterator HashMap<K, V, Hash, Equals>::put(const Q& key,
                                                                                          const V& value) {
    if (getBucketCount() == 0) {
        throwError(u"Tried to put into a hash map with 0 buckets");
    }
    if (m_count >= m_threshold) {
        grow();
    }
    const std::uint64_t hash = m_hashCode(key);
    const std::uint32_t bucket = bucketOf(hash);
    Node* node = allocateNode(hash, key, value);
    node->m_next = m_buckets[bucket];
    m_buckets[bucket] = node;
    return ForwardHashMapIterator(this, bucket, node);
}

template <class K, class V, class Hash, class Equals>
template <class Q>
bool HashMap<K, V, Hash, Equals>::remove(const Q& key, bool destroyNode) {
    if (getBucketCount() == 0) {
        throwError(u"Tried to remove from hash map with 0 buckets");
    }
    const std::uint64_t hash = m_hashCode(key);
    for (Node** link = &m_buckets[bucketOf(hash)]; *link != nullptr; link = &(*link)->m_next) {
        Node* node = *link;
        if (node->m_hash != hash || !m_equals(node->m_key, key)) {
            continue;
        }
        if (!destroyNode) {
            // Room on the free stack first: once unlinked, the node must not get lost.
            m_freeNodes.reserve(m_freeNodes.getSize() + 1);
        }
        *link = node->m_next;
        node->m_next = nullptr;
        if (destroyNode) {
            delete node;
        } else {
            m_freeNodes.push(node);
        }
        --m_count;
        return true;
    }
    return false;
}

// ---- The whole table

template <class K, class V, class Hash, class Equals>
void HashMap<K, V, Hash, Equals>::clear() {
    // Room on the free stack for every node first, so that no push can fail halfway.
    const std::uint64_t needed = std::uint64_t{m_freeNodes.getSize()} + m_count;
    m_freeNodes.reserve(needed < Array<Node*>::npos ? static_cast<std::uint32_t>(needed) : Array<Node*>::npos);
    const std::uint32_t buckets = getBucketCount();
    for (std::uint32_t i = 0; i < buckets; ++i) {
        Node* node = m_buckets[i];
        m_buckets[i] = nullptr;
        while (node != nullptr) {
            Node* next = node->m_next;
            node->m_next = nullptr;
            m_freeNodes.push(node);
            --m_count;
            node = next;
        }
    }
}

template <class K, class V, class Hash, class Equals>
void HashMap<K, V, Hash, Equals>::resize(std::uint32_t n) {
    const std::uint32_t oldCount = getBucketCount();
    if (n <= oldCount) {
        return;
    }
    Array<Node*> table;
    table.resize(n, n);
    for (std::uint32_t i = 0; i < oldCount; ++i) {
        Node* node = m_buckets[i];
        while (node != nullptr) {
            Node* next = node->m_next;
            const auto bucket = static_cast<std::uint32_t>(node->m_hash % n);
            node->m_next = table[bucket];
            table[bucket] = node;
            node = next;
        }
    }
    m_threshold = thresholdFor(n);
    m_buckets = std::move(table);
}

template <class K, class V, class Hash, class Equals>
void HashMap<K, V, Hash, Equals>::freeAll() noexcept {
    // Straight to delete, not through clear: clear makes room on the free stack first, and an
    // allocation that fails in a destructor would leave every node behind.
    const std::uint32_t buckets = getBucketCount();
    for (std::uint32_t i = 0; i < buckets; ++i) {
        Node* node = m_buckets[i];
        m_buckets[i] = nullptr;
        while (node != nullptr) {
            Node* next = node->m_next;
            delete node;
            --m_count;
            node = next;
        }
    }
    while (m_freeNodes.getSize() > 0) {
        delete m_freeNodes.pop();
    }
}

}  // namespace kestrel
