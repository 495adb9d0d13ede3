// Tests of the series editor's working copy: loading and its checks, duplicate, remove, move with
// the required flags kept at their index, and the enabling rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grids/model/SeriesGroups.h"
#include "grids/model/ParameterUtil.h"
#include "grids/tests/ParameterFixtures.h"
#include "kestrelCore/Exception.h"

using gridtest::Collection;
using gridtest::gridText;

namespace {

constexpr int kGroupArrayFlags = ParameterUtil::kVisible | ParameterUtil::kMultiValued;

// A component with a loose parameter and the series "Rows" of the groups "Row 1" to "Row <count>",
// each with "Row i Width" = "w<i>" and "Row i Height"; requiredHeight makes that group's height
// required.
struct SeriesComponent {
    Collection c;
    explicit SeriesComponent(int count, int requiredHeight = 0, std::vector<int> indexes = {}) {
        if (indexes.empty()) {
            for (int i = 1; i <= count; ++i) {
                indexes.push_back(i);
            }
        }
        c.add(u"Loose");
        std::vector<std::u16string> groups;
        for (int i : indexes) {
            const std::u16string group = u"Row " + std::u16string(1, char16_t(u'0' + i));
            const std::u16string width = group + u" Width";
            const std::u16string height = group + u" Height";
            c.add(width.c_str(), nullptr, ParameterUtil::kVisible, (u"w" + std::u16string(1, char16_t(u'0' + i))).c_str());
            c.add(height.c_str(), nullptr, ParameterUtil::kVisible | (i == requiredHeight ? ParameterUtil::kRequired : 0));
            c.group(group.c_str(), {width, height});
            groups.push_back(group);
        }
        c.group(u"Rows", groups, kGroupArrayFlags);
    }
};

std::u16string topLevelNames(const CSeriesGroups& series) {
    std::u16string joined;
    for (std::uint32_t i = 0; i < series.Properties()->getSize(); ++i) {
        const std::u16string name = series.Properties()->get(i)->getName();
        if (name.find(u"Width") != std::u16string::npos || name.find(u"Height") != std::u16string::npos) {
            continue;
        }
        joined += (joined.empty() ? u"" : u",");
        joined += name;
    }
    return joined;
}

std::u16string textOf(const CSeriesGroups& series, const char16_t* name) {
    kestrel::iProperty* property = series.Properties()->find(name);
    if (property == nullptr) {
        return u"<none>";
    }
    kestrel::WideString out;
    property->getRawValue().getString(out);
    return gridText(out);
}

bool requiredIn(const CSeriesGroups& series, const char16_t* name) {
    return ParameterUtil::IsRequired(series.Properties()->find(name));
}

std::u16string loadFailure(Collection& component) {
    CSeriesGroups series;
    try {
        series.Load(component.params(), u"Rows");
    } catch (kestrel::Exception& e) {
        return e.getErrorMessage(0);
    }
    return u"";
}

}  // namespace

TEST(SeriesGroups, LoadingMakesTheGroupsTopLevelAndLeavesTheComponentAlone) {
    SeriesComponent component(3);
    const std::u16string before = component.c.names();
    CSeriesGroups series;
    series.Load(component.c.params(), u"Rows");
    EXPECT_EQ(gridText(series.Root()), u"Row");
    EXPECT_EQ(series.Count(), 3);
    EXPECT_EQ(topLevelNames(series), u"Row 1,Row 2,Row 3");
    EXPECT_EQ(series.Properties()->find(u"Loose"), nullptr) << "only the series is copied";
    EXPECT_EQ(textOf(series, u"Row 2 Width"), u"w2");

    series.Remove(u"Row 1");
    EXPECT_EQ(component.c.names(), before);
    EXPECT_EQ(component.c.value(u"Row 1 Width"), u"w1");
}

