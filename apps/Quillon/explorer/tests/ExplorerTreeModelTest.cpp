// The explorer's tree model over folder-state documents: what a document builds (a golden dump),
// the sort orders, refused documents, the Network tree's server rows, lookups, the walk, names of
// new folders and the expansion state kept across rebuilds.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "document/tests/RecordingTreeSink.h"
#include "explorer/model/ExplorerTreeModel.h"
#include "explorer/model/SearchHelper.h"
#include "explorer/tests/ExplorerConnections.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace explorertreetest {
namespace {

using kestrel::test::narrow;

// Binary mode keeps the line ends as they are in the file, since a golden dump is compared
// character by character. A file that does not open yields an empty string and no error here.
std::string fixtureText(const char* name) {
    std::ifstream file(std::string(QUILLON_EXPLORER_TEST_DATA) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Takes pointer and length, so the array holds exactly the characters of the string with no
// terminator behind them, which is the form GetFolderState and BuildTreeFromDocument work with.
kestrel::Array<unsigned char> bytesOf(const std::string& text) {
    kestrel::Array<unsigned char> bytes;
    bytes.append(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint32_t>(text.size()));
    return bytes;
}

kestrel::WideString W(const char16_t* text) { return kestrel::WideString(text); }

// A null c_str() is read as empty text, so a string that was not set compares equal to "" in the
// expectations.
std::string text(const kestrel::WideString& wide) { return narrow(wide.c_str() != nullptr ? wide.c_str() : u""); }

// Documents by server and path, the stamps the tree is told, and every call the tree makes.
class DocumentHost : public iExplorerTreeHost {
public:
    // Plain pointers that own nothing: the test's kestrel::Ptr variables keep the connections
    // alive and have to outlive the tree's use of this list. The order matters, as the Network
    // tree shows its rows in this order.
    std::vector<CQNServerConnection*> servers;
    std::map<std::string, std::string> documents;  // path -> document, any server
    // One stamp for every folder and server. The start value 7 is what a tree holds after it has
    // asked; a test that passes its own stamp uses another number, so that the two can be told
    // apart.
    int stamp = 7;
    // One line per call, the operation and then the path, in the order made. Tests clear it after
    // their set-up to see what a single step asks for.
    std::vector<std::string> calls;
    // Keyed by the index given to OnCreate, so a test puts the text in place before it creates the
    // tree that is to read it.
    std::map<int, kestrel::WideString> saved;

    std::vector<CQNServerConnection*> GetServers() override { return servers; }
    void GetFolderState(CQNServerConnection&, const kestrel::WideString& path, Bytes& bytes) override {
        // Noted before the look-up, so a read that ends in "Folder not found" is on the list too.
        calls.push_back("GetFolderStateTree " + text(path));
        // The server is not part of the key: two servers asked for "Protocols" get the same
        // document. Tests that tell servers apart therefore go by the record's connection or by
        // the number of calls.
        const auto found = documents.find(text(path));
        if (found == documents.end()) {
            throw kestrel::Exception(u"Folder not found");
        }
        bytes = bytesOf(found->second);
    }
    int GetLastModifiedStamp(CQNServerConnection&, const kestrel::WideString& path) override {
        calls.push_back("GetLastModifiedStamp " + text(path));
        return stamp;
    }
    // An index without saved text gets an empty string, because the map's operator[] adds the
    // missing entry.
    kestrel::WideString GetSavedStateText(int index) override { return saved[index]; }
    // Compares whole lines, so "GetFolderStateTree Protocols" does not count a read of a folder
    // below it.
    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

// Each item a line, indented by depth: text, kind, image, path, and the folder type of a folder or
// the version summary of a component or protocol.
void dump(const ExplorerTreeNode& node, int depth, std::ostringstream& out) {
    // Two blanks per level: an item at depth 2 starts after four.
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << text(node.text);
    if (const ComponentDefStruct* record = node.record.get()) {
        // The folder flag is tested first, so a folder is printed as such whatever its protocol
        // flag says; the flag then separates protocol from component.
        out << " | " << (record->isFolder ? "folder" : record->isProtocol ? "protocol" : "component") << " | image "
            << node.image << " | " << text(record->path);
        if (record->isFolder) {
            out << " | type " << record->treeItemKind;
        } else {
            out << " | versions " << record->lockLimit << ' ' << record->workingVersion << " \""
                << text(record->lockedBy) << "\" " << record->lockValue;
        }
    } else {
        out << " | placeholder";
    }
    out << '\n';
    for (const auto& child : node.children) {
        // Parent first, then its children in their stored order, so the dump pins down the sorting
        // and the nesting along with the fields.
        dump(*child, depth + 1, out);
    }
}

std::string dumpOf(const std::vector<std::unique_ptr<ExplorerTreeNode>>& roots) {
    std::ostringstream out;
    for (const auto& root : roots) {
        dump(*root, 0, out);
    }
    return out.str();
}

// Takes the names of one level and does not go down into the children. Duplicates stay, which the
// tests with two items called "Twin" rely on.
std::vector<std::string> textsOf(const std::vector<std::unique_ptr<ExplorerTreeNode>>& nodes) {
    std::vector<std::string> texts;
    for (const auto& node : nodes) {
        texts.push_back(text(node->text));
    }
    return texts;
}

// The trees are locals of the tests and work with the fixture's host and lookups by reference.
// They are gone before the fixture's members are, so those references stay valid as long as a tree
// exists.
class ExplorerTreeModelTest : public ::testing::Test {
protected:
    // The three documents match the three top folders of a server where "bob" is logged on. A tree
    // that reads them all, such as the Network tree, would end in "Folder not found" if one were
    // missing. The four-part version is there to show what the row text keeps of it.
    ExplorerTreeModelTest() {
        primary->SetState(CQNServerConnection::StateLoggedOn);
        primary->SetServerVersion(u"9.6.2.41");
        host.servers = {primary.get()};
        host.documents["Protocols"] = fixtureText("folder-state-protocols.xml");
        host.documents["Components"] = fixtureText("folder-state-components.xml");
        host.documents["bob"] = "<Tab><Folder name='Mine'/></Tab>";
    }
    // Makes the model and tells it its server but reads nothing yet. Each test picks its own way
    // to fill the tree: UpdateView, ResetTree, OnCreate or a document handed over directly.
    std::unique_ptr<CExplorerTreeModel> tab(CExplorerTreeModel::Kind kind, const char16_t* name) {
        auto tree = std::make_unique<CExplorerTreeModel>(kind, W(name), host, lookups);
        tree->SetServer(primary.get());
        return tree;
    }
    // Looks for a folder or an item, with no server named. The answer is null if nothing has the
    // path, and the node belongs to the tree, so look it up again after a rebuild.
    ExplorerTreeNode* at(CExplorerTreeModel& tree, const char16_t* path) {
        return tree.findItemPath(W(path), nullptr, CExplorerTreeModel::AnyItem);
    }

    kestrel::Ptr<CQNServerConnection> primary = explorertest::Connection(u"bob", u"http://primary.test:8080/veltrane/locator");
    DocumentHost host;
    treetest::TableLookups lookups;
};

TEST_F(ExplorerTreeModelTest, AProtocolsDocumentBuildsTheGoldenTree) {
    auto tree = tab(CExplorerTreeModel::ProtocolsTab, u"Protocols");
    // With -1 the tree asks the host for the stamp itself; with any other value used in these
    // tests it keeps the value given.
    tree->UpdateView(-1);
    EXPECT_EQ(dumpOf(tree->GetRoots()), fixtureText("folder-state-protocols.txt"));
    // Folders first, Step9 before Step10; ".wmf" dropped from a protocol's icon before the lookup;
    // the misspelt "component" went with the component inside it; "Inner" never appeared.
    EXPECT_EQ(at(*tree, u"Protocols\\Demo\\Inner"), nullptr);
    EXPECT_EQ(at(*tree, u"Protocols\\Demo\\Stray"), nullptr);
    EXPECT_EQ(tree->GetLastModifiedStamp(), 7);
    // The document is read first and the stamp asked for afterwards, one call each.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"GetFolderStateTree Protocols", "GetLastModifiedStamp Protocols"}));
}

TEST_F(ExplorerTreeModelTest, AFolderTabFillsItsFolderInTheAllTabToo) {
    auto all = tab(CExplorerTreeModel::All, u"All");
    // Creates the top folders without their contents. Components is the second of them, which is
    // why the mirror is taken from index 1 further down.
    all->ResetTree();
    ASSERT_EQ(textsOf(all->GetRoots()), (std::vector<std::string>{"Protocols", "Components", "bob"}));
    auto components = tab(CExplorerTreeModel::ComponentsTab, u"Components");
    // The link has to be there before UpdateView, since it is the tab's build that fills the
    // folder in the All tab.
    components->LinkAllTree(all.get());
    // The 3 differs from the host's 7, so finding 3 afterwards proves that the given stamp was
    // kept and not replaced by an answer.
    components->UpdateView(3);

    // Four known folders come in a fixed order that is not alphabetical, then the other folder,
    // "Alpha", and last the item "Loose", because items follow folders.
    const std::vector<std::string> order = {"Analysis and Statistics", "chemistry", "Biology", "Third-Party", "Alpha",
                                            "Loose"};
    EXPECT_EQ(textsOf(components->GetRoots()), order);
    // The mirror holds its own records, sorted in the same order.
    const ExplorerTreeNode& mirror = *all->GetRoots()[1];
    EXPECT_EQ(textsOf(mirror.children), order);
    // Different record objects mean that a change made to a record in one tree does not show in
    // the other by itself.
    EXPECT_NE(mirror.children[0]->record.get(), components->GetRoots()[0]->record.get());
    EXPECT_EQ(text(mirror.children[0]->children[0]->record->path), "Components\\Analysis and Statistics\\Sort rows");
    // The All tab's folder answers for the tab in a folder lookup; the stamp given is kept.
    EXPECT_EQ(components->findItemPath(W(u"Components"), nullptr, CExplorerTreeModel::FoldersOnly), &mirror);
    EXPECT_EQ(components->GetLastModifiedStamp(), 3);
    EXPECT_EQ(host.count("GetLastModifiedStamp Components"), 0);
}

TEST_F(ExplorerTreeModelTest, TheWellKnownFolderOrderHoldsOnlyInComponents) {
    // In the Protocols tab the same folders sort by name alone.
    host.documents["Protocols"] = host.documents["Components"];
    auto tree = tab(CExplorerTreeModel::ProtocolsTab, u"Protocols");
    tree->UpdateView(1);
    // Letter case does not count: "chemistry" stands between "Biology" and "Third-Party". "Loose"
    // would come before "Third-Party" by name but is an item, so it follows the folders.
    EXPECT_EQ(textsOf(tree->GetRoots()), (std::vector<std::string>{"Alpha", "Analysis and Statistics", "Biology",
                                                                    "chemistry", "Third-Party", "Loose"}));
}

TEST_F(ExplorerTreeModelTest, RefusedDocumentsFailWithTheirMessages) {
    struct Case {
        const char* why;
        std::string document;
        std::string message;
    };
    const Case cases[] = {
        {"another root element", "<Folder name='A'/>", "Invalid data"},
        {"broken XML", "<Tab>\n<Folder name='A'>\n</Tab>", "XML Parse error line 3, character 2: mismatched tag"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.why);
        auto tree = tab(CExplorerTreeModel::ProtocolsTab, u"Protocols");
        try {
            // Hands the bytes over directly, so the host plays no part. The null parent puts the
            // items at the top level.
            tree->BuildTreeFromDocument(primary.get(), W(u"Protocols"), nullptr, bytesOf(row.document));
            // Reached if the call returns normally. Without it a document that was accepted would
            // pass the test unnoticed.
            ADD_FAILURE() << "no failure";
        } catch (kestrel::Exception& e) {
            EXPECT_EQ(narrow(e.getErrorMessage(0)), row.message);
        }
    }
}

TEST_F(ExplorerTreeModelTest, TheNetworkTreeShowsEachServerByItsState) {
    auto failed = explorertest::Connection(u"carl", u"http://second.test:8081/veltrane/locator");
    failed->SetState(CQNServerConnection::StateLogOnFailed);
    auto other = explorertest::Connection(u"dora", u"http://third.test:8082/veltrane/locator");
    other->SetState(CQNServerConnection::StateLoggedOn);
    host.servers = {primary.get(), failed.get(), other.get()};
    auto tree = tab(CExplorerTreeModel::Network, u"Network");
    tree->UpdateView(-1);

    const auto& roots = tree->GetRoots();
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(text(roots[0]->text), "http://primary.test:8080 (9.6.2) - bob");
    EXPECT_TRUE(roots[0]->bold);
    // No version was set for this connection, so "Unknown" takes its place, and the text of the
    // state stands where a logged-on server has its user.
    EXPECT_EQ(text(roots[1]->text), "http://second.test:8081 (Unknown) - Failed to login");
    EXPECT_FALSE(roots[1]->bold);
    EXPECT_TRUE(roots[1]->children.empty());
    // The primary's folders are read at once, another server's wait behind placeholders.
    EXPECT_EQ(textsOf(roots[0]->children), (std::vector<std::string>{"bob", "Protocols", "Components"}));
    EXPECT_FALSE(CExplorerTreeModel::IsVirtualFolder(roots[0]->children[1].get()));
    EXPECT_EQ(text(roots[0]->children[2]->children[0]->text), "Analysis and Statistics");
    // An assertion, as the loop below would also pass over an empty list.
    ASSERT_EQ(roots[2]->children.size(), 3u);
    for (const auto& folder : roots[2]->children) {
        EXPECT_TRUE(CExplorerTreeModel::IsVirtualFolder(folder.get())) << text(folder->text);
    }
    // The primary and the third server count; the one whose log-on failed does not.
    EXPECT_EQ(tree->GetConnectedServerCount(), 2);

    // The tips: a failed server's is its error, cut to 256; a logged-on server and folders have none.
    EXPECT_EQ(text(CExplorerTreeModel::ToolTipOf(*roots[1])), "Connection failed for unknown reason!");
    failed->SetLastError(std::u16string(300, u'e').c_str());
    // 253 characters and three dots make 256, so the dots are counted within the limit.
    EXPECT_EQ(text(CExplorerTreeModel::ToolTipOf(*roots[1])), std::string(253, 'e') + "...");
    EXPECT_EQ(text(CExplorerTreeModel::ToolTipOf(*roots[0])), "");
    EXPECT_EQ(text(CExplorerTreeModel::ToolTipOf(*roots[0]->children[1])), "");

    // Opening another server's folder fetches it once.
    ExplorerTreeNode* protocols = tree->findItemPath(W(u"Protocols"), other.get(), CExplorerTreeModel::FoldersOnly);
    ASSERT_NE(protocols, nullptr);
    std::vector<ComponentDefStruct*> records;
    ASSERT_TRUE(tree->GetChildren(protocols, records));
    // Emptied so that the five records counted below come from the second call alone.
    records.clear();
    ASSERT_TRUE(tree->GetChildren(protocols, records));
    // The first read belongs to UpdateView and the second to the first GetChildren. A third would
    // mean that the opened folder was fetched again.
    EXPECT_EQ(host.count("GetFolderStateTree Protocols"), 2);  // the primary's and this one
    EXPECT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0]->connection.get(), other.get());
    // Equal paths on two servers are two items.
    EXPECT_NE(tree->findItemPath(W(u"Protocols\\Demo"), other.get(), CExplorerTreeModel::FoldersOnly),
              tree->findItemPath(W(u"Protocols\\Demo"), primary.get(), CExplorerTreeModel::FoldersOnly));
}

TEST_F(ExplorerTreeModelTest, IsSearchableTellsWhatStandsInTheWay) {
    struct Case {
        const char* why;
        std::int32_t secondState;  // -1: no second server
        bool primaryVisible;
        int expected;
    };
    // Each row changes one thing, the state of a second server or the visibility of the primary's
    // pane. A failed second server is no hindrance and gives 0 like the primary alone, while one
    // that is connecting and one that is logged on have different answers.
    const Case cases[] = {
        {"a second server connecting", CQNServerConnection::StateConnecting, true, 4},
        {"a second server logged in", CQNServerConnection::StateLoggedOn, true, 2},
        {"a second server that failed", CQNServerConnection::StateLogOnFailed, true, 0},
        {"the primary alone with its folders read", -1, true, 0},
        {"the primary alone, a top folder not read", -1, false, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.why);
        // A host of its own for every row, so neither the server list nor the visibility carries
        // over from one case to the next.
        class Host : public DocumentHost {
        public:
            bool visible = true;
            bool IsPaneVisible() override { return visible; }
        } rowHost;
        // The new host starts without documents, and a read of a top folder would throw if they
        // were not copied.
        rowHost.documents = host.documents;
        rowHost.visible = row.primaryVisible;
        // Declared outside the condition because the host's list holds a plain pointer, which has
        // to stay valid until the row is done.
        auto second = explorertest::Connection(u"eve", u"http://second.test:8081/veltrane/locator");
        rowHost.servers = {primary.get()};
        if (row.secondState >= 0) {
            second->SetState(row.secondState);
            rowHost.servers.push_back(second.get());
        }
        CExplorerTreeModel tree(CExplorerTreeModel::Network, W(u"Network"), rowHost, lookups);
        tree.SetServer(primary.get());
        tree.UpdateView(1);
        EXPECT_EQ(tree.IsSearchable(), row.expected);
    }
    // A folder tab answers 0 even before anything was built in it.
    EXPECT_EQ(tab(CExplorerTreeModel::ProtocolsTab, u"Protocols")->IsSearchable(), 0);
}

TEST_F(ExplorerTreeModelTest, LookupsFindItemsByPathGuidAndKind) {
    auto tree = tab(CExplorerTreeModel::ProtocolsTab, u"Protocols");
    tree->UpdateView(1);
    ExplorerTreeNode* demo = at(*tree, u"Protocols\\Demo");
    // Written in other letter cases on purpose: the path look-up ignores case.
    ExplorerTreeNode* report = at(*tree, u"protocols\\demo\\REPORT");
    ASSERT_NE(demo, nullptr);
    ASSERT_NE(report, nullptr);
    // The same user name on another host, so a match cannot come from the name alone.
    auto other = explorertest::Connection(u"bob", u"http://other.test:1/veltrane/locator");
    struct Case {
        const char* why;
        const char16_t* path;
        CQNServerConnection* server;
        CExplorerTreeModel::Match match;
        ExplorerTreeNode* expected;
    };
    const Case cases[] = {
        {"\"All\\\" in front finds the same item", u"All\\Protocols\\Demo\\Report", nullptr, CExplorerTreeModel::AnyItem,
         report},
        {"items only never gives a folder", u"Protocols\\Demo", nullptr, CExplorerTreeModel::ItemsOnly, nullptr},
        {"folders only never gives an item", u"Protocols\\Demo\\Report", nullptr, CExplorerTreeModel::FoldersOnly,
         nullptr},
        {"a folder as folder", u"Protocols\\Demo", primary.get(), CExplorerTreeModel::FoldersOnly, demo},
        {"another server in a folder tab", u"Protocols\\Demo", other.get(), CExplorerTreeModel::AnyItem, nullptr},
        {"an empty path", u"", nullptr, CExplorerTreeModel::AnyItem, nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(tree->findItemPath(W(row.path), row.server, row.match), row.expected);
    }
    EXPECT_EQ(tree->findItemPathByGuid(W(u"{r}")), report);
    // The look-up by text accepts the path with "All\" in front, as findItemPath does.
    EXPECT_EQ(tree->findItem(nullptr, W(u"All\\Protocols\\Demo\\Report")), report);
    EXPECT_EQ(tree->findItem(nullptr, W(u"Protocols\\Demo")), nullptr);  // folders are never the answer
}

// A path look-up answers as the walk over the items as they are now: the first item in display
// order of the kind asked for, after an item went, after a record's path was changed in place (as a
// list's rename does before the branch is read again) and after a rebuild.
TEST_F(ExplorerTreeModelTest, PathLookupsFollowTheItemsAsTheyChange) {
    // A component and a folder share the path "Protocols\Twin". In the document the component
    // comes first, yet in display order the folder does, so the answers show which order counts.
    host.documents["Protocols"] =
        "<Tab><Component name='Twin'/><Folder name='Twin'><Component name='Inner'/></Folder>"
        "<Component name='Gone'/><Component name='Kept'/></Tab>";
    auto tree = tab(CExplorerTreeModel::ProtocolsTab, u"Protocols");
    tree->UpdateView(1);
    ASSERT_EQ(textsOf(tree->GetRoots()), (std::vector<std::string>{"Twin", "Gone", "Kept", "Twin"}));
    // Taken by position and not by a look-up, so that the expected nodes do not depend on the
    // function under test.
    ExplorerTreeNode* folder = tree->GetRoots()[0].get();
    ExplorerTreeNode* inner = folder->children[0].get();
    ExplorerTreeNode* gone = tree->GetRoots()[1].get();
    ExplorerTreeNode* kept = tree->GetRoots()[2].get();
    ExplorerTreeNode* twin = tree->GetRoots()[3].get();
    struct Case {
        const char16_t* path;
        CExplorerTreeModel::Match match;
        ExplorerTreeNode* expected;
    };
    const auto check = [&](const char* step, std::initializer_list<Case> cases) {
        for (const Case& row : cases) {
            SCOPED_TRACE(std::string(step) + ": " + narrow(row.path));
            EXPECT_EQ(tree->findItemPath(W(row.path), nullptr, row.match), row.expected);
        }
    };
    check("built", {{u"protocols\\TWIN", CExplorerTreeModel::AnyItem, folder},
                    {u"Protocols\\Twin", CExplorerTreeModel::ItemsOnly, twin},
                    {u"Protocols\\Twin", CExplorerTreeModel::FoldersOnly, folder},
                    {u"Protocols\\Twin\\Inner", CExplorerTreeModel::AnyItem, inner},
                    {u"Protocols\\Twin\\Inner", CExplorerTreeModel::FoldersOnly, nullptr},
                    {u"Protocols\\Gone", CExplorerTreeModel::AnyItem, gone},
                    {u"Protocols\\Missing", CExplorerTreeModel::AnyItem, nullptr}});

    // The node is gone after this and its pointer is not used again; the later checks expect null
    // for the path or take the new node by its index.
    tree->Delete(gone);
    // The tree is not told of the new paths. A look-up that trusted paths remembered from the
    // build would still find the item under "Twin" and miss "Renamed".
    twin->record->path = W(u"Protocols\\Renamed");
    kept->record->path = W(u"Protocols\\Twin");
    // Three nodes have played "Twin" by now. Among the items it is the former "Kept", but for any
    // kind the folder wins, as it stands first in display order.
    check("changed", {{u"Protocols\\Gone", CExplorerTreeModel::AnyItem, nullptr},
                      {u"Protocols\\Renamed", CExplorerTreeModel::AnyItem, twin},
                      {u"Protocols\\Twin", CExplorerTreeModel::ItemsOnly, kept},
                      {u"Protocols\\Twin", CExplorerTreeModel::AnyItem, folder},
                      {u"Protocols\\Kept", CExplorerTreeModel::AnyItem, nullptr}});

    // Reads the unchanged document again, so the deleted item is back and the paths changed by
    // hand are lost. The old node pointers are not used from here on.
    tree->UpdateView(-1);
    ASSERT_EQ(textsOf(tree->GetRoots()), (std::vector<std::string>{"Twin", "Gone", "Kept", "Twin"}));
    check("rebuilt", {{u"Protocols\\Gone", CExplorerTreeModel::AnyItem, tree->GetRoots()[1].get()},
                      {u"Protocols\\Renamed", CExplorerTreeModel::AnyItem, nullptr},
                      {u"Protocols\\Twin", CExplorerTreeModel::ItemsOnly, tree->GetRoots()[3].get()}});
}

TEST_F(ExplorerTreeModelTest, TheWalkAndTheSearchGoInDisplayOrder) {
    auto tree = tab(CExplorerTreeModel::ProtocolsTab, u"Protocols");
    tree->UpdateView(1);
    std::vector<std::string> forward;
    // Null as the start gives the first item, and null as the answer ends the walk.
    for (ExplorerTreeNode* item = tree->GetNextItem(nullptr); item != nullptr; item = tree->GetNextItem(item)) {
        forward.push_back(text(item->text));
    }
    // The contents of "Demo" and "Vendor" are included although no folder was opened, so the walk
    // does not depend on expansion.
    EXPECT_EQ(forward, (std::vector<std::string>{"Demo", "After stray", "Report", "Empty", "Vendor", "Packaged", "Step9",
                                                  "Step10"}));
    ExplorerTreeNode* vendor = at(*tree, u"Protocols\\Vendor");
    EXPECT_EQ(tree->GetPrevItem(vendor), at(*tree, u"Protocols\\Empty"));
    // Backwards the walk enters the folder before at its end: the item before "Empty" is the last
    // one inside "Demo", not "Demo" itself.
    EXPECT_EQ(tree->GetPrevItem(at(*tree, u"Protocols\\Empty")), at(*tree, u"Protocols\\Demo\\Report"));
    EXPECT_EQ(tree->GetPrevItem(at(*tree, u"Protocols\\Vendor\\Packaged")), vendor);
    EXPECT_EQ(text(tree->GetLastItem()->text), "Step10");

    CSearchHelper none(W(u""), false, false, false);
    // An empty search text matches whatever comes next. The search begins behind the item given,
    // so it finds the child and not "Vendor" again.
    EXPECT_EQ(tree->findItem(none, true, vendor), at(*tree, u"Protocols\\Vendor\\Packaged"));
    CSearchHelper step(W(u"step"), false, false, false);
    // Without a start item a forward search begins at the top and a backward one at the bottom,
    // which is why the same text finds Step9 and then Step10.
    EXPECT_EQ(text(tree->findItem(step, true, nullptr)->text), "Step9");
    EXPECT_EQ(text(tree->findItem(step, false, nullptr)->text), "Step10");
    // Nothing follows Step10, and the search does not start over at the top.
    EXPECT_EQ(tree->findItem(step, true, at(*tree, u"Protocols\\Step10")), nullptr);
}

TEST_F(ExplorerTreeModelTest, SelectionsAcrossParentsGiveNothing) {
    auto tree = tab(CExplorerTreeModel::ProtocolsTab, u"Protocols");
    tree->UpdateView(1);
    std::vector<ComponentDefStruct*> records;
    // "Report" lies inside "Demo" and "Step9" at the top level, so the two have different parents.
    tree->SetSelection({at(*tree, u"Protocols\\Demo\\Report"), at(*tree, u"Protocols\\Step9")});
    EXPECT_FALSE(tree->GetSelectedItems(records));
    EXPECT_TRUE(records.empty());
    // A folder and an item may be selected together as long as they have one parent, and in an
    // order other than that of the display.
    tree->SetSelection({at(*tree, u"Protocols\\Step9"), at(*tree, u"Protocols\\Demo")});
    EXPECT_TRUE(tree->GetSelectedItems(records));
    EXPECT_EQ(records.size(), 2u);
}

TEST_F(ExplorerTreeModelTest, ANewFolderNameTakesTheNextNumber) {
    struct Case {
        const char* why;
        std::string folders;
        std::string expected;
    };
    // In the first case the numbers are none, 3 and 7, so the next is 8; the gaps below 7 are not
    // filled. Without any such folder the count begins at 1.
    const Case cases[] = {
        {"the largest number plus one, any letter case", "<Folder name='New Folder'/><Folder name='New Folder3'/>"
                                                         "<Folder name='new folder7'/>",
         "New Folder8"},
        {"no such folder", "<Folder name='Other'/>", "New Folder1"},
        {"a component of that name does not count", "<Component name='New Folder9'/>", "New Folder1"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.why);
        auto tree = tab(CExplorerTreeModel::UserTab, u"bob");
        // Built at the top level, the same level for which the null parent asks a name below.
        tree->BuildTreeFromDocument(primary.get(), W(u"bob"), nullptr, bytesOf("<Tab>" + row.folders + "</Tab>"));
        EXPECT_EQ(text(tree->GenerateUniqueName(nullptr)), row.expected);
    }
}

TEST_F(ExplorerTreeModelTest, ExpansionAndTheTopItemSurviveARebuild) {
    auto tree = tab(CExplorerTreeModel::ProtocolsTab, u"Protocols");
    tree->UpdateView(1);
    tree->SetExpanded(at(*tree, u"Protocols\\Vendor"), true);
    tree->SetFirstVisible(at(*tree, u"Protocols\\Vendor"));
    const kestrel::WideString saved = tree->SaveStateText();
    // One entry covers both facts about "Vendor", that it is open and that it is the first visible
    // item. Closed folders leave no entry.
    EXPECT_EQ(text(saved), "6 Protocols\\Vendor");

    tree->UpdateView(1);
    // Looked up again, since the rebuild may have replaced the node.
    ExplorerTreeNode* vendor = at(*tree, u"Protocols\\Vendor");
    EXPECT_TRUE(vendor->expanded);
    // Image 1 goes with an open folder, so the rebuild has to restore the image together with the
    // flag.
    EXPECT_EQ(vendor->image, 1);
    EXPECT_FALSE(at(*tree, u"Protocols\\Demo")->expanded);
    EXPECT_EQ(tree->GetFirstVisible(), vendor);

    // A new run: the saved text, with a key of an item that is gone, restores what still exists.
    host.saved[1] = saved;
    // Further entries follow after a "*". The first names an item that does not exist and must not
    // keep the one behind it from being restored.
    host.saved[1] += u"*2 Protocols\\Gone*2 Protocols\\Demo";
    auto next = tab(CExplorerTreeModel::ProtocolsTab, u"Protocols");
    // Builds the tree and applies the text saved under the same index, without a call of
    // UpdateView.
    next->OnCreate(1);
    EXPECT_TRUE(at(*next, u"Protocols\\Vendor")->expanded);
    EXPECT_TRUE(at(*next, u"Protocols\\Demo")->expanded);
    EXPECT_EQ(at(*next, u"Protocols\\Demo")->image, 1);
    EXPECT_FALSE(at(*next, u"Protocols\\Empty")->expanded);  // an empty folder does not open
    EXPECT_EQ(next->GetFirstVisible(), at(*next, u"Protocols\\Vendor"));
}

TEST_F(ExplorerTreeModelTest, AnUnchangedStampLeavesTheTreeAlone) {
    auto tree = tab(CExplorerTreeModel::ProtocolsTab, u"Protocols");
    tree->UpdateView(-1);
    ExplorerTreeNode* demo = at(*tree, u"Protocols\\Demo");
    host.calls.clear();
    EXPECT_FALSE(tree->RefreshIfStampChanged());
    // With an equal stamp a poll costs one question and no read.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"GetLastModifiedStamp Protocols"}));
    // The same node pointer shows that nothing was rebuilt, not merely that the result looks
    // alike.
    EXPECT_EQ(at(*tree, u"Protocols\\Demo"), demo);

    host.stamp = 8;
    host.calls.clear();
    EXPECT_TRUE(tree->RefreshIfStampChanged());
    // The stamp comes first this time because its answer decides on the read. It is not asked for
    // again afterwards: the 8 already received is kept.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"GetLastModifiedStamp Protocols", "GetFolderStateTree Protocols"}));
    EXPECT_EQ(tree->GetLastModifiedStamp(), 8);
}

TEST_F(ExplorerTreeModelTest, ANetworkBranchRebuildsAloneAndKeepsTheOthersExpanded) {
    auto other = explorertest::Connection(u"dora", u"http://third.test:8082/veltrane/locator");
    other->SetState(CQNServerConnection::StateLoggedOn);
    host.servers = {primary.get(), other.get()};
    auto tree = tab(CExplorerTreeModel::Network, u"Network");
    tree->UpdateView(1);
    tree->SetExpanded(tree->findItemPath(W(u"Protocols\\Demo"), primary.get(), CExplorerTreeModel::FoldersOnly), true);
    tree->SetExpanded(tree->findItemPath(W(u"Protocols"), other.get(), CExplorerTreeModel::FoldersOnly), true);
    ExplorerTreeNode* primaryComponents = tree->findItemPath(W(u"Components"), primary.get(), CExplorerTreeModel::FoldersOnly);
    host.calls.clear();

    // The host has one document per path, so the other server would show "Fresh" as well if its
    // branch were read again.
    host.documents["Protocols"] = "<Tab><Folder name='Demo'/><Folder name='Fresh'/></Tab>";
    tree->UpdateBranch(W(u"Protocols"), primary.get());
    // A branch is read without a question for the stamp.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"GetFolderStateTree Protocols"}));
    EXPECT_NE(tree->findItemPath(W(u"Protocols\\Fresh"), primary.get(), CExplorerTreeModel::FoldersOnly), nullptr);
    EXPECT_EQ(tree->findItemPath(W(u"Protocols\\Fresh"), other.get(), CExplorerTreeModel::FoldersOnly), nullptr);
    // The same node as before: the neighbouring folder of the same server was not touched.
    EXPECT_EQ(tree->findItemPath(W(u"Components"), primary.get(), CExplorerTreeModel::FoldersOnly), primaryComponents);
    EXPECT_TRUE(tree->findItemPath(W(u"Protocols"), other.get(), CExplorerTreeModel::FoldersOnly)->expanded);
}

}  // namespace
}  // namespace explorertreetest
