// Tests of execution order, sticky notes and the opening of parameter groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ProtocolUtilsFixture.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"

namespace {

using kestrel::Array;
using kestrel::StringArrayValue;
using kestrel::WideString;
using kestrel::test::narrow;
using kestrel::test::wideTexts;
using protocol_test::asComponent;
using protocol_test::Net;
using protocol_test::Snapshot;
using protocol_test::stored;

TEST(ProtocolExecutionOrder, MetricsAndSorting) {
    EXPECT_EQ(CProtocolUtils::getLocationMetric(0, 1), 16777216);
    EXPECT_EQ(CProtocolUtils::getLocationMetric(CProtocolUtils::Point{100, 0}), 100);
    Net net("p@0,1 q@100,0 r@5,-3");
    Snapshot snapshot;
    snapshot.LoadProtocolComponents(net.protocol());
    EXPECT_EQ(snapshot.order(), "r q p");
    Array<std::uint32_t> numbers;
    numbers.add(2);
    numbers.add(0);
    numbers.add(1);
    snapshot.SortInExecutionOrder(numbers);
    EXPECT_EQ(numbers[0], 0u);
    EXPECT_EQ(numbers[1], 1u);
    EXPECT_EQ(numbers[2], 2u);
}

// Hundreds of members in no order, many sharing a point, some without one, on both sides of both
// axes: the numbers follow the metric, ties in the protocol's order, as do the numbers sorted again.
TEST(ProtocolExecutionOrder, ALargeProtocolIsNumberedByMetricTiesInOrder) {
    std::string members;
    std::vector<std::pair<std::int64_t, std::string>> expected;
    std::uint32_t seed = 7;
    for (int i = 0; i < 700; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = static_cast<int>((seed >> 8) % 41) - 20;
        const int y = static_cast<int>((seed >> 16) % 61) * 1000 - 30000;
        const std::string name = "m" + std::to_string(i);
        const bool placed = i % 9 != 4;
        members += name + (placed ? "@" + std::to_string(x) + "," + std::to_string(y) : "") + " ";
        expected.emplace_back(placed ? CProtocolUtils::getLocationMetric(x, y) : -1, name);
    }
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string order;
    for (const auto& [metric, name] : expected) {
        order += (order.empty() ? "" : " ") + name;
    }
    Net net(members);
    Snapshot snapshot;
    snapshot.LoadProtocolComponents(net.protocol());
    EXPECT_EQ(snapshot.order(), order);

    const std::uint32_t n = snapshot.GetNumComponents();
    Array<std::uint32_t> numbers;
    std::vector<std::pair<std::int64_t, std::uint32_t>> sorted;
    for (std::uint32_t i = n; i-- > 0;) {
        numbers.add(i);
        sorted.emplace_back(CProtocolUtils::getLocationMetric(snapshot.GetPoint(i)), i);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    snapshot.SortInExecutionOrder(numbers);
    ASSERT_EQ(numbers.getSize(), n);
    for (std::uint32_t k = 0; k < n; ++k) {
        ASSERT_EQ(numbers[k], sorted[k].second) << k;
    }
}

TEST(ProtocolExecutionOrder, MovesThatReorderCompetingComponents) {
    // Two start nodes s1 (0) and s2 (1); s1 feeds m (2) and k (3).
    Net net("s1@0,0 s2@50,0 m@0,10 k@10,10", "s1>m s1>k");
    Snapshot snapshot;
    snapshot.LoadProtocolComponents(net.protocol());
    const auto offsets = [](std::vector<int> values) {
        Array<int> out;
        for (const int v : values) out.add(v);
        return out;
    };
    const struct {
        const char* what;
        std::uint32_t k;
        std::vector<int> dx;
        std::vector<int> dy;
        bool changes;
    } rows[] = {
        {"a start node moved below another start node", 0, {0, 0, 0, 0}, {5, 0, 0, 0}, true},
        {"a start node moved within its row", 0, {20, 0, 0, 0}, {0, 0, 0, 0}, false},
        {"every competitor moved alike", 2, {0, 0, 7, 7}, {3, 0, 3, 3}, false},
        {"a fed component moved past its sibling", 2, {20, 0, 20, 0}, {0, 0, 0, 0}, true},
        {"the feeder moved changes nothing among its feeds' inputs", 2, {0, 0, 0, 0}, {0, 0, 0, 4}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(snapshot.OffsetChangesExecutionOrder(row.k, offsets(row.dx), offsets(row.dy)), row.changes);
    }
}

// Notes as stored: the version element, then geometry, attributes and text per note.
StringArrayValue notes(std::vector<const char16_t*> elements) {
    StringArrayValue value;
    for (const char16_t* element : elements) {
        value.getArray().add(WideString(element));
    }
    return value;
}

TEST(ProtocolStickyNotes, NotesAreReadIntoTheSnapshotInTheDesignerSpace) {
    Net net("a@200,-300");
    asComponent(net.protocol())->getParameterValues()->define(
        VLT_ProtocolStickyNotes, notes({u"%version 3%", u"10 20 100 50", u"attr", u"hello", u"x", u"y"}), 0);
    net["a"]->getParameterValues()->define(VLT_ComponentStickyNotes,
                                           notes({u"%VERSION 3%", u"10 20 100 50", u"", u"on a"}), 0);
    Snapshot snapshot;
    snapshot.LoadProtocolComponents(net.protocol());
    ASSERT_EQ(snapshot.m_stickyNotes.getSize(), 2u);
    const struct {
        const char* what;
        std::uint32_t note;
        int left, right, top, bottom, owner;
        const char* text;
    } rows[] = {
        {"a note of the component, from its point", 0, -190, -90, 280, 330, 0, "on a"},
        {"a note of the protocol; the incomplete triple after it is ignored", 1, 10, 110, -20, 30, -1, "hello"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const CProtocolUtils::StickyNote& note = snapshot.m_stickyNotes[row.note];
        EXPECT_EQ(note.left, row.left);
        EXPECT_EQ(note.right, row.right);
        EXPECT_EQ(note.top, row.top);
        EXPECT_EQ(note.bottom, row.bottom);
        EXPECT_EQ(note.owner, row.owner);
        EXPECT_EQ(note.isProtocolNote, row.owner < 0);
        EXPECT_EQ(narrow(note.text.c_str()), row.text);
    }
    EXPECT_EQ(snapshot.m_componentNotes[0].items.getSize(), 1u);
    EXPECT_EQ(snapshot.m_protocolNotes.getSize(), 1u);
    EXPECT_FALSE(snapshot.ProtocolStickyNotesChanged());
}

TEST(ProtocolStickyNotes, NotesOfAnotherVersionAreKeptAndSkipped) {
    Net net("a@0,0 b@10,0");
    net["a"]->getParameterValues()->define(VLT_ComponentStickyNotes,
                                           notes({u"%VERSION 2%", u"1 2 3 4", u"", u"old"}), 0);
    net["b"]->getParameterValues()->define(VLT_ComponentStickyNotes, notes({u"%VERSION 3%", u"1 2 3 4", u"", u"new"}),
                                           0);
    const std::string before = stored(net["a"], VLT_ComponentStickyNotes);
    kestrel::test::clearErrorLog();
    Snapshot snapshot;
    snapshot.LoadProtocolComponents(net.protocol());
    ASSERT_EQ(snapshot.m_stickyNotes.getSize(), 1u);
    EXPECT_EQ(narrow(snapshot.m_stickyNotes[0].text.c_str()), "new");
    EXPECT_EQ(stored(net["a"], VLT_ComponentStickyNotes), before);
    int warnings = 0;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        warnings += line.find("Cannot handle older-version sticky notes yet :(") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(warnings, 1);
}

TEST(ProtocolStickyNotes, NotesAreCountedReadAndDeletedOneByOne) {
    Net net("a");
    kestrel::iComponentInfo* a = net["a"];
    EXPECT_EQ(CProtocolUtils::GetNumStickyNotes(a), 0u);
    a->getParameterValues()->define(VLT_ComponentStickyNotes, notes({u""}), 0);
    WideString geometry;
    WideString attributes;
    WideString text;
    EXPECT_FALSE(CProtocolUtils::GetIthStickyNote(a, 1, geometry, attributes, text));
    a->getParameterValues()->define(
        VLT_ComponentStickyNotes,
        notes({u"%VERSION 3%", u"1 1 1 1", u"", u"one", u"2 2 2 2", u"", u"two", u"3 3 3 3", u"", u"three"}), 0);
    EXPECT_EQ(CProtocolUtils::GetNumStickyNotes(a), 3u);
    EXPECT_TRUE(CProtocolUtils::DeleteIthStickyNote(a, 2));
    EXPECT_EQ(CProtocolUtils::GetNumStickyNotes(a), 2u);
    EXPECT_TRUE(CProtocolUtils::GetIthStickyNote(a, 2, geometry, attributes, text));
    EXPECT_EQ(narrow(text.c_str()), "three");
    EXPECT_EQ(narrow(geometry.c_str()), "3 3 3 3");
    EXPECT_FALSE(CProtocolUtils::GetIthStickyNote(a, 3, geometry, attributes, text));
    EXPECT_FALSE(CProtocolUtils::DeleteIthStickyNote(a, 0));

    asComponent(net.protocol())->getParameterValues()->define(VLT_ProtocolStickyNotes,
                                                              notes({u"%VERSION 3%", u"1 1 1 1", u"", u"p"}), 0);
    EXPECT_EQ(CProtocolUtils::GetNumStickyNotes(net.protocol()), 1u);
    EXPECT_TRUE(CProtocolUtils::DeleteIthStickyNote(net.protocol(), 1));
    EXPECT_EQ(CProtocolUtils::GetNumStickyNotes(net.protocol()), 0u);
}

kestrel::iGroupParameter* group(kestrel::iComponentInfo* component, const char16_t* name) {
    return static_cast<kestrel::iGroupParameter*>(
        component->findParameter(name)->getAs(kestrel::iGroupParameter::Tag()));
}

TEST(ProtocolParameterGroups, OpeningAGroupOpensEveryGroupAboveIt) {
    Net net("a");
    kestrel::iComponentInfo* a = net["a"];
    for (const char16_t* name : {u"A", u"B", u"C", u"D"}) {
        a->setParameter(name, u"GroupType", 2, nullptr, nullptr);
    }
    group(a, u"B")->addMember(u"A");
    group(a, u"C")->addMember(u"B");
    CProtocolUtils::OpenGroupAndParents(a, u"A");
    EXPECT_TRUE(group(a, u"A")->isExpanded());
    EXPECT_TRUE(group(a, u"B")->isExpanded());
    EXPECT_TRUE(group(a, u"C")->isExpanded());
    EXPECT_FALSE(group(a, u"D")->isExpanded());
    CProtocolUtils::OpenGroupAndParents(a, u"missing");

    // Groups that hold one another in a circle are opened once each.
    group(a, u"A")->addMember(u"D");
    group(a, u"D")->addMember(u"A");
    CProtocolUtils::OpenGroupAndParents(a, u"D");
    EXPECT_TRUE(group(a, u"D")->isExpanded());
}

TEST(ProtocolParameterGroups, InvalidVisibleParametersOpenTheirGroups) {
    Net net("a");
    kestrel::iComponentInfo* a = net["a"];
    const Array<WideString> legal = wideTexts({u"Yes", u"No"});
    const struct {
        const char* what;
        const char16_t* parameter;
        int flags;
        const char16_t* value;
        const char16_t* group;
        bool opens;
    } rows[] = {
        {"a visible value outside the legal set", u"Mode", 2, u"Maybe", u"G", true},
        {"a visible legal value", u"Fine", 2, u"Yes", u"H", false},
        {"flag word 10 is never considered", u"Skipped", 10, u"Maybe", u"K", false},
        {"a hidden parameter is not considered", u"Hidden", 0, u"Maybe", u"L", false},
    };
    for (const auto& row : rows) {
        a->setParameter(row.group, u"GroupType", 2, nullptr, nullptr);
        kestrel::iParameter* parameter = a->setParameter(row.parameter, u"StringType", row.flags, nullptr, nullptr);
        parameter->setLegalValues(legal);
        a->getParameterValues()->define(row.parameter, row.value, 0);
        group(a, row.group)->addMember(row.parameter);
    }
    CProtocolUtils::OpenGroupsWithInvalidParameters(a);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(group(a, row.group)->isExpanded(), row.opens);
    }
}

}  // namespace
