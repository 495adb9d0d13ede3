// Tests of the server connection dialog's OK rules, the login dialog's name split and the about box's
// location text.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/model/ServerDialogRules.h"
#include "dialogs/model/ServerLoginRules.h"

namespace {

// Each unit is cut down to one char, so this suits ASCII text only. A null or empty string gives
// an empty result.
std::string sdAscii(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* p = text.c_str(); p != nullptr && *p != 0; ++p) {
        out += static_cast<char>(*p);
    }
    return out;
}

// The counterpart of sdAscii, with the same limit to ASCII. The text must not be null, since the
// loop reads its first character at once.
kestrel::WideString sdW(const char* text) {
    kestrel::WideString out(u"");
    for (; *text != 0; ++text) {
        out += static_cast<char16_t>(*text);
    }
    return out;
}

// Records every endpoint tried; the one named by acceptAt answers.
class RecordingTester : public iServerEndpointTester {
public:
    // The endpoints in the order they were tried. The list is not emptied between calls, so a
    // tester reused for a second call keeps counting.
    std::vector<std::string> tried;
    // Zero-based position in tried of the attempt that succeeds. The default -1 refuses all of
    // them, because the position is at least 0 once the endpoint is recorded.
    int acceptAt = -1;
    bool TestAndRegisterConnection(const kestrel::WideString& endpoint, kestrel::WideString& error) override {
        tried.push_back(sdAscii(endpoint));
        // The error is numbered from 1 and is set even for the accepted attempt, so a test can
        // tell which attempt a message quotes and whether an error is left over after success.
        error = sdW(("refused " + std::to_string(tried.size())).c_str());
        return static_cast<int>(tried.size()) - 1 == acceptAt;
    }
};

}  // namespace

// The blanks around the host are dropped before the endpoints are built. The order of the ports
// matters as much as their number, since the first endpoint that answers is the one accepted.
TEST(ServerDialogRules, ABareHostIsTriedOnThreePortsAndTheMessageNamesTheFirst) {
    RecordingTester tester;
    kestrel::WideString accepted;
    kestrel::WideString message;
    EXPECT_EQ(ServerDialogRules::TryServerText(sdW("  srv "), sdW(""), true, tester, accepted, message),
              ServerDialogRules::OkOutcome::Unreachable);
    EXPECT_EQ(tester.tried, (std::vector<std::string>{"https://srv:9943/veltrane/locator",
                                                      "https://srv:443/veltrane/locator",
                                                      "https://srv:4443/veltrane/locator"}));
    const std::string text = sdAscii(message);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // message begins with this text.
    EXPECT_EQ(text.rfind("Unable to connect to the specified server srv\nSome possible causes are...\n", 0), 0u)
        << text;
    // The first attempt's error is the one quoted.
    EXPECT_NE(text.find("For reference, the soap protocol error is:\nrefused 1"), std::string::npos);
    EXPECT_TRUE(accepted.isEmpty());
}

// A port typed by the user replaces the list of ports, so both attempts go to the same address.
// The message names the server as it was typed, with its port.
TEST(ServerDialogRules, AHostWithItsOwnPortIsTriedTwiceAndTheSecondFormMayPass) {
    RecordingTester tester;
    kestrel::WideString accepted;
    kestrel::WideString message;
    ServerDialogRules::TryServerText(sdW("srv:1234"), sdW(""), true, tester, accepted, message);
    EXPECT_EQ(tester.tried, (std::vector<std::string>{"https://srv:1234/veltrane/locator",
                                                      "https://srv:1234/veltrane/locator"}));
    EXPECT_NE(sdAscii(message).find("server srv:1234\n"), std::string::npos);

    RecordingTester second;
    // Position 1 is the second attempt, which for a bare host is the one on port 443.
    second.acceptAt = 1;
    EXPECT_EQ(ServerDialogRules::TryServerText(sdW("srv"), sdW(""), true, second, accepted, message),
              ServerDialogRules::OkOutcome::Accepted);
    EXPECT_EQ(sdAscii(accepted), "https://srv:443/veltrane/locator");
    // The message still held the text of the failed call above, so a successful call has to empty
    // it.
    EXPECT_TRUE(message.isEmpty());
}

