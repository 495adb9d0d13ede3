// The radar chart dialogs' rules: the axis settings read and written with their rows, the column
// widths with hidden ranges, the selection after a delete, and the colour bands' rows from a real
// component, their written form and their one-line display.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lists/model/RadarChartRules.h"
#include "kestrel/Constants.h"
#include "kestrel/iParameter.h"
#include "Xylem/ComponentInfo.h"
#include "zqParser/ParameterCollection.h"

namespace {

// Each char16_t is cut to its low byte, so only ASCII text comes through unchanged. The test of p
// against null makes a text whose c_str() is null come out as "", the same as an empty text.
std::string radarNarrow(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* p = text.c_str(); p != nullptr && *p != 0; ++p) {
        out += static_cast<char>(*p);
    }
    return out;
}

// The counterpart of radarNarrow for ASCII text: one char becomes one char16_t, with no decoding
// of multi-byte characters. A test that needs an accented letter has to write it as a u"" literal.
kestrel::WideString radarWide(const std::string& text) {
    kestrel::WideString out(u"");
    for (char c : text) {
        out += static_cast<char16_t>(c);
    }
    return out;
}

radarchart::Texts radarTexts(const std::vector<std::string>& texts) {
    radarchart::Texts out;
    for (const std::string& text : texts) {
        out.add(radarWide(text));
    }
    return out;
}

std::vector<std::string> radarStrings(const radarchart::Texts& texts) {
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out.push_back(radarNarrow(texts[i]));
    }
    return out;
}

// A component with these parameters and values.
kestrel::Ptr<kestrel::CComponentInfo> radarComponent(const std::map<std::string, std::string>& parameters) {
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. A null
    // name is recorded as a failure and the component is still built.
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    kestrel::Ptr<kestrel::CComponentInfo> component(kestrel::CComponentInfo::newInstance());
    component->setName(u"Radar Chart");
    // The map hands the parameters over sorted by name, not in the order a test lists them: "Axis
    // 1 Maximum" is added before "Axis 1 Minimum". A minimum that comes first in a built row
    // therefore does not come from the order of adding.
    for (const auto& [name, value] : parameters) {
        const kestrel::WideString wideName = radarWide(name);
        // The parameter has to exist before its value can be set, since the next line looks it up
        // by the same name.
        component->setParameter(wideName.c_str(), VLT_StringType, 2, u"", nullptr);
        component->getParameterValues()->get(wideName.c_str())->setValue(radarWide(value).c_str());
    }
    return component;
}

}  // namespace

TEST(RadarChartAxes, TheSwitchesAreReadAsSpelledAndAlwaysDropped) {
    struct Case {
        std::vector<std::string> values;
        bool showErrors;
        bool showGoodRange;
        std::size_t rows;
    };
    // One full row of seven texts. With the two switches in front there are nine, so the one row
    // expected below shows that both were dropped: left in, they would give two rows and the first
    // cell would not be "Speed".
    const std::vector<std::string> axis = {"Speed", "v", "e", "0", "10", "2", "8"};
    std::vector<std::string> good = {"", "Show Good Range"};
    good.insert(good.end(), axis.begin(), axis.end());
    std::vector<std::string> lower = {"show errors", "Show Good Range"};
    lower.insert(lower.end(), axis.begin(), axis.end());
    // With no texts both switches are on. Otherwise the first text decides the errors and the
    // second the good range, each on only when spelled exactly: "show errors" in lower case reads
    // as off, just as the empty text does.
    const Case cases[] = {
        {{}, true, true, 0},
        {good, false, true, 1},
        {lower, false, true, 1},
        {{"Show Errors", ""}, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.empty() ? std::string("none") : c.values[0]);
        const radarchart::AxisSettings settings = radarchart::ReadAxisSettings(radarTexts(c.values));
        EXPECT_EQ(settings.showErrors, c.showErrors);
        EXPECT_EQ(settings.showGoodRange, c.showGoodRange);
        const std::vector<radarchart::Row> rows = radarchart::RowsOf(settings.axes, radarchart::AxisColumns);
        EXPECT_EQ(rows.size(), c.rows);
        if (!rows.empty()) {
            EXPECT_EQ(radarNarrow(rows[0][0]), "Speed");
        }
    }
    // Without rows the two switch texts are still written, so the list is not empty.
    EXPECT_EQ(radarStrings(radarchart::WriteAxisSettings(true, true, {})),
              (std::vector<std::string>{"Show Errors", "Show Good Range"}));
}

