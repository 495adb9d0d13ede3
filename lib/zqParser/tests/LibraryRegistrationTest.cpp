// Tests of zqParser as a component library: its classes made by tag once it is loaded, the pools of
// the parameter classes, and the registration files its entry points write and remove.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kestrel/KcmLibraryUtils.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/RegistryFolders.h"
#include "kestrel/iContext.h"
#include "kestrel/iParameter.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelTestSupport/LoadedLibrary.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqParser/EntryPoints.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"

namespace {

namespace fs = std::filesystem;

using kestrel::test::contentOf;
using kestrel::test::EntryPoint;

TEST(LibraryRegistration, LoadedLibraryMakesItsClassesByTag) {
    EXPECT_EQ(fs::path(zqParser::libraryIdentifier().c_str()).filename().string(), "libzqParser.so");
    kestrel::test::LoadedLibrary library(zqParser::libraryIdentifier().c_str());
    ASSERT_TRUE(library.isOpen()) << ::dlerror();

    kestrel::ObjPtr<kestrel::Object> collection(kestrel::newInstance(u"Veltrane.data.ParameterCollection"));
    const auto* parameters = static_cast<const kestrel::iPropertyCollection*>(
        collection->findAs(kestrel::iPropertyCollection::Tag()));
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(parameters->getSize(), 0u);
    EXPECT_NE(collection->findAs(kestrel::iParameterCollection::Tag()), nullptr);

    kestrel::ObjPtr<kestrel::Object> context(kestrel::newInstance(u"Veltrane.data.ValidationContext"));
    EXPECT_NE(context->findAs(kestrel::iContext::Tag()), nullptr);
}

TEST(LibraryRegistration, AParameterBeyondAThousandIdleOnesIsDestroyed) {
    auto& pool = CParameter::m_class();
    pool.ClearPool(false);
    std::vector<CParameter*> taken;
    for (int i = 0; i < 1001; ++i) {
        taken.push_back(CParameter::newInstance());
    }
    for (CParameter* parameter : taken) {
        parameter->deleteInstance();
    }
    EXPECT_EQ(pool.getIdleCount(), 1000u);
    pool.ClearPool(false);
    EXPECT_EQ(pool.getIdleCount(), 0u);
}

TEST(LibraryRegistration, CollectionsAreAlwaysPooledButNotWhileReferenced) {
    auto& pool = CParameterCollection::m_class();
    pool.ClearPool(false);
    std::vector<CParameterCollection*> taken;
    for (int i = 0; i < 1001; ++i) {
        taken.push_back(CParameterCollection::newInstance());
    }
    for (CParameterCollection* collection : taken) {
        collection->deleteInstance();
    }
    EXPECT_EQ(pool.getIdleCount(), 1001u);
    pool.ClearPool(false);

    kestrel::Ptr<CParameterCollection> held(CParameterCollection::newInstance());
    EXPECT_EQ(kestrel::test::raised([&] { held->deleteInstance(); }),
              "Tried to deleteInstance() an object with nonzero ref count: 1\n");
}

// Registration files go to a temporary classes folder, never to the one beside the build's
// libraries.
class LibraryEntryPoints : public ::testing::Test {
protected:
    void SetUp() override {
        m_classes = m_folder.path() / "classes";
        kestrel::setClassesFolder(m_classes.c_str());
    }
    void TearDown() override { kestrel::setClassesFolder(nullptr); }

    std::vector<std::string> registrationFiles() const {
        std::vector<std::string> files;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(m_classes, ignored)) {
            files.push_back(entry.path().filename().string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    kestrel::test::TempFolder m_folder;
    fs::path m_classes;
};

TEST_F(LibraryEntryPoints, RegisteringWritesFourFilesAndUnregisteringRemovesThem) {
    kestrel::test::LoadedLibrary library(zqParser::libraryIdentifier().c_str());
    ASSERT_TRUE(library.isOpen()) << ::dlerror();
    const EntryPoint registerServer = library.entryPoint("DllRegisterServer");
    const EntryPoint unregisterServer = library.entryPoint("DllUnregisterServer");
    ASSERT_NE(registerServer, nullptr);
    ASSERT_NE(unregisterServer, nullptr);

    ASSERT_EQ(registerServer(), kestrel::RegistrationSucceeded);
    const std::vector<std::string> expected = {
        "Veltrane.data.ExpressionParser.xml", "Veltrane.data.Parameter.xml", "Veltrane.data.ParameterCollection.xml",
        "Veltrane.data.ValidationContext.xml"};
    EXPECT_EQ(registrationFiles(), expected);
    const std::string text = contentOf(m_classes / "Veltrane.data.ValidationContext.xml");
    EXPECT_NE(text.find(std::string("<vlt:server proxy=\"true\">") + zqParser::libraryIdentifier().c_str() +
                        "</vlt:server>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<vlt:description>Validation Context</vlt:description>"), std::string::npos) << text;

    EXPECT_EQ(unregisterServer(), kestrel::RegistrationSucceeded);
    EXPECT_TRUE(registrationFiles().empty());

    // A classes folder that would have to lie inside a plain file cannot be written.
    const fs::path blocker = m_folder.path() / "blocker";
    std::ofstream(blocker) << "x";
    kestrel::setClassesFolder((blocker / "classes").c_str());
    EXPECT_EQ(static_cast<std::uint32_t>(registerServer()), 0x80004005u);
}

}  // namespace
