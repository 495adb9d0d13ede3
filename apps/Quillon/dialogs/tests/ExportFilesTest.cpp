// Exporting database items into a temporary folder: where each file goes, what an existing file
// is asked about and how the run's answer carries on, and the files that must stay as they were.
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ProtocolValidator.h"
#include "connection/model/ServerList.h"
#include "connection/tests/ValidationDoubles.h"
#include "dialogs/model/ExportFiles.h"
#include "document/model/ClientStateUtils.h"
#include "explorer/tests/ExplorerConnections.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

namespace fs = std::filesystem;

struct ExportAnswers : iExportPrompter {
    struct Exists {
        bool ok;
        int choice;
        const char16_t* newName;
    };
    std::deque<Exists> exists;
    std::deque<const char16_t*> names;  // null: the rename dialog is cancelled
    std::vector<std::string> askedFiles;
    int renameQuestions = 0;
    std::vector<std::string> errors;
    std::vector<std::string> statuses;

    bool AskFileExists(const kestrel::WideString& baseName, const kestrel::WideString&, int& choice,
                       kestrel::WideString& newName) override {
        askedFiles.push_back(kestrel::test::narrow(baseName.c_str()));
        if (exists.empty()) {
            ADD_FAILURE() << "An unexpected file-exists question about " << askedFiles.back();
            return false;
        }
        const Exists next = exists.front();
        exists.pop_front();
        choice = next.choice;
        newName = next.newName != nullptr ? next.newName : u"";
        return next.ok;
    }
    bool AskNewName(const kestrel::WideString&, const kestrel::WideString&, kestrel::WideString& newName) override {
        ++renameQuestions;
        if (names.empty() || names.front() == nullptr) {
            return false;
        }
        newName = names.front();
        names.pop_front();
        return true;
    }
    void ShowError(const kestrel::WideString& text) override { errors.push_back(kestrel::test::narrow(text.c_str())); }
    void ShowStatus(const kestrel::WideString& text) override { statuses.push_back(kestrel::test::narrow(text.c_str())); }
};

// An item as the server gives it: its XML names it.
class LoadedItem : public iExportedItem {
public:
    explicit LoadedItem(std::string xml) : m_xml(std::move(xml)) {}
    void WriteXml(kestrel::Array<unsigned char>& bytes) const override {
        bytes.resize(0);
        for (char c : m_xml) {
            bytes.add(static_cast<unsigned char>(c));
        }
    }
    kestrel::WideString GetValidationName() const override { return kestrel::WideString(u"item"); }

private:
    std::string m_xml;
};