// Nine axis texts are two rows, the second with its name and value only; written back they are two
// full rows of seven, after the switches.
TEST(RadarChartAxes, AnIncompleteLastRowIsWrittenBackFull) {
    const std::vector<radarchart::Row> rows = radarchart::RowsOf(
        radarTexts({"Speed", "v", "e", "0", "10", "2", "8", "Cost", "c"}), radarchart::AxisColumns);
    ASSERT_EQ(rows.size(), 2u);
    // A switch that is off is written as an empty text and not left out, which keeps the first
    // axis at index 2. The total is 2 + 2 * 7 = 16 texts.
    EXPECT_EQ(radarStrings(radarchart::WriteAxisSettings(false, true, rows)),
              (std::vector<std::string>{"", "Show Good Range", "Speed", "v", "e", "0", "10", "2", "8", "Cost", "c",
                                        "", "", "", "", ""}));
}

TEST(RadarChartAxes, HiddenRangesGiveTheirColumnsNoWidthAndTheLastVisibleColumnTheRest) {
    struct Case {
        bool showErrors;
        bool showGoodRange;
        std::array<int, radarchart::AxisColumns> widths;
    };
    // Each visible column gets the whole part of 701 divided by the visible count, and the last
    // visible one also takes the remainder. With only the errors hidden, 701 / 6 = 116, five
    // columns use 580 and the last gets 121. With only the good range hidden, column 4 is the last
    // visible one and gets 701 - 4 * 140 = 141.
    const Case cases[] = {
        {true, true, {100, 100, 100, 100, 100, 100, 101}},
        {false, true, {116, 116, 0, 116, 116, 116, 121}},
        {true, false, {140, 140, 140, 140, 141, 0, 0}},
        {false, false, {175, 175, 0, 175, 176, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.showErrors) + std::to_string(c.showGoodRange));
        EXPECT_EQ(radarchart::AxisColumnWidths(701, c.showErrors, c.showGoodRange), c.widths);
        for (int column = 0; column < radarchart::AxisColumns; ++column) {
            // The hidden test and the widths must agree on every column, so a change to which
            // columns a switch hides has to reach both functions.
            EXPECT_EQ(radarchart::IsHiddenAxisColumn(column, c.showErrors, c.showGoodRange),
                      c.widths[static_cast<std::size_t>(column)] == 0)
                << column;
        }
    }
}

TEST(RadarChartAxes, TheSelectionAfterADeleteStaysInPlaceElseGoesToTheFirstRow) {
    // The first argument is the deleted row's index, the second the count of rows left. Index 2 is
    // out of range once two rows are left, so the selection goes to 0; index 1 still exists and
    // now names the row that followed the deleted one.
    EXPECT_EQ(radarchart::SelectionAfterDelete(2, 2), 0) << "the last of three rows";
    EXPECT_EQ(radarchart::SelectionAfterDelete(1, 2), 1);
    EXPECT_EQ(radarchart::SelectionAfterDelete(0, 0), -1) << "the only row";
    EXPECT_EQ(radarchart::SelectionAfterDelete(-1, 3), -1) << "nothing selected, nothing deleted";
}

