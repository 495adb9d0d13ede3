// Tests of CComponentList: local ids handed out and kept, lookups after changes, deletes,
// replacement, sorting, copies and the error texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Xylem/ComponentInfo.h"
#include "Xylem/ComponentList.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/iProperty.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqParser/ParameterCollection.h"
#include "ProtocolFixture.h"

namespace {

using kestrel::CComponentInfo;
using kestrel::CComponentList;
using kestrel::Ptr;

using xylem_test::firstMessage;
using xylem_test::newComponent;

// A component named name carrying the local id (none for -1).
Ptr<CComponentInfo> newComponentWithId(const char16_t* name, int localID) {
    Ptr<CComponentInfo> component = newComponent(name);
    // The value -1 is not passed on, so the component keeps the state newComponent gives it; other
    // negative values, such as -5, are set like any id.
    if (localID != -1) {
        component->setLocalID(localID);
    }
    return component;
}

// A list of members named by their position ("c0", "c1", ...) with the given local ids, added
// without new ids.
Ptr<CComponentList> listWithIds(const std::vector<int>& ids) {
    Ptr<CComponentList> list(CComponentList::newInstance());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The position becomes one character by being added to '0', so the names are digits for up
        // to ten members; an eleventh would get ':' instead.
        const std::u16string name = u"c" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        // The list has to take its own reference here, as the temporary Ptr lets go at the end of
        // the statement. With false, a carried id is kept and a member without one gets the next:
        // {-1, 12, -1} becomes 0, 12, 13.
        list->addComponent(newComponentWithId(name.c_str(), ids[i]).get(), false);
    }
    return list;
}

// Reads the ids in index order with getLocalID(false), the id the member holds at the moment;
// passing true reads it back from the member's parameter.
std::vector<int> idsOf(const kestrel::iComponentList& list) {
    std::vector<int> ids;
    for (std::uint32_t i = 0; i < list.getComponentCount(); ++i) {
        ids.push_back(list.getComponentByIndex(i)->getLocalID(false));
    }
    return ids;
}

// Copies the names into strings, so that a comparison goes by their text and not by pointers.
std::vector<std::u16string> namesOf(const kestrel::iComponentList& list) {
    std::vector<std::u16string> names;
    for (std::uint32_t i = 0; i < list.getComponentCount(); ++i) {
        names.emplace_back(list.getComponentByIndex(i)->getName());
    }
    return names;
}

// Every member is found at its own index by its id.
void expectLookupsAgree(const CComponentList& list) {
    // These lookups may build the list's id map as a side effect, so a test that wants a map never
    // made must not call this first. The ids have to differ from one another, since two members
    // with one id cannot both be found at their own index. An empty list passes without a check.
    for (std::uint32_t i = 0; i < list.getComponentCount(); ++i) {
        const int id = list.getComponents()[i]->getLocalID(false);
        EXPECT_EQ(list.findComponentIndexByLocalID(id), static_cast<int>(i)) << "id " << id;
        EXPECT_EQ(list.getComponentByLocalID(id), list.getComponents()[i].get());
    }
}

kestrel::Array<int> arrayOf(const std::vector<int>& values) {
    kestrel::Array<int> out;
    for (int v : values) {
        out.add(v);
    }
    return out;
}

