// The further servers of the last run on two stand-ins and a dead endpoint: placeholders first, then
// each connected silently on the owned worker, the server explorer pane told after each step; the
// remembered texts that name nothing; a stop between servers and the owner's join.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "shell/model/AdditionalServers.h"
#include "connection/model/LoginUserInfo.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/ServerList.h"
#include "core/model/ServerLoginMonitor.h"
#include "connection/tests/StandInConnection.h"
#include "kestrel/Constants.h"
#include "zqcore/Registry.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::test::narrow;

// A server that needs a log-on: user "u", password "p".
standin::Scenario furtherScenario() {
    standin::Scenario s = connectionScenario();
    s.users = {{"u", "p", "S-1", {{"key", "S-1"}, {"username", "u"}}}};
    s.sessionLists["u"] = {{"permission", {"Platform/Quillon/Administer"}}, {"pkgEditor", {}}};
    s.settings.push_back({"IMPERSONATE", "true"});
    return s;
}

// Each post to the pane with what the further entries of the list were then: state and status.
class RecordedPosts {
public:
    using Entries = std::vector<std::pair<std::int32_t, std::string>>;

    // The returned function holds this recorder and the list by reference; both must outlive every
    // worker that was given it.
    CAdditionalServers::PanePost poster(CQNServerList& list) {
        return [this, &list] {
            Entries entries;
            // Starts at 1 to leave out the primary, so index 0 of a recorded post is the first
            // further server.
            for (std::uint32_t i = 1; i < list.GetCount(); ++i) {
                const kestrel::Ptr<CQNServerConnection> entry = list.GetServerConnection(static_cast<int>(i));
                entries.emplace_back(entry->GetState(), narrow(entry->GetLastError().c_str()));
            }
            // Posts arrive on the worker's thread while the test may be reading. The entries are
            // gathered before the lock is taken, so it covers nothing but the append.
            const std::lock_guard<std::mutex> guard(m_lock);
            m_posts.push_back(std::move(entries));
        };
    }
    std::vector<Entries> posts() {
        const std::lock_guard<std::mutex> guard(m_lock);
        // A copy made under the lock, which the test can examine while a worker goes on posting.
        return m_posts;
    }

private:
    std::mutex m_lock;
    std::vector<Entries> m_posts;
};

// Gives each test a list with the logged-on primary at index 0 and a saved log-on for the second
// server. The tests then choose the remembered endpoints and run a worker over the list.
class AdditionalServers : public StandInConnection {
protected:
    AdditionalServers() : StandInConnection(furtherScenario()), second(furtherScenario()) {
        zqRegistry registry;
        registry.Connect(zqRegistry::keyCurrentUser);
        // The main key has to exist before a test calls remember, which opens it and does not
        // create it.
        registry.Create(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), 0, zqRegistry::AccessAll);
        LoginUserInfo request;
        request.userName = u"u";
        request.password = u"p";
        // The primary logs on with the name and password given here, independent of what the
        // registry holds.
        request.useSavedLogOns = false;
        kestrel::WideString error;
        EXPECT_EQ(connection->SetUpServerVars(error, request, true), CQNServerConnection::StateLoggedOn)
            << narrow(error.c_str());
        list.Append(connection.get());
        saveLogOnOfSecond();
    }
    ~AdditionalServers() override { list.Clear(); }

    // The further server's saved log-on, the only way a silent log-on gets in.
    void saveLogOnOfSecond() {
        // This connection is initialized but not logged on; it serves to turn the endpoint into
        // the host-and-port key under which the log-on is saved.
        const kestrel::Ptr<CQNServerConnection> probe = makeConnection();
        probe->Initialize(secondUrl().c_str());
        kestrel::WideString key;
        probe->GetServerHostAndPort(key);
        CQNServerLoginMonitor::CreateUserInfoRegistry(key.c_str());
        CQNServerLoginMonitor::SaveUserInfoRegistry(key.c_str(), u"u", u"p", u"");
    }
    // The ASSERT macros return from the function they stand in, so this helper must be void, and a
    // failure here does not by itself end the calling test.
    static void remember(const std::u16string& endpoints) {
        zqRegistry registry;
        ASSERT_TRUE(registry.Connect(zqRegistry::keyCurrentUser));
        ASSERT_TRUE(registry.Open(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), zqRegistry::AccessAll));
        ASSERT_TRUE(registry.SetValue(VLT_AdditionalServerEndpoints, endpoints.c_str()));
    }
    std::u16string secondUrl() const { return second.wideUrl("/veltrane/locator"); }
    static std::u16string upper(std::u16string text) {
        for (char16_t& c : text) {
            // Changes a to z and nothing else, so ports, slashes and other signs of the endpoint
            // stay the same.
            c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
        }
        return text;
    }

    // Declared before the list and so destroyed after it: the server outlasts the entries that
    // point to it.
    standin::StandIn second;
    CQNServerList list;
    RecordedPosts recorded;
};

