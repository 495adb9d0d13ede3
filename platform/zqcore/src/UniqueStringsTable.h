// The entries and flat tables behind zqUniqueStrings; internal to zqcore and its tests.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "kestrel/CText.h"

namespace zqcore::unique {

// One different text: its holds, its hash and length, then its units and a terminator in the same
// block, so that taking a hold touches the block once and the copy never moves while it lives.
//
// The holds change under the shared lock, so they are atomic. A thread that gives up the last hold
// marks the entry as waiting for it (erasers) and erases it under the exclusive lock, unless it was
// taken again meanwhile; the entry stays while any such thread waits.
struct Entry {
    std::atomic<std::uint32_t> count{0};
    std::atomic<std::uint32_t> erasers{0};
    // Set once (zqUniqueStrings::Keep) and never cleared: the entry stays for the life of the
    // process, and holds by its copy are taken and given up without changing the count.
    std::atomic<bool> kept{false};
    std::size_t hash = 0;
    std::size_t length = 0;

    char16_t* text() { return reinterpret_cast<char16_t*>(reinterpret_cast<char*>(this) + sizeof(Entry)); }
    // The entry whose text() is copy; copy must be one.
    static Entry* of(const char16_t* copy) {
        return reinterpret_cast<Entry*>(reinterpret_cast<char*>(const_cast<char16_t*>(copy)) - sizeof(Entry));
    }
    bool holds(std::u16string_view wanted) {
        const char16_t* own = text();
        return length == wanted.size() && (own == wanted.data() || sameUnits(own, wanted.data(), length));
    }

    // Whether length units at a and b are equal. Most texts are names of a few words' length, for
    // which the library's compare, a call through the procedure table, costs more than comparing
    // word by word here; a long text goes to it.
    static bool sameUnits(const char16_t* a, const char16_t* b, std::size_t length) {
        constexpr std::size_t kShort = 32;
        if (length > kShort) {
            return std::memcmp(a, b, length * sizeof(char16_t)) == 0;
        }
        return kestrel::sameFewBytes(a, b, length * sizeof(char16_t));
    }
};
static_assert(sizeof(Entry) % alignof(char16_t) == 0);

// The blocks of the entries of short texts, which most names are. Blocks of one size are carved
// one after another from large chunks, and a freed block serves the next entry of its size, so that
// names made together lie together in memory: a collection's names, looked up again in their
// order when it is read back, are fetched as one run rather than from wherever the allocator found
// room for each, and the names of the next such collection take the places the last one left, in
// the same order (a collection lets its names go last first). The chunks are kept as long as the
// blocks are, which for the table is the life of the process: the memory of the most short names
// held at once stays for the names to come. Used under the table's exclusive lock.
class EntryBlocks {
public:
    static constexpr std::size_t kGrain = 16;
    // Texts of up to 47 units; a longer text's entry is a block of the heap of its own.
    static constexpr std::size_t kLargestBlock = 128;
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    EntryBlocks() = default;
    EntryBlocks(const EntryBlocks&) = delete;
    EntryBlocks& operator=(const EntryBlocks&) = delete;
    ~EntryBlocks() {
        while (m_chunks != nullptr) {
            char* chunk = m_chunks;
            m_chunks = *linkOf(chunk);
            ::operator delete(chunk, kChunkAlignment);
        }
    }

    // The size of the block that an entry of a text of length units takes from here; 0 when the
    // entry is a block of the heap of its own.
    static std::size_t blockBytes(std::size_t length) {
        const std::size_t bytes = (sizeof(Entry) + (length + 1) * sizeof(char16_t) + kGrain - 1) / kGrain * kGrain;
        return bytes <= kLargestBlock ? bytes : 0;
    }

    // A block of bytes, as blockBytes answered and not 0. Fails with std::bad_alloc.
    void* take(std::size_t bytes) {
        FreeBlock*& free = m_free[bytes / kGrain];
        if (free != nullptr) {
            return std::exchange(free, free->next);
        }
        if (m_left < bytes) {
            // The rest of the chunk, less than one block, is not used.
            char* chunk = static_cast<char*>(::operator new(kChunkBytes, kChunkAlignment));
            *linkOf(chunk) = m_chunks;
            m_chunks = chunk;
            m_next = chunk;
            m_left = kChunkBytes - kGrain;
        }
        void* block = m_next;
        m_next += bytes;
        m_left -= bytes;
        return block;
    }

    // A block that take answered for bytes, whose entry is destroyed.
    void give(void* block, std::size_t bytes) {
        FreeBlock*& free = m_free[bytes / kGrain];
        free = new (block) FreeBlock{free};
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static_assert(sizeof(FreeBlock) <= kGrain && sizeof(void*) <= kGrain);

    // A chunk starts on a cache line, so that each block of 64 bytes (the texts of 8 to 15 units,
    // such as most names) lies on one line: a lookup that compares the text and takes a hold
    // reads one line of the entry, not two.
    static constexpr std::align_val_t kChunkAlignment{64};

    // The chunk's last grain points to the chunk made before it.
    static char** linkOf(char* chunk) { return reinterpret_cast<char**>(chunk + kChunkBytes - kGrain); }

    FreeBlock* m_free[kLargestBlock / kGrain + 1] = {};
    char* m_next = nullptr;
    std::size_t m_left = 0;
    char* m_chunks = nullptr;
};

// The table's reader-writer lock, one word: the count of readers and a bit for the writer. Taking
// and giving it back as a reader is one atomic step each when no writer waits, where the system's
// reader-writer lock costs about fifty instructions a call. A writer first shuts out new readers,
// then waits for those inside to leave, so that a steady stream of readers never starves it.
// Waiting is done with the word's own wait and notify (a futex), never by spinning.
class TableLock {
public:
    void lock_shared() {
        std::uint32_t word = m_word.load(std::memory_order_relaxed);
        for (;;) {
            if ((word & kWriter) != 0) {
                m_word.wait(word, std::memory_order_relaxed);
                word = m_word.load(std::memory_order_relaxed);
            } else if (m_word.compare_exchange_weak(word, word + 1, std::memory_order_acquire, std::memory_order_relaxed)) {
                return;
            }
        }
    }

