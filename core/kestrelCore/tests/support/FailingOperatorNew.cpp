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

void* allocate(std::size_t size) noexcept {
    if (kestrel::AllocFailure::allocationFails()) {
        return nullptr;
    }
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        kestrel::AllocFailure::blockFreed();
    }
    return block;
}

void* allocateOrThrow(std::size_t size) {
    void* block = allocate(size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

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
