// Tests of the component reference sets: the borrowed array view, the hashed set and the ordered
// set, built, searched, iterated and sorted by location.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Xylem/ComponentInfo.h"
#include "Xylem/ComponentReferenceSet.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqParser/ParameterCollection.h"

namespace {

using kestrel::Array;
using kestrel::CComponentInfo;
using kestrel::CComponentSetArrayRef;
using kestrel::CComponentSetHash;
using kestrel::CComponentSetOrdered;
using kestrel::iComponentInfo;
using kestrel::iComponentReferenceSet;
using kestrel::iEditableComponentReferenceSet;
using kestrel::Ptr;

// A component whose location metric is x (a point on the line y = 0).
Ptr<iComponentInfo> componentAt(int x) {
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    Ptr<CComponentInfo> component(CComponentInfo::newInstance());
    // std::to_string gives narrow characters, while the parameter takes 16-bit ones. Digits, minus
    // sign and comma are plain ASCII, so copying them one by one is enough: -5 becomes "-5,0".
    const std::u16string point = [&] {
        const std::string narrow = std::to_string(x) + ",0";
        return std::u16string(narrow.begin(), narrow.end());
    }();
    component->getParameterValues()->define(u"ComponentPoint", point.c_str(), 0);
    EXPECT_EQ(component->getLocationMetric(), x);
    // The new Ptr takes its reference before component gives up its own, so the object survives
    // the return and the caller ends up with a count of 1. The reference counts expected in the
    // tests below build on this.
    return Ptr<iComponentInfo>(component.get());
}

// The entries by iteration, checked against getAt.
std::vector<iComponentInfo*> entries(const iComponentReferenceSet& set) {
    // The set itself keeps the place of the iteration, as iterNext takes no argument, so two loops
    // over the same set cannot be nested. The getAt inside the loop also checks that access by
    // index does not disturb a running iteration.
    std::vector<iComponentInfo*> found;
    for (iComponentInfo* c = set.iterFirst(); c != nullptr; c = set.iterNext()) {
        EXPECT_EQ(set.getAt(static_cast<std::uint32_t>(found.size())), c);
        found.push_back(c);
    }
    EXPECT_EQ(found.size(), set.getSize());
    EXPECT_EQ(set.iterNext(), nullptr) << "stays at the end";
    return found;
}

// Goes through entries, so a test that asks for locations also checks iteration, getAt and the
// size against one another.
std::vector<std::int64_t> locations(const iComponentReferenceSet& set) {
    std::vector<std::int64_t> out;
    for (iComponentInfo* c : entries(set)) {
        out.push_back(c->getLocationMetric());
    }
    return out;
}

// The first message: the one the failing operation threw.
std::u16string messageOf(const kestrel::Exception& e) { return e.what() == nullptr ? u"" : e.what(); }

TEST(ComponentReferenceSet, ArrayViewSeesTheBorrowedArrayAsItChanges) {
    // The array is declared before the view and so is destroyed after it; the view borrows the
    // array and needs it to live at least as long.
    Array<Ptr<iComponentInfo>> members;
    const Ptr<CComponentSetArrayRef> view(CComponentSetArrayRef::newInstance());
    view->BorrowArrayRef(members);
    // The array is still empty at this point. The members go in after the borrowing, so the view
    // has to look at the array itself and not at a copy of it.
    EXPECT_EQ(view->getSize(), 0u);
    EXPECT_EQ(view->iterFirst(), nullptr);
    EXPECT_EQ(view->iterNext(), nullptr);

    const Ptr<iComponentInfo> a = componentAt(1);
    const Ptr<iComponentInfo> b = componentAt(2);
    const Ptr<iComponentInfo> outsider = componentAt(3);
    members.add(a);
    members.add(b);
    EXPECT_EQ(entries(*view), (std::vector<iComponentInfo*>{a.get(), b.get()}));
    EXPECT_TRUE(view->contains(b.get()));
    EXPECT_FALSE(view->contains(outsider.get()));
    // The count of 2 is made up of the local Ptr and the entry in members.
    EXPECT_EQ(a->getRefCount(), 2) << "the view takes no references";

    try {
        view->getAt(2);
        FAIL() << "no throw";
    } catch (const kestrel::InvalidIndexException& e) {
        // The expected text comes from an exception built with the bad index 2 and the highest
        // legal index 1, so the test does not depend on the wording.
        EXPECT_EQ(messageOf(e), messageOf(kestrel::InvalidIndexException(2, 1)));
    }
}

// Without BorrowArrayRef each query has to throw, even contains with a null argument. The queries
// run one by one in their own try, so that the first exception does not hide the others.
TEST(ComponentReferenceSet, ArrayViewWithoutAnArrayFails) {
    const Ptr<CComponentSetArrayRef> view(CComponentSetArrayRef::newInstance());
    const std::vector<std::function<void()>> queries = {
        [&] { view->getSize(); },   [&] { view->getAt(0); },    [&] { view->contains(nullptr); },
        [&] { view->iterFirst(); }, [&] { view->iterNext(); },
    };
    for (const auto& query : queries) {
        try {
            query();
            ADD_FAILURE() << "no throw";
        } catch (const kestrel::Exception& e) {
            EXPECT_EQ(messageOf(e), u"CComponentSetArrayRef : Severe error - unassigned component array reference.");
        }
    }
}

TEST(ComponentReferenceSet, GetAtPastTheEnd) {
    // This vector keeps the components alive. The raw array and the hashed set hold plain
    // pointers, so neither would stop the components from being destroyed.
    std::vector<Ptr<iComponentInfo>> five;
    Array<iComponentInfo*> raw;
    for (int i = 0; i < 5; ++i) {
        five.push_back(componentAt(i));
        raw.add(five.back().get());
    }
    const Ptr<CComponentSetHash> hashed(CComponentSetHash::newInstance());
    const Ptr<CComponentSetOrdered> ordered(CComponentSetOrdered::newInstance());
    hashed->add(raw, 0);
    ordered->add(raw, 0);
    // The two kinds differ past the end: the hashed set answers null, while the ordered one
    // throws, naming 5 as the index and 4 as the highest legal one. Code that works with either
    // has to be ready for both.
    EXPECT_EQ(hashed->getAt(5), nullptr);
    try {
        ordered->getAt(5);
        FAIL() << "no throw";
    } catch (const kestrel::InvalidIndexException& e) {
        const kestrel::InvalidIndexException expected(5, 4);
        EXPECT_EQ(messageOf(e), messageOf(expected));
    }
}

// The add rules of both editable kinds over one table: what goes in and what add answers.
TEST(ComponentReferenceSet, AddingArraysWithAndWithoutTheUniqueFlag) {
    const Ptr<iComponentInfo> a = componentAt(1);
    const Ptr<iComponentInfo> b = componentAt(2);
    struct Case {
        const char* what;
        bool hashed;
        int flags;
        std::uint32_t returned;
        std::uint32_t size;
    };
    // The input is a, b, a. With flag 1 both kinds end up with two entries, but the answers
    // differ: the ordered set counts what went in, 2, and the hashed set what it was given, 3. The
    // answer of the hashed set therefore does not tell whether duplicates were dropped.
    const Case cases[] = {
        {"ordered, unique", false, 1, 2, 2},
        {"ordered, not unique", false, 0, 3, 3},
        {"hashed, unique", true, 1, 3, 2},
        {"hashed, not unique", true, 0, 3, 3},
    };
    Array<iComponentInfo*> raw;
    raw.add(a.get());
    raw.add(b.get());
    raw.add(a.get());
    // The same three entries as counted pointers, for the second form of add, which has to follow
    // the same rules.
    Array<Ptr<iComponentInfo>> counted;
    counted.add(a);
    counted.add(b);
    counted.add(a);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both forms get a new set, as members left from the first form would change the counts of
        // the second.
        for (int form = 0; form < 2; ++form) {
            kestrel::ObjPtr<kestrel::Object> made(
                kestrel::newInstance(c.hashed ? u"Veltrane.data.ComponentSetHash" : u"Veltrane.data.ComponentSetOrdered"));
            // Both pointers are views of the one object held by made: this one to fill it, the
            // next to query it.
            auto* editable = static_cast<iEditableComponentReferenceSet*>(
                made->findAs(iEditableComponentReferenceSet::Tag()));
            auto* set = static_cast<iComponentReferenceSet*>(made->findAs(iComponentReferenceSet::Tag()));
            ASSERT_NE(editable, nullptr);
            ASSERT_NE(set, nullptr);
            EXPECT_EQ(form == 0 ? editable->add(raw, c.flags) : editable->add(counted, c.flags), c.returned);
            EXPECT_EQ(set->getSize(), c.size);
            EXPECT_TRUE(set->contains(a.get()));
            EXPECT_TRUE(set->contains(b.get()));
        }
    }
}