std::string xmlOf(const ComponentDefStruct& record) {
    return "<component name=\"" + kestrel::test::narrow(record.name.c_str()) + "\"/>";
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class ExportFilesRun : public testing::Test {
protected:
    ExportFilesRun() {
        for (const char16_t* name : {u"One", u"Two", u"Three"}) {
            ComponentDefStruct& record = records.emplace_back();
            record.name = name;
            record.path = u"Protocols\\Web\\";
            record.path += name;
            record.isProtocol = true;
            record.connection = connection;
        }
    }

    bool run(ExportAnswers& answers, int& answer, const kestrel::WideString& base = kestrel::WideString(u"Protocols\\Web"),
             CQNServerConnection* server = nullptr) {
        std::vector<ComponentDefStruct*> items;
        for (ComponentDefStruct& record : records) {
            items.push_back(&record);
        }
        ++loads;
        return ExportFiles::Run(
            items, base, folder(), answer, server != nullptr ? server : connection.get(),
            [](CQNServerConnection&, const ComponentDefStruct& record) {
                return std::make_unique<LoadedItem>(xmlOf(record));
            },
            answers, [](const kestrel::WideString& path, const ExportFiles::Bytes& bytes) {
                return CQNClientStateUtils::WriteOutComponentNoCheck(path, bytes);
            });
    }
    kestrel::WideString folder() const { return kestrel::WideString(temp.path().u16string().c_str()); }
    fs::path fileOf(const char* name) const { return temp.path() / "Web" / (std::string(name) + ".qnxml"); }

    kestrel::test::TempFolder temp;
    kestrel::Ptr<CQNServerConnection> connection = explorertest::Connection(u"ann");
    std::deque<ComponentDefStruct> records;
    int loads = 0;
};

TEST_F(ExportFilesRun, ExistingFilesAreAskedAboutWithOneAnswerForTheRun) {
    using namespace ExportFiles;
    const struct {
        std::vector<ExportAnswers::Exists> answers;
        bool result;
        int questions;
        bool twoWritten;
        bool threeWritten;
    } cases[] = {
        {{{true, ChoiceSkip, nullptr}, {true, ChoiceSkip, nullptr}}, true, 2, false, false},
        {{{true, ChoiceSkipAll, nullptr}}, true, 1, false, false},
        {{{true, ChoiceOverwrite, nullptr}, {true, ChoiceSkip, nullptr}}, true, 2, true, false},
        {{{true, ChoiceOverwriteAll, nullptr}}, true, 1, true, true},
        {{{false, 0, nullptr}}, false, 1, false, false},
    };
    for (const auto& c : cases) {
        fs::remove_all(temp.path() / "Web");
        writeFile(fileOf("Two"), "old two");
        writeFile(fileOf("Three"), "old three");
        ExportAnswers answers;
        answers.exists.assign(c.answers.begin(), c.answers.end());
        int answer = ExportAnswer::Ask;
        EXPECT_EQ(run(answers, answer), c.result);
        EXPECT_EQ(static_cast<int>(answers.askedFiles.size()), c.questions);
        EXPECT_EQ(contents(fileOf("One")), xmlOf(records[0]));
        EXPECT_EQ(contents(fileOf("Two")), c.twoWritten ? xmlOf(records[1]) : "old two");
        EXPECT_EQ(contents(fileOf("Three")), c.threeWritten ? xmlOf(records[2]) : "old three");
        EXPECT_TRUE(answers.errors.empty());
        if (!c.result) {
            EXPECT_EQ(answer, ExportAnswer::Cancelled);
        }
    }
}

TEST_F(ExportFilesRun, FilesLieBelowTheFolderByTheirPathBelowTheBase) {
    records.resize(1);
    records[0].name = u"X";
    records[0].path = u"Protocols\\Web\\Sub\\X";
    ExportAnswers answers;
    int answer = ExportAnswer::Ask;
    EXPECT_TRUE(run(answers, answer));
    EXPECT_EQ(contents(temp.path() / "Web" / "Sub" / "X.qnxml"), xmlOf(records[0]));
    EXPECT_EQ(answers.statuses.back(), "Successfully exported " + (temp.path() / "Web" / "Sub" / "X.qnxml").string());

    // Without a base path the whole database path is kept.
    EXPECT_TRUE(run(answers, answer, kestrel::WideString()));
    EXPECT_EQ(contents(temp.path() / "Protocols" / "Web" / "Sub" / "X.qnxml"), xmlOf(records[0]));
}

TEST_F(ExportFilesRun, AReadOnlyFileAndAPathLeavingTheFolderStayUntouched) {
    records.resize(2);
    writeFile(fileOf("One"), "kept");
    ::chmod(fileOf("One").c_str(), 0444);
    // "Two" would go through a link inside the folder to a folder outside it.
    kestrel::test::TempFolder outside;
    fs::create_directory_symlink(outside.path(), temp.path() / "Web" / "Out");
    records[1].path = u"Protocols\\Web\\Out\\Two";
    ExportAnswers answers;
    answers.exists = {{true, ExportFiles::ChoiceOverwrite, nullptr}};
    int answer = ExportAnswer::Ask;
    EXPECT_TRUE(run(answers, answer));
    EXPECT_EQ(contents(fileOf("One")), "kept");
    EXPECT_TRUE(fs::is_empty(outside.path()));
    ASSERT_EQ(answers.errors.size(), 2u);
    EXPECT_EQ(answers.errors[0], "Unable to Export " + fileOf("One").string() + " open failed.");
    EXPECT_EQ(answers.errors[1], "Unable to Export Protocols\\Web\\Out\\Two open failed.");
}

TEST_F(ExportFilesRun, ARenamedFileIsAskedForUntilItsNameHasNoSlash) {
    records.resize(1);
    writeFile(fileOf("One"), "old");
    writeFile(temp.path() / "Web" / "Taken.xml", "taken");
    ExportAnswers answers;
    // The new name exists too: asked again, then renamed to a free name typed with a slash first.
    answers.exists = {{true, ExportFiles::ChoiceRename, u"Taken"}, {true, ExportFiles::ChoiceRename, u"a/b"}};
    answers.names = {u"c\\d", u"Fresh"};
    int answer = ExportAnswer::Ask;
    EXPECT_TRUE(run(answers, answer));
    EXPECT_EQ(answers.askedFiles, (std::vector<std::string>{"One", "Taken"}));
    EXPECT_EQ(answers.renameQuestions, 2);
    EXPECT_EQ(contents(temp.path() / "Web" / "Fresh.xml"), xmlOf(records[0]));
    EXPECT_EQ(contents(fileOf("One")), "old");
    EXPECT_EQ(contents(temp.path() / "Web" / "Taken.xml"), "taken");

    // Leaving the rename dialog writes nothing and keeps the run going.
    fs::remove(temp.path() / "Web" / "Fresh.xml");
    ExportAnswers cancelled;
    cancelled.exists = {{true, ExportFiles::ChoiceRename, u"a/b"}};
    cancelled.names = {nullptr};
    EXPECT_TRUE(run(cancelled, answer));
    EXPECT_FALSE(fs::exists(temp.path() / "Web" / "Fresh.xml"));
    EXPECT_EQ(answer, ExportAnswer::Ask);
}

TEST_F(ExportFilesRun, NothingWithoutAConnectionAndNothingOfAnotherUsersReservedItem) {
    ExportAnswers answers;
    int answer = ExportAnswer::Ask;
    EXPECT_FALSE(ExportFiles::Run({&records[0]}, kestrel::WideString(), folder(), answer, nullptr, {}, answers, {}));
    records[0].ownerAccessOnly = true;
    records[0].owner = u"bob";
    records[1].ownerAccessOnly = true;
    records[1].owner = u"ANN";
    EXPECT_TRUE(run(answers, answer));
    EXPECT_FALSE(fs::exists(fileOf("One")));
    EXPECT_TRUE(fs::exists(fileOf("Two")));
}

// With the export validation on for the primary server, the user stopping the validation of the
// first item ends the run: the answer is "cancelled", nothing is written and the rest is not even
// loaded.
TEST_F(ExportFilesRun, AValidationTheUserStopsEndsTheRunBeforeTheNextItem) {
    auto environment = std::make_shared<ScriptedValidationEnvironment>();
    environment->rules = {{u"Export", u"Yes"}};
    environment->cancel = true;
    environment->server->job.holdLaunch = true;
    CProtocolValidator::SetEnvironment(environment);
    ASSERT_EQ(CQNServerList::GetInstance().GetCount(), 0u);
    CQNServerList::GetInstance().Append(connection.get());
    std::vector<ComponentDefStruct*> items;
    for (ComponentDefStruct& record : records) {
        items.push_back(&record);
    }
    std::vector<std::string> loaded;
    ExportAnswers answers;
    int answer = ExportAnswer::Ask;
    const bool finished = ExportFiles::Run(
        items, kestrel::WideString(u"Protocols\\Web"), folder(), answer, connection.get(),
        [&loaded](CQNServerConnection&, const ComponentDefStruct& record) {
            loaded.push_back(kestrel::test::narrow(record.name.c_str()));
            return std::make_unique<LoadedItem>(xmlOf(record));
        },
        answers,
        [](const kestrel::WideString& path, const ExportFiles::Bytes& bytes) {
            return CQNClientStateUtils::WriteOutComponentNoCheck(path, bytes);
        });
    environment->server->Release();
    CQNServerList::GetInstance().Clear();
    CProtocolValidator::SetEnvironment(nullptr);
    EXPECT_FALSE(finished);
    EXPECT_EQ(answer, ExportAnswer::Cancelled);
    EXPECT_EQ(environment->dialogs, 1) << "one validation, of the first item";
    EXPECT_EQ(loaded, std::vector<std::string>{"One"});
    for (const char* name : {"One", "Two", "Three"}) {
        EXPECT_FALSE(fs::exists(fileOf(name))) << name;
    }
    EXPECT_TRUE(answers.errors.empty());
}

}  // namespace
