// Reading JSON into nodes, reading a binary node tree, defining and removing properties, and reading
// credentials strings (good and refused ones), each
// with its allocations failing in turn: every pass ends in a clean error, keeps no block, and leaves
// a target that is unchanged and still works.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrel/ByteStream.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/Credentials.h"
#include "zqbaseclient/JsonReader.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/File.h"
#include "zqcore/MemoryByteStream.h"
#include "zqbaseclientTestSupport/CredentialsToken.h"
#include "zqbaseclientTestSupport/DataTestSupport.h"

namespace {

using zqtest::bytesOf;
using zqtest::makeBaseNode;
using kestrel::Array;
using kestrel::iNode;
using kestrel::iPropertyCollection;
using kestrel::Ptr;
using kestrel::test::failEachAllocation;
using kestrel::test::FailingRun;
using Bytes = std::vector<unsigned char>;
using NodeList = Array<Ptr<iNode>>;

// ---- Reading a JSON document into nodes

// Small, but with every kind of element: nested objects, an object inside an array, typed arrays of
// each scalar kind, integers mixed with fractions, a mixed array, a rectangular nest, a ragged nest,
// an empty array, escapes, null, booleans and numbers of both kinds.
const char* const kJsonDocument = R"({
  "name": "probe \"one\"\n\u00e9",
  "count": 42, "ratio": -2.5e-3, "big": 3000000000, "on": true, "nothing": null,
  "ints": [1, 2, 3], "doubles": [1, 2.5], "texts": ["a", "b"], "flags": [true, false],
  "mixed": [1, "two", null, false], "grid": [[1, 2], [3, 4]], "ragged": [[1], [2, 3]], "empty": [],
  "child": {"x": 1, "inner": {"y": "z"}},
  "items": [{"k": 1}, {"k": 2}]
})";

Ptr<zqFile> jsonFile() {
    Ptr<zqFile> file(new zqFile());
    file->OpenMemory(kJsonDocument, static_cast<std::uint32_t>(std::char_traits<char>::length(kJsonDocument)));
    return file;
}

// The reader made by its class, as every caller outside the library makes it.
void readJson(zqFile& file, NodeList& nodes) {
    const Ptr<kestrel::iJsonReader> reader(CJsonReader::newInstance());
    reader->setFileInterface(&file);
    EXPECT_TRUE(reader->ReadNextObject(nodes));
}

TEST(AllocationFailure, ReadingJsonIntoNodes) {
    NodeList expected;
    readJson(*jsonFile(), expected);
    ASSERT_EQ(expected.getSize(), 1u);
    const Bytes tree = bytesOf(*expected[0]);
    ASSERT_GT(expected[0]->getNumberOfChildren(), 2u);

    const std::uint64_t allocations = failEachAllocation([&](FailingRun& run) {
        // The list read into already holds a node, which has to stay as the only entry.
        NodeList nodes;
        nodes.add(Ptr<iNode>(makeBaseNode(u"before").get()));
        const Ptr<zqFile> file = jsonFile();
        const bool failed = run([&] { readJson(*file, nodes); });
        ASSERT_EQ(nodes.getSize(), failed ? 1u : 2u) << "at allocation " << run.n();
        EXPECT_EQ(nodes[0]->getName(), std::u16string(u"before"));
        if (failed) {
            readJson(*jsonFile(), nodes);
            ASSERT_EQ(nodes.getSize(), 2u);
        }
        EXPECT_EQ(kestrel::test::hexText(bytesOf(*nodes[1])), kestrel::test::hexText(tree)) << "read again after failing allocation " << run.n();
    });
    EXPECT_GT(allocations, 100u);
}

// ---- Reading a binary node tree

