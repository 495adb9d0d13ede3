// Tests of the recent-file list: entries moving to the top, menu texts, the menu and the settings store.
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include "appframe/CommandTable.h"
#include "appframe/RecentFileList.h"
#include "appframe/Text.h"
#include "kestrelCore/Exception.h"
#include "zqcore/Settings.h"

namespace {

using appframe::RecentFileList;
using appframe::toQString;

// Follows a list of paths, newest first, from adding entries to storing them. The list has a fixed
// number of places, and a free one reads as an empty text, so GetSize() does not depend on how
// many are filled. Display names and menu texts are made from the entries, while WriteList and
// ReadList carry them through zqSettings, under the profile and section names given to the
// constructor.
constexpr const char16_t* kProfile = u"Software\\Veltrane\\AppframeTest\\Recent";

// An index outside the list gives an empty text, just as a free place does.
QString entry(const RecentFileList& list, int index) { return toQString(list[index]); }

// Free places are included, so a comparison also fixes where they are.
QStringList entries(const RecentFileList& list) {
    QStringList all;
    for (int i = 0; i < list.GetSize(); ++i) {
        all << entry(list, i);
    }
    return all;
}

// "File%d" is the pattern of the value names in the store, counted from 1: the newest entry is
// File1.
RecentFileList makeList(int size = 4, int displayLength = 50) {
    return RecentFileList(RecentFileList::FirstRecentFileCommand, kProfile, u"Recent File List", u"File%d", size,
                          displayLength);
}

TEST(RecentFileList, AnEntryAddedAgainMovesToTheTopAndTheOldestGoes) {
    RecentFileList list = makeList(3);
    list.Add(u"/d/a");
    list.Add(u"/d/b");
    list.Add(u"/d/c");
    EXPECT_EQ(entries(list), (QStringList{"/d/c", "/d/b", "/d/a"}));
    // /d/a stands last, at index 2; it goes to index 0 and the other two move down one place each.
    list.Add(u"/d/a");  // listed: moves up, nothing is lost
    EXPECT_EQ(entries(list), (QStringList{"/d/a", "/d/c", "/d/b"}));
    list.Add(u"/d/D");  // new: the oldest goes
    EXPECT_EQ(entries(list), (QStringList{"/d/D", "/d/a", "/d/c"}));
    list.Add(u"/d/d");  // local paths keep their case apart
    EXPECT_EQ(entries(list), (QStringList{"/d/d", "/d/D", "/d/a"}));
    // The entries behind the removed one close up: /d/a moves from index 2 to 1, and the free
    // place appears at the end.
    list.Remove(1);
    EXPECT_EQ(entries(list), (QStringList{"/d/d", "/d/a", ""}));
    list.Remove(7);  // outside: nothing
    EXPECT_EQ(entries(list), (QStringList{"/d/d", "/d/a", ""}));
    EXPECT_EQ(entry(list, -1), "");
}

// The constructor itself throws, so no list of a bad size ever exists; 16 is still accepted and 17
// is not.
TEST(RecentFileList, ASizeOutsideOneToSixteenIsRefused) {
    EXPECT_THROW(makeList(0), kestrel::Exception);
    EXPECT_THROW(makeList(17), kestrel::Exception);
    EXPECT_EQ(makeList(16).GetSize(), 16);
}

TEST(RecentFileList, DisplayNamesAreShortenedToTheDisplayLength) {
    struct Case {
        const char16_t* path;
        int length;
        const char16_t* directory;
        // Decides what happens when not even the bare file name fits: true gives the name at its
        // full length, false gives an empty text.
        bool atLeastName;
        const char* shown;
    };
    // The full path of the three middle rows has 25 characters. "/data/.../three/a.xml" has
    // exactly 21 and fits a length of 21; at 20 the folder "three" goes as a whole, leaving 15
    // characters; at 12 only ".../a.xml" with 9 fits.
    const Case cases[] = {
        {u"/data/a.xml", 50, u"", true, "/data/a.xml"},                     // short enough: as it is
        {u"/data/a.xml", 50, u"/data", true, "a.xml"},                      // in the current directory
        {u"/data/sub/a.xml", 50, u"/data", true, "/data/sub/a.xml"},        // below it is not in it
        {u"/data/one/two/three/a.xml", 21, u"", true, "/data/.../three/a.xml"},  // first folder, last parts
        {u"/data/one/two/three/a.xml", 20, u"", true, "/data/.../a.xml"},        // whole parts only
        {u"/data/one/two/three/a.xml", 12, u"", true, ".../a.xml"},              // not even the first folder
        {u"/data/one/averyveryverylongname.xml", 10, u"", true, "averyveryverylongname.xml"},
        {u"/data/one/averyveryverylongname.xml", 10, u"", false, ""},
    };
    for (const Case& c : cases) {
        RecentFileList list = makeList(2, c.length);
        list.Add(c.path);
        kestrel::WideString name;
        // This holds for the last row too: an empty name still counts as success. False is the
        // answer for a free place, a null directory or an index past the list.
        ASSERT_TRUE(list.GetDisplayName(name, 0, c.directory,
                                        static_cast<int>(std::u16string_view(c.directory).size()), c.atLeastName))
            << toQString(c.path).toStdString();
        EXPECT_EQ(toQString(name).toStdString(), c.shown) << toQString(c.path).toStdString() << " " << c.length;
    }
    RecentFileList list = makeList(2);
    kestrel::WideString name;
    EXPECT_FALSE(list.GetDisplayName(name, 0, u"", 0));  // a free place
    list.Add(u"/data/a.xml");
    EXPECT_FALSE(list.GetDisplayName(name, 0, nullptr, 0));  // no current directory
    EXPECT_FALSE(list.GetDisplayName(name, 2, u"", 0));      // past the list
}

TEST(RecentFileList, TheMenuHoldsOneNumberedCommandPerEntry) {
    appframe::CommandTable commands;
    QMenu menu;
    RecentFileList list = makeList(12);
    // An empty list still puts one disabled action with the given text into the menu.
    list.UpdateMenu(commands, menu, "Recent Files");
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), "Recent Files");
    EXPECT_FALSE(menu.actions()[0]->isEnabled());

    // Added from 11 down to 0, so that f0 ends on top and the entry at index i is f followed by i.
    for (int i = 11; i >= 0; --i) {
        list.Add(appframe::wideText(QString("/d/f%1&x").arg(i)));
    }
    // The second update replaces the placeholder, so there are 12 actions and not 13.
    list.UpdateMenu(commands, menu, "Recent Files");
    const QList<QAction*> shown = menu.actions();
    ASSERT_EQ(shown.size(), 12);
    // The single "&" marks the access key: the digit for entry 1, the 0 for entry 10, the first
    // digit for entry 12. The "&" of the path is doubled, or Qt would take it as a mark as well.
    EXPECT_EQ(shown[0]->text(), "&1 /d/f0&&x");
    EXPECT_EQ(shown[9]->text(), "1&0 /d/f9&&x");
    EXPECT_EQ(shown[11]->text(), "&12 /d/f11&&x");
    appframe::CommandId id = 0;
    ASSERT_TRUE(commands.commandOf(shown[11], id));
    EXPECT_EQ(id, RecentFileList::FirstRecentFileCommand + 11);

    int opened = -1;
    commands.onCommandRange(RecentFileList::FirstRecentFileCommand, RecentFileList::LastRecentFileCommand,
                            [&](appframe::CommandId command) {
                                opened = static_cast<int>(command - RecentFileList::FirstRecentFileCommand);
                            });
    // The trigger goes through the command table to the range handler, which gets the first id
    // plus 2 and works back to index 2.
    shown[2]->trigger();
    EXPECT_EQ(opened, 2);
}

