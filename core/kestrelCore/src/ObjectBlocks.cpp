// Chunks of blocks of one size, each with its list of free blocks, found from a block by the word
// before it; and kept blocks, packed in chunks known by their addresses.
#include "kestrelCore/ObjectBlocks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <utility>

#include "kestrelCore/AllocBase.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KESTREL_POISON(at, bytes) ASAN_POISON_MEMORY_REGION((at), (bytes))
#define KESTREL_UNPOISON(at, bytes) ASAN_UNPOISON_MEMORY_REGION((at), (bytes))
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define KESTREL_POISON(at, bytes) ASAN_POISON_MEMORY_REGION((at), (bytes))
#define KESTREL_UNPOISON(at, bytes) ASAN_UNPOISON_MEMORY_REGION((at), (bytes))
#endif
#endif
#ifndef KESTREL_POISON
#define KESTREL_POISON(at, bytes) ((void)(at), (void)(bytes))
#define KESTREL_UNPOISON(at, bytes) ((void)(at), (void)(bytes))
#endif

namespace kestrel {

// A chunk starts with this record, and its blocks follow, each one after a word that names its
// chunk: a freed block finds its chunk without any alignment of the chunk, which then is a plain
// block of the C library among the others, costing a block what the library's own header costs.
struct ObjectBlocks::Chunk {
    // In the list of open chunks while open.
    Chunk* previous;
    Chunk* next;
    bool isOpen;
    // The free blocks, each holding the next at its start.
    void* free;
    // The blocks cut so far, from the first on; the rest were never taken.
    std::size_t carved;
    std::size_t taken;
};

namespace {

// The chunk record, and before each block the word that names its chunk, keep the blocks aligned.
constexpr std::size_t kAlignment = alignof(std::max_align_t);
constexpr std::size_t kHeaderBytes = (sizeof(void*) + kAlignment - 1) / kAlignment * kAlignment;
// About this many blocks a chunk.
constexpr std::size_t kBlocksWanted = 32;

std::size_t roundedUp(std::size_t bytes) { return (bytes + kAlignment - 1) / kAlignment * kAlignment; }

}  // namespace

ObjectBlocks::ObjectBlocks(std::size_t objectBytes)
    : m_blockBytes(roundedUp(std::max<std::size_t>(objectBytes, sizeof(void*))) + kHeaderBytes),
      m_chunkBytes(roundedUp(sizeof(Chunk)) + kBlocksWanted * m_blockBytes),
      m_blocksPerChunk(kBlocksWanted) {}

ObjectBlocks::~ObjectBlocks() { std::free(m_spare); }

// The chunk's memory comes from the C library, not new: a count of the caller's allocations sees
// the blocks, not the chunks they are cut from.
ObjectBlocks::Chunk* ObjectBlocks::newChunk() {
    void* memory = std::malloc(m_chunkBytes);
    if (memory == nullptr) {
        return nullptr;
    }
    auto* chunk = ::new (memory) Chunk{nullptr, nullptr, false, nullptr, 0, 0};
    KESTREL_POISON(static_cast<char*>(memory) + roundedUp(sizeof(Chunk)), m_chunkBytes - roundedUp(sizeof(Chunk)));
    return chunk;
}

// The block at index, past the word that names its chunk, which is written here.
void* ObjectBlocks::cut(Chunk* chunk, std::size_t index) {
    char* slot = reinterpret_cast<char*>(chunk) + roundedUp(sizeof(Chunk)) + index * m_blockBytes;
    KESTREL_UNPOISON(slot, m_blockBytes);
    *reinterpret_cast<Chunk**>(slot) = chunk;
    return slot + kHeaderBytes;
}

ObjectBlocks::Chunk* ObjectBlocks::chunkOf(void* block) {
    return *reinterpret_cast<Chunk**>(static_cast<char*>(block) - kHeaderBytes);
}

void ObjectBlocks::open(Chunk* chunk) {
    chunk->previous = nullptr;
    chunk->next = m_open;
    if (m_open != nullptr) {
        m_open->previous = chunk;
    }
    m_open = chunk;
    chunk->isOpen = true;
}

void ObjectBlocks::close(Chunk* chunk) {
    if (chunk->previous != nullptr) {
        chunk->previous->next = chunk->next;
    } else {
        m_open = chunk->next;
    }
    if (chunk->next != nullptr) {
        chunk->next->previous = chunk->previous;
    }
    chunk->previous = nullptr;
    chunk->next = nullptr;
    chunk->isOpen = false;
}

void* ObjectBlocks::take() {
    if (AllocFailure::allocationFails()) {
        return nullptr;
    }
    void* block = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        Chunk* chunk = m_open;
        if (chunk == nullptr) {
            chunk = std::exchange(m_spare, nullptr);
            if (chunk == nullptr) {
                chunk = newChunk();
            }
            if (chunk != nullptr) {
                open(chunk);
            }
        }
        if (chunk != nullptr) {
            if (chunk->free != nullptr) {
                block = chunk->free;
                KESTREL_UNPOISON(block, m_blockBytes - kHeaderBytes);
                chunk->free = *static_cast<void**>(block);
            } else {
                block = cut(chunk, chunk->carved);
                ++chunk->carved;
            }
            ++chunk->taken;
            if (chunk->free == nullptr && chunk->carved == m_blocksPerChunk) {
                close(chunk);
            }
        }
    }
    if (block == nullptr) {
        AllocFailure::blockFreed();
    }
    return block;
}

