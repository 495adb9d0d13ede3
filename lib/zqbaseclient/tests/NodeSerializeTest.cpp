// The binary form of data nodes: exact bytes, round trips over mixed node classes, older and
// refused versions, and hostile streams.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "kestrel/ByteStream.h"
#include "kestrel/Class.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/BaseNode.h"
#include "zqcore/MemoryByteStream.h"
#include "zqbaseclientTestSupport/DataTestSupport.h"

namespace {

using zqtest::bytesOf;
using zqtest::makeBaseNode;
using kestrel::Ptr;
using kestrel::iNode;
using kestrel::test::narrow;
using Bytes = std::vector<unsigned char>;

// ---- A second node class: its own header in front of the node data.

class HeaderNode final : public NodeImpl<HeaderNode, iNode>, public kestrel::PooledObject {
    KESTREL_CLASS(HeaderNode, -1)

    static constexpr std::int32_t kHeader = 4242;

    HeaderNode() = default;
    HeaderNode(const HeaderNode& other) : CountedObject(other), NodeImpl(), PooledObject() {
        AssignFrom(static_cast<const CNodeImplBase&>(other), true);
    }
    HeaderNode& operator=(const HeaderNode& other) {
        AssignFrom(static_cast<const CNodeImplBase&>(other), true);
        return *this;
    }

