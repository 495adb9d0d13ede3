// The registration entry points of the zqbaseclient component library.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/LibraryClasses.h"

// Write or remove the registration file of the library's one registered class, the JSON reader
// (VLT_JSONReaderTag). Each answers kestrel::RegistrationSucceeded (0), or
// kestrel::RegistrationFailed (0x80004005) when a kestrel::Exception arose; no exception escapes.
extern "C" std::int32_t DllRegisterServer();
extern "C" std::int32_t DllUnregisterServer();

namespace zqb {

// The library's classes, in the order they are bound when it loads; the registered one carries its
// registration's description.
kestrel::LibraryClasses libraryClasses();

// The path of this library, recorded when it is loaded: the server its registration files name.
const kestrel::NarrowString& libraryIdentifier();

}  // namespace zqb
