// A job's result file copied from the stand-in to a local file: the copy's content, the session only
// to the connection's own server, a refused path, and the name a copy takes in a folder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "connection/tests/StandInConnection.h"
#include "jobs/model/ResultFileCopy.h"
#include "kestrelCore/Exception.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::test::narrow;
using kestrel::test::widen;

class ResultFileCopyOnServer : public StandInConnection {
protected:
    ResultFileCopyOnServer() {
        logOn(connection.get());
        setSetting("ROOT", server.url(""));
        connection->LoadServerSettings();
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().addresses["/jobs/J1/rows.csv"] = "a,b\n1,2\n";
    }
    std::string fileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(ResultFileCopyOnServer, TheResultIsCopiedWithTheSessionOfItsOwnServer) {
    const std::string target = (m_temp.path() / "copy.csv").string();
    try {
        jobresults::CopyResultFile(connection.get(),
                                   kestrel::WideString(widen(server.url("/jobs/J1/rows.csv")).c_str()),
                                   kestrel::WideString(widen(target).c_str()));
    } catch (kestrel::Exception& e) {
        FAIL() << narrow(kestrel::WideString(e.getErrorMessageBlock(u"\n")).c_str());
    }
    EXPECT_EQ(fileText(target), "a,b\n1,2\n");
    std::lock_guard<std::mutex> guard(server.stateLock());
    ASSERT_EQ(server.scenario().fetches.size(), 1u);
    EXPECT_EQ(server.scenario().fetches[0].path, "/jobs/J1/rows.csv");
    EXPECT_FALSE(server.scenario().fetches[0].session.empty()) << "its own server gets the session";
}

TEST_F(ResultFileCopyOnServer, APathOrAnotherSchemeIsRefusedAndNothingIsWritten) {
    const std::string target = (m_temp.path() / "copy.txt").string();
    for (const char16_t* address : {u"/etc/passwd", u"C:\\results\\a.txt", u"file:///etc/passwd"}) {
        EXPECT_THROW(jobresults::CopyResultFile(connection.get(), kestrel::WideString(address),
                                                kestrel::WideString(widen(target).c_str())),
                     kestrel::Exception)
            << narrow(address);
    }
    EXPECT_FALSE(std::ifstream(target).good());
    std::lock_guard<std::mutex> guard(server.stateLock());
    EXPECT_TRUE(server.scenario().fetches.empty());
}

TEST(ResultFileCopy, TheCopysNameIsTheLinksLastPart) {
    const struct {
        const char16_t* link;
        const char* name;
    } cases[] = {
        {u"sorted rows.csv", "sorted rows.csv"},
        {u"out/sub\\log.txt", "log.txt"},
        {u"..", "result"},
        {u"a/.", "result"},
        {u"", "result"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(narrow(jobresults::LocalCopyName(kestrel::WideString(c.link)).c_str()), c.name) << narrow(c.link);
    }
}

}  // namespace
}  // namespace QuillonConnectionTest
