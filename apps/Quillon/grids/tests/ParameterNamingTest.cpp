// Tests of the names of indexed, series and group parameters, the check of arrays of groups, and
// copying, replacing and deleting parameters with their members.
#include <gtest/gtest.h>

#include <string>

#include "grids/tests/ParameterFixtures.h"
#include "grids/model/ParameterNaming.h"
#include "kestrel/Constants.h"
#include "kestrelCore/Exception.h"

using gridtest::Collection;
using gridtest::gridText;

// Each test fills one or more Collection fixtures with named parameters and groups, passes their
// props() or params() to static ParameterUtil functions, and compares the output strings, return
// values and remaining names with literal text. Names are built from a root, a blank, an index and
// sometimes a suffix, and the later tests rely on those same conventions for group members.
// Members are added before the group that lists them. No collection is shared between tests, but
// within a test later calls work on what earlier ones left behind.
TEST(ParameterNames, IndexedNamesAndTheNextFreeOne) {
    Collection c;
    c.add(u"Value 1");
    c.add(u"Value 3");
    kestrel::WideString next;
    // The index of the name passed in is dropped and the root is numbered afresh. "Value 1" is
    // taken and "Value 2" is free, so the gap is filled rather than continuing with "Value 4".
    ParameterUtil::BuildNextParameterName(u"Value 3", c.props(), next);
    EXPECT_EQ(gridText(next), u"Value 2") << "the search starts at 1";
    // A name without an index serves as its own root, and it gets a number even though "Other"
    // itself is not in the collection.
    ParameterUtil::BuildNextParameterName(u"Other", c.props(), next);
    EXPECT_EQ(gridText(next), u"Other 1");

    struct Row {
        const char16_t* name;
        int index;
    };
    // An index counts here only when it ends the name and follows a blank. "Field 12 Name"
    // therefore gives -1, the value for no index; names with a suffix are the business of the
    // series functions.
    const Row rows[] = {{u"Field 12", 12}, {u"Field 12 Name", -1}, {u"Field12", -1}, {u"Field", -1}};
    for (const Row& row : rows) {
        EXPECT_EQ(ParameterUtil::GetParameterIndex(kestrel::WideString(row.name)), row.index);
    }
    kestrel::WideString root;
    EXPECT_TRUE(ParameterUtil::GetIndexedParameterRoot(u"Field 12", root));
    EXPECT_EQ(gridText(root), u"Field");
    ParameterUtil::CreateSeriesParameterName(2, u"Field", u"Name", root);
    EXPECT_EQ(gridText(root), u"Field 2 Name");
}

TEST(ParameterNames, SeriesMembersMustCarryTheRootItself) {
    struct Row {
        const char16_t* name;
        bool member;
        int index;
        std::u16string suffix;
        const char* proves;
    };
    // A member needs all four parts in order: root, blank, index, suffix. Each rejected row breaks
    // one of these, so a failure points to the rule that was lost.
    const Row rows[] = {
        {u"Field 2 Name", true, 2, u"Name", "index and suffix"},
        {u"field 2  Name ", true, 2, u"Name", "the root folded, the suffix trimmed"},
        {u"Field 2", false, -1, u"", "a name that ends with its index"},
        {u"Flied 2 Name", false, -1, u"", "another root of the same length is no member"},
        {u"Fields 2 Name", false, -1, u"", "the root must be followed by a blank"},
        {u"Field 2x Name", false, -1, u"", "the index followed by a letter"},
        {u"Field", false, -1, u"", "too short"},
    };
    // The outputs start as 99 and "stale" so that a rejected name must actively reset them to -1
    // and an empty string. Starting from those values would hide a function that left its outputs
    // untouched.
    for (const Row& row : rows) {
        int index = 99;
        kestrel::WideString suffix(u"stale");
        EXPECT_EQ(ParameterUtil::ExtractSeriesParameterName(u"Field", row.name, index, suffix), row.member) << row.proves;
        EXPECT_EQ(index, row.index) << row.proves;
        EXPECT_EQ(gridText(suffix), row.suffix) << row.proves;
    }
}

