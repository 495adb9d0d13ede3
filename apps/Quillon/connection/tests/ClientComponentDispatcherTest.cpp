// Tests of CClientComponentDispatcher against the stand-in: temporary files, the requests it
// refuses, the names that cannot become folders, script components, the command line's first
// element and the origin that downloads send the session to.
#include "connection/model/ClientComponentDispatcher.h"

#include <sys/stat.h>

#include <regex>

#include "connection/tests/DispatcherFixture.h"
#include "connection/model/ServerOrigin.h"
#include "kestrel/StringArrayValue.h"

namespace dispatchertest {
namespace {

kestrel::StringArrayValue textsValue(std::initializer_list<const char16_t*> texts) {
    kestrel::StringArrayValue value;
    for (const char16_t* text : texts) {
        value.add(text);
    }
    return value;
}

// Everything the folder holds, as paths relative to it.
std::set<std::string> contentOf(const fs::path& folder) {
    std::set<std::string> found;
    if (fs::exists(folder)) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            found.insert(fs::relative(entry.path(), folder).string());
        }
    }
    return found;
}

TEST_F(DispatcherTest, TemporaryFilesComeBeforeADownloadAndLandInTheJobsFolder) {
    Properties request = component();
    request->define(u"ClientTempFiles", textsValue({u"First", u"Second"}), 0);
    request->define(u"DownloadToClient", u"", 0);
    EXPECT_EQ(serve(*request), 1);

    const Properties answer = onlySent("Component");
    const fs::path folder = m_root / "ann" / "J1";
    std::set<std::string> paths;
    for (const char16_t* name : {u"First", u"Second"}) {
        const std::string path = textOf(*answer, name);
        EXPECT_EQ(fs::path(path).parent_path(), folder) << path;
        EXPECT_EQ(fs::path(path).extension(), ".tmp") << path;
        struct stat status {};
        ASSERT_EQ(::lstat(path.c_str(), &status), 0) << path;
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        paths.insert(path);
    }
    EXPECT_EQ(paths.size(), 2u);
    EXPECT_EQ(textOf(*answer, u"ClientRunDirectory"), m_temp.pathOf("run"));
    EXPECT_TRUE(fs::is_directory(m_temp.pathOf("run")));
}

TEST_F(DispatcherTest, AnEmptyTemporaryFileListAnswersTrueAndSendsNothing) {
    Properties request = component();
    request->define(u"ClientTempFiles", kestrel::StringArrayValue(), 0);
    EXPECT_EQ(serve(*request), 1);
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(fs::exists(m_root / "ann"));
}

TEST_F(DispatcherTest, RequestsThatFailAreSentToTheJobAsErrors) {
    Properties noRunDirectory = newProperties();
    noRunDirectory->define(u"ClientTempFiles", textsValue({u"a"}), 0);
    EXPECT_EQ(serve(*noRunDirectory), 0);
    EXPECT_EQ(errorSent(),
              "Client incompatible with server: Could not find ClientRunDirectory parameter. Please upgrade your client "
              "to the latest version or contact HALCYRA Support for assistance.");
}

TEST_F(DispatcherTest, AJobWithoutAComponentOrWithBrokenXmlIsToldWhy) {
    start();
    EXPECT_EQ(dispatcher.RunClientComponent(*runner, *files, u"ann"), 0);
    EXPECT_EQ(errorSent(), "Client is unable to find Component Information run id: J1");
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().jobs["J1"].transfers["Component"] = "<vlt:data><vlt:proplist>";
        server->scenario().jobDataPuts.clear();
    }
    EXPECT_EQ(dispatcher.RunClientComponent(*runner, *files, u"ann"), 0);
    const std::string stack = textOf(*onlySent("Errors"), u"ErrorStack");
    EXPECT_NE(stack.find("Unable to create component from XML definition: "), std::string::npos) << stack;
}

// The user name and the job id become folders under the temporary root: a name that would reach
// another folder fails the request and nothing is made anywhere.
TEST_F(DispatcherTest, NamesThatWouldLeaveTheTemporaryRootFailAndMakeNothing) {
    const struct {
        const char* jobId;
        const char16_t* user;
    } cases[] = {
        {"../../x", u"ann"},  // the job id climbs out of the root
        {"..", u"ann"},       // the user's folder itself
        {".", u"ann"},
        {"a/b", u"ann"},      // a folder below another job's
        {"J1", u"../x"},      // the user name climbs out
        {"J1", u".."},
        {"J1", u""},          // the root itself
    };
    fs::create_directories(m_root);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.jobId) + " " + narrow(c.user));
        const std::set<std::string> before = contentOf(m_temp.path());
        Properties request = newProperties();
        request->define(u"ClientRunDirectory", widen(m_root.string()).c_str(), 0);
        request->define(u"ClientTempFiles", textsValue({u"a"}), 0);
        EXPECT_EQ(serve(*request, c.jobId, c.user), 0);
        {
            std::lock_guard<std::mutex> guard(server->stateLock());
            ASSERT_EQ(server->scenario().jobDataPuts.size(), 1u);
            EXPECT_EQ(server->scenario().jobDataPuts[0].name, "Errors");
            server->scenario().jobDataPuts.clear();
        }
        EXPECT_EQ(contentOf(m_temp.path()), before);
    }
}

