// kestrel::ObjPtr, the single owner of an object that is handed back with deleteInstance.
//
// Objects of the system are never deleted from outside their class: deleteInstance returns a pooled
// object to its class pool and destroys any other, so this holder gives its object back that way
// when it is reset, given another object or destroyed.
#pragma once

#include <utility>

#include "kestrel/Ptr.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

template <class T>
class ObjPtr {
public:
    ObjPtr() = default;
    explicit ObjPtr(T* object) : m_object(object) {}
    ObjPtr(const ObjPtr&) = delete;
    ObjPtr& operator=(const ObjPtr&) = delete;
    ObjPtr(ObjPtr&& other) noexcept : m_object(other.release()) {}
    virtual ~ObjPtr() {
        guardedDestructor(u"ObjPtr", [this] { giveBack(nullptr); });
    }

    // The object held before is given back; holding it already changes nothing.
    ObjPtr& operator=(T* object) {
        if (object != m_object) {
            giveBack(object);
        }
        return *this;
    }
    ObjPtr& operator=(ObjPtr&& other) {
        if (this != &other) {
            *this = other.release();
        }
        return *this;
    }

    // Gives the object back and leaves the holder empty.
    virtual ObjPtr& reset() {
        giveBack(nullptr);
        return *this;
    }
    // Hands the object out to the caller, who owns it from then on; the holder is left empty.
    T* release() { return std::exchange(m_object, nullptr); }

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
    // The replacement is held before the old object goes, so a failing deleteInstance cannot leave
    // the holder pointing at an object it no longer owns.
    void giveBack(T* replacement) {
        T* old = std::exchange(m_object, replacement);
        if (old != nullptr) {
            old->deleteInstance();
        }
    }

    T* m_object = nullptr;
};

}  // namespace kestrel
