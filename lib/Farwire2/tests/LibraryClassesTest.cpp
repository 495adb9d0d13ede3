// Farwire2's list of its classes: the table the library declares and every class bound when it
// loads. (Its registration files are checked from a program that does not link it:
// LibraryRegistrationTest.cpp.)
#include <gtest/gtest.h>

#include "Farwire2/EntryPoints.h"
#include "kestrelTestSupport/LibraryClassesCheck.h"
#include "kestrelTestSupport/LoadedLibrary.h"

namespace {

TEST(Farwire2Classes, TheListIsTheLibrarysClassTable) {
    EXPECT_EQ(kestrel::test::describeLibraryClasses(Farwire2::libraryClasses()),
              kestrel::test::contentOf(FARWIRE2_TEST_DATA "/LibraryClasses.txt"));
}

// The service clients read the server's configuration when they are made, retrying a server that
// does not answer, so only the binding is checked here; the clients' own tests make them against
// the stand-in.
TEST(Farwire2Classes, EveryClassIsBound) {
    kestrel::test::expectLibraryClassesBound(Farwire2::libraryClasses(), kestrel::test::Instances::NotMade);
}

}  // namespace
