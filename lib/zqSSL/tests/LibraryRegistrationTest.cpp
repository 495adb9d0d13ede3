// zqSSL as a component library: its list of its classes, its registration files, the factory map
// and the TLS start-up.
#include <gtest/gtest.h>

#include <filesystem>

#include "kestrel/Constants.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrel/RegistryFolders.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/LibraryClassesCheck.h"
#include "kestrelTestSupport/LoadedLibrary.h"
#include "zqSSL/EntryPoints.h"
#include "zqSSL/SslInitializer.h"

namespace {

namespace fs = std::filesystem;

using kestrel::test::EntryPoint;

TEST(SslLibrary, TheTlsLibraryIsStartedOnceLoaded) {
    EXPECT_EQ(fs::path(zqSSL::libraryIdentifier().c_str()).filename().string(), "libzqSSL.so");
    EXPECT_TRUE(CSslInitializer::IsInitialized());
    CSslInitializer::Initialize();
    EXPECT_TRUE(CSslInitializer::IsInitialized());
}

TEST(SslLibrary, TheListIsTheLibrarysClassTable) {
    EXPECT_EQ(kestrel::test::describeLibraryClasses(zqSSL::libraryClasses()),
              kestrel::test::contentOf(ZQSSL_TEST_DATA "/LibraryClasses.txt"));
}

TEST(SslLibrary, EveryClassIsBoundAndKeepsItsPool) {
    kestrel::test::expectLibraryClassesBound(zqSSL::libraryClasses());
}

// GetClassInfo answers the registered rows of the list, in order.
TEST(SslLibrary, TheClassTableHasTheFiveRegisteredRowsInOrder) {
    kestrel::CKcmClassInfo info;
    int index = 0;
    for (const kestrel::LibraryClass& row : zqSSL::libraryClasses()) {
        if (row.description == nullptr) {
            continue;
        }
        ASSERT_TRUE(zqSSL::GetClassInfo(index, info)) << index;
        EXPECT_STREQ(info.getProgID().c_str(), row.tag().getName());
        EXPECT_STREQ(info.getDescription().c_str(), row.description);
        EXPECT_EQ(info.getFlags(), kestrel::CKcmClassInfo::ProxyRegistration);
        ++index;
    }
    EXPECT_EQ(index, 5);
    EXPECT_FALSE(zqSSL::GetClassInfo(5, info));
    EXPECT_FALSE(zqSSL::GetClassInfo(-1, info));
}

TEST(SslLibrary, RegisteringWritesTheFilesOfTheFiveRegisteredClasses) {
    kestrel::test::expectLibraryRegistration(zqSSL::libraryIdentifier().c_str(), zqSSL::libraryClasses());
}

TEST(SslLibrary, TheFirstRegistrationFillsTheFactoryMapOnce) {
    kestrel::test::TempFolder folder;
    kestrel::setClassesFolder((folder.path() / "classes").c_str());
    kestrel::test::LoadedLibrary library(zqSSL::libraryIdentifier().c_str());
    const EntryPoint registerServer = library.entryPoint("DllRegisterServer");
    ASSERT_NE(registerServer, nullptr);

    // Once the map that the first registration filled is gone, a second one does not fill it
    // again, so creation through the map finds no map.
    ASSERT_EQ(registerServer(), kestrel::RegistrationSucceeded);
    EXPECT_NE(kestrel::test::raised([] { kestrel::CKcmLibraryUtils::CreateClassInstance(VLT_zqHashClassTag); }), "");
    kestrel::CKcmLibraryUtils::ClearFactoryComponentMap();
    ASSERT_EQ(registerServer(), kestrel::RegistrationSucceeded);
    EXPECT_EQ(kestrel::CKcmLibraryUtils::CreateClassInstance(VLT_zqHashClassTag), nullptr);
    kestrel::setClassesFolder(nullptr);
}

}  // namespace
