// Automatic display names, process-time texts and the shading of the process-time label.
#include <gtest/gtest.h>

#include "nodes/model/LinkNodeNameHelper.h"
#include "nodes/tests/NodeTestSupport.h"
#include "nodes/model/ProcessTimeText.h"

using nodetest::text;

TEST(LinkNodeNameHelper, TheFirstNonEmptyExpressionLineNamesTheNode) {
    auto c = nodetest::component(u"Custom Filter (KestrelScript)");
    nodetest::setText(c.get(), u"Expression", u"\n  \r\nKeep if value > 3\nmore");
    kestrel::WideString name;
    ASSERT_TRUE(CLinkNodeNameHelper::GetInstance().GetAutoDisplayName(c.get(), u"Custom Filter (KestrelScript)", u"",
                                                                      name));
    EXPECT_EQ(text(name), u"Keep if value > 3");

    kestrel::Array<kestrel::WideString> names;
    EXPECT_TRUE(CLinkNodeNameHelper::GetInstance().IsAutoRenameComponent(c.get(), u"Custom Filter (KestrelScript)",
                                                                         u"", names));
    ASSERT_EQ(names.getSize(), 1u);
    EXPECT_EQ(text(names[0]), u"Expression");
}

TEST(LinkNodeNameHelper, AGivenDisplayNameWinsAndLongNamesAreCut) {
    auto c = nodetest::component(u"Custom Manipulator (KestrelScript)");
    nodetest::setText(c.get(), u"Expression", u"123456789012345678901234567890123456789012345");
    kestrel::WideString name;
    CLinkNodeNameHelper::GetInstance().GetAutoDisplayName(c.get(), u"Custom Manipulator (KestrelScript)", u"", name);
    EXPECT_EQ(text(name), u"123456789012345678901234567890");
    nodetest::setText(c.get(), VLT_ComponentDisplayName, u"Mine");
    CLinkNodeNameHelper::GetInstance().GetAutoDisplayName(c.get(), u"Custom Manipulator (KestrelScript)", u"", name);
    EXPECT_EQ(text(name), u"Mine");
}

TEST(LinkNodeNameHelper, ParameterReferencesAreReadOnceEach) {
    struct Row {
        const char16_t* text;
        const char16_t* names;
    };
    const Row rows[] = {
        {u"parameter('Name') & parameter(name)", u"Name"},          // one name, letters folded
        {u"parameter('Input File', 2) & '-' & parameter(Mode)", u"Input File|Mode"},
        {u"PARAMETER( x )", u"x"},
        {u"parameter(, x)", u", x"},                                 // a leading comma cuts nothing
        {u"parameter(a", u""},                                       // no closing bracket ends the scan
    };
    for (const Row& row : rows) {
        kestrel::Array<kestrel::WideString> names;
        CLinkNodeNameHelper::ExtractParameters(row.text, names);
        std::u16string joined;
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            joined += (i == 0 ? u"" : u"|");
            joined += text(names[i]);
        }
        EXPECT_EQ(joined, row.names);
    }
}

TEST(ProcessTimeText, TimesShowTwoOneOrNoDecimals) {
    struct Row {
        std::int64_t time;
        const char16_t* shown;
    };
    const Row rows[] = {
        {250000, u"250s"}, {12340, u"12.3s"}, {1234, u"1.23s"}, {4, u"~0s"}, {0, u"0.00s"},
    };
    for (const Row& row : rows) {
        kestrel::WideString out;
        CProcessTimeText::FormatMeForDisplay(row.time, 1000, u"s", out);
        EXPECT_EQ(text(out), row.shown) << row.time;
    }
}

TEST(ProcessTimeText, SharesShowWithBlanksOrAsAlmostNothing) {
    kestrel::WideString out;
    CProcessTimeText::FormatMeForPercentDisplay(0.004, out);
    EXPECT_EQ(text(out), u"~0%");
    CProcessTimeText::FormatMeForPercentDisplay(0.5, out);
    EXPECT_EQ(text(out), u" 0.50% ");
    CProcessTimeText::FormatMeForPercentDisplay(12.5, out);
    EXPECT_EQ(text(out), u" 12.5% ");
}

TEST(ProcessTimeText, TheTextIsCentredUnderTheIconWithItsQuirk) {
    EXPECT_EQ(CProcessTimeText::HorizontalOffset(60, 52), 4);   // 8 narrower
    EXPECT_EQ(CProcessTimeText::HorizontalOffset(60, 40), 15);  // 20 narrower
    EXPECT_EQ(CProcessTimeText::HorizontalOffset(60, 70), 5);   // 10 wider
}

TEST(ProcessDataPalette, TheShareShadesTheBackgroundTowardsRed) {
    std::uint32_t textColor = 7;
    std::uint32_t background = 0x00C0C0C0;
    CProcessDataPalette::GetColorSchema(500, 1000, 1, textColor, background);
    EXPECT_EQ(background, 0x00DFDFFFu);  // red 255, green and blue 223
    EXPECT_EQ(textColor, 0u);
    CProcessDataPalette::GetColorSchema(1000, 1000, 8, textColor, background);
    EXPECT_EQ(background, 0x000000FFu);  // capped: pure red
    EXPECT_EQ(textColor, 0x00FFFFFFu);
    background = 0x00123456;
    CProcessDataPalette::GetColorSchema(~std::uint64_t{0}, 1000, 1, textColor, background);
    EXPECT_EQ(background, 0x00123456u);  // no value: untouched
}
