// zqbaseclient's list of its classes and its registration entry points: the table the library
// declares, every class bound when it loads, and the registration file of the JSON reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kestrelTestSupport/LibraryClassesCheck.h"
#include "kestrelTestSupport/LoadedLibrary.h"
#include "zqbaseclient/EntryPoints.h"

namespace {

namespace fs = std::filesystem;

TEST(EntryPoints, LibraryKnowsItsOwnPathFromLoadTime) {
    const std::string path = zqb::libraryIdentifier().isNull() ? "" : zqb::libraryIdentifier().c_str();
    EXPECT_EQ(fs::path(path).filename().string(), "libzqbaseclient.so");
    EXPECT_TRUE(fs::path(path).is_absolute()) << path;
}

TEST(EntryPoints, TheListIsTheLibrarysClassTable) {
    EXPECT_EQ(kestrel::test::describeLibraryClasses(zqb::libraryClasses()),
              kestrel::test::contentOf(ZQB_TEST_DATA "/LibraryClasses.txt"));
}

// So that data naming one of these classes finds it without loading anything.
TEST(EntryPoints, EveryClassIsBoundAndKeepsItsPool) {
    kestrel::test::expectLibraryClassesBound(zqb::libraryClasses());
}

TEST(EntryPoints, RegisteringWritesTheJsonReaderAsAProxyClassAndUnregisteringRemovesIt) {
    kestrel::test::expectLibraryRegistration(zqb::libraryIdentifier().c_str(), zqb::libraryClasses());
}

}  // namespace
