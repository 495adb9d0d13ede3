// Tests of the programs that a job runs on the client, against the stand-in: input and captured
// output, exit statuses through the shell, programs not waited for, the argument vector that no
// shell reads, the environment, and the failures sent to the job.
#include "connection/tests/DispatcherFixture.h"
#include "kestrel/BooleanValue.h"

namespace dispatchertest {
namespace {

class ClientProgram : public DispatcherTest {
protected:
    Properties program(const char16_t* commandLine) {
        Properties request = component();
        request->define(u"ClientRunProgram", u"", 0);
        request->define(u"CommandLine", commandLine, 0);
        return request;
    }
};

TEST_F(ClientProgram, InputGoesInAndOutputAndExitStatusComeBack) {
    Properties request = program(u"cat");
    request->define(u"Stdin", u"abc", 0);
    request->define(u"WaitForExit", kestrel::BooleanValue(true), 0);
    request->define(u"StdoutProperty", u"Out", 0);
    request->define(u"PropertyForExitStatus", u"Status", 0);
    EXPECT_EQ(serve(*request), 1);
    const Properties answer = onlySent("Component");
    EXPECT_EQ(textOf(*answer, u"Stdout"), "abc");
    EXPECT_EQ(textOf(*answer, u"ExitStatus"), "0");
    EXPECT_EQ(textOf(*answer, u"Stderr"), "<none>");
    EXPECT_EQ(textOf(*answer, u"Out"), "<none>") << "the names only switch the capture on";
}

TEST_F(ClientProgram, TheCommandInterpreterReadsTheLineAndItsExitStatusComesBack) {
    for (const char16_t* console : {u"Show", u"ShowAndKeepOpen", u"Hide"}) {
        SCOPED_TRACE(narrow(console));
        Properties request = program(u"echo oops >&2; exit 3");
        request->define(u"UseCommandInterpreter", kestrel::BooleanValue(true), 0);
        request->define(u"ConsoleMode", console, 0);
        request->define(u"WaitForExit", kestrel::BooleanValue(true), 0);
        request->define(u"StderrProperty", u"Err", 0);
        request->define(u"PropertyForExitStatus", u"Status", 0);
        EXPECT_EQ(serve(*request), 1);
        const Properties answer = onlySent("Component");
        EXPECT_EQ(textOf(*answer, u"ExitStatus"), "3");
        EXPECT_EQ(textOf(*answer, u"Stderr"), "oops\n");
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().jobDataPuts.clear();
    }
}

TEST_F(ClientProgram, AProgramNotWaitedForSendsTheComponentBackUnchanged) {
    const std::string marker = m_temp.pathOf("ran");
    Properties request = program(widen("sh -c \"sleep 0.2; touch '" + marker + "'\"").c_str());
    request->define(u"PropertyForExitStatus", u"Status", 0);
    request->define(u"StdoutProperty", u"Out", 0);
    const std::string asSent = xmlOf(*request);
    EXPECT_EQ(serve(*request), 1);
    const auto received = sent();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, "Component");
    EXPECT_EQ(received[0].second, asSent);
    EXPECT_FALSE(fs::exists(marker)) << "the dispatcher did not wait";
    for (int i = 0; i < 100 && !fs::exists(marker); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(fs::exists(marker));
}

// Waited for without captured output, the program's output is the client's own, and only the exit
// status comes back.
TEST_F(ClientProgram, WaitedForWithoutCaptureOnlyTheExitStatusComesBack) {
    Properties request = program(u"sh -c \"exit 5\"");
    request->define(u"WaitForExit", kestrel::BooleanValue(true), 0);
    request->define(u"PropertyForExitStatus", u"Status", 0);
    EXPECT_EQ(serve(*request), 1);
    const Properties answer = onlySent("Component");
    EXPECT_EQ(textOf(*answer, u"ExitStatus"), "5");
    EXPECT_EQ(textOf(*answer, u"Stdout"), "<none>");
}

// Without the command interpreter the words are the program's arguments as they stand: nothing in
// them is shell syntax.
TEST_F(ClientProgram, WithoutTheCommandInterpreterNoShellReadsTheLine) {
    Properties request = program(u"echo $HOME;id `id` \"a  b\" *");
    request->define(u"WaitForExit", kestrel::BooleanValue(true), 0);
    request->define(u"StdoutProperty", u"Out", 0);
    EXPECT_EQ(serve(*request), 1);
    EXPECT_EQ(textOf(*onlySent("Component"), u"Stdout"), "$HOME;id `id` a  b *\n");
}

TEST_F(ClientProgram, TheEnvironmentIsAddedToTheProgramsOwn) {
    Properties request = program(u"sh -c \"echo $FIRST-$SECOND\"");
    request->define(u"Environment", u"FIRST=one\nSECOND=two words\n", 0);
    request->define(u"WaitForExit", kestrel::BooleanValue(true), 0);
    request->define(u"StdoutProperty", u"Out", 0);
    EXPECT_EQ(serve(*request), 1);
    EXPECT_EQ(textOf(*onlySent("Component"), u"Stdout"), "one-two words\n");
}

TEST_F(ClientProgram, FailuresGoToTheJobAsErrors) {
    const struct {
        const char16_t* commandLine;  // null: no command line at all
        const char16_t* environment;
        const char* error;
    } cases[] = {
        {nullptr, u"", "Command Line is empty"},
        {u"", u"", "Command Line is empty"},
        {u"/no/such/program -x", u"", "Unable to start /no/such/program: "},
        {u"true", u"NOEQUALS", "Environment entry 'NOEQUALS' is not NAME=value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        Properties request = component();
        request->define(u"ClientRunProgram", u"", 0);
        if (c.commandLine != nullptr) {
            request->define(u"CommandLine", c.commandLine, 0);
        }
        request->define(u"Environment", c.environment, 0);
        EXPECT_EQ(serve(*request), 0);
        EXPECT_EQ(errorSent().substr(0, std::string(c.error).size()), c.error);
        std::lock_guard<std::mutex> guard(server->stateLock());
        server->scenario().jobDataPuts.clear();
    }
}

}  // namespace
}  // namespace dispatchertest
