// ExpatBlocks: documents fed to a real expat parser in the blocks it asks for parse as whole ones do,
// in few steps whatever one token's length, and with blocks that stay small over short tokens.
#include "kestrel/ExpatBlocks.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using kestrel::ExpatBlocks;

struct Feed {
    bool parsed = false;
    int steps = 0;
    int largestBlock = 0;
    std::string text;
};

void collectText(void* userData, const XML_Char* data, int length) {
    static_cast<Feed*>(userData)->text.append(data, static_cast<std::size_t>(length));
}

// Feeds the document as a reader of a stream does: a block of the size asked for at each step, the
// last step the empty one that finds the end.
Feed feed(const std::string& document) {
    Feed result;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &result);
    XML_SetCharacterDataHandler(parser, &collectText);
    ExpatBlocks blocks;
    std::size_t at = 0;
    for (;;) {
        const int size = blocks.next();
        result.largestBlock = std::max(result.largestBlock, size);
        void* buffer = XML_GetBuffer(parser, size);
        const int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(size), document.size() - at));
        std::memcpy(buffer, document.data() + at, static_cast<std::size_t>(count));
        at += static_cast<std::size_t>(count);
        ++result.steps;
        if (XML_ParseBuffer(parser, count, count == 0 ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
            break;
        }
        if (count == 0) {
            result.parsed = true;
            break;
        }
        blocks.stepped(count, XML_GetCurrentByteIndex(parser));
    }
    XML_ParserFree(parser);
    return result;
}

constexpr std::size_t kLong = 2u << 20;

TEST(ExpatBlocks, OneLongTokenIsFedInFewGrowingBlocks) {
    struct Case {
        std::string document;
        const char* proves;
    };
    const std::string longText(kLong, 'x');
    const Case cases[] = {
        {"<r><!--" + longText + "-->end</r>", "a comment inside the root"},
        {"<!--" + longText + "--><r>end</r>", "a comment before the root"},
        {"<r a=\"" + longText + "\">end</r>", "an attribute value"},
        {"<r><?pi " + longText + "?>end</r>", "a processing instruction"},
        {"<r><" + longText + "/>end</r>", "an element name"},
    };
    for (const Case& k : cases) {
        const Feed fed = feed(k.document);
        EXPECT_TRUE(fed.parsed) << k.proves;
        EXPECT_EQ(fed.text, "end") << k.proves;
        // Blocks of the first size would take ten steps for a 2 MB token, 2 KB ones a thousand; the
        // growing ones take a few, none of them much longer than the token.
        EXPECT_LE(fed.steps, 6) << k.proves;
        EXPECT_GT(fed.largestBlock, ExpatBlocks::kFirstBlock) << k.proves;
        EXPECT_LE(static_cast<std::size_t>(fed.largestBlock), 2 * kLong) << k.proves;
    }
}

TEST(ExpatBlocks, ShortTokensKeepTheFirstBlock) {
    std::string document = "<r>";
    while (document.size() < kLong) {
        document += "<item name=\"n\">text</item><!-- note -->\n";
    }
    document += "</r>";
    const Feed fed = feed(document);
    EXPECT_TRUE(fed.parsed);
    EXPECT_EQ(fed.largestBlock, ExpatBlocks::kFirstBlock);
    // Nor does one long token make the blocks grow without bound afterwards.
    const Feed afterLong = feed("<r><!--" + std::string(kLong, 'c') + "-->" + document.substr(3));
    EXPECT_TRUE(afterLong.parsed);
    EXPECT_LE(static_cast<std::size_t>(afterLong.largestBlock), 4 * kLong);
}

TEST(ExpatBlocks, TheBlockIsCappedAndAnUnknownPlaceCountsAsUnfinished) {
    ExpatBlocks blocks;
    blocks.stepped(blocks.next(), -1);
    EXPECT_EQ(blocks.next(), 2 * ExpatBlocks::kFirstBlock) << "a parser that cannot tell its place";
    for (int i = 0; i < 40; ++i) {
        blocks.stepped(blocks.next(), 0);
    }
    EXPECT_EQ(blocks.next(), ExpatBlocks::kLargestBlock);
}

}  // namespace
