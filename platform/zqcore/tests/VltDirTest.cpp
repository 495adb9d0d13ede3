// Tests of zqVltDir: the private per-user folder and the job folders inside it.
#include "zqcore/VltDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kestrel/Ptr.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ComponentDoubles.h"

namespace {

// Points TMPDIR at a folder of the test's own for the test's length.
class VltDir : public testing::Test {
protected:
    // The initialisers build on each other: m_base needs m_temp, and both m_tmpdir and m_user need
    // m_base. TMPDIR gets a trailing slash, while the expected m_user path has a single separator,
    // so the tests also cover the joining of the two.
    VltDir()
        : m_base(m_temp.path()), m_tmpdir("TMPDIR", (m_base.string() + "/").c_str()),
          m_user(m_base / ("Veltrane-" + std::to_string(::geteuid()))) {}

    static std::string folderOf(const kestrel::iContext* context) {
        kestrel::WideString folder;
        zqVltDir::GetLocalJobTempDirectory(context, folder);
        return kestrel::test::narrow(folder.c_str());
    }
    // Uses lstat so that a symbolic link is reported as itself, not as its target. The mask keeps
    // only the nine permission bits, and the zeroed struct makes a failed call return 0 rather
    // than garbage.
    static unsigned modeOf(const std::filesystem::path& path) {
        struct stat status {};
        EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
        return status.st_mode & 0777;
    }

    // Members are initialised in declaration order, whatever the constructor's list says, so these
    // four must stay in this sequence.
    kestrel::test::TempFolder m_temp;
    std::filesystem::path m_base;
    kestrel::test::ScopedEnv m_tmpdir;
    std::filesystem::path m_user;
};

TEST_F(VltDir, UserFolderIsMadePrivateUnderTmpdir) {
    kestrel::WideString folder;
    zqVltDir::GetUserTempDirectory(folder);
    EXPECT_EQ(kestrel::test::narrow(folder.c_str()), m_user.string());
    EXPECT_EQ(modeOf(m_user), 0700u);
    zqVltDir::GetUserTempDirectory(folder);  // an existing private folder is used again
}

TEST_F(VltDir, JobFoldersNameOneFolderInsideJobs) {
    struct Case {
        const char16_t* identifier;
        std::string folder;
        const char* proves;
    };
    // Each UTF-16 unit outside the kept set becomes one underscore: in the fourth case the last
    // accented letter and the space after it give the two underscores before the 1.
    const Case cases[] = {
        {u"job-17_a.b", "job-17_a.b", "plain characters stay"},
        {u"../../etc", ".._.._etc", "slashes cannot climb out of jobs"},
        {u"..", "_..", "a name of dots only cannot be the parent"},
        {u"r\u00E9sum\u00E9 1", "r_sum__1", "other characters become _"},
        {u"", "process-" + std::to_string(::getpid()), "an empty identifier falls back to the process"},
    };
    for (const Case& c : cases) {
        kestrel::Ptr<kestrel::iContext> context(kestrel::test::TestContext::make(c.identifier));
        const std::string expected = (m_user / "jobs" / c.folder).string();
        EXPECT_EQ(folderOf(context.get()), expected) << c.proves;
        // Must follow folderOf, whose call creates the folder; modeOf also fails if nothing is
        // there.
        EXPECT_EQ(modeOf(expected), 0700u) << c.proves;
    }
    // A null context must give the same folder as an empty identifier.
    EXPECT_EQ(folderOf(nullptr), (m_user / "jobs" / ("process-" + std::to_string(::getpid()))).string());
}

TEST_F(VltDir, RefusesAFolderSomeoneElseCouldHavePrepared) {
    struct Case {
        void (*prepare)(const std::filesystem::path& user);
        const char* proves;
    };
    const Case cases[] = {
        {[](const std::filesystem::path& user) {
             std::filesystem::create_directory(user);
             // Set explicitly because the umask may narrow the mode that create_directory gives.
             std::filesystem::permissions(user, std::filesystem::perms(0755));
         },
         "a folder open to others"},
        {[](const std::filesystem::path& user) {
             std::filesystem::create_directory(user.string() + ".target");
             // The target is itself private, so only the link can be the cause of the refusal.
             std::filesystem::permissions(user.string() + ".target", std::filesystem::perms(0700));
             std::filesystem::create_directory_symlink(user.string() + ".target", user);
         },
         "a link to a private folder"},
        {[](const std::filesystem::path& user) { std::ofstream(user.string()) << "x"; }, "a plain file"},
    };
    for (const Case& c : cases) {
        // Removes a link but not what it points to, hence the separate removal of the target
        // below.
        std::filesystem::remove_all(m_user);
        c.prepare(m_user);
        kestrel::WideString folder;
        try {
            zqVltDir::GetUserTempDirectory(folder);
            // Records the failure without leaving the loop, so the cleanup and remaining cases
            // still run.
            ADD_FAILURE() << c.proves << ": accepted";
        } catch (const kestrel::Exception& error) {
            // Checks the text so that an unrelated kestrel exception does not pass as a refusal.
            EXPECT_NE(kestrel::test::narrow(error.getErrorMessage(0)).find("is not safe to use"), std::string::npos)
                << c.proves;
        }
        std::filesystem::remove_all(m_user.string() + ".target");
    }
}

}  // namespace