// A root with properties of several value classes, metadata on a property and on the node, and two
// levels of children.
Ptr<CBaseNode> sampleTree() {
    Ptr<CBaseNode> root = makeBaseNode(u"root");
    iPropertyCollection* properties = root->getProperties();
    properties->define(u"text", u"some text", 0);
    properties->define(u"number", 2.5, 0);
    kestrel::IntegerArrayValue ints;
    ints.resize(2);
    ints[0] = 1;
    ints[1] = 2;
    properties->define(u"ints", ints, 0);
    properties->define(u"null", 0);
    properties->get(u"text")->getInfo()->getMetaData()->define(u"units", u"cm", 0);
    properties->get(u"number")->getInfo()->setMetaDataFlags(kestrel::MetaDataFlags(kestrel::MetaDataFlags::ReadOnly));
    root->getInfo()->getMetaData()->define(u"author", u"me", 0);
    for (const char16_t* name : {u"first", u"second"}) {
        Ptr<CBaseNode> child = makeBaseNode(name);
        child->getProperties()->define(u"index", 1.0, 0);
        Ptr<CBaseNode> grandchild = makeBaseNode(u"leaf");
        grandchild->getProperties()->define(u"deep", u"yes", 0);
        child->appendChild(grandchild.get());
        root->appendChild(child.get());
    }
    return root;
}

void readTree(kestrel::Object& node, const Bytes& bytes) {
    zqMemoryByteInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    node.deserialize(in);
}

TEST(AllocationFailure, ReadingABinaryNodeTree) {
    const Bytes tree = bytesOf(*sampleTree());
    const std::uint64_t allocations = failEachAllocation([&](FailingRun& run) {
        // The node read into holds something before, which the read replaces.
        Ptr<CBaseNode> node = makeBaseNode(u"old");
        node->getProperties()->define(u"old", u"value", 0);
        node->appendChild(makeBaseNode(u"oldChild").get());
        if (run([&] { readTree(*node, tree); })) {
            readTree(*node, tree);
        }
        EXPECT_EQ(kestrel::test::hexText(bytesOf(*node)), kestrel::test::hexText(tree)) << "read again after failing allocation " << run.n();
    });
    EXPECT_GT(allocations, 50u);
}

// ---- Defining and removing properties

using Step = std::function<void(iPropertyCollection&)>;

struct CollectionStep {
    const char* proves;
    Step step;
};

// Run in order on the collection of a node with one child, each step from the state the ones
// before it left.
const std::vector<CollectionStep>& collectionSteps() {
    static const std::vector<CollectionStep> steps = {
        {"a new double", [](iPropertyCollection& c) { c.define(u"number", 2.5, 0); }},
        {"a new text", [](iPropertyCollection& c) { c.define(u"text", u"some text", 0); }},
        {"a new copied value", [](iPropertyCollection& c) {
             kestrel::StringArrayValue texts;
             texts.add(u"a");
             texts.add(u"b");
             c.define(u"texts", texts, 0);
         }},
        {"a new null with flags", [](iPropertyCollection& c) { c.define(u"null", kestrel::MetaDataFlags::ReadOnly); }},
        {"a longer text over a text", [](iPropertyCollection& c) {
             c.define(u"text", u"a much longer text than the one before it", 0);
         }},
        {"a double over a text", [](iPropertyCollection& c) { c.define(u"text", 7.0, 0); }},
        {"a value over a value of another class", [](iPropertyCollection& c) {
             c.define(u"number", kestrel::DoubleValue(9.5), 0);
         }},
        {"a new property in the child through a hierarchical name", [](iPropertyCollection& c) {
             c.define(u"/kid/far", u"away", CPropertyCollection::DEFINE_HIERARCHICAL);
         }},
        {"removing by name", [](iPropertyCollection& c) { c.remove(u"texts"); }},
        {"removing by index", [](iPropertyCollection& c) { c.remove(0u); }},
        {"removing in the child through a hierarchical name", [](iPropertyCollection& c) { c.remove(u"/kid/far"); }},
        {"defining again after removing", [](iPropertyCollection& c) { c.define(u"texts", u"back", 0); }},
        {"removing everything", [](iPropertyCollection& c) { c.removeAll(); }},
    };
    return steps;
}

Ptr<CBaseNode> treeAfterSteps(std::size_t count) {
    Ptr<CBaseNode> root = makeBaseNode(u"root");
    Ptr<CBaseNode> kid = makeBaseNode(u"kid");
    // A node makes its collection when it is first asked for it, also by a lookup that then fails:
    // the child has one from the start, so that only what the steps change shows.
    kid->getProperties();
    root->appendChild(kid.get());
    for (std::size_t i = 0; i < count; ++i) {
        collectionSteps()[i].step(*root->getProperties());
    }
    return root;
}

