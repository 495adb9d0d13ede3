// CQNFileUtils: file names made safe, and a file's write permission changed with its failures logged.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "shell/model/FileUtils.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::test::narrow;
using kestrel::test::widen;

// Checks the two jobs of CQNFileUtils: replacing characters that a file name must not hold, and
// switching a file between read-only and writable. The name is changed in place. The permission
// tests work on real files in a temporary folder and read the mode back from the file system, or
// look for the failure in the error log.
TEST(FileUtils, SanitizeReplacesEachUnsafeCharacter) {
    const struct {
        const char16_t* name;
        const char16_t* replacement;
        bool spacesToo;
        const char* expected;
    } cases[] = {
        {u"a b:c", u"_", true, "a_b_c"},            // the blank too
        {u"a b:c", u"_", false, "a b_c"},           // the blank stays
        {u"\\/:*?\"<>|", u"-", false, "---------"},  // every unsafe character
        {u"a|b", u"", false, "ab"},                 // an empty replacement removes them
        {u"", u"_", true, ""},                      // nothing to do
    };
    for (const auto& c : cases) {
        kestrel::WideString name(c.name);
        CQNFileUtils::SanitizeFileName(name, c.replacement, c.spacesToo);
        EXPECT_EQ(narrow(name.c_str()), c.expected) << narrow(c.name);
    }
}

mode_t modeOf(const std::string& path) {
    // Starts as zeros, so a failed stat makes the method return 0, which matches no mode expected
    // below.
    struct stat status {};
    ::stat(path.c_str(), &status);
    // Drops the bits for the kind of file and keeps the nine permission bits.
    return status.st_mode & 0777;
}

TEST(FileUtils, PermissionsAddTheOwnersWriteBitOrRemoveEveryWriteBit) {
    const kestrel::test::TempFolder folder;
    const std::string path = (folder.path() / "diff.txt").string();
    // The mode is set explicitly after the file is made, so the process's umask has no say in the
    // starting value.
    std::ofstream(path) << "text";
    ::chmod(path.c_str(), 0666);
    EXPECT_TRUE(CQNFileUtils::ChangeFilePermission(widen(path).c_str(), CQNFileUtils::ModeReadOnly));
    // Read-only clears all three write bits: 0666 without 0222 is 0444.
    EXPECT_EQ(modeOf(path), 0444u);
    EXPECT_TRUE(CQNFileUtils::ChangeFilePermission(widen(path).c_str(), CQNFileUtils::ModeWritable));
    // Writable adds the owner's bit alone: 0444 with 0200 is 0644, so going there and back does
    // not restore 0666.
    EXPECT_EQ(modeOf(path), 0644u);
    EXPECT_FALSE(CQNFileUtils::ChangeFilePermission(u"", CQNFileUtils::ModeReadOnly));
}

TEST(FileUtils, AMissingFileIsLoggedAndAnswersFalse) {
    const kestrel::test::TempFolder folder;
    const std::string path = (folder.path() / "gone.txt").string();
    // Emptied first, so a line found below comes from this call and not from an earlier test.
    kestrel::test::clearErrorLog();
    EXPECT_FALSE(CQNFileUtils::ChangeFilePermission(widen(path).c_str(), CQNFileUtils::ModeReadOnly));
    const std::string expected =
        "Changing the file " + path + " to read-only mode failed: the specified file could not be found.";
    bool logged = false;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        // The message is searched for inside each line, as a log line may hold more than the
        // message.
        logged = logged || line.find(expected) != std::string::npos;
    }
    EXPECT_TRUE(logged) << expected;
}

}  // namespace
