// The catch protocol written once: run a method's body and apply the two handlers with the
// class and method names, so that no method repeats the two catch blocks. guardedDestructor, which
// the header templates use too, comes from kestrel/Throw.h.
#pragma once

#include "kestrel/Throw.h"
#include "kestrelCore/Exception.h"

namespace kestrel {

// An error passes on with this class and method added to its stack; a foreign one becomes a
// severe kestrel::Exception named after them. The error goes on as the same object (`throw;`),
// never as a copy: it keeps its kind, and a failure that crosses n methods costs n lines, not a
// copy of the growing stack at each of them.
template <class Body>
decltype(auto) guarded(const char16_t* cls, const char16_t* method, Body&& body) {
    try {
        return body();
    } catch (Exception& e) {
        e.appendCaughtAndThrownClass(cls, method);
        throw;
    } catch (...) {
        Exception::throwSevereClass(cls, method);
    }
}

// The same for a function whose errors name only itself ("where: Quillon exception rethrown").
template <class Body>
decltype(auto) guarded(const char16_t* where, Body&& body) {
    try {
        return body();
    } catch (Exception& e) {
        e.appendMessage(kexCatchAndThrowKestrel, where);
        throw;
    } catch (...) {
        Exception::throwSevere(where);
    }
}

// The error ends here: it is recorded as caught and false is returned.
template <class Body>
bool guardedCatch(const char16_t* cls, const char16_t* method, Body&& body) {
    try {
        body();
        return true;
    } catch (Exception& e) {
        e.catchClass(cls, method);
    } catch (...) {
        Exception::catchSevereClass(cls, method);
    }
    return false;
}

}  // namespace kestrel
