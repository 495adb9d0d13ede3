// Tests of the drop targets' decisions: what each window accepts where, and the explorer's import of
// dropped paths.
#include "document/model/DropDecisions.h"

#include <gtest/gtest.h>

#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::test::narrow;
using docdrop::DROP_COPY;
using docdrop::DROP_LINK;
using docdrop::DROP_MOVE;
using docdrop::DROP_NONE;
using docdrop::DropEffect;
using docdrop::DropFormats;
using docdrop::ExplorerEmptySpaceRoot;
using docdrop::ExplorerHighlight;
using docdrop::ExplorerOver;
using docdrop::ExplorerPlace;
using docdrop::HIGHLIGHT_ITEM;
using docdrop::HIGHLIGHT_KEEP;
using docdrop::HIGHLIGHT_NONE;
using docdrop::HIGHLIGHT_PARENT;
using docdrop::ImportDroppedPaths;
using docdrop::ImportSteps;
using docdrop::IsMostUsedFolder;
using docdrop::MainFrameDropResult;
using docdrop::MainFrameEffect;
using docdrop::MainFrameOpensDrop;
using docdrop::ServerFileListEffect;
using docdrop::ToolbarDefinition;
using docdrop::ToolbarDragEffect;
using docdrop::ToolbarPlace;

// Each of these two helpers sets a single format and leaves the others at their defaults, so a row
// that uses one describes a drag of exactly that kind.
DropFormats files() {
    DropFormats formats;
    formats.files = true;
    return formats;
}
DropFormats element() {
    DropFormats formats;
    formats.treeElement = true;
    return formats;
}

// The effect shown during the drag and the decision to open the drop are separate answers. A
// server file list shows the link effect and yet is not opened by the main window, while local
// files show copy and are opened.
TEST(DropDecisions, TheMainWindowOpensLocalFilesAndReportsWhatItDid) {
    DropFormats server;
    server.serverFileList = true;
    EXPECT_EQ(MainFrameEffect(server), DROP_LINK);
    EXPECT_EQ(MainFrameEffect(files()), DROP_COPY);
    EXPECT_EQ(MainFrameEffect(element()), DROP_NONE);
    EXPECT_TRUE(MainFrameOpensDrop(files()));
    EXPECT_FALSE(MainFrameOpensDrop(server));
    // The result reported after the drop follows the number passed in: 2 gives copy, 0 gives none.
    EXPECT_EQ(MainFrameDropResult(2), DROP_COPY);
    EXPECT_EQ(MainFrameDropResult(0), DROP_NONE);
}