TEST(AllocationFailure, DefiningAndRemovingProperties) {
    std::uint64_t total = 0;
    for (std::size_t s = 0; s < collectionSteps().size(); ++s) {
        const CollectionStep& step = collectionSteps()[s];
        SCOPED_TRACE(step.proves);
        const Bytes done = bytesOf(*treeAfterSteps(s + 1));
        total += failEachAllocation([&](FailingRun& run) {
            Ptr<CBaseNode> root = treeAfterSteps(s);
            iPropertyCollection& collection = *root->getProperties();
            const Bytes before = bytesOf(*root);
            if (run([&] { step.step(collection); })) {
                EXPECT_EQ(kestrel::test::hexText(bytesOf(*root)), kestrel::test::hexText(before)) << "changed by the pass failing allocation " << run.n();
                step.step(collection);
            }
            EXPECT_EQ(kestrel::test::hexText(bytesOf(*root)), kestrel::test::hexText(done)) << "after the pass failing allocation " << run.n();
        });
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
    EXPECT_GT(total, 20u);
}

// ---- Reading credentials strings

// A body with every string set, role bits and tokens; the user name is "user".
std::vector<unsigned char> fullBody() {
    std::vector<unsigned char> body = zqtest::plainBody("user");
    const std::size_t roles = body.size() - 3;
    body[roles] = 10;  // ten role bits in two bytes
    body.insert(body.begin() + static_cast<std::ptrdiff_t>(roles) + 1, {0x05, 0x02});
    for (std::size_t at = 25; at < roles; ++at) {
        if (body[at] == 0) {
            body[at] = 2;
            body.insert(body.begin() + static_cast<std::ptrdiff_t>(at) + 1, {'a', 'b'});
            return body;
        }
    }
    return body;
}

bool startsWith(const char16_t* text, const char16_t* prefix) {
    for (; *prefix != 0; ++prefix, ++text) {
        if (*text != *prefix) {
            return false;
        }
    }
    return true;
}

// Reads the header and the body; a refusal of the input itself ends quietly, and which one it was
// is told without allocating (the failing allocation may be the next one).
const char* readCredentials(CCredentials& credentials, const std::u16string& text) {
    try {
        credentials.SetCredentialsString(text.c_str(), nullptr);
        credentials.DecryptBody(true);
        return "";
    } catch (const kestrel::Exception& e) {
        const char16_t* message = e.what() != nullptr ? e.what() : u"";
        if (startsWith(message, u"Invalid credentials body")) {
            return "Invalid credentials body";
        }
        if (startsWith(message, u"Invalid checksum decoding: ")) {
            return "Invalid checksum decoding";
        }
        throw;
    }
}

TEST(AllocationFailure, ReadingCredentialsStrings) {
    std::vector<unsigned char> pastTheEnd = zqtest::plainBody("user");
    pastTheEnd[20] = 200;
    const struct {
        const char* what;
        std::u16string text;
        const char* refusal;
    } inputs[] = {
        {"a full token", zqtest::credentialsString(fullBody(), 7), ""},
        {"a session key", u"_v_1_srv_data_" + zqtest::credentialsString(fullBody(), 7) + u"_x", ""},
        {"a string length past the end", zqtest::credentialsString(pastTheEnd, 7), "Invalid credentials body"},
        {"a damaged section", [] {
             std::u16string text = zqtest::credentialsString(fullBody(), 7);
             text[40] = text[40] == u'A' ? u'B' : u'A';
             return text;
         }(),
         "Invalid checksum decoding"},
    };
    std::uint64_t total = 0;
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.what);
        total += failEachAllocation([&](FailingRun& run) {
            zqtest::TestKeyCredentials credentials;
            credentials.SetUsername(u"before");
            const char* message = "(not run)";
            if (run([&] { message = readCredentials(credentials, input.text); })) {
                message = readCredentials(credentials, input.text);
            }
            EXPECT_STREQ(message, input.refusal) << "after the pass failing allocation " << run.n();
            EXPECT_EQ(std::u16string(credentials.GetUsername() != nullptr ? credentials.GetUsername() : u""),
                      *input.refusal == 0 ? u"user" : u"")
                << "after the pass failing allocation " << run.n();
        });
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
    EXPECT_GT(total, 20u);
}

}  // namespace
