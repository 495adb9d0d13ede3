// Tests of zqByteArrayCache and zqCache.
#include "zqcore/Cache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "TreeDoubles.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

class ByteArrayCache : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zqcoreTests.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path m_folder;
};

TEST_F(ByteArrayCache, RecordsReadBackByNumberAndLeaveNoFileBehind) {
    zqByteArrayCache cache;
    cache.SetTempDirectory(kestrel::test::widen(m_folder.string()).c_str());
    const std::string records[] = {"first record", "", std::string(100000, 'x') + "end"};
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cache.Add(records[i].data(), static_cast<std::uint32_t>(records[i].size())), i);
    }
    EXPECT_EQ(cache.GetCount(), 3u);
    for (std::uint32_t i : {2u, 0u, 1u}) {
        kestrel::Array<unsigned char> bytes;
        cache.Get(i, bytes);
        ASSERT_EQ(bytes.getSize(), records[i].size()) << "record " << i;
        EXPECT_TRUE(bytes.getSize() == 0 || std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize()) ==
                                                 records[i])
            << "record " << i;
    }
    // The store's file has no name in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(m_folder));

    kestrel::Array<unsigned char> bytes;
    EXPECT_THROW(cache.Get(3, bytes), kestrel::InvalidIndexException);
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_EQ(cache.Add("again", 5), 0u);
}

TEST_F(ByteArrayCache, AMissingFolderIsReported) {
    zqByteArrayCache cache;
    cache.SetTempDirectory(kestrel::test::widen((m_folder / "missing").string()).c_str());
    EXPECT_THROW(cache.Add("x", 1), kestrel::Exception);
    EXPECT_EQ(cache.GetCount(), 0u);
}

TEST(Cache, SavedRecordsAreCopiesHandedBackForChangingInPlace) {
    zqCache cache;
    kestrel::Ptr<zqtest::TreeNode> record(new zqtest::TreeNode(u"record"));
    record->addChild(u"a");
    for (const char16_t* name : {u"first", u"second"}) {
        record->setName(name);
        cache.AddNode(record.get());
        cache.SaveRecord();
    }
    record->setName(u"changed after saving");
    EXPECT_EQ(cache.GetCount(), 2u);

    kestrel::Ptr<kestrel::iNode> node;
    cache.GetRecord(1);
    cache.GetNode(node);
    EXPECT_EQ(std::u16string(node->getName()), u"second");
    ASSERT_EQ(node->getNumberOfChildren(), 1u);
    EXPECT_EQ(std::u16string(node->getChildAt(0)->getName()), u"a");
    node->setName(u"padded");

    kestrel::Ptr<kestrel::iNode> again;
    cache.GetNode(again);
    EXPECT_EQ(again.get(), node.get());
    EXPECT_EQ(std::u16string(again->getName()), u"padded");

    cache.GetRecord(0);
    cache.GetNode(node);
    EXPECT_EQ(std::u16string(node->getName()), u"first");
}

TEST(Cache, MisuseIsRefused) {
    zqCache cache;
    EXPECT_THROW(cache.SaveRecord(), kestrel::Exception) << "nothing added";
    EXPECT_THROW(cache.GetRecord(0), kestrel::InvalidIndexException) << "no records";
    kestrel::Ptr<kestrel::iNode> node;
    EXPECT_THROW(cache.GetNode(node), kestrel::Exception) << "nothing selected";

    kestrel::Ptr<zqtest::TreeNode> record(new zqtest::TreeNode(u"record"));
    cache.AddNode(record.get());
    cache.SaveRecord();
    cache.GetRecord(0);
    cache.Clear(nullptr);
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_THROW(cache.GetNode(node), kestrel::Exception) << "the selection goes with Clear";
}

}  // namespace
