// Tests of the display form of texts: line ends and typographic characters.
#include <gtest/gtest.h>

#include <string>

#include "UIText.h"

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