// The component's axes until the first missing or empty one; a band is found with A-Z folded and
// its colours shown; a missing range parameter is an empty cell.
TEST(RadarChartColorBands, RowsComeFromTheComponentsAxesWithTheBandsColours) {
    const auto component = radarComponent({{"Axis 1", "Speed"},
                                           {"Axis 1 Minimum", "0"},
                                           {"Axis 1 Maximum", "100"},
                                           {"Axis 2", "Cost"},
                                           {"Axis 2 Maximum", "9"},
                                           {"Axis 3", ""},
                                           {"Axis 4", "Unread"}});
    // A flat list of triples: a name and its two colours. "Gone" matches no axis, so Lime and Navy
    // reach no row, while Cost has no triple and gets two empty colour cells.
    const radarchart::Texts bands = radarTexts({"SPEED", "Red", "Blue", "Gone", "Lime", "Navy"});
    // Each axis gives five cells: name, minimum, maximum and the two colours. Two axes are read
    // before the empty "Axis 3" stops the reading, which makes ten texts.
    const radarchart::Texts rows = radarchart::BuildRows(radarchart::ComponentParameters(component.get()), bands);
    EXPECT_EQ(radarStrings(rows), (std::vector<std::string>{"Speed", "0", "100", "Red", "Blue", "Cost", "", "9", "", ""}));
    // Written back under the component's spelling; the band of an axis no longer defined goes.
    EXPECT_EQ(radarStrings(radarchart::BandsFromRows(radarchart::RowsOf(rows, radarchart::BandColumns))),
              (std::vector<std::string>{"Speed", "Red", "Blue", "Cost", "", ""}));

    // Numbering must start at 1: without "Axis 1" the reading stops at once and "Axis 2" is not
    // reached. The temporary component lives until the end of the full expression, so the raw
    // pointer stays valid during the call.
    EXPECT_EQ(radarchart::BuildRows(radarchart::ComponentParameters(radarComponent({{"Axis 2", "Cost"}}).get()), bands)
                    .getSize(), 0u);
    EXPECT_EQ(radarchart::BuildRows(radarchart::ComponentParameters(nullptr), bands).getSize(), 0u);
    EXPECT_EQ(radarchart::BandsFromRows({}).getSize(), 0u) << "no axes: OK stores an empty list";
}

TEST(RadarChartColorBands, FindBandFoldsOnlyAtoZAndAnEmptyNameMatchesOnlyAnEmptyAxis) {
    const radarchart::Texts bands = radarTexts({"", "a", "b", "Speed", "c", "d"});
    // The answer is the index of the name in the flat list, not the number of the triple: Speed
    // heads the second triple and is found at 3, with its colours at 4 and 5.
    EXPECT_EQ(radarchart::FindBand(bands, kestrel::WideString(u"sPEED")), 3);
    EXPECT_EQ(radarchart::FindBand(bands, kestrel::WideString(u"")), 0);
    // The whole name has to match; a prefix is not enough.
    EXPECT_EQ(radarchart::FindBand(bands, kestrel::WideString(u"Spee")), -1);
    radarchart::Texts accented;
    accented.add(kestrel::WideString(u"\u00E9"));
    EXPECT_EQ(radarchart::FindBand(accented, kestrel::WideString(u"\u00C9")), -1) << "only A-Z fold";
}

TEST(RadarChartColorBands, TheDisplayTextShowsEachWholeTriple) {
    // The separator follows every triple, the last one too, and an empty colour still leaves its
    // slash.
    EXPECT_EQ(radarNarrow(radarchart::GetDisplayValue(radarTexts({"Speed", "Red", "Blue", "Cost", "#FF0000", ""}))),
              "Speed=Red/Blue; Cost=#FF0000/; ");
    // The fourth text starts a triple that has no colours, so it is left out.
    EXPECT_EQ(radarNarrow(radarchart::GetDisplayValue(radarTexts({"Speed", "Red", "Blue", "Cost"}))), "Speed=Red/Blue; ");
    EXPECT_EQ(radarNarrow(radarchart::GetDisplayValue(radarchart::Texts())), "");
    // 701 / 5 = 140, and the last column takes the remaining 141.
    EXPECT_EQ(radarchart::BandColumnWidths(701), (std::array<int, radarchart::BandColumns>{140, 140, 140, 140, 141}));
}
