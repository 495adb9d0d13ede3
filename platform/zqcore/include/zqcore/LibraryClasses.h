// zqcore's list of its classes (kestrel/LibraryClasses.h).
#pragma once

#include "kestrel/LibraryClasses.h"

namespace zqcore {

// The library's classes, in the order they are bound when it loads.
kestrel::LibraryClasses libraryClasses();

}  // namespace zqcore
