// Tests of zqProcess: the child's pipes, its exit status and environment, and the argument vector
// that no shell reads.
#include "zqcore/Process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

TEST(Process, ExchangeDataRoundTripsThroughCatAndCarriesMoreThanAPipeHolds) {
    // More than a pipe's buffer each way: a child that writes before it has read everything must
    // not block the exchange.
    std::string input;
    for (int i = 0; input.size() < 300000; ++i) {
        input += "line " + std::to_string(i) + "\n";
    }
    zqProcess cat({u"cat"});
    cat.StartProcess();
    EXPECT_TRUE(cat.IsRunning());
    std::string output, error;
    EXPECT_EQ(cat.ExchangeData(input, output, error), 0);
    EXPECT_EQ(output, input);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(cat.IsRunning());
    EXPECT_EQ(cat.GetExitStatus(), 0);
}

TEST(Process, ReportsExitStatusErrorOutputAndAppendedEnvironment) {
    zqProcess shell = zqProcess::ShellCommand(u"echo \"$ZQ_EXTRA\"; echo oops >&2; exit 3");
    shell.AddEnvironment(u"ZQ_EXTRA", u"appended \u00E9");
    shell.StartProcess();
    std::string output, error;
    EXPECT_EQ(shell.ExchangeData("", output, error), 3);
    EXPECT_EQ(output, "appended \xC3\xA9\n");
    EXPECT_EQ(error, "oops\n");
}

TEST(Process, AppendedVariableReplacesOneTheProcessHas) {
    zqProcess shell = zqProcess::ShellCommand(u"echo \"$HOME\"");
    shell.AddEnvironment(u"HOME", u"/elsewhere");
    shell.StartProcess();
    std::string output, error;
    shell.ExchangeData("", output, error);
    EXPECT_EQ(output, "/elsewhere\n");
}

TEST(Process, ArgumentVectorIsNeverReadByAShell) {
    kestrel::WideString output, error;
    EXPECT_EQ(zqProcess::SimpleExec({u"echo", u"a; exit 7", u"$(id)"}, output, error), 0);
    EXPECT_EQ(kestrel::test::narrow(output.c_str()), "a; exit 7 $(id)\n");
}

TEST(Process, SignalEndsWith128PlusSignal) {
    zqProcess shell = zqProcess::ShellCommand(u"kill -9 $$");
    shell.StartProcess();
    EXPECT_EQ(shell.WaitForExit(), 128 + 9);
}

TEST(Process, ChildThatIgnoresItsInputEndsTheExchangeWithoutSigpipe) {
    zqProcess child({u"true"});
    child.StartProcess();
    std::string output, error;
    EXPECT_EQ(child.ExchangeData(std::string(1 << 20, 'x'), output, error), 0);
}

// A child that does not end with its input: dropping it must not hold up the owner (the test run
// would hang here).
TEST(Process, DroppingARunningChildDoesNotWaitForIt) {
    zqProcess sleeper({u"sleep", u"60"});
    sleeper.StartProcess();
    EXPECT_TRUE(sleeper.IsRunning());
}

// A program started for the user writes where this process writes, never into a pipe that nobody
// reads (more than a pipe holds would block it), and reads nothing.
TEST(Process, InheritedOutputGoesToThisProcessAndInputIsEmpty) {
    kestrel::test::TempFolder folder;
    const std::string captured = folder.pathOf("out.txt");
    std::fflush(stdout);
    const int saved = ::dup(1);
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, 1);
    ::close(file);
    zqProcess child = zqProcess::ShellCommand(u"head -c 100000 /dev/zero | tr '\\0' x; cat; echo end");
    child.InheritStandardOutput();
    child.StartProcess();
    std::string output, error;
    const int status = child.ExchangeData("ignored", output, error);
    ::dup2(saved, 1);
    ::close(saved);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "");
    std::ifstream in(captured);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), std::string(100000, 'x') + "end\n");
}

TEST(Process, FailuresToStartThrowAndExchangeNeedsAStart) {
    zqProcess missing({u"/no/such/program"});
    EXPECT_THROW(missing.StartProcess(), kestrel::Exception);
    EXPECT_FALSE(missing.IsRunning());
    std::string output, error;
    EXPECT_THROW(missing.ExchangeData("", output, error), kestrel::Exception);
    EXPECT_EQ(missing.WaitForExit(), -1);

    zqProcess twice({u"true"});
    twice.StartProcess();
    EXPECT_THROW(twice.StartProcess(), kestrel::Exception);
}

}  // namespace
