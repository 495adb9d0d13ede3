// kestrel::MemPtr, the single owner of a plain object in a block of the kestrel allocator, and
// kestrel::ObjectDeallocator, its default policy for making and disposing of such objects.
#pragma once

#include <new>
#include <type_traits>
#include <utility>

#include "kestrel/OnFailure.h"
#include "kestrel/Ptr.h"
#include "kestrel/Throw.h"

namespace kestrel {

// Objects live in blocks of the kestrel allocator (AllocBase), so that every deliverable frees them
// in the heap that made them.
template <class T>
struct ObjectDeallocator {
    // A new object in its own block; MemoryException (1, size) when no block can be had.
    template <class... A>
    static T* allocate(A&&... args) {
        void* block = allocBlock(sizeof(T));
        if (block == nullptr) {
            throwMemoryException(1, static_cast<int>(sizeof(T)));
        }
        return undoOnFailure([&] { freeBlock(block); }, [&] { return new (block) T(std::forward<A>(args)...); });
    }

    // Destroys the object and frees its block. An object held through a base class is freed from
    // the start of its whole object, which is where its block begins.
    static void deallocate(T* object) {
        void* block = object;
        if constexpr (std::is_polymorphic_v<T>) {
            block = dynamic_cast<void*>(object);
        }
        object->~T();
        freeBlock(block);
    }
};

template <class T, class Deallocator = ObjectDeallocator<T>>
class MemPtr {
public:
    MemPtr() = default;
    // Takes ownership of an object that Deallocator can dispose of.
    explicit MemPtr(T* object) : m_object(object) {}
    MemPtr(const MemPtr&) = delete;
    MemPtr& operator=(const MemPtr&) = delete;
    MemPtr(MemPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~MemPtr() {
        guardedDestructor(u"MemPtr", [this] { dispose(nullptr); });
    }

    // The object held before is destroyed; holding it already changes nothing.
    MemPtr& operator=(T* object) {
        if (object != m_object) {
            dispose(object);
        }
        return *this;
    }
    MemPtr& operator=(MemPtr&& other) {
        if (this != &other) {
            *this = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }

    // Destroys the object and leaves the holder empty.
    void reset() { dispose(nullptr); }

    // Throw "Cannot dereference a NULL pointer" when empty.
    T* operator->() const { return &operator*(); }
    T& operator*() const {
        if (m_object == nullptr) {
            throwNullDereference();
        }
        return *m_object;
    }
    T* get() const { return m_object; }

private:
    void dispose(T* replacement) {
        T* old = std::exchange(m_object, replacement);
        if (old != nullptr) {
            Deallocator::deallocate(old);
        }
    }

    T* m_object = nullptr;
};

}  // namespace kestrel
