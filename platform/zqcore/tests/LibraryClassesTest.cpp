// zqcore's list of its classes: the table the library declares and every class bound when it loads,
// so that creation by tag finds them in any process that has the library loaded.
#include <gtest/gtest.h>

#include "kestrelTestSupport/LibraryClassesCheck.h"
#include "kestrelTestSupport/LoadedLibrary.h"
#include "zqcore/LibraryClasses.h"

namespace {

TEST(CoreClasses, TheListIsTheLibrarysClassTable) {
    EXPECT_EQ(kestrel::test::describeLibraryClasses(zqcore::libraryClasses()),
              kestrel::test::contentOf(ZQCORE_TEST_DATA "/LibraryClasses.txt"));
}

TEST(CoreClasses, EveryClassIsBoundAndKeepsItsPool) {
    kestrel::test::expectLibraryClassesBound(zqcore::libraryClasses());
}

}  // namespace