// The two refusals come before the tester is used, which is why tried is still empty after both
// calls.
TEST(ServerDialogRules, BlankTextAndTheCurrentServerAreRefusedBeforeAnyTest) {
    RecordingTester tester;
    kestrel::WideString accepted;
    kestrel::WideString message;
    EXPECT_EQ(ServerDialogRules::TryServerText(sdW(" \t "), sdW(""), false, tester, accepted, message),
              ServerDialogRules::OkOutcome::NoServerName);
    EXPECT_EQ(sdAscii(message), "No Server Name Found");
    // SRV is expanded to a full endpoint before it is compared with the current one, and the
    // comparison ignores case. The message keeps the case the user typed.
    EXPECT_EQ(ServerDialogRules::TryServerText(sdW("SRV"), sdW("https://srv:9943/veltrane/locator"), false, tester,
                                               accepted, message),
              ServerDialogRules::OkOutcome::AlreadyConnected);
    EXPECT_EQ(sdAscii(message), "Already connected to https://SRV:9943/veltrane/locator");
    EXPECT_TRUE(tester.tried.empty());
    // Allowed, the current server is tested like any other.
    tester.acceptAt = 0;
    // The refused calls recorded nothing, so position 0 is the first endpoint of this call.
    EXPECT_EQ(ServerDialogRules::TryServerText(sdW("srv"), sdW("https://srv:9943/veltrane/locator"), true, tester,
                                               accepted, message),
              ServerDialogRules::OkOutcome::Accepted);
}

// The verdict carries a pass flag, an action and a message. Action 1 goes with an unrestricted
// pass and action 2 with a restricted one; a refusal must give something other than 1.
TEST(ServerDialogRules, CompatibilityVerdictsByModeAndDownloads) {
    // Same version, compatible: passes in both modes.
    CompatibilityVerdict same = ServerDialogRules::CheckCompatibility(sdW(""), 1, 1, true, sdW("9.1"), sdW("9.1"),
                                                                      sdW("https://srv/inst"), true);
    EXPECT_TRUE(same.pass);
    EXPECT_EQ(same.action, 1);
    // Messages from the server pass unseen.
    EXPECT_TRUE(ServerDialogRules::CheckCompatibility(sdW("busy"), 2, 0, true, sdW("9.1"), sdW("9.9"), sdW(""), true).pass);
    // A client that must be updated: refused; the download is never made, its place is named.
    CompatibilityVerdict update = ServerDialogRules::CheckCompatibility(sdW(""), 2, 2, true, sdW("9.1"), sdW("10.2"),
                                                                        sdW("https://srv/inst"), true);
    EXPECT_FALSE(update.pass);
    EXPECT_NE(update.action, 1);
    EXPECT_NE(sdAscii(update.message).find("https://srv/inst"), std::string::npos);
    CompatibilityVerdict noDownloads = ServerDialogRules::CheckCompatibility(sdW(""), 2, 2, false, sdW("9.1"), sdW("10.2"),
                                                                             sdW("https://srv/inst"), true);
    // With downloads off the client is refused just the same, but the message leaves out the place
    // to download from.
    EXPECT_FALSE(noDownloads.pass);
    EXPECT_EQ(sdAscii(noDownloads.message).find("https://srv/inst"), std::string::npos);
    // Adding a database: a newer client on a server of major version 6 or more is restricted, and passes.
    CompatibilityVerdict restricted = ServerDialogRules::CheckCompatibility(sdW(""), 3, 0, true, sdW("9.1"), sdW("8.2"),
                                                                            sdW(""), false);
    EXPECT_TRUE(restricted.pass);
    EXPECT_EQ(restricted.action, 2);
}