// Without the flag, a carried id is kept and raises the highest id if it is larger, while a
// component with -1 gets the highest plus one. In the first case -1 becomes 0, 7 stays, and the
// next is 8. In the second the forced id replaces 3 before it counts, so the next one is 1 and not
// 4.
TEST(ComponentList, AddHandsOutOrKeepsLocalIds) {
    struct Step {
        int carried;  // the component's id before it is added
        bool newLocalID;
        int expected;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"none, kept, forced new", {{-1, false, 0}, {7, false, 7}, {-1, true, 8}}},
        {"a forced new id replaces a carried one", {{3, true, 0}, {-1, false, 1}}},
        {"a lower carried id leaves the highest alone", {{5, false, 5}, {2, false, 2}, {-1, false, 6}}},
        {"other negative ids are kept and not counted", {{-5, false, -5}, {-1, false, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ptr<CComponentList> list(CComponentList::newInstance());
        for (std::uint32_t i = 0; i < c.steps.size(); ++i) {
            const Ptr<CComponentInfo> component = newComponentWithId(u"x", c.steps[i].carried);
            // The add answers with the index of the new member, which is the count before the add.
            EXPECT_EQ(list->addComponent(component.get(), c.steps[i].newLocalID), i);
            EXPECT_EQ(component->getLocalID(false), c.steps[i].expected);
            // The list holds the component itself and not a copy, so the id written by the add
            // shows through the caller's pointer.
            EXPECT_EQ(list->getComponentByIndex(i), component.get());
        }
    }
}

// The steps build on one another: the ids are 4, 9, 2, 6 at first, 9, 2, 6 after the delete, and
// 9, 2, 6, 10 after the add. A step moved or dropped changes what the later ones expect.
TEST(ComponentList, LookupsFollowDeletesSortsAndReplacements) {
    const Ptr<CComponentList> list = listWithIds({4, 9, 2, 6});
    // This first round of lookups makes the id map; without it the delete below would leave no
    // stale entries to test.
    expectLookupsAgree(*list);

    // The entries of 9, 2 and 6 are stale now; the one of 9 points at 2, inside the list: the
    // check of the id there fails and the map is rebuilt.
    EXPECT_TRUE(list->deleteComponent(4));
    EXPECT_EQ(list->findComponentIndexByLocalID(9), 0);
    EXPECT_EQ(list->findComponentIndexByLocalID(6), 2);
    EXPECT_EQ(list->findComponentIndexByLocalID(4), -1);
    EXPECT_EQ(list->getComponentByLocalID(4), nullptr);
    EXPECT_FALSE(list->deleteComponent(4));
    expectLookupsAgree(*list);

    // The new member has no id and gets 10, one above the highest id 9; the 4 set free by the
    // delete is not used again.
    list->addComponent(newComponent(u"late").get(), false);
    EXPECT_EQ(idsOf(*list), (std::vector<int>{9, 2, 6, 10}));
    EXPECT_EQ(list->findComponentIndexByLocalID(10), 3) << "an added member is found without a rebuild";

    list->sortComponents(CComponentList::kSortByLocation);  // every metric is -1: any order
    expectLookupsAgree(*list);

    const Ptr<CComponentInfo> replacement = newComponent(u"new");
    EXPECT_TRUE(list->replaceComponentInfoByLocalID(2, replacement.get()));
    EXPECT_EQ(replacement->getLocalID(false), 2) << "the replacement carries the old member's id";
    EXPECT_EQ(list->getComponentByLocalID(2), replacement.get());
    EXPECT_FALSE(list->replaceComponentInfoByLocalID(77, newComponent(u"unused").get()));
    // The index 0xFFFFFFFF is what -1, the answer of a failed id lookup, becomes as an unsigned
    // number. It is refused with false, while the index 4 in a list of four throws.
    EXPECT_FALSE(list->replaceComponentInfoByIndex(0xFFFFFFFFu, newComponent(u"unused").get()));
    EXPECT_THROW(list->replaceComponentInfoByIndex(4, newComponent(u"unused").get()), kestrel::InvalidIndexException);
    EXPECT_EQ(list->getComponentCount(), 4u);
    expectLookupsAgree(*list);
}

// In the first case 5 is a member and 99 is not, and 5 has to stay too, so a missing id must be
// noticed before the deletion takes effect. For {8, 8} the second 8 must not count as missing,
// although the first one already accounts for its member.
TEST(ComponentList, DeleteComponentsIsAllOrNothing) {
    struct Case {
        const char* what;
        std::vector<int> deleted;
        bool result;
        std::vector<int> left;
    };
    const Case cases[] = {
        {"one missing id deletes nothing", {5, 99}, false, {3, 5, 8, 1}},
        {"empty", {}, true, {3, 5, 8, 1}},
        {"out of order", {1, 3, 8}, true, {5}},
        {"an id listed twice removes only its member", {8, 8}, true, {3, 5, 1}},
        {"all", {3, 5, 8, 1}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ptr<CComponentList> list = listWithIds({3, 5, 8, 1});
        EXPECT_EQ(list->deleteComponents(arrayOf(c.deleted)), c.result);
        EXPECT_EQ(idsOf(*list), c.left);
        // A delete moves the members behind it forward, so the lookups are tried again on what is
        // left.
        expectLookupsAgree(*list);
    }
}

// The highest id outlives its members. Adding gives 0, 12 and 13, and after the clear the next id
// is 14 and not 0, so an id remembered from before does not hit a newly numbered member.
TEST(ComponentList, ClearAndConfirmContinueAboveTheHighestId) {
    const Ptr<CComponentList> list = listWithIds({-1, 12, -1});
    EXPECT_EQ(idsOf(*list), (std::vector<int>{0, 12, 13}));
    list->clearComponents();
    EXPECT_EQ(list->getComponentCount(), 0u);
    EXPECT_EQ(list->findComponentIndexByLocalID(12), -1);
    const Ptr<CComponentInfo> after = newComponent(u"after");
    list->addComponent(after.get(), true);
    EXPECT_EQ(after->getLocalID(false), 14);

    // Members whose id was taken away get the next ones, in index order.
    const Ptr<CComponentInfo> a = newComponent(u"a");
    const Ptr<CComponentInfo> b = newComponent(u"b");
    // These two carry no id and get 15 and 16, following the 14 of the member before them.
    list->addComponent(a.get(), false);
    list->addComponent(b.get(), false);
    EXPECT_FALSE(list->confirmLocalIDs()) << "every member has an id";
    // The ids are taken away in the order b, a, yet a gets 17 and b gets 18, because index order
    // decides. The old 15 and 16 are not handed out again.
    b->setLocalID(-1);
    a->setLocalID(-1);
    EXPECT_TRUE(list->confirmLocalIDs());
    EXPECT_EQ(idsOf(*list), (std::vector<int>{14, 17, 18}));
    expectLookupsAgree(*list);
}

// A confirmed list with a complete map takes appended members without walking the others; any
// change of a member's id in between, also one read back from its parameter, is still seen.
TEST(ComponentList, AppendsAfterConfirmingStillSeeEveryIdChange) {
    const Ptr<CComponentList> list = listWithIds({-1, -1});
    // The members got 0 and 1 when they were added, so confirming has nothing to hand out and
    // answers false. Together with the lookups that follow, it brings the list into the confirmed
    // state with a full map from which the rest of the test starts.
    EXPECT_FALSE(list->confirmLocalIDs());
    expectLookupsAgree(*list);
    const Ptr<CComponentInfo> c = newComponent(u"c");
    list->addComponent(c.get(), false);
    EXPECT_FALSE(list->confirmLocalIDs()) << "the appended member got its id when it was added";
    expectLookupsAgree(*list);

    const kestrel::iComponentInfo* first = list->getComponentByIndex(0);
    // The id changes on the member without a call on the list, so what the map knows about id 0 is
    // out of date. The 40 does not raise the ids the list hands out: d gets 3, right after the 2
    // of c.
    const_cast<kestrel::iComponentInfo*>(first)->setLocalID(40);
    const Ptr<CComponentInfo> d = newComponent(u"d");
    list->addComponent(d.get(), false);
    EXPECT_EQ(idsOf(*list), (std::vector<int>{40, 1, 2, 3}));
    expectLookupsAgree(*list);

    // The id parameter set to -1 and read back: the member has no id until it is confirmed again.
    c->getParameterValues()->find(u"ComponentLocalID")->setValue(kestrel::IntegerValue(-1));
    EXPECT_EQ(c->getLocalID(true), -1);
    // The member c gets 4, one above the 3 of d; the 40 set directly on the first member still
    // does not count towards the next id. The other three ids stay as they are.
    EXPECT_TRUE(list->confirmLocalIDs());
    EXPECT_EQ(idsOf(*list), (std::vector<int>{40, 1, 4, 3}));
    expectLookupsAgree(*list);
}

// A reorder mends the id map only where members moved: every lookup after it, and after the
// changes that may follow one, finds each member at its new place; what is no reorder of the list
// changes nothing.
TEST(ComponentList, ReorderLeavesEveryLookupRightAndRefusesWhatIsNoReorder) {
    // One array is shared by the cases. The lambda empties it and fills it again, since places
    // left from the case before would otherwise stay in front of the new ones. The reference it
    // returns holds the wanted places until the next call.
    kestrel::Array<std::uint32_t> from;
    const auto order = [&](const std::vector<std::uint32_t>& places) -> const kestrel::Array<std::uint32_t>& {
        from.resize(0);
        for (const std::uint32_t place : places) {
            from.add(place);
        }
        return from;
    };
    struct Case {
        const char* what;
        // Gives for each new place the old index of the member that goes there: {3, 0, 1, 2, 4} on
        // the ids 4, 9, 2, 6, 11 takes 6 from index 3 to the front and yields 6, 4, 9, 2, 11.
        std::vector<std::uint32_t> from;
        bool result;
        // The ids expected at the end, after the follow-up step has run. For the delete, {2, 0, 1,
        // 3, 4} first gives 2, 4, 9, 6, 11, and taking out 4 leaves 2, 9, 6, 11.
        std::vector<int> ids;
        // After the reorder, before the lookups: nothing, a member given another id, a member
        // added, a member deleted, or a sort.
        std::function<void(CComponentList&)> then;
    };
    const auto nothing = [](CComponentList&) {};
    // A valid order names each of the five places once. The last three rows break this by a length
    // of four, by a second 1 where 2 is missing, and by 5, one past the highest index. In the
    // sorted row no member has a position, so the metrics are equal and the sort keeps the
    // reordered list as it is.
    const Case cases[] = {
        {"the same order", {0, 1, 2, 3, 4}, true, {4, 9, 2, 6, 11}, nothing},
        {"two swapped", {1, 0, 2, 3, 4}, true, {9, 4, 2, 6, 11}, nothing},
        {"one moved to the end", {0, 2, 3, 4, 1}, true, {4, 2, 6, 11, 9}, nothing},
        {"one moved to the front", {3, 0, 1, 2, 4}, true, {6, 4, 9, 2, 11}, nothing},
        {"reversed", {4, 3, 2, 1, 0}, true, {11, 6, 2, 9, 4}, nothing},
        {"then a moved member gets another id", {1, 0, 2, 3, 4}, true, {30, 4, 2, 6, 11},
         [](CComponentList& list) { list.getComponentByIndex(0)->setLocalID(30); }},
        {"then one is added", {4, 0, 1, 2, 3}, true, {11, 4, 9, 2, 6, 12},
         [](CComponentList& list) { list.addComponent(newComponent(u"late").get(), false); }},
        {"then one is deleted", {2, 0, 1, 3, 4}, true, {2, 9, 6, 11},
         [](CComponentList& list) { EXPECT_TRUE(list.deleteComponent(4)); }},
        {"then sorted", {4, 3, 0, 1, 2}, true, {11, 6, 4, 9, 2},
         [](CComponentList& list) { list.sortComponents(CComponentList::kSortByLocation); }},
        {"too short", {0, 1, 2, 3}, false, {4, 9, 2, 6, 11}, nothing},
        {"a place twice", {0, 1, 1, 3, 4}, false, {4, 9, 2, 6, 11}, nothing},
        {"a place beyond the list", {0, 1, 2, 3, 5}, false, {4, 9, 2, 6, 11}, nothing},
    };
    // The table runs twice because the reorder has a map to mend in one run and none in the other,
    // where a later lookup has to build it from the new order.
    for (const bool lookedUpBefore : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (lookedUpBefore ? ", map made before" : ", map never made"));
            const Ptr<CComponentList> list = listWithIds({4, 9, 2, 6, 11});
            if (lookedUpBefore) {
                expectLookupsAgree(*list);
            }
            EXPECT_EQ(list->reorderComponents(order(c.from)), c.result);
            // The follow-up comes before the lookups, so that it meets the map just as the reorder
            // left it.
            c.then(*list);
            EXPECT_EQ(idsOf(*list), c.ids);
            expectLookupsAgree(*list);
            // An id that was not in the list must still answer -1 and not the index of some moved
            // member.
            EXPECT_EQ(list->findComponentIndexByLocalID(77), -1);
        }
    }
}

TEST(ComponentList, DuplicateIdSurfacesAtTheNextRebuild) {
    // Adding keeps the carried 4 of the third member without an error, so a list can hold the same
    // id twice for a while.
    const Ptr<CComponentList> list = listWithIds({4, 6, 4});
    EXPECT_EQ(list->findComponentIndexByLocalID(6), 1) << "other ids keep working before a rebuild";
    // Of the two members with this id, the first one answers.
    EXPECT_EQ(list->findComponentIndexByLocalID(4), 0);
    try {
        list->findComponentIndexByLocalID(-1);  // a negative id always rebuilds
        FAIL() << "no error";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(firstMessage(e), u"Found duplicate localID: 4");
    }
}

// Bit 0x40 asks for the sort and bit 0x1 turns it to descending, so 0x41 gives x 30, 20, 10. Bit
// 0x1 alone moves nothing, and 0xFF gives the same order as 0x41.
TEST(ComponentList, SortsByLocationOnlyWhenAsked) {
    struct Case {
        std::uint32_t flags;
        std::vector<std::u16string> expected;
    };
    // x positions 30, 10, 20 on one row: the metric orders them by x.
    const Case cases[] = {
        {0x40, {u"c1", u"c2", u"c0"}},
        {0x41, {u"c0", u"c2", u"c1"}},
        {0x1, {u"c0", u"c1", u"c2"}},
        {0x0, {u"c0", u"c1", u"c2"}},
        {0xFF, {u"c0", u"c2", u"c1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const Ptr<CComponentList> list = listWithIds({-1, -1, -1});
        const char16_t* points[] = {u"30,0", u"10,0", u"20,0"};
        for (std::uint32_t i = 0; i < 3; ++i) {
            // The positions are set after the members joined the list, so the sort has to go by
            // the locations as they are when it is called.
            list->getComponentByIndex(i)->getParameterValues()->define(u"ComponentPoint", points[i], 0);
        }
        list->sortComponents(c.flags);
        EXPECT_EQ(namesOf(*list), c.expected);
        expectLookupsAgree(*list);
    }
}

// Descending is not the ascending result read backwards. Turning c4, c1, c3, c0, c2 round would
// put c2 before c0, while the expected c0, c2, c1, c3, c4 keeps the earlier member first in both
// pairs of equals.
TEST(ComponentList, SortKeepsTheListsOrderOfEqualLocations) {
    struct Case {
        std::uint32_t flags;
        std::vector<std::u16string> expected;
    };
    // Two members at x 20 and two at x 10, and one without a position (metric -1), first.
    const Case cases[] = {
        {0x40, {u"c4", u"c1", u"c3", u"c0", u"c2"}},
        {0x41, {u"c0", u"c2", u"c1", u"c3", u"c4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const Ptr<CComponentList> list = listWithIds({-1, -1, -1, -1, -1});
        const char16_t* points[] = {u"20,0", u"10,0", u"20,0", u"10,0"};
        // The loop stops after four of the five members, which leaves c4 as the one without a
        // position.
        for (std::uint32_t i = 0; i < 4; ++i) {
            list->getComponentByIndex(i)->getParameterValues()->define(u"ComponentPoint", points[i], 0);
        }
        list->sortComponents(c.flags);
        EXPECT_EQ(namesOf(*list), c.expected);
        list->sortComponents(c.flags);
        EXPECT_EQ(namesOf(*list), c.expected) << "a sorted list sorts to itself";
        expectLookupsAgree(*list);
    }
}

// A list of hundreds sorts by counting rather than comparing: the same order as a stable
// comparison sort, ties, negative metrics and both directions included.
TEST(ComponentList, LargeSortKeepsTheStableOrder) {
    for (const std::uint32_t flags : {0x40u, 0x41u}) {
        SCOPED_TRACE(flags);
        const Ptr<CComponentList> list(CComponentList::newInstance());
        // The fixed start value gives the same positions for both directions and in each run, so a
        // failure can be repeated.
        std::uint32_t seed = 7;
        for (int i = 0; i < 600; ++i) {
            const Ptr<CComponentInfo> member = newComponent(u"c");
            // The members share one name, so the id has to tell them apart. It equals the place of
            // insertion, which makes the order among equal metrics visible in the result.
            member->setLocalID(i);
            seed = seed * 1103515245u + 12345u;
            // The low bits of such a generator repeat after a few steps, hence the shift. The
            // remainder becomes an int before 20 is taken off, as an unsigned 0 - 20 would wrap.
            // With x from -20 to 19 and y from -10 to 9 there are 800 possible points for 600
            // members, so ties are likely.
            const int x = static_cast<int>((seed >> 8) % 40) - 20;
            seed = seed * 1103515245u + 12345u;
            const int y = static_cast<int>((seed >> 8) % 20) - 10;
            const std::string text = std::to_string(x) + "," + std::to_string(y);
            const std::u16string point(text.begin(), text.end());
            member->getParameterValues()->define(u"ComponentPoint", point.c_str(), 0);
            list->addComponent(member.get(), false);
        }
        // The metrics come from the members themselves, so the test judges the order and not how a
        // metric is worked out. They have to be read before the list is sorted, while the index
        // order is still the order of insertion.
        std::vector<std::pair<std::int64_t, int>> expected;
        for (std::uint32_t i = 0; i < list->getComponentCount(); ++i) {
            const kestrel::iComponentInfo* member = list->getComponentByIndex(i);
            expected.emplace_back(member->getLocationMetric(), member->getLocalID(false));
        }
        const bool descending = (flags & 1) != 0;
        // The comparison looks at the metric alone, so that equal ones stay in the order of
        // insertion. Comparing whole pairs would order ties by id, which is the wrong way round
        // when descending. It must be false for equal metrics, as std::stable_sort requires a
        // strict ordering.
        std::stable_sort(expected.begin(), expected.end(), [descending](const auto& a, const auto& b) {
            return descending ? a.first > b.first : a.first < b.first;
        });
        std::vector<int> expectedIds;
        for (const auto& [metric, id] : expected) {
            expectedIds.push_back(id);
        }
        list->sortComponents(flags);
        EXPECT_EQ(idsOf(*list), expectedIds);
        expectLookupsAgree(*list);
    }
}

TEST(ComponentList, AssignAndCloneMakeClonesWithTheirIds) {
    const Ptr<CComponentList> source = listWithIds({2, 0, 9});
    const Ptr<CComponentList> target = listWithIds({1});
    // The target's own member with id 1 goes away, and 2, 0, 9 come over as they are, neither
    // sorted nor numbered anew.
    target->assign(source.get());
    EXPECT_EQ(idsOf(*target), (std::vector<int>{2, 0, 9}));
    EXPECT_EQ(namesOf(*target), namesOf(*source));
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_NE(target->getComponentByIndex(i), source->getComponentByIndex(i)) << "a clone, not a share";
    }
    expectLookupsAgree(*target);

    kestrel::ObjPtr<kestrel::Object> cloned(source->clone());
    // The clone comes back as a plain object and is asked for its list interface by tag. The
    // pointer is borrowed and good for as long as cloned holds the object.
    const auto* copy = static_cast<const kestrel::iComponentList*>(cloned->findAs(kestrel::iComponentList::Tag()));
    // This is an assert because the lines below read through the pointer.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(idsOf(*copy), (std::vector<int>{2, 0, 9}));
    EXPECT_NE(copy->getComponentByIndex(0), source->getComponentByIndex(0));

    struct Refused {
        const kestrel::iComponentList* from;
        const char16_t* message;
    };
    // Both refusals have to come before the target gives up its members; a list assigned to itself
    // would otherwise lose the very members it is about to clone.
    for (const Refused& c : {Refused{nullptr, u"Invalid null component list."},
                             Refused{target.get(), u"Attempt to assign a component list to itself."}}) {
        try {
            target->assign(c.from);
            ADD_FAILURE() << "no error";
        } catch (const kestrel::Exception& e) {
            EXPECT_EQ(firstMessage(e), c.message);
        }
    }
    EXPECT_EQ(idsOf(*target), (std::vector<int>{2, 0, 9})) << "a refused assignment changes nothing";
}

TEST(ComponentList, PooledListStartsAfresh) {
    // Kept for its address alone: after the block the list is back in the pool, and the pointer is
    // compared but not read through.
    kestrel::iComponentList* returned = nullptr;
    {
        const Ptr<CComponentList> used = listWithIds({-1, 20, -1});
        returned = used.get();
    }
    const Ptr<CComponentList> list(CComponentList::newInstance());
    EXPECT_EQ(list.get(), returned) << "the pool hands back the list it was given";
    // The count, the id map and the next id all have to start over. This is more than
    // clearComponents does, which keeps counting above the highest id, whereas a list from the
    // pool begins at 0.
    EXPECT_EQ(list->getComponentCount(), 0u);
    EXPECT_EQ(list->findComponentIndexByLocalID(20), -1);
    const Ptr<CComponentInfo> first = newComponent(u"first");
    list->addComponent(first.get(), true);
    EXPECT_EQ(first->getLocalID(false), 0) << "ids start again from 0";
}

TEST(ComponentList, IndexErrorsAndTheTag) {
    const Ptr<CComponentList> list = listWithIds({0, 1});
    try {
        // In a list of two, the index 2 is the first one past the end; the message gives the
        // highest legal index, the count less one.
        list->getComponentByIndex(2);
        FAIL() << "no error";
    } catch (const kestrel::InvalidIndexException& e) {
        EXPECT_EQ(firstMessage(e), u"An invalid index value (2) has been detected; legal values are between 0 and 1");
    }
    // A null member is refused before anything changes.
    for (const auto& attempt : std::vector<std::function<void()>>{
             [&] { list->addComponent(nullptr, true); },
             [&] { list->replaceComponentInfoByLocalID(1, nullptr); }}) {
        try {
            attempt();
            ADD_FAILURE() << "no error";
        } catch (const kestrel::Exception& e) {
            EXPECT_EQ(firstMessage(e), u"Cannot dereference a NULL pointer");
        }
    }
    EXPECT_EQ(idsOf(*list), (std::vector<int>{0, 1}));
    // The const reference tests the call as a reader without write access makes it; a bad index
    // has to be refused there too.
    const CComponentList& constList = *list;
    EXPECT_THROW(constList.getComponentByIndex(5), kestrel::InvalidIndexException);

    // Made through the class tag and not through the class itself, which shows that the tag leads
    // to an object offering the list interface.
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(kestrel::kComponentListClassTag));
    EXPECT_NE(made->findAs(kestrel::iComponentList::Tag()), nullptr);
}

}  // namespace
