// zqReplacingFile: the target changes only at Commit, keeps its permissions, and a discarded or
// failed write leaves neither a changed target nor a temporary file behind.
#include "zqcore/ReplacingFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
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