void ObjectBlocks::give(void* block) {
    if (block == nullptr) {
        return;
    }
    AllocFailure::blockFreed();
    Chunk* emptied = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        Chunk* chunk = chunkOf(block);
        *static_cast<void**>(block) = chunk->free;
        chunk->free = block;
        KESTREL_POISON(block, m_blockBytes - kHeaderBytes);
        if (--chunk->taken == 0) {
            // Every block is free again: the chunk starts over as a new one would.
            if (chunk->isOpen) {
                close(chunk);
            }
            chunk->free = nullptr;
            chunk->carved = 0;
            emptied = std::exchange(m_spare, chunk);
        } else if (!chunk->isOpen) {
            open(chunk);
        }
    }
    std::free(emptied);
}

// ---- KeptBlocks

// A chunk starts with this record; its blocks follow from the first offset that keeps them aligned.
struct KeptBlocks::Chunk {
    std::size_t blocks;
    std::size_t bytes;
};

namespace {

constexpr std::size_t kFirstChunkBlocks = 8;
constexpr std::size_t kLargestChunkBlocks = 512;

}  // namespace

KeptBlocks::KeptBlocks(std::size_t objectBytes, std::size_t alignment)
    : m_blockBytes((std::max<std::size_t>(objectBytes, sizeof(void*)) + alignment - 1) / alignment * alignment),
      m_firstBlock(roundedUp(sizeof(Chunk))) {}

KeptBlocks::~KeptBlocks() {
    if (m_taken != 0) {
        return;
    }
    for (std::size_t i = 0; i < m_chunkCount; ++i) {
        std::free(m_chunks[i]);
    }
    std::free(m_chunks);
}

// The chunk entered in the order of addresses; false when there is no memory to enter it in. The
// list's memory comes from the C library, as the chunks' does: a count of the caller's
// allocations sees the blocks only.
bool KeptBlocks::enter(Chunk* chunk) {
    if (m_chunkCount == m_chunkRoom) {
        const std::size_t room = m_chunkRoom == 0 ? 8 : m_chunkRoom * 2;
        void* grown = std::realloc(m_chunks, room * sizeof(Chunk*));
        if (grown == nullptr) {
            return false;
        }
        m_chunks = static_cast<Chunk**>(grown);
        m_chunkRoom = room;
    }
    Chunk** const end = m_chunks + m_chunkCount;
    Chunk** const at = std::upper_bound(m_chunks, end, chunk, std::less<>());
    std::move_backward(at, end, end + 1);
    *at = chunk;
    ++m_chunkCount;
    return true;
}

// A chunk twice the newest one's size, up to the largest, entered among the others; null when
// there is no memory for it.
KeptBlocks::Chunk* KeptBlocks::newChunk() {
    const std::size_t blocks =
        m_newest == nullptr ? kFirstChunkBlocks : std::min(m_newest->blocks * 2, kLargestChunkBlocks);
    const std::size_t bytes = m_firstBlock + blocks * m_blockBytes;
    void* memory = std::malloc(bytes);
    if (memory == nullptr) {
        return nullptr;
    }
    auto* chunk = ::new (memory) Chunk{blocks, bytes};
    if (!enter(chunk)) {
        std::free(memory);
        return nullptr;
    }
    KESTREL_POISON(static_cast<char*>(memory) + m_firstBlock, bytes - m_firstBlock);
    return chunk;
}

bool KeptBlocks::isOwn(const void* block) const {
    const auto* at = static_cast<const char*>(block);
    Chunk* const* after = std::upper_bound(m_chunks, m_chunks + m_chunkCount, at,
                                           [](const char* address, const Chunk* chunk) {
                                               return std::less<>()(address, reinterpret_cast<const char*>(chunk));
                                           });
    if (after == m_chunks) {
        return false;
    }
    const Chunk* chunk = *(after - 1);
    return std::less<>()(at, reinterpret_cast<const char*>(chunk) + chunk->bytes);
}

void* KeptBlocks::take() {
    if (AllocFailure::allocationFails()) {
        return nullptr;
    }
    void* block = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_free != nullptr) {
            block = m_free;
            KESTREL_UNPOISON(block, m_blockBytes);
            m_free = *static_cast<void**>(block);
        } else {
            if (m_newest == nullptr || m_carved == m_newest->blocks) {
                if (Chunk* chunk = newChunk()) {
                    m_newest = chunk;
                    m_carved = 0;
                }
            }
            if (m_newest != nullptr && m_carved < m_newest->blocks) {
                block = reinterpret_cast<char*>(m_newest) + m_firstBlock + m_carved * m_blockBytes;
                KESTREL_UNPOISON(block, m_blockBytes);
                ++m_carved;
            }
        }
        if (block != nullptr) {
            ++m_taken;
        }
    }
    if (block == nullptr) {
        AllocFailure::blockFreed();
    }
    return block;
}

void KeptBlocks::give(void* block) {
    if (block == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (isOwn(block)) {
            *static_cast<void**>(block) = m_free;
            m_free = block;
            KESTREL_POISON(block, m_blockBytes);
            --m_taken;
            AllocFailure::blockFreed();
            return;
        }
    }
    AllocBase::_free(block);
}

}  // namespace kestrel
