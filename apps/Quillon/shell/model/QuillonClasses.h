// QuillonClasses: the designer's classes that are made by their class tags, and their binding.
#pragma once

#include "kestrel/LibraryClasses.h"

namespace QuillonClasses {

// The rows in the order they are bound.
kestrel::LibraryClasses libraryClasses();

// Binds every row to its tag, once for the process; later calls do nothing. The program runs it
// first thing in its main routine, so that creation by tag finds the designer's classes.
void Bind();

}  // namespace QuillonClasses
