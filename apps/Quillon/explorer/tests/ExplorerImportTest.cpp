// Importing XML files into a database folder of the stand-in: the clash questions and what each
// answer registers, names with a slash, and files that are not components or not XML at all.
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "connection/model/ComponentDefStruct.h"
#include "connection/tests/StandInConnection.h"
#include "explorer/model/ExplorerImport.h"
#include "explorer/model/ExplorerUtils.h"
#include "explorer/tests/InMemoryExplorerTree.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace QuillonConnectionTest {
namespace {

std::string importXml(const std::string& name) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Protocol.1\" format=\"8.0.0\">"
           "<vlt:dbitem><vlt:component name=\"" +
           name +
           "\" version=\"2\"/><vlt:proplist><vlt:propval name=\"ComponentIcon\">ProtocolNode</vlt:propval>"
           "</vlt:proplist><vlt:protocol><vlt:version iVal=\"1\"/></vlt:protocol></vlt:dbitem></vlt:data>";
}

// No terminating zero is added, so the importer has to go by the array's length.
kestrel::Array<unsigned char> bytesOf(const std::string& text) {
    kestrel::Array<unsigned char> bytes;
    for (char c : text) {
        bytes.add(static_cast<unsigned char>(c));
    }
    return bytes;
}

// The queues are used up from the front. A clash question beyond the queued ones fails the test
// and is answered as cancelled, so each test also proves that no more was asked than it prepared
// for.
struct ImportAnswers : iExplorerImportPrompter {
    struct Conflict {
        bool ok;
        int choice;
        const char16_t* newName;
    };
    std::deque<Conflict> conflicts;
    std::deque<const char16_t*> names;  // null: the rename dialog is cancelled
    std::vector<std::string> asked;     // the existing item's name of each conflict question
    std::vector<bool> overwriteOffered;
    std::vector<std::string> messages;
    int renameQuestions = 0;
    int failures = 0;

    void ShowMessage(const kestrel::WideString& text) override { messages.push_back(kestrel::test::narrow(text.c_str())); }
    bool AskConflict(const kestrel::WideString& existingName, const kestrel::WideString&, bool allowOverwrite,
                     int& choice, kestrel::WideString& newName) override {
        // Noted before the queue is looked at, so the failure message below can name the item.
        asked.push_back(kestrel::test::narrow(existingName.c_str()));
        overwriteOffered.push_back(allowOverwrite);
        if (conflicts.empty()) {
            ADD_FAILURE() << "An unexpected clash with " << asked.back();
            return false;
        }
        const Conflict next = conflicts.front();
        conflicts.pop_front();
        choice = next.choice;
        newName = next.newName != nullptr ? next.newName : u"";
        return next.ok;
    }
    bool AskNewName(const kestrel::WideString&, const kestrel::WideString&, kestrel::WideString& newName) override {
        ++renameQuestions;
        // An empty queue cancels too, without failing the test, so a test that cares has to check
        // renameQuestions. A null entry is not taken off: it cancels the later questions as well.
        if (names.empty() || names.front() == nullptr) {
            return false;
        }
        newName = names.front();
        names.pop_front();
        return true;
    }
    void ShowStatus(const kestrel::WideString&) override {}
    void ReportFailure(kestrel::Exception& failure) override {
        // A reported failure fails the test on the spot, so the tests need not look at the
        // counter.
        ++failures;
        ADD_FAILURE() << kestrel::test::narrow(kestrel::WideString(failure.getErrorMessageBlock(u"\n")).c_str());
    }
};

// The folder "Protocols\F" holds A, B and C; B has private versions of bob.
class ExplorerImportFiles : public StandInConnection {
protected:
    ExplorerImportFiles() {
        logOn(connection.get());
        connection->SetUserName(u"u");
        {
            // The server is already running when this body is entered, so its scenario is changed
            // under its lock.
            std::lock_guard<std::mutex> guard(server.stateLock());
            server.scenario().database.folders.insert("Protocols\\F");
        }
        root = tree.Add(nullptr, u"Protocols", true, connection.get());
        tree.Record(root).treeItemKind = RootFolder;
        folder = tree.Add(root, u"F", true, connection.get());
        tree.Record(folder).treeItemKind = CustomFolder;
        for (const char16_t* name : {u"A", u"B", u"C"}) {
            // The three items are added to the tree only, not to the database, so a clash with
            // them has to be found in the tree.
            tree.Record(tree.Add(folder, name, false, connection.get())).isProtocol = true;
        }
        // Index 1 is B, as the children come in the order they were added. The three fields
        // together give B private versions of bob, who is not the user "u" of this connection.
        ComponentDefStruct& locked = tree.Record(tree.GetChildItems(folder)[1]);
        locked.lockValue = 1;
        locked.lockLimit = 2;
        locked.lockedBy = u"bob";
    }

