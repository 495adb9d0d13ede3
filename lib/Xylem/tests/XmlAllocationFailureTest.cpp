// XPath queries and the small parser with their allocations failing in turn: every pass ends in a
// clean error (or, for the small parser, a reading that stops early), keeps no block, and leaves a
// parser that still works.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "kestrel/ObjPtr.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/StringValue.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "Xylem/XMLTinyParser.h"
#include "Xylem/XPathParser.h"
#include "zqbaseclient/AuthUtils.h"
#include "zqbaseclient/BaseNode.h"

namespace {

using kestrel::iNode;
using kestrel::Ptr;
using kestrel::test::failEachAllocation;
using kestrel::test::FailingRun;

// Repeats an XPath query and a small file parse while their allocations fail in turn. The call
// under test is handed to run; the setup and a second, plain call on the same parser stay outside
// it, and that second call must give the full result. The final count of allocations shows that
// the loop really had something to fail.
Ptr<iNode> smallTree() {
    Ptr<iNode> root(CBaseNode::newInstance());
    for (const char16_t* name : {u"Veltrane.data.A", u"b"}) {
        Ptr<iNode> child(CBaseNode::newInstance());
        child->setName(name);
        child->setValue(kestrel::StringValue(u"v"));
        // The queries ask for @min_occurs, so this name also takes the parser through lower-casing
        // and turning the blank into an underscore.
        child->getProperties()->define(u"Min Occurs", kestrel::StringValue(u"1"), 0u);
        root->appendChild(child.get());
    }
    return root;
}

TEST(XmlAllocationFailure, XPathQueries) {
    const std::uint64_t allocations = failEachAllocation([&](FailingRun& run) {
        const Ptr<iNode> root = smallTree();
        kestrel::ObjPtr<CXPathParser> parser(CXPathParser::newInstance(root.get()));
        kestrel::NodeReferenceSet nodes;
        const bool failed =
            run([&] { parser->Query(u"//*[@min_occurs>=1][string(.)='v'] | //data.a/text()", root.get(), 3, nodes); });
        if (failed) {
            // A failed query must not hand out a partly filled set.
            EXPECT_EQ(nodes.getSize(), 0u) << "at allocation " << run.n();
        }
        ASSERT_TRUE(parser->Query(u"//*[@min_occurs>=1][string(.)='v'] | //data.a/text()", root.get(), 3, nodes));
        // Both children pass the two conditions, and the text node of data.a is the third.
        EXPECT_EQ(nodes.getSize(), 3u) << "after failing allocation " << run.n();
    });
    EXPECT_GT(allocations, 10u);
}

TEST(XmlAllocationFailure, SmallParser) {
    const kestrel::test::TempFolder folder;
    const std::string path = folder.pathOf("values.xml");
    kestrel::WideString secret;
    // Encrypted once before the loop, so these allocations are not among those made to fail.
    CAuthUtils::EncryptPassword(u"pw", secret, nullptr);
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the first parse.
    std::ofstream(path) << "<r><vlt:propval name=\"a\">1</vlt:propval><vlt:mpropval name=\"m\"><vlt:value>x</vlt:value>"
                           "</vlt:mpropval><vlt:propval name=\"p\" encrypt=\"bf_1\">"
                        << kestrel::test::narrow(secret.c_str()) << "</vlt:propval></r>";
    const std::u16string widePath = kestrel::test::widen(path);
    const std::uint64_t allocations = failEachAllocation([&](FailingRun& run) {
        kestrel::ObjPtr<CXMLTinyParser> parser(CXMLTinyParser::newInstance());
        kestrel::HashMapNoCase<kestrel::WideString, kestrel::iXMLTinyParserValue> values(31);
        kestrel::WideString text;
        run([&] { parser->DoParse(widePath.c_str(), u"p", &values, text); });
        // A reading cut short may have stored fewer than the three names a, m and p, but nothing
        // beyond them.
        EXPECT_LE(values.getCount(), 3u);
        ASSERT_TRUE(parser->DoParse(widePath.c_str(), u"p", &values, text)) << "after failing allocation " << run.n();
        EXPECT_EQ(kestrel::test::narrow(text.c_str()), "pw");
        // The map may still hold entries of the failed pass; reading again must end at three, with
        // no name counted twice.
        EXPECT_EQ(values.getCount(), 3u);
    });
    EXPECT_GT(allocations, 10u);
}

}  // namespace
