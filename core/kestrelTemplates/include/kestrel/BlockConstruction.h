// Objects made and destroyed in blocks of the kestrel allocator, outside the pools: how every pooled
// class makes a new object when its pool is empty, and destroys one the pool does not keep.
#pragma once

#include <new>

#include "kestrel/Throw.h"

namespace kestrel {

// A new object of T in a block of the kestrel allocator, made by T's constructor from args. No block
// throws MemoryException for one object of T's size; a constructor that throws an Exception frees the
// block and passes it on; any other failure frees the block and throws `failure`.
template <class T, class... A>
T* constructInBlock(const char16_t* failure, const A&... args) {
    void* block = allocBlock(sizeof(T));
    if (block == nullptr) {
        throwMemoryException(1, static_cast<int>(sizeof(T)));
    }
    try {
        return ::new (block) T(args...);
    } catch (...) {
        freeBlock(block);
        rethrowAsError(failure);
    }
}

// A new object of T from the C++ heap, for the classes without a pool; no memory for it is reported
// as for the pooled classes, as MemoryException for one object of T's size.
template <class T, class... A>
T* constructWithNew(const A&... args) {
    try {
        return new T(args...);
    } catch (const std::bad_alloc&) {
        throwMemoryException(1, static_cast<int>(sizeof(T)));
    }
}

// Destroys an object made by constructInBlock and frees its block; a null object is left alone.
template <class T>
void destroyInBlock(T* object) {
    if (object != nullptr) {
        object->~T();
        freeBlock(object);
    }
}

}  // namespace kestrel
