// The recent protocols: one entry per path in its stored form, the tenth protocol dropping the
// oldest, menu texts, and opening entries that the explorer finds or does not find.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/ui/RecentProtocolList.h"
#include "shell/ui/RecentProtocols.h"
#include "appframe/Text.h"
#include "kestrelCore/Exception.h"

namespace {

using appframe::toQString;

std::string text(const kestrel::WideString& value) { return toQString(value).toStdString(); }
std::string text(const char16_t* value) { return toQString(value).toStdString(); }

// Uses the class's own section, entry format, size and display length, so the limits tested are
// those of the class; only the settings key is the tests' own.
CRecentProtocolList applicationList() {
    return CRecentProtocolList(appframe::RecentFileList::FirstRecentFileCommand, u"Software\\Veltrane\\QuillonUiTest",
                               CRecentProtocolList::Section, CRecentProtocolList::EntryFormat,
                               CRecentProtocolList::Size, CRecentProtocolList::DisplayLength);
}

// GetSize counts the places and not the entries in use, so the result has nine texts, with "" for
// each free place.
std::vector<std::string> entries(const CRecentProtocolList& list) {
    std::vector<std::string> all;
    for (int i = 0; i < list.GetSize(); ++i) {
        all.push_back(text(list[i]));
    }
    return all;
}

TEST(RecentProtocolList, OnePathIsOneEntryWhateverItsCaseAndSlashes) {
    struct Case {
        const char16_t* first;
        const char16_t* second;
        const char* top;
    };
    const Case cases[] = {
        {u"C:/Data/A.xml", u"c:\\data\\a.XML", "c:\\data\\a.XML"},  // stored with "\", then found folded
        {u"c:\\data\\a.XML", u"C:/Data/A.xml", "C:\\Data\\A.xml"},  // "/" is taken as "\" before comparing
        {u"Protocols/Demo", u"PROTOCOLS/demo", "PROTOCOLS\\demo"},
    };
    for (const Case& c : cases) {
        CRecentProtocolList list = applicationList();
        // Another entry goes in first, so that the expected order shows the repeated path on top
        // and this one pushed down only once.
        list.Add(u"Protocols\\Other");
        list.Add(c.first);
        list.Add(c.second);
        // The spelling added last replaces the earlier one. Had the two been taken as different
        // paths, three places would be filled here.
        const std::vector<std::string> expected = {c.top, "Protocols\\Other", "", "", "", "", "", "", ""};
        EXPECT_EQ(entries(list), expected) << text(c.first) << " then " << text(c.second);
    }
}

TEST(RecentProtocolList, TheTenthProtocolDropsTheOldest) {
    CRecentProtocolList list = applicationList();
    // With nine places, adding P\10.xml pushes out P\1.xml, which leaves P\2.xml in the last
    // place.
    for (int i = 1; i <= 10; ++i) {
        list.Add(appframe::wideText(QString("P\\%1.xml").arg(i)));
    }
    ASSERT_EQ(list.GetSize(), 9);
    EXPECT_EQ(text(list[0]), "P\\10.xml");
    EXPECT_EQ(text(list[8]), "P\\2.xml");
    // Found as P\5.xml in place 5 and moved to place 0 in its new spelling. Only the entries that
    // stood above it shift down, so place 8 still holds P\2.xml.
    list.Add(u"p/5.XML");  // listed: moves up, nothing else goes
    EXPECT_EQ(text(list[0]), "p\\5.XML");
    EXPECT_EQ(text(list[8]), "P\\2.xml");
}

TEST(RecentProtocolList, TheMenuShowsOnlyTheProtocolsName) {
    CRecentProtocolList list = applicationList();
    // The newest entry comes first, so this one ends at index 2, the long name at 1 and
    // C:\Data\A.xml at 0.
    list.Add(u"A.xml");
    list.Add(u"C:\\Data\\A much longer name than the fifty units of the display length.xml");
    list.Add(u"C:\\Data\\A.xml");
    kestrel::WideString name(u"before");
    ASSERT_TRUE(list.GetDisplayName(name, 0, u"", 0));
    EXPECT_EQ(text(name), "A.xml");
    ASSERT_TRUE(list.GetDisplayName(name, 1, u"", 0));  // never shortened
    EXPECT_EQ(text(name), "A much longer name than the fifty units of the display length.xml");
    // Filled again so that the last check can show that none of the four refused calls touched the
    // text.
    name = u"before";
    EXPECT_FALSE(list.GetDisplayName(name, 2, u"", 0));  // no folder: no menu text
    EXPECT_FALSE(list.GetDisplayName(name, 3, u"", 0));  // a free place
    // Index 0 has a menu text, as shown above, so it is the null argument that is refused here.
    // The next call fails because the last valid index is 8.
    EXPECT_FALSE(list.GetDisplayName(name, 0, nullptr, 0));
    EXPECT_FALSE(list.GetDisplayName(name, 9, u"", 0));
    EXPECT_EQ(text(name), "before");
}

// The main frame of the tests: the explorer finds the paths it is given and records the rest; the
// welcome page fails when told to.
struct RecordingFrame : iRecentProtocolFrame, iShellUI {
    std::vector<std::string> onServer;
    std::vector<std::string> calls;
    bool welcomeFails = false;