    // Each file in turn while the import goes on; how many were let go on.
    int import(const std::vector<std::string>& names, int& mode) {
        // Counts the files after which the import may go on, whether or not they were registered:
        // a skipped file counts as well.
        int goneOn = 0;
        for (const std::string& name : names) {
            const kestrel::WideString file(kestrel::test::widen("/import/" + name + ".qnxml").c_str());
            // The mode is handed on by reference from file to file. The first false ends the loop,
            // and the files after it are not offered.
            if (!ExplorerImport::RegisterXML(tree, bytesOf(importXml(name)), kestrel::WideString(u"Protocols\\F"), file,
                                             mode, connection.get(), answers)) {
                break;
            }
            ++goneOn;
        }
        return goneOn;
    }
    // Counts from the start of the test, so a later check sees the earlier registrations too.
    int registrations() const {
        int count = 0;
        for (const standin::HttpRequest& request : server.requests()) {
            count += request.operation == "RegisterComponent" ? 1 : 0;
        }
        return count;
    }

    InMemoryExplorerTree tree;
    ExplorerTreeItem root = nullptr;
    ExplorerTreeItem folder = nullptr;
    ImportAnswers answers;
};

TEST_F(ExplorerImportFiles, SkipAllAtTheFirstClashRegistersNoneAndAsksOnce) {
    // One answer for three clashing files. Had the choice not been kept in mode, B would raise a
    // second question, find the queue empty and fail the test.
    answers.conflicts = {{true, 1423, nullptr}};
    int mode = ImportMode::Ask;
    // All three files go on although none is registered.
    EXPECT_EQ(import({"A", "B", "C"}, mode), 3);
    EXPECT_EQ(answers.asked, std::vector<std::string>{"A"});
    EXPECT_EQ(registrations(), 0);
}

TEST_F(ExplorerImportFiles, OverwriteAllStopsAtAnItemWithAnotherUsersPrivateVersions) {
    answers.conflicts = {{true, 1425, nullptr}};
    int mode = ImportMode::Ask;
    // A is overwritten and counted. B cannot be, because of bob's versions, so its call returns
    // false and C is never offered: one file gone on, one registration.
    EXPECT_EQ(import({"A", "B", "C"}, mode), 1);
    EXPECT_EQ(mode, ImportMode::Stop);
    EXPECT_EQ(registrations(), 1);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0],
              "Cannot overwrite protocol Protocols\\F\\B because it has private versions owned by user bob");
    // Once stopped, every later file is refused without a question.
    EXPECT_FALSE(ExplorerImport::RegisterXML(tree, bytesOf(importXml("D")), kestrel::WideString(u"Protocols\\F"),
                                             kestrel::WideString(u"/import/D.qnxml"), mode, connection.get(), answers));
    EXPECT_EQ(registrations(), 1);
}

TEST_F(ExplorerImportFiles, ARenameAsksAgainForANameThatExistsTooAndANameWithASlashFirst) {
    // "x/y" is asked for a name without slash first; then "A" clashes and is renamed to "C", which
    // clashes again, and then to the free "N".
    answers.names = {u"A"};
    answers.conflicts = {{true, 1421, u"C"}, {true, 1421, u"N"}};
    int mode = ImportMode::Ask;
    EXPECT_EQ(import({"x/y"}, mode), 1);
    // Renaming after a clash must not open the rename question again; it stays at the one for the
    // slash.
    EXPECT_EQ(answers.renameQuestions, 1);
    EXPECT_EQ(answers.asked, (std::vector<std::string>{"A", "C"}));
    // Neither A nor C has private versions of another user, so overwriting is offered both times.
    EXPECT_EQ(answers.overwriteOffered, (std::vector<bool>{true, true}));
    ASSERT_EQ(registrations(), 1);
    std::lock_guard<std::mutex> guard(server.stateLock());
    // Collected only for the failure message, to show under which keys the items were stored.
    std::string keys;
    for (const auto& [key, item] : server.scenario().database.components) {
        keys += key + " ";
    }
    // The stand-in keys a registration by the folder and the object's name.
    EXPECT_EQ(server.scenario().database.components.count("Protocols\\F/N"), 1u) << keys;
}

TEST_F(ExplorerImportFiles, BrokenXmlAndOtherObjectsAreToldAndTheImportGoesOn) {
    int mode = ImportMode::Ask;
    // Each entity from b to h repeats the one before it ten times: a has 10 characters, b 100, and
    // h would grow to 100 million from a few hundred bytes of text. The parser has to refuse this
    // instead of expanding it, and the user gets the same message as for a file cut short.
    const std::string bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE b [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
        "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]><b>&h;</b>";
    const struct {
        std::string xml;
        const char* message;
    } cases[] = {
        {"<vlt:data", "Error during XML parsing of file /import/file.xml\n"},
        {bomb, "Error during XML parsing of file /import/file.xml\n"},
        {"<note>not a component</note>", "Object in XML file /import/file.xml is not a Component or a Protocol."},
    };
    for (const auto& c : cases) {
        answers.messages.clear();
        // True for each of the three: a file that cannot be used is told to the user but does not
        // end the import, and mode stays fit for the next file.
        EXPECT_TRUE(ExplorerImport::RegisterXML(tree, bytesOf(c.xml), kestrel::WideString(u"Protocols\\F"),
                                                kestrel::WideString(u"/import/file.xml"), mode, connection.get(), answers));
        ASSERT_EQ(answers.messages.size(), 1u);
        // Compares the beginning only, since the parser's own words may follow the first line of
        // the message.
        EXPECT_EQ(answers.messages[0].rfind(c.message, 0), 0u) << answers.messages[0];
    }
    EXPECT_EQ(registrations(), 0);
}

}  // namespace
}  // namespace QuillonConnectionTest
