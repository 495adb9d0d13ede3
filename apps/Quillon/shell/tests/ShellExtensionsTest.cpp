// Tests of the desktop registration: the filled template, the files installed and removed, the
// default set through xdg-mime (a script of the test's own on PATH), its failure's text.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/model/ClientTempFiles.h"
#include "shell/model/ShellExtensions.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

std::string extensionFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ShellExtensionsFixture : public testing::Test {
protected:
    ShellExtensionsFixture()
        : root(temp.path()),
          m_data("XDG_DATA_HOME", (root / "data").c_str()),
          m_path("PATH", ((root / "tools").string() + ":" + std::getenv("PATH")).c_str()) {
        std::filesystem::create_directories(root / "share" / "veltrane" / "install");
        std::filesystem::create_directories(root / "bin");
        std::filesystem::create_directories(root / "tools");
        std::ofstream(root / "share" / "veltrane" / "install" / ShellExtensions::DesktopEntryName)
            << "[Desktop Entry]\nName=Quillon %VERSION_NUMBER%\nExec=\"%QUILLON_PATH%\" %f\nMimeType=application/x-qnxml;\n";
        CClientTempFiles::InitializeVltDirectory(u"ShellExtensionsTest");
    }
    // xdg-mime as a script that notes its arguments and ends with the code given.
    void fakeXdgMime(int code) {
        const std::filesystem::path script = root / "tools" / "xdg-mime";
        std::ofstream(script) << "#!/bin/sh\necho \"$@\" >> '" << (root / "calls.txt").string() << "'\necho told\nexit "
                              << code << "\n";
        ::chmod(script.c_str(), 0700);
    }
    std::string program() const { return (root / "bin" / "quillon").string(); }

    kestrel::test::TempFolder temp;
    std::filesystem::path root;
    kestrel::test::ScopedEnv m_data;
    kestrel::test::ScopedEnv m_path;
};

TEST_F(ShellExtensionsFixture, RegisteringInstallsTheFilledEntryAndUnregisteringRemovesIt) {
    fakeXdgMime(0);
    ShellExtensions::RegisterExtensions(ShellExtensions::Register, kestrel::WideString(u"20.1.0.2208"), program());
    const std::filesystem::path entry = root / "data" / "applications" / ShellExtensions::DesktopEntryName;
    EXPECT_EQ(extensionFileText(entry), "[Desktop Entry]\nName=Quillon 20.1.0.2208\nExec=\"" + program() +
                                    "\" %f\nMimeType=application/x-qnxml;\n");
    EXPECT_NE(extensionFileText(root / "data" / "mime" / "packages" / "Quillon_Extensions.xml").find("<glob pattern=\"*.qnxml\"/>"),
              std::string::npos);
    EXPECT_EQ(extensionFileText(root / "calls.txt"), "default Quillon_Extensions.desktop application/x-qnxml\n");

    // Unregistering from another copy than the registered one changes nothing: the fake names none.
    ShellExtensions::RegisterExtensions(ShellExtensions::Unregister, kestrel::WideString(u"20.1.0.2208"), program());
    EXPECT_TRUE(std::filesystem::exists(entry));
    ShellExtensions::RegisterShellExtensions(false, kestrel::WideString(u"20.1.0.2208"), program());
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(ShellExtensionsFixture, AFailureOfXdgMimeGivesItsCodeAndOutput) {
    fakeXdgMime(3);
    const std::string error = kestrel::test::raised([&] {
        ShellExtensions::RegisterShellExtensions(true, kestrel::WideString(u"20.1.0.2208"), program());
    });
    EXPECT_EQ(error, "Failed to register extensions with the Shell:\nError code: 3 - told\n \nExecutable not run with "
                     "sufficient (Administrative) privileges?\n");
}

}  // namespace
