// The object transport node: its attached object through SetObject, copies and the pool, its binary
// block with and without an object and in its older version, and the refusal of hostile blocks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/ByteStream.h"
#include "kestrel/Class.h"
#include "kestrel/ClassTag.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/ObjectTransportNode.h"
#include "zqcore/MemoryByteStream.h"
#include "zqbaseclientTestSupport/DataTestSupport.h"

namespace {

using zqtest::bytesOf;
using Bytes = std::vector<unsigned char>;
using kestrel::Ptr;
using kestrel::StringValue;
using kestrel::iNode;
using kestrel::test::narrow;

using kestrel::test::raised;

// Copies the counted elements into a std::vector, whose operator== lets the tests compare whole
// blocks at once. An empty array gives an empty vector.
Bytes toBytes(const kestrel::Array<unsigned char>& bytes) {
    Bytes out;
    for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
        out.push_back(bytes[i]);
    }
    return out;
}

// The stream gets the length along with the data, so a block that is cut short ends in an EOF
// failure, as the bad-block test expects. Nothing is caught here: the exception reaches the caller
// with the object in whatever state deserialize left it.
void deserializeFrom(kestrel::Object& object, const Bytes& bytes) {
    zqMemoryByteInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    object.deserialize(in);
}

// Joins the parts in the order given, which is the order of the fields in a block. A braced part
// such as {0x00} picks the initializer-list constructor of the vector, so it stands for one zero
// byte and not for an empty part.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// A narrow text as a stream writes it: its length plus one, then the bytes.
Bytes narrowText(const std::string& text) {
    // The array is the output stream's target, so it must be declared before the stream and
    // outlive it. Going through writeString means the expected blocks follow the stream's own text
    // encoding instead of repeating it here.
    kestrel::Array<unsigned char> bytes;
    zqMemoryByteOutputStream out(bytes);
    out.writeString(text.c_str());
    return toBytes(bytes);
}

// Block headers: the compact integers 7075 (02 A3 1B), 7074 and 7076.
const Bytes kVersion7075 = {0x02, 0xA3, 0x1B};
// After the leading 02 the low byte comes first: 0x1B * 256 + 0xA2 = 6912 + 162 = 7074. This
// version has two more flag bytes after the has-object byte than 7075 does.
const Bytes kVersion7074 = {0x02, 0xA2, 0x1B};
// One above the version the node writes, so reading it must be refused even when the rest of the
// block is well formed.
const Bytes kVersion7076 = {0x02, 0xA4, 0x1B};

// The node data of a fresh transport node: version 127, the name "Veltrane.GenericTransport" with no
// local name or prefix, no properties, no children, no metadata.
const Bytes kFreshNodeData = {
    0x01, 0x7F,                                                  // node data version 127
    0x01, 0x1A,                                                  // name: 25 units
    'V', 'e', 'l', 't', 'r', 'a', 'n', 'e', '.', 'G', 'e', 'n', 'e', 'r', 'i', 'c',
    'T', 'r', 'a', 'n', 's', 'p', 'o', 'r', 't',
    0x00,                                                        // local name: none
    0x00,                                                        // prefix: none
    0x00,                                                        // no property collection
    0x00,                                                        // no children
    0x00,                                                        // no metadata
};

// The Ptr holds one reference, so a node made here goes away at the end of the test unless
// something else, such as a parent, holds it as well.
Ptr<CObjectTransportNode> makeTransport() { return Ptr<CObjectTransportNode>(CObjectTransportNode::newInstance()); }

// A counted object with a binary form: a data node with that name.
Ptr<CBaseNode> makeCounted(const char16_t* name) {
    // The returned Ptr accounts for a count of 1. The reference counts in the tests build on that:
    // 2 means this Ptr and one transport node.
    Ptr<CBaseNode> node(CBaseNode::newInstance());
    node->setName(name);
    return node;
}

std::uint32_t countOf(const kestrel::Object* object) {
    // The cast checks nothing itself, so the tag asked for and the type cast to must stay the
    // same. The object has to be a counted one; PlainObject and StringValue are not passed here.
    return static_cast<const kestrel::CountedObject*>(object->getAs(kestrel::CountedObject::Tag()))->getRefCount();
}