// A stored message replaces the default text of state 5, as "bad password" does here. States 2 and
// 7 give an empty text even though something is stored.
TEST(ServerDialogRules, ConnectFailureTextByState) {
    struct Case { int state; const char* stored; const char* expected; };
    const Case cases[] = {
        {2, "ignored", ""},
        {3, "", "Failed to connect to server"},
        {4, "", "Server is not compatible with Quillon client"},
        {5, "", "Failed to log into server"},
        {6, "", "The current Quillon client is already connected to the server"},
        {5, "bad password", "bad password"},
        {7, "x", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sdAscii(ServerDialogRules::GetConnectFailureText(c.state, sdW(c.stored))), c.expected) << c.state;
    }
}

// Only the first delimiter separates the domain. In dom\sub/user the rest, sub/user, belongs to
// the user name, and its slash comes back as a backslash. Without a delimiter the whole name is
// the user and the domain is empty.
TEST(ServerLoginRules, NamesSplitAtTheFirstDelimiterOfEitherKind) {
    struct Case { const char* name; const char* domain; const char* user; };
    const Case cases[] = {
        {"dom\\user", "dom", "user"}, {"dom/user", "dom", "user"}, {"user", "", "user"},
        {"dom\\sub/user", "dom", "sub\\user"}, {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sdAscii(ServerLoginRules::GetDomainPart(sdW(c.name))), c.domain) << c.name;
        EXPECT_EQ(sdAscii(ServerLoginRules::GetUserPart(sdW(c.name))), c.user) << c.name;
    }
    // Joining uses the backslash, whichever delimiter was typed, and leaves it out when the domain
    // is empty.
    EXPECT_EQ(sdAscii(ServerLoginRules::JoinUserName(sdW("dom"), sdW("user"))), "dom\\user");
    EXPECT_EQ(sdAscii(ServerLoginRules::JoinUserName(sdW(""), sdW("user"))), "user");
    // The check returns the complaint itself, so an empty result means the name is accepted.
    EXPECT_EQ(sdAscii(ServerLoginRules::CheckUserName(sdW(""))), "Your username cannot be blank");
    EXPECT_TRUE(ServerLoginRules::CheckUserName(sdW("u")).isEmpty());
}

// The cases go down the order of precedence: a title hides the flag for all servers, and that flag
// hides the server's name.
TEST(ServerLoginRules, HeadingPrefersTheTitleThenAllServers) {
    EXPECT_EQ(sdAscii(ServerLoginRules::HeaderText(sdW("Session has expired"), true, sdW("srv"))), "Session has expired");
    EXPECT_EQ(sdAscii(ServerLoginRules::HeaderText(sdW(""), true, sdW("srv"))),
              "Update credentials for all connected servers");
    EXPECT_EQ(sdAscii(ServerLoginRules::HeaderText(sdW(""), false, sdW("srv:9943"))), "Login to server srv:9943");
}

TEST(ServerLoginRules, AboutLocationTexts) {
    struct Case { bool http; const char* root; const char* expected; };
    const Case cases[] = {
        {true, "srv:9944", "http://localhost:9944/"},
        {true, "https://srv:9943/", "https://srv:9943/"},
        {true, "http://srv:9944", "http://srv:9944/"},
        {true, "", "Undefined"},
        {true, "x", "Undefined"},
        {false, "https://srv", "Standalone configuration"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sdAscii(ServerLoginRules::AboutLocationText(c.http, sdW(c.root))), c.expected) << c.root;
    }
    // The four arguments are placed in the order locator, runner, XMLDB, file system. The tabs
    // belong to the expected text.
    EXPECT_EQ(sdAscii(ServerLoginRules::EndPointDataText(sdW("L"), sdW("R"), sdW("X"), sdW("F"))),
              "End Point Data\n\nLocator:\t\tL\nRunner (primary):\tR\nXMLDB:\t\tX\nFile System:\tF");
}
