// zqRefCount: the counted holder through which evaluation nodes, statement lists and script
// variables are shared, and makeRef, which makes an object straight into one.
#pragma once

#include <memory>
#include <new>
#include <utility>

#include "kestrelCore/ExceptionKinds.h"

// The standard shared pointer is the counted record: its count is always atomic, which costs
// little and keeps holders safe whether or not the core's thread safety is switched on.
template <class T>
using zqRefCount = std::shared_ptr<T>;

// How the system's containers clear a holder slot they keep but no longer use: the object is let
// go. Found by argument-dependent lookup through the held class.
template <class T>
void resetSlot(zqRefCount<T>& slot) {
    slot.reset();
}

// A new T in a holder of its own; a failed allocation is the system's memory failure for one T.
template <class T, class... A>
zqRefCount<T> makeRef(A&&... args) {
    try {
        return std::make_shared<T>(std::forward<A>(args)...);
    } catch (const std::bad_alloc&) {
        throw kestrel::MemoryException(1, static_cast<int>(sizeof(T)));
    }
}
