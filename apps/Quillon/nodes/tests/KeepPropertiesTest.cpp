// The keep-properties list of a node's component, and the previewer run on the stand-in for it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "nodes/model/KeepPropertiesPreview.h"
#include "nodes/tests/NodeTestSupport.h"
#include "connection/tests/StandInConnection.h"
#include "kestrel/BooleanValue.h"

namespace {

class KeepProperties : public QuillonConnectionTest::StandInConnection {
protected:
    KeepProperties() {
        {
            // Files go up as the server's zipped uploads, which the stand-in keeps.
            std::lock_guard<std::mutex> guard(server.stateLock());
            server.scenario().methods += ";UploadFileZipped";
        }
        logOn(connection.get());
        component = nodetest::component(u"Reader");
    }
    // The previewer's job: its result and its answer.
    void scriptRun(int status, const std::string& fileText) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        standin::Job job;
        job.statuses = {status};
        job.results = {{"FileText", {fileText}}};
        server.scenario().launch = job;
    }
    std::string launchRequest() const {
        for (const auto& request : server.requests()) {
            if (request.body.find("LaunchBlockingJob") != std::string::npos) {
                return request.body;
            }
        }
        return std::string();
    }
    static std::u16string joined(const kestrel::Array<kestrel::WideString>& names) {
        std::u16string text;
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            text += (i == 0 ? u"" : u",");
            text += nodetest::text(names[i]);
        }
        return text;
    }
    kestrel::Ptr<kestrel::iComponentInfo> component;
};

// Answers every question the same and records what it was asked.
class Answering : public iKeepPropertiesFiles {
public:
    explicit Answering(bool yes) : m_yes(yes) {}
    bool ConfirmCopy(const char16_t* path) override {
        asked.push_back(path);
        return m_yes;
    }
    std::vector<std::u16string> asked;

private:
    bool m_yes;
};

// A local file in a folder of the test's own, gone with it.
class LocalFile {
public:
    LocalFile(const std::string& name, const std::string& content) {
        std::string pattern = std::string(::testing::TempDir()) + "keep-properties-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_folder = pattern;
        }
        path = m_folder + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
    }
    ~LocalFile() { std::filesystem::remove_all(m_folder); }
    std::u16string widePath() const { return std::u16string(path.begin(), path.end()); }
    std::string path;

private:
    std::string m_folder;
};

bool exists(const std::u16string& path) { return std::filesystem::exists(std::string(path.begin(), path.end())); }

}  // namespace

TEST_F(KeepProperties, ACompletedPreviewerNamesThePropertiesOfItsFirstLine) {
    scriptRun(6, "a\tB\tb\nx");
    kestrel::Array<kestrel::WideString> names;
    names.add(kestrel::WideString(u"A"));
    ASSERT_TRUE(CKeepPropertiesPreview::LoadDataFromFile(connection.get(), component.get(), nullptr, u"{GUID-1}", nullptr, names));
    EXPECT_EQ(joined(names), u"A,B");  // a is A and b is B, letters folded; x is on the second line

    const std::string sent = launchRequest();
    EXPECT_NE(sent.find("Source Previewer"), std::string::npos);
    EXPECT_NE(sent.find("SourceComponent"), std::string::npos);
    EXPECT_NE(sent.find("{GUID-1}"), std::string::npos);
    EXPECT_NE(sent.find("FileText"), std::string::npos);
    EXPECT_NE(sent.find("__JobIDHint"), std::string::npos);
    EXPECT_NE(sent.find("client_utils"), std::string::npos);
    EXPECT_NE(sent.find("Maximum"), std::string::npos);
    std::lock_guard<std::mutex> guard(server.stateLock());
    EXPECT_TRUE(server.scenario().jobs.empty());  // the ended job was released
}

TEST_F(KeepProperties, AnotherResultChangesNothing) {
    scriptRun(7, "a\tb");
    kestrel::Array<kestrel::WideString> names;
    EXPECT_FALSE(CKeepPropertiesPreview::LoadDataFromFile(connection.get(), component.get(), nullptr, u"{GUID-1}", nullptr, names));
    EXPECT_EQ(names.getSize(), 0u);
}