    void serialize(kestrel::iByteOutputStream& out) const override {
        out.writeInt(kHeader);
        SerializeNode(out, true);
    }
    void deserialize(kestrel::iByteInputStream& in) override {
        std::int32_t header = 0;
        in.readInt(header);
        if (header != kHeader) {
            throw kestrel::Exception(u"bad header %d", header);
        }
        DeserializeNode(in, true);
    }
    void onActivate() override { OnActivateDefault(); }
    void onDeactivate() override {
        OnDeactivateDefault();
        CleanOutNodeData(true);
    }

private:
    ~HeaderNode() override = default;
};

KESTREL_DEFINE_CLASS(HeaderNode, "Veltrane.test.HeaderNode", iNode)

// ---- Bytes

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

Bytes hex(std::initializer_list<int> values) {
    Bytes out;
    for (const int value : values) {
        out.push_back(static_cast<unsigned char>(value));
    }
    return out;
}

// The characters of a text as they are, without a count.
Bytes raw(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Reads bytes into the node; answers the first message of the failure, or "" when none, and checks
// that a successful read took every byte.
std::string readInto(kestrel::Object& node, const Bytes& bytes) {
    zqMemoryByteInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    try {
        node.deserialize(in);
    } catch (const kestrel::Exception& e) {
        return narrow(e.what());
    }
    EXPECT_EQ(in.bytesRemaining(), 0) << "every byte read";
    return "";
}

// The pieces of the forms: the class version 9095, node data version 127, the tag texts of the
// two node classes and the empty collection (collection 100, storage 27390, byte 1, count 0).
const Bytes kClassVersion = hex({0x02, 0x87, 0x23});
const Bytes kDataVersion = hex({0x01, 0x7F});
const Bytes kBaseNodeTag = hex({0x01, 0x17}) + raw("Veltrane.data.BaseNode");
const Bytes kHeaderNodeTag = hex({0x01, 0x19}) + raw("Veltrane.test.HeaderNode");
const Bytes kHeaderNodeHeader = hex({0x02, 0x92, 0x10});
const Bytes kEmptyCollection = hex({0x01, 0x64, 0x02, 0xFE, 0x6A, 0x01, 0x00});
// Local name and prefix never derived: two null texts.
const Bytes kNoParts = hex({0x00, 0x00});
// No name at all: three null texts.
const Bytes kNoName = hex({0x00, 0x00, 0x00});
const Bytes kNoProperties = hex({0x00});
const Bytes kNoChildren = hex({0x00});
const Bytes kNoMetadata = hex({0x00});

TEST(NodeSerialize, FreshNodeWritesItsNameAndEmptyFields) {
    Ptr<CBaseNode> node(CBaseNode::newInstance());
    const Bytes expected = kClassVersion + kDataVersion + hex({0x20}) + raw("generic") + kNoParts + kNoProperties +
                           kNoChildren + kNoMetadata;
    EXPECT_EQ(kestrel::test::hexText(bytesOf(*node)), kestrel::test::hexText(expected));

    node->getProperties();
    const Bytes withCollection = kClassVersion + kDataVersion + hex({0x20}) + raw("generic") + kNoParts + hex({0x01}) +
                                 kEmptyCollection + kNoChildren + kNoMetadata;
    EXPECT_EQ(kestrel::test::hexText(bytesOf(*node)), kestrel::test::hexText(withCollection)) << "an empty collection is still written";
}

// root (empty collection, metadata flags 5) -> [x:a, b (a HeaderNode) -> [leaf]].
Ptr<CBaseNode> makeMixedTree() {
    HeaderNode::m_class();
    Ptr<CBaseNode> root = makeBaseNode(u"root");
    root->getProperties();
    root->getInfo()->getMetaDataFlags().setWord(5);
    root->appendChild(makeBaseNode(u"x:a").get());
    Ptr<iNode> b(HeaderNode::newInstance());
    b->setName(u"b");
    root->appendChild(b.get());
    b->appendChild(makeBaseNode(u"leaf").get());
    return root;
}

const Bytes kMixedTree =
    kClassVersion + kDataVersion + hex({0x14}) + raw("root") + kNoParts + hex({0x01}) + kEmptyCollection +
    hex({0x08}) +                                                               // two children
    kBaseNodeTag + kClassVersion + kDataVersion + hex({0x10}) + raw("x:a") + kNoParts + kNoProperties + kNoChildren +
    kNoMetadata +                                                               // x:a
    kHeaderNodeTag + kHeaderNodeHeader + kDataVersion + hex({0x08}) + raw("b") + kNoParts + kNoProperties +
    hex({0x04}) +                                                               // b, one child
    kBaseNodeTag + kClassVersion + kDataVersion + hex({0x14}) + raw("leaf") + kNoParts + kNoProperties + kNoChildren +
    kNoMetadata +                                                               // leaf
    kNoMetadata +                                                               // b's metadata
    hex({0x14});                                                                // root's metadata flags 5

TEST(NodeSerialize, MixedTreeRoundTripsWithIdenticalBytes) {
    Ptr<CBaseNode> root = makeMixedTree();
    const Bytes bytes = bytesOf(*root);
    EXPECT_EQ(kestrel::test::hexText(bytes), kestrel::test::hexText(kMixedTree));

    Ptr<CBaseNode> read(CBaseNode::newInstance());
    ASSERT_EQ(readInto(*read, bytes), "");
    EXPECT_EQ(kestrel::test::hexText(bytesOf(*read)), kestrel::test::hexText(bytes));
    EXPECT_EQ(narrow(read->getName()), "root");
    ASSERT_EQ(read->getNumberOfChildren(), 2u);
    iNode* b = read->getChildAt(1);
    EXPECT_EQ(b->getClassTag(), HeaderNode::Tag()) << "each child is made of its own class";
    EXPECT_EQ(read->getChildAt(0)->getClassTag(), CBaseNode::Tag());
    EXPECT_EQ(narrow(read->getChildAt(0)->getNamePrefix()), "x");
    EXPECT_EQ(b->findParent(), read.get());
    ASSERT_EQ(b->getNumberOfChildren(), 1u);
    EXPECT_EQ(b->getChildAt(0)->findParent(), b);
    EXPECT_EQ(b->getChildAt(0)->getRefCount(), 1u) << "each child is counted once, by its parent";
    ASSERT_NE(read->findInfo(), nullptr);
    EXPECT_EQ(read->findInfo()->getMetaDataFlags().getWord(), 5u);
}

// Values, properties, metadata lists and a transport node inside the tree travel too.
TEST(NodeSerialize, FilledTreeRoundTripsWithIdenticalBytes) {
    Ptr<CBaseNode> root = makeMixedTree();
    iNode* b = root->getChildAt(1);
    iNode* leaf = b->getChildAt(0);
    leaf->setValue(kestrel::StringValue(u"text"));
    leaf->getProperties()->define(u"count", kestrel::IntegerValue(3), 0u);
    b->getInfo()->getMetaData()->define(u"unit", u"mm", 0u);
    kestrel::ObjPtr<kestrel::Object> transport(kestrel::newInstance("Veltrane.data.ObjectTransportNode"));
    auto* transportNode = static_cast<iNode*>(transport->getAs(iNode::Tag()));
    transport.release();
    b->appendChild(transportNode);
    transportNode->appendChild(makeBaseNode(u"inner").get());

    const Bytes bytes = bytesOf(*root);
    Ptr<CBaseNode> read(CBaseNode::newInstance());
    ASSERT_EQ(readInto(*read, bytes), "");
    EXPECT_EQ(kestrel::test::hexText(bytesOf(*read)), kestrel::test::hexText(bytes));
    const iNode* readLeaf = read->getChildAt(1)->getChildAt(0);
    kestrel::WideString text;
    readLeaf->getValue().getString(text);
    EXPECT_EQ(narrow(text.c_str()), "text");
    EXPECT_EQ(readLeaf->getProperties()->find(u"count")->getValue().getInteger(), 3);
    EXPECT_EQ(read->getChildAt(1)->getChildAt(1)->getClassTag().getName(),
              std::string("Veltrane.data.ObjectTransportNode"));
    EXPECT_EQ(narrow(read->getChildAt(1)->getChildAt(1)->getChildAt(0)->getName()), "inner");
}

TEST(NodeSerialize, ReadingReplacesTheContentButKeepsTheParent) {
    Ptr<CBaseNode> parent = makeBaseNode(u"parent");
    Ptr<CBaseNode> node = makeBaseNode(u"old");
    parent->appendChild(node.get());
    node->appendChild(makeBaseNode(u"old-child").get());
    node->getProperties()->define(u"p", u"1", 0u);
    Ptr<iNode> oldChild(node->getChildAt(0));

    const Bytes bytes = kClassVersion + kDataVersion + hex({0x08}) + raw("n") + kNoParts + kNoProperties +
                        kNoChildren + kNoMetadata;
    ASSERT_EQ(readInto(*node, bytes), "");
    EXPECT_EQ(narrow(node->getName()), "n");
    EXPECT_FALSE(node->hasChildren());
    EXPECT_FALSE(node->hasProperties());
    EXPECT_EQ(node->findParent(), parent.get());
    EXPECT_EQ(oldChild->findParent(), nullptr) << "the previous child was let go";
    EXPECT_EQ(oldChild->getRefCount(), 1u);
}

// A node with metadata flags 3 reads each form; versions without a metadata field leave it cleared
// (126) or drop it (above 127).
TEST(NodeSerialize, NodeDataVersionsDecideTheMetadata) {
    const Bytes body = hex({0x10}) + raw("x:a") + kNoParts + kNoProperties + kNoChildren;
    const struct {
        const char* why;
        Bytes bytes;
        std::string error;
        bool metadataKept;
        std::uint32_t flags;
    } rows[] = {
        {"the current version reads its metadata", kClassVersion + kDataVersion + body + hex({0x18}), "", true, 6},
        {"the current version without metadata drops it", kClassVersion + kDataVersion + body + kNoMetadata, "", false,
         0},
        {"version 126 has no metadata field", kClassVersion + hex({0x01, 0x7E}) + body, "", true, 0},
        {"a later version reads none and drops it", kClassVersion + hex({0x02, 0x80, 0x00}) + body, "", false, 0},
        {"version 125 is too old", kClassVersion + hex({0x01, 0x7D}) + body,
         "Deserialization version mismatch (125 < 126)", true, 0},
        {"another class version", hex({0x02, 0x86, 0x23}) + kDataVersion + body + kNoMetadata,
         "Deserialization version mismatch (9094 , 9095)", true, 3},
        {"no properties byte", kClassVersion + kDataVersion + hex({0x10}) + raw("x:a") + kNoParts, "EOF reading bool",
         true, 0},
    };
    for (const auto& row : rows) {
        Ptr<CBaseNode> node = makeBaseNode(u"old");
        node->getInfo()->getMetaDataFlags().setWord(3);
        EXPECT_EQ(readInto(*node, row.bytes), row.error) << row.why;
        const kestrel::iMetaData* info = node->findInfo();
        EXPECT_EQ(info != nullptr, row.metadataKept) << row.why;
        if (info != nullptr) {
            EXPECT_EQ(info->getMetaDataFlags().getWord(), row.flags) << row.why;
        }
        if (row.error.empty()) {
            EXPECT_EQ(narrow(node->getName()), "x:a") << row.why;
        }
    }
}

// A node record holding one child of the given tag text, whose own record follows.
Bytes parentOf(const Bytes& childTag) {
    return kClassVersion + kDataVersion + kNoName + kNoProperties + hex({0x04}) + childTag;
}

TEST(NodeSerialize, HostileStreamsFailCleanly) {
    Bytes deep;
    for (int level = 0; level < 10000; ++level) {
        append(deep, parentOf(kBaseNodeTag));
    }
    const std::string nested = "Data nodes are nested deeper than " +
                               std::to_string(CNodeImplBase::MaxNestingDepth) + " levels";
    const struct {
        const char* why;
        Bytes bytes;
        std::string error;
    } rows[] = {
        {"a child class that is not a node", parentOf(hex({0x01, 0x1C}) + raw("Veltrane.value.IntegerValue")),
         "Interface not supported: Veltrane.interface.iNode"},
        {"a child class that nothing has bound", parentOf(hex({0x01, 0x15}) + raw("Veltrane.nosuch.Node")),
         "Class Veltrane.nosuch.Node not registered."},
        {"an empty child class name", parentOf(hex({0x04})), "Class  not registered."},
        {"nesting 10,000 deep", deep, nested},
        {"a negative child count", kClassVersion + kDataVersion + kNoName + kNoProperties + hex({0xFC}),
         "Invalid number of child nodes (-1)"},
    };
    for (const auto& row : rows) {
        Ptr<CBaseNode> node(CBaseNode::newInstance());
        EXPECT_EQ(readInto(*node, row.bytes), row.error) << row.why;
    }

    // A count far larger than the data: children are made as they arrive, so the read ends at the
    // end of the data with the one child it holds.
    Ptr<CBaseNode> node(CBaseNode::newInstance());
    const Bytes oneChild =
        kBaseNodeTag + kClassVersion + kDataVersion + kNoName + kNoProperties + kNoChildren + kNoMetadata;
    const Bytes huge =
        kClassVersion + kDataVersion + kNoName + kNoProperties + hex({0x03, 0xFF, 0xFF, 0xFF, 0x7F}) + oneChild;
    EXPECT_NE(readInto(*node, huge), "");
    EXPECT_EQ(node->getNumberOfChildren(), 1u);
}

TEST(NodeSerialize, NestingUpToTheLimitIsRead) {
    Bytes bytes;
    for (int level = 1; level < CNodeImplBase::MaxNestingDepth; ++level) {
        append(bytes, parentOf(kBaseNodeTag));
    }
    append(bytes, kClassVersion + kDataVersion + kNoName + kNoProperties + kNoChildren + kNoMetadata);
    for (int level = 1; level < CNodeImplBase::MaxNestingDepth; ++level) {
        append(bytes, kNoMetadata);
    }
    Ptr<CBaseNode> node(CBaseNode::newInstance());
    ASSERT_EQ(readInto(*node, bytes), "");
    int depth = 1;
    for (const iNode* current = node.get(); current->hasChildren(); current = current->getChildAt(0)) {
        ++depth;
    }
    EXPECT_EQ(depth, CNodeImplBase::MaxNestingDepth);
    EXPECT_EQ(kestrel::test::hexText(bytesOf(*node)), kestrel::test::hexText(bytes));
}

}  // namespace
