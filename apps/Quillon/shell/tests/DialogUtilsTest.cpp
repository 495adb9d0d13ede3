// The colour texts of dialogs, the named colour table, the text of legal values and the tooltips of
// the toggle buttons.
#include <gtest/gtest.h>

#include "shell/model/DialogUtils.h"
#include "lists/model/NamedColors.h"
#include "core/model/ToggleTooltipTable.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::test::standardText;

// Checks four sets of shell helpers by calling them and comparing their answers: colour texts
// turned into COLORREF values and back, the named colour table, legal values appended to a text,
// and the tooltips of toggle commands. The helpers here take a COLORREF apart by byte, red lowest,
// so a failing channel can be told from the others. The tests share no fixture. The colour table
// and the tooltip table belong to the whole process, so the tests ask them and leave their
// contents as they were.
std::uint32_t redOf(COLORREF c) { return c & 0xFF; }
// Green is the second byte: #FF8000 is held as 0x0080FF, and 0x0080FF >> 8 is 0x80, which is 128.
std::uint32_t greenOf(COLORREF c) { return (c >> 8) & 0xFF; }
std::uint32_t blueOf(COLORREF c) { return (c >> 16) & 0xFF; }

// The channels of the first case all differ, so a reader that swapped red and blue would fail
// here. A malformed text is never an error: what cannot be read counts as 0.
TEST(DialogUtilsColors, HexTextsReadAndWriteRedGreenBlue) {
    struct Case {
        const char16_t* text;
        // In "#12" the one pair gives 0x12 = 18 for red. In "#1G2233" the first pair stops at G
        // and gives 1, while the next pairs keep their places and give 0x22 and 0x33.
        std::uint32_t r, g, b;
        const char* why;
    } cases[] = {
        {u"#FF8000", 255, 128, 0, "the three pairs, red first"},
        {u"#ff8000", 255, 128, 0, "lower-case digits"},
        {u"FF8000", 0, 0, 0, "no # in front is black"},
        {u"#12", 18, 0, 0, "missing pairs are 0"},
        {u"#1G2233", 1, 0x22, 0x33, "a pair is read as far as it is hexadecimal"},
        {u"", 0, 0, 0, "empty"},
        {nullptr, 0, 0, 0, "null"},
    };
    for (const Case& c : cases) {
        const COLORREF color = DialogUtils::COLORREFFromHexString(c.text);
        EXPECT_EQ(redOf(color), c.r) << c.why;
        EXPECT_EQ(greenOf(color), c.g) << c.why;
        EXPECT_EQ(blueOf(color), c.b) << c.why;
    }
    // Writing uses upper-case digits and two of them per channel: 1 becomes "01" and 171 becomes
    // "AB".
    EXPECT_EQ(standardText(DialogUtils::HexStringFromCOLORREF(MakeColorRef(255, 128, 0))), u"#FF8000");
    EXPECT_EQ(standardText(DialogUtils::HexStringFromCOLORREF(MakeColorRef(1, 2, 171))), u"#0102AB");
}

// A text that is no colour name comes back as it was. Passed on to COLORREFFromHexString,
// "NoSuchColour" would give black, as it has no # in front.
TEST(DialogUtilsColors, NamedColoursTakeTheirHexFormAndOtherTextsPassUnchanged) {
    EXPECT_EQ(standardText(DialogUtils::HexStringFromString(u"darkblue")), u"#00008B");
    EXPECT_EQ(standardText(DialogUtils::HexStringFromString(u"Firebrick")), u"#B22222");
    EXPECT_EQ(standardText(DialogUtils::HexStringFromString(u"#123456")), u"#123456");
    EXPECT_EQ(standardText(DialogUtils::HexStringFromString(u" Red")), u" Red");
    EXPECT_EQ(standardText(DialogUtils::HexStringFromString(u"NoSuchColour")), u"NoSuchColour");
}

TEST(NamedColors, TheTableHoldsTheUnnamedEntryAndTheNamedColoursInSwatchOrder) {
    // The count is asserted because the lookups below use indexes up to 144: entry 0 plus 144
    // named colours.
    ASSERT_EQ(CQN_NamedColors::GetCount(), 145);
    EXPECT_EQ(standardText(kestrel::WideString(CQN_NamedColors::GetName(0))), u"");
    EXPECT_EQ(standardText(kestrel::WideString(CQN_NamedColors::GetName(1))), u"Green");
    EXPECT_EQ(standardText(kestrel::WideString(CQN_NamedColors::GetName(144))), u"WhiteSmoke");
    // An id is the index plus 1499, so 1 gives 1500 and 144 gives 1643. The id 1499 leads back to
    // the unnamed entry 0.
    EXPECT_EQ(CQN_NamedColors::IndexToId(1), 1500);
    EXPECT_EQ(CQN_NamedColors::IndexToId(144), 1643);
    EXPECT_EQ(CQN_NamedColors::IdToIndex(1499), 0);
    // Names and colours are unique, so every lookup finds its own entry.
    for (int i = 1; i < CQN_NamedColors::GetCount(); ++i) {
        EXPECT_EQ(CQN_NamedColors::FindByName(CQN_NamedColors::GetName(i)), i) << i;
        EXPECT_EQ(CQN_NamedColors::FindByColor(CQN_NamedColors::GetColor(i)), i) << i;
    }
    // The table is already full here, so a further setup must succeed without adding the entries
    // again.
    EXPECT_TRUE(CQN_NamedColors::SetupColors());
    EXPECT_EQ(CQN_NamedColors::GetCount(), 145);
}

