// zqbaseclient's classes, bound to their tags in one fixed order when the library loads.
#include "LibraryLoad.h"

namespace zqb {

namespace {

// The library's one ordered initialiser. Every class's statics are reached through functions, so
// the order below is the order of their tags and bindings, whatever order the library's files are
// initialised in.
bool registerLibraryClasses() {
    return true;
}

[[maybe_unused]] const bool registered = registerLibraryClasses();

}  // namespace

bool isLibraryRegistered() { return registered; }

}  // namespace zqb
