// kestrel::OnFailure: undoes a change when its scope is left by an error; does nothing otherwise.
#pragma once

#include <exception>
#include <utility>

#include "kestrel/Throw.h"

namespace kestrel {

// Made right after the change that it undoes, so that a later step that fails takes the change
// back and a scope that ends normally keeps it:
//
//     m_keys.appendValue(key);
//     OnFailure dropKey([&] { m_keys.remove(m_keys.getSize() - 1); });
//     m_items.appendValue(item);
//
// The scope counts as left by an error when more exceptions are in flight at its end than when
// the guard was made; so a guard used inside a destructor that runs while another error unwinds
// the stack still does nothing when its own scope ends normally.
//
// The undo runs in the guard's destructor while the error unwinds the stack, where nothing may
// throw. Should the undo itself fail, that failure is recorded as suppressed in the guard's
// name, as every guard does ("OnFailure::~OnFailure: ..."), and the error that left the scope
// goes on unchanged: it is the one that says what went wrong.
template <class Undo>
class OnFailure {
public:
    explicit OnFailure(Undo undo)
        : m_undo(std::move(undo)), m_uncaughtAtStart(std::uncaught_exceptions()) {}
    ~OnFailure() {
        if (std::uncaught_exceptions() > m_uncaughtAtStart) {
            guardedDestructor(u"OnFailure", m_undo);
        }
    }
    OnFailure(const OnFailure&) = delete;
    OnFailure& operator=(const OnFailure&) = delete;

private:
    Undo m_undo;
    int m_uncaughtAtStart;
};

// The same promise where the step that may fail is one call: runs body and returns what it
// returns; when an error leaves body, runs undo as OnFailure's destructor does (its own failure
// recorded as suppressed under "OnFailure") and passes the error on unchanged:
//
//     void* block = allocBlock(sizeof(T));
//     return undoOnFailure([&] { freeBlock(block); }, [&] { return new (block) T(); });
//
// Only an error thrown out of body runs the undo, so a call made in a destructor while another
// error unwinds the stack undoes nothing when body returns. The pools, arrays and lists of this
// layer use it on every call: an OnFailure asks the C++ runtime twice per scope how many errors
// are in flight, a call and a thread-local lookup each time, while a catch costs nothing until
// an error comes.
template <class Undo, class Body>
decltype(auto) undoOnFailure(Undo&& undo, Body&& body) {
    try {
        return body();
    } catch (...) {
        guardedDestructor(u"OnFailure", undo);
        throw;
    }
}

}  // namespace kestrel
