// Tests of the designer's command line: option/value pairs, the server option and the usage errors.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CommandLine.h"
#include "kestrelCore/Exception.h"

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