// The name of a data node, or the text of a value.
std::string textOf(const kestrel::Object* object) {
    // findAs may give null, which is how a value is told from a node: a node returns its name
    // here, anything else falls through and is read as a StringValue.
    if (const auto* node = static_cast<const iNode*>(object->findAs(iNode::Tag()))) {
        return narrow(node->getName());
    }
    kestrel::WideString text;
    static_cast<const StringValue*>(object->getAs(StringValue::Tag()))->getString(text);
    return narrow(text.c_str());
}

// An object that is not counted: the node owns it alone. It counts its destructions.
class PlainObject final : public kestrel::Object {
public:
    // The counter is taken by reference, so the caller's int has to outlive the object and its
    // clones.
    explicit PlainObject(int& destroyed) : m_destroyed(destroyed) {}
    ~PlainObject() override { ++m_destroyed; }
    // A clone reports to the same counter, so destroying an original and its clone would add 2.
    kestrel::Object* clone() const override { return new PlainObject(m_destroyed); }
    // Deletes itself, so an instance has to come from new; one on the stack must not be handed to
    // a node.
    void deleteInstance() override { delete this; }

private:
    int& m_destroyed;
};

TEST(ObjectTransportNode, CreatedByTagFromThePoolAsAnEmptyTransportNode) {
    // The class is found by its tag text, which differs from the name the new node carries: the
    // tag ends in ObjectTransportNode, while getName gives "Veltrane.GenericTransport".
    Ptr<iNode> node(static_cast<iNode*>(
        kestrel::newInstance("Veltrane.data.ObjectTransportNode")->getAs(iNode::Tag())));
    EXPECT_EQ(narrow(node->getName()), "Veltrane.GenericTransport");
    auto* transport = static_cast<CObjectTransportNode*>(node->getAs(CObjectTransportNode::Tag()));
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(transport->GetObjectW(), nullptr);
    EXPECT_NE(node->findAs(CNodeImplBase::Tag()), nullptr);
    EXPECT_NE(node->findAs(kestrel::iXSONSerializable::Tag()), nullptr);
    EXPECT_EQ(node->getNumberOfChildren(), 0u);
    EXPECT_FALSE(node->hasProperties());
}

TEST(ObjectTransportNode, SetObjectHoldsCountedObjectsByReferenceAndOwnsOthers) {
    Ptr<CObjectTransportNode> node = makeTransport();
    Ptr<CBaseNode> a = makeCounted(u"a");
    Ptr<CBaseNode> b = makeCounted(u"b");

    node->SetObject(a.get());
    EXPECT_EQ(node->GetObjectW(), static_cast<kestrel::Object*>(a.get()));
    // One reference is the Ptr a, the other the node's. SetObject added its own and did not take
    // over the caller's.
    EXPECT_EQ(a->getRefCount(), 2u);
    // The object already attached stays alive and attached.
    node->SetObject(a.get());
    // Still 2: setting the same object again neither adds a reference nor drops one. A count of 3
    // would mean a leaked reference.
    EXPECT_EQ(a->getRefCount(), 2u);

    node->SetObject(b.get());
    EXPECT_EQ(a->getRefCount(), 1u);
    EXPECT_EQ(b->getRefCount(), 2u);

    int destroyed = 0;
    // The node becomes the sole owner of this object, so the test keeps no pointer to it and
    // watches the counter instead.
    node->SetObject(new PlainObject(destroyed));
    EXPECT_EQ(b->getRefCount(), 1u);
    node->SetObject(nullptr);
    // Exactly 1 shows that the replaced object was destroyed once, neither leaked nor destroyed
    // twice.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(node->GetObjectW(), nullptr);

    // A node going back to the pool, or destroyed, lets its object go.
    node->SetObject(new PlainObject(destroyed));
    // Replacing an uncounted object with a counted one destroys the first, which takes the counter
    // from 1 to 2.
    node->SetObject(a.get());
    EXPECT_EQ(destroyed, 2);
    // Drops the last reference to the node while it still holds a, so the count of a must fall
    // from 2 back to 1.
    node = nullptr;
    EXPECT_EQ(a->getRefCount(), 1u);
}

