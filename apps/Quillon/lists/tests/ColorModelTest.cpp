// The named colour table against the list of the 144 swatches (name, "#RRGGBB" and control id),
// entry 0's colour from the program's source; the override prompt's texts and remembered choice;
// the position settings' same-value rule and written order.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lists/model/NamedColors.h"
#include "lists/model/OverrideFormatRules.h"
#include "lists/model/PositionSetting.h"
#include "shell/tests/SettingsFixture.h"
#include "core/model/RegistryKeys.h"
#include "zqcore/Registry.h"

namespace {

// The swatch rows of the colour dialog, 16 to a row, as the product's list gives them.
const char* const kSwatchRows =
    "Green #008000, Lime #00FF00, Teal #008080, Aqua #00FFFF, Navy #000080, Blue #0000FF, Purple #800080, Fuchsia #FF00FF, "
    "Maroon #800000, Red #FF0000, Olive #808000, Yellow #FFFF00, White #FFFFFF, Silver #C0C0C0, Gray #808080, Black #000000\n"
    "DarkOliveGreen #556B2F, DarkGreen #006400, DarkSeaGreen #8FBC8F, OceanBlue #15428B, DarkBlue #00008B, MidnightBlue #191970, Indigo #4B0082, DarkMagenta #8B008B, "
    "Brown #A52A2A, DarkRed #8B0000, Sienna #A0522D, SaddleBrown #8B4513, DarkGoldenrod #B8860B, DarkKhaki #BDB76B, DarkSlateGray #2F4F4F, DimGray #696969\n"
    "OliveDrab #6B8E23, ForestGreen #228B22, DarkCyan #008B8B, SteelBlue #4682B4, MediumBlue #0000CD, DarkSlateBlue #483D8B, DarkViolet #9400D3, MediumVioletRed #C71585, "
    "IndianRed #CD5C5C, Firebrick #B22222, Chocolate #D2691E, Peru #CD853F, Goldenrod #DAA520, Gold #FFD700, SlateGray #708090, DarkGray #A9A9A9\n"
    "YellowGreen #9ACD32, SeaGreen #2E8B57, CadetBlue #5F9EA0, NorthlandBlue #99BBE8, RoyalBlue #4169E1, BlueViolet #8A2BE2, DarkOrchid #9932CC, DeepPink #FF1493, "
    "RosyBrown #BC8F8F, Crimson #DC143C, DarkOrange #FF8C00, BurlyWood #DEB887, Khaki #F0E68C, LemonChiffon #FFFACD, LightSlateGray #778899, LightGray #D3D3D3\n"
    "LawnGreen #7CFC00, MediumSeaGreen #3CB371, LightSeaGreen #20B2AA, DeepSkyBlue #00BFFF, DodgerBlue #1E90FF, SlateBlue #6A5ACD, MediumOrchid #BA55D3, PaleVioletRed #DB7093, "
    "Salmon #FA8072, OrangeRed #FF4500, SandyBrown #F4A460, Tan #D2B48C, PaleGoldenrod #EEE8AA, Ivory #FFFFF0, Ash #D0D0D0, Gainsboro #DCDCDC\n"
    "Chartreuse #7FFF00, LimeGreen #32CD32, MediumAquamarine #66CDAA, DarkTurquoise #00CED1, CornflowerBlue #6495ED, MediumSlateBlue #7B68EE, Orchid #DA70D6, HotPink #FF69B4, "
    "LightCoral #F08080, Tomato #FF6347, Orange #FFA500, BrellowPeach #FFE6A0, LightYellow #FFFFE0, Cornsilk #FFF8DC, Linen #FAF0E6, PaleGray #EDEDED\n"
    "GreenYellow #ADFF2F, MediumSpringGreen #00FA9A, Turquoise #40E0D0, MediumTurquoise #48D1CC, SkyBlue #87CEEB, MediumPurple #9370DB, Violet #EE82EE, LightPink #FFB6C1, "
    "DarkSalmon #E9967A, Coral #FF7F50, NavajoWhite #FFDEAD, BlanchedAlmond #FFEBCD, LightGoldenrodYellow #FAFAD2, OldLace #FDF5E6, Seashell #FFF5EE, GhostWhite #F8F8FF\n"
    "PaleGreen #98FB98, SpringGreen #00FF7F, Aquamarine #7FFFD4, PowderBlue #B0E0E6, LightSkyBlue #87CEFA, LightSteelBlue #B0C4DE, Plum #DDA0DD, Pink #FFC0CB, "
    "LightSalmon #FFA07A, PeachPuff #FFDAB9, Wheat #F5DEB3, Moccasin #FFE4B5, AntiqueWhite #FAEBD7, Beige #F5F5DC, FloralWhite #FFFAF0, Snow #FFFAFA\n"
    "LightGreen #90EE90, LightCyan #E0FFFF, PaleTurquoise #AFEEEE, LightBlue #ADD8E6, ArcticBlue #D4E4F9, Lavender #E6E6FA, Thistle #D8BFD8, MistyRose #FFE4E1, LavenderBlush #FFF0F5, Bisque #FFE4C4, PapayaWhip #FFEFD5, HoneyDew #F0FFF0, MintCream #F5FFFA, Azure #F0FFFF, AliceBlue #F0F8FF, WhiteSmoke #F5F5F5\n";

// One swatch of kSwatchRows. The hex text keeps its leading "#", so it can be compared directly
// with what hexOf builds.
struct SwatchEntry {
    std::string name;
    std::string hex;
};

// Cuts the rows at commas and line ends alike, so the row structure is lost and only the running
// order remains: the first entry is Green, the seventeenth DarkOliveGreen. The text must end with
// a separator. After an unterminated last item find_first_of would give npos, and end + 1 would
// wrap to 0 and start the scan again.
std::vector<SwatchEntry> swatchEntries() {
    std::vector<SwatchEntry> entries;
    std::string text(kSwatchRows);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find_first_of(",\n", at);
        std::string item = text.substr(at, end - at);
        at = end + 1;
        // The comma is followed by a blank in the rows, so an item such as " Lime #00FF00" arrives
        // with a blank in front. Left there, it would be taken for the one between name and
        // colour.
        while (!item.empty() && item.front() == ' ') {
            item.erase(0, 1);
        }
        if (item.empty()) {
            continue;
        }
        // The first blank divides the item: in "Green #008000" it stands at 5, giving "Green" and
        // "#008000". This relies on names being written without blanks.
        const std::size_t blank = item.find(' ');
        entries.push_back({item.substr(0, blank), item.substr(blank + 1)});
    }
    return entries;
}