TEST(SeriesGroups, ASeriesThatBreaksItsRulesDoesNotLoad) {
    struct Row {
        std::vector<int> indexes;
        int flags;
        std::u16string message;
        const char* proves;
    };
    const Row rows[] = {
        {{1, 3}, kGroupArrayFlags, u"Parameter \"Row 3\" has an invalid index 3. An index 2 was expected.",
         "a gap in the numbering"},
        {{1, 2}, ParameterUtil::kVisible, u"Parameter \"Rows\" doesn't contain any groups.",
         "a group that is no array of groups"},
        {{1, 2}, kGroupArrayFlags, u"", "a sound series loads"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        SeriesComponent component(0, 0, row.indexes);
        component.c.parameter(u"Rows")->setFlags(row.flags);
        const std::u16string before = component.c.names();
        EXPECT_EQ(loadFailure(component.c), row.message);
        EXPECT_EQ(component.c.names(), before);
    }
    kestrel::Array<kestrel::WideString> messages;
    messages.add(kestrel::WideString(u"first"));
    messages.add(kestrel::WideString(u"second"));
    EXPECT_EQ(gridText(SeriesOpenFailureText(kestrel::WideString(u"Box - Rows"), messages, false)),
              u"Cannot open \"Box - Rows\" editor.\n\nfirst\nsecond\n\nUse component Edit dialog to fix this error.");
    EXPECT_EQ(gridText(SeriesOpenFailureText(kestrel::WideString(u"Box - Rows"), {}, true)),
              u"Cannot open \"Box - Rows\" editor.\n\nSevere error caught.");
}

TEST(SeriesGroups, RemovingAGroupRenumbersTheLaterOnesAndSelectsItsPlace) {
    struct Row {
        int count;
        const char16_t* removed;
        std::u16string names;
        std::u16string widths;  // the values of Row 1 Width, Row 2 Width, ... after the removal
        std::u16string selected;
        const char* proves;
    };
    const Row rows[] = {
        {3, u"Row 2", u"Row 1,Row 2", u"w1,w3", u"Row 2", "group 3 becomes 2 with its members and is selected"},
        {3, u"Row 3", u"Row 1,Row 2", u"w1,w2", u"Row 2", "the last removed selects the one before"},
        {3, u"row 1", u"Row 1,Row 2", u"w2,w3", u"Row 1", "the caption's root in another case"},
        {1, u"Row 1", u"Row 1", u"w1", u"", "the only group stays"},
        {3, u"Row 2 Width", u"Row 1,Row 2,Row 3", u"w1,w2,w3", u"", "a member is no group"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        SeriesComponent component(row.count);
        CSeriesGroups series;
        series.Load(component.c.params(), u"Rows");
        EXPECT_EQ(gridText(series.Remove(row.removed)), row.selected);
        EXPECT_EQ(topLevelNames(series), row.names);
        std::u16string widths;
        for (int i = 1; i <= series.Count(); ++i) {
            kestrel::WideString width = series.GroupName(i);
            width += u" Width";
            widths += (i == 1 ? u"" : u",") + textOf(series, width.c_str());
        }
        EXPECT_EQ(widths, row.widths);
    }
}

TEST(SeriesGroups, TheCommandsAreEnabledForGroupsOnly) {
    struct Row {
        const char16_t* selected;
        bool duplicate, remove, up, down;
        const char* proves;
    };
    const Row rows[] = {
        {u"Row 1", true, true, false, true, "the first cannot move up"},
        {u"Row 2", true, false, true, true, "a group with a required member cannot be removed"},
        {u"Row 3", true, true, true, false, "the last cannot move down"},
        {u"Row 2 Width", false, false, false, false, "a member row"},
        {u"Other 1", false, false, false, false, "an indexed name of another root"},
        {nullptr, false, false, false, false, "nothing selected"},
    };
    SeriesComponent component(3, 2);
    CSeriesGroups series;
    series.Load(component.c.params(), u"Rows");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        EXPECT_EQ(series.CanDuplicate(row.selected), row.duplicate);
        EXPECT_EQ(series.CanRemove(row.selected), row.remove);
        EXPECT_EQ(series.CanMoveUp(row.selected), row.up);
        EXPECT_EQ(series.CanMoveDown(row.selected), row.down);
    }
    EXPECT_EQ(gridText(series.Remove(u"Row 2")), u"");
    EXPECT_EQ(series.Count(), 3);

    SeriesComponent single(1);
    CSeriesGroups one;
    one.Load(single.c.params(), u"Rows");
    EXPECT_FALSE(one.CanRemove(u"Row 1"));
    EXPECT_FALSE(one.CanMoveUp(u"Row 1"));
    EXPECT_FALSE(one.CanMoveDown(u"Row 1"));
}

TEST(SeriesGroups, MovingSwapsTheGroupsButTheRequiredFlagsStayAtTheirIndex) {
    struct Row {
        bool up;
        const char16_t* selected;
        std::u16string selectedAfter;
        std::u16string widths;
        const char* proves;
    };
    const Row rows[] = {
        {true, u"Row 2", u"Row 1", u"w2,w1,w3", "up swaps with the one before"},
        {false, u"Row 2", u"Row 3", u"w1,w3,w2", "down swaps with the one after"},
        {false, u"Row 1", u"Row 2", u"w2,w1,w3", "a group without required members moved onto the required one"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        SeriesComponent component(3, 2);
        CSeriesGroups series;
        series.Load(component.c.params(), u"Rows");
        const kestrel::WideString selected = row.up ? series.MoveUp(row.selected) : series.MoveDown(row.selected);
        EXPECT_EQ(gridText(selected), row.selectedAfter);
        EXPECT_EQ(topLevelNames(series), u"Row 1,Row 2,Row 3") << "the groups stand in their order";
        EXPECT_EQ(textOf(series, u"Row 1 Width") + u"," + textOf(series, u"Row 2 Width") + u"," +
                      textOf(series, u"Row 3 Width"),
                  row.widths);
        EXPECT_FALSE(requiredIn(series, u"Row 1 Height"));
        EXPECT_TRUE(requiredIn(series, u"Row 2 Height"));
        EXPECT_FALSE(requiredIn(series, u"Row 3 Height"));
        EXPECT_EQ(series.Properties()->find(CSeriesGroups::kMovingName), nullptr);
    }
}

TEST(SeriesGroups, DuplicatingMakesTheNextGroupWithoutRequiredFlags) {
    SeriesComponent component(3, 1);
    CSeriesGroups series;
    series.Load(component.c.params(), u"Rows");
    EXPECT_EQ(gridText(series.Duplicate(u"Row 1")), u"Row 4");
    EXPECT_EQ(series.Count(), 4);
    EXPECT_EQ(topLevelNames(series), u"Row 1,Row 2,Row 3,Row 4");
    EXPECT_EQ(textOf(series, u"Row 4 Width"), u"w1");
    EXPECT_FALSE(requiredIn(series, u"Row 4 Height"));
    EXPECT_TRUE(requiredIn(series, u"Row 1 Height"));
    EXPECT_TRUE(series.CanRemove(u"Row 4"));
    EXPECT_EQ(gridText(series.Duplicate(u"Row 2 Width")), u"") << "a member is not duplicated";
    EXPECT_EQ(series.Count(), 4);
}