TEST(ObjectTransportNode, CopiesCarryACloneOfTheObject) {
    Ptr<CObjectTransportNode> source = makeTransport();
    source->setName(u"source");
    source->appendChild(CBaseNode::newInstance());
    Ptr<CBaseNode> value = makeCounted(u"payload");
    source->SetObject(value.get());

    // clone: the node data with all children and a clone of the object, held once by the copy.
    Ptr<CObjectTransportNode> cloned(
        static_cast<CObjectTransportNode*>(source->clone()->getAs(CObjectTransportNode::Tag())));
    EXPECT_EQ(narrow(cloned->getName()), "source");
    EXPECT_EQ(cloned->getNumberOfChildren(), 1u);
    ASSERT_NE(cloned->GetObjectW(), nullptr);
    EXPECT_NE(cloned->GetObjectW(), static_cast<kestrel::Object*>(value.get()));
    EXPECT_EQ(textOf(cloned->GetObjectW()), "payload");
    EXPECT_EQ(countOf(cloned->GetObjectW()), 1u);
    // Still the Ptr and the source node. Had the copy shared the object instead of cloning it,
    // this would be 3.
    EXPECT_EQ(value->getRefCount(), 2u);

    // Assignment to itself changes nothing.
    kestrel::Object* held = cloned->GetObjectW();
    *cloned = *cloned;
    // The pointer itself is compared: a self-assignment that released the object or replaced it
    // with a clone would show up here.
    EXPECT_EQ(cloned->GetObjectW(), held);

    // Assigning a node without an object releases the held one.
    Ptr<CObjectTransportNode> empty = makeTransport();
    *source = *empty;
    EXPECT_EQ(source->GetObjectW(), nullptr);
    EXPECT_EQ(value->getRefCount(), 1u);
    // Assignment replaces the node data as well as the object: the child appended above is gone
    // and the name is back to the default.
    EXPECT_EQ(source->getNumberOfChildren(), 0u);
    EXPECT_EQ(narrow(source->getName()), "Veltrane.GenericTransport");

    // Nodes holding the same object leave it alone.
    source->SetObject(value.get());
    empty->SetObject(value.get());
    *source = *empty;
    EXPECT_EQ(source->GetObjectW(), static_cast<kestrel::Object*>(value.get()));
    // Three holders: the Ptr, source and empty. If the assignment had cloned the object as it does
    // otherwise, source would hold another pointer and the count would be 2.
    EXPECT_EQ(value->getRefCount(), 3u);
}

TEST(ObjectTransportNode, CloneNodeIsCompleteWhileCloneKeepsNoObject) {
    Ptr<CObjectTransportNode> parent = makeTransport();
    Ptr<CObjectTransportNode> node = makeTransport();
    // Gives the node a parent, so that the null findParent of the copy below shows that cloneNode
    // returns a detached node.
    parent->appendChild(node.get());
    node->getProperties()->define(u"p", u"v", 0);
    node->appendChild(CBaseNode::newInstance());
    node->appendChild(CBaseNode::newInstance());
    Ptr<CBaseNode> value = makeCounted(u"payload");
    node->SetObject(value.get());

    // cloneNode goes through the binary form whatever deep says: all children, a new object.
    Ptr<iNode> complete(node->cloneNode(false));
    // cloneNode returns the iNode interface, so the transport node has to be asked for by tag
    // before its object can be reached.
    auto* completeTransport = static_cast<CObjectTransportNode*>(complete->getAs(CObjectTransportNode::Tag()));
    EXPECT_EQ(complete->getNumberOfChildren(), 2u);
    EXPECT_EQ(complete->findParent(), nullptr);
    EXPECT_TRUE(complete->getProperties()->isDefined(u"p"));
    ASSERT_NE(completeTransport->GetObjectW(), nullptr);
    EXPECT_NE(completeTransport->GetObjectW(), static_cast<kestrel::Object*>(value.get()));
    EXPECT_EQ(textOf(completeTransport->GetObjectW()), "payload");
    EXPECT_EQ(value->getRefCount(), 2u);

    // Clone: name and properties, no children (not deep) and no object.
    Ptr<CObjectTransportNode> shallow(node->Clone(false));
    EXPECT_EQ(shallow->getNumberOfChildren(), 0u);
    EXPECT_TRUE(shallow->getProperties()->isDefined(u"p"));
    EXPECT_EQ(shallow->GetObjectW(), nullptr);
}

