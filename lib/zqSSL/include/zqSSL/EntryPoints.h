// The registration entry points of the zqSSL component library and its class table.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/KcmClassInfo.h"
#include "kestrel/LibraryClasses.h"

// Write or remove the registration files of the library's five registered classes: the DES and
// digest classes, the cipher, the TLS socket and the TLS initialiser, each a proxy registration.
// The first call of either in the process also enters the five in the factory map. Each answers
// kestrel::RegistrationSucceeded (0), or kestrel::RegistrationFailed (0x80004005) when a
// kestrel::Exception arose; no exception escapes. Other component libraries export the same names:
// a process that has several loaded reaches these through the library's own handle (dlsym).
extern "C" std::int32_t DllRegisterServer();
extern "C" std::int32_t DllUnregisterServer();

namespace zqSSL {

// The library's classes, in the order they are bound when it loads; the registered ones, first,
// carry their registration's description.
kestrel::LibraryClasses libraryClasses();

// Row `index` (0 to 4) of the class table, the registered classes of the list in order: the tag as
// ProgID, the description and the flags (proxy registration). False for any other index.
bool GetClassInfo(int index, kestrel::CKcmClassInfo& info);

// The path of this library, recorded when it is loaded: the server its registration files name.
const kestrel::NarrowString& libraryIdentifier();

}  // namespace zqSSL