TEST_F(DispatcherTest, AScriptComponentIsRefusedAndTheDispatcherGoesOn) {
    Properties script = component();
    script->define(u"ComponentID", u"4:17", 0);
    script->define(u"Script", u"MsgBox \"hi\"", 0);
    EXPECT_EQ(serve(*script), 0);
    EXPECT_EQ(errorSent(), "Script Runner error: Client-side script components are not supported on this platform");
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().jobDataPuts.clear();
    }
    Properties next = component();
    next->define(u"ClientTempFiles", textsValue({u"a"}), 0);
    EXPECT_EQ(serve(*next), 1);
    EXPECT_NE(textOf(*onlySent("Component"), u"a"), "<none>");
}

TEST(ScriptRunner, InitRefusesEveryKeyAndKeepsTheReasonByKeyIgnoringCase) {
    CScriptRunner runner;
    kestrel::WideString stack;
    EXPECT_FALSE(runner.GetErrorStack(u"Key", stack));
    EXPECT_FALSE(runner.Init(u"J1", u"Key", u"", false));
    ASSERT_TRUE(runner.GetErrorStack(u"kEY", stack));
    EXPECT_EQ(narrow(stack.c_str()).substr(0, narrow(stack.c_str()).find('\n')),
              "Client-side script components are not supported on this platform");
    EXPECT_NE(narrow(stack.c_str()).find("CScriptRunner::Init"), std::string::npos);
    EXPECT_FALSE(runner.GetErrorStack(u"other", stack));
}

TEST(ClientCommandLine, IsolateFirstElementSplitsOffTheProgram) {
    const struct {
        const char16_t* text;
        const char* first;
        const char* rest;
    } cases[] = {
        {u"prog a b", "prog", "a b"},                                   // the first blank splits
        {u"\"/opt/my tools/prog\"  -x \"y z\" ", "/opt/my tools/prog", "-x \"y z\""},  // quoted with blanks
        {u"\"/opt/my tools/prog -x", "/opt/my", "tools/prog -x"},      // no closing quote: the first blank
        {u"   \t prog   a  ", "prog", "a"},                             // leading blanks go, the rest trimmed
        {u"prog", "prog", ""},
        {u"\"\" rest", "", "rest"},
        {u"", "", ""},
    };
    for (const auto& c : cases) {
        kestrel::WideString first, rest;
        CClientComponentDispatcher::IsolateFirstElement(c.text, first, rest);
        EXPECT_EQ(narrow(first.c_str() != nullptr ? first.c_str() : u""), c.first) << narrow(c.text);
        EXPECT_EQ(narrow(rest.c_str() != nullptr ? rest.c_str() : u""), c.rest) << narrow(c.text);
    }
}

TEST(ClientCommandLine, WordsAreSplitAtBlanksAndQuotesGroupThem) {
    const std::vector<std::u16string> words = CClientComponentDispatcher::SplitWords(u" a  \"b c\" d\"e f\" $HOME * '' ");
    const std::vector<std::u16string> expected = {u"a", u"b c", u"de f", u"$HOME", u"*", u"''"};
    EXPECT_EQ(words, expected);
    EXPECT_TRUE(CClientComponentDispatcher::SplitWords(u"   ").empty());
    EXPECT_EQ(CClientComponentDispatcher::SplitWords(u"\"\"").size(), 1u);
}

TEST(ServerOrigin, OnlyTheSameSchemeHostAndPortAreTheServers) {
    const CServerOrigin origin(u"http://Server.example:8080/vlt/runner");
    const struct {
        const char16_t* address;
        bool same;
    } cases[] = {
        {u"http://server.EXAMPLE:8080/files/a.txt", true},             // letter case of the host aside
        {u"HTTP://server.example:8080", true},
        {u"https://server.example:8080/a", false},                      // another scheme
        {u"http://server.example:8081/a", false},                       // another port
        {u"http://server.example/a", false},                            // the default port is 80
        {u"http://other.example:8080/a", false},                        // another host
        {u"http://server.example:8080@other.example:8080/a", false},    // user information before the real host
        {u"http://other.example:8080/http://server.example:8080/", false},
        {u"/local/file", false},
        {u"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(origin.IsOriginOf(c.address), c.same) << narrow(c.address);
    }
    EXPECT_TRUE(CServerOrigin(u"https://h/").IsOriginOf(u"https://h:443/x"));
    EXPECT_TRUE(CServerOrigin(u"ftp://h/").IsEmpty());
    EXPECT_FALSE(CServerOrigin(u"not an address").IsOriginOf(u"not an address"));
}

}  // namespace
}  // namespace dispatchertest
