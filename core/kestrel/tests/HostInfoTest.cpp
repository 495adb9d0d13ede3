// Tests of the host names, the user name and the architecture.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "kestrel/HostInfo.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace kestrel {
namespace {

TEST(HostInfo, LowerCaseHostNameLowersOnlyAsciiLettersAndHasNoDomain) {
    WideString asGiven;
    WideString lowered;
    util::getHostName(asGiven, false);
    util::getHostName(lowered, true);
    ASSERT_EQ(asGiven.getLength(), lowered.getLength());
    for (std::uint32_t i = 0; i < asGiven.getLength(); ++i) {
        const char16_t c = asGiven.c_str()[i];
        const char16_t expected = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
        EXPECT_EQ(lowered.c_str()[i], expected) << i;
        EXPECT_NE(c, u'.');
    }
}

TEST(HostInfo, FullyQualifiedNameIsAppendedOrUnknown) {
    WideString text(u"host: ");
    util::appendFQName(text);
    ASSERT_GT(text.getLength(), 6u);
    EXPECT_EQ(test::narrow(text.c_str()).substr(0, 6), "host: ");
}

TEST(HostInfo, UserNameAndArchitecture) {
    WideString user(u"stale");
    util::getUserName(user);
    const passwd* entry = getpwuid(geteuid());
    EXPECT_EQ(test::narrow(user.c_str()), entry != nullptr ? entry->pw_name : "")
        << "the effective user's name, or empty when the system does not know it";
    EXPECT_EQ(util::getOSArch(), 64);
}

}  // namespace
}  // namespace kestrel