TEST(RecentFileList, TheStoreKeepsTheEntriesUnderTheSection) {
    {
        RecentFileList list = makeList(4);
        list.Add(u"/d/a");
        list.Add(u"/d/b");
        list.WriteList();
    }
    zqSettingValue value;
    // The key is the profile, a backslash and the section name.
    ASSERT_TRUE(zqSettings::GetValue(u"Software\\Veltrane\\AppframeTest\\Recent\\Recent File List", u"File1", value));
    EXPECT_EQ(value.text, u"/d/b");
    ASSERT_TRUE(zqSettings::GetValue(u"Software\\Veltrane\\AppframeTest\\Recent\\Recent File List", u"File2", value));
    EXPECT_EQ(value.text, u"/d/a");
    // Only two of the four places are filled, and a free place has no value in the store.
    EXPECT_FALSE(zqSettings::GetValue(u"Software\\Veltrane\\AppframeTest\\Recent\\Recent File List", u"File3", value));

    // A value that is not a text is a free place; a shorter list forgets what it has no place for.
    zqSettings::SetValue(u"Software\\Veltrane\\AppframeTest\\Recent\\Recent File List", u"File3",
                         zqSettingValue::ofInt32(5));
    RecentFileList read = makeList(4);
    read.ReadList();
    EXPECT_EQ(entries(read), (QStringList{"/d/b", "/d/a", "", ""}));

    // With one entry left, WriteList has to delete File2 besides rewriting File1; a value left
    // behind would come back as a second entry at the next ReadList.
    read.Remove(0);
    read.WriteList();
    RecentFileList again = makeList(4);
    again.ReadList();
    EXPECT_EQ(entries(again), (QStringList{"/d/a", "", "", ""}));
    EXPECT_FALSE(zqSettings::GetValue(u"Software\\Veltrane\\AppframeTest\\Recent\\Recent File List", u"File2", value));
}

}  // namespace
