// Tests of the property chooser's rules: reading the preview text, applying and reading back the
// keep list, the header column selection and the preview job's outcome.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/model/PropertyChooserRules.h"

namespace {

using NameList = std::vector<std::u16string>;
using propertychooser::ColumnLayout;

// Builds a header line of count names, p0, p1 and so on, with tabs between them and a line feed at
// the end. The line feed is needed because the reader counts a line only once it is ended; without
// it no column would be found.
std::u16string manyColumns(std::size_t count) {
    std::u16string line;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = "p" + std::to_string(i);
        // The digits and the letter p are ASCII, so widening them char by char gives correct
        // UTF-16.
        line += (i == 0 ? u"" : u"\t") + std::u16string(name.begin(), name.end());
    }
    return line + u"\n";
}

// The header line is not part of count: records(999) holds 1000 lines of text.
std::u16string records(std::size_t count) {
    std::u16string text = u"a\tb\n";
    for (std::size_t i = 0; i < count; ++i) {
        text += u"1\t2\n";
    }
    return text;
}

// The shown captions in display order.
NameList shown(const NameList& names, const ColumnLayout& layout) {
    NameList out;
    for (int column : layout.order) {
        // visible is indexed by column number, not by display position. With the keep list "b,a"
        // the order begins 1, 0, so the first lookup is visible[1].
        if (layout.visible[column]) {
            out.push_back(names[column]);
        }
    }
    return out;
}

}  // namespace