// Every row checks two answers, the drop effect and what to highlight, because they vary
// separately: a refusal comes with HIGHLIGHT_KEEP in some rows and with HIGHLIGHT_NONE in others.
TEST(DropDecisions, TheExplorerTakesDropsOnFoldersAndTheRootsOfItsTab) {
    struct Case {
        const char* what;
        DropFormats formats;
        // A plain function pointer is enough because the lambdas capture nothing. A row that
        // needed a local variable would not convert to it.
        void (*change)(ExplorerPlace&);
        DropEffect effect;
        ExplorerHighlight highlight;
    };
    // A read-only database refuses even a folder. A component passes the drop to its parent, which
    // gets the highlight, so without a parent it is refused. A server folder is refused just when
    // servers are the top-level items; under one server's roots it takes drops like another
    // folder. Tab names compare without case, as "aLL" shows. The server files row fills
    // DropFormats by position, so reordering that struct's fields would change what the row tests.
    const Case cases[] = {
        {"a read-only database", files(), [](ExplorerPlace& p) { p.readOnlyDatabase = true; p.hit = ExplorerPlace::ON_ITEM; p.itemIsFolder = true; },
         DROP_NONE, HIGHLIGHT_KEEP},
        {"server files", DropFormats{true, true, false, false}, [](ExplorerPlace& p) { p.hit = ExplorerPlace::ON_ITEM; p.itemIsFolder = true; },
         DROP_NONE, HIGHLIGHT_KEEP},
        {"a folder", files(), [](ExplorerPlace& p) { p.hit = ExplorerPlace::ON_ITEM; p.itemIsFolder = true; }, DROP_COPY, HIGHLIGHT_ITEM},
        {"a component drops into its parent", element(), [](ExplorerPlace& p) { p.hit = ExplorerPlace::ON_ITEM; }, DROP_COPY, HIGHLIGHT_PARENT},
        {"an item without parent", element(), [](ExplorerPlace& p) { p.hit = ExplorerPlace::ON_ITEM; p.itemHasParent = false; }, DROP_NONE, HIGHLIGHT_KEEP},
        {"a server as top-level item", files(),
         [](ExplorerPlace& p) { p.hit = ExplorerPlace::ON_ITEM; p.itemIsFolder = true; p.serversAreTopLevel = true; p.itemIsServerFolder = true; },
         DROP_NONE, HIGHLIGHT_NONE},
        {"a folder among servers", files(),
         [](ExplorerPlace& p) { p.hit = ExplorerPlace::ON_ITEM; p.itemIsFolder = true; p.serversAreTopLevel = true; },
         DROP_COPY, HIGHLIGHT_ITEM},
        {"a server folder under one server's roots", files(),
         [](ExplorerPlace& p) { p.hit = ExplorerPlace::ON_ITEM; p.itemIsFolder = true; p.itemIsServerFolder = true; },
         DROP_COPY, HIGHLIGHT_ITEM},
        {"empty space of Components", files(), [](ExplorerPlace& p) { p.tabName = kestrel::WideString(u"Components"); }, DROP_COPY, HIGHLIGHT_NONE},
        {"empty space of All", files(), [](ExplorerPlace& p) { p.tabName = kestrel::WideString(u"aLL"); }, DROP_NONE, HIGHLIGHT_NONE},
        {"empty space among servers", files(), [](ExplorerPlace& p) { p.serversAreTopLevel = true; }, DROP_NONE, HIGHLIGHT_NONE},
        {"another part of an item", files(), [](ExplorerPlace& p) { p.hit = ExplorerPlace::OTHER_PART; }, DROP_NONE, HIGHLIGHT_KEEP},
    };
    for (const Case& c : cases) {
        ExplorerPlace place;
        // The tab is set before the row's change so that a row can replace it. Rows that set no
        // hit describe the empty space of the tree.
        place.tabName = kestrel::WideString(u"Protocols");
        c.change(place);
        const ExplorerOver over = ExplorerDragOver(c.formats, place);
        EXPECT_EQ(over.effect, c.effect) << c.what;
        EXPECT_EQ(over.highlight, c.highlight) << c.what;
    }
    // A drag with none of the known formats gets no effect and also asks for the drag image to be
    // hidden.
    const ExplorerOver nothing = ExplorerDragOver(DropFormats{}, ExplorerPlace{});
    EXPECT_TRUE(nothing.hideImage);
    EXPECT_EQ(nothing.effect, DROP_NONE);

    // A tab serves as root when it is Components or matches the third argument, in any case. The
    // returned name keeps the tab's own spelling, as "components" and "ANN" show.
    EXPECT_EQ(narrow(ExplorerEmptySpaceRoot(false, u"components", u"ann").c_str()), "components");
    EXPECT_EQ(narrow(ExplorerEmptySpaceRoot(false, u"ANN", u"ann").c_str()), "ANN");
    EXPECT_TRUE(ExplorerEmptySpaceRoot(false, u"All", u"ann").isEmpty());
    EXPECT_TRUE(ExplorerEmptySpaceRoot(false, u"Other", u"ann").isEmpty());
    // With true as first argument there is no root even for Components, which was accepted in
    // lower case above.
    EXPECT_TRUE(ExplorerEmptySpaceRoot(true, u"Components", u"ann").isEmpty());
}