// The flag applies to the single call and is not a property of the set. With 0 a second a goes in,
// with 1 a third is refused, and the duplicates already there stay, so both sets hold a, a, b.
TEST(ComponentReferenceSet, DuplicatesAndRemoval) {
    const Ptr<iComponentInfo> a = componentAt(1);
    const Ptr<iComponentInfo> b = componentAt(2);
    const Ptr<CComponentSetHash> hashed(CComponentSetHash::newInstance());
    const Ptr<CComponentSetOrdered> ordered(CComponentSetOrdered::newInstance());
    for (iEditableComponentReferenceSet* editable :
         {static_cast<iEditableComponentReferenceSet*>(hashed.get()), static_cast<iEditableComponentReferenceSet*>(ordered.get())}) {
        EXPECT_TRUE(editable->add(a.get(), 0));
        EXPECT_TRUE(editable->add(a.get(), 0));
        EXPECT_FALSE(editable->add(a.get(), 1));
        EXPECT_TRUE(editable->add(b.get(), 1));
    }
    EXPECT_EQ(hashed->getSize(), 3u);
    EXPECT_EQ(ordered->getSize(), 3u);
    // The count of 3 is the local Ptr plus two entries in the ordered set. The hashed set adds
    // nothing, so whoever fills it has to keep the components alive.
    EXPECT_EQ(a->getRefCount(), 3) << "the ordered set holds a reference per entry, the hashed set none";

    // One removal takes out one entry and not every duplicate: a, a, b becomes a, b.
    hashed->remove(a.get());
    ordered->remove(a.get());
    EXPECT_EQ(hashed->getSize(), 2u);
    EXPECT_EQ(entries(*ordered), (std::vector<iComponentInfo*>{a.get(), b.get()}));
    EXPECT_TRUE(hashed->contains(a.get()));
    hashed->remove(a.get());
    // By now the hashed set holds no a any more, and removing it once more must leave b alone.
    hashed->remove(a.get());
    EXPECT_FALSE(hashed->contains(a.get()));
    EXPECT_EQ(entries(*hashed), (std::vector<iComponentInfo*>{b.get()}));

    ordered->clear();
    hashed->clear();
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(ordered->iterFirst(), nullptr);
    EXPECT_EQ(hashed->iterFirst(), nullptr);
}