TEST(ParameterNames, ArraysOfGroupsAreCheckedMemberByMember) {
    struct Case {
        std::vector<std::u16string> members;
        bool ok;
        std::u16string offender;
        std::u16string message;
    };
    const Case cases[] = {
        {{u"Row 1", u"Row 2"}, true, u"", u""},
        {{u"Row 1", u"Row 3"}, false, u"Row 3", u"Parameter \"Row 3\" has an invalid index 3. An index 2 was expected."},
        {{u"Row 1", u"Line 2"},
         false,
         u"Line 2",
         u"Parameter \"Line 2\" is not a sequential group because it doesn't have the common group prefix \"Row\"."},
        {{u"Row"},
         false,
         u"Row",
         u"Parameter \"Row\" is not a sequential group because it doesn't end with a space followed by a number."},
        {{}, false, u"Rows", u"Parameter \"Rows\" is defined as an array of groups but it doesn't contain any groups."},
    };
    for (const Case& k : cases) {
        Collection c;
        for (const std::u16string& member : k.members) {
            c.add(member.c_str());
        }
        c.group(u"Rows", k.members);
        kestrel::WideString message;
        kestrel::WideString offender;
        kestrel::WideString common;
        int count = 0;
        EXPECT_EQ(ParameterUtil::CheckSeriesParameterNames(c.props(), c.parameter(u"Rows"), message, offender, &common,
                                                           &count),
                  k.ok);
        EXPECT_EQ(gridText(offender), k.offender);
        EXPECT_EQ(gridText(message), k.message);
        // The common prefix and the count are checked only on success; what they hold after a
        // failure is left open here.
        if (k.ok) {
            EXPECT_EQ(gridText(common), u"Row");
            EXPECT_EQ(count, 2);
        }
    }
}

TEST(ParameterNames, EveryDescendantOfAMemberMustBeginWithItsName) {
    Collection c;
    c.add(u"Row 1 Width");
    c.add(u"Height");
    // "Row 1" on its own is a valid one-element sequence under "Rows", so the failure can come
    // only from looking inside it. "Row 1 Width" passes, and "Height" is reported against its
    // direct group, "Row 1".
    c.group(u"Row 1", {u"Row 1 Width", u"Height"});
    c.group(u"Rows", {u"Row 1"});
    kestrel::WideString message;
    kestrel::WideString offender;
    EXPECT_FALSE(ParameterUtil::CheckSeriesParameterNames(c.props(), c.parameter(u"Rows"), message, offender));
    EXPECT_EQ(gridText(offender), u"Height");
    EXPECT_EQ(gridText(message), u"Parameter \"Height\" doesn't contain the group prefix \"Row 1\".");
}

TEST(ParameterNames, RenamingByPrefixChecksEveryNameBeforeRenamingAny) {
    Collection c;
    c.add(u"Old A");
    c.add(u"Old Old");
    // The acceptable "Old A" is listed ahead of the failing "Old Old". Code that renamed while it
    // checked would already have produced "New A" when the exception came, and the comparison with
    // the saved names would show it.
    c.group(u"Old Group", {u"Old A", u"Old Old"});
    const std::u16string before = c.names();
    try {
        ParameterUtil::RenameParameterUsingPrefix(c.props(), u"Old Group", u"Old", u"New");
        FAIL() << "no exception";
    } catch (kestrel::Exception& e) {
        const std::u16string first = e.getErrorMessage(0);
        EXPECT_EQ(first, u"Parameter name \"Old Old\" doesn't contain the specified prefix \"Old\"");
    }
    EXPECT_EQ(c.names(), before) << "a failure leaves every name as it was";
    EXPECT_EQ(c.members(u"Old Group"), u"Old A,Old Old");

    Collection good;
    good.add(u"Old A");
    good.group(u"Old Group", {u"Old A"});
    // The group name and the old prefix are matched without regard to case, while the new prefix
    // is written exactly as given.
    EXPECT_TRUE(ParameterUtil::RenameParameterUsingPrefix(good.props(), u"old group", u"OLD", u"New"));
    EXPECT_EQ(good.names(), u"New A,New Group");
    EXPECT_EQ(good.members(u"New Group"), u"New A");
    // An unknown parameter is reported by a false return, unlike a member with an unsuitable name,
    // which throws.
    EXPECT_FALSE(ParameterUtil::RenameParameterUsingPrefix(good.props(), u"Absent", u"Old", u"New"));
}

TEST(ParameterNames, GroupMembersOfACopiedGroupAreNamed) {
    Collection source;
    source.add(u"Loose");
    source.add(u"Old Width");
    source.add(u"Height");
    source.group(u"Box", {u"Old Width", u"Height"});
    Collection target;
    target.add(u"Loose 1");
    kestrel::WideString name;
    // "Loose" belongs to no group in the source, so it gets the next free index in the target.
    // "Loose 1" is already there, which gives "Loose 2".
    ParameterUtil::BuildGroupName(u"Old", u"New", u"Loose", source.props(), target.props(), name);
    EXPECT_EQ(gridText(name), u"Loose 2");
    // A group member that starts with the old prefix has just that prefix exchanged, case ignored.
    ParameterUtil::BuildGroupName(u"old", u"New", u"Old Width", source.props(), target.props(), name);
    EXPECT_EQ(gridText(name), u"New Width");
    // "Height" is in a group but lacks the old prefix, so the name of its source group, "Box", is
    // put in front instead.
    ParameterUtil::BuildGroupName(u"Old", u"New", u"Height", source.props(), target.props(), name);
    EXPECT_EQ(gridText(name), u"Box Height");
}