// Three endpoints are remembered, one of them the primary, so two placeholders are added. That
// gives three posts: one for the changed list and one for each of the two servers.
TEST_F(AdditionalServers, PlaceholdersFirstThenEachServerConnectedAndThePaneToldAfterEach) {
    const std::u16string dead = deadLocatorEndpoint();
    // The primary in other case is no further server.
    remember(upper(locatorUrl()) + u";" + secondUrl() + u";" + dead);

    CAdditionalServers worker(list);
    worker.LoadAdditionalServers(recorded.poster(list));
    // The list and the posts are complete once the worker has ended; looking earlier would make
    // the counts depend on timing.
    worker.Wait();

    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetServerConnection(0).get(), connection.get());
    EXPECT_EQ(narrow(list.GetServerConnection(1)->GetConfiguredEndpoint().c_str()), narrow(secondUrl().c_str()));
    EXPECT_EQ(narrow(list.GetServerConnection(2)->GetConfiguredEndpoint().c_str()), narrow(dead.c_str()));
    EXPECT_EQ(narrow(list.GetServerConnection(1)->GetUserName().c_str()), "u");

    const std::vector<RecordedPosts::Entries> posts = recorded.posts();
    ASSERT_EQ(posts.size(), 3u) << "after the list changed and after each server";
    // Both entries are expected to wait in the first post, which shows that the placeholders are
    // in the list before any connecting starts.
    const RecordedPosts::Entries waiting = {{CQNServerConnection::StateConnecting, "Connecting..."},
                                            {CQNServerConnection::StateConnecting, "Connecting..."}};
    EXPECT_EQ(posts[0], waiting);
    ASSERT_EQ(posts[1].size(), 2u);
    EXPECT_EQ(posts[1][0].first, CQNServerConnection::StateLoggedOn);
    // The dead server is still an untouched placeholder while the second is already logged on, so
    // the servers are handled one after the other in the remembered order.
    EXPECT_EQ(posts[1][1], waiting[1]);
    ASSERT_EQ(posts[2].size(), 2u);
    EXPECT_EQ(posts[2][0].first, CQNServerConnection::StateLoggedOn);
    // The dead one's failure stays in its entry.
    EXPECT_EQ(posts[2][1].first, CQNServerConnection::StateNotReachable);
    // The text must have changed and must not be empty, but its wording is left open.
    EXPECT_NE(posts[2][1].second, "Connecting...");
    EXPECT_FALSE(posts[2][1].second.empty());
}

