// Tests of the search transformation: the stylesheet's output for each field of a fixture protocol
// is compared with golden texts, and inputs that cannot be read fail with their texts.
#include "ProtocolSearchTransform.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "ProtocolSearchText.h"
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
