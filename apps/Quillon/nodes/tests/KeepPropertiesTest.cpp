// The keep-properties list of a node's component, and the previewer run on the stand-in for it.
#include <gtest/gtest.h>

#include "KeepPropertiesPreview.h"
#include "NodeTestSupport.h"
#include "StandInConnection.h"
#include "kestrel/BooleanValue.h"

namespace {

class KeepProperties : public QuillonConnectionTest::StandInConnection {
protected:
    KeepProperties() {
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

// Agrees to nothing and records what it was asked.
class Declining : public iKeepPropertiesFiles {
public:
    bool ConfirmCopy(const char16_t* path) override {
        asked.push_back(path);
        return false;
    }
    bool CopyToServer(const char16_t*, kestrel::WideString&) override {
        ++copies;
        return true;
    }
    std::vector<std::u16string> asked;
    int copies = 0;
};

}  // namespace

TEST_F(KeepProperties, ACompletedPreviewerNamesThePropertiesOfItsFirstLine) {
    scriptRun(6, "a\tB\tb\nx");
    kestrel::Array<kestrel::WideString> names;
    names.add(kestrel::WideString(u"A"));
    ASSERT_TRUE(CKeepPropertiesPreview::LoadDataFromFile(connection.get(), component.get(), u"{GUID-1}", nullptr, names));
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
    EXPECT_FALSE(CKeepPropertiesPreview::LoadDataFromFile(connection.get(), component.get(), u"{GUID-1}", nullptr, names));
    EXPECT_EQ(names.getSize(), 0u);
}

TEST_F(KeepProperties, AGivenListWinsAndADeclinedLocalFileIsNotSent) {
    nodetest::setText(component.get(), VLT_KeepProperties, u"x,y,x");
    kestrel::Array<kestrel::WideString> names;
    CKeepPropertiesPreview::GetKeepProperties(connection.get(), component.get(), u"{GUID-1}", nullptr, names);
    EXPECT_EQ(joined(names), u"x,y");
    EXPECT_TRUE(launchRequest().empty());

    auto reader = nodetest::component(u"FileReader");
    nodetest::setText(reader.get(), u"Input File", u"/home/someone/data.txt");
    reader->getParameterValues()->find(u"Input File")->getInfo()->getMetaData()->define(
        u"VLT_TextURLFile", kestrel::BooleanValue(true), 0);
    scriptRun(6, "p\tq");
    Declining files;
    kestrel::Array<kestrel::WideString> found;
    CKeepPropertiesPreview::GetKeepProperties(connection.get(), reader.get(), u"{GUID-2}", &files, found);
    EXPECT_EQ(joined(found), u"p,q");
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0], u"/home/someone/data.txt");
    EXPECT_EQ(files.copies, 0);
}
