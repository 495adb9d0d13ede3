// kestrel::ObjectBlocks, kestrel::KeptBlocks: blocks of one size for the objects of one class, carved
// from chunks.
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

// The objects of a class whose pool keeps every object it made (no limit): they are made in runs as
// the largest tree yet is built and then live on in the pool. One block of the C library each cost
// its header (a property of 88 bytes took 96, a value of 24 took 32) and lay between the blocks of
// every other class made at the time, so that a tree's objects of one class, which are made and let
// go in one order, were spread over more lines than their own bytes fill. Here they are cut one
// after another from chunks of their class, with no word between them, aligned only as the class
// needs. A block given back serves the next object; the chunks go back to the C library only when
// these blocks go and none is taken. Chunks grow from a few blocks to a few hundred, so that a class
// with few objects keeps little.
//
// An object of the class may also have been made by new, outside its pool, and handed to the pool
// to be destroyed: give knows its own blocks by the chunks they lie in and frees any other as
// AllocBase::_free does.
//
// Each block counts as one allocation of the allocation-failure switch, and under AddressSanitizer
// a free block is poisoned, as for ObjectBlocks. Safe from any thread.
class KeptBlocks {
public:
    // Blocks of objectBytes bytes (at least a pointer's), aligned as alignment (at most as
    // std::max_align_t).
    KeptBlocks(std::size_t objectBytes, std::size_t alignment);
    // Frees the chunks when no block is taken; otherwise they stay, as the objects in them do.
    ~KeptBlocks();
    KeptBlocks(const KeptBlocks&) = delete;
    KeptBlocks& operator=(const KeptBlocks&) = delete;

    // A block, or null when none can be had.
    void* take();
    // Gives back a block that take answered, or frees a block of AllocBase; null changes nothing.
    void give(void* block);

private:
    struct Chunk;

    Chunk* newChunk();
    bool enter(Chunk* chunk);
    bool isOwn(const void* block) const;

    std::size_t m_blockBytes;
    std::size_t m_firstBlock;
    std::mutex m_lock;
    // Every chunk, in the order of their addresses; memory of the C library, as the chunks are.
    Chunk** m_chunks = nullptr;
    std::size_t m_chunkCount = 0;
    std::size_t m_chunkRoom = 0;
    // Blocks are cut from the newest chunk until it is full.
    Chunk* m_newest = nullptr;
    std::size_t m_carved = 0;
    std::size_t m_taken = 0;
    // The blocks given back, each holding the next at its start.
    void* m_free = nullptr;
};

}  // namespace kestrel