TEST_F(KeepProperties, AGivenListWinsAndADeclinedLocalFileIsNotSent) {
    nodetest::setText(component.get(), VLT_KeepProperties, u"x,y,x");
    kestrel::Array<kestrel::WideString> names;
    CKeepPropertiesPreview::GetKeepProperties(connection.get(), component.get(), nullptr, u"{GUID-1}", nullptr, names);
    EXPECT_EQ(joined(names), u"x,y");
    EXPECT_TRUE(launchRequest().empty());

    auto reader = nodetest::component(u"FileReader");
    nodetest::setText(reader.get(), u"Input File", u"/home/someone/data.txt");
    reader->getParameterValues()->find(u"Input File")->getInfo()->getMetaData()->define(
        u"VLT_TextURLFile", kestrel::BooleanValue(true), 0);
    scriptRun(6, "p\tq");
    Answering files(false);
    kestrel::Array<kestrel::WideString> found;
    CKeepPropertiesPreview::GetKeepProperties(connection.get(), reader.get(), nullptr, u"{GUID-2}", &files, found);
    EXPECT_EQ(joined(found), u"p,q");
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0], u"/home/someone/data.txt");
    std::lock_guard<std::mutex> guard(server.stateLock());
    EXPECT_TRUE(server.scenario().files.empty()) << "nothing uploaded";
    EXPECT_NE(launchRequest().find("/home/someone/data.txt"), std::string::npos) << "the copy keeps the local name";
}

TEST(KeepPropertiesPaths, TheServerPathIsTheFilesNameInTheUsersFolder) {
    struct Case {
        const char16_t* folder;
        const char16_t* local;
        const char16_t* expected;
    } cases[] = {
        {u"userdata:", u"/tmp/a/TEXTURL1234", u"userdata:/KeepPropertiesTemp/TEXTURL1234"},
        {u"userdata:\\ann", u"/home/x/data.txt", u"userdata:/ann/KeepPropertiesTemp/data.txt"},  // uniform separators
        {u"userdata:", u"data.txt", u"userdata:/KeepPropertiesTemp/data.txt"},                   // a bare name
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nodetest::text(CKeepPropertiesPreview::ServerPathOf(c.folder, c.local)), c.expected);
    }
}

// An agreed file goes up under its own name and the previewer reads it there; the local file stays.
// A text link of the component is resolved into a private file first, which is sent as well and
// removed afterwards.
TEST_F(KeepProperties, AnAgreedLocalFileIsUploadedAndTheCopyNamesItOnTheServer) {
    const LocalFile data("data.txt", "name\tcity\n");
    auto reader = nodetest::component(u"FileReader");
    nodetest::setText(reader.get(), u"Input File", data.widePath().c_str());
    reader->getParameterValues()->find(u"Input File")->getInfo()->getMetaData()->define(
        u"VLT_TextURLFile", kestrel::BooleanValue(true), 0);
    nodetest::setText(reader.get(), u"Query", u"select *", u"LinkTextURLType");
    scriptRun(6, "name\tcity");
    Answering files(true);
    kestrel::Array<kestrel::WideString> found;
    ASSERT_TRUE(CKeepPropertiesPreview::LoadDataFromFile(connection.get(), reader.get(), nullptr, u"{GUID-3}", &files,
                                                         found));
    EXPECT_EQ(joined(found), u"name,city");
    ASSERT_EQ(files.asked.size(), 2u);

    EXPECT_TRUE(exists(data.widePath())) << "the user's file is never removed";
    const std::u16string textFile = files.asked[0] == data.widePath() ? files.asked[1] : files.asked[0];
    EXPECT_NE(textFile.find(u"TEXTURL"), std::u16string::npos);
    EXPECT_FALSE(exists(textFile)) << "the private file of the text link is gone";

    const std::string sent = launchRequest();
    const std::string folder = kestrel::test::narrow(connection->GetUserDataPrefix().c_str());
    EXPECT_NE(sent.find(folder + "/KeepPropertiesTemp/data.txt"), std::string::npos);
    EXPECT_EQ(sent.find(data.path), std::string::npos) << "the copy no longer names the local file";
    std::lock_guard<std::mutex> guard(server.stateLock());
    const auto& stored = server.scenario().files;
    ASSERT_EQ(stored.count(folder + "/KeepPropertiesTemp/data.txt"), 1u);
    EXPECT_EQ(stored.at(folder + "/KeepPropertiesTemp/data.txt"), "name\tcity\n");
    const std::string textName(textFile.begin() + static_cast<std::ptrdiff_t>(textFile.rfind(u'/')) + 1, textFile.end());
    ASSERT_EQ(stored.count(folder + "/KeepPropertiesTemp/" + textName), 1u);
    EXPECT_EQ(stored.at(folder + "/KeepPropertiesTemp/" + textName), "select *");
    EXPECT_EQ(nodetest::valueOf(reader.get(), u"Input File"), data.widePath()) << "the component is not changed";
}
