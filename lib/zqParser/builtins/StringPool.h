// zqStringPool: the process-wide pool of the hash tables' key texts, handed out from large blocks
// and given back key by key.
#pragma once

#include <cstdint>
#include <mutex>

#include "kestrel/Array.h"

// Keys are copied into blocks of 5,000,000 units (a longer key gets a block of its own size), so
// that adding a key costs no allocation of its own. Each block counts the keys it holds: a key
// given back lowers the count, a block whose count reaches 0 is freed, or, when it is the block
// being filled, starts again from its beginning. So keys of removed entries and of destroyed
// tables do not pile up. Every operation takes the pool's own lock: tables of several threads
// share the one pool.
class zqStringPool {
public:
    static constexpr std::uint32_t kBlockUnits = 5000000;

    zqStringPool() = default;
    zqStringPool(const zqStringPool&) = delete;
    zqStringPool& operator=(const zqStringPool&) = delete;
    ~zqStringPool();

    // A terminated copy of the text's `length` units inside the pool; null for a null text.
    const char16_t* Copy(const char16_t* text, std::uint32_t length);
    // Gives a key copied by Copy back; null is ignored.
    void Release(const char16_t* key);
    // Frees every block; keys handed out before must no longer be used.
    void Free();
    // Bytes of the blocks held now, and the number of keys handed out and not given back.
    std::uint64_t GetTotalBytes() const;
    std::uint64_t GetLiveKeys() const;

private:
    struct Block {
        char16_t* start = nullptr;
        std::uint32_t units = 0;
        std::uint32_t live = 0;
    };
    // The block that holds the key; the pool's last block is the one being filled.
    std::uint32_t blockOf(const char16_t* key) const;
    void freeBlocks();

    mutable std::mutex m_lock;
    kestrel::Array<Block> m_blocks;
    std::uint32_t m_used = 0;  // units taken in the last block
};
