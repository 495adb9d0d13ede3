// What the in-place lists preselect and write back, and how the metadata and output tables read an
// ended edit.
#include <gtest/gtest.h>

#include <vector>

#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "lists/model/InPlaceListRules.h"
#include "lists/model/MetaDataRow.h"
#include "lists/model/OutputListRules.h"
#include "lists/model/ParamDefListRules.h"

namespace {

using kestrel::test::standardText;
using kestrel::test::wideTexts;

// Checks the rule classes behind the lists as plain calls, with no window or editor open. Most
// tests hold a table of cases and run each one through a single static rule; SCOPED_TRACE puts the
// case's reason into any failure. For the flag tests flagsOf builds the SelectionFlags, a rule
// reads or rewrites them through a pointer, and asVector turns them back into something to
// compare. The order of flags is the order of the unsorted items throughout.
SelectionFlags flagsOf(std::initializer_list<int> values) {
    SelectionFlags flags;
    for (int value : values) {
        flags.add(value);
    }
    return flags;
}

// Copies the flags in index order into a std::vector, which EXPECT_EQ can compare as a whole and
// print element by element on failure.
std::vector<int> asVector(const SelectionFlags& flags) {
    std::vector<int> out;
    for (std::uint32_t i = 0; i < flags.getSize(); ++i) {
        out.push_back(flags[i]);
    }
    return out;
}

TEST(InPlaceListRules, PreselectionFollowsTheLastSetFlag) {
    const auto items = wideTexts({u"one", u"two", u"three"});
    // The arrays behind the initializer lists live as long as cases, because the braces below
    // initialise the members directly. A Case filled from a temporary list elsewhere would be left
    // pointing at a dead array.
    struct Case {
        std::initializer_list<int> flags;
        int entry;
        const char* why;
    } cases[] = {
        {{0, 1, 1}, 2, "the last set flag"},
        {{0, 0, 0}, 0, "none set: the first entry"},
        {{1, 0, 0}, 0, "the first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const SelectionFlags flags = flagsOf(c.flags);
        EXPECT_EQ(CInPlaceListRules::PreselectedEntry(items, &flags, nullptr), c.entry);
    }
    // A sorted list finds the current text among its sorted entries.
    const std::vector<kestrel::WideString> sorted{kestrel::WideString(u"one"), kestrel::WideString(u"three"),
                                                  kestrel::WideString(u"two")};
    // The flags follow items, not sorted: flag 1 marks "two", which stands at index 2 of the
    // sorted list, so the answer is 2 and not 1.
    const SelectionFlags second = flagsOf({0, 1, 0});
    EXPECT_EQ(CInPlaceListRules::PreselectedEntry(items, &second, &sorted), 2);
    // Three items need three flags. With two, the rule throws instead of leaving the third item
    // out.
    const SelectionFlags shortFlags = flagsOf({0, 1});
    EXPECT_THROW(CInPlaceListRules::PreselectedEntry(items, &shortFlags, nullptr), kestrel::InvalidIndexException);
}

TEST(InPlaceListRules, TheSelectionSetsTheFlagOfEveryItemEqualWithAToZFolded) {
    const auto items = wideTexts({u"abc", u"ABC", u"abd", u"\u00C4bc"});
    // The flags start as the reverse of the expected result, so the test sees both directions:
    // items 0 and 1 must be set, items 2 and 3 must be cleared. "ABC" counts as equal to "abc";
    // the item starting with U+00C4 does not.
    SelectionFlags flags = flagsOf({0, 0, 1, 1});
    const kestrel::WideString selected(u"abc");
    CInPlaceListRules::RewriteSelectionFlags(items, &flags, &selected);
    EXPECT_EQ(asVector(flags), (std::vector<int>{1, 1, 0, 0}));
    // No selection (a cancel, or Tab before any choice) still clears them.
    CInPlaceListRules::RewriteSelectionFlags(items, &flags, nullptr);
    EXPECT_EQ(asVector(flags), (std::vector<int>{0, 0, 0, 0}));
}

TEST(InPlaceListRules, TheCheckListCommitsItsTickedItemsAsAListText) {
    struct Case {
        std::initializer_list<const char16_t*> items;
        std::vector<bool> ticked;
        const char16_t* text;
        std::vector<int> flags;
        const char* why;
    } cases[] = {
        {{u"a,b", u"c", u"d"}, {true, true, false}, u"\"a,b\",c", {1, 1, 0}, "an item holding the separator is quoted"},
        {{u" x", u"y\"z"}, {true, true}, u"x,\"y\"\"z\"", {1, 1}, "leading blanks go; a quote is doubled"},
        {{u"a", u"b"}, {false, false}, u"", {0, 0}, "nothing ticked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // CheckedText has two results: it returns the text and writes the flags through the
        // pointer. The flags start as three ones whatever the number of items.
        SelectionFlags flags = flagsOf({1, 1, 1});
        const kestrel::WideString text = CInPlaceListRules::CheckedText(wideTexts(c.items), c.ticked, &flags);
        EXPECT_EQ(standardText(text), c.text);
        std::vector<int> expected = c.flags;
        // Padding with 1 checks that a flag past the last item keeps its value: two unticked items
        // among three flags must give 0, 0, 1.
        expected.resize(3, 1);
        EXPECT_EQ(asVector(flags), expected);
    }
}

TEST(InPlaceListRules, SelectAllGivesEveryItemTheOppositeOfTheFirst) {
    // The first entry alone decides. It is ticked, so all three become unticked, the second
    // staying as it was; the next call finds the first unticked and ticks all. Inverting each
    // entry would give false, true, false instead.
    std::vector<bool> ticked{true, false, true};
    CInPlaceListRules::ToggleAll(ticked);
    EXPECT_EQ(ticked, (std::vector<bool>{false, false, false}));
    CInPlaceListRules::ToggleAll(ticked);
    EXPECT_EQ(ticked, (std::vector<bool>{true, true, true}));
}

TEST(ParamDefListRules, BadNamesGetTheirMessages) {
    struct Case {
        const char16_t* name;
        // The rule does not look for duplicates itself but takes the caller's finding: "Owner" is
        // refused or accepted by this argument alone.
        bool duplicate;
        const char16_t* message;
        const char* why;
    } cases[] = {
        {u"", false, u"Name is required for a metadata.", "empty"},
        {nullptr, false, u"Name is required for a metadata.", "absent"},
        {u"PromotedTo", false,
         u"\"PromotedTo\" is a reserved metadata name. Please type or choose a different metadata name.", "reserved"},
        {u"Owner", true, u"Duplicate found. Please type or choose a different metadata name.", "another row's name"},
        {u"Owner", false, nullptr, "a good name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const kestrel::WideString message = CParamDefListRules::ValidateMetaDataName(c.name, c.duplicate);
        // A good name is reported by a null message, so that case asks isNull instead of comparing
        // texts.
        if (c.message == nullptr) {
            EXPECT_TRUE(message.isNull());
        } else {
            EXPECT_EQ(standardText(message), c.message);
        }
    }
}

TEST(ParamDefListRules, WhatAnEndedEditDoes) {
    // Stands for "no complaint" about the name, as the last case shows by going on to Store.
    const kestrel::WideString good;
    const kestrel::WideString bad(u"Name is required for a metadata.");
    struct Case {
        int flags;
        const char16_t* text;
        bool newRow;
        // Column 0 is the name and column 1 the value. The name's message counts only in column 0:
        // the fifth case passes a bad one with column 1 and is still stored.
        int column;
        // Points at one of the two strings above, which therefore have to outlive the table.
        const kestrel::WideString* message;
        MetadataEditStep step;
        const char* why;
    } cases[] = {
        {kEditCancelled, u"typed", true, 0, &good, MetadataEditStep::RemoveNewRow, "Escape in a new row's name"},
        {kEditCancelled, u"typed", false, 0, &good, MetadataEditStep::KeepRow, "Escape in an existing row"},
        {0, nullptr, false, 1, &good, MetadataEditStep::KeepRow, "no text is a cancel too"},
        {0, u"", true, 0, &bad, MetadataEditStep::ReportName, "a bad name"},
        {0, u"x", false, 1, &bad, MetadataEditStep::Store, "values are not names"},
        {0, u"Owner", true, 0, &good, MetadataEditStep::Store, "a good name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CParamDefListRules::FirstStep(c.flags, c.text, c.newRow, c.column, *c.message), c.step);
    }
}

TEST(ParamDefListRules, ANewRowsNameMovesOnToItsValueUnlessACellWasClicked) {
    struct Case {
        bool newRow;
        int column;
        // The cell clicked while the edit was open, or -1, -1 when there was none.
        int nextRow, nextColumn;
        int wantRow, wantColumn;
        const char* why;
    } cases[] = {
        {true, 0, -1, -1, 3, 1, "named: on to the value"},
        {true, 0, 1, 0, 1, 0, "another cell clicked wins"},
        {false, 0, -1, -1, -1, -1, "an existing row"},
        {true, 1, -1, -1, -1, -1, "a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The rule changes row and column in place, so each case works on copies and the table
        // keeps its input. The stored row is 3: a new row's name with -1, -1 gives 3, 1, while a
        // click on 1, 0 is left as it is.
        int row = c.nextRow;
        int column = c.nextColumn;
        CParamDefListRules::NextCellAfterStore(c.newRow, c.column, row, column, 3);
        EXPECT_EQ(row, c.wantRow);
        EXPECT_EQ(column, c.wantColumn);
    }
}

TEST(ParamDefListRules, ReservedRowsAreDisabledOnlyWhereReservedNamesAreShown) {
    EXPECT_TRUE(CParamDefListRules::IsRowDisabled(true, true, u"PromotedTo"));
    EXPECT_FALSE(CParamDefListRules::IsRowDisabled(true, false, u"PromotedTo"));
    EXPECT_FALSE(CParamDefListRules::IsRowDisabled(true, true, u"Owner"));
    // With the first argument false the row is disabled although the second is false too, the
    // opposite of the second check above.
    EXPECT_TRUE(CParamDefListRules::IsRowDisabled(false, false, u"PromotedTo"));
}

TEST(MetaDataRow, OnlyTheNameAndTheValueFieldExist) {
    MetaDataRow row;
    row.Field(MetaDataRow::NameField).text = u"Owner";
    row.Field(MetaDataRow::ValueField).text = u"me";
    EXPECT_EQ(standardText(row.Field(0).text), u"Owner");
    EXPECT_EQ(standardText(row.Field(1).text), u"me");
    // The nearest index on each side of the valid range 0 to 1.
    for (int bad : {-1, 2}) {
        SCOPED_TRACE(bad);
        try {
            row.Field(bad);
            // Reached only when Field did not throw. ADD_FAILURE does not end the test, so the
            // other index is still tried.
            ADD_FAILURE() << "field " << bad << " was given";
        } catch (kestrel::Exception& e) {
            // Just a part of the message is matched, which leaves the wording around it free.
            EXPECT_NE(std::u16string(e.what()).find(u"out of range!"), std::u16string::npos);
        }
    }
}

TEST(OutputListRules, OnlyACancelledNameOfANewRowRemovesIt) {
    struct Case {
        // Null is a cancel and an empty text is a real entry: in column 2 null gives EndOnly,
        // while u"" gives ChangeCategory.
        const char16_t* text;
        int column;
        OutputEditStep step;
        const char* why;
    } cases[] = {
        {nullptr, 0, OutputEditStep::RemoveRow, "the name of a new row cancelled"},
        {nullptr, 1, OutputEditStep::EndOnly, "a cancelled type keeps the row and the output"},
        {nullptr, 2, OutputEditStep::EndOnly, "a cancelled category too"},
        {u"out1", 0, OutputEditStep::NameNewOutput, "a name"},
        {u"Veltrane.value.StringValue", 1, OutputEditStep::ChangeType, "a type"},
        {u"", 2, OutputEditStep::ChangeCategory, "an emptied category is still a change"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(COutputListRules::StepFor(c.text, c.column), c.step);
    }
    const auto& tags = COutputListRules::TypeTags();
    // Ends the test when the count is wrong, because the checks below index up to 9.
    ASSERT_EQ(tags.getSize(), 10u);
    EXPECT_EQ(standardText(tags[3]), u"Veltrane.value.StringValue");
    // The type a new output starts with has to be among the types offered; it is the last one.
    EXPECT_EQ(standardText(tags[9]), standardText(kestrel::WideString(COutputListRules::NewOutputTypeTag())));
}

}  // namespace
