// Tests of the search transformation: the stylesheet's output for each field of a fixture protocol
// is compared with golden texts, and inputs that cannot be read fail with their texts.
#include "document/model/ProtocolSearchTransform.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/model/ProtocolSearchText.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string searchText(std::int32_t fields) {
    const std::string xml = readFile(QUILLON_DOCUMENT_TEST_DATA "/Search.qnxml");
    return docsearch::TransformForSearch(docsearch::ConstructSearchKeys(xml, fields), readFile(QUILLON_SEARCH_SHEET));
}

TEST(ProtocolSearchTransform, EachFieldGivesItsGoldenText) {
    for (const std::int32_t fields : {1, 2, 4, 8}) {
        const std::string golden = readFile(std::string(QUILLON_DOCUMENT_TEST_DATA "/search-fields-") +
                                            std::to_string(fields) + ".txt");
        EXPECT_EQ(searchText(fields), golden) << "fields " << fields;
    }
}

TEST(ProtocolSearchTransform, HitsOfTheTransformedTextReachTheirComponents) {
    const std::string text = docsearch::LowerAscii(searchText(6));
    EXPECT_EQ(docsearch::FindHitLevels(text, "root limit"), std::vector<std::string>{"1"});
    EXPECT_EQ(docsearch::FindHitLevels(text, "needle"), std::vector<std::string>{"1,2,1"});
    EXPECT_EQ(docsearch::FindHitLevels(text, "careful <b>"), std::vector<std::string>{"1,1"});
    EXPECT_TRUE(docsearch::FindHitLevels(text, "hidden").empty());
}

// The level paths are written on the components before the stylesheet runs; the text must stay what
// the sheet gave when it counted each "vlt:data"'s preceding siblings itself (kept as a fixture).
TEST(ProtocolSearchTransform, LevelPathsAreThoseOfCountingTheSiblingsInTheSheet) {
    const std::string counting = readFile(QUILLON_DOCUMENT_TEST_DATA "/search-level-counting.xsl");
    const std::string sheet = readFile(QUILLON_SEARCH_SHEET);
    const std::string open = "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" xmlns:o=\"urn:other\">";
    const std::string c = "<vlt:component name=\"C\"/>";
    const std::vector<std::string> bodies = {
        // The fixture protocol: components at three depths.
        readFile(QUILLON_DOCUMENT_TEST_DATA "/Search.qnxml"),
        // Siblings of other names between "vlt:data" elements count for nothing.
        open + "<vlt:protocol><vlt:version/><vlt:data>" + c + "</vlt:data><vlt:link/>text<vlt:data>" + c +
            "</vlt:data><!-- note --><vlt:data><vlt:protocol><vlt:data/><vlt:data>" + c +
            "</vlt:data></vlt:protocol></vlt:data></vlt:protocol></vlt:data>",
        // A "data" of another namespace is no level; a component straight under the root has the
        // root's level; one inside a component is never reached.
        open + c + "<o:data><vlt:data>" + c + "</vlt:data></o:data><vlt:component name=\"Outer\">" + c +
            "</vlt:component></vlt:data>",
        // A root that is no "vlt:data" gives no level of its own.
        "<r xmlns:vlt=\"http://www.veltrane.com/xml/vlt\"><vlt:data/><vlt:data>" + c + "</vlt:data>" + c + "</r>",
        // Parameters: without a name or a visibility, hidden, the hidden "Registrant", the help and
        // an error handler, one of another namespace, a name with an entity.
        open + "<vlt:component name=\"P\"><vlt:arg visibility=\"show\"><vlt:value>noname</vlt:value></vlt:arg>"
            "<vlt:arg name=\"NoVis\"><vlt:value>novis</vlt:value></vlt:arg>"
            "<vlt:arg name=\"Hidden\" visibility=\"nevershow\"><vlt:value>hidden</vlt:value></vlt:arg>"
            "<vlt:arg name=\"Registrant\" visibility=\"nevershow\"><vlt:value>reg</vlt:value></vlt:arg>"
            "<vlt:arg name=\"ComponentHelp\" visibility=\"show\"><vlt:value>a</vlt:value><vlt:value>b</vlt:value>"
            "<vlt:value>c</vlt:value></vlt:arg><vlt:arg name=\"OnGeneralError\" visibility=\"show\"><vlt:value>e"
            "</vlt:value></vlt:arg><o:arg name=\"Other\" visibility=\"show\"><vlt:value>other</vlt:value></o:arg>"
            "<vlt:arg name=\"A&amp;B\" visibility=\"advanced\"><vlt:legalval selected=\"true\">x</vlt:legalval>"
            "<vlt:legalval selected=\"false\">y</vlt:legalval></vlt:arg></vlt:component></vlt:data>",
        // The document already declares the prefix the levels are written under.
        "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" xmlns:vltsearch=\"urn:other\">" + c + "</vlt:data>",
    };
    for (std::size_t row = 0; row < bodies.size(); ++row) {
        for (const std::int32_t fields : {1, 6, 15}) {
            const std::string xml = docsearch::ConstructSearchKeys(bodies[row], fields);
            EXPECT_EQ(docsearch::TransformForSearch(xml, sheet), docsearch::TransformForSearch(xml, counting))
                << "row " << row << ", fields " << fields;
        }
    }
}

TEST(ProtocolSearchTransform, UnreadableInputsFailWithTheirTexts) {
    const std::string sheet = readFile(QUILLON_SEARCH_SHEET);
    try {
        docsearch::TransformForSearch("<vlt:data", sheet);
        ADD_FAILURE() << "no error";
    } catch (kestrel::Exception& e) {
        EXPECT_EQ(kestrel::test::messageOf(e), u"Failed to parse protocol xml into the search buffer");
    }
    try {
        docsearch::TransformForSearch("<a/>", "<xsl:stylesheet/>");
        ADD_FAILURE() << "no error";
    } catch (kestrel::Exception& e) {
        EXPECT_EQ(kestrel::test::messageOf(e), u"Failed to parse predefined style sheet");
    }
    // An entity from outside is never fetched.
    const std::string outside = "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\"><vlt:component params=\"1\">"
                                "<vlt:arg name=\"A\" visibility=\"show\"><vlt:value>&x;</vlt:value></vlt:arg>"
                                "</vlt:component></vlt:data>";
    EXPECT_EQ(docsearch::TransformForSearch(outside, sheet).find("root:"), std::string::npos);
}

}  // namespace
