// zqSSL as a component library: its registration files, the factory map and the TLS start-up.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kestrel/KcmLibraryUtils.h"
#include "kestrel/RegistryFolders.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelTestSupport/LoadedLibrary.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqSSL/EntryPoints.h"
#include "zqSSL/SslInitializer.h"

namespace {

namespace fs = std::filesystem;

using kestrel::test::contentOf;
using kestrel::test::EntryPoint;

TEST(SslLibrary, TheTlsLibraryIsStartedOnceLoaded) {
    EXPECT_EQ(fs::path(zqSSL::libraryIdentifier().c_str()).filename().string(), "libzqSSL.so");
    EXPECT_TRUE(CSslInitializer::IsInitialized());
    CSslInitializer::Initialize();
    EXPECT_TRUE(CSslInitializer::IsInitialized());
}

TEST(SslLibrary, TheClassTableHasFiveRowsInOrder) {
    const char* const tags[] = {"Veltrane.zqDES.1", "Veltrane.zqHash.1", "Veltrane.zqCrypto.1",
                                "Veltrane.SslSocket.1", "Veltrane.SslInitializer.1"};
    kestrel::CKcmClassInfo info;
    for (int index = 0; index < 5; ++index) {
        ASSERT_TRUE(zqSSL::GetClassInfo(index, info));
        EXPECT_STREQ(info.getProgID().c_str(), tags[index]);
        EXPECT_EQ(info.getFlags(), kestrel::CKcmClassInfo::ProxyRegistration);
    }
    EXPECT_FALSE(zqSSL::GetClassInfo(5, info));
    EXPECT_FALSE(zqSSL::GetClassInfo(-1, info));
}

TEST(SslLibrary, RegisteringWritesFiveFilesAndFillsTheFactoryMapOnce) {
    kestrel::test::TempFolder folder;
    const fs::path classes = folder.path() / "classes";
    kestrel::setClassesFolder(classes.c_str());
    auto files = [&] {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(classes, ignored)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    kestrel::test::LoadedLibrary library(zqSSL::libraryIdentifier().c_str());
    const EntryPoint registerServer = library.entryPoint("DllRegisterServer");
    const EntryPoint unregisterServer = library.entryPoint("DllUnregisterServer");
    ASSERT_NE(registerServer, nullptr);
    ASSERT_NE(unregisterServer, nullptr);

    ASSERT_EQ(registerServer(), kestrel::RegistrationSucceeded);
    const std::vector<std::string> expected = {"Veltrane.SslInitializer.1.xml", "Veltrane.SslSocket.1.xml",
                                               "Veltrane.zqCrypto.1.xml", "Veltrane.zqDES.1.xml",
                                               "Veltrane.zqHash.1.xml"};
    EXPECT_EQ(files(), expected);
    const struct {
        const char* file;
        const char* description;
    } descriptions[] = {
        {"Veltrane.zqDES.1.xml", "High level encryption functions"},
        {"Veltrane.zqHash.1.xml", "Access to hashing algorithms"},
        {"Veltrane.zqCrypto.1.xml", "Generalized wrapper for modern encryption algorithms"},
        {"Veltrane.SslSocket.1.xml", "Socket that utilizes SSL to connect"},
        {"Veltrane.SslInitializer.1.xml", "Initializes OpenSSL"},
    };
    for (const auto& d : descriptions) {
        const std::string text = contentOf(classes / d.file);
        EXPECT_NE(text.find(std::string("<vlt:server proxy=\"true\">") + zqSSL::libraryIdentifier().c_str() +
                            "</vlt:server>"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(std::string("<vlt:description>") + d.description + "</vlt:description>"), std::string::npos)
            << text;
    }

    // The first registration filled the factory map; once it is gone, a second one does not fill
    // it again, so creation through the map finds no map.
    EXPECT_NE(kestrel::test::raised([] { kestrel::CKcmLibraryUtils::CreateClassInstance("Veltrane.zqHash.1"); }), "");
    kestrel::CKcmLibraryUtils::ClearFactoryComponentMap();
    ASSERT_EQ(registerServer(), kestrel::RegistrationSucceeded);
    EXPECT_EQ(kestrel::CKcmLibraryUtils::CreateClassInstance("Veltrane.zqHash.1"), nullptr);

    EXPECT_EQ(unregisterServer(), kestrel::RegistrationSucceeded);
    EXPECT_TRUE(files().empty());
    kestrel::setClassesFolder(nullptr);
}

}  // namespace
