// The runner's command line: pairs, the option loop, the setting options and the usage text.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CadenceText.h"
#include "CommandLine.h"
#include "SettingOptions.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/ArgumentBlock.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "TestFiles.h"

namespace {

using cadence::utf8;

struct Outcome {
    bool run = false;
    std::string output;
    std::string thrown;
    cadence::RunSettings settings;
};

Outcome parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "cadence");
    std::vector<const char*> argv;
    for (const std::string& a : arguments) {
        argv.push_back(a.c_str());
    }
    Outcome outcome;
    std::ostringstream out;
    try {
        const cadence::CParseCmdLine line(static_cast<int>(argv.size()), argv.data());
        outcome.run = cadence::ApplyOptions(line, outcome.settings, out);
    } catch (kestrel::Exception& e) {
        outcome.thrown = utf8(e.getErrorMessageBlock(u"\n"));
    }
    outcome.output = out.str();
    return outcome;
}

using cadence_test::usage;

std::string joined(const kestrel::Array<kestrel::WideString>& texts) {
    std::string out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out += (i > 0 ? "|" : "") + utf8(texts[i]);
    }
    return out;
}

TEST(CadenceUsage, IsTheSixtyTwoLinesOfTheGoldenFile) {
    std::ostringstream out;
    cadence::PrintUsage(out);
    const std::string text = out.str();
    EXPECT_EQ(text, usage());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 62);
    std::ostringstream headed;
    cadence::PrintUsage(headed, u"D");
    EXPECT_EQ(headed.str(), "Illegal argument: D\n" + usage());
}

// Command lines that end in the usage text instead of a run.
TEST(CadenceOptions, HelpAndUnknownOptionsPrintTheUsage) {
    const struct {
        std::vector<std::string> arguments;
        std::string heading;  // before the usage lines
    } cases[] = {
        {{"-h"}, ""},                                // help
        {{"-?"}, ""},                                // help
        {{"/h"}, ""},                                // a slash is a hyphen
        {{"-D", "x=1"}, "Illegal argument: D\n"},    // names are case-sensitive
        {{"x.xml", "-nope"}, "Illegal argument: nope\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = parse(c.arguments);
        EXPECT_FALSE(o.run) << c.arguments[0];
        EXPECT_EQ(o.output, c.heading + usage()) << c.arguments[0];
    }
}

TEST(CadenceOptions, TheLoopFillsTheRunSettings) {
    const Outcome o = parse({"first", "-server", "host:1", "/p", "a=1", "second", "-user", "ann", "-password", "pw",
                             "-sid", "S", "-polltime", " 250", "-results", "out.xml", "-gui", "5", "-SPNEGO"});
    ASSERT_TRUE(o.run) << o.output << o.thrown;
    EXPECT_EQ(utf8(o.settings.protocolName), "second");  // the last positional argument wins
    EXPECT_EQ(utf8(o.settings.server), "host:1");
    EXPECT_EQ(joined(o.settings.paramNames), "a");
    EXPECT_EQ(utf8(o.settings.user), "ann");
    EXPECT_EQ(utf8(o.settings.password), "pw");
    EXPECT_EQ(utf8(o.settings.sessionId), "S");
    EXPECT_EQ(o.settings.pollTime, 250);
    EXPECT_TRUE(o.settings.results);
    EXPECT_EQ(utf8(o.settings.resultsPath), "out.xml");
    EXPECT_EQ(utf8(parse({"P", "-results", "/tmp/out.xml"}).settings.resultsPath), "/tmp/out.xml");
    EXPECT_TRUE(o.settings.gui);
    EXPECT_EQ(o.settings.closingDelay, 5);
    EXPECT_TRUE(o.settings.integrated);
    EXPECT_FALSE(o.settings.exitAfterLaunch);
    EXPECT_EQ(o.settings.releaseDelay, -1);
}

// Options whose value is optional or read as a number.
TEST(CadenceOptions, OptionalValuesAndNumbers) {
    const struct {
        std::vector<std::string> arguments;
        std::string protocol;
        int pollTime, releaseDelay, closingDelay;
        bool gui, exitAfterLaunch, anonymous;
    } cases[] = {
        {{"P"}, "P", 100, -1, -1, false, false, false},                                 // defaults
        {{"P", "-polltime"}, "P", 0, -1, -1, false, false, false},                      // no value polls without pause
        {{"P", "-polltime", "soon"}, "P", 0, -1, -1, false, false, false},              // not a number reads 0
        {{"P", "-exitAfterLaunch"}, "P", 100, 10, -1, false, true, false},              // default release delay
        {{"P", "-exitAfterLaunch", "0"}, "P", 100, 0, -1, false, true, false},
        {{"P", "-gui"}, "P", 100, -1, -1, true, false, false},                          // waits for Enter
        {{"-gui", "P"}, "", 100, -1, 0, true, false, false},                            // the name is gui's value
        {{"-anonymous", "P"}, "P", 100, -1, -1, false, false, true},                   // the name follows anonymous
        {{"P", "-server", "-polltime", "5"}, "P", 5, -1, -1, false, false, false},     // -server without value
        {{"/tmp/P.xml", "/polltime", "7"}, "/tmp/P.xml", 7, -1, -1, false, false, false},  // a path is no option
    };
    for (const auto& c : cases) {
        const Outcome o = parse(c.arguments);
        const std::string row = c.arguments.back();
        ASSERT_TRUE(o.run) << row;
        EXPECT_EQ(utf8(o.settings.protocolName), c.protocol) << row;
        EXPECT_EQ(o.settings.pollTime, c.pollTime) << row;
        EXPECT_EQ(o.settings.releaseDelay, c.releaseDelay) << row;
        EXPECT_EQ(o.settings.closingDelay, c.closingDelay) << row;
        EXPECT_EQ(o.settings.gui, c.gui) << row;
        EXPECT_EQ(o.settings.exitAfterLaunch, c.exitAfterLaunch) << row;
        EXPECT_EQ(o.settings.anonymous, c.anonymous) << row;
        EXPECT_TRUE(o.settings.server.isEmpty()) << row;
    }
}

TEST(CadenceOptions, SettingOptionsKeepOrderAndTrimOnlyParameters) {
    const Outcome o = parse({"P", "-d", "Verbose=True", "-d", "Verbose=False", "-d", " a = b ", "-d", "=x", "-p",
                             " a = b ", "-p", "c=d=e", "-P", "AssayIDs=FR456,FR789,FS2003", "-P",
                             "q=\"x,y\",z"});
    ASSERT_TRUE(o.run) << o.output << o.thrown;
    EXPECT_EQ(joined(o.settings.globalNames), "Verbose|Verbose| a |");
    EXPECT_EQ(joined(o.settings.globalValues), "True|False| b |x");
    EXPECT_EQ(joined(o.settings.paramNames), "a|c");
    EXPECT_EQ(joined(o.settings.paramValues), "b|d=e");
    EXPECT_EQ(joined(o.settings.arrayNames), "AssayIDs|q");
    ASSERT_EQ(o.settings.arrayValues.size(), 2u);
    EXPECT_EQ(joined(o.settings.arrayValues[0]), "FR456|FR789|FS2003");
    EXPECT_EQ(joined(o.settings.arrayValues[1]), "x,y|z");
}

// Malformed settings print the usage headed by the format message and throw that message alone.
TEST(CadenceOptions, MalformedSettingsPrintTheUsageAndThrow) {
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"P", "-p", "=x"}, "Expecting format 'param=value': =x"},         // "=" first
        {{"P", "-p", "ab"}, "Expecting format 'param=value': ab"},         // no "="
        {{"P", "-p"}, "Expecting format 'param=value': "},                 // empty
        {{"P", "-P", "=a,b"}, "Expecting format 'param=value': =a,b"},
        {{"P", "-d", "x"}, "Expecting format 'globalparam=value': x"},
        {{"P", "-d"}, "Expecting format 'globalparam=value': "},
    };
    for (const auto& c : cases) {
        const Outcome o = parse(c.arguments);
        EXPECT_EQ(o.thrown, c.message);
        EXPECT_EQ(o.output, "Illegal argument: " + c.message + "\n" + usage());
    }
}