// Keeps the low byte of each character, which is lossless for the plain ASCII names of the table.
// A null pointer gives an empty string, so a name that is not there shows up as a failed
// comparison instead of a crash.
std::string narrowColor(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out += static_cast<char>(*text);
    }
    return out;
}

// A COLORREF holds red in its lowest byte, so the shifts run 0, 8, 16 to write red, green, blue.
// OceanBlue is stored as 0x8B4215 and comes out as "#15428B". The digits are upper case because
// the result is compared as text with the swatch list.
std::string hexOf(COLORREF color) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (int shift : {0, 8, 16}) {
        const unsigned byte = (color >> shift) & 0xFF;
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

// Widens character by character, so it suits ASCII literals only. The pointer must not be null;
// the caller checks a unit that may be null before coming here.
kestrel::WideString wide(const char* text) {
    kestrel::WideString out;
    for (; *text != 0; ++text) {
        out += static_cast<char16_t>(*text);
    }
    return out;
}

}  // namespace

// Compares the table with the list entry by entry, then checks what holds for the table as a
// whole: unique names, unique colours and a count that repeated setup does not change.
TEST(NamedColorTable, HoldsTheSwatchesInTheirOrderWithTheirIds) {
    const std::vector<SwatchEntry> expected = swatchEntries();
    // Nine rows of 16 make 144. Both sizes are asserted, not merely expected, because the loop
    // below indexes the list and the table up to that number.
    ASSERT_EQ(expected.size(), 144u);
    ASSERT_EQ(CQN_NamedColors::GetCount(), 145);
    std::set<std::string> folded;
    std::set<COLORREF> colours;
    for (int i = 1; i <= 144; ++i) {
        // The list counts from 0 and the table from 1, as table entry 0 is not a swatch. Entry 1
        // is therefore compared with expected[0], Green.
        const SwatchEntry& entry = expected[static_cast<std::size_t>(i - 1)];
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(narrowColor(CQN_NamedColors::GetName(i)), entry.name);
        EXPECT_EQ(hexOf(CQN_NamedColors::GetColor(i)), entry.hex);
        // Control ids run on without gaps in table order, from 1500 for entry 1 to 1643 for entry
        // 144. Inserting a colour in the middle would shift the id of each one after it.
        EXPECT_EQ(CQN_NamedColors::IndexToId(i), 1499 + i);
        EXPECT_EQ(CQN_NamedColors::IdToIndex(1499 + i), i);
        std::string lower = entry.name;
        for (char& c : lower) {
            // tolower is defined only for unsigned char values and EOF, hence the inner cast.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // A set drops repeats, so two names differing only in case, or two equal colours, would
        // leave fewer than 144 members when the sizes are checked after the loop.
        folded.insert(lower);
        colours.insert(CQN_NamedColors::GetColor(i));
    }
    EXPECT_EQ(folded.size(), 144u) << "names unique without regard to case";
    EXPECT_EQ(colours.size(), 144u) << "no two named colours share a colour";
    // The id just below the first swatch leads to entry 0, which is no swatch of the list.
    EXPECT_EQ(CQN_NamedColors::IdToIndex(1499), 0);
    // Setup may be called again and again, as on each opening of a dialog. It must not append the
    // colours a second time, so the count stays at 144 swatches plus entry 0.
    for (int opening = 0; opening < 10; ++opening) {
        CQN_NamedColors::SetupColors();
    }
    EXPECT_EQ(CQN_NamedColors::GetCount(), 145);
}

// Entry 0 takes the colour the program's source gives when the table is first built, asked once; a
// button face equal to a named colour (Silver) is then found at entry 0 first. The table is built
// once a process, so the case runs in a process of its own.
TEST(NamedColorTableDeathTest, EntryZeroTakesTheButtonFaceOfTheProgramsSource) {
    // In the "threadsafe" style the child starts the test program afresh and runs just this case.
    // A plain fork would inherit the parent's memory, including a table that another test had
    // already built with a different entry 0.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Expectations that fail in the child would not be counted by the parent, so the findings are
    // folded into one flag and handed over as the exit code: 0 when all hold, 1 otherwise.
    EXPECT_EXIT(
        {
            int asked = 0;
            const COLORREF silver = MakeColorRef(0xC0, 0xC0, 0xC0);
            CQN_NamedColors::SetButtonFaceSource([&asked, silver] {
                // Counts the calls. Two setups must leave this at 1, and the source installed
                // afterwards must not change entry 0 either.
                ++asked;
                // Silver is also the 14th swatch. The search by colour meets entry 0 first and
                // gives 0, while the search by name gives 14. Entry 0 has an empty name, so the
                // name starts as "unchanged" to show that the lookup really overwrote it.
                return silver;
            });
            CQN_NamedColors::SetupColors();
            CQN_NamedColors::SetupColors();
            CQN_NamedColors::SetButtonFaceSource([] { return MakeColorRef(1, 2, 3); });
            kestrel::WideString name(u"unchanged");
            const bool named = CQN_NamedColors::NameFromColor(silver, name);
            const bool ok = asked == 1 && CQN_NamedColors::GetColor(0) == silver &&
                            CQN_NamedColors::FindByColor(silver) == 0 && named && name.isEmpty() &&
                            CQN_NamedColors::FindByName(u"Silver") == 14 && CQN_NamedColors::GetCount() == 145;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(OverrideFormatPrompt, NamesTheFormatTwiceAndTheStyleOnce) {
    EXPECT_EQ(overrideformat::Caption(kestrel::WideString(u"Font")), kestrel::WideString(u"Override Font Format"));
    // Both arguments are of the same type, so swapping them would still compile. Different words
    // for format and style make a swap visible in the text.
    EXPECT_EQ(overrideformat::Message(kestrel::WideString(u"Font"), kestrel::WideString(u"Corporate")),
              kestrel::WideString(u"\"Font\" format is inherited from the style \"Corporate\" and cannot be modified. "
                                  u"You can only override it by adding a new format.\r\n\r\nWould you like to add a "
                                  u"new \"Font\" format now?"));
}

class OverrideFormatChoice : public SettingsFixture {
protected:
    // Connects to the per-user root first, as the key is looked up beneath it. With create false
    // the call fails when the key is absent, which is how the test finds out that nobody has made
    // it.
    static bool openMainKey(zqRegistry& registry, bool create) {
        const char16_t* key = CQNRegistryKeys::GetInstance().GetMainKey().c_str();
        return registry.Connect(zqRegistry::keyCurrentUser) &&
               (create ? registry.Create(key, 0, zqRegistry::AccessAll) : registry.Open(key, zqRegistry::AccessAll));
    }
};

// Only a stored 1 means "don't ask"; without the designer's key the choice is neither read nor
// written, and the key is not made.
TEST_F(OverrideFormatChoice, OnlyTheValueOneSkipsTheQuestionAndTheKeyIsNeverMade) {
    EXPECT_FALSE(overrideformat::AlwaysOverrideStyles());
    // The key does not exist yet, so this call has nowhere to write and must leave things as they
    // are.
    overrideformat::SetAlwaysOverrideStyles();
    zqRegistry registry;
    EXPECT_FALSE(openMainKey(registry, false)) << "the key is opened, never created";
    EXPECT_FALSE(overrideformat::AlwaysOverrideStyles());

    ASSERT_TRUE(openMainKey(registry, true));
    // Being non-zero is not enough: 2 and -1 count as "ask", just as 0 does.
    for (const std::int32_t stored : {0, 2, -1}) {
        registry.SetValue(u"DontAskToOverrideStyleFormat", stored);
        EXPECT_FALSE(overrideformat::AlwaysOverrideStyles()) << stored;
    }
    registry.SetValue(u"DontAskToOverrideStyleFormat", u"1");
    EXPECT_FALSE(overrideformat::AlwaysOverrideStyles()) << "a text is not the number";
    // Replaces the text stored just before with the number 1, so the value's type changes along
    // with its content.
    overrideformat::SetAlwaysOverrideStyles();
    std::int32_t value = 0;
    // Reads through a second registry object, with value starting at 0, so the 1 expected below
    // can only come from what was stored.
    zqRegistry reread;
    ASSERT_TRUE(openMainKey(reread, false));
    ASSERT_TRUE(reread.GetValue(u"DontAskToOverrideStyleFormat", value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(overrideformat::AlwaysOverrideStyles());
}

TEST(PositionSettings, SameValueComparesNumbersAndUnitsAndZeroIgnoresTheUnit) {
    struct Case {
        const char* inherited;
        const char* inheritedUnit;
        const char* value;
        const char* unit;
        bool same;
    };
    // Numbers are compared by value, so "100.0" equals "100" and "0.5" equals ".5". Two zeros
    // match whatever their units; other numbers need the same unit, without regard to case. Text
    // that is not a number never matches, not even "auto" with "auto".
    const Case cases[] = {
        {"100.0", "Percent", "100", "Percent", true},
        {"0.0", "Percent", "0", "Pixels", true},
        {"5", "Percent", "5", "Pixels", false},
        {"5", "Pixels", "5", "pixels", true},
        {"5", "", "5", nullptr, true},
        {"auto", "", "auto", "", false},
        {"0.5", "Pixels", ".5", "Pixels", true},
        {"5", "Pixels", "a5", "Pixels", false},
        {"5", "Pixels", "\t+5", "Pixels", true},
        {"5", "Pixels", "6", "Pixels", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " against " + c.inherited);
        PositionSetting inherited;
        inherited.value = wide(c.inherited);
        inherited.unit = wide(c.inheritedUnit);
        // A null unit in the table becomes a default-constructed string, which must count as the
        // same as the unit built from "".
        EXPECT_EQ(inherited.SameValue(wide(c.value), c.unit != nullptr ? wide(c.unit) : kestrel::WideString()), c.same);
    }
    // Leading white space may be wide, here the ideographic space U+3000, and may be followed by
    // one sign and a number that begins with its point. The next checks show that a second sign or
    // an empty text is refused.
    EXPECT_TRUE(PositionSetting::LooksNumeric(kestrel::WideString(u"\u3000-.5")));
    EXPECT_FALSE(PositionSetting::LooksNumeric(kestrel::WideString(u"+-5")));
    EXPECT_FALSE(PositionSetting::LooksNumeric(kestrel::WideString()));
    const PositionSetting fresh;
    EXPECT_EQ(fresh.value, kestrel::WideString(u"0.0"));
    EXPECT_EQ(fresh.order, -1);
}

// The settings are given in the order 4, 0, 2 and must come out as 0, 2, 4: Width, Left, Top. The
// numbers only rank the settings, so gaps between them do no harm.
TEST(PositionSettings, ModifiedSettingsAreWrittenByAscendingOrder) {
    std::vector<PositionSetting> settings(3);
    settings[0] = {kestrel::WideString(u"Top"), kestrel::WideString(u"4"), kestrel::WideString(u"Pixels"), 4};
    settings[1] = {kestrel::WideString(u"Width"), kestrel::WideString(u"100.0"), kestrel::WideString(u"Percent"), 0};
    settings[2] = {kestrel::WideString(u"Left"), kestrel::WideString(u"2"), kestrel::WideString(u"Pixels"), 2};
    // The result is one flat list with three texts for each setting: name, value, unit. The order
    // number itself is not written.
    const std::vector<kestrel::WideString> written = PositionSetting::WrittenTexts(settings);
    const std::vector<kestrel::WideString> expected = {
        kestrel::WideString(u"Width"), kestrel::WideString(u"100.0"), kestrel::WideString(u"Percent"),
        kestrel::WideString(u"Left"),  kestrel::WideString(u"2"),     kestrel::WideString(u"Pixels"),
        kestrel::WideString(u"Top"),   kestrel::WideString(u"4"),     kestrel::WideString(u"Pixels")};
    EXPECT_EQ(written, expected);
    EXPECT_EQ(PositionSetting::HelpTopic(), kestrel::WideString(u"user\\report\\position_dialog.htm"));
}
