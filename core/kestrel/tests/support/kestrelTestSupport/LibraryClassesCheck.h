// The checks that every library's list of its classes gets in that library's tests: the list as
// text for a fixture, every class bound and keeping its pool, and the registration files its entry
// points write.
#pragma once

#include <string>

#include "kestrel/LibraryClasses.h"

namespace kestrel::test {

// One line per row, in list order: the tag, the pool ("abstract", "no pool", "pool" without a limit,
// "pool N"), and for a registered row its description, separated by tabs.
std::string describeLibraryClasses(LibraryClasses classes);

// Whether expectLibraryClassesBound makes instances: not for classes whose construction reaches
// out (a service client reads the server's configuration when it is made).
enum class Instances { Made, NotMade };

// For every row: its class object is bound to its tag, and an abstract class refuses creation by
// the tag. With instances made, creation by the tag gives an object of that tag, and taking objects
// of a pooled class and handing them back leaves as many idle as its pool keeps.
void expectLibraryClassesBound(LibraryClasses classes, Instances instances = Instances::Made);

// The library at `libraryPath` registers into a temporary classes folder: its entry points write
// exactly the files of the registered rows, each naming the library as the proxy server with the
// row's description, write them again, remove them all (and find nothing to remove a second time),
// and report a folder that cannot be written as RegistrationFailed.
void expectLibraryRegistration(const char* libraryPath, LibraryClasses classes);

}  // namespace kestrel::test
