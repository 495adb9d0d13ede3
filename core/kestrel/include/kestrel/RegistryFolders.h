// Where the component registry looks: the library folder, its "classes" folder and the class names
// that may name a registration file.
//
// Registration files live in the folder "classes" beside libkestrel.so, and only component
// libraries in the folder of libkestrel.so itself are loaded through them. Names reach the registry
// from files and messages, so a name is turned into a file name only when it is a plain class name.
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel {

// True for a non-empty name of letters, digits, '.', '_' and '-' that holds no "..": such a name
// cannot leave the classes folder once ".xml" is added to it.
bool isPlainClassName(const char* name);

// The folder that holds libkestrel.so, as a canonical absolute path without a trailing '/'. Throws
// "Failed to get module file name for registration file" when the loader cannot tell.
NarrowString getLibraryFolder();

// The folder of the registration files: the library folder + "/classes", unless tests have put
// another folder in its place.
NarrowString getClassesFolder();

// For tests, which must not write into the classes folder of the build that other tests share:
// registration files are written to and read from `folder` from now on in this process; null goes
// back to the folder beside the library.
void setClassesFolder(const char* folder);

// The canonical path of the library file when it lies directly in the library folder; otherwise an
// empty string (a file that does not exist is in no folder).
NarrowString libraryPathInLibraryFolder(const char* libraryPath);

}  // namespace kestrel