TEST(CadenceOptions, ProtocolFileNames) {
    const struct {
        const char16_t* name;
        bool file;
    } cases[] = {
        {u"Demo.xml", true},
        {u"dir/Demo.qnxml", true},
        {u"Demo.XML", false},             // case counts: a database path
        {u".xml", false},                 // the dot is the first character
        {u"Dump Data", false},
        {u"Protocols/Examples3/Dump Data", false},
        {u"a.xml.gz", false},
        {u"a.b.xml", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cadence::IsProtocolFileName(c.name), c.file) << utf8(c.name);
    }
}

TEST(CadenceOptions, PasswordArgumentsAreBlankedInPlace) {
    std::string program = "cadence", option = "-password", secret = "s3cret", other = "/password", second = "x",
                last = "-password";
    std::vector<char*> argv = {program.data(), option.data(), secret.data(), other.data(), second.data(),
                               last.data()};
    cadence::BlankPasswordArguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(std::string(secret.c_str()), "");
    EXPECT_EQ(secret.size(), 6u);
    EXPECT_EQ(std::string(second.c_str()), "");
    EXPECT_EQ(std::string(last.c_str()), "-password");
}

// The arguments as the kernel lays them out, one block of texts each ended by a zero byte, which is
// what other users read in /proc/<pid>/cmdline: after the program's first step the passwords are
// gone from the block, and the copy it parses keeps them.
TEST(CadenceOptions, TakingTheArgumentsBlanksThePasswordsInTheProcesssOwnBlock) {
    const std::vector<std::string> texts = {"cadence", "Demo.xml", "-password", "s3cret", "-pwd:hunter2x", "-user", "ann"};
    kestrel::test::ArgumentBlock block(texts);
    const std::size_t size = block.bytes().size();
    const std::vector<std::string> taken = cadence::TakeArguments(block.argc(), block.argv());
    EXPECT_EQ(taken, texts);
    EXPECT_EQ(block.bytes().size(), size);
    EXPECT_EQ(block.bytes().find("s3cret"), std::string::npos);
    EXPECT_EQ(block.bytes().find("hunter2x"), std::string::npos);
    EXPECT_NE(block.bytes().find("-pwd:"), std::string::npos);
    EXPECT_NE(block.bytes().find("ann"), std::string::npos);
}

// Every allocation of parsing a command line may fail: each pass ends in a clean error and keeps
// nothing.
TEST(CadenceOptions, ParsingUnderFailingAllocations) {
    const char* const argv[] = {"cadence", "Demo.xml", "-p", " a = b ", "-d", "Verbose=True", "-d", "Verbose=False",
                                "/server", "host:1", "-results", "/tmp/out.xml", "-gui", "3"};
    const std::uint64_t made = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        cadence::RunSettings settings;
        std::ostringstream out;
        run([&] {
            const cadence::CParseCmdLine line(static_cast<int>(std::size(argv)), argv);
            cadence::ApplyOptions(line, settings, out);
        });
    });
    EXPECT_GT(made, 10u);
}

}  // namespace
