// The program registered for protocol documents: the Exec line's program, the desktop entry found in
// the data folders, and the whole question asked of an xdg-mime of the test's own on PATH.
#include <sys/stat.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "shell/model/RegisteredExecutable.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::test::narrow;

void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(RegisteredExecutable, TheProgramIsTheFirstWordOfTheExecLine) {
    struct Case {
        const char* exec;
        bool found;
        const char* program;
    };
    const Case cases[] = {
        {"/usr/bin/quillon %f", true, "/usr/bin/quillon"},
        {"quillon", true, "quillon"},                                       // a name found on PATH
        {"\"/opt/Veltrane Client/quillon\" %F", true, "/opt/Veltrane Client/quillon"},  // quoted, with a space
        {"\"/opt/a\\\"b/quillon\" %f", true, "/opt/a\"b/quillon"},          // an escaped quote
        {"\"/opt/unclosed %f", false, ""},
        {"   ", false, ""},
    };
    for (const Case& c : cases) {
        std::string program = "unchanged";
        EXPECT_EQ(RegisteredExecutable::ProgramOfExec(c.exec, program), c.found) << c.exec;
        EXPECT_EQ(program, c.found ? c.program : "unchanged") << c.exec;
    }
}

class DesktopEntries : public testing::Test {
protected:
    DesktopEntries()
        : m_home("XDG_DATA_HOME", (m_temp.path() / "home").c_str()),
          m_dirs("XDG_DATA_DIRS", (m_temp.path() / "system").c_str()),
          m_path("PATH", (m_temp.path() / "bin").c_str()) {}

    // Only the test's own tools are on PATH. An xdg-mime that names the entry for the protocol type and nothing for any other.
    void fakeXdgMime(const std::string& entry) {
        const std::filesystem::path script = m_temp.path() / "bin" / "xdg-mime";
        write(script, "#!/bin/sh\n[ \"$1 $2 $3\" = \"query default application/x-qnxml\" ] && echo '" + entry +
                          "'\nexit 0\n");
        ::chmod(script.c_str(), 0755);
    }

    kestrel::test::TempFolder m_temp;
    kestrel::test::ScopedEnv m_home;
    kestrel::test::ScopedEnv m_dirs;
    kestrel::test::ScopedEnv m_path;
};

TEST_F(DesktopEntries, TheUsersEntryComesBeforeTheSystemsAndGivesItsProgram) {
    write(m_temp.path() / "system/applications/quillon.desktop",
          "[Desktop Entry]\nName=System\nExec=/usr/bin/quillon %f\n");
    write(m_temp.path() / "home/applications/quillon.desktop",
          "[Desktop Action New]\nExec=/wrong\n[Desktop Entry]\nName=User\nExec = \"/home/u/Quillon Client/quillon\" %f\n");
    fakeXdgMime("quillon.desktop");
    kestrel::WideString path;
    ASSERT_TRUE(RegisteredExecutable::Get(path));
    EXPECT_EQ(narrow(path.c_str()), "/home/u/Quillon Client/quillon");

    std::string file;
    EXPECT_FALSE(RegisteredExecutable::FindDesktopFile("../applications/quillon.desktop", file));
    EXPECT_FALSE(RegisteredExecutable::FindDesktopFile("", file));
}

TEST_F(DesktopEntries, NothingRegisteredOrNoToolAnswersFalse) {
    kestrel::WideString path(u"unchanged");
    EXPECT_FALSE(RegisteredExecutable::Get(path));  // no xdg-mime on PATH
    fakeXdgMime("");
    EXPECT_FALSE(RegisteredExecutable::Get(path));  // no default application
    fakeXdgMime("missing.desktop");
    EXPECT_FALSE(RegisteredExecutable::Get(path));  // an entry that is not there
    write(m_temp.path() / "system/applications/noexec.desktop", "[Desktop Entry]\nName=No program\n");
    fakeXdgMime("noexec.desktop");
    EXPECT_FALSE(RegisteredExecutable::Get(path));
    EXPECT_EQ(narrow(path.c_str()), "unchanged");
}

}  // namespace