TEST(ComponentReferenceSet, HashedSetIteratesEveryEntryOnceAcrossGrowth) {
    // The hashed set takes no references, so this vector has to own the hundred components for the
    // length of the test.
    std::vector<Ptr<iComponentInfo>> many;
    const Ptr<CComponentSetHash> hashed(CComponentSetHash::newInstance());
    for (int i = 0; i < 100; ++i) {
        many.push_back(componentAt(i));
        hashed->add(many.back().get(), 1);
    }
    const std::vector<iComponentInfo*> found = entries(*hashed);
    // A hashed set promises no particular order, so the entries are compared by number: a hundred
    // different pointers mean that none was skipped and none came twice.
    EXPECT_EQ(std::set<iComponentInfo*>(found.begin(), found.end()).size(), 100u);
    for (const auto& c : many) {
        EXPECT_TRUE(hashed->contains(c.get()));
    }

    kestrel::ObjPtr<kestrel::Object> copy(hashed->clone());
    auto* copied = static_cast<CComponentSetHash*>(copy->findAs(CComponentSetHash::Tag()));
    // Clearing the original comes first, so a copy that shared its storage would be found empty.
    hashed->clear();
    EXPECT_EQ(copied->getSize(), 100u) << "the copy has its own members";
    EXPECT_TRUE(copied->contains(many[42].get()));
}