// The import works through the steps handed to it, so these fakes replace disk, database and
// message box. They write what they are asked to do into one list, which shows both the calls and
// their order.
TEST(DropDecisions, DroppedPathsAreImportedUntilAValidationIsCancelled) {
    std::vector<std::string> done;
    std::vector<std::int32_t> answers;
    ImportSteps steps;
    // A path counts as a directory here when it begins with "dir", and as a protocol file when it
    // contains ".xml". "/p/a.txt" is neither and leads to the message.
    steps.isDirectory = [](const kestrel::WideString& p) { return narrow(p.c_str()).find("dir") == 0; };
    steps.isProtocolFile = [](const kestrel::WideString& p) { return narrow(p.c_str()).find(".xml") != std::string::npos; };
    steps.importFolder = [&](const kestrel::WideString& p) { done.push_back("folder " + narrow(p.c_str())); };
    // The call is noted before the answer is given, so a failing import shows in the list too. The
    // number compared with is what find returns when the text does not occur, so a path containing
    // "stale" makes the import fail.
    steps.importFile = [&](const kestrel::WideString& p) { done.push_back("file " + narrow(p.c_str())); return p.find(u"stale") == 0xFFFFFFFFu; };
    steps.showMessage = [&](const kestrel::WideString& m) { done.push_back(narrow(m.c_str())); };
    const std::vector<kestrel::WideString> paths = {kestrel::WideString(u"dirA"), kestrel::WideString(u"/p/a.txt"),
                                                    kestrel::WideString(u"a.xml"), kestrel::WideString(u"b.xml")};
    // No validate step is set yet, and both protocol files go straight to the import. The
    // unsupported file costs a message but neither ends the run nor makes the result false.
    EXPECT_TRUE(ImportDroppedPaths(paths, steps));
    EXPECT_EQ(done, (std::vector<std::string>{"folder dirA", "File /p/a.txt is not a supported file format. Unable to import.",
                                              "file a.xml", "file b.xml"}));

    // Each validation takes the next answer off the front. There must be at least as many answers
    // as files validated, since front on an empty list is undefined.
    steps.validate = [&](const kestrel::WideString&) { const std::int32_t a = answers.front(); answers.erase(answers.begin()); return a; };
    done.clear();
    answers = {2, 0};  // the first is cancelled: the second, which would pass, is not imported
    ImportDroppedPaths({kestrel::WideString(u"a.xml"), kestrel::WideString(u"b.xml")}, steps);
    EXPECT_TRUE(done.empty());

    done.clear();
    // Answer 1 leaves out its own file and goes on, unlike 2, which ends the whole import. The
    // second file gets 0 and is tried; its import fails, and the call returns false.
    answers = {1, 0};
    EXPECT_FALSE(ImportDroppedPaths({kestrel::WideString(u"a.xml"), kestrel::WideString(u"stale.xml")}, steps));
    EXPECT_EQ(done, std::vector<std::string>{"file stale.xml"});
}