TEST(PropertyChooserRules, ThePreviewTextGivesNamesAndRecords) {
    struct Row {
        const char* what;
        std::u16string text;
        NameList names;
        // A record can hold fewer values than there are names, as the "1" row below shows: it
        // comes back as one value and is not padded to two. Code that walks a record must go by
        // the record's own size.
        std::vector<NameList> records;
    };
    const Row rows[] = {
        {"two records", u"a\tb\n1\t2\n3\t4\n", {u"a", u"b"}, {{u"1", u"2"}, {u"3", u"4"}}},
        {"no final line feed drops the last record", u"a\tb\n1\t2\n3\t4", {u"a", u"b"}, {{u"1", u"2"}}},
        {"no line feed at all shows no columns", u"a\tb", {}, {}},
        {"a longer record loses its last values", u"a\tb\n1\t2\t3\n", {u"a", u"b"}, {{u"1", u"2"}}},
        {"a shorter record leaves cells empty", u"a\tb\n1\n", {u"a", u"b"}, {{u"1"}}},
        {"a carriage return stays in the last value", u"a\tb\r\n1\t2\r\n", {u"a", u"b\r"}, {{u"1", u"2\r"}}},
        {"a quoted field keeps its tab", u"a\tb\n\"x\ty\"\t2\n", {u"a", u"b"}, {{u"x\ty", u"2"}}},
        {"blanks are not trimmed", u" a \tb\n", {u" a ", u"b"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        propertychooser::PreviewData data;
        std::u16string error;
        // Text without any line feed is also a success, only with nothing in it, so a true result
        // does not promise that there are columns.
        ASSERT_TRUE(propertychooser::ReadPreview(row.text, propertychooser::kRecordLimit, data, error));
        EXPECT_EQ(data.names, row.names);
        EXPECT_EQ(data.records, row.records);
    }
}

TEST(PropertyChooserRules, RecordsPastTheLimitEndInOneRowOfDots) {
    struct Row {
        std::size_t lines;
        std::size_t rows;
        bool dots;
    };
    // The row count alone does not tell whether records were cut. 1000 records give 1000 rows,
    // while 1001 give the first 1000 plus the row of dots, which is 1001 rows again, and 1500 give
    // the same 1001.
    const Row rows[] = {{999, 999, false}, {1000, 1000, false}, {1001, 1001, true}, {1500, 1001, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines);
        propertychooser::PreviewData data;
        std::u16string error;
        ASSERT_TRUE(propertychooser::ReadPreview(records(row.lines), propertychooser::kRecordLimit, data, error));
        // This has to stop the test on a mismatch, since back() on an empty vector is undefined.
        ASSERT_EQ(data.records.size(), row.rows);
        // The closing row holds one "..." for each column, so two here.
        EXPECT_EQ(data.records.back() == NameList({u"...", u"..."}), row.dots);
    }
}

TEST(PropertyChooserRules, MoreThan1024PropertiesAreRefused) {
    propertychooser::PreviewData data;
    std::u16string error;
    // 1024 is still accepted. The record limit of 5 plays no part, as the text is a header only.
    ASSERT_TRUE(propertychooser::ReadPreview(manyColumns(1024), 5, data, error));
    EXPECT_EQ(data.names.size(), 1024u);

    // data still holds the 1024 names of the read above, so the empty names below show that a
    // refused read clears what was there. The added record "1" gives the check on records
    // something to catch.
    EXPECT_FALSE(propertychooser::ReadPreview(manyColumns(1025) + u"1\n", 5, data, error));
    EXPECT_EQ(error, u"This dataset contains 1025 properties.  Unable to process more than 1024");
    EXPECT_TRUE(data.names.empty());
    EXPECT_TRUE(data.records.empty());
}

TEST(PropertyChooserRules, TheKeepListOrdersAndHidesColumns) {
    const NameList abc = {u"a", u"b", u"c"};
    struct Row {
        std::u16string keep;
        // True for the two special texts, the empty one (all columns) and the dash (none). An
        // explicit list gives false, even "a,b,c", which names every column in its own order.
        bool result;
        NameList shown;
        // An empty text read back means that nothing is shown, whereas an empty keep list means
        // that everything is. The two must not be passed on for one another without
        // ChosenPropertiesText.
        std::u16string readBack;
        // Depends on the resulting layout, not on the text that led to it: both "" and "a,b,c"
        // give true.
        bool allInOrder;
    };
    const Row rows[] = {
        {u"", true, {u"a", u"b", u"c"}, u"a,b,c", true},
        {u"-", true, {}, u"", false},
        {u"b,a", false, {u"b", u"a"}, u"b,a", false},
        {u"a,b,c", false, {u"a", u"b", u"c"}, u"a,b,c", true},
        {u" C , \"a\" ", false, {u"c", u"a"}, u"c,a", false},  // trimmed, quoted, case folded
        {u"x,b", false, {u"b"}, u"b", false},                   // a missing name is dropped
        {u"b,b,a", false, {u"b", u"a"}, u"b,a", false},         // a name listed twice is used once
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.keep.begin(), row.keep.end()));
        ColumnLayout layout;
        EXPECT_EQ(propertychooser::ApplyKeepList(abc, row.keep, layout), row.result);
        EXPECT_EQ(shown(abc, layout), row.shown);
        const propertychooser::VisibleNames back = propertychooser::VisibleColumnNames(abc, layout, u",");
        EXPECT_EQ(back.text, row.readBack);
        EXPECT_EQ(back.allInOrder, row.allInOrder);
    }
}

// Turns what VisibleColumnNames reports into a keep list again. After "-" the names are empty and
// allInOrder is false, which gives "-" once more; after "" allInOrder is true, and the names are
// ignored in favour of the empty text.
TEST(PropertyChooserRules, TheChosenTextIsEmptyForAllAndDashForNone) {
    EXPECT_EQ(propertychooser::ChosenPropertiesText(true, u"a,b"), u"");
    EXPECT_EQ(propertychooser::ChosenPropertiesText(false, u""), u"-");
    EXPECT_EQ(propertychooser::ChosenPropertiesText(false, u"b,a"), u"b,a");
}

