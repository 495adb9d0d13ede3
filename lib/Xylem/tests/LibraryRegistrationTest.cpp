// Xylem's list of its classes: the table the library declares, every class bound when the library
// loads, and the registration files of the four that other deliverables make by tag.
#include <gtest/gtest.h>

#include <filesystem>

#include "Xylem/EntryPoints.h"
#include "kestrel/Class.h"
#include "kestrelCore/Exception.h"
#include "kestrelTestSupport/LibraryClassesCheck.h"
#include "kestrelTestSupport/LoadedLibrary.h"

namespace {

TEST(XylemClasses, TheListIsTheLibrarysClassTable) {
    EXPECT_EQ(kestrel::test::describeLibraryClasses(Xylem::libraryClasses()),
              kestrel::test::contentOf(XYLEM_TEST_DATA "/LibraryClasses.txt"));
}

TEST(XylemClasses, EveryClassIsBoundAndKeepsItsPool) {
    kestrel::test::expectLibraryClassesBound(Xylem::libraryClasses());
}

// The molecule classes named in documents are served outside the system.
TEST(XylemClasses, AMoleculeIsNoClassOfTheLibrary) {
    EXPECT_THROW(kestrel::newInstance("Veltrane.data.Molecule"), kestrel::Exception);
}

TEST(XylemClasses, RegisteringWritesTheFilesOfTheClassesMadeByTagElsewhere) {
    EXPECT_EQ(std::filesystem::path(Xylem::libraryIdentifier().c_str()).filename().string(), "libXylem.so");
    kestrel::test::expectLibraryRegistration(Xylem::libraryIdentifier().c_str(), Xylem::libraryClasses());
}

}  // namespace
