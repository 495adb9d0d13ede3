// Tests of the folder chain of a database path: what Load lists and selects, and how a choice and
// going up cut the chain back.
#include "dialogs/controls/model/PathLookInList.h"

#include <string>

#include <gtest/gtest.h>

#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::test::narrow;

// The entries one a word: the name, a ">" per level and "=path" for a folder below the top.
std::string describe(const CPathLookInList& list) {
    std::string text;
    for (const CPathLookInList::Entry& entry : list.Entries()) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::string(static_cast<std::size_t>(entry.indent), '>') + narrow(entry.folder.name.c_str());
        if (!entry.folder.path.isEmpty()) {
            text += '=' + narrow(entry.folder.path.c_str());
        }
    }
    return text;
}

// The top folders have empty paths. That is what marks them in the entries, and why a choice among
// them reports the name instead.
CPathLookInList topLevel() {
    CPathLookInList list;
    list.SetTopLevelDirs({{kestrel::WideString(u"Protocols"), {}}, {kestrel::WideString(u"Shared"), {}}});
    return list;
}

TEST(PathLookInList, LoadListsTheTopFoldersAndTheChainBelowTheOneThePathStartsWith) {
    struct Case {
        const char16_t* path;
        int selected;
        const char* entries;
        const char* why;
    };
    // The selected index is that of the deepest folder in the finished list. For Protocols\A\B the
    // chain is put in right after its top folder, at 1 and 2, which moves Shared from 1 to 3.
    // Without a matching top folder nothing is added and the answer is -1.
    const Case cases[] = {
        {u"Protocols\\A\\B", 2, "Protocols >A=Protocols\\A >>B=Protocols\\A\\B Shared", "two levels below the first"},
        {u"Shared\\X", 2, "Protocols Shared >X=Shared\\X", "below the second top folder"},
        {u"Shared", 1, "Protocols Shared", "a top folder alone"},
        {u" Protocols \\ A ", 1, "Protocols >A=Protocols\\A Shared", "parts are trimmed"},
        {u"Protocols\\\\B", 2, "Protocols >=Protocols\\ >>B=Protocols\\\\B Shared", "an empty part is kept"},
        {u"Protocols\\A/\\B", 2, "Protocols >A/=Protocols\\A/ >>B=Protocols\\A\\B Shared", "a final slash becomes the separator"},
        {u"protocols\\A", -1, "Protocols Shared", "the first part matches case-sensitively"},
        {u"Other\\A", -1, "Protocols Shared", "no top folder matches"},
        {u"\\Protocols\\A", -1, "Protocols Shared", "a leading separator gives an empty first part"},
        {u"", -1, "Protocols Shared", "no path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh list for each case, so no chain is left over from the one before.
        CPathLookInList list = topLevel();
        EXPECT_EQ(list.Load(kestrel::WideString(c.path)), c.selected);
        EXPECT_EQ(describe(list), c.entries);
    }
}

// The second load goes below another top folder, so the old chain must be gone from under
// Protocols. Left in place, it would also move the selected index away from 2.
TEST(PathLookInList, ALoadReplacesTheEntriesOfTheLastOne) {
    CPathLookInList list = topLevel();
    list.Load(kestrel::WideString(u"Protocols\\A\\B"));
    EXPECT_EQ(list.Load(kestrel::WideString(u"Shared\\C")), 2);
    EXPECT_EQ(describe(list), "Protocols Shared >C=Shared\\C");
}

TEST(PathLookInList, AChoiceReportsThePathOrTopFolderNameAndDropsWhatLiesBelow) {
    struct Case {
        int chosen;
        const char* reported;  // null: no choice made
        const char* entries;
        const char* why;
    };
    // All cases start from Protocols, A, B, Shared at the indexes 0 to 3. Only deeper entries that
    // directly follow the chosen one are dropped, so choosing 1 removes B but not Shared, and
    // choosing Shared leaves the chain under Protocols.
    const Case cases[] = {
        {0, "Protocols", "Protocols Shared", "a top folder reports its name"},
        {1, "Protocols\\A", "Protocols >A=Protocols\\A Shared", "a middle folder keeps the chain above it"},
        {2, "Protocols\\A\\B", "Protocols >A=Protocols\\A >>B=Protocols\\A\\B Shared", "the deepest changes nothing"},
        {3, "Shared", "Protocols >A=Protocols\\A >>B=Protocols\\A\\B Shared", "another top folder has nothing below"},
        {4, nullptr, "Protocols >A=Protocols\\A >>B=Protocols\\A\\B Shared", "outside the list"},
        {-1, nullptr, "Protocols >A=Protocols\\A >>B=Protocols\\A\\B Shared", "no choice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CPathLookInList list = topLevel();
        list.Load(kestrel::WideString(u"Protocols\\A\\B"));
        // Preset so that a refused choice can be seen to leave the caller's string untouched.
        kestrel::WideString reported(u"unchanged");
        EXPECT_EQ(list.Choose(c.chosen, reported), c.reported != nullptr);
        EXPECT_EQ(narrow(reported.c_str()), c.reported != nullptr ? c.reported : "unchanged");
        EXPECT_EQ(describe(list), c.entries);
    }
}

// Index 0 is valid here, yet with one entry there is nothing to choose between, so Choose answers
// false.
TEST(PathLookInList, ASingleEntryIsNoChoice) {
    CPathLookInList list;
    list.SetTopLevelDirs({{kestrel::WideString(u"Protocols"), {}}});
    list.Load(kestrel::WideString(u"Protocols"));
    kestrel::WideString reported;
    EXPECT_FALSE(list.Choose(0, reported));
}

// The answer is the index to select next, or -1 when there is no way up. The entry left behind is
// dropped with everything below it, so going from 1 to 0 removes both A and B.
TEST(PathLookInList, MoveUpSelectsTheEntryAboveAndDropsItsChildren) {
    struct Case {
        int from;
        int answer;
        const char* entries;
        const char* why;
    };
    // Index 3 is Shared. The entry before it in the list is B, but that is not its parent, so
    // going up must look at the level and not just take the previous entry.
    const Case cases[] = {
        {2, 1, "Protocols >A=Protocols\\A Shared", "from the deepest"},
        {1, 0, "Protocols Shared", "from the second level to the top folder"},
        {0, -1, "Protocols >A=Protocols\\A >>B=Protocols\\A\\B Shared", "a top folder goes nowhere"},
        {3, -1, "Protocols >A=Protocols\\A >>B=Protocols\\A\\B Shared", "neither does the other top folder"},
        {-1, -1, "Protocols >A=Protocols\\A >>B=Protocols\\A\\B Shared", "no selection"},
        {9, -1, "Protocols >A=Protocols\\A >>B=Protocols\\A\\B Shared", "outside the list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CPathLookInList list = topLevel();
        list.Load(kestrel::WideString(u"Protocols\\A\\B"));
        EXPECT_EQ(list.MoveUp(c.from), c.answer);
        EXPECT_EQ(describe(list), c.entries);
    }
}

// An entry with a path shows the whole path and not just its last folder. A top folder has no
// path, so its name is shown.
TEST(PathLookInList, TheShownTextIsThePathOrTheTopFoldersName) {
    CPathLookInList list = topLevel();
    list.Load(kestrel::WideString(u"Protocols\\A"));
    EXPECT_EQ(narrow(CPathLookInList::ShownText(list.Entries()[0]).c_str()), "Protocols");
    EXPECT_EQ(narrow(CPathLookInList::ShownText(list.Entries()[1]).c_str()), "Protocols\\A");
}

}  // namespace
