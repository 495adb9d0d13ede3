// The registration entry points of the XylemClient component library.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/LibraryClasses.h"

// The library registers no class: its classes are reached by linking it, and their class objects
// exist once it is loaded. So these write and remove no registration file; each answers
// kestrel::RegistrationSucceeded (0), or kestrel::RegistrationFailed (0x80004005) when a
// kestrel::Exception arose; no exception escapes. Other component libraries export the same names:
// a process that has several loaded reaches these through the library's own handle (dlsym).
extern "C" std::int32_t DllRegisterServer();
extern "C" std::int32_t DllUnregisterServer();

namespace XylemClient {

// The library's classes, in the order they are bound when it loads.
kestrel::LibraryClasses libraryClasses();

// The path of this library, recorded when it is loaded.
const kestrel::NarrowString& libraryIdentifier();

}  // namespace XylemClient
