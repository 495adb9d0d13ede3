// Tests of the designer's command line: option/value pairs, the server option and the usage errors.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/model/CommandLine.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/ArgumentBlock.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

std::vector<kestrel::WideString> args(std::initializer_list<const char16_t*> texts) {
    std::vector<kestrel::WideString> out;
    for (const char16_t* t : texts) {
        out.emplace_back(t);
    }
    return out;
}

std::string utf8(const kestrel::WideString& text) {
    std::string out;
    for (std::uint32_t i = 0; i < text.getLength(); ++i) {
        out += static_cast<char>(text.c_str()[i] < 0x80 ? text.c_str()[i] : '?');
    }
    return out;
}

// The error text of reading the command line, or "" when it reads.
std::string readError(std::initializer_list<const char16_t*> texts) {
    try {
        QuillonCommandLine::Read(CQNCommandLineInfo::Parse(args(texts)));
        return "";
    } catch (kestrel::Exception& e) {
        return utf8(kestrel::WideString(e.getErrorMessageBlock(u"\n")));
    }
}

}  // namespace

TEST(CQNCommandLineInfo, PairsOptionsWithTheValuesThatFollowThem) {
    const CQNCommandLineInfo info =
        CQNCommandLineInfo::Parse(args({u"loose", u"-server", u"h:1", u"-SPNEGO", u"-c1", u"/p/a.xml", u"extra"}));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"", "loose"}, {"server", "h:1"}, {"SPNEGO", ""}, {"c1", "/p/a.xml"}, {"", "extra"}};
    ASSERT_EQ(info.GetCount(), expected.size());
    kestrel::WideString name;
    kestrel::WideString value;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(info.GetOption(i, name, value));
        EXPECT_EQ(utf8(name), expected[i].first) << i;
        EXPECT_EQ(utf8(value), expected[i].second) << i;
    }
    EXPECT_FALSE(info.GetOption(expected.size(), name, value));
    EXPECT_TRUE(info.HasOption(u"spnego"));
    EXPECT_FALSE(info.HasOption(u"protocol"));
}

TEST(QuillonCommandLine, TheServerOptionGivesTheLocatorEndpoint) {
    struct Case {
        const char16_t* server;
        const char* endpoint;
    };
    const Case cases[] = {
        {u"127.0.0.1:8443", "https://127.0.0.1:8443/veltrane/locator"},   // host and port
        {u"vltserver", "https://vltserver:9943/veltrane/locator"},        // no port: the default secure port
        {u"h:1", "https://h:1/veltrane/locator"},                         // lowest port
        {u"h:65535", "https://h:65535/veltrane/locator"},                 // highest port
        {u"http://h:8080", "http://h:8080/veltrane/locator"},             // a plain HTTP identity
        {u"https://h:9/other/locator", "https://h:9/other/locator"},      // a whole endpoint, as it is
    };
    for (const Case& c : cases) {
        const QuillonCommandLine line =
            QuillonCommandLine::Read(CQNCommandLineInfo::Parse(args({u"-server", c.server})));
        EXPECT_EQ(utf8(line.serverEndpoint), c.endpoint);
        EXPECT_EQ(line.server, c.server);
    }
    EXPECT_TRUE(QuillonCommandLine::Read(CQNCommandLineInfo::Parse({})).serverEndpoint.isEmpty());
}

TEST(QuillonCommandLine, BadCommandLinesGiveTheirReasonAndTheUsage) {
    struct Case {
        std::initializer_list<const char16_t*> arguments;
        const char* reason;  // the first line of the error
    };
    const Case cases[] = {
        {{u"-server", u"h:0"}, "Invalid server 'h:0': the port must be a number from 1 to 65535"},
        {{u"-server", u"h:65536"}, "Invalid server 'h:65536': the port must be a number from 1 to 65535"},
        {{u"-server", u"h:"}, "Invalid server 'h:': the port must be a number from 1 to 65535"},
        {{u"-server", u"h:8o"}, "Invalid server 'h:8o': the port must be a number from 1 to 65535"},
        {{u"-server", u"h:-1"}, "Invalid server 'h:-1': the port must be a number from 1 to 65535"},
        {{u"-server", u":8443"}, "Invalid server ':8443': it names no host"},
        {{u"-server", u"http://:80"}, "Invalid server 'http://:80': it names no host"},
        // the option without its value
        {{u"-server"}, "Invalid server '': it names no host"},
        {{u"-server", u"a b:1"}, "Invalid server 'a b:1': it is not a host name with an optional port"},
        // option names are compared exactly
        {{u"-Server", u"h:1"}, "Invalid option: 'Server'"},
        // a bare value and "?" give the usage alone
        {{u"Demo.xml"}, "Usage:"},
        {{u"-?"}, "Usage:"},
    };
    for (const Case& c : cases) {
        const std::string error = readError(c.arguments);
        EXPECT_EQ(error.substr(0, error.find('\n')), c.reason);
        EXPECT_NE(error.find("Usage:\n  Quillon.exe [-server <host[:port]>]"), std::string::npos) << error;
    }
}