// A caller that wants to remove several entries has to collect them first or start again with
// iterFirst after each removal, because a removal ends the running iteration.
TEST(ComponentReferenceSet, RemovingFromAHashedSetDuringIterationEndsIt) {
    std::vector<Ptr<iComponentInfo>> three = {componentAt(1), componentAt(2), componentAt(3)};
    const Ptr<CComponentSetHash> hashed(CComponentSetHash::newInstance());
    for (const auto& c : three) {
        hashed->add(c.get(), 0);
    }
    iComponentInfo* first = hashed->iterFirst();
    hashed->remove(first);
    // Two entries are still in the set, so the null here comes from the removal and not from
    // reaching the end.
    EXPECT_EQ(hashed->iterNext(), nullptr);
    EXPECT_EQ(entries(*hashed).size(), 2u);
    EXPECT_FALSE(hashed->contains(first));
}

// Flag 2 sorts ascending, 4 descending, and 1 refuses duplicates; they combine by adding, so 5 is
// unique and descending. With 6 both directions are asked for and ascending is taken.
TEST(ComponentReferenceSet, OrderedSetSortsByLocation) {
    const Ptr<iComponentInfo> left = componentAt(-5);
    const Ptr<iComponentInfo> middle = componentAt(3);
    const Ptr<iComponentInfo> right = componentAt(40);
    struct Case {
        const char* what;
        int flags;
        std::vector<std::int64_t> expected;
    };
    const Case cases[] = {
        {"insertion order", 0, {3, 40, -5}},
        {"ascending", 2, {-5, 3, 40}},
        {"ascending wins over descending", 6, {-5, 3, 40}},
        {"descending", 4, {40, 3, -5}},
        {"unique and descending", 5, {40, 3, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One at a time and as one array: both sort the same way.
        const Ptr<CComponentSetOrdered> single(CComponentSetOrdered::newInstance());
        // The order of adding gives 3, 40, -5, which is neither ascending nor descending, so a
        // sort that did not happen would show in both directions.
        for (const auto& component : {middle, right, left}) {
            EXPECT_TRUE(single->add(component.get(), c.flags));
        }
        EXPECT_EQ(locations(*single), c.expected);
        Array<Ptr<iComponentInfo>> all;
        all.add(middle);
        all.add(right);
        all.add(left);
        const Ptr<CComponentSetOrdered> bulk(CComponentSetOrdered::newInstance());
        EXPECT_EQ(bulk->add(all, c.flags), 3u);
        EXPECT_EQ(locations(*bulk), c.expected);
    }

    // A refused duplicate does not sort.
    const Ptr<CComponentSetOrdered> set(CComponentSetOrdered::newInstance());
    set->add(middle.get(), 0);
    set->add(left.get(), 0);
    // The set holds 3, -5 and the call asks for unique and ascending. Since middle is already in,
    // nothing is added and the order stays, until Sort(true) below puts -5 first.
    EXPECT_FALSE(set->add(middle.get(), 1 | 2));
    EXPECT_EQ(locations(*set), (std::vector<std::int64_t>{3, -5}));
    set->Sort(true);
    EXPECT_EQ(locations(*set), (std::vector<std::int64_t>{-5, 3}));

    // 0 or 1 entries: nothing to do.
    const Ptr<CComponentSetOrdered> small(CComponentSetOrdered::newInstance());
    // Sorting an empty set must do nothing, and so must the descending sort that comes with the
    // single add after it.
    small->Sort(false);
    small->add(left.get(), 4);
    EXPECT_EQ(locations(*small), (std::vector<std::int64_t>{-5}));
}

TEST(ComponentReferenceSet, OrderedCopyTakesItsOwnReferences) {
    const Ptr<iComponentInfo> a = componentAt(1);
    const Ptr<CComponentSetOrdered> set(CComponentSetOrdered::newInstance());
    set->add(a.get(), 0);
    {
        kestrel::ObjPtr<kestrel::Object> copy(set->clone());
        auto* copied = static_cast<CComponentSetOrdered*>(copy->findAs(CComponentSetOrdered::Tag()));
        // The three references are the local Ptr, the entry in set and the entry in the copy.
        // Clearing set gives up one of them, and the copy's own reference keeps its entry usable.
        EXPECT_EQ(a->getRefCount(), 3);
        set->clear();
        EXPECT_EQ(entries(*copied), (std::vector<iComponentInfo*>{a.get()}));
    }
    // The copy was destroyed at the end of the block and gave back its reference, which leaves
    // just the local Ptr.
    EXPECT_EQ(a->getRefCount(), 1);
}

}  // namespace