    void unlock_shared() {
        // The last reader out wakes a writer waiting for the readers to leave.
        if (m_word.fetch_sub(1, std::memory_order_release) == kWriter + 1) {
            m_word.notify_all();
        }
    }

    void lock() {
        std::uint32_t word = m_word.load(std::memory_order_relaxed);
        for (;;) {
            if ((word & kWriter) != 0) {
                m_word.wait(word, std::memory_order_relaxed);
                word = m_word.load(std::memory_order_relaxed);
            } else if (m_word.compare_exchange_weak(word, word | kWriter, std::memory_order_acquire, std::memory_order_relaxed)) {
                break;
            }
        }
        for (word = m_word.load(std::memory_order_acquire); word != kWriter; word = m_word.load(std::memory_order_acquire)) {
            m_word.wait(word, std::memory_order_acquire);
        }
    }

    void unlock() {
        m_word.store(0, std::memory_order_release);
        m_word.notify_all();
    }

private:
    static constexpr std::uint32_t kWriter = 0x80000000u;
    std::atomic<std::uint32_t> m_word{0};
};

// An open-addressing table of entries (linear probing, a power-of-two size, at most half full).
// A slot keeps the key's hash beside the entry, so that a probe reads an entry only when the hashes
// agree. Removal shifts the following slots back, so no slot is ever marked as deleted.
//
// Two of them find every entry: one by the hash of its text, the other by the address of its copy,
// so that giving up a hold reads neither the caller's text nor a copy that is not the table's.
class FlatTable {
public:
    struct Slot {
        std::size_t hash = 0;
        Entry* entry = nullptr;
    };

    FlatTable() = default;
    FlatTable(const FlatTable&) = delete;
    FlatTable& operator=(const FlatTable&) = delete;
    ~FlatTable() { delete[] m_slots; }

    std::size_t size() const { return m_size; }

    // The first entry stored under hash that matches answers true, or null.
    template <typename Matches>
    Entry* find(std::size_t hash, Matches matches) const {
        if (m_slots == nullptr) {
            return nullptr;
        }
        for (std::size_t index = start(hash); m_slots[index].entry != nullptr; index = next(index)) {
            if (m_slots[index].hash == hash && matches(m_slots[index].entry)) {
                return m_slots[index].entry;
            }
        }
        return nullptr;
    }

    // Asks memory for the slot where a search for hash starts. Only a hint.
    void prefetch(std::size_t hash) const {
        if (m_slots != nullptr) {
            __builtin_prefetch(&m_slots[start(hash)]);
        }
    }

    // The entry of the first slot stored under hash in its run, without looking at any entry; null
    // when there is none. What find would look at first.
    Entry* firstUnder(std::size_t hash) const {
        if (m_slots == nullptr) {
            return nullptr;
        }
        for (std::size_t index = start(hash); m_slots[index].entry != nullptr; index = next(index)) {
            if (m_slots[index].hash == hash) {
                return m_slots[index].entry;
            }
        }
        return nullptr;
    }

    // Room for one more entry, made before anything else changes; fails with std::bad_alloc and
    // leaves the table as it was.
    void reserveOneMore() {
        if ((m_size + 1) * 2 <= capacity()) {
            return;
        }
        const std::size_t grown = capacity() == 0 ? 64 : capacity() * 2;
        Slot* slots = new Slot[grown];
        Slot* old = m_slots;
        const std::size_t oldCapacity = capacity();
        m_slots = slots;
        m_mask = grown - 1;
        for (std::size_t i = 0; i < oldCapacity; ++i) {
            if (old[i].entry != nullptr) {
                place(old[i]);
            }
        }
        delete[] old;
    }

    // After reserveOneMore: nothing here allocates.
    void insert(std::size_t hash, Entry* entry) {
        place(Slot{hash, entry});
        ++m_size;
    }

    // Removes the slot of entry, which must be in the table under hash.
    void remove(std::size_t hash, const Entry* entry) {
        std::size_t hole = start(hash);
        while (m_slots[hole].entry != entry) {
            hole = next(hole);
        }
        // Each later slot of the run moves back into the hole unless its own start lies after the
        // hole (cyclically, up to the slot itself): there a lookup would no longer reach it.
        for (std::size_t index = next(hole); m_slots[index].entry != nullptr; index = next(index)) {
            const std::size_t home = start(m_slots[index].hash);
            const bool mayMove = hole <= index ? (home <= hole || home > index) : (home <= hole && home > index);
            if (mayMove) {
                m_slots[hole] = m_slots[index];
                hole = index;
            }
        }
        m_slots[hole] = Slot{};
        --m_size;
    }

private:
    // The first slot of hash's run; a run ends at an empty slot.
    std::size_t start(std::size_t hash) const { return hash & m_mask; }
    std::size_t next(std::size_t index) const { return (index + 1) & m_mask; }
    std::size_t capacity() const { return m_slots == nullptr ? 0 : m_mask + 1; }

    void place(const Slot& slot) {
        std::size_t index = start(slot.hash);
        while (m_slots[index].entry != nullptr) {
            index = next(index);
        }
        m_slots[index] = slot;
    }

    Slot* m_slots = nullptr;
    std::size_t m_mask = 0;
    std::size_t m_size = 0;
};

}  // namespace zqcore::unique
