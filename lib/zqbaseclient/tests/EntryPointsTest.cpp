// The registration entry points: the registration file of the JSON reader, its removal, and
// failures reported as a result rather than an exception.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kestrel/KcmLibraryUtils.h"
#include "kestrel/RegistryFolders.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelTestSupport/LoadedLibrary.h"
#include "zqbaseclient/EntryPoints.h"

namespace {

namespace fs = std::filesystem;

// Registration files go to a temporary classes folder, never to the one beside the build's
// libraries.
class EntryPoints : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = m_folder.path();
        m_classes = m_root / "classes";
        kestrel::setClassesFolder(m_classes.c_str());
    }
    void TearDown() override { kestrel::setClassesFolder(nullptr); }

    kestrel::test::TempFolder m_folder;
    // The program links other component libraries with entry points of the same names, so these
    // are reached through this library's own handle.
    kestrel::test::LoadedLibrary m_library{zqb::libraryIdentifier().c_str()};
    std::int32_t registerServer() const { return m_library.entryPoint("DllRegisterServer")(); }
    std::int32_t unregisterServer() const { return m_library.entryPoint("DllUnregisterServer")(); }

    std::vector<fs::path> registrationFiles() const {
        std::vector<fs::path> files;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(m_classes, ignored)) {
            files.push_back(entry.path());
        }
        return files;
    }

    fs::path m_root;
    fs::path m_classes;
};

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(EntryPoints, LibraryKnowsItsOwnPathFromLoadTime) {
    const std::string path = zqb::libraryIdentifier().isNull() ? "" : zqb::libraryIdentifier().c_str();
    EXPECT_EQ(fs::path(path).filename().string(), "libzqbaseclient.so");
    EXPECT_TRUE(fs::path(path).is_absolute()) << path;
}

TEST_F(EntryPoints, RegisteringWritesTheJsonReaderAsAProxyClassAndUnregisteringRemovesIt) {
    ASSERT_EQ(registerServer(), 0);
    const std::vector<fs::path> files = registrationFiles();
    ASSERT_EQ(files.size(), 1u) << "exactly one class is registered";
    EXPECT_EQ(files[0].filename().string(), "Veltrane.class.JsonReader.xml");
    const std::string expected = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<vlt:class>\r\n") +
                                 "\t<vlt:progid>Veltrane.class.JsonReader</vlt:progid>\r\n" +
                                 "\t<vlt:server proxy=\"true\">" + zqb::libraryIdentifier().c_str() +
                                 "</vlt:server>\r\n" + "\t<vlt:description>CJsonReader</vlt:description>\r\n" +
                                 "</vlt:class>\r\n";
    EXPECT_EQ(contentOf(files[0]), expected);

    EXPECT_EQ(registerServer(), 0) << "registering again rewrites the file";
    EXPECT_EQ(registrationFiles().size(), 1u);

    EXPECT_EQ(unregisterServer(), 0);
    EXPECT_TRUE(registrationFiles().empty());
    EXPECT_EQ(unregisterServer(), 0) << "a file that is gone already is no error";
}

TEST_F(EntryPoints, AFileThatCannotBeWrittenIsReportedAsFailure) {
    // The classes folder would have to lie inside a plain file.
    const fs::path blocker = m_root / "blocker";
    std::ofstream(blocker) << "x";
    kestrel::setClassesFolder((blocker / "classes").c_str());
    EXPECT_EQ(registerServer(), kestrel::RegistrationFailed);
    EXPECT_EQ(static_cast<std::uint32_t>(registerServer()), 0x80004005u);
}

}  // namespace
