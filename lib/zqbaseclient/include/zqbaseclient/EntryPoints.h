// The registration entry points of the zqbaseclient component library.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

// Write or remove the registration file of the library's one registered class, the JSON reader
// "Veltrane.class.JsonReader". Each answers kestrel::RegistrationSucceeded (0), or
// kestrel::RegistrationFailed (0x80004005) when a kestrel::Exception arose; no exception escapes.
extern "C" std::int32_t DllRegisterServer();
extern "C" std::int32_t DllUnregisterServer();

namespace zqb {

// The path of this library, recorded when it is loaded: the server its registration files name.
const kestrel::NarrowString& libraryIdentifier();

}  // namespace zqb