TEST_F(AdditionalServers, WhatNamesNoFurtherServerAddsNothing) {
    const struct {
        const char* what;
        bool stored;
        std::u16string endpoints;
        std::size_t posts;  // the list change is told even when nothing was added
    } cases[] = {
        {"no value", false, u"", 0},
        {"the empty text of no further server", true, u"", 0},
        {"empty pieces only", true, u";;", 0},
        {"the primary alone, in other case", true, upper(locatorUrl()) + u";", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zqRegistry registry;
        ASSERT_TRUE(registry.Connect(zqRegistry::keyCurrentUser));
        ASSERT_TRUE(registry.Open(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), zqRegistry::AccessAll));
        // Takes away the value of the case before, so that "no value" really has none and each
        // case sees its own text.
        registry.DeleteValue(VLT_AdditionalServerEndpoints);
        if (c.stored) {
            remember(c.endpoints);
        }
        RecordedPosts posts;
        CAdditionalServers worker(list);
        // Called directly, the work runs on the test's own thread and is finished on return, so no
        // Wait is needed. The last case gives one post because it has a piece that names a server,
        // even though that is the primary; ";;" has no such piece and gives none.
        EXPECT_EQ(worker.ConnectAdditionalServers(posts.poster(list)), 0);
        EXPECT_EQ(list.GetCount(), 1u);
        EXPECT_EQ(posts.posts().size(), c.posts);
    }
}

TEST_F(AdditionalServers, WithoutTheServerExplorerPaneNothingHappens) {
    remember(secondUrl());
    CAdditionalServers worker(list);
    // An empty poster stands for the absent pane. The answer is 1 instead of 0, and the remembered
    // endpoint does not even get a placeholder.
    EXPECT_EQ(worker.ConnectAdditionalServers({}), 1);
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST_F(AdditionalServers, AStopEndsTheWorkBetweenServers) {
    remember(secondUrl() + u";" + deadLocatorEndpoint());
    std::stop_source stop;
    std::size_t posts = 0;
    CAdditionalServers worker(list);
    EXPECT_EQ(worker.ConnectAdditionalServers(
                  [&] {
                      ++posts;
                      // The stop is asked for in the first post, the one after the placeholders
                      // went in, so the worker meets it before its first server. The plain counter
                      // is enough because the call runs on this thread.
                      stop.request_stop();
                  },
                  stop.get_token()),
              0);
    // The placeholders are in, none is connected.
    EXPECT_EQ(posts, 1u);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetServerConnection(1)->GetState(), CQNServerConnection::StateConnecting);
    EXPECT_EQ(list.GetServerConnection(2)->GetState(), CQNServerConnection::StateConnecting);
}

TEST_F(AdditionalServers, AServerTheUserRemovedMeanwhileIsNotConnected) {
    remember(secondUrl());
    CAdditionalServers worker(list);
    const std::size_t before = second.requests().size();
    bool removed = false;
    worker.ConnectAdditionalServers([&] {
        // The user takes the placeholder away before the worker reaches it.
        if (!removed && list.GetCount() == 2) {
            list.RemoveAt(1);
            removed = true;
        }
    });
    EXPECT_TRUE(removed);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(second.requests().size(), before) << "the removed server was not connected";
}

TEST_F(AdditionalServers, TheOwnerStopsAndJoinsTheWorkerAtItsEnd) {
    remember(secondUrl() + u";" + deadLocatorEndpoint());
    {
        // The inner block ends the worker's life without a Wait, so its destructor has to do the
        // stopping and joining, at whatever point the work has reached.
        CAdditionalServers worker(list);
        worker.LoadAdditionalServers(recorded.poster(list));
    }
    // Joined: nothing posts any more, and the list may go.
    const std::size_t posts = recorded.posts().size();
    // How far the worker got depends on timing, so there is just an upper bound: one post for the
    // list and one for each of two servers.
    EXPECT_LE(posts, 3u);
    list.Clear();
    EXPECT_EQ(recorded.posts().size(), posts);

    // Started again, a running worker is joined before the next one starts.
    remember(secondUrl());
    // The list was emptied above, so the primary has to be put back at index 0 before a worker can
    // tell it from the further servers.
    list.Append(connection.get());
    CAdditionalServers again(list);
    again.LoadAdditionalServers(recorded.poster(list));
    // The first run may still be going here. The final count of 2, the primary and one further
    // server, shows that the two runs did not add the endpoint twice.
    again.LoadAdditionalServers(recorded.poster(list));
    again.Wait();
    EXPECT_EQ(list.GetCount(), 2u) << "the second run finds the endpoint in the list";
}

}  // namespace
}  // namespace QuillonConnectionTest
