// The test programs' operator new and delete: the heap, with the allocation-failure switch consulted.
//
// Standard containers and `new T` do not go through AllocBase, so a failure-path test that fails
// "every allocation" needs these too. They live in the test support library, which only the test
// programs link; the libraries themselves keep the standard operators. The switch is off unless a
// test turns it on, and then only on the calling thread.
#include <cstdlib>
#include <new>

#include "kestrelCore/AllocBase.h"

namespace {

// The heap's own alignment when alignment is 0. A class that asks for more (a block that begins a
// cache line) gets it from aligned_alloc, with the size rounded up to a multiple of the alignment,
// as aligned_alloc wants.
void* allocate(std::size_t size, std::size_t alignment = 0) noexcept {
    if (kestrel::AllocFailure::allocationFails()) {
        return nullptr;
    }
    const std::size_t bytes = size == 0 ? 1 : size;
    void* block = alignment == 0 ? std::malloc(bytes)
                                 : std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
    if (block == nullptr) {
        kestrel::AllocFailure::blockFreed();
    }
    return block;
}

void* allocateOrThrow(std::size_t size, std::size_t alignment = 0) {
    void* block = allocate(size, alignment);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

std::size_t bytesOf(std::align_val_t alignment) { return static_cast<std::size_t>(alignment); }

void release(void* block) noexcept {
    if (block != nullptr) {
        kestrel::AllocFailure::blockFreed();
        std::free(block);
    }
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }

void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }

void* operator new(std::size_t size, std::align_val_t alignment) { return allocateOrThrow(size, bytesOf(alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateOrThrow(size, bytesOf(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate(size, bytesOf(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate(size, bytesOf(alignment));
}

void operator delete(void* block, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
