// kestrel::Ptr, the counted pointer to objects and interfaces that have addRef and release.
//
// A new reference is added before the old one is dropped, so assigning the object already held is
// safe. The count is reached through the object's own addRef and release, which also finds a
// counted base that is virtual.
#pragma once

#include <utility>

#include "kestrel/Throw.h"

namespace kestrel {

template <class T>
class Ptr {
public:
    Ptr() = default;
    Ptr(T* object) : m_object(object) { addRefTo(m_object); }
    Ptr(const Ptr& other) : m_object(other.m_object) { addRefTo(m_object); }
    Ptr(Ptr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~Ptr() {
        guardedDestructor(u"Ptr", [this] { releaseHeld(nullptr); });
    }

    Ptr& operator=(T* object) {
        addRefTo(object);
        releaseHeld(object);
        return *this;
    }
    Ptr& operator=(const Ptr& other) { return *this = other.m_object; }
    // The reference moves over; only the one held before is released.
    Ptr& operator=(Ptr&& other) {
        if (this != &other) {
            releaseHeld(std::exchange(other.m_object, nullptr));
        }
        return *this;
    }

    // Throw "Cannot dereference a NULL pointer" when null.
    T* operator->() const { return &operator*(); }
    T& operator*() const {
        if (m_object == nullptr) {
            throwNullDereference();
        }
        return *m_object;
    }
    T* get() const { return m_object; }

private:
    static void addRefTo(T* object) {
        if (object != nullptr) {
            object->addRef();
        }
    }

    // The new pointer is stored before the old object is released, so that whatever the release
    // sets off finds this pointer already holding its new object.
    void releaseHeld(T* replacement) {
        T* old = std::exchange(m_object, replacement);
        if (old != nullptr) {
            old->release();
        }
    }

    T* m_object = nullptr;
};

// A counted pointer cut off from an array lets its object go.
template <class T>
void resetSlot(Ptr<T>& slot) {
    slot = nullptr;
}

}  // namespace kestrel
