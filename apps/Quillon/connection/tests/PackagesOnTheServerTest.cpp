// What the designer reads of the primary server's packages: the collections, a package's version
// from the check pages, and whether the online help is recent enough.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "connection/model/Collections.h"
#include "connection/model/ServerList.h"
#include "connection/tests/PrimaryServer.h"
#include "connection/model/WyvNetUtils.h"
#include "kestrelCore/ExceptionKinds.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::test::narrow;

using PackagesOnTheServer = PrimaryServer;

TEST_F(PackagesOnTheServer, TheCollectionsComeFromThePackageNameMap) {
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().packageNames = {{"acme/tools", {"Tools"}}, {"acme/full", {"Full", "2", "3", "4"}}};
    }
    CQNCollections& collections = CQNCollections::GetInstance();
    collections.Reload(connection.get());
    ASSERT_EQ(collections.GetCount(), 2);
    // A key with one value: the second and third values empty, the identifier as the fourth.
    const CQNCollections::Collection& one = collections.GetCollection(0);
    EXPECT_EQ(narrow(one.id.c_str()), "acme/tools");
    EXPECT_EQ(narrow(one.displayName.c_str()), "Tools");
    EXPECT_EQ(narrow(one.secondValue.c_str()) + "|" + narrow(one.thirdValue.c_str()), "|");
    EXPECT_EQ(narrow(one.fourthValue.c_str()), "acme/tools");
    EXPECT_EQ(narrow(collections.GetCollection(1).fourthValue.c_str()), "4");

    // A failed reload leaves the list empty.
    server.inject(standin::Fault::serverFault("no packages"));
    EXPECT_THROW(collections.Reload(connection.get()), kestrel::Exception);
    EXPECT_EQ(collections.GetCount(), 0);
}

TEST_F(PackagesOnTheServer, TheVersionLineIsTrimmedAndTheOlderPageServesWhenTheNewerFails) {
    setVersions({{"veltrane/docs", " \t9.1.2 \r\n"}}, {{"acme/tools", "1.0\n"}});
    kestrel::WideString version(u"old");
    EXPECT_TRUE(CWyvNetUtils::GetPackageVersion(u"veltrane/docs", version));
    EXPECT_EQ(narrow(version.c_str()), "9.1.2");
    EXPECT_TRUE(CWyvNetUtils::GetPackageVersion(u"acme/tools", version));
    EXPECT_EQ(narrow(version.c_str()), "1.0");
    EXPECT_FALSE(CWyvNetUtils::GetPackageVersion(u"acme/none", version));
    EXPECT_EQ(narrow(version.c_str()), "");
    EXPECT_FALSE(CWyvNetUtils::GetPackageVersion(u"", version));
    EXPECT_EQ(pageQueries("/veltrane/checkpackage"),
              (std::vector<std::string>{"packages=veltrane/docs&getver=1", "packages=acme/tools&getver=1",
                                        "packages=acme/none&getver=1"}));
    EXPECT_EQ(pageQueries("/bin/lang/perl/checkPkg.pl"),
              (std::vector<std::string>{"pkg=acme/tools&version=1", "pkg=acme/none&version=1"}));
}

TEST_F(PackagesOnTheServer, ThePackagePathCannotChangeTheQuery) {
    setVersions({{"acme/a b&getver=0#", "2.0"}}, {});
    kestrel::WideString version;
    EXPECT_TRUE(CWyvNetUtils::GetPackageVersion(u"acme/a b&getver=0#", version));
    EXPECT_EQ(narrow(version.c_str()), "2.0");
    EXPECT_EQ(pageQueries("/veltrane/checkpackage"),
              (std::vector<std::string>{"packages=acme/a+b%26getver%3D0%23&getver=1"}));
}

TEST_F(PackagesOnTheServer, OlderHelpIsReportedAndAnswersFalse) {
    kestrel::WideString hostAndPort;
    connection->GetServerHostAndPort(hostAndPort);
    const struct {
        const char* help;  // what the help package reports; null: the pages cannot be reached
        bool met;
        bool told;
    } cases[] = {
        {"9.0.3", false, true},  // older than 9.1 within the requirement's two parts
        {"9.1", true, false},    // as new as required
        {"9.1.0.5", true, false},
        {nullptr, true, false},  // no check possible
    };
    for (const auto& c : cases) {
        if (c.help != nullptr) {
            setVersions({{"veltrane/docs", c.help}}, {});
        } else {
            setVersions({}, {});
        }
        messages.shown.clear();
        EXPECT_EQ(CWyvNetUtils::MeetHelpVersionRequirement(u"9.1"), c.met) << (c.help ? c.help : "unreachable");
        if (c.told) {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0], "Online help for this feature is not available on the server " +
                                             narrow(hostAndPort.c_str()) +
                                             " (Version: 9.0).\n \nTo get more assistance for using this feature, "
                                             "connect or upgrade to a Quillon 9.1 (or later) server.\n");
        } else {
            EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
        }
    }
    EXPECT_TRUE(CWyvNetUtils::MeetHelpVersionRequirement(u""));
}

TEST(PackagesWithoutServer, AVersionNeedsAPrimaryServer) {
    CQNServerList::GetInstance().Clear();
    kestrel::WideString version;
    EXPECT_THROW(CWyvNetUtils::GetPackageVersion(u"veltrane/docs", version), kestrel::InvalidIndexException);
    EXPECT_FALSE(CWyvNetUtils::GetPackageVersion(u"", version));
}

}  // namespace
}  // namespace QuillonConnectionTest
