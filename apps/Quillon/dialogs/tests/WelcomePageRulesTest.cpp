// Tests of the welcome page's rules: link actions and messages, the what's-new document of a
// server version and the recent protocols sent to the page.
#include <string>

#include <gtest/gtest.h>

#include "dialogs/model/WelcomePageRules.h"
#include "kestrelCore/Exception.h"

namespace {

// Narrows each unit with a plain cast, so it suits ASCII text only. A null buffer comes out as an
// empty string, which lets a result without text be compared with "".
std::string welcomeAscii(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* p = text.c_str(); p != nullptr && *p != 0; ++p) {
        out += static_cast<char>(*p);
    }
    return out;
}

// Widens byte by byte and reads the first byte at once, so text must not be null. Bytes outside
// ASCII would not be decoded.
kestrel::WideString welcomeWide(const char* text) {
    kestrel::WideString out(u"");
    for (; *text != 0; ++text) {
        out += static_cast<char16_t>(*text);
    }
    return out;
}

// Turns a thrown kestrel::Exception into its message text. A call that does not throw yields "no
// failure", which contains none of the fragments the tests search for, so a missing exception
// fails the check and shows up in its output. Exceptions of other types pass through.
template <class Call>
std::string welcomeFailureOf(Call call) {
    try {
        call();
    } catch (kestrel::Exception& e) {
        return e.getCharErrorMessageBlock("|");
    }
    return "no failure";
}

}  // namespace

TEST(WelcomePageRules, LinkActionsAreTrimmedAndFolded) {
    using welcomepage::Action;
    struct Case {
        const char* value;
        Action action;
        const char* topic;
    };
    const Case cases[] = {
        {"NewProtocol", Action::NewProtocol, nullptr},
        {"  newprotocol ", Action::NewProtocol, nullptr},
        {"EXAMPLEPROTOCOL", Action::ExampleProtocol, nullptr},
        {"OnlineHelp", Action::OnlineHelp, nullptr},
        {"WhatsNew", Action::WhatsNew, nullptr},
        {"Help_GettingStarted", Action::HelpTopic, "user\\getstart\\getstart_intro.htm"},
        {"help_tutorials", Action::HelpTopic, "user\\getstart\\getstart_intro.htm"},
        {"Help_KestrelScriptOverview", Action::HelpTopic, "user\\kscript\\kscript_overview.htm"},
        {"ShowHideWelcomePage", Action::ShowHideWelcomePage, nullptr},
        {"", Action::None, nullptr},
        {"   ", Action::None, nullptr},
    };
    for (const Case& c : cases) {
        const welcomepage::LinkAction decided = welcomepage::DecideLinkAction(welcomeWide(c.value).c_str());
        EXPECT_EQ(decided.action, c.action) << c.value;
        // A null topic becomes "none" on both sides, because a std::string must not be built from
        // a null pointer. A missing topic then reads as a plain mismatch.
        EXPECT_EQ(decided.topic == nullptr ? std::string("none") : welcomeAscii(kestrel::WideString(decided.topic)),
                  c.topic == nullptr ? std::string("none") : std::string(c.topic))
            << c.value;
    }
    // Null counts as no action, like the blank rows above, while a name that is neither blank nor
    // known throws with the name in its text.
    EXPECT_EQ(welcomepage::DecideLinkAction(nullptr).action, Action::None);
    const std::string failure = welcomeFailureOf([] { welcomepage::DecideLinkAction(u"Frobnicate"); });
    EXPECT_NE(failure.find("Link action Frobnicate in Welcome Page"), std::string::npos) << failure;
    EXPECT_NE(failure.find("ProcessLinkAction"), std::string::npos) << failure;
}

TEST(WelcomePageRules, WhatsNewFollowsTheServerVersion) {
    struct Case {
        const char* version;
        const char* document;
    };
    // The parts compare as numbers: 8.10 gets the later document because 10 is above 5, although
    // "10" sorts before "5" as text. 8.1.2 still shares the document of 8.5, and 8.0, a bare 8 and
    // anything older get an empty result.
    const Case cases[] = {
        {"8.5", "veltrane/docs/web/docs/pdfs/relnotes_85.pdf"},
        {"8.1.2", "veltrane/docs/web/docs/pdfs/relnotes_85.pdf"},
        {"8.10", "user\\intro\\whats_new_quillon.htm"},
        {"8.9", "user\\intro\\whats_new_quillon.htm"},
        {"8.0", ""},
        {"8", ""},
        {"7.5", ""},
        {"9.0", "user\\intro\\whats_new_quillon.htm"},
        {"20.1.0.2300", "user\\intro\\whats_new_quillon.htm"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(welcomeAscii(welcomepage::WhatsNewDocument(welcomeWide(c.version).c_str())), c.document) << c.version;
    }
    EXPECT_EQ(welcomeAscii(welcomepage::WhatsNewNotAvailable(u"host:9944", u"7.5")),
              "The What's New document is not available on server host:9944 (Version: 7.5).");
}

TEST(WelcomePageRules, RecentProtocolMessages) {
    // The page counts from one and the result from zero, so MRU-2 gives 1. Numbers below one
    // collapse to -1: MRU--3 gives -1, not -4.
    EXPECT_EQ(welcomepage::RecentProtocolOfMessage(u"MRU-2"), 1);
    EXPECT_EQ(welcomepage::RecentProtocolOfMessage(u"mru- 1 "), 0);
    EXPECT_EQ(welcomepage::RecentProtocolOfMessage(u"MRU-0"), -1);
    EXPECT_EQ(welcomepage::RecentProtocolOfMessage(u"MRU--3"), -1);
    // Without a number after the prefix, or without the prefix, the message is refused by an
    // exception instead of -1.
    for (const char16_t* refused : {u"MRU-", u"Other", u""}) {
        const std::string failure = welcomeFailureOf([&] { welcomepage::RecentProtocolOfMessage(refused); });
        EXPECT_NE(failure.find("is currently not handled. Please report this message to"), std::string::npos)
            << failure;
        EXPECT_NE(failure.find("ProcessLinkMessage"), std::string::npos) << failure;
    }
}

TEST(WelcomePageRules, AtMostFourRecentProtocolsGoToThePage) {
    kestrel::Array<kestrel::WideString> six;
    for (const char* path : {"A\\p1", "A\\p2", "B\\p3", "B\\p4", "C\\p5", "C\\p6"}) {
        six.add(welcomeWide(path));
    }
    // The call also changes its argument: six shrinks from six entries to four. The result holds
    // the count first, then the paths joined by semicolons in their old order.
    const std::vector<kestrel::WideString> sent = welcomepage::UpdateRecentArguments(six);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(welcomeAscii(sent[0]), "4");
    EXPECT_EQ(welcomeAscii(sent[1]), "A\\p1;A\\p2;B\\p3;B\\p4");
    EXPECT_EQ(six.getSize(), 4u) << "the kept list is cut too";

    kestrel::Array<kestrel::WideString> none;
    const std::vector<kestrel::WideString> empty = welcomepage::UpdateRecentArguments(none);
    // With no paths the second argument is left out altogether, so a caller must not index it
    // without looking at the size.
    ASSERT_EQ(empty.size(), 1u) << "only the count when there is nothing";
    EXPECT_EQ(welcomeAscii(empty[0]), "0");
    EXPECT_EQ(welcomepage::PageResource(false), 949);
    EXPECT_EQ(welcomepage::PageResource(true), 997);
}
