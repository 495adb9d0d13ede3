// Tests of the display form of texts: line ends and typographic characters.
#include <gtest/gtest.h>

#include <string>

#include "core/model/UIText.h"

TEST(UIText, LineEndsBecomeOnePairAndTypographicCharactersPlainOnes) {
    struct Row {
        std::u16string in;
        std::u16string out;
        const char* proves;
    };
    const Row rows[] = {
        {u"a\r\rb", u"a\r\nb", "carriage returns in a row count as one"},
        {u"a\r", u"a", "a carriage return at the end is dropped"},
        {u"x\ny", u"x\r\ny", "a lone line feed"},
        {u"x\r\ny\r\n", u"x\r\ny\r\n", "pairs stay pairs"},
        {u"\u201Cq\u201D \u2018s\u2019 a\u2013b\u2014c \u201Ed\u201A", u"\"q\" 's' a-b-c \"d'", "dashes and quotes"},
        {u"plain", u"plain", "nothing to change"},
    };
    for (const Row& row : rows) {
        kestrel::WideString text(row.in.c_str());
        UIText::StandardizeForUI(text);
        EXPECT_EQ(std::u16string(text.c_str()), row.out) << row.proves;
    }
    kestrel::WideString none;
    UIText::StandardizeForUI(none);
    EXPECT_TRUE(none.isNull());
}

TEST(UIText, TheStoredFormHasLineFeedsOnly) {
    struct Row {
        std::u16string in;
        std::u16string out;
        const char* proves;
    };
    const Row rows[] = {
        {u"a\r\r\nb", u"a\n\nb", "a lone return, then a pair"},
        {u"a\r\nb\rc\nd", u"a\nb\nc\nd", "every kind of line end"},
        {u"\u201Cq\u201D a\u2013b", u"\"q\" a-b", "the typographic replacements"},
        {u"", u"", "an empty text stays"},
    };
    for (const Row& row : rows) {
        kestrel::WideString text(row.in.c_str());
        UIText::StandardizeForSystem(text);
        EXPECT_EQ(std::u16string(text.c_str() != nullptr ? text.c_str() : u""), row.out) << row.proves;
    }
}

// Texts are standardised in blocks of 1000 units: a pair split by a block border, or returns in a
// row across it, come out as if the text were one piece.
TEST(UIText, LineEndsAtBlockBordersStandardizeAsInOnePiece) {
    for (std::size_t border : {999u, 1000u, 1999u}) {
        std::u16string in(border, u'a');
        in += u"\r\r\nb";
        in += std::u16string(1500, u'c');
        in += u"\r";
        std::u16string expected(border, u'a');
        expected += u"\r\nb";  // returns in a row and the pair after them are one line end
        expected += std::u16string(1500, u'c');
        kestrel::WideString text(in.c_str());
        UIText::StandardizeForUI(text);
        EXPECT_EQ(std::u16string(text.c_str()), expected) << border;

        kestrel::WideString stored(in.c_str());
        UIText::StandardizeForSystem(stored);
        std::u16string storedExpected(border, u'a');
        storedExpected += u"\n\nb";
        storedExpected += std::u16string(1500, u'c');
        storedExpected += u"\n";
        EXPECT_EQ(std::u16string(stored.c_str()), storedExpected) << border;
    }
}
