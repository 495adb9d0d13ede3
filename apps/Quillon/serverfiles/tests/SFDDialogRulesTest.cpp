// The server file dialog's window rules: where it opens on the stand-in and in a local folder, the
// look-in places by the browsing setting, the toolbar, what a committed name means, and the texts
// and checks of the source, destination and folder choices.
#include "serverfiles/model/SFDDialogRules.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "serverfiles/model/SFDAdapter.h"
#include "serverfiles/model/SFDPathRules.h"
#include "serverfiles/model/SFDText.h"
#include "serverfiles/tests/SFDServerFixture.h"

namespace {

using sfdtest::n8;
using sfdtest::SFDServer;
using DialogRules = CSFDDialogRules;
using Text = std::u16string;

// An empty path stands for the welcome page, whichever side the folder names.
std::string shownFolder(const DialogRules::Folder& folder) {
    return folder.path.empty() ? "(welcome)" : (folder.isLocal ? "local " : "server ") + n8(folder.path);
}

// Runs the start folder and place rules on the server fixture and turns their results into short
// texts that the tables below can compare.
class SFDDialogRulesTest : public SFDServer {
protected:
    // The path rules are made anew for each call because they depend on whether the settings are
    // local only. The public folder is passed as a fixed path.
    std::string start(const SFDDialogSettings& settings, const Text& path, const DialogRules::Folder& remembered) {
        const CSFDPathRules paths(adapter, settings.localOnly);
        return shownFolder(DialogRules::StartFolder(adapter, paths, settings, path, u"/srv/vlt/public", remembered));
    }

    // Takes its own connection instead of using the fixture's adapter, so a test can log on again
    // after it has changed a server setting.
    std::vector<std::string> placeNames(CQNServerConnection* on, const SFDDialogSettings& settings) {
        CSFDAdapter other(on);
        std::vector<std::string> names;
        for (const CSFDLookInItem& place : DialogRules::TopLevelPlaces(other, settings)) {
            names.push_back(n8(place.name) + (place.isLocal ? " (local)" : ""));
        }
        return names;
    }

