// Importing a folder tree of XML files into a database folder: which files are registered into
// which folders, in what order, and what stops the whole import.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include "StandIn/StandIn.h"
#include "connection/model/ProtocolValidator.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "connection/tests/ValidationDoubles.h"
#include "dialogs/model/ExportFiles.h"
#include "nodes/ui/ImportExportHelper.h"
#include "explorer/tests/InMemoryExplorerTree.h"
#include "Farwire2/LocatorSoap.h"

namespace importfoldertest {
namespace {

namespace fs = std::filesystem;

// Missing parent folders are created first. Binary mode keeps the byte count equal to the text
// length, and the temporary stream is closed at the end of the statement, so the file is complete
// on return.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The user "u" with password "p" has to match the Login call in the fixture's constructor.
standin::Scenario importScenario() {
    standin::Scenario s;
    s.users.push_back({"u", "p", "S-1", {}});
    s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"},
                  {"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                  {"SERVERVERSION", "9.0"}};
    s.methods = "1;ListMethods;GetEndpoint";
    return s;
}

std::string narrowText(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

// The local folder A: x.xml, notes.txt, B/y.qnxml, C/z.xml, and a link back to A itself.
class ImportFolder : public testing::Test {
protected:
    // Failures are reported with EXPECT because the ASSERT macros return from the function, which
    // a constructor does not allow.
    ImportFolder() {
        connection = kestrel::Ptr<CQNServerConnection>(CQNServerConnection::newInstance());
        connection->Initialize(server.wideUrl("/veltrane/locator").c_str());
        {
            // The inner block releases the locator holder before the connection is marked as
            // logged on.
            const RemoteLocatorHolder locator(connection.get());
            kestrel::WideString session;
            kestrel::WideString error;
            EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        }
        connection->SetState(CQNServerConnection::StateLoggedOn);
        connection->SetUserName(u"u");
        // The files cover both accepted endings, .xml and .qnxml, and one that must be passed
        // over, .txt.
        writeText(local() / "x.xml", "<x/>");
        writeText(local() / "notes.txt", "not an item");
        writeText(local() / "B" / "y.qnxml", "<y/>");
        writeText(local() / "C" / "z.xml", "<z/>");
        // The link points back to its own parent folder. Following it would enter A again and
        // again, so the exact list of registrations also shows that it was skipped.
        fs::create_directory_symlink(local(), local() / "Loop");
    }

    fs::path local() const { return fs::path(files.path().toStdString()) / "A"; }
    kestrel::WideString localText() const { return kestrel::WideString(local().u16string().c_str()); }

    // "<folder>|<file name>" of each registration.
    std::vector<std::string> registered() const {
        std::vector<std::string> lines;
        for (const InMemoryExplorerTree::Registration& r : tree.registrations) {
            const fs::path file(r.filePath.c_str());
            lines.push_back(narrowText(r.folder.c_str()) + "|" + file.filename().string());
        }
        return lines;
    }

    // The server comes first because the constructor asks it for its address, and being destroyed
    // last it outlives the connection.
    standin::StandIn server{importScenario()};
    kestrel::Ptr<CQNServerConnection> connection;
    QTemporaryDir files;
    InMemoryExplorerTree tree;
};

TEST_F(ImportFolder, FilesGoIntoTheFolderOfTheirLocalFolderAndLinksAreNotFollowed) {
    int answer = ExportAnswer::Ask;
    EXPECT_TRUE(CImportExportHelper::ImportDirectory(&tree, kestrel::WideString(u"Protocols\\F"), localText(), answer,
                                                     connection.get()));
    // The local folder's own name is appended to the target, giving Protocols\F\A. Subfolders are
    // imported before the files beside them, so x.xml comes last.
    EXPECT_EQ(registered(), (std::vector<std::string>{"Protocols\\F\\A\\B|y.qnxml", "Protocols\\F\\A\\C|z.xml",
                                                      "Protocols\\F\\A|x.xml"}));
    // The first registration is y.qnxml with the content "<y/>", which is 4 bytes.
    EXPECT_EQ(tree.registrations[0].bytes, 4u);
}

TEST_F(ImportFolder, ARefusedRegistrationStopsTheRestAlsoInSiblingFolders) {
    tree.registerAnswer = false;
    int answer = ExportAnswer::Ask;
    EXPECT_FALSE(CImportExportHelper::ImportDirectory(&tree, kestrel::WideString(u"Protocols\\F"), localText(), answer,
                                                      connection.get()));
    // The refused attempt is still recorded. Neither C/z.xml nor x.xml is tried after it, so the
    // refusal passes up through the parent folder.
    EXPECT_EQ(registered(), std::vector<std::string>{"Protocols\\F\\A\\B|y.qnxml"});
}

TEST_F(ImportFolder, AValidationTheUserStopsEndsTheWholeImport) {
    // The environment and the server list are shared beyond this test, so both are reset below
    // before the connection and the script go away.
    auto environment = std::make_shared<ScriptedValidationEnvironment>();
    environment->rules = {{u"Save", u"Yes"}};
    environment->cancel = true;
    environment->server->job.holdLaunch = true;
    CProtocolValidator::SetEnvironment(environment);
    CQNServerList::GetInstance().Append(connection.get());
    int answer = ExportAnswer::Ask;
    EXPECT_FALSE(CImportExportHelper::ImportDirectory(&tree, kestrel::WideString(u"Protocols\\F"), localText(), answer,
                                                      connection.get()));
    // The launch held above is let go before the environment is taken out.
    environment->server->Release();
    CQNServerList::GetInstance().Clear();
    CProtocolValidator::SetEnvironment(nullptr);
    // The caller's answer changes from Ask to Cancelled. One dialog for three importable files
    // shows that the user is not asked again.
    EXPECT_EQ(answer, ExportAnswer::Cancelled);
    EXPECT_TRUE(tree.registrations.empty());
    EXPECT_EQ(environment->dialogs, 1);
}

}  // namespace
}  // namespace importfoldertest
