// XylemClient's list of its classes: the table the library declares and every class bound when it
// loads. (Registering it writes no file: ProtocolDiffUtilitiesTest.cpp.)
#include <gtest/gtest.h>

#include "XylemClient/EntryPoints.h"
#include "kestrelTestSupport/LibraryClassesCheck.h"
#include "kestrelTestSupport/LoadedLibrary.h"

namespace {

TEST(XylemClientClasses, TheListIsTheLibrarysClassTable) {
    EXPECT_EQ(kestrel::test::describeLibraryClasses(XylemClient::libraryClasses()),
              kestrel::test::contentOf(XYLEMCLIENT_TEST_DATA "/LibraryClasses.txt"));
}

TEST(XylemClientClasses, EveryClassIsBoundAndKeepsItsPool) {
    kestrel::test::expectLibraryClassesBound(XylemClient::libraryClasses());
}

}  // namespace
