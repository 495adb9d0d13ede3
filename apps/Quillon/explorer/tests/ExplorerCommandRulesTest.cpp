// The enable rules of the explorer's commands in the tree and the flat list, and the search box's
// text rules.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "connection/model/ComponentDefStruct.h"
#include "explorer/model/ExplorerCommandRules.h"
#include "explorer/model/ExplorerSearchRules.h"
#include "explorer/tests/ExplorerConnections.h"

namespace {

using explorerrules::CmdAddToProtocol;
using explorerrules::CmdCloseAll;
using explorerrules::CmdDelete;
using explorerrules::CmdExport;
using explorerrules::CmdHelp;
using explorerrules::CmdImport;
using explorerrules::CmdImportFolder;
using explorerrules::CmdInspectWebService;
using explorerrules::CmdLocate;
using explorerrules::CmdMail;
using explorerrules::CmdMove;
using explorerrules::CmdNewFolder;
using explorerrules::CmdOpen;
using explorerrules::CmdProtocolLink;
using explorerrules::CmdRefresh;
using explorerrules::CmdRename;
using explorerrules::CmdVersions;
using explorerrules::FirstPaneCommand;
using explorerrules::GetNameFromPath;
using explorerrules::LastPaneCommand;
using explorerrules::ListCommandEnabled;
using explorerrules::ListHandles;
using explorerrules::ListHelpRequest;
using explorerrules::PublicationIndexOf;
using explorerrules::TreeCommandEnabled;
using explorerrules::TreeHandles;
using explorerrules::TreeHelpRequest;
using explorerrules::UsageSearchText;
using explorertest::Connection;
using kestrel::WideString;

// Checks, as tables of selections and expected results, which explorer commands are enabled, what
// help is asked for and how the search box judges its text. Records supplies the items, caretOnly
// turns one of them into a tree selection, and enabledTreeCommands turns a selection into the full
// set of enabled ids, so that a command enabled by mistake fails a case just as a missing one
// does. The rules under test get their input as arguments. The selections hold plain pointers into
// a Records object, which has to outlive them.
struct Records {
    // Has to stay the first member: the initializers below call make(), which reads ann, and
    // members are initialized in the order of their declaration.
    kestrel::Ptr<CQNServerConnection> ann = Connection(u"ann");
    ComponentDefStruct protocol = make(u"Protocols\\Demo", true, false);
    ComponentDefStruct component = make(u"Components\\Adder", false, false);
    ComponentDefStruct folder = make(u"Protocols\\Work", false, true);
    // Another user's owner-access-only component.
    ComponentDefStruct bobsComponent = make(u"Components\\Secret", false, false, u"bob");
    // A protocol outside the "Protocols" root. In the tree it differs from protocol by one
    // command, CmdInspectWebService.
    ComponentDefStruct userProtocol = make(u"ann\\Mine", true, false);
    // The root's name with its letter case turned round; it must get the same commands as
    // protocol, so the rules may not compare the root exactly.
    ComponentDefStruct lowerCaseProtocol = make(u"pROTOCOLS\\Demo", true, false);
    ComponentDefStruct subprotocol = make(u"Protocols\\Sub", true, false);

    // make() has no parameter for this flag. The record ends with both isProtocol and
    // isSubprotocol set, which is what catches a rule that looks at isProtocol alone.
    Records() { subprotocol.isSubprotocol = true; }