TEST(NamedColors, LookupsFoldLettersButTrimNothing) {
    // The value 7 marks the variable as untouched. A found name overwrites it, and a failed lookup
    // must leave it, which the single check after the three misses proves for all of them.
    COLORREF color = 7;
    EXPECT_TRUE(CQN_NamedColors::ColorFromName(u"DARKBLUE", color));
    EXPECT_EQ(color, MakeColorRef(0, 0, 0x8B));
    color = 7;
    EXPECT_FALSE(CQN_NamedColors::ColorFromName(u"", color));
    // Hexadecimal texts are not names. Turning them into a colour is the work of
    // COLORREFFromHexString.
    EXPECT_FALSE(CQN_NamedColors::ColorFromName(u"#FF0000", color));
    EXPECT_FALSE(CQN_NamedColors::ColorFromName(u" Red", color));
    EXPECT_EQ(color, 7u);

    // The same rule holds for the other direction: a colour without a name leaves the caller's
    // text as it was.
    kestrel::WideString name(u"unchanged");
    EXPECT_TRUE(CQN_NamedColors::NameFromColor(MakeColorRef(255, 0, 0), name));
    EXPECT_EQ(standardText(name), u"Red");
    name = u"unchanged";
    EXPECT_FALSE(CQN_NamedColors::NameFromColor(MakeColorRef(0x12, 0x34, 0x56), name));
    EXPECT_EQ(standardText(name), u"unchanged");
    // The button face stands at entry 0, before any named colour of the same value.
    EXPECT_EQ(CQN_NamedColors::FindByColor(CQN_NamedColors::ButtonFaceColor), 0);
    // Entry 0 counts as a named colour although its name is empty, so a true answer here does not
    // promise a text to show.
    EXPECT_TRUE(CQN_NamedColors::IsNamedColor(CQN_NamedColors::ButtonFaceColor));
    // Index 200 lies past the last entry, 144, and must raise an exception rather than read
    // outside the table.
    EXPECT_FALSE(kestrel::test::raised([] { CQN_NamedColors::GetColor(200); }).empty());
}

TEST(DialogUtilsLegalValues, EachValueIsAppendedWithItsOwnLineEnd) {
    // The text starts with a heading so that appending can be told from replacing.
    kestrel::WideString text(u"Values:\n");
    DialogUtils::GetLegalValuesAsString(kestrel::Array<kestrel::WideString>(), text);
    EXPECT_EQ(standardText(text), u"Values:\n");
    kestrel::Array<kestrel::WideString> values;
    values.add(kestrel::WideString(u"One"));
    values.add(kestrel::WideString(u"Two"));
    // The last value gets a line feed too, so a further call could go on at the start of a new
    // line.
    DialogUtils::GetLegalValuesAsString(values, text);
    EXPECT_EQ(standardText(text), u"Values:\nOne\nTwo\n");
}

// GetTooltip takes the command's id, then whether it is enabled, then whether it is on. The case
// fields follow the three answers this allows.
TEST(ToggleTooltipTable, EveryCommandAnswersTheTextOfItsState) {
    struct Case {
        std::int32_t id;
        const char16_t* on;
        // Commands without an off state give an empty text here, which is not the null given for
        // an unknown id.
        const char16_t* off;
        const char16_t* disabled;
    } cases[] = {
        {32831, u"Current: Auto Layout \n\nClick to switch to Manual Layout.",
         u"Current: Manual Layout \n\nClick to switch to Auto Layout.", u"Switch between Auto Layout and Manual Layout."},
        {32897, u"Current: Lasso Selection \n\nClick to switch to Box Selection.",
         u"Current: Box Selection \n\nClick to switch to Lasso Selection.",
         u"Switch between Lasso Selection and Box Selection."},
        {33873, u"Current: Enabled \n\nClick to disable Design Mode.",
         u"Current: Disabled \n\nClick to enable Design Mode.", u"Enable or disable Design Mode."},
        {33565, u"Current: Show \n\nClick to hide Sticky Notes in the active protocol.",
         u"Current: Hide \n\nClick to show Sticky Notes in the active protocol.",
         u"Switch between Show and Hide Sticky Notes in the active protocol."},
        {32845, u"Current: Show \n\nClick to hide the errors in the active protocol.",
         u"Current: Hide \n\nClick to show the errors in the active protocol.",
         u"Enabled when there are errors in the active protocol. \n\nWhen enabled, click to switch between Show and "
         u"Hide errors in the protocol."},
        {33999, u"Click to switch to the Source Protocol window.", u"", u"Click to switch to the Source Protocol window."},
        {33998, u"Click to switch to the Protocol Comparison window and refresh the comparison.", u"",
         u"Click to switch to the Protocol Comparison window and refresh the comparison."},
        {34005, u"Enter text to search the protocol database.", u"",
         u"Protocol database search is not available on this server."},
    };
    const CToggleTooltipTable& table = CToggleTooltipTable::GetInstance();
    for (const Case& c : cases) {
        // A std::u16string must not be made from a null pointer, so this check comes first and
        // ends the test if the id is unknown.
        ASSERT_NE(table.GetTooltip(c.id, true, true), nullptr) << c.id;
        EXPECT_EQ(std::u16string(table.GetTooltip(c.id, true, true)), c.on) << c.id;
        EXPECT_EQ(std::u16string(table.GetTooltip(c.id, true, false)), c.off) << c.id;
        EXPECT_EQ(std::u16string(table.GetTooltip(c.id, false, true)), c.disabled) << c.id;
        // A disabled command gives the same text whether it is on or off.
        EXPECT_EQ(std::u16string(table.GetTooltip(c.id, false, false)), c.disabled) << c.id;
    }
    // A caller must be ready for null when it asks for an id that has no entry.
    EXPECT_EQ(table.GetTooltip(12345, true, true), nullptr);
    // Equal addresses show that there is one shared instance, not a copy for each call.
    EXPECT_EQ(&table, &CToggleTooltipTable::GetInstance());
}

}  // namespace
