// The table of the nodes that exist: entries found, replaced and removed as a node-based map would.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "nodes/model/LiveNodeTable.h"

namespace {

const void* addressAt(std::uintptr_t at) { return reinterpret_cast<const void*>(at); }

// Runs of colliding entries, removals from their middle (the rest shifts back) and growth while
// full runs exist, checked after every step against a map of the same entries.
TEST(LiveNodeTable, AgreesWithAMapOverInsertsAndRemovals) {
    std::mt19937_64 random(180);
    // Few, closely spaced addresses: heap nodes lie at nearby addresses, and the same ones come back.
    std::vector<std::uintptr_t> addresses;
    for (std::uintptr_t i = 1; i <= 600; ++i) {
        addresses.push_back(0x7f0000000000u + i * 16);
    }
    LiveNodeTable table;
    std::unordered_map<std::uintptr_t, std::uint64_t> expected;
    std::uint64_t serial = 0;
    for (int step = 0; step < 20000; ++step) {
        const std::uintptr_t at = addresses[random() % addresses.size()];
        // More entries than removals in the first half, more removals in the second: the table
        // grows and then empties.
        const bool enter = random() % 100 < (step < 10000 ? 70u : 30u);
        if (enter) {
            table.insert(addressAt(at), ++serial);
            expected[at] = serial;
        } else {
            table.erase(addressAt(at));
            expected.erase(at);
        }
        ASSERT_EQ(table.size(), expected.size()) << "step " << step;
        if (step % 97 == 0) {
            for (std::uintptr_t address : addresses) {
                const auto found = expected.find(address);
                ASSERT_EQ(table.serialAt(addressAt(address)), found != expected.end() ? found->second : 0u)
                    << "step " << step << " address " << address;
            }
        }
    }
}

TEST(LiveNodeTable, EmptyTableAndMissingAddressesAnswerNothing) {
    LiveNodeTable table;
    EXPECT_EQ(table.serialAt(nullptr), 0u);
    EXPECT_EQ(table.serialAt(addressAt(0x1000)), 0u);
    table.erase(addressAt(0x1000));  // nothing to remove
    table.insert(addressAt(0x1000), 7);
    table.erase(addressAt(0x2000));
    EXPECT_EQ(table.serialAt(addressAt(0x1000)), 7u);
    table.insert(addressAt(0x1000), 9);  // an address used again takes the new serial
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table.serialAt(addressAt(0x1000)), 9u);
    table.erase(addressAt(0x1000));
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.serialAt(addressAt(0x1000)), 0u);
    table.insert(addressAt(0x3000), 11);  // a table emptied fills again
    EXPECT_EQ(table.serialAt(addressAt(0x3000)), 11u);
}

}  // namespace