    // Without privateOwner the owner is "ANN", the connection's user in another letter case, and
    // ownerAccessOnly keeps its default. With it the item is restricted to the owner given, who is
    // not the user of the connection.
    ComponentDefStruct make(const char16_t* path, bool isProtocol, bool isFolder, const char16_t* privateOwner = nullptr) {
        ComponentDefStruct item;
        item.path = path;
        item.isProtocol = isProtocol;
        item.isFolder = isFolder;
        item.connection = ann;
        item.owner = u"ANN";
        if (privateOwner != nullptr) {
            item.ownerAccessOnly = true;
            item.owner = privateOwner;
        }
        return item;
    }
};

// Count, records and caret are separate fields that have to agree. A test that changes the number
// of selected items must set both count and records, as the two-item test does.
ExplorerTreeSelection caretOnly(const ComponentDefStruct* record) {
    ExplorerTreeSelection selection;
    selection.count = 1;
    selection.records = {record};
    selection.hasCaret = true;
    selection.caret = record;
    return selection;
}

// Both ends of the range are included. An id outside FirstPaneCommand to LastPaneCommand does not
// show up here and needs a direct call of TreeCommandEnabled.
std::set<int> enabledTreeCommands(const ExplorerTreeSelection& selection) {
    std::set<int> enabled;
    for (int id = FirstPaneCommand; id <= LastPaneCommand; ++id) {
        if (TreeCommandEnabled(id, selection)) {
            enabled.insert(id);
        }
    }
    return enabled;
}

TEST(ExplorerCommandRules, TwoSelectedItemsLeaveOnlyDeleteRefreshAndCloseAll) {
    Records r;
    // The caret stays on the protocol, which alone would enable Open, Rename and more, so the
    // short list expected below comes from the second selected item and not from the caret.
    ExplorerTreeSelection two = caretOnly(&r.protocol);
    two.count = 2;
    two.records = {&r.protocol, &r.component};
    EXPECT_EQ(enabledTreeCommands(two), (std::set<int>{CmdDelete, CmdRefresh, CmdCloseAll}));

    // Delete needs every selected record readable; items of different parents cannot be collected.
    two.records = {&r.protocol, &r.bobsComponent};
    EXPECT_FALSE(TreeCommandEnabled(CmdDelete, two));
    two.records = {};
    // An empty record list holds no unreadable record, so the rule cannot tell from the list alone
    // that collecting failed; this flag says it.
    two.recordsCollected = false;
    EXPECT_FALSE(TreeCommandEnabled(CmdDelete, two));
}

TEST(ExplorerCommandRules, TreeRulesForOneCaretItem) {
    Records r;
    struct Case {
        const char* what;
        const ComponentDefStruct* caret;
        std::set<int> enabled;
    };
    const std::set<int> always{CmdRefresh, CmdCloseAll};
    // Takes the set by value and adds the two commands that each row has, so a row lists only what
    // depends on its item.
    auto with = [&](std::set<int> ids) {
        ids.insert(always.begin(), always.end());
        return ids;
    };
    // The rows are best read against each other. The protocol has 11 commands of its own; the
    // component has 8, the same without Open, InspectWebService and ProtocolLink. The private
    // component keeps 2 of those 8, which makes 4 with the two that with() adds. Import,
    // ImportFolder and NewFolder appear for the folder alone, which in turn has no Open, Versions,
    // Mail or Help. The subprotocol keeps Open but loses the link and the web service.
    const Case cases[] = {
        {"protocol", &r.protocol,
         with({CmdExport, CmdMove, CmdRename, CmdOpen, CmdAddToProtocol, CmdVersions, CmdMail, CmdHelp, CmdDelete,
               CmdInspectWebService, CmdProtocolLink})},
        {"component", &r.component,
         with({CmdExport, CmdMove, CmdRename, CmdAddToProtocol, CmdVersions, CmdMail, CmdHelp, CmdDelete})},
        {"folder", &r.folder,
         with({CmdExport, CmdMove, CmdRename, CmdDelete, CmdImport, CmdImportFolder, CmdNewFolder})},
        {"another user's private component", &r.bobsComponent, with({CmdAddToProtocol, CmdHelp})},
        {"a protocol under the user's folder", &r.userProtocol,
         with({CmdExport, CmdMove, CmdRename, CmdOpen, CmdAddToProtocol, CmdVersions, CmdMail, CmdHelp, CmdDelete,
               CmdProtocolLink})},
        {"protocols in another letter case", &r.lowerCaseProtocol,
         with({CmdExport, CmdMove, CmdRename, CmdOpen, CmdAddToProtocol, CmdVersions, CmdMail, CmdHelp, CmdDelete,
               CmdInspectWebService, CmdProtocolLink})},
        {"a protocol used as a component", &r.subprotocol,
         with({CmdExport, CmdMove, CmdRename, CmdOpen, CmdAddToProtocol, CmdVersions, CmdMail, CmdHelp, CmdDelete})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(enabledTreeCommands(caretOnly(c.caret)), c.enabled) << c.what;
    }
}

TEST(ExplorerCommandRules, NothingSelectedAllowsImportIntoTheTabRoot) {
    const ExplorerTreeSelection none;
    EXPECT_TRUE(TreeCommandEnabled(CmdImport, none));
    EXPECT_TRUE(TreeCommandEnabled(CmdNewFolder, none));
    EXPECT_FALSE(TreeCommandEnabled(CmdOpen, none));
    EXPECT_FALSE(TreeCommandEnabled(CmdHelp, none));
    // A placeholder as the caret has no record: no folder to add to.
    ExplorerTreeSelection placeholder;
    // The rule has to look at hasCaret and at the record separately: no caret at all allows
    // Import, as above, while a caret without a record refuses it.
    placeholder.hasCaret = true;
    EXPECT_FALSE(TreeCommandEnabled(CmdImport, placeholder));
}

TEST(ExplorerCommandRules, LocateAndTheProtocolLinkInTheTree) {
    Records r;
    EXPECT_FALSE(TreeCommandEnabled(CmdLocate, caretOnly(&r.protocol)));
    // Being enabled and having a handler are two questions. The tree answers no to both for
    // Locate, whereas the flat list enables it for a single row.
    EXPECT_FALSE(TreeHandles(CmdLocate));
    // A link launches one protocol of the database, wherever the user keeps it.
    EXPECT_TRUE(TreeCommandEnabled(CmdProtocolLink, caretOnly(&r.protocol)));
    EXPECT_TRUE(TreeCommandEnabled(CmdProtocolLink, caretOnly(&r.userProtocol)));
    EXPECT_TRUE(ListCommandEnabled(CmdProtocolLink, ExplorerListSelection{{&r.protocol}}));
    // The subprotocol is the telling one: its isProtocol is true, and the link must be refused all
    // the same, in the tree and in the list.
    for (const ComponentDefStruct* other : {&r.component, &r.folder, &r.subprotocol}) {
        EXPECT_FALSE(TreeCommandEnabled(CmdProtocolLink, caretOnly(other)));
        EXPECT_FALSE(ListCommandEnabled(CmdProtocolLink, ExplorerListSelection{{other}}));
    }
    // Each of the two rows would qualify alone, so it is their number that rules the link out.
    EXPECT_FALSE(ListCommandEnabled(CmdProtocolLink, ExplorerListSelection{{&r.protocol, &r.userProtocol}}));
    EXPECT_FALSE(TreeCommandEnabled(33660, ExplorerTreeSelection()));
    EXPECT_FALSE(TreeCommandEnabled(33678, ExplorerTreeSelection()));
}

TEST(ExplorerCommandRules, FlatListRules) {
    Records r;
    struct Case {
        const char* what;
        std::vector<const ComponentDefStruct*> rows;
        std::set<int> enabled;
    };
    // The list is not the tree with other clothes. It allows Export and Delete for another user's
    // private component, which the tree refuses, and with two rows it keeps Open and
    // InspectWebService, where two tree items leave neither. Going from one protocol to two rows
    // takes the set from 11 ids to 4: Rename, AddToProtocol, Versions, Mail, Help, Locate and
    // ProtocolLink need a single row.
    const Case cases[] = {
        {"no row", {}, {}},
        {"one protocol", {&r.protocol},
         {CmdExport, CmdDelete, CmdOpen, CmdAddToProtocol, CmdRename, CmdVersions, CmdMail, CmdHelp, CmdLocate,
          CmdInspectWebService, CmdProtocolLink}},
        {"another user's private component", {&r.bobsComponent},
         {CmdExport, CmdDelete, CmdAddToProtocol, CmdHelp, CmdLocate}},
        {"two rows, a protocol first", {&r.protocol, &r.component},
         {CmdExport, CmdDelete, CmdOpen, CmdInspectWebService}},
    };
    for (const Case& c : cases) {
        std::set<int> enabled;
        // The same walk as in enabledTreeCommands, written out because that function asks the
        // tree's rules.
        for (int id = FirstPaneCommand; id <= LastPaneCommand; ++id) {
            if (ListCommandEnabled(id, ExplorerListSelection{c.rows})) {
                enabled.insert(id);
            }
        }
        EXPECT_EQ(enabled, c.enabled) << c.what;
    }
    // The tree's own commands have no handler in the flat list.
    for (int id : {CmdImport, CmdImportFolder, CmdMove, CmdNewFolder, CmdRefresh, CmdCloseAll}) {
        EXPECT_FALSE(ListHandles(id)) << id;
    }
}

TEST(ExplorerCommandRules, NameFromPath) {
    // The name is what follows the last backslash, here the third of three parts.
    EXPECT_EQ(GetNameFromPath(WideString(u"Protocols\\Work\\Demo")), WideString(u"Demo"));
    EXPECT_EQ(GetNameFromPath(WideString(u"")), WideString(u""));
    EXPECT_EQ(GetNameFromPath(WideString(u"Demo")), WideString(u""));
    EXPECT_EQ(GetNameFromPath(WideString(u"\\Demo")), WideString(u""));
}

TEST(ExplorerCommandRules, TheUsageSearchQuotesTheNameAndThePublicationIdsAreTheFifteenFrom300) {
    EXPECT_EQ(UsageSearchText(WideString(u"Deep Sea")), WideString(u"uses:\"Deep Sea\""));
    EXPECT_EQ(UsageSearchText(WideString(u"")), WideString(u""));
    // The index is the menu id less 300, so 307 gives 7 and the last id, 314, gives 14. The ids
    // 299 and 315 lie just outside either end and give -1, as does the far-off 104.
    const std::pair<int, int> ids[] = {{299, -1}, {300, 0}, {307, 7}, {314, 14}, {315, -1}, {104, -1}};
    for (const auto& [menuId, index] : ids) {
        EXPECT_EQ(PublicationIndexOf(menuId), index) << menuId;
    }
}

TEST(ExplorerSearchRules, GoodSearchStrings) {
    struct Case {
        const char16_t* text;
        bool searched;
        const char16_t* searchText;
    };
    // Only a quote that opens the text and is never closed gets its partner: "demo with a leading
    // quote comes back with one at the end as well. A text quoted on both sides and a quote in the
    // middle stay as they are. A lone quote is refused, yet still handed back unchanged.
    const Case cases[] = {
        {u"demo", true, u"demo"},
        {u"\"", false, u"\""},
        {u"\"demo", true, u"\"demo\""},
        {u"\"demo\"", true, u"\"demo\""},
        {u"de\"mo", true, u"de\"mo"},
        {u"", true, u""},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a text left by the case before cannot pass for this one's
        // result.
        WideString searchText;
        EXPECT_EQ(explorersearch::EnsureGoodSearchString(WideString(c.text), searchText), c.searched);
        EXPECT_EQ(searchText, WideString(c.searchText));
    }
}

TEST(ExplorerSearchRules, NewSearchStrings) {
    struct Case {
        const char16_t* text;
        const char16_t* last;
        bool isNew;
    };
    // Both sides are trimmed and compared without regard to letter case: "DEMO " has its blank at
    // the end and " demo" at the start, and the two count as the same search. A shorter last text,
    // "dem" against "demo", is a new one.
    const Case cases[] = {
        {u"", u"", true},
        {u"", u"demo", true},
        {u"demo", u"demo", false},
        {u"DEMO ", u" demo", false},
        {u"demo", u"dem", true},
        // The closing quote the last search added, typed now, is no new search.
        {u"\"demo", u"\"demo\"", false},
        {u"\"demo\"", u"\"demo\"", false},
        {u"\"demx", u"\"demo\"", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(explorersearch::IsNewSearchString(WideString(c.text), WideString(c.last)), c.isNew)
            << kestrel::test::narrow(c.text) << " after " << kestrel::test::narrow(c.last);
    }
}

TEST(ExplorerSearchRules, TabStepsThroughTheOpenTabPanes) {
    const auto allOpen = [](int) { return true; };
    // The step goes to the next id and wraps from 35494 to 35491. An id outside that round, such
    // as 35503, has no next pane and gives 0.
    EXPECT_EQ(explorersearch::NextSearchPaneId(35491, allOpen), 35492);
    EXPECT_EQ(explorersearch::NextSearchPaneId(35494, allOpen), 35491);
    EXPECT_EQ(explorersearch::NextSearchPaneId(35503, allOpen), 0);
    const auto allClosedBut35491 = [](int id) { return id == 35491; };
    // The walk passes over closed panes and wraps until it meets an open one. Started at the only
    // open pane it gives 0 instead of the pane itself.
    EXPECT_EQ(explorersearch::NextSearchPaneId(35492, allClosedBut35491), 35491);
    EXPECT_EQ(explorersearch::NextSearchPaneId(35491, allClosedBut35491), 0);
}

}  // namespace

namespace {

TEST(ExplorerHelpRules, TheTreeAsksTheItemsHelpAndTheGeneralHelpForNoneOrAFolderTheListOnlyForOneRow) {
    Records r;
    // Different guids, so a request built from the wrong record shows.
    r.protocol.guid = u"{P}";
    r.component.guid = u"{C}";
    struct TreeCase {
        const ComponentDefStruct* record;
        int kind;
        const char16_t* guid;
    };
    const TreeCase treeCases[] = {
        {nullptr, ExplorerHelpRequest::General, u""},
        {&r.folder, ExplorerHelpRequest::General, u""},
        {&r.protocol, ExplorerHelpRequest::Item, u"{P}"},
    };
    for (const TreeCase& c : treeCases) {
        // A branch is passed although administrator mode is off; the request must drop it.
        const ExplorerHelpRequest request = TreeHelpRequest(c.record, false, WideString(u"Protocols"));
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.guid, WideString(c.guid));
        EXPECT_TRUE(request.branch.isEmpty()) << "the branch is only an administrator's";
    }
    EXPECT_EQ(TreeHelpRequest(&r.protocol, true, WideString()).server, r.ann.get());

    struct ListCase {
        std::vector<const ComponentDefStruct*> rows;
        int kind;
    };
    // With no row the list asks for nothing, where the tree without an item asks for the general
    // help. Two rows ask for nothing either, since no single item is meant.
    const ListCase listCases[] = {
        {{}, ExplorerHelpRequest::None},
        {{&r.component}, ExplorerHelpRequest::Item},
        {{&r.component, &r.protocol}, ExplorerHelpRequest::None},
    };
    for (const ListCase& c : listCases) {
        ExplorerListSelection selection;
        selection.records = c.rows;
        const ExplorerHelpRequest request = ListHelpRequest(selection);
        EXPECT_EQ(request.kind, c.kind) << c.rows.size();
        // The guid is fixed to the component's because it is the only row that asks for item help.
        // Another such row needs an expected guid of its own in ListCase.
        if (c.kind == ExplorerHelpRequest::Item) {
            EXPECT_EQ(request.guid, WideString(u"{C}"));
            EXPECT_EQ(request.server, r.ann.get()) << "the row's own server";
        }
    }
}

}  // namespace
