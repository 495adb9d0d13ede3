// A job's result file copied from the stand-in to a local file: the copy's content, the session only
// to the connection's own server, a refused path, and the name a copy takes in a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "connection/tests/StandInConnection.h"
#include "jobs/model/ResultFileCopy.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/FileModes.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::test::narrow;
using kestrel::test::widen;

class ResultFileCopyOnServer : public StandInConnection {
protected:
    ResultFileCopyOnServer() {
        logOn(connection.get());
        // ROOT is set before LoadServerSettings so that the connection loads it with the server's
        // other settings.
        setSetting("ROOT", server.url(""));
        connection->LoadServerSettings();
        // The scenario is shared with the server, so it is changed under the state lock. The lock
        // is taken after log-on and loading, so it is not held while the server has those requests
        // to answer.
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().addresses["/jobs/J1/rows.csv"] = "a,b\n1,2\n";
    }
    // Reads in binary, so line ends are compared as written. A file that cannot be opened gives an
    // empty string.
    std::string fileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(ResultFileCopyOnServer, TheResultIsCopiedWithTheSessionOfItsOwnServer) {
    const std::string target = (m_temp.path() / "copy.csv").string();
    // The exception is caught to put its message into the test's failure, which an uncaught one
    // would not show.
    try {
        jobresults::CopyResultFile(connection.get(),
                                   kestrel::WideString(widen(server.url("/jobs/J1/rows.csv")).c_str()),
                                   kestrel::WideString(widen(target).c_str()), false);
    } catch (kestrel::Exception& e) {
        FAIL() << narrow(kestrel::WideString(e.getErrorMessageBlock(u"\n")).c_str());
    }
    EXPECT_EQ(fileText(target), "a,b\n1,2\n");
    // The record of fetches belongs to the server's state and is read under its lock, after the
    // copy is done.
    std::lock_guard<std::mutex> guard(server.stateLock());
    // A single fetch shows that the copy asks for the file once, and makes reading element 0
    // valid.
    ASSERT_EQ(server.scenario().fetches.size(), 1u);
    EXPECT_EQ(server.scenario().fetches[0].path, "/jobs/J1/rows.csv");
    EXPECT_FALSE(server.scenario().fetches[0].session.empty()) << "its own server gets the session";
}

// A result saved where the user chooses gets the user's umask, or keeps the mode of the file it
// replaces; one the designer downloads into its own folder to open it is the owner's alone.
TEST_F(ResultFileCopyOnServer, ASavedResultKeepsTheUmaskAndADownloadToOpenIsTheOwnersAlone) {
    // A new file gets 0666 less the umask: 022 leaves 0644 and 077 leaves 0600. A replaced file
    // keeps its 0660 under either umask. With ownerOnly the result is 0600, even where a file with
    // 0660 stood before.
    const struct {
        mode_t umask;
        bool replaced;
        bool ownerOnly;
        int expected;
    } rows[] = {
        {022, false, false, 0644}, {077, false, false, 0600}, {022, true, false, 0660}, {077, true, false, 0660},
        {022, false, true, 0600},  {077, false, true, 0600},  {022, true, true, 0600},  {077, true, true, 0600},
    };
    const std::string target = (m_temp.path() / "mode.csv").string();
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << row.umask << (row.replaced ? ", replaced" : ", new")
                                        << (row.ownerOnly ? ", to open" : ", saved as"));
        // Without this, a row meant to create a new file would find the one the row before left
        // behind.
        std::filesystem::remove(target);
        if (row.replaced) {
            std::ofstream(target) << "old";
            ::chmod(target.c_str(), 0660);
        }
        // The umask is set after the old file has been made, so it affects the copy alone, and the
        // scope puts it back at the end of each round.
        const kestrel::test::ScopedUmask mask(row.umask);
        jobresults::CopyResultFile(connection.get(), kestrel::WideString(widen(server.url("/jobs/J1/rows.csv")).c_str()),
                                   kestrel::WideString(widen(target).c_str()), row.ownerOnly);
        EXPECT_EQ(fileText(target), "a,b\n1,2\n");
        EXPECT_EQ(kestrel::test::modeOf(target), row.expected);
    }
}

TEST_F(ResultFileCopyOnServer, APathOrAnotherSchemeIsRefusedAndNothingIsWritten) {
    const std::string target = (m_temp.path() / "copy.txt").string();
    // A bare path, a Windows path whose drive letter looks like a scheme, and a real scheme other
    // than the server's are each refused with an exception.
    for (const char16_t* address : {u"/etc/passwd", u"C:\\results\\a.txt", u"file:///etc/passwd"}) {
        EXPECT_THROW(jobresults::CopyResultFile(connection.get(), kestrel::WideString(address),
                                                kestrel::WideString(widen(target).c_str()), false),
                     kestrel::Exception)
            << narrow(address);
    }
    // The refusal comes before the target is opened, so not even an empty file is left, and the
    // server sees no request.
    EXPECT_FALSE(std::ifstream(target).good());
    std::lock_guard<std::mutex> guard(server.stateLock());
    EXPECT_TRUE(server.scenario().fetches.empty());
}

// Both slashes and backslashes part the link, so "out/sub\log.txt" gives "log.txt". A last part
// that is empty, "." or ".." would name a folder instead of a file in it, so "result" takes its
// place.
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
