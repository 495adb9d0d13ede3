// Tests of CClientTempFiles: the root's name, the start-up clean-up that keeps recovery folders and
// the starting program's own files, links that are removed and never followed, and owners' folders.
#include "core/model/ClientTempFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using kestrel::test::narrow;
using kestrel::test::widen;

void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// Points the user's temporary folder into a folder of the test's own.
class ClientTempFiles : public testing::Test {
protected:
    ClientTempFiles() : m_tmpdir("TMPDIR", m_temp.path().c_str()) {
        CClientTempFiles::InitializeVltDirectory(u"Quillon");
        m_root = rootPath();
    }
    static fs::path rootPath() {
        kestrel::WideString root;
        CClientTempFiles::GetTemporaryFilePath(root);
        return narrow(root.c_str());
    }
    // Lets the file system's clock pass the files made so far, then starts the instance anew.
    static void startInstance() {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        CClientTempFiles::InitializeVltDirectory(u"Quillon");
    }

    kestrel::test::TempFolder m_temp;
    kestrel::test::ScopedEnv m_tmpdir;
    kestrel::test::TempFolder m_outside;
    fs::path m_root;
};

TEST_F(ClientTempFiles, RootIsTheProductFolderInTheUsersPrivateFolder) {
    EXPECT_EQ(m_root, m_temp.path() / ("Veltrane-" + std::to_string(::geteuid())) / "veltrane" / "Quillon");
    struct stat status {};
    ASSERT_EQ(::lstat(m_root.parent_path().parent_path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_FALSE(fs::exists(m_root)) << "the root is made by its users";
}

TEST_F(ClientTempFiles, StartupCleanupKeepsRecoveryFoldersAtAnyDepthAndNothingElse) {
    touch(m_root / "20.1.0" / "recovery" / "session" / "protocol.qnxml");
    touch(m_root / "20.1.0" / "undostack" / "1.xml");
    touch(m_root / "job-7" / "run" / "recovery" / "state.xml");
    touch(m_root / "job-7" / "run" / "output.txt");
    touch(m_root / "Recovery" / "other-case.xml");
    touch(m_root / "installer.bin");
    touch(m_root / "recovery");  // a file of that name is no recovery folder
    startInstance();

    CClientTempFiles::CleanupAll();

    EXPECT_TRUE(fs::exists(m_root / "20.1.0" / "recovery" / "session" / "protocol.qnxml"));
    EXPECT_TRUE(fs::exists(m_root / "job-7" / "run" / "recovery" / "state.xml"));
    for (const char* gone : {"20.1.0/undostack", "job-7/run/output.txt", "Recovery", "installer.bin", "recovery"}) {
        EXPECT_FALSE(fs::exists(m_root / gone)) << gone;
    }
    EXPECT_TRUE(fs::exists(m_root)) << "the root itself stays";
}

TEST_F(ClientTempFiles, LinksAreRemovedNeverFollowed) {
    touch(m_outside.path() / "target" / "precious.txt");
    touch(m_outside.path() / "single.txt");
    fs::create_directories(m_root / "deep");
    fs::create_directory_symlink(m_outside.path() / "target", m_root / "folder-link");
    fs::create_symlink(m_outside.path() / "single.txt", m_root / "deep" / "file-link");
    fs::create_directory_symlink(m_outside.path() / "target", m_root / "recovery");  // a link, not a folder
    startInstance();

    CClientTempFiles::CleanupAll();

    EXPECT_FALSE(fs::is_symlink(m_root / "folder-link"));
    EXPECT_FALSE(fs::is_symlink(m_root / "recovery"));
    EXPECT_FALSE(fs::exists(m_root / "deep"));
    EXPECT_TRUE(fs::exists(m_outside.path() / "target" / "precious.txt"));
    EXPECT_TRUE(fs::exists(m_outside.path() / "single.txt"));
}

TEST_F(ClientTempFiles, FilesTheStartingProgramMakesOutliveTheStartupCleanup) {
    touch(m_root / "20.1.0" / "undostack" / "old.xml");
    touch(m_root / "old.txt");
    startInstance();
    touch(m_root / "20.1.0" / "undostack" / "new.xml");
    touch(m_root / "fresh" / "download.bin");

    CClientTempFiles::CleanupAll();

    EXPECT_TRUE(fs::exists(m_root / "20.1.0" / "undostack" / "new.xml"));
    EXPECT_TRUE(fs::exists(m_root / "fresh" / "download.bin"));
    EXPECT_FALSE(fs::exists(m_root / "20.1.0" / "undostack" / "old.xml"));
    EXPECT_FALSE(fs::exists(m_root / "old.txt"));
}

TEST_F(ClientTempFiles, MissingRootCleansToNothing) {
    CClientTempFiles::CleanupAll();
    EXPECT_FALSE(fs::exists(m_root));
    EXPECT_TRUE(CClientTempFiles::CleanupDirectory(widen(m_root.string()).c_str(), true));
}

TEST_F(ClientTempFiles, OwnersFoldersGoWithTheOwnerInOrderKeepingRecovery) {
    touch(m_root / "jobs" / "a" / "out.txt");
    touch(m_root / "jobs" / "b" / "recovery" / "kept.xml");
    touch(m_root / "jobs" / "c" / "out.txt");
    {
        CClientTempFiles owner;
        owner.AddDirectory(u"jobs", u"a");
        owner.AddDirectory(u"jobs", u"b");
        owner.AddDirectory(u"jobs", u"missing");
        touch(m_root / "jobs" / "a" / "made-after-registering.txt");  // owners' folders have no age rule
    }
    EXPECT_FALSE(fs::exists(m_root / "jobs" / "a"));
    EXPECT_TRUE(fs::exists(m_root / "jobs" / "b" / "recovery" / "kept.xml"));
    EXPECT_TRUE(fs::exists(m_root / "jobs" / "c" / "out.txt"));
}

// A file that cannot be deleted: a folder its user may not write to. Root may write anywhere, so
// there the check runs as nobody in a child process.
TEST_F(ClientTempFiles, FileThatCannotBeDeletedFailsTheCleanupAndKeepsItsFolders) {
    const fs::path folder = m_root / "run";
    touch(folder / "plain.txt");
    touch(folder / "locked" / "in-use.txt");
    touch(folder / "other" / "loose.txt");
    for (const fs::path& p : {folder, folder / "other"}) {
        fs::permissions(p, fs::perms::all);
    }
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EXIT(
        {
            // From inside the root, so that nobody need not pass the folders above it.
            if (::chdir(m_root.c_str()) != 0 ||
                (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))) {
                std::_Exit(2);
            }
            std::_Exit(CClientTempFiles::CleanupDirectory(u"run", true) ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::exists(folder / "locked" / "in-use.txt"));
    EXPECT_FALSE(fs::exists(folder / "plain.txt")) << "the rest is deleted";
    EXPECT_FALSE(fs::exists(folder / "other"));
    fs::permissions(folder / "locked", fs::perms::owner_all);
}

TEST(ClientTempFilesFirstUse, RootAskedForBeforeInitialisingEndsInABracedGuidThatStays) {
    // A process of its own, started afresh: the root is process-wide state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kestrel::WideString first;
            kestrel::WideString second;
            CClientTempFiles::GetTemporaryFilePath(first);
            CClientTempFiles::GetTemporaryFilePath(second);
            const std::string path = narrow(first.c_str());
            const std::regex guid(".*/veltrane/\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
            std::_Exit(std::regex_match(path, guid) && first == second ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
