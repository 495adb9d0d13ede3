// Many clients at once are all answered.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Client.h"

namespace standintest {
namespace {

TEST(StandInThreads, EightClientsOfAThousandCallsAreAllAnswered) {
    standin::StandIn server(settingsScenario(), nullptr, false);
    const std::string expected = "RUNNERENDPOINT=" + server.url("/vlt/runner") + ";SERVERVERSION=20.1;";
    // Atomic because all eight threads add to it. Wrong answers are only left uncounted, so one
    // failure shows as a total below 8000.
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 8; ++t) {
        clients.emplace_back([&] {
            Client client(server);
            for (int i = 0; i < 1000; ++i) {
                int error = 0;
                // The call stands left of the && so that it has set error before error is read.
                if (client.settings(error) == expected && error == SOAP_OK) {
                    ++answered;
                }
            }
        });
    }
    // Both totals are final only once every client has been joined.
    for (std::thread& client : clients) {
        client.join();
    }
    EXPECT_EQ(answered, 8000);
    EXPECT_EQ(server.requests().size(), 8000u);
}

}  // namespace
}  // namespace standintest
