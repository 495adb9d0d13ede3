// Tests of the pipes that replace a deleted node's pipes.
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "view/model/DeleteHealing.h"

namespace {

using DH = CDeleteHealing;

std::set<std::pair<int, int>> healedPipes(const std::vector<DH::Pipe>& made) {
    std::set<std::pair<int, int>> out;
    for (const DH::Pipe& pipe : made) {
        out.insert({pipe.from, pipe.to});
    }
    return out;
}

// Sources: port 1 a pass output, port 2 a fail output, both into the deleted node's input.
// Targets: port 10 fed by the deleted node's pass port, port 20 by its fail port.
const std::vector<DH::End> healSources = {{1, DH::PassPort, DH::InputPort}, {2, DH::FailPort, DH::InputPort}};
const std::vector<DH::End> healTargets = {{10, DH::InputPort, DH::PassPort}, {20, DH::InputPort, DH::FailPort}};

TEST(DeleteHealing, FullyConnectedNodeHealsPassToPassAndFailToFail) {
    const bool hasPort[3] = {true, true, true};
    const int pipeCount[3] = {2, 1, 1};
    ASSERT_FALSE(DH::IsLoose(hasPort, pipeCount));
    const std::set<std::pair<int, int>> expected = {{1, 10}, {2, 20}};
    EXPECT_EQ(healedPipes(DH::Heal(false, healSources, healTargets)), expected);
}

TEST(DeleteHealing, FreeFailPortJoinsEverySourceToEveryTarget) {
    struct Row {
        bool hasPort[3];
        int pipeCount[3];
        const char* why;
    } rows[] = {
        {{true, true, true}, {2, 2, 0}, "a fail port without pipes"},
        {{true, true, false}, {2, 2, 0}, "no fail port"},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(DH::IsLoose(row.hasPort, row.pipeCount)) << row.why;
    }
    const std::vector<DH::End> passTargets = {{10, DH::InputPort, DH::PassPort}, {11, DH::InputPort, DH::PassPort}};
    const std::set<std::pair<int, int>> expected = {{1, 10}, {1, 11}, {2, 10}, {2, 11}};
    EXPECT_EQ(healedPipes(DH::Heal(true, healSources, passTargets)), expected);
}

TEST(DeleteHealing, NothingToHealWithoutBothSides) {
    EXPECT_TRUE(DH::Heal(true, healSources, {}).empty());
    EXPECT_TRUE(DH::Heal(true, {}, healTargets).empty());
}

}  // namespace