TEST(QuillonCommandLine, TheUsageTextIsItsGoldenForm) {
    EXPECT_EQ(kestrel::test::raised([] { QuillonCommandLine::Read(CQNCommandLineInfo::Parse(args({u"-bogus"}))); }),
              "Invalid option: 'bogus'\n"
              "Usage:\n"
              "  Quillon.exe [-server <host[:port]>] [-protocol <name>]\n\n"
              "    -server <host[:port]>:  Connect the client to this server and port.\n"
              "              (Default behavior is to log in to the server last accessed)\n\n"
              "    -protocol <protocol-name>:  The protocol to open once connected to the server\n"
              "              (Default behavior is to open a new protocol)\n"
              "    -c1 <protocol-filename> -c2 <protocol-filename-2>:  Two protocol XML files or URLs to compare.  "
              "Both -c1 and -c2 must be specified.\n"
              "              Still requires a valid connection to a server.\n"
              "    -passport <passport Hostname> -castgc <CASTGC cookie value>:  Authenticate to the Quillon server "
              "via Trivault using the provided CASTGC value\n"
              "              requires that the Quillon server is configured for Trivault authentication.\n");
}

TEST(QuillonCommandLine, EachOptionIsTakenAndPairsMustBeComplete) {
    const QuillonCommandLine line = QuillonCommandLine::Read(
        CQNCommandLineInfo::Parse(args({u"-C1", u"a.xml", u"-c2", u"/p/b.xml", u"-protocol", u"Protocols\\X",
                                        u"-spnego", u"-CASTGC", u"T", u"-PASSPORT", u"sso", u"-unregister"})),
        kestrel::WideString(u"/work/here"));
    EXPECT_EQ(utf8(line.compare1), "/work/here/a.xml");  // relative: against the current folder
    EXPECT_EQ(utf8(line.compare2), "/p/b.xml");          // absolute: as it is
    EXPECT_EQ(utf8(line.protocol), "Protocols\\X");
    EXPECT_TRUE(line.spnego);
    EXPECT_EQ(utf8(line.castgc), "T");
    EXPECT_EQ(utf8(line.passport), "sso");
    EXPECT_EQ(line.registerChoice, QuillonCommandLine::Unregister);
    EXPECT_FALSE(line.logOnTest);

    struct Case {
        std::initializer_list<const char16_t*> arguments;
        const char* firstLine;
    };
    const Case cases[] = {
        {{u"-c1", u"a"}, "You must specify both -c1 and -c2 to compare protocols"},
        {{u"-c2", u"a"}, "You must specify both -c1 and -c2 to compare protocols"},
        {{u"-castgc", u"T"}, "You must specify both -CASTGC and -passport to authenticate with a CASTGC to a Trivault server"},
        // exact names
        {{u"-Protocol", u"x"}, "Invalid option: 'Protocol'"},
        {{u"-Register"}, "Invalid option: 'Register'"},
        // an invalid option before the log-on test is still invalid
        {{u"-bogus", u"-authenztest"}, "Invalid option: 'bogus'"},
    };
    for (const Case& c : cases) {
        const std::string error = readError(c.arguments);
        EXPECT_EQ(error.substr(0, error.find('\n')), c.firstLine);
        EXPECT_NE(error.find("\nUsage:\n"), std::string::npos) << error;
    }
    // the log-on test ends the reading: what follows is the test's
    const QuillonCommandLine test =
        QuillonCommandLine::Read(CQNCommandLineInfo::Parse(args({u"-authenztest", u"-bogus", u"-user", u"u"})));
    EXPECT_TRUE(test.logOnTest);
    EXPECT_EQ(QuillonCommandLine::Read(CQNCommandLineInfo::Parse(args({u"-register"}))).registerChoice,
              QuillonCommandLine::Register);
}

TEST(QuillonCommandLine, ALinkDecodesItsArgumentsButMayNotRunTheTestOrRegister) {
    const CQNCommandLineInfo info = CQNCommandLineInfo::Parse(args({u"-uri", u"-protocol%20\"Protocols\\My%20Flow\""}));
    EXPECT_TRUE(info.IsFromLink());
    const QuillonCommandLine line = QuillonCommandLine::Read(info);
    EXPECT_EQ(utf8(line.protocol), "Protocols\\My Flow");

    EXPECT_EQ(readError({u"-uri", u"x%20-register"}).substr(0, 27), "Invalid option: 'register'\n");
    EXPECT_EQ(readError({u"-uri", u"x%20-authenztest%20-output%20/etc/x"}).substr(0, 30),
              "Invalid option: 'authenztest'\n");
    // given plainly, they are taken
    EXPECT_FALSE(CQNCommandLineInfo::Parse(args({u"-register"})).IsFromLink());
}

// The arguments as the kernel lays them out, one block of texts each ended by a zero byte, which is
// what other users read in /proc/<pid>/cmdline: the password is gone from the block, every other
// byte stays, and the copy the designer goes on with keeps everything.
TEST(QuillonCommandLine, TakingTheArgumentsBlanksThePasswordInTheProcesssOwnBlock) {
    const std::vector<std::string> texts = {"quillon", "-authenztest", "-password", "s3cret",    "-user",
                                            "u",       "-password",    "",          "-password"};
    kestrel::test::ArgumentBlock block(texts);
    std::string expected = block.bytes();
    expected.replace(expected.find("s3cret"), 6, std::string(6, '\0'));
    const std::vector<std::string> taken = TakeProgramArguments(block.argc(), block.argv());
    EXPECT_EQ(taken, texts);
    EXPECT_EQ(block.bytes(), expected) << "only the password's bytes change; the last -password has no value to blank";
}
