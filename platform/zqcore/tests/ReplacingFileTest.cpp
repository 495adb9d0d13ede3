// zqReplacingFile: the target changes only at Commit, keeps its permissions, and a discarded or
// failed write leaves neither a changed target nor a temporary file behind.
#include "zqcore/ReplacingFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/FileModes.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "zqcore/File.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

class ReplacingFile : public testing::Test {
protected:
    std::filesystem::path target() const { return m_temp.path() / "protocol.xml"; }
    std::u16string wideTarget() const { return kestrel::test::widen(target().string()); }
    std::string content() const {
        std::ifstream in(target(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void writeTarget(const char* text) const { std::ofstream(target(), std::ios::binary) << text; }
    // The names in the folder.
    std::size_t entries() const {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_temp.path())) {
            ++count;
        }
        return count;
    }

    kestrel::test::TempFolder m_temp;
};

TEST_F(ReplacingFile, TheTargetChangesOnlyAtCommitAndKeepsItsPermissions) {
    writeTarget("old");
    ::chmod(target().c_str(), 0640);
    zqReplacingFile file;
    file.Open(wideTarget().c_str());
    file.WriteString("new content");
    file.Flush();
    EXPECT_EQ(content(), "old") << "the target is untouched while the new file is written";
    EXPECT_EQ(entries(), 2u);
    file.Commit();
    EXPECT_EQ(content(), "new content");
    EXPECT_EQ(entries(), 1u) << "the temporary file became the target";
    struct stat status {};
    ASSERT_EQ(::stat(target().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// A new file gets the bits every new file gets under the user's umask, never wider; a replaced file
// keeps its own, which the umask does not narrow; a private file is the owner's alone either way.
// The same for files written in place, with and without ModeOwnerOnly.
TEST_F(ReplacingFile, NewFilesKeepTheUmaskReplacedOnesTheirModeAndPrivateOnesAreTheOwnersAlone) {
    const struct {
        mode_t umask;
        int existing;  // -1: no file there before
        bool ownerOnly;
        int expected;
        const char* proves;
    } rows[] = {
        {022, -1, false, 0644, "new under 022"},
        {077, -1, false, 0600, "new under 077"},
        {002, -1, false, 0664, "new under 002: the umask, not a fixed mode"},
        {022, 0640, false, 0640, "replaced under 022 keeps its mode"},
        {077, 0664, false, 0664, "replaced under 077 keeps its mode"},
        {022, -1, true, 0600, "private new under 022"},
        {000, -1, true, 0600, "private new under 000"},
        {022, 0666, true, 0600, "private replacing a shared file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.proves);
        for (bool inPlace : {false, true}) {
            SCOPED_TRACE(inPlace ? "written in place" : "written beside and renamed");
            std::filesystem::remove(target());
            if (row.existing >= 0) {
                writeTarget("old");
                ::chmod(target().c_str(), static_cast<mode_t>(row.existing));
            }
            const kestrel::test::ScopedUmask mask(row.umask);
            if (inPlace) {
                if (row.existing >= 0 && !row.ownerOnly) {
                    continue;  // a file opened in place keeps its bits by itself
                }
                zqFile file;
                file.Open(wideTarget().c_str(), zqFile::ModeWrite | (row.ownerOnly ? zqFile::ModeOwnerOnly : 0),
                          zqFile::EncodingUTF8, true);
                file.WriteString("new");
                file.Close();
            } else {
                zqReplacingFile file;
                file.Open(wideTarget().c_str(), row.ownerOnly);
                file.WriteString("new");
                file.Commit();
            }
            EXPECT_EQ(content(), "new");
            EXPECT_EQ(kestrel::test::modeOf(target().string()), row.expected);
        }
    }
}

TEST_F(ReplacingFile, AFileLetGoWithoutCommitChangesNothing) {
    writeTarget("old");
    {
        zqReplacingFile file;
        file.Open(wideTarget().c_str());
        file.WriteString("half a docu");
    }
    EXPECT_EQ(content(), "old");
    EXPECT_EQ(entries(), 1u) << "the temporary file is removed";

    zqReplacingFile fresh;
    fresh.Open(kestrel::test::widen((m_temp.path() / "new.xml").string()).c_str());
    fresh.Discard();
    EXPECT_FALSE(std::filesystem::exists(m_temp.path() / "new.xml"));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplacingFile, AFolderThatDoesNotExistFailsAtOpen) {
    zqReplacingFile file;
    const std::u16string path = kestrel::test::widen((m_temp.path() / "missing" / "x.xml").string());
    EXPECT_THROW(file.Open(path.c_str()), kestrel::Exception);
    EXPECT_THROW(file.Commit(), kestrel::Exception);
}

}  // namespace