// What is dragged and where it lands decide together: components are copied into the favourites,
// while favourites are moved within them. Exceptions on either side turn this into a refusal or a
// copy.
TEST(DropDecisions, TheFavouritesTakeComponentsAndRearrangeFavourites) {
    struct Case {
        const char* what;
        void (*change)(ToolbarDefinition&, ToolbarPlace&);
        DropEffect effect;
    };
    // The first row changes nothing and expects copy, so the defaults describe a readable
    // component of the primary server over an accepted place. Neighbouring rows differ in few
    // flags: an explorer folder is refused but a favourites folder moves, unless it is Most Used
    // or would land on another folder. A favourite dragged from the Most Used list is copied and
    // not moved.
    const Case cases[] = {
        {"a component between buttons", [](ToolbarDefinition&, ToolbarPlace&) {}, DROP_COPY},
        {"in front of the first button", [](ToolbarDefinition&, ToolbarPlace& p) { p.index = 0; }, DROP_NONE},
        {"a favourite between buttons", [](ToolbarDefinition& d, ToolbarPlace&) { d.fromFavorites = true; }, DROP_MOVE},
        {"an explorer folder", [](ToolbarDefinition& d, ToolbarPlace&) { d.isFolder = true; }, DROP_NONE},
        {"a component of a second server", [](ToolbarDefinition& d, ToolbarPlace&) { d.ofPrimaryServer = false; }, DROP_NONE},
        {"Most Used moved", [](ToolbarDefinition& d, ToolbarPlace&) { d.fromFavorites = true; d.isFolder = true; d.isMostUsed = true; }, DROP_NONE},
        {"a favourites folder moved", [](ToolbarDefinition& d, ToolbarPlace&) { d.fromFavorites = true; d.isFolder = true; }, DROP_MOVE},
        {"a favourites folder onto a folder",
         [](ToolbarDefinition& d, ToolbarPlace& p) { d.fromFavorites = true; d.isFolder = true; p.betweenButtons = false; p.targetIsFavoritesFolder = true; },
         DROP_NONE},
        {"a component onto a folder", [](ToolbarDefinition&, ToolbarPlace& p) { p.betweenButtons = false; p.targetIsFavoritesFolder = true; }, DROP_COPY},
        {"onto Most Used",
         [](ToolbarDefinition&, ToolbarPlace& p) { p.betweenButtons = false; p.targetIsFavoritesFolder = true; p.targetIsMostUsed = true; }, DROP_NONE},
        {"onto a favourite that is no folder", [](ToolbarDefinition&, ToolbarPlace& p) { p.betweenButtons = false; }, DROP_NONE},
        {"a favourite out of the Most Used list",
         [](ToolbarDefinition& d, ToolbarPlace& p) { d.fromFavorites = true; p.betweenButtons = false; p.targetIsFavoritesFolder = true; p.dragFromMostUsedList = true; },
         DROP_COPY},
        {"a refused hit", [](ToolbarDefinition&, ToolbarPlace& p) { p.hitAccepted = false; }, DROP_NONE},
        {"no readable definition", [](ToolbarDefinition& d, ToolbarPlace&) { d.readable = false; }, DROP_NONE},
    };
    for (const Case& c : cases) {
        ToolbarDefinition definition;
        ToolbarPlace place;
        // These two values come before the row's change, because several rows clear betweenButtons
        // and one sets the index to 0. Index 2 keeps the other rows away from the refused place in
        // front of the first button.
        place.betweenButtons = true;
        place.index = 2;
        c.change(definition, place);
        EXPECT_EQ(ToolbarDragEffect(element(), definition, place), c.effect) << c.what;
    }
    DropFormats several;
    // The plural flag marks a drag of several elements. It is refused at index 2 between buttons,
    // the same place where a single component is copied.
    several.treeElements = true;
    ToolbarPlace between;
    between.betweenButtons = true;
    between.index = 2;
    EXPECT_EQ(ToolbarDragEffect(several, ToolbarDefinition{}, between), DROP_NONE);
    // The name compares without case, but it does not suffice: with another identifier even the
    // exact name is not the Most Used folder.
    EXPECT_TRUE(IsMostUsedFolder(u"most used", u"{favoritefolderguid}"));
    EXPECT_FALSE(IsMostUsedFolder(u"Most Used", u"{other}"));
}

TEST(DropDecisions, TheServerFileListTakesFilesOnlyInAFolder) {
    EXPECT_EQ(ServerFileListEffect(files(), true), DROP_COPY);
    EXPECT_EQ(ServerFileListEffect(files(), false), DROP_NONE);  // the list of roots
    DropFormats both = files();
    both.treeElement = true;
    // Files are refused as soon as the drag also carries a tree element, even inside a folder.
    EXPECT_EQ(ServerFileListEffect(both, true), DROP_NONE);
}

}  // namespace
