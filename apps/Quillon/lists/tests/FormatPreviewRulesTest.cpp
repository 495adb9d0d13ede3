// The format preview's page functions and the texts they get.
#include "lists/model/FormatPreviewRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string previewText(const kestrel::WideString& s) { return s.isNull() ? std::u16string() : std::u16string(s.c_str()); }

TEST(FormatPreviewRules, EachFormatTypeHasItsPageFunctionAndColourNamesArriveAsHex) {
    const struct {
        int type;
        const char16_t* function;
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {1, u"setFontSize", u"14", u"14"},
        {2, u"setFontColor", u"Red", u"#FF0000"},
        {2, u"setFontColor", u"#102030", u"#102030"},
        {8, u"setBackgroundColor", u"White", u"#FFFFFF"},
        {0, u"setFont", u"Red", u"Red"},
        {20, u"setVerticalAlignment", u"Center", u"Center"},
        {99, u"set", u"x", u"x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(previewText(formatpreview::FunctionName(c.type)), c.function) << c.type;
        EXPECT_EQ(previewText(formatpreview::PageArgument(c.type, kestrel::WideString(c.in))), c.out) << c.type;
    }
}

TEST(FormatPreviewRules, TheResetCoversTheShownTypesWithTheirDefaults) {
    std::u16string all;
    for (const auto& d : formatpreview::BuiltInDefaults()) {
        all += previewText(formatpreview::FunctionName(d.formatType)) + u"=" + d.text + u";";
    }
    EXPECT_EQ(all, u"setFont=Arial;setFontSize=12;setFontColor=Black;setBold=False;setItalic=False;setUnderline=False;"
                   u"setBackgroundColor=White;setBackgroundImage=;setBorders=;setBorderColor=Black;setBorderStyle=Solid;"
                   u"setBorderWidth=1;setEffects=;setAlignment=Left;setVerticalAlignment=Top;");
}

}  // namespace
