// zqRefCount: the counted holder through which evaluation nodes, statement lists and script
// variables are shared, and makeRef, which makes an object straight into one.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "kestrel/Object.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/ExceptionKinds.h"

// The system's counted pointer over the system's counted objects (nodes, lists, variables and the
// variable array all are kestrel::CountedObject), with what the parser asks of a holder besides: a
// holder of a node converts to one of the node's base, and holders test and compare as the
// pointers they hold.
template <class T>
class zqRefCount : public kestrel::Ptr<T> {
public:
    zqRefCount() = default;
    zqRefCount(std::nullptr_t) {}
    // Explicit, so that no raw pointer becomes a holder (and is let go with it) by accident.
    explicit zqRefCount(T* object) : kestrel::Ptr<T>(object) {}
    template <class U, std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>, int> = 0>
    zqRefCount(const zqRefCount<U>& other) : kestrel::Ptr<T>(other.get()) {}

    using kestrel::Ptr<T>::operator=;

    explicit operator bool() const { return this->get() != nullptr; }

    template <class U>
    friend bool operator==(const zqRefCount& a, const zqRefCount<U>& b) {
        return a.get() == b.get();
    }
    friend bool operator==(const zqRefCount& a, std::nullptr_t) { return a.get() == nullptr; }
};

// How the system's containers clear a holder slot they keep but no longer use: the object is let
// go. Found by argument-dependent lookup through the held class.
template <class T>
void resetSlot(zqRefCount<T>& slot) {
    slot = nullptr;
}

// A new T in a holder of its own, or in a holder of its base Holder: made straight into the holder
// the caller keeps, the object's count is stepped once, not again by a conversion between holders.
// A failed allocation is the system's memory failure for one T.
template <class T, class Holder = T, class... A>
zqRefCount<Holder> makeRef(A&&... args) {
    T* made = nullptr;
    try {
        made = new T(std::forward<A>(args)...);
    } catch (const std::bad_alloc&) {
        throw kestrel::MemoryException(1, static_cast<int>(sizeof(T)));
    }
    return zqRefCount<Holder>(made);
}