    // Compares exactly, so an entry is found only when the caller passes the stored spelling and
    // not the one the user typed.
    bool ExplorerFindItemPath(const char16_t* path) override {
        calls.push_back("find " + text(path));
        for (const std::string& known : onServer) {
            if (known == text(path)) {
                return true;
            }
        }
        return false;
    }
    void ExplorerOpenItem(const char16_t* path) override { calls.push_back("open " + text(path)); }
    void UpdateWelcomePage() override {
        // Recorded before the throw, so a failing refresh still leaves "welcome" as the first call
        // and the report as the second.
        calls.push_back("welcome");
        if (welcomeFails) {
            throw kestrel::Exception(u"No welcome page");
        }
    }
    void ShowMessage(const kestrel::WideString& message) override { calls.push_back("message " + text(message)); }
    void ShowExceptionDialog(kestrel::Exception& failure) override {
        calls.push_back("report " + std::string(failure.getCharErrorMessageBlock("|")));
    }
    void PostLostSession() override { calls.push_back("lost session"); }
};

class RecentProtocols : public testing::Test {
protected:
    RecentProtocols() {
        // Added to the list directly and not through AddMRU, so no "welcome" is recorded before a
        // test begins. Kept.xml ends at index 0 and Gone.xml at index 1.
        list.Add(u"Protocols\\Gone.xml");
        list.Add(u"Protocols\\Kept.xml");
        frame.onServer = {"Protocols\\Kept.xml", "Protocols\\Gone2.xml"};
    }

    CRecentProtocolList list = applicationList();
    RecordingFrame frame;
    // Declared after the list and the frame because it is built from them. The one frame serves as
    // both interfaces, so calls holds a single sequence across the two.
    CRecentProtocols recent{list, frame, frame};
};

TEST_F(RecentProtocols, AnEntryMissingOnTheServerIsNamedAndStays) {
    recent.OpenMRU(1);
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"find Protocols\\Gone.xml",
                                                      "message Unable to find \"Protocols\\Gone.xml\" in the Database"}));
    EXPECT_EQ(text(list[1]), "Protocols\\Gone.xml");
    EXPECT_EQ(text(list[0]), "Protocols\\Kept.xml");
}

TEST_F(RecentProtocols, AnEntryFoundMovesToTheTopAndOpens) {
    recent.AddMRU(u"Protocols/Gone2.xml");
    ASSERT_EQ(text(list[0]), "Protocols\\Gone2.xml");
    // Drops the "welcome" that AddMRU recorded, so that only the calls made by opening are
    // compared.
    frame.calls.clear();
    // The typed path matches the entry despite its case and slash, but the explorer is asked for
    // the stored spelling. Opening moves the entry up without refreshing the welcome page.
    recent.OpenMRU(u"protocols/KEPT.xml");
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"find Protocols\\Kept.xml", "open Protocols\\Kept.xml"}));
    EXPECT_EQ(text(list[0]), "Protocols\\Kept.xml");
    EXPECT_EQ(text(list[1]), "Protocols\\Gone2.xml");
    EXPECT_EQ(text(list[2]), "Protocols\\Gone.xml");

    frame.calls.clear();
    recent.OpenMRU(9);      // past the list
    recent.OpenMRU(-1);
    recent.OpenMRU(u"");    // no path
    // A path that is not in the list is ignored before the explorer is asked, so not even a "find"
    // is recorded.
    recent.OpenMRU(u"Protocols\\Never.xml");
    EXPECT_TRUE(frame.calls.empty());
}

TEST_F(RecentProtocols, AddingRefreshesTheWelcomePageAndListingAsksTheExplorer) {
    recent.AddMRU(u"Protocols\\Gone2.xml");
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"welcome"}));
    kestrel::Array<kestrel::WideString> found;
    found.add(kestrel::WideString(u"stale"));
    // The list now holds Gone2, Kept and Gone, and the explorer knows the first two. They are
    // returned in the list's order, and the stale text is removed.
    EXPECT_EQ(recent.GetMRUsOnPrimServer(found), 2);
    ASSERT_EQ(found.getSize(), 2u);
    EXPECT_EQ(text(found[0]), "Protocols\\Gone2.xml");
    EXPECT_EQ(text(found[1]), "Protocols\\Kept.xml");

    // A failure is shown in the error report and the entry added stays.
    frame.calls.clear();
    frame.welcomeFails = true;
    recent.AddMRU(u"Protocols\\New.xml");
    ASSERT_EQ(frame.calls.size(), 2u);
    // The report carries both the text of the exception thrown and the place where AddMRU caught
    // it.
    EXPECT_NE(frame.calls[1].find("report No welcome page"), std::string::npos) << frame.calls[1];
    EXPECT_NE(frame.calls[1].find("CWyvNetApp::AddMRU: Quillon exception caught"), std::string::npos) << frame.calls[1];
    EXPECT_EQ(text(list[0]), "Protocols\\New.xml");
}

}  // namespace
