// kestrel::createInstance and its companions: creation by tag of classes that no loaded library
// has bound, through the registration files and the component libraries they name.
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel {

class ClassTag;
class DynamicObject;

// Reads the registration of the tag's class, loads the library that serves it and returns the
// object that the library's factory function "DllCreateInstance" makes, or null. Null also when
// loading the library bound the class to its tag (a proxy registration, the form every library of
// the system uses): the caller then looks the tag up again. No registration, a library outside the
// library folder and a library that does not load give null with a warning; the library loaded is
// never unloaded.
//
// The tag may be one that ClassTag::lookup gave for a name no library has declared (identifier -1,
// carrying the asked name): such a name comes from a file or a message, and it is neither
// registered here nor used for a file unless it is a plain class name.
DynamicObject* createInstance(const ClassTag& tag);
// The same for a name, which is looked up, never registered.
DynamicObject* createInstance(const char* name);

// Whether the class has a registration file.
bool isClassNameRegistered(const char* name);

// Reads the class's registration: the server path goes into serverPath and the answer is true when
// the registration is not a proxy. A registration that cannot be read empties serverPath and gives
// false.
bool ServerPathFromClassName(const ClassTag& tag, WideString& serverPath);

}  // namespace kestrel
