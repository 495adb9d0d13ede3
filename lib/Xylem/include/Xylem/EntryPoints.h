// The registration entry points of the Xylem component library.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/LibraryClasses.h"

// Write or remove the registration files of the library's four classes made by tag: the XPath
// parser, the XML reader, the XML writer and the small XML parser. Each answers
// kestrel::RegistrationSucceeded (0), or kestrel::RegistrationFailed (0x80004005) when a
// kestrel::Exception arose; no exception escapes. Other component libraries export the same names:
// a process that has several loaded reaches these through the library's own handle (dlsym).
extern "C" std::int32_t DllRegisterServer();
extern "C" std::int32_t DllUnregisterServer();

namespace Xylem {

// The library's classes, in the order they are bound when it loads; the registered ones carry their
// registration's description.
kestrel::LibraryClasses libraryClasses();

// The path of this library, recorded when it is loaded: the server its registration files name.
const kestrel::NarrowString& libraryIdentifier();

}  // namespace Xylem
