// Tests of zqByteArrayCache; zqCache, which needs real nodes, is tested with the data-node library.
#include "zqcore/Cache.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

// Checks zqByteArrayCache through its records and through the files it holds open in a temporary
// folder. The store's file has no name in that folder, so a directory listing cannot find it; the
// fixture looks through the process's own descriptors instead. Each test gets its own fixture
// object and so its own folder, which keeps files of one test out of the count of another.
class ByteArrayCache : public testing::Test {
protected:
    const std::filesystem::path& folder() const { return m_temp.path(); }

    // The modes of the files open in this process that lie in the folder, named or not.
    std::vector<unsigned> openFileModes() const {
        std::vector<unsigned> modes;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            // With an error code, a descriptor whose link cannot be read is skipped and does not
            // end the walk with an exception.
            std::error_code error;
            const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
            struct stat status {};
            // The added slash keeps a sibling such as "/tmp/ab" from matching "/tmp/a". stat goes
            // through the /proc entry, which reaches the open file even after its name is gone;
            // the link text would not.
            if (!error && target.rfind(folder().string() + "/", 0) == 0 && ::stat(entry.path().c_str(), &status) == 0) {
                modes.push_back(status.st_mode & 07777);
            }
        }
        return modes;
    }

    kestrel::test::TempFolder m_temp;
};

TEST_F(ByteArrayCache, RecordsReadBackByNumberAndLeaveNoFileBehind) {
    zqByteArrayCache cache;
    cache.SetTempDirectory(kestrel::test::widen(folder().string()).c_str());
    const std::string records[] = {"first record", "", std::string(100000, 'x') + "end"};
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cache.Add(records[i].data(), static_cast<std::uint32_t>(records[i].size())), i);
    }
    EXPECT_EQ(cache.GetCount(), 3u);
    // Read out of order, so a Get that merely continued from the last position would fail.
    for (std::uint32_t i : {2u, 0u, 1u}) {
        kestrel::Array<unsigned char> bytes;
        cache.Get(i, bytes);
        ASSERT_EQ(bytes.getSize(), records[i].size()) << "record " << i;
        // The size is tested first because an empty array has no element 0 to take the address of.
        EXPECT_TRUE(bytes.getSize() == 0 || std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize()) ==
                                                 records[i])
            << "record " << i;
    }
    // The store's file has no name in the folder, and only its owner may read it.
    EXPECT_TRUE(std::filesystem::is_empty(folder()));
    // Exactly one open file is expected, whatever the number of records.
    EXPECT_EQ(openFileModes(), std::vector<unsigned>({0600u}));

    kestrel::Array<unsigned char> bytes;
    EXPECT_THROW(cache.Get(3, bytes), kestrel::InvalidIndexException);
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_TRUE(openFileModes().empty()) << "the file goes with the records";
    // Numbering starts again at 0, and the cache is usable after Clear without setting the folder
    // again.
    EXPECT_EQ(cache.Add("again", 5), 0u);
}

TEST_F(ByteArrayCache, AMissingFolderIsReported) {
    zqByteArrayCache cache;
    cache.SetTempDirectory(kestrel::test::widen((folder() / "missing").string()).c_str());
    // The missing folder shows at the first Add, not when it is set, and the failed record is not
    // counted.
    EXPECT_THROW(cache.Add("x", 1), kestrel::Exception);
    EXPECT_EQ(cache.GetCount(), 0u);
}

}  // namespace
