// The record cache of the core services over the library's own nodes: records go to the cache's
// file in the node's binary form and come back byte for byte.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kestrel/IntegerValue.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/ObjectTransportNode.h"
#include "zqcore/Cache.h"
#include "zqcore/MemoryByteStream.h"

namespace {

using kestrel::iNode;
using kestrel::Ptr;
using Bytes = std::vector<unsigned char>;

Bytes formOf(const iNode* node) {
    kestrel::Array<unsigned char> bytes;
    zqMemoryByteOutputStream out(bytes);
    node->serialize(out);
    Bytes form;
    for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
        form.push_back(bytes[i]);
    }
    return form;
}

Ptr<iNode> record(iNode* made, const char16_t* name) {
    Ptr<iNode> node(made);
    node->setName(name);
    node->getProperties()->define(u"p", kestrel::IntegerValue(7), 0);
    node->getProperties()->define(u"t", u"text", 0);
    node->getInfo()->getMetaData()->define(u"m", u"meta", 0);
    Ptr<iNode> child(CBaseNode::newInstance());
    child->setName(u"child");
    child->getProperties()->define(u"c", u"in the child", 0);
    node->appendChild(child.get());
    return node;
}

class RecordCache : public testing::Test {
protected:
    void SetUp() override {
        m_cache.GetByteArrayCache().SetTempDirectory(kestrel::test::widen(m_folder.path().string()).c_str());
    }

    kestrel::test::TempFolder m_folder;
    zqCache m_cache;
};

TEST_F(RecordCache, RecordsReadBackByteForByteAsTheyWereWhenSaved) {
    Ptr<iNode> records[] = {record(CBaseNode::newInstance(), u"first"),
                            record(CObjectTransportNode::newInstance(), u"second")};
    Bytes saved[2];
    for (int i = 0; i < 2; ++i) {
        saved[i] = formOf(records[i].get());
        m_cache.AddNode(records[i].get());
        m_cache.SaveRecord();
    }
    records[0]->setName(u"changed after saving");
    records[0]->removeChildAt(0);
    EXPECT_EQ(m_cache.GetCount(), 2u);
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.path())) << "the cache's file has no name";

    for (const std::uint32_t i : {1u, 0u}) {
        Ptr<iNode> node;
        m_cache.GetRecord(i);
        m_cache.GetNode(node);
        EXPECT_EQ(node->getClassTag(), records[i]->getClassTag()) << "record " << i;
        EXPECT_NE(node.get(), records[i].get());
        EXPECT_EQ(formOf(node.get()), saved[i]) << "record " << i;
    }
}

TEST_F(RecordCache, TheTreeHandedOutIsChangedInPlaceUntilTheNextRecordIsRead) {
    Ptr<iNode> saved = record(CBaseNode::newInstance(), u"saved");
    const Bytes form = formOf(saved.get());
    m_cache.AddNode(saved.get());
    m_cache.SaveRecord();

    Ptr<iNode> node;
    m_cache.GetRecord(0);
    m_cache.GetNode(node);
    node->setName(u"padded");
    Ptr<iNode> again;
    m_cache.GetNode(again);
    EXPECT_EQ(again.get(), node.get());
    EXPECT_EQ(std::u16string(again->getName()), u"padded");

    m_cache.GetRecord(0);
    m_cache.GetNode(again);
    EXPECT_EQ(formOf(again.get()), form) << "the stored record is not changed by its readers";
}

TEST_F(RecordCache, MisuseIsRefused) {
    EXPECT_THROW(m_cache.SaveRecord(), kestrel::Exception) << "nothing added";
    EXPECT_THROW(m_cache.GetRecord(0), kestrel::InvalidIndexException) << "no records";
    Ptr<iNode> node;
    EXPECT_THROW(m_cache.GetNode(node), kestrel::Exception) << "nothing selected";

    Ptr<iNode> saved = record(CBaseNode::newInstance(), u"saved");
    m_cache.AddNode(saved.get());
    m_cache.SaveRecord();
    m_cache.GetRecord(0);
    EXPECT_THROW(m_cache.GetRecord(1), kestrel::InvalidIndexException);
    EXPECT_THROW(m_cache.GetNode(node), kestrel::Exception) << "a failed read leaves nothing selected";
    m_cache.GetRecord(0);
    m_cache.Clear(nullptr);
    EXPECT_EQ(m_cache.GetCount(), 0u);
    EXPECT_THROW(m_cache.GetNode(node), kestrel::Exception) << "the selection goes with Clear";
}

}  // namespace
