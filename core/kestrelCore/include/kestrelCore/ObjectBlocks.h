// kestrel::ObjectBlocks: blocks of one size for the objects of one class, carved from chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace kestrel {

// The objects of a class whose pool keeps only so many idle ones. A large run of them, made and let
// go together (a collection of ten thousand parameters read back and dropped), went one block of
// the C library each: made, each searched for among the scattered blocks the last run left, and
// let go beyond the pool's limit, each merged back one by one. Here the blocks of a run are cut one
// after another from chunks of a few dozen, so that making one is a few steps under a lock and the
// objects of a run lie together in memory in the order they were made; a freed block serves the
// next object of its chunk.
//
// A chunk goes back to the C library once its last block is freed, so that a run let go gives its
// memory back, except one empty chunk kept for the next object, so that an object made and dropped
// again and again at a chunk's edge does not make and free the chunk each time.
//
// Each block counts as one allocation of the allocation-failure switch (AllocFailure), as a block
// of AllocBase does, so the failure-path tests fail the blocks as they fail any other allocation.
// Under AddressSanitizer a block is poisoned while it is free, so that a use after its object was
// destroyed is reported as it would be for a block of the C library. Safe from any thread.
class ObjectBlocks {
public:
    // Blocks of objectBytes bytes, aligned as std::max_align_t.
    explicit ObjectBlocks(std::size_t objectBytes);
    // Frees the empty chunk kept; a chunk with a block still taken stays, as its block does.
    ~ObjectBlocks();
    ObjectBlocks(const ObjectBlocks&) = delete;
    ObjectBlocks& operator=(const ObjectBlocks&) = delete;

    // A block, or null when none can be had.
    void* take();
    // Gives back a block that take answered; null changes nothing.
    void give(void* block);

    // The size of a chunk, and how many blocks it holds.
    std::size_t chunkBytes() const { return m_chunkBytes; }
    std::size_t blocksPerChunk() const { return m_blocksPerChunk; }

private:
    struct Chunk;

    static Chunk* chunkOf(void* block);
    Chunk* newChunk();
    void* cut(Chunk* chunk, std::size_t index);
    void open(Chunk* chunk);
    void close(Chunk* chunk);

    std::size_t m_blockBytes;
    std::size_t m_chunkBytes;
    std::size_t m_blocksPerChunk;
    std::mutex m_lock;
    // The chunks with a block free or never yet taken, most recently opened first.
    Chunk* m_open = nullptr;
    Chunk* m_spare = nullptr;
};

}  // namespace kestrel