TEST(ParameterStructure, DeletingAGroupTakesItsNestedMembersWithIt) {
    Collection c;
    c.add(u"Before");
    c.add(u"Inner A");
    c.add(u"Inner B");
    c.group(u"Inner", {u"Inner A", u"Inner B"});
    c.add(u"Outer X");
    c.group(u"Outer", {u"Inner", u"Outer X"});
    c.add(u"After");

    kestrel::Array<kestrel::WideString> contained;
    ParameterUtil::GetContainedProperties(c.groupOf(u"Outer"), c.props(), contained);
    // The list starts with the group itself and goes down into each member before moving to the
    // next: Outer, Inner, Inner A, Inner B, Outer X. That is why "Outer X" sits at index 4.
    ASSERT_EQ(contained.getSize(), 5u);
    EXPECT_EQ(gridText(contained[0]), u"Outer");
    EXPECT_EQ(gridText(contained[1]), u"Inner");
    EXPECT_EQ(gridText(contained[4]), u"Outer X");
    // The direct parent is returned, not the outermost group, and the lookup ignores case. A
    // parameter outside any group yields null.
    EXPECT_EQ(ParameterUtil::FindParentGroupParam(c.props(), u"inner a"), c.parameter(u"Inner"));
    EXPECT_EQ(ParameterUtil::FindParentGroupParam(c.props(), u"After"), nullptr);

    EXPECT_TRUE(ParameterUtil::DeleteParameter(u"Outer", c.props()));
    EXPECT_EQ(c.names(), u"Before,After");
    EXPECT_FALSE(ParameterUtil::DeleteParameter(u"Outer", c.props()));
}

TEST(ParameterStructure, ACopyBringsTheMembersAndAMissingNameFails) {
    Collection source;
    source.add(u"W", VLT_LongType, 2, u"4");
    source.group(u"Box", {u"W"});
    Collection target;
    // Only "Box" is named in the call; "W" comes along because the group lists it.
    kestrel::iParameter* copy = ParameterUtil::CopyParameter(u"Box", source.params(), target.params());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(target.names(), u"Box,W") << "the group is declared before its members are copied";
    EXPECT_EQ(target.members(u"Box"), u"W");
    EXPECT_EQ(std::u16string(target.parameter(u"W")->getType()), u"LongType");
    try {
        ParameterUtil::CopyParameter(u"Absent", source.params(), target.params());
        FAIL() << "no exception";
    } catch (kestrel::Exception& e) {
        EXPECT_EQ(std::u16string(e.getErrorMessage(0)), u"Parameter Absent does not exist");
    }
}

TEST(ParameterStructure, AReplacedParameterKeepsItsPlaceItsGroupAndOnRequestItsValue) {
    Collection target;
    target.add(u"A");
    target.add(u"B");
    target.add(u"C", VLT_StringType, 2, u"old value");
    target.add(u"D");
    target.group(u"G", {u"C", u"D"});
    Collection source;
    source.add(u"C", VLT_LongType, 2 | 1, u"7");

    // The last argument decides about the value: true keeps "old value" in the target although the
    // type changes to LongType, and false in the next call takes "7" from the source.
    ParameterUtil::ReplaceParameter(u"C", source.params(), target.params(), false, true);
    EXPECT_EQ(target.props()->getIndex(u"C"), 2u) << "third, as before";
    EXPECT_EQ(std::u16string(target.parameter(u"C")->getType()), u"LongType") << "the new definition";
    // The flags come from the source, 2 | 1 = 3, replacing the 2 the target had.
    EXPECT_EQ(target.parameter(u"C")->getFlags(), 3);
    EXPECT_EQ(target.members(u"G"), u"D,C") << "back in its group, listed last";
    EXPECT_EQ(target.value(u"C"), u"old value");

    ParameterUtil::ReplaceParameter(u"C", source.params(), target.params(), false, false);
    EXPECT_EQ(target.value(u"C"), u"7");
    // With a null source and a name the target lacks, the call returns without an exception and
    // adds nothing. The list also confirms that "C" is still third after two replacements.
    ParameterUtil::ReplaceParameter(u"New", nullptr, target.params(), false, false);
    EXPECT_EQ(target.names(), u"A,B,C,D,G");
}
