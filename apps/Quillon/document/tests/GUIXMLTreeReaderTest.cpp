// The explorer's tree reader over folder listings of the protocol database: folders and
// components into one or two trees, their records, refused and broken XML, and failing allocations.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "document/model/GUIXMLTreeReader.h"
#include "document/tests/RecordingTreeSink.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"

namespace treetest {
namespace {

using kestrel::test::standardText;

// The length is passed along explicitly; no terminating zero is added to the bytes.
kestrel::Array<unsigned char> bytesOf(const std::string& text) {
    kestrel::Array<unsigned char> bytes;
    bytes.append(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint32_t>(text.size()));
    return bytes;
}

// Opening a missing file gives an empty array, so a wrong fixture name shows up later, in the
// checks on the read.
kestrel::Array<unsigned char> fixture(const char* name) {
    std::ifstream file(std::string(QUILLON_DOCUMENT_TEST_DATA) + "/" + name, std::ios::binary);
    return bytesOf(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

// The lookups and both recording trees belong to the fixture and live through one test, while each
// read makes a new reader. A second read in the same test therefore adds its items to those of the
// first.
class TreeReader : public ::testing::Test {
protected:
    // The second tree is filled by every read. The first is connected just on request, so
    // single-tree tests leave it empty.
    bool read(const kestrel::Array<unsigned char>& bytes, bool twoTrees = false) {
        GUIXMLTreeBuildContext context;
        context.secondTree = &second;
        context.secondTreePath = u"Protocols";
        if (twoTrees) {
            context.firstTree = &first;
            context.firstTreePath = u"Favorites";
        }
        GUIXMLTreeReader reader(lookups);
        return reader.BuildTreeFromXML(context, bytes);
    }
    // An item that is not found and one without a record both give "(missing)", so a comparison
    // fails with a readable text and not through a null pointer.
    std::u16string pathOf(const std::u16string& item) const {
        RecordedItem* found = second.find(item);
        return found != nullptr && found->record ? standardText(found->record->path) : u"(missing)";
    }

    TableLookups lookups;
    RecordingTreeSink first;
    RecordingTreeSink second;
};

// The path of an item is built from the names of the folders open around it, so the fixture mixes
// depths, a nameless folder and ignored elements to show that levels open and close in step.
TEST_F(TreeReader, FoldersNestAndTheirRecordsCarryTheDatabasePaths) {
    ASSERT_TRUE(read(fixture("tree-nested.xml")));
    EXPECT_EQ(pathOf(u"A"), u"Protocols\\A");
    EXPECT_EQ(pathOf(u"A/B"), u"Protocols\\A\\B");
    EXPECT_EQ(pathOf(u"A/B/C"), u"Protocols\\A\\B\\C");
    const ComponentDefStruct& folder = *second.find(u"A")->record;
    EXPECT_TRUE(folder.isFolder);
    EXPECT_FALSE(folder.isProtocol);
    EXPECT_EQ(folder.imageIndex, 0);
    EXPECT_EQ(second.find(u"A")->image, 0);
    // Under a Folder, "folder" matches in any case.
    EXPECT_EQ(pathOf(u"A/A2/D"), u"Protocols\\A\\A2\\D");
    // A folder without a name opens no level: what it holds lands in the folder around it.
    EXPECT_EQ(pathOf(u"A/E"), u"Protocols\\A\\E");
    // A component directly under the Tab goes under the starting item, after the folder.
    ASSERT_EQ(second.top.size(), 2u);
    EXPECT_EQ(second.top[1]->text, u"Top");
    EXPECT_EQ(pathOf(u"Top"), u"Protocols\\Top");
    // "folder" under the Tab and other elements are ignored with everything inside them.
    EXPECT_EQ(second.find(u"Ignored"), nullptr);
    // The seven are A, A/B, A/B/C, A/A2, A/A2/D, A/E and Top; the nameless folder and the ignored
    // elements add none.
    EXPECT_EQ(second.items.size(), 7u);
}

// One pass over the XML fills both trees. Each gets its own record objects, because the path
// starts with a different root name in each.
TEST_F(TreeReader, BothTreesGetTheirOwnItemsAndPaths) {
    ASSERT_TRUE(read(fixture("tree-nested.xml"), true));
    ASSERT_NE(first.find(u"A/B/C"), nullptr);
    EXPECT_EQ(standardText(first.find(u"A/B/C")->record->path), u"Favorites\\A\\B\\C");
    EXPECT_EQ(pathOf(u"A/B/C"), u"Protocols\\A\\B\\C");
    EXPECT_NE(first.find(u"A/B/C")->record.get(), second.find(u"A/B/C")->record.get());
    EXPECT_EQ(first.items.size(), second.items.size());
}

// The bytes go to the parser in blocks; a comment and a name far longer than one are read whole.
TEST_F(TreeReader, OneLongTokenIsReadWhole) {
    // The shift gives 2,097,152 characters, used once for the comment and once for the name.
    const std::string name(2u << 20, 'n');
    ASSERT_TRUE(read(bytesOf("<tab><!--" + std::string(2u << 20, 'c') + "--><Component name='" + name + "'/></tab>")));
    ASSERT_EQ(second.items.size(), 1u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing texts of two million characters.
    EXPECT_TRUE(second.top[0]->text == std::u16string(name.begin(), name.end()));
}

TEST_F(TreeReader, TheRootMustBeTabInAnyCase) {
    EXPECT_TRUE(read(bytesOf("<tab><Component name='X'/></tab>")));
    EXPECT_EQ(second.items.size(), 1u);

    // A separate tree is used because the fixture's own already holds the item read above, and a
    // refused document has to leave its tree empty.
    RecordingTreeSink other;
    GUIXMLTreeBuildContext context;
    context.secondTree = &other;
    GUIXMLTreeReader reader(lookups);
    // Emptying the log first makes sure that a matching line comes from the read that follows.
    kestrel::test::clearErrorLog();
    EXPECT_FALSE(reader.BuildTreeFromXML(context, bytesOf("<Folders><Folder name='A'/></Folders>")));
    EXPECT_TRUE(other.items.empty());
    bool logged = false;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        logged = logged || line.find("Invalid data") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

// One component carries every child element and its neighbours carry few or none. The first shows
// how each text reaches the record, the others show the defaults and that nothing is carried over
// from the component before.
TEST_F(TreeReader, ComponentRecordsTakeEveryChildElement) {
    ASSERT_TRUE(read(fixture("tree-components.xml")));
    const RecordedItem& full = *second.find(u"Pkg/Full");
    const ComponentDefStruct& record = *full.record;
    EXPECT_TRUE(record.isProtocol);
    EXPECT_FALSE(record.isFolder);
    EXPECT_EQ(standardText(record.comment), u"Sorts rows");
    EXPECT_EQ(standardText(record.guid), u"{0A1B}");
    // A protocol's ".wmf" icon is looked up without its extension; the record keeps the text.
    EXPECT_EQ(full.image, 8);
    EXPECT_EQ(record.imageIndex, 8);
    EXPECT_EQ(standardText(record.iconName), u"Proto.WMF");
    EXPECT_TRUE(record.takesInput);
    EXPECT_TRUE(record.returnsPass);
    EXPECT_TRUE(record.returnsFail);
    EXPECT_TRUE(record.ownerAccessOnly);
    EXPECT_EQ(standardText(record.owner), u"Package Chem");
    EXPECT_EQ(standardText(record.registrationDate), u"Tue Dec 15 01:23:45 2026");
    // The date text is also turned into a number. A component without a date gets -1, as checked
    // for "Bare" below.
    EXPECT_GT(record.registrationTime, 0);
    EXPECT_EQ(record.databaseItem, 1);
    EXPECT_FALSE(record.isSubprotocol);  // a protocol node's icon
    // "7;3;user;5": latest 7, working 3, the holder, public 5; the tree shows the lock.
    EXPECT_EQ(record.lockLimit, 7);
    EXPECT_EQ(record.workingVersion, 3);
    EXPECT_EQ(standardText(record.lockedBy), u"user");
    EXPECT_EQ(record.lockValue, 5);
    EXPECT_TRUE(full.lockShown);

    // An empty summary gives 1, -1, "", -1; none gives 0, 0, "", 0. A component shows nothing of
    // the one before it.
    const ComponentDefStruct& bare = *second.find(u"Pkg/Bare")->record;
    EXPECT_EQ(bare.lockLimit, 1);
    EXPECT_EQ(bare.workingVersion, -1);
    EXPECT_TRUE(bare.lockedBy.isEmpty());
    EXPECT_EQ(bare.lockValue, -1);
    EXPECT_FALSE(bare.isProtocol);
    EXPECT_TRUE(bare.comment.isEmpty());
    EXPECT_TRUE(bare.guid.isEmpty());
    EXPECT_FALSE(bare.ownerAccessOnly);
    EXPECT_FALSE(bare.returnsFail);
    EXPECT_EQ(bare.registrationTime, -1);
    EXPECT_FALSE(second.find(u"Pkg/Bare")->lockShown);
    const ComponentDefStruct& iconOnly = *second.find(u"Pkg/Icon only")->record;
    EXPECT_EQ(iconOnly.lockLimit, 0);
    EXPECT_EQ(iconOnly.workingVersion, 0);
    EXPECT_EQ(iconOnly.lockValue, 0);
    // A component with the same icon text is looked up with its extension.
    EXPECT_EQ(iconOnly.imageIndex, 9);
    EXPECT_FALSE(iconOnly.isSubprotocol);
    EXPECT_TRUE(second.find(u"Pkg/Empty SubProtocol")->record->isSubprotocol);
    // Only "1" makes an item private; a name with "/" marks its folder.
    const RecordedItem* packageItem = second.find(u"Pkg")->children.back();
    ASSERT_EQ(packageItem->text, u"tools/Item");
    EXPECT_FALSE(packageItem->record->ownerAccessOnly);
    EXPECT_TRUE(packageItem->record->isSubprotocol);
    EXPECT_EQ(second.find(u"Pkg")->record->treeItemKind, ComponentDefStruct::KindPackageItemsFolder);
}

// The slash counts in the component's name alone. An owner written with a slash looks alike but
// must leave the folder an ordinary one.
TEST_F(TreeReader, OnlyAComponentNamedWithASlashMakesItsFolderAPackageFolder) {
    const struct {
        const char* component;
        bool packageFolder;
        const char* proves;
    } rows[] = {
        {"<Component name='tools/Sort'/>", true, "a package's item is named <package>/<item>"},
        {"<Component name='Sort'><registeredowner>vendor/tools</registeredowner></Component>", false,
         "an owner with a slash is only who owns the item"},
        {"<Component name='Sort'/>", false, "a plain component"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.proves);
        // Every row reads a folder called F, so the tree starts empty each time; otherwise the
        // lookup could meet the folder of an earlier row.
        second = RecordingTreeSink();
        ASSERT_TRUE(read(bytesOf(std::string("<Tab><Folder name='F'>") + row.component + "</Folder></Tab>")));
        const RecordedItem* folder = second.find(u"F");
        ASSERT_NE(folder, nullptr);
        // Comparing the two truth values covers both directions: the folder is marked when it
        // should be and is not when it should not.
        EXPECT_EQ(folder->record->treeItemKind == ComponentDefStruct::KindPackageItemsFolder, row.packageFolder);
    }
}

// The items are handed to the tree while the XML is still being read, so those complete before the
// fault remain although the result is false. Callers must be ready for a partly filled tree.
TEST_F(TreeReader, BrokenXmlKeepsTheItemsReadAndLogsWhereItBroke) {
    kestrel::test::clearErrorLog();
    EXPECT_FALSE(read(fixture("tree-broken.xml")));
    EXPECT_NE(second.find(u"A/Read"), nullptr);
    EXPECT_EQ(second.find(u"A/Broken"), nullptr);
    bool logged = false;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        // Position and reason have to stand in the same log line. The character column is left out
        // of the comparison; the line number is not.
        logged = logged || (line.find("XML Parse error line 5, character ") != std::string::npos &&
                            line.find("mismatched tag") != std::string::npos);
    }
    EXPECT_TRUE(logged);
}

// On leaving a folder its whole name has to come off the path. Cutting at the last separator of
// either kind would leave "Protocols\pkg" behind, and the next folder would come out below it.
TEST_F(TreeReader, AFolderNameWithASlashLeavesTheNextFolderItsPath) {
    ASSERT_TRUE(read(bytesOf("<Tab><Folder name='pkg/Chem'><Component name='X'/></Folder>"
                             "<Folder name='B'><Component name='Y'/></Folder></Tab>")));
    EXPECT_EQ(pathOf(u"pkg/Chem"), u"(missing)");  // the path helper splits at "/"
    // Since find cannot reach this folder by name, its path is checked through its first child,
    // taken by position.
    EXPECT_EQ(standardText(second.top[0]->children[0]->record->path), u"Protocols\\pkg/Chem\\X");
    EXPECT_EQ(pathOf(u"B/Y"), u"Protocols\\B\\Y");
}

// Names and texts outside ASCII read as the characters their UTF-8 bytes encode, beside ASCII ones
// of every length.
TEST_F(TreeReader, NamesReadAsTheirCharacters) {
    // This list and the byte strings below state the same names in the same order, so they must
    // change together. The last name has a character beyond 16 bits: four bytes in UTF-8, two
    // units in UTF-16.
    const std::u16string names[] = {u"A", u"Caf\u00e9 Sort", u"\u6f22\u5b57", u"Plain name of some length", u"x\U0001F600y"};
    // A hexadecimal escape runs on as long as hexadecimal digits follow. The letter r is none, so
    // the bytes end where intended; a name going on with a letter from a to f would need a split
    // literal.
    std::string xml = "<Tab><Folder name='F\xc3\xbcr'>";
    for (const char* name : {"A", "Caf\xc3\xa9 Sort", "\xe6\xbc\xa2\xe5\xad\x97", "Plain name of some length",
                             "x\xf0\x9f\x98\x80y"}) {
        // The same text goes into an attribute and into an element's content, since both have to
        // decode alike.
        xml += std::string("<Component name='") + name + "'><comment>" + name + "</comment></Component>";
    }
    ASSERT_TRUE(read(bytesOf(xml + "</Folder></Tab>")));
    ASSERT_EQ(second.top.size(), 1u);
    EXPECT_EQ(second.top[0]->text, u"F\u00fcr");
    ASSERT_EQ(second.top[0]->children.size(), std::size(names));
    // Items are compared by position, so their order in the tree counts too. The path check shows
    // that the folder's and the item's non-ASCII names both survive being joined.
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const RecordedItem& item = *second.top[0]->children[i];
        EXPECT_EQ(item.text, names[i]) << i;
        EXPECT_EQ(standardText(item.record->comment), names[i]) << i;
        EXPECT_EQ(standardText(item.record->path), u"Protocols\\F\u00fcr\\" + names[i]) << i;
    }
}

// The ports list names the ports in any case, whole, comma-separated, a quoted name among them;
// both trees' records take the same ports.
TEST_F(TreeReader, ThePortsListSetsThePortsItNamesWhole) {
    struct Case {
        const char* ports;
        bool takesInput;
        bool returnsPass;
        bool returnsFail;
    };
    // Names match whole: "ComponentReturnsFailure" is too long and "ComponentReturnsPas" too
    // short. Empty entries between commas are skipped and quotes are accepted, but blanks are not
    // trimmed, so a leading or trailing one makes the name unknown.
    const Case cases[] = {
        {"ComponentTakesInput", true, false, false},
        {"COMPONENTRETURNSPASS,componentReturnsFail", false, true, true},
        {",ComponentReturnsFail,", false, false, true},
        {"ComponentReturnsFailure,ComponentTakes,ComponentReturnsPas", false, false, false},
        {"\"ComponentReturnsPass\",ComponentTakesInput", true, true, false},
        {" ComponentTakesInput,ComponentReturnsPass ", false, false, false},
        {"", false, false, false},
    };
    // All rows go into one document as neighbouring components, so a flag left set from one row
    // would show up in the next.
    std::string xml = "<Tab>";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        xml += "<Component name='C" + std::to_string(i) + "'><ports>" + cases[i].ports + "</ports></Component>";
    }
    ASSERT_TRUE(read(bytesOf(xml + "</Tab>"), true));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "C" + std::to_string(i);
        for (RecordingTreeSink* tree : {&first, &second}) {
            // The components are named C0, C1 and so on after their row, which leads back from an
            // item to its expectations.
            const RecordedItem* item = tree->find(std::u16string(name.begin(), name.end()));
            ASSERT_NE(item, nullptr) << name;
            EXPECT_EQ(item->record->takesInput, cases[i].takesInput) << cases[i].ports;
            EXPECT_EQ(item->record->returnsPass, cases[i].returnsPass) << cases[i].ports;
            EXPECT_EQ(item->record->returnsFail, cases[i].returnsFail) << cases[i].ports;
        }
    }
}

// A text may come in pieces (around each entity, ASCII before and after other characters): it
// reads whole. The version summary's parts read as they would each alone, the last taking the
// rest. Both trees' records come of one look-up a component.
TEST_F(TreeReader, TextsInPiecesAndVersionPartsReadAsWritten) {
    struct Case {
        const char* comment;
        std::u16string expectedComment;
        const char* summary;
        std::int32_t lockLimit;
        std::int32_t workingVersion;
        std::u16string lockedBy;
        std::int32_t lockValue;
    };
    // A missing or empty working version and public version give -1, but a text that is no number
    // gives 0, as "x;y;z;w" shows. Numbers may have a blank or a sign in front and end at the
    // first other character, so the rest "9;x" reads as 9. The holder is taken as written: "ann "
    // keeps its trailing blank.
    const Case cases[] = {
        {"plain", u"plain", "12;-3;;9;x", 12, -3, u"", 9},
        {"a &amp; b", u"a & b", " 4; 2 ;ann ;+6", 4, 2, u"ann ", 6},
        {"x &lt; \xc3\xa9 &gt; y", u"x < \u00e9 > y", "5", 5, -1, u"", -1},
        {"Caf\xc3\xa9 &#233;t\xc3\xa9 long enough to pass the first word", u"Caf\u00e9 \u00e9t\u00e9 long enough to pass the first word",
         "5;;", 5, -1, u"", -1},
        {"&#x6F22;&#x5B57; then ASCII", u"\u6f22\u5b57 then ASCII", "x;y;z;w", 0, 0, u"z", 0},
    };
    std::string xml = "<Tab>";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        xml += "<Component name='C" + std::to_string(i) + "'><comment>" + cases[i].comment + "</comment><versionsummary>" +
               cases[i].summary + "</versionsummary></Component>";
    }
    ASSERT_TRUE(read(bytesOf(xml + "</Tab>"), true));
    // Five components go into two trees and still cause five lookups, so the result is shared
    // between the trees and not asked for again.
    EXPECT_EQ(lookups.asked.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "C" + std::to_string(i);
        for (RecordingTreeSink* tree : {&first, &second}) {
            const RecordedItem* item = tree->find(std::u16string(name.begin(), name.end()));
            ASSERT_NE(item, nullptr) << name;
            const ComponentDefStruct& record = *item->record;
            EXPECT_EQ(standardText(record.comment), cases[i].expectedComment) << name;
            EXPECT_EQ(record.lockLimit, cases[i].lockLimit) << cases[i].summary;
            EXPECT_EQ(record.workingVersion, cases[i].workingVersion) << cases[i].summary;
            EXPECT_EQ(standardText(record.lockedBy), cases[i].lockedBy) << cases[i].summary;
            EXPECT_EQ(record.lockValue, cases[i].lockValue) << cases[i].summary;
            // The lock shows exactly when the summary names a holder; the version numbers have no
            // say in it.
            EXPECT_EQ(item->lockShown, !cases[i].lockedBy.empty()) << cases[i].summary;
        }
    }
}

TEST(TreeReaderAllocations, EveryFailingAllocationEndsInFalseAndKeepsNothing) {
    // The fixture is loaded before the loop starts, so its own allocations are not among those
    // made to fail.
    const kestrel::Array<unsigned char> bytes = fixture("tree-components.xml");
    const std::uint64_t made = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        // Lookups and tree are new for each run, so nothing left by a failed read can reach the
        // next one. They are also made outside the inner run, which holds just the building of the
        // context and the read itself.
        TableLookups lookups;
        RecordingTreeSink tree;
        bool read = false;
        run([&] {
            GUIXMLTreeBuildContext context;
            context.secondTree = &tree;
            context.secondTreePath = u"Protocols";
            GUIXMLTreeReader reader(lookups);
            read = reader.BuildTreeFromXML(context, bytes);
        });
        // When no failure was reached, the read went through undisturbed and must be complete: the
        // folder and its five components make six items.
        if (!run.reached()) {
            EXPECT_TRUE(read);
            EXPECT_EQ(tree.items.size(), 6u);
        }
    });
    // The lower limit guards against a loop that passes without having tested anything, for
    // example because the read ended early.
    EXPECT_GT(made, 50u);
}

}  // namespace
}  // namespace treetest
