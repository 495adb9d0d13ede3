// Tests of the compatibility verdict: codes, adjustments, actions, messages and refusal texts.
#include "connection/model/ClientCompatibility.h"

#include <gtest/gtest.h>

#include <string>

#include "core/model/ShellText.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

TEST(ClientCompatibility, TheTwoVerdictsCombineIntoOneCode) {
    struct Case {
        int comparison;
        int compatibility;
        int code;
        const char* proves;
    };
    const Case cases[] = {
        {1, 0, 1, "comparison 1 passes whatever the compatibility"},
        {1, 7, 1, "comparison 1 passes whatever the compatibility"},
        {2, 0, 3, "server newer, not compatible: update recommended"},
        {3, 0, 5, "client newer, not compatible"},
        {9, 0, 0, "an unknown comparison without compatibility: no data"},
        {2, 1, 4, "server newer but compatible: a newer client exists"},
        {3, 1, 1, "client newer and compatible"},
        {2, 2, 2, "server newer, compatibility unknown: must update"},
        {3, 2, 5, "client newer, compatibility unknown"},
        {0, -1, 5, "no comparison, compatibility unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClientCompatibility::CombineCompatibility(c.comparison, c.compatibility), c.code) << c.proves;
    }
}

TEST(ClientCompatibility, AdjustmentsAndActions) {
    struct Case {
        int code;
        const char16_t* client;
        const char16_t* server;
        bool allow;
        int adjusted;
        int action;
        const char* proves;
    };
    const Case cases[] = {
        {4, u"16.5.3", u"17.1.0", false, 1, 1, "a 16.5 client on a 17.1 server is compatible"},
        {4, u"16.4.3", u"17.1.0", false, 4, 1, "other newer clients stay code 4, still go on"},
        {5, u"10.2", u"9.5", true, 6, 2, "backward support allowed: restricted"},
        {5, u"10.2", u"9.5", false, 5, 0, "without the allow flag code 6 is never made"},
        {5, u"10.2", u"5.0", true, 5, 0, "a server before 6 gets no backward support"},
        {5, u"8.1", u"9.5", true, 5, 0, "a client major below the server's"},
        {5, u"9.0", u"9.5", true, 6, 2, "the same major version"},
        {6, u"10.2", u"9.5", false, 6, 0, "code 6 is refused without the allow flag"},
        {0, u"1", u"2", true, 0, 0, "no data: refused"},
        {3, u"1", u"2", true, 3, 0, "refused"},
    };
    for (const Case& c : cases) {
        int code = c.code;
        ClientCompatibility::AdjustCompatibility(code, c.client, c.server, c.allow);
        EXPECT_EQ(code, c.adjusted) << c.proves;
        EXPECT_EQ(ClientCompatibility::GetCompatibilityAction(code, c.allow), c.action) << c.proves;
    }
}

TEST(ClientCompatibility, MajorAndMinorVersions) {
    struct Case {
        const char16_t* version;
        int major;
        int minor;
    };
    const Case cases[] = {{u"10.2.0.1", 10, 2}, {u"9", 9, 0}, {u" 17 . 1 ", 17, 1}, {u"x.y", 0, 0}};
    for (const Case& c : cases) {
        int major = -1;
        int minor = -1;
        ClientCompatibility::GetMajorMinorVersions(c.version, major, minor);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
    }
    int major = 0;
    int minor = 0;
    EXPECT_THROW(ClientCompatibility::GetMajorMinorVersions(u"", major, minor), kestrel::InvalidIndexException);
    // The adjustment that needs the numbers passes the failure on.
    int code = 5;
    EXPECT_THROW(ClientCompatibility::AdjustCompatibility(code, u"10.2", u"", true), kestrel::InvalidIndexException);
}

TEST(ClientCompatibility, MessagesNameBothVersions) {
    kestrel::WideString message;
    ClientCompatibility::GetCompatibilityMessage(1, u"20.1", u"20.1", message);
    EXPECT_EQ(unitsOf(message),
              u"Client and server have the same version. \n\nThe client software version is 20.1. The server "
              u"software version is 20.1.");
    ClientCompatibility::GetCompatibilityMessage(1, u"20.1", u"20.1.0", message);
    EXPECT_EQ(unitsOf(message).rfind(u"Client and server have compatible versions. \n\n", 0), 0u);
    ClientCompatibility::GetCompatibilityMessage(42, u"a", u"b", message);
    EXPECT_EQ(unitsOf(message).rfind(u"There is insufficient data", 0), 0u) << "an unknown code reads as code 0";
    ClientCompatibility::GetCompatibilityMessage(3, u"a", u"b", message);
    EXPECT_EQ(unitsOf(message).rfind(u"We recommend that you update to a newer client.\nThere is no guarantee", 0), 0u);
}

TEST(ClientCompatibility, AnAnswerThatRefusesSaysWhy) {
    struct Case {
        int comparison;
        int compatibility;
        const char16_t* client;
        const char16_t* server;
        int action;
        const char16_t* error;
    };
    const Case cases[] = {
        {1, 0, u"20.1.0.2208", u"9.0", 1, u""},
        {2, 0, u"20.1.0.2208", u"9.0", 0, u"Server 9.0 is too new for Quillon 20.1.0.2208"},
        {2, 2, u"20.1", u"21.0", 0, u"Server 21.0 is too new for Quillon 20.1"},
        {3, 2, u"10.2", u"9.5", 2, u""},
        {3, 2, u"10.2", u"5.0", 0, u"Server 5.0 is not compatible with Quillon 10.2"},
        {9, 0, u"10.2", u"5.0", 0, u""},
    };
    for (const Case& c : cases) {
        kestrel::WideString error(u"earlier");
        EXPECT_EQ(ClientCompatibility::EvaluateServerAnswer(c.comparison, c.compatibility, c.client, c.server, true,
                                                            error),
                  c.action);
        EXPECT_EQ(unitsOf(error), c.error);
    }
}

}  // namespace
