// The GUID mapper pools from several threads at once: every lease is answered and given back, and
// the pool keeps no more clients than were out together.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "connection/model/GuidMapperDispenserMap.h"
#include "nodes/model/NodeUtils.h"
#include "shell/tests/ServerDataFixture.h"
#include "connection/tests/StandInConnection.h"

namespace {

// Eight threads share one logged-on connection and look up the same deprecated GUID, so clients
// are taken from the pool and given back concurrently. The scenario puts the {OLD} to {NEW}
// mapping in place before the connection is built, and the constructor logs on before the test
// body runs. The pool map is a singleton, so the destructor empties it and leaves no idle clients
// behind for later tests.
class GuidMapperThreads : public QuillonConnectionTest::StandInConnection {
protected:
    GuidMapperThreads() : StandInConnection(scenario()) { logOn(connection.get()); }
    ~GuidMapperThreads() override { GuidMapperDispenserMap::GetInstance().Empty(); }

    static standin::Scenario scenario() {
        standin::Scenario s = QuillonConnectionTest::connectionScenario();
        s.database.dataObjects["DeprecatedGuids"] = shelltest::arrayList({{"{OLD}", {"{NEW}"}}});
        return s;
    }
};

TEST_F(GuidMapperThreads, EightThreadsLeaseMapAndGiveBack) {
    constexpr int kThreads = 8;
    constexpr int kLeases = 50;
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kLeases; ++i) {
                kestrel::WideString replacement;
                kestrel::WideString text;
                if (CNodeUtils::GuidIsDeprecated(connection.get(), u"{OLD}", replacement, text) &&
                    replacement.equals(u"{NEW}")) {
                    ++answered;
                }
            }
        });
    }
    // The threads write to answered by reference, so they must end before it is read or goes out
    // of scope.
    for (std::thread& thread : threads) {
        thread.join();
    }
    // 8 threads times 50 lookups make 400; a failed lookup or another replacement leaves the sum
    // short.
    EXPECT_EQ(answered.load(), kThreads * kLeases);
    const std::uint32_t idle = GuidMapperDispenserMap::GetInstance().GetIdleCount(connection.get());
    EXPECT_GE(idle, 1u);
    EXPECT_LE(idle, static_cast<std::uint32_t>(kThreads));
    EXPECT_EQ(connection->GetDatabaseClientsOut(), 0u);
}

}  // namespace