    // The base class is constructed before this member, so its connection has to exist by the end
    // of the base constructor; one made later, in SetUp, would come too late.
    CSFDAdapter adapter{connection.get()};
};

TEST_F(SFDDialogRulesTest, TheDialogOpensOnTheDefaultPathsFolderElseTheRememberedOne) {
    const SFDDialogSettings sources = DialogRules::Settings(SFDVariant::Sources, false);
    // Not const, because the last check switches off the choice of several folders.
    SFDDialogSettings folders = DialogRules::Settings(SFDVariant::Directory, false);
    const DialogRules::Folder rememberedServer{u"/srv/vlt/public/reports", false};
    const DialogRules::Folder rememberedLocal{local("kept"), true};
    struct Case {
        const SFDDialogSettings& settings;
        Text path;
        DialogRules::Folder remembered;
        std::string expected;
    };
    // A file opens its folder and a folder opens itself. If only the file is missing, its folder
    // still opens; if the folder is missing too, the remembered one takes over. With no path and
    // nothing usable remembered, the welcome page is shown.
    const Case cases[] = {
        {sources, u"/srv/data/a.txt", rememberedServer, "server /srv/data"},
        {sources, u"/srv/data/sub", rememberedServer, "server /srv/data/sub"},
        {sources, u"/srv/data/none.txt", rememberedServer, "server /srv/data"},
        {sources, u"/srv/nothing/none.txt", rememberedServer, "server /srv/vlt/public/reports"},
        {sources, u"", rememberedLocal, "local " + n8(rememberedLocal.path)},
        {sources, u"", DialogRules::Folder{}, "(welcome)"},
        // A folder chooser that takes several folders opens above the folder it was given.
        {folders, u"/srv/data/sub", rememberedServer, "server /srv/data"},
        // A server-only dialog ignores a remembered local folder.
        {folders, u"", rememberedLocal, "(welcome)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(start(c.settings, c.path, c.remembered), c.expected) << n8(c.path);
    }
    // The cases hold a reference to these settings, so this change must come after the loop. With
    // a single choice the dialog opens in the given folder itself and not above it.
    folders.multiSelect = false;
    EXPECT_EQ(start(folders, u"/srv/data/sub", rememberedServer), "server /srv/data/sub");
}

// The same fallbacks on the local side: a missing file still leads to its existing folder, and a
// remembered server folder is passed over for the welcome page.
TEST_F(SFDDialogRulesTest, ALocalOnlyDialogOpensLocallyAndIgnoresARememberedServerFolder) {
    const SFDDialogSettings localSources = DialogRules::Settings(SFDVariant::Sources, true);
    const Text file = local("top/in/x.csv", "1");
    const Text folder = local("top/in");
    EXPECT_EQ(start(localSources, file, {}), "local " + n8(folder));
    EXPECT_EQ(start(localSources, folder + u"/gone.csv", {}), "local " + n8(folder));
    EXPECT_EQ(start(localSources, u"", {u"/srv/data", false}), "(welcome)");
}

TEST_F(SFDDialogRulesTest, TheBrowsingSettingDecidesTheServerPlacesOfTheLookInBox) {
    struct Case {
        const char* setting;
        std::vector<std::string> names;
    };
    // With 0 the root folder is absent, 1 adds it, and 2 takes away the shared public folder as
    // well. The user's folder and the local computer stay in all three. The root folder's name is
    // asked from the adapter because it contains the host.
    const Case cases[] = {
        {"0", {"My User Folder", "Shared Public Files", "Local Computer (local)"}},
        {"1", {"My User Folder", n8(adapter.GetRootFolderName()), "Shared Public Files",
               "Local Computer (local)"}},
        {"2", {"My User Folder", "Local Computer (local)"}},
    };
    for (const Case& c : cases) {
        setSetting("UNRESTRICTEDFILEBROWSING", c.setting);
        // The setting is changed first and the logon follows, so the places are read over a
        // connection that began with the new value.
        const kestrel::Ptr<CQNServerConnection> on = logOn(server);
        std::vector<std::string> names = placeNames(on.get(), DialogRules::Settings(SFDVariant::Sources, false));
        EXPECT_EQ(names, c.names) << c.setting;
    }
    setSetting("UNRESTRICTEDFILEBROWSING", "1");
    const kestrel::Ptr<CQNServerConnection> on = logOn(server);
    // Even with unrestricted browsing, a local folder choice offers neither the root nor the
    // public folder, but it keeps the user's folder, which is not marked local.
    EXPECT_EQ(placeNames(on.get(), DialogRules::Settings(SFDVariant::Directory, true)),
              (std::vector<std::string>{"My User Folder", "Local Computer (local)"}));
    // An upload goes to the server even when local is asked for: the last place is the public
    // folder, so the local computer does not follow it.
    EXPECT_EQ(placeNames(on.get(), DialogRules::Settings(SFDVariant::Upload, true)).back(), "Shared Public Files");
}

// The two dialogs write different folders and different views in turn. Reading the first again
// gives its own folder but the view the second wrote, 0 instead of 1, so folders are kept per
// purpose and the view only once.
TEST_F(SFDDialogRulesTest, UploadsRememberTheirFolderApartAndTheViewIsShared) {
    const SFDDialogSettings sources = DialogRules::Settings(SFDVariant::Sources, false);
    const SFDDialogSettings upload = DialogRules::Settings(SFDVariant::Upload, false);
    DialogRules::WriteMemory(sources, {u"/home/me", true}, 1);
    DialogRules::WriteMemory(upload, {u"/srv/data", false}, 0);
    DialogRules::Folder folder;
    // Starts at a value that neither write uses, so a read that leaves it untouched would show.
    int view = -1;
    DialogRules::ReadMemory(sources, folder, view);
    EXPECT_EQ(shownFolder(folder) + " view " + std::to_string(view), "local /home/me view 0");
    DialogRules::ReadMemory(upload, folder, view);
    EXPECT_EQ(shownFolder(folder), "server /srv/data");
    DialogRules::WriteMemory(sources, {u"/home/me", true}, 1);
    DialogRules::ReadMemory(upload, folder, view);
    EXPECT_EQ(view, 1);
}

TEST_F(SFDDialogRulesTest, ToolbarButtonsFollowThePageTheSelectionAndTheView) {
    CSFDListItem folder;
    folder.isDirectory = true;
    CSFDListItem file;
    CSFDListItem userShortcut;
    userShortcut.kind = CSFDListItem::KindUserShortcut;
    CSFDListItem place;
    place.kind = CSFDListItem::KindPlace;
    struct Case {
        bool welcome;
        bool atTop;
        std::vector<CSFDListItem> selection;
        int view;
        // up, delete, new folder, shortcut, list usable, details usable, list pressed, details pressed
        std::string expected;
    };
    // On the welcome page only delete can be on, and only if the whole selection is user
    // shortcuts; one fixed place among them turns it off. In a folder, "up" is off at the top and
    // a shortcut needs exactly one selected folder. The button of the current view is pressed and
    // disabled while the other is enabled: view 0 ends in "0110", view 1 in "1001".
    const Case cases[] = {
        {true, false, {}, 0, "00000000"},
        {true, false, {userShortcut}, 0, "01000000"},
        {true, false, {userShortcut, place}, 1, "00000000"},
        {false, false, {}, 0, "10100110"},
        {false, true, {folder}, 1, "01111001"},
        {false, false, {folder, file}, 0, "11100110"},
        {false, false, {file}, 1, "11101001"},
    };
    for (const Case& c : cases) {
        const SFDToolbarState s = DialogRules::Toolbar(c.welcome, c.atTop, c.selection, c.view);
        std::string seen;
        for (bool b : {s.up, s.del, s.newFolder, s.shortcut, s.listEnabled, s.detailsEnabled, s.listPressed,
                       s.detailsPressed}) {
            seen += b ? '1' : '0';
        }
        // On failure the inputs are printed one after another, which identifies the row of the
        // table.
        EXPECT_EQ(seen, c.expected) << c.welcome << c.atTop << c.selection.size() << c.view;
    }
}

TEST(SFDDialogNameRules, ACommittedNameFiltersConfirmsOrNamesFiles) {
    using E = DialogRules::NameEntry;
    struct Case {
        Text text;
        Text filter;
        E expected;
    };
    // The same text means different things depending on the active filter: "*.xml" sets it, or
    // confirms it if it is already active. An empty text clears a filter but does nothing without
    // one. "*" counts as a filter too, a semicolon makes several names, and a plain name stays a
    // name while a filter is active.
    const Case cases[] = {
        {u"", u"", E::Nothing},          {u"", u"*.xml", E::ClearFilter},       {u"*.xml", u"", E::SetFilter},
        {u"*.xml", u"*.xml", E::ConfirmFilter}, {u"*", u"*.xml", E::SetFilter}, {u"a.txt;b.txt", u"", E::SeveralNames},
        {u"a.txt", u"*.xml", E::OneName},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DialogRules::Classify(c.text, c.filter), c.expected) << n8(c.text) << " / " << n8(c.filter);
    }
    // One name contains the separator itself and one a blank, so joining has to protect them for
    // splitting to give back the same three names.
    const std::vector<Text> names{u"a.txt", u"b;c.txt", u"d e.txt"};
    EXPECT_EQ(DialogRules::SplitNames(DialogRules::JoinNames(names)), names);
    // Names typed by hand, without that protection, lose the blanks around the semicolon; blanks
    // inside a name stay, as the next check shows.
    EXPECT_EQ(DialogRules::SplitNames(u" a.txt ; b.txt"), (std::vector<Text>{u"a.txt", u"b.txt"}));
    EXPECT_EQ(DialogRules::Trimmed(u" \tx y \n"), u"x y");
}

TEST(SFDDialogNameRules, TheContextMenuOffersWhatTheSelectionAndTheServerAllow) {
    CSFDListItem file;
    CSFDListItem folder;
    folder.isDirectory = true;
    CSFDListItem userShortcut;
    userShortcut.kind = CSFDListItem::KindUserShortcut;
    userShortcut.isDirectory = true;
    CSFDListItem place;
    place.kind = CSFDListItem::KindPlace;
    place.isDirectory = true;
    // The contexts build on each other: "folders" and "oldServer" are copies of "clipped", so
    // their clipboard is filled, and a missing paste in their rows has another cause than an empty
    // clipboard.
    SFDMenuContext plain;
    SFDMenuContext clipped;
    clipped.clipboardEmpty = false;
    SFDMenuContext welcome;
    welcome.welcomePage = true;
    SFDMenuContext folders = clipped;
    folders.dirMode = true;
    SFDMenuContext oldServer = clipped;
    oldServer.onServer = true;
    oldServer.canMoveAndCopy = false;
    oldServer.canMoveFile = false;
    oldServer.canCreateFile = false;
    struct Case {
        std::vector<CSFDListItem> selection;
        const SFDMenuContext& context;
        // open, open with, cut, copy, paste, shortcut, delete, rename, new file, new folder
        std::string expected;
    };
    // Paste needs a filled clipboard and either one selected folder or no selection. Several items
    // allow only cut, copy and delete. On the welcome page a lone user shortcut can be deleted or
    // renamed, and a fixed place blocks both. When folders are chosen, "new file" goes away. On
    // the old server the filled clipboard does not help: a selected folder keeps shortcut and
    // delete, and an empty selection only "new folder".
    const Case cases[] = {
        {{file}, plain, "1111001100"},
        {{folder}, clipped, "0011111100"},
        {{file, folder}, clipped, "0011001000"},
        {{userShortcut}, welcome, "0000001100"},
        {{userShortcut, place}, welcome, "0000000000"},
        {{}, plain, "0000000011"},
        {{}, folders, "0000100001"},
        {{}, welcome, "0000000000"},
        {{folder}, oldServer, "0000011000"},
        {{}, oldServer, "0000000001"},
    };
    for (const Case& c : cases) {
        const SFDMenuState m = DialogRules::ContextMenu(c.selection, c.context);
        std::string seen;
        for (bool b : {m.open, m.openWith, m.cut, m.copy, m.paste, m.createShortcut, m.del, m.rename, m.newFile, m.newFolder}) {
            seen += b ? '1' : '0';
        }
        // The distance from the start of the array is the row's index, printed because the
        // selections have no short text.
        EXPECT_EQ(seen, c.expected) << &c - cases;
    }
}

TEST(SFDDialogNameRules, NewNamesAndTheDeleteQuestion) {
    struct Case {
        std::vector<Text> listed;
        const char* name;
    };
    // The plain name is tried first and then the numbers from 1 up: with the plain name, 1 and 2
    // taken, 3 is next. A taken "New Folder1" does not matter while the plain name is free, and
    // two entries that differ only in case use up just one step.
    const Case cases[] = {
        {{}, "New Folder"},
        {{u"New Folder", u"New Folder1", u"New Folder2"}, "New Folder3"},
        {{u"New Folder1"}, "New Folder"},
        {{u"new folder", u"New Folder"}, "New Folder1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(n8(DialogRules::FreeNewName(u"New Folder", c.listed)), c.name);
    }
    EXPECT_EQ(n8(DialogRules::DeleteQuestion(1)), "Are you sure you want to delete this item?");
    EXPECT_EQ(n8(DialogRules::DeleteQuestion(3)), "Are you sure you want to delete these items");
}

// Covers the three shapes of the question: several files with their number, one file in the
// singular without a number, and a list that is cut short.
TEST(SFDDialogNameRules, TheUploadQuestionNamesUpToTenFiles) {
    EXPECT_EQ(n8(DialogRules::NotAccessibleQuestion({u"/h/a", u"/h/b", u"/h/c"})),
              "The following 3 files are not accessible from the server, and so must be uploaded there.\n\n"
              "  /h/a\n  /h/b\n  /h/c\n"
              "\nPress OK to choose the destination folder on the server.\n\n");
    EXPECT_EQ(n8(DialogRules::NotAccessibleQuestion({u"/h/a"})).substr(0, 26), "The following file is not ");
    // Eleven is the smallest number that goes beyond the limit. The files are numbered from 0, so
    // "f9" is the tenth and last one named, and "f10" has to give way to "... etc.".
    std::vector<Text> eleven;
    for (int i = 0; i < 11; ++i) {
        eleven.push_back(u"/h/f" + sfd::decimal(i));
    }
    const std::string text = n8(DialogRules::NotAccessibleQuestion(eleven));
    EXPECT_NE(text.find("  /h/f9\n... etc.\n"), std::string::npos);
    EXPECT_EQ(text.find("/h/f10"), std::string::npos);
}

TEST(SFDDialogNameRules, DestinationsAndFoldersByTheServersPathForm) {
    struct Case {
        Text text;
        bool windows;
        bool absolute;
        const char* refusal;
    };
    // A drive or two leading backslashes count as absolute only on Windows, where "\out" is not
    // absolute because it names no drive. Elsewhere a leading slash or backslash is enough, and
    // "C:\" is an ordinary relative name. On Windows a bare drive or bare "\\" is refused as a
    // folder, since something below it must be chosen; an empty text has its own message, and an
    // empty refusal means the folder is accepted.
    const Case cases[] = {
        {u"out.csv", false, false, ""},        {u"/srv/out", false, true, ""},
        {u"\\srv\\out", false, true, ""},      {u"C:\\", false, false, ""},
        {u"C:\\", true, true, "Select a subdirectory"}, {u"c:", true, true, "Select a subdirectory"},
        {u"C:\\data", true, true, ""},         {u"\\\\", true, true, "Select a subdirectory"},
        {u"\\\\host\\share", true, true, ""},  {u"\\out", true, false, ""},
        {u"", true, false, "Select a directory first"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DialogRules::IsAbsoluteDestination(c.text, c.windows), c.absolute) << n8(c.text) << c.windows;
        EXPECT_EQ(n8(DialogRules::FolderRefusal(c.text, c.windows)), c.refusal) << n8(c.text) << c.windows;
    }
}

TEST(SFDDialogNameRules, EachPurposeSetsItsSidesAndTexts) {
    struct Case {
        SFDVariant variant;
        bool local;
        // title | multi, local only, server only, read-only name, folders | ok | label | remembered value
        std::string expected;
    };
    // The local flag turns on "local only" for sources and folders, but an upload stays "server
    // only" in spite of it. Both folder choices make the name read-only, and only the folder
    // choice, not the upload, takes several. The browser has no text for its OK button. Uploads
    // remember their folder under a value of their own, which keeps the two memories apart.
    const Case cases[] = {
        {SFDVariant::Sources, false, "Select Sources|10000|Select|File name:|LastDirectory"},
        {SFDVariant::Sources, true, "Select Sources|11000|Select|File name:|LastDirectory"},
        {SFDVariant::Destination, false, "Select Destination|00100|Select|File name:|LastDirectory"},
        {SFDVariant::Directory, true, "Select directory|11011|Select|Folder name:|LastDirectory"},
        {SFDVariant::Upload, true, "Select upload directory|00111|Upload|Folder name:|LastUploadDirectory"},
        {SFDVariant::Browser, false, "Server File Browser|10110||File name:|LastDirectory"},
    };
    for (const Case& c : cases) {
        const SFDDialogSettings s = DialogRules::Settings(c.variant, c.local);
        std::string flags;
        for (bool b : {s.multiSelect, s.localOnly, s.serverOnly, s.nameReadOnly, s.dirMode}) {
            flags += b ? '1' : '0';
        }
        EXPECT_EQ(n8(s.title) + "|" + flags + "|" + n8(s.okText) + "|" + n8(s.nameLabel) + "|" + n8(s.lastDirValue),
                  c.expected);
    }
}

}  // namespace
