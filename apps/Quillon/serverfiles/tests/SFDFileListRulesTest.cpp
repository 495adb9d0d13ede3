// The file list's rules: sort orders, size and date texts, pending selections, in-place renames,
// drops into a folder and drags of server folders, on a temporary folder and the stand-in.
#include "serverfiles/model/SFDFileListRules.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/model/DropFileRules.h"
#include "serverfiles/model/SFDAdapter.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "serverfiles/tests/SFDServerFixture.h"

namespace {

namespace fs = std::filesystem;
using sfdtest::n8;
using sfdtest::SFDServer;
using Rules = CSFDFileListRules;
using Text = std::u16string;

// Builds one listing row for the rules. DirectoryItem::set takes the date before the folder flag
// and the size, so the order differs from this helper's own parameters.
fu::DirectoryItem entry(const char16_t* name, bool folder, std::int64_t size = 0, const char16_t* date = u"") {
    fu::DirectoryItem item;
    item.set(name, date, folder, size, false, u"");
    return item;
}

std::vector<std::string> namesOf(const Rules::Items& items) {
    std::vector<std::string> names;
    for (const fu::DirectoryItem& item : items) {
        names.push_back(kestrel::test::narrow(item.name.c_str()));
    }
    return names;
}

// Each expected order shows two rules. Folders come before files in both directions, and among
// themselves they follow the names even under Size and Date: Y, z ascending and z, Y descending.
TEST(SFDFileListRules, SortOrdersOfTheThreeColumns) {
    struct Case {
        int column;
        bool ascending;
        std::vector<std::string> expected;
    };
    // c.txt has no date on purpose. It comes last under Date both ascending (A, b, c) and
    // descending (b, A, c), so a plain reversal of the ascending order would fail here.
    const Rules::Items entries = {entry(u"b.txt", false, 10, u"2026-02-01 10:00:00"),
                                  entry(u"A.txt", false, 300, u"2026-01-15 10:00:00"), entry(u"z", true),
                                  entry(u"c.txt", false, 20), entry(u"Y", true)};
    for (const Case& c : {Case{Rules::ColumnName, true, {"Y", "z", "A.txt", "b.txt", "c.txt"}},
                          Case{Rules::ColumnName, false, {"z", "Y", "c.txt", "b.txt", "A.txt"}},
                          Case{Rules::ColumnSize, true, {"Y", "z", "b.txt", "c.txt", "A.txt"}},
                          Case{Rules::ColumnSize, false, {"z", "Y", "A.txt", "c.txt", "b.txt"}},
                          Case{Rules::ColumnDate, true, {"Y", "z", "A.txt", "b.txt", "c.txt"}},
                          Case{Rules::ColumnDate, false, {"z", "Y", "b.txt", "A.txt", "c.txt"}}}) {
        // Sort works in place, so each case starts from a fresh copy and not from the order the
        // case before left.
        Rules::Items sorted = entries;
        Rules::Sort(sorted, c.column, c.ascending);
        EXPECT_EQ(namesOf(sorted), c.expected) << c.column << c.ascending;
    }
    Rules::Items any = entries;
    // A column number outside the three is refused with an exception.
    EXPECT_THROW(Rules::Sort(any, 3, true), kestrel::Exception);
}

TEST(SFDFileListRules, DatesOrderAsTimesWhenTheyParseAndShowInThisMachinesTime) {
    // As plain text "Sun Feb 01" would come before "Thu Jan 15"; only a comparison as times puts
    // jan first. Dates that do not parse follow those that do, odd-a before odd-b.
    Rules::Items entries = {entry(u"feb", false, 0, u"Sun Feb 01 10:00:00 2026"),
                            entry(u"jan", false, 0, u"Thu Jan 15 10:00:00 2026"),
                            entry(u"odd-b", false, 0, u"not a date b"), entry(u"odd-a", false, 0, u"not a date a")};
    Rules::Sort(entries, Rules::ColumnDate, true);
    EXPECT_EQ(namesOf(entries), (std::vector<std::string>{"jan", "feb", "odd-a", "odd-b"}));
    double seconds = 0;
    EXPECT_TRUE(Rules::ParseDate(u"2026-01-15 10:00:00", seconds));  // the local listing's form, in UTC
    // 14 days and 10 hours after the start of 2026 in UTC: 1767225600 + 1209600 + 36000. The value
    // must not shift with the time zone of the machine that runs the test.
    EXPECT_EQ(seconds, 1768471200.0);
    EXPECT_FALSE(Rules::ParseDate(u"", seconds));
    // A date that does not parse is shown as it came, so the user still sees what the server sent.
    EXPECT_EQ(n8(Rules::DateText(u"not a date")), "not a date");
    // Only the length is checked, because the hour shown depends on the machine's time zone. 24 is
    // the length of a text such as "Thu Jan 15 10:00:00 2026".
    EXPECT_EQ(Rules::DateText(u"2026-01-15 10:00:00").size(), 24u);
    EXPECT_TRUE(Rules::DateText(u"").empty());
}

TEST(SFDFileListRules, SizesInKilobytesRoundedUp) {
    struct Case {
        std::int64_t bytes;
        bool folder;
        const char* text;
    };
    // A begun kilobyte counts in full: 1025 bytes give 2 KB, and 1048577, one byte over 1024 *
    // 1024, gives 1025 KB. The largest case does not fit 32 bits in bytes or in kilobytes. A
    // folder shows no size even when it carries one.
    for (const Case& c : {Case{0, false, "0 KB"}, Case{1, false, "1 KB"}, Case{1024, false, "1 KB"},
                          Case{1025, false, "2 KB"}, Case{1048577, false, "1025 KB"},
                          Case{5497558138880LL, false, "5368709120 KB"}, Case{4096, true, ""}}) {
        EXPECT_EQ(n8(Rules::SizeText(entry(u"x", c.folder, c.bytes))), c.text) << c.bytes;
    }
}

TEST(SFDFileListRules, PendingNamesAreSelectedAllOrNone) {
    const Rules::Items listed = {entry(u"a.txt", false), entry(u"b.txt", false)};
    // Given in the opposite order to the rows, to show that the result follows the listing and not
    // the order of the requests.
    std::vector<Text> pending = {u"b.txt", u"a.txt"};
    const std::vector<Text> all = Rules::PendingSelection(pending, listed);
    EXPECT_EQ(all, (std::vector<Text>{u"a.txt", u"b.txt"}));  // in row order
    EXPECT_TRUE(pending.empty());
    // One name that is not listed is enough to select nothing, though a.txt is there. The pending
    // names are used up all the same, so they cannot select anything at a later load.
    pending = {u"a.txt", u"gone.txt"};
    EXPECT_TRUE(Rules::PendingSelection(pending, listed).empty());
    EXPECT_TRUE(pending.empty());
    pending = {u"A.TXT"};  // names compare exactly
    EXPECT_TRUE(Rules::PendingSelection(pending, listed).empty());
}

class SFDFileListServer : public SFDServer {
protected:
    // Holds a plain pointer to the connection, which the base fixture owns and so destroys after
    // this member.
    CSFDAdapter adapter{connection.get()};
};

TEST_F(SFDFileListServer, RenamesInPlaceGiveTakenNamesACopySuffix) {
    const Text folder = local("ren");
    local("ren/x.txt", "x");
    local("ren/y.txt", "y");
    local("ren/a.txt", "a");
    // The item has no path of its own, so the file is found from the folder and the item's name.
    CSFDListItem x{u"x.txt", u"", false, 1, false, u"", true, 0};
    EXPECT_TRUE(Rules::Rename(adapter, folder, true, x, u"y.txt"));
    // Rename writes the name really given back into the item, so a caller must read it from there
    // and not assume the one it asked for.
    EXPECT_EQ(n8(x.name), "y.txt.copy");
    EXPECT_TRUE(fs::exists(m_temp.pathOf("local/ren/y.txt.copy")));
    EXPECT_FALSE(fs::exists(m_temp.pathOf("local/ren/x.txt")));
    CSFDListItem a{u"a.txt", u"", false, 1, false, u"", true, 0};
    EXPECT_TRUE(Rules::Rename(adapter, folder, true, a, u"A.txt"));  // local names respect case
    EXPECT_TRUE(fs::exists(m_temp.pathOf("local/ren/A.txt")));

    // A server item carries its full path, and Rename has to update that too, or the next action
    // on the item would go to the old name.
    CSFDListItem onServer{u"a.txt", u"", false, 3, false, u"/srv/data/a.txt", false, 0};
    change([](standin::Scenario& s) { s.files["/srv/data/sub.txt"] = ""; });
    EXPECT_TRUE(Rules::Rename(adapter, u"/srv/data", false, onServer, u"sub.txt"));
    EXPECT_EQ(n8(onServer.path), "/srv/data/sub.txt.copy");
    EXPECT_EQ(files().count("/srv/data/sub.txt.copy"), 1u);
    // The item now bears this very name, so there is nothing to rename and the call returns false.
    EXPECT_FALSE(Rules::Rename(adapter, u"/srv/data", false, onServer, u"sub.txt.copy"));
}

TEST_F(SFDFileListServer, DropsCopyIntoTheFolderSkipItsOwnFilesAndStopAtTheFirstFailure) {
    const Text into = local("into");
    const Text own = local("into/own.txt", "o");
    local("into/taken.txt", "t");
    const Text taken = local("from/taken.txt", "new");
    const Text one = local("from/one.txt", "1");
    const Text two = local("from/two.txt", "2");
    const Text four = local("from/four.txt", "4");
    // own.txt already lies in the target folder and is skipped without a copy or an error.
    // taken.txt comes from elsewhere and meets a taken name, so it gets the suffix; hence one
    // copied file.
    Rules::DropOutcome outcome = Rules::DropFiles(adapter, {own, taken}, into, true);
    EXPECT_EQ(outcome.copied, 1);
    EXPECT_TRUE(outcome.error.empty());
    EXPECT_TRUE(fs::exists(m_temp.pathOf("local/into/taken.txt.copy")));
    EXPECT_FALSE(fs::exists(m_temp.pathOf("local/into/own.txt.copy")));

    // The third path names no file. The two uploads before it stay on the server and are counted;
    // four.txt after it is not tried.
    outcome = Rules::DropFiles(adapter, {one, two, local("from") + u"/missing.txt", four, one}, u"/srv/up", false);
    EXPECT_EQ(outcome.copied, 2);
    EXPECT_EQ(n8(outcome.error), n8(Text(u"Error: ") + Rules::UploadFailedText + u"\n\n (File could not be found.)"));
    const auto now = files();
    EXPECT_EQ(now.count("/srv/up/one.txt"), 1u);
    EXPECT_EQ(now.count("/srv/up/two.txt"), 1u);
    EXPECT_EQ(now.count("/srv/up/four.txt"), 0u);
}

TEST_F(SFDFileListServer, ADraggedServerFolderCarriesItsFilesAndDownloadsNothing) {
    change([](standin::Scenario& s) { s.files = {{"/srv/d/a.txt", "aa"}, {"/srv/d/sub/b.txt", "bbb"}}; });
    // The folder is replaced by the files below it at every depth, with full paths and with sizes
    // taken from the listing, so nothing has to be downloaded to describe the drag.
    const std::vector<CSFDListItem> dragged =
        Rules::ExpandServerDrag(adapter, {CSFDListItem{u"d", u"", true, 0, false, u"/srv/d", false, 0}});
    ASSERT_EQ(dragged.size(), 2u);
    EXPECT_EQ(n8(dragged[0].path), "/srv/d/a.txt");
    EXPECT_EQ(dragged[0].size, 2);
    EXPECT_EQ(n8(dragged[1].path), "/srv/d/sub/b.txt");
    EXPECT_EQ(served("DownloadFile"), 0u);

    std::vector<CSFDListItem> withOdd = dragged;
    // The list is separated by newlines, so a path that holds one would read back as two paths. It
    // is left out, and the items after it still go in.
    withOdd.push_back(CSFDListItem{u"odd", u"", false, 0, false, u"/srv/two\nlines", false, 0});
    withOdd.push_back(CSFDListItem{u"\u00e9", u"", false, 0, false, u"/srv/caf\u00e9", false, 0});
    const std::string bytes = Rules::ServerFileListBytes(withOdd);
    EXPECT_EQ(bytes, "/srv/d/a.txt\n/srv/d/sub/b.txt\n/srv/caf\xc3\xa9\n");
    // Reads the bytes with the rules a drop target uses, so that writer and reader cannot drift
    // apart.
    const std::vector<kestrel::WideString> read =
        CDropFileRules::ServerFileListPaths(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(Text(read[2].c_str()), u"/srv/caf\u00e9");
}

}  // namespace
