// CCacheDisplayAttr: the display-attribute text and its fields.
#include <gtest/gtest.h>

#include <string>

#include "zqbaseclient/CacheDisplayAttr.h"
#include "zqbaseclientTestSupport/TestTexts.h"

namespace {

using zqtest::textOrEmpty;
std::string fieldsOf(const CCacheDisplayAttr& a) {
    return std::to_string(a.GetViewType()) + ";" + std::to_string(a.GetDataGroup()) + ";" +
           std::to_string(a.GetPageSize()) + ";" + std::to_string(a.GetDisplayPageNum()) + ";" +
           std::to_string(a.GetImageState()) + ";" + std::to_string(a.GetEncodeByteArrays());
}

TEST(CacheDisplayAttr, ANewObjectShowsPassAndFailDataWithoutGlobals) {
    const CCacheDisplayAttr a;
    EXPECT_EQ(textOrEmpty(a.Serialize()), u"1;6;10;1;;1;0");
    EXPECT_EQ(fieldsOf(a), "1;6;10;1;1;0");
    EXPECT_FALSE(a.DisplayPassDataOnly());
    EXPECT_FALSE(a.DisplayFailDataOnly());
    EXPECT_FALSE(a.DisplayGlobals());
}

TEST(CacheDisplayAttr, TextsSetReadTheirFieldsAndSerializeAsSet) {
    struct Case {
        const char* what;
        const char16_t* text;
        const char* fields;  // view;group;page size;page;image;encode
    } cases[] = {
        {"every field", u"2;14;25;3;x;0;1", "2;14;25;3;0;1"},
        {"one field: the rest are the reset values, group 2", u"3", "3;2;10;1;1;0"},
        {"the empty text: the reset values", u"", "1;2;10;1;1;0"},
        {"an empty field keeps its position", u"1;;40", "1;0;40;1;1;0"},
        {"fields beyond the seventh are ignored", u"1;6;10;1;;1;0;9;9", "1;6;10;1;1;0"},
        {"blanks around fields", u" 4 ; 8 ", "4;8;10;1;1;0"},
    };
    for (const Case& c : cases) {
        CCacheDisplayAttr a;
        a.SetDisplayAttr(c.text);
        EXPECT_EQ(fieldsOf(a), c.fields) << c.what;
        EXPECT_EQ(textOrEmpty(a.Serialize()), std::u16string(c.text)) << c.what;
    }
    CCacheDisplayAttr globals;
    globals.SetDisplayAttr(u"2;14;25;3;x;0;1");
    EXPECT_TRUE(globals.DisplayGlobals());
    const CCacheDisplayAttr copy(globals);
    EXPECT_EQ(fieldsOf(copy), "2;14;25;3;0;1");
    globals.SetDisplayAttr(u"3");
    EXPECT_TRUE(globals.DisplayPassDataOnly());
}

TEST(CacheDisplayAttr, DefaultTextForAPageSize) {
    const struct {
        int pageSize;
        const char16_t* text;
    } cases[] = {{50, u"1;6;50;1;;1;0"}, {10, u"1;6;10;1;;1;0"}, {0, u"1;6;0;1;;1;0"}};
    for (const auto& c : cases) {
        kestrel::WideString text(u"before");
        CCacheDisplayAttr::GetDefaultDisplayAttr(c.pageSize, text);
        EXPECT_EQ(textOrEmpty(text), std::u16string(c.text)) << c.pageSize;
        // A text given out is the caller's own: changing it changes no later one.
        text += u";changed";
        CCacheDisplayAttr::GetDefaultDisplayAttr(c.pageSize, text);
        EXPECT_EQ(textOrEmpty(text), std::u16string(c.text)) << c.pageSize;
        EXPECT_EQ(textOrEmpty(CCacheDisplayAttr().Serialize()), u"1;6;10;1;;1;0") << c.pageSize;
    }
}

}  // namespace