TEST(PropertyChooserRules, ShiftAndCtrlClicksSelectColumns) {
    const NameList names = {u"a", u"b", u"c", u"d", u"e"};
    ColumnLayout layout;
    // The empty keep list shows all five columns in their own order, so column numbers and display
    // positions agree in this test.
    propertychooser::ApplyKeepList(names, u"", layout);
    layout.visible[2] = false;  // c is hidden: a block skips it

    propertychooser::ColumnSelection selection;
    selection.SelectBlock(1, layout, true);  // no anchor: just the column, which anchors
    EXPECT_EQ(selection.Selected(), std::set<int>({1}));
    EXPECT_EQ(selection.Anchor(), 1);

    // The block runs from the anchor 1 to 4 and leaves out the hidden 2. The anchor stays at 1, so
    // a further Shift click would again start from there and not from the column clicked last.
    selection.SelectBlock(4, layout, true);
    EXPECT_EQ(selection.Selected(), std::set<int>({1, 3, 4}));
    EXPECT_EQ(selection.Anchor(), 1);

    selection.Toggle(3);  // Ctrl on a selected column removes it and still anchors there
    EXPECT_EQ(selection.Selected(), std::set<int>({1, 4}));
    EXPECT_EQ(selection.Anchor(), 3);

    // The anchor is 3 since the toggle, though 3 itself is no longer selected. The block runs
    // backwards from 3 to 0 without the hidden 2, giving 0, 1 and 3, and these join the 1 and 4
    // already selected.
    selection.SelectBlock(0, layout, false);  // Ctrl+Shift adds the block to the selection
    EXPECT_EQ(selection.Selected(), std::set<int>({0, 1, 3, 4}));

    selection.Select(4, true);
    EXPECT_EQ(selection.Selected(), std::set<int>({4}));
    // The anchor goes together with the selection, so a later block would start as the first one
    // above did, with its own column only.
    selection.Clear();
    EXPECT_FALSE(selection.HasSelection());
    EXPECT_FALSE(selection.Anchor().has_value());
}

TEST(PropertyChooserRules, ABlockFollowsTheDisplayOrder) {
    const NameList names = {u"a", u"b", u"c", u"d"};
    ColumnLayout layout;
    // The display order is now 3, 0, 2, 1. A block from d to c therefore takes in a, which stands
    // between them on screen; counting by column number from 2 to 3 would miss it.
    propertychooser::ApplyKeepList(names, u"d,a,c,b", layout);
    propertychooser::ColumnSelection selection;
    selection.Select(3, true);              // d, shown first
    selection.SelectBlock(2, layout, true);  // c, shown third
    EXPECT_EQ(selection.Selected(), std::set<int>({0, 2, 3}));
}

TEST(PropertyChooserRules, TheJobAnswerGivesDataOrAMessage) {
    struct Row {
        int status;
        std::optional<std::u16string> fileText;
        std::optional<std::u16string> errorText;
        bool ok;
        // Carries either the data or the message, so only the returned bool tells which one it is.
        std::u16string text;
    };
    // Only status 6 together with a file text succeeds. For 5 and 7 the server's own error text
    // wins, and the fixed message appears only when there is none.
    const Row rows[] = {
        {6, u"a\n", std::nullopt, true, u"a\n"},
        {6, std::nullopt, std::nullopt, false, u"Property not found: FileText"},
        {5, std::nullopt, std::nullopt, false, u"Job canceled."},
        {5, std::nullopt, u"stopped by x", false, u"stopped by x"},
        {7, std::nullopt, u"bad file", false, u"bad file"},
        {7, std::nullopt, std::nullopt, false, u"Preview protocol completed with an error"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        std::u16string text;
        EXPECT_EQ(propertychooser::PreviewOutcome({row.status, row.fileText, row.errorText}, text), row.ok);
        EXPECT_EQ(text, row.text);
    }
}

TEST(PropertyChooserRules, TheJoinComponentHasItsOwnPreviewer) {
    // Both sides are made strings so that the text is compared, even where the function hands back
    // a plain pointer.
    EXPECT_EQ(std::u16string(propertychooser::PreviewerName(u"{d24316c3-9d5c-4b5d-adf3-28f258f11858}")), u"Join Previewer");
    EXPECT_EQ(std::u16string(propertychooser::PreviewerName(u"{GUID-1}")), u"Source Previewer");
    EXPECT_EQ(std::u16string(propertychooser::PreviewerName(u"")), u"Source Previewer");
}
