// Farwire2 as a component library, seen from a program that does not link it: its entry points
// write the registration files of the classes other deliverables make by tag, and creation by tag
// loads the library through those files.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/RegistryFolders.h"
#include "kestrel/iSoap.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/LoadedLibrary.h"
#include "kestrelTestSupport/RegisteredLibrary.h"

namespace {

namespace fs = std::filesystem;

using kestrel::test::contentOf;
using kestrel::test::filesIn;

// The fixture with the library's path in place of its "@LIBRARY@".
std::string expectedFile(const std::string& name, const std::string& library) {
    std::string text = contentOf(fs::path(FARWIRE2_TEST_DATA) / "classes" / name);
    const std::string marker = "@LIBRARY@";
    const std::size_t at = text.find(marker);
    return at == std::string::npos ? "(no marker in the fixture)" : text.replace(at, marker.size(), library);
}

bool isLoaded(const std::string& library) {
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) {
        ::dlclose(handle);
    }
    return handle != nullptr;
}

TEST(Farwire2Registration, ItsFilesLetAProgramThatDoesNotLinkItMakeItsClassesByTag) {
    const std::string library = fs::canonical(kestrel::test::buildFile("../lib/libFarwire2.so")).string();
    ASSERT_FALSE(isLoaded(library));
    // Registered by its own entry point in a child process, so that this one has still not loaded
    // the library when it creates by tag.
    const kestrel::test::RegisteredLibrary registered("libFarwire2.so");
    const fs::path classes = registered.classesFolder();
    const std::vector<std::string> expected = {"Veltrane.CRunnerSoap.1.xml", "Veltrane.iLocatorSoapImpl.1.xml"};
    ASSERT_EQ(filesIn(classes), expected);
    for (const std::string& name : expected) {
        EXPECT_EQ(contentOf(classes / name), expectedFile(name, library)) << name;
    }
    ASSERT_FALSE(isLoaded(library));

    kestrel::ObjPtr<kestrel::Object> runner(kestrel::newInstance(kestrel::kRunnerSoapClassTag));
    EXPECT_TRUE(isLoaded(library)) << "loaded through its registration file";
    EXPECT_NE(runner->getAs(kestrel::iRunnerSoap::Tag()), nullptr);

    kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(VLT_iLocatorSoapImplClassTag));
    auto* locator = static_cast<kestrel::iLocatorSoap*>(made->getAs(kestrel::iLocatorSoap::Tag()));
    ASSERT_NE(locator, nullptr);
    kestrel::WideString address;
    EXPECT_EQ(kestrel::test::raised([&] { locator->GetHWAddress(address); }),
              "Endpoint is not initialized, you must call RemoteInitialize() first");
    EXPECT_EQ(kestrel::test::raised([] { kestrel::newInstance("Veltrane.CSoapBase.1"); }),
              "It is invalid to create an interface instance: Veltrane.CSoapBase.1");

    // Registering again writes the same files; unregistering removes them.
    kestrel::test::LoadedLibrary loaded(library.c_str());
    const kestrel::test::EntryPoint registerServer = loaded.entryPoint("DllRegisterServer");
    const kestrel::test::EntryPoint unregisterServer = loaded.entryPoint("DllUnregisterServer");
    ASSERT_NE(registerServer, nullptr);
    ASSERT_NE(unregisterServer, nullptr);
    fs::remove_all(classes);
    ASSERT_EQ(registerServer(), kestrel::RegistrationSucceeded);
    EXPECT_EQ(filesIn(classes), expected);
    EXPECT_EQ(unregisterServer(), kestrel::RegistrationSucceeded);
    EXPECT_TRUE(filesIn(classes).empty());

    // A classes folder that would have to lie inside a plain file cannot be written.
    const kestrel::test::TempFolder folder;
    const fs::path blocker = folder.path() / "blocker";
    std::ofstream(blocker) << "x";
    kestrel::setClassesFolder((blocker / "classes").c_str());
    EXPECT_EQ(static_cast<std::uint32_t>(registerServer()), 0x80004005u);
    kestrel::setClassesFolder(nullptr);
}

}  // namespace