TEST(ObjectTransportNode, BlockWithoutObjectIsVersionAndZeroBeforeTheNodeData) {
    Ptr<CObjectTransportNode> node = makeTransport();
    // Spelled out, the block starts 02 A3 1B 00 and the node data follows at once, with no class
    // name between them.
    EXPECT_EQ(bytesOf(*node), concat({kVersion7075, {0x00}, kFreshNodeData}));

    Ptr<CObjectTransportNode> read = makeTransport();
    Ptr<CBaseNode> previous = makeCounted(u"previous");
    // An object is attached first so that the read has something to release: a zero has-object
    // byte must clear the node, not leave the old object in place.
    read->SetObject(previous.get());
    deserializeFrom(*read, concat({kVersion7075, {0x00}, kFreshNodeData}));
    EXPECT_EQ(read->GetObjectW(), nullptr);
    EXPECT_EQ(previous->getRefCount(), 1u);
}

TEST(ObjectTransportNode, BlockWithObjectRoundTripsANewObjectOfTheSameClass) {
    Ptr<CBaseNode> counted = makeCounted(u"payload");
    // A StringValue is not counted, so it is held by an ObjPtr and the node cannot share it by
    // reference.
    kestrel::ObjPtr<StringValue> plain(StringValue::newInstance());
    *plain = u"text";
    struct Row {
        kestrel::Object* object;
        const char* tag;
        bool isCounted;
        std::string text;
    };
    const Row rows[] = {
        {counted.get(), "Veltrane.data.BaseNode", true, "payload"},
        {plain.get(), "Veltrane.value.StringValue", false, "text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        Ptr<CObjectTransportNode> node = makeTransport();
        // The uncounted value is cloned because the node will own what it gets; passing plain
        // itself would give the object two owners. The counted one can be shared and is passed as
        // it is.
        node->SetObject(row.isCounted ? row.object : row.object->clone());
        const Bytes written = bytesOf(*node);
        // The order is version, has-object byte 01, class name, the object's own block, then the
        // node data. The class name has to come before the object's block, since the reader needs
        // it to create the object.
        EXPECT_EQ(written, concat({kVersion7075, {0x01}, narrowText(row.tag), bytesOf(*row.object), kFreshNodeData}));

        Ptr<CObjectTransportNode> read = makeTransport();
        deserializeFrom(*read, written);
        kestrel::Object* object = read->GetObjectW();
        ASSERT_NE(object, nullptr);
        EXPECT_NE(object, row.object);
        EXPECT_EQ(std::string(object->getClassTag().getName()), row.tag);
        EXPECT_EQ(textOf(object), row.text);
        EXPECT_EQ(bytesOf(*object), bytesOf(*row.object));
        if (row.isCounted) {
            EXPECT_EQ(countOf(object), 1u);
        }
        // Writing the node just read must give the same bytes again, so nothing was lost or added
        // on the way.
        EXPECT_EQ(bytesOf(*read), written);
    }
    // Both nodes of a row end with its iteration, so just the Ptr is left; a higher count would
    // mean that a node kept its reference.
    EXPECT_EQ(counted->getRefCount(), 1u);
}

TEST(ObjectTransportNode, OlderBlockReadsItsTwoFlagsAndIgnoresThem) {
    kestrel::ObjPtr<StringValue> value(StringValue::newInstance());
    *value = u"old";
    struct Row {
        Bytes block;
        bool hasObject;
        const char* why;
    };
    // In 7074 the has-object byte comes first, then the two flags, then the class name. So 00 01
    // 01 is no object with both flags set, and 01 00 01 is an object with only the second flag
    // set.
    const Row rows[] = {
        {concat({kVersion7074, {0x00, 0x01, 0x01}}), false, "no object, both flags set"},
        {concat({kVersion7074, {0x01, 0x00, 0x01}, narrowText("Veltrane.value.StringValue"), bytesOf(*value)}), true,
         "an object after the flags"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Ptr<CObjectTransportNode> read = makeTransport();
        deserializeFrom(*read, concat({row.block, kFreshNodeData}));
        ASSERT_EQ(read->GetObjectW() != nullptr, row.hasObject);
        if (row.hasObject) {
            EXPECT_EQ(textOf(read->GetObjectW()), "old");
        }
        // Written again, the block is the current version without the flags.
        const Bytes again = bytesOf(*read);
        // Three bytes cover the whole compact integer of the version, 02 A3 1B.
        EXPECT_EQ(Bytes(again.begin(), again.begin() + 3), kVersion7075);
    }
}

TEST(ObjectTransportNode, BadBlocksFailAndLeaveNoObject) {
    // A block naming a class nothing has declared must not declare it.
    const std::string unknown = "Veltrane.test.NoSuchTransportedClass";
    struct Row {
        Bytes block;
        std::string message;
        const char* why;
    };
    // The rows break off or go wrong one step further each time. For example, 7074 followed by 00
    // 00 holds the has-object byte and the first flag, so reading the second flag meets the end.
    // An empty class name leaves two spaces in its message.
    const Row rows[] = {
        {concat({kVersion7076, {0x00}, kFreshNodeData}), "Deserialization version mismatch (7076 , 7075)",
         "a newer version"},
        {kVersion7075, "EOF reading bool", "the stream ends before the has-object byte"},
        {concat({kVersion7074, {0x00, 0x00}}), "EOF reading bool", "the stream ends inside the older flags"},
        {concat({kVersion7075, {0x01}, narrowText(unknown)}), "Class " + unknown + " not registered.",
         "a class that is not registered"},
        {concat({kVersion7075, {0x01}, {0x00}}), "Class  not registered.", "no class name"},
        {concat({kVersion7075, {0x01}, narrowText("Veltrane.data.BaseNode")}), "EOF reading int header",
         "the object's own form is missing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Ptr<CObjectTransportNode> read = makeTransport();
        Ptr<CBaseNode> previous = makeCounted(u"previous");
        // Every row starts with an object attached, so the checks below show that it is let go
        // even when the version is refused right at the start.
        read->SetObject(previous.get());
        EXPECT_EQ(raised([&] { deserializeFrom(*read, row.block); }), row.message);
        EXPECT_EQ(read->GetObjectW(), nullptr);
        EXPECT_EQ(previous->getRefCount(), 1u);
    }
    // Checked after all rows, so neither the failed read nor building its message may have
    // registered the name.
    EXPECT_FALSE(kestrel::ClassTag::lookup(unknown.c_str()).isRegistered());
}

TEST(ObjectTransportNode, ObjectsNestedWithoutEndFailCleanly) {
    // Each block attaches another transport node, whose own block attaches the next.
    const Bytes link = concat({kVersion7075, {0x01}, narrowText("Veltrane.data.ObjectTransportNode")});
    Bytes hostile;
    // With 10000 links the data reaches far past the 512 levels, so the nesting limit ends the
    // read and not the end of the stream. A link stops right after the class name, so the next
    // link is read as the block of the node just created.
    for (int i = 0; i < 10000; ++i) {
        hostile.insert(hostile.end(), link.begin(), link.end());
    }
    Ptr<CObjectTransportNode> read = makeTransport();
    EXPECT_EQ(raised([&] { deserializeFrom(*read, hostile); }), "Data nodes are nested deeper than 512 levels");
    EXPECT_EQ(read->GetObjectW(), nullptr);
}

TEST(ObjectTransportNode, TravelsAsTheChildOfADataNode) {
    Ptr<iNode> root(CBaseNode::newInstance());
    Ptr<CObjectTransportNode> child = makeTransport();
    child->setName(u"carrier");
    Ptr<CBaseNode> value = makeCounted(u"inside");
    child->SetObject(value.get());
    root->appendChild(child.get());

    Ptr<CBaseNode> read(CBaseNode::newInstance());
    const Bytes written = bytesOf(*static_cast<CBaseNode*>(root->getAs(CBaseNode::Tag())));
    deserializeFrom(*read, written);
    ASSERT_EQ(read->getNumberOfChildren(), 1u);
    // Asking for the transport tag shows that the child came back as its own class and not as a
    // plain data node, which could not carry the object.
    auto* carrier = static_cast<CObjectTransportNode*>(read->getChildAt(0)->findAs(CObjectTransportNode::Tag()));
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(narrow(carrier->getName()), "carrier");
    ASSERT_NE(carrier->GetObjectW(), nullptr);
    EXPECT_EQ(textOf(carrier->GetObjectW()), "inside");
    // The parent's block contains the child's block with its object, so equal bytes cover the
    // whole tree.
    EXPECT_EQ(bytesOf(*read), written);
}

}  // namespace
