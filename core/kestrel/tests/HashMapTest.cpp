// Tests of kestrel::HashMap, kestrel::HashMapNoCase and their hash functions.
#include "kestrel/HashMap.h"
#include "kestrel/NameSet.h"
#include "kestrelCoreTestSupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "kestrel/Ptr.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCore/Exception.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "kestrelTestSupport/CountedProbe.h"

namespace kestrel {
namespace {

using test::ProbeHolder;

using test::messageOf;

// Pins down the hashing, growth, iteration order, node reuse, copying and moving of two chained
// hash maps, one of which ignores ASCII case, and the lookups of a fixed name set. The expected
// orders and bucket counts follow from the hash functions tested first, so a change there breaks
// the order tests too. Removed or cleared nodes can be parked and taken again by later puts, which
// is why tests watch node addresses, buffer capacities and reference counts. Later tests put the
// maps into arrays, where they must move without losing or duplicating entries.
template <class Map>
std::vector<std::u16string> keysInOrder(const Map& map) {
    std::vector<std::u16string> keys;
    for (const auto& entry : map) {
        keys.emplace_back(entry.getKey().c_str());
    }
    return keys;
}

using test::textOfLength;

// ---- Hash functions

TEST(HashCode, TextHashesFollowTheirUnitRules) {
    struct Row {
        const char16_t* text;
        std::uint32_t exact;
        std::uint32_t noCase;
        const char* proves;
    };
    // "KEY" worked through: 75 * 961 + 69 * 31 + 89 = 74303 exactly, and with the lower-case codes
    // 107 * 961 + 101 * 31 + 121 = 106079. The exact functor sees only 0x61 of U+0161, so that
    // unit hashes like "a"; telling such keys apart is left to the key comparison.
    const Row rows[] = {
        {nullptr, 0, 0, "a null key hashes to 0"},
        {u"", 0, 0, "so does an empty one"},
        {u"ab", 3105, 3105, "31 * 97 + 98"},
        {u"\u0161", 0x61, 0x161, "exact takes the low byte, NoCase the whole unit"},
        {u"KEY", 74303, 106079, "NoCase folds A-Z before hashing"},
        {u"abcdefghij", 3660649637u, 3660649637u, "unsigned 32-bit arithmetic wraps"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        EXPECT_EQ(HashCodeFunctor<WideString>()(row.text), row.exact);
        EXPECT_EQ(HashCodeNoCaseFunctor()(row.text), row.noCase);
        // A key looked up as a pointer and the same key held as a string must hash alike, or a
        // lookup by pointer would search the wrong bucket.
        EXPECT_EQ(HashCodeFunctor<WideString>()(WideString(row.text)), row.exact) << "string form";
    }
    // Narrow units count as unsigned bytes, in both maps.
    EXPECT_EQ(HashCodeFunctor<NarrowString>()("\xE9"), 0xE9u);
    // The A folds to 97 and the byte 0xE9 stays as it is: 97 * 31 + 233 = 3240. Read as signed,
    // 0xE9 would be -23 and give another hash.
    EXPECT_EQ(HashCodeNoCaseFunctor()("A\xE9"), 97u * 31 + 0xE9);
    EXPECT_EQ(HashCodeFunctor<int>()(-1), 0xFFFFFFFFu) << "an integer as 32 unsigned bits";
}

TEST(HashCode, NextPrimeIsTheSmallestPrimeAbove) {
    struct Row {
        std::uint64_t n;
        std::uint64_t prime;
        const char* proves;
    };
    // From 62 on, each n is twice the prime reached before it, which gives the sizes a growing
    // table passes through: 2 * 31 = 62 leads to 67, 2 * 67 = 134 to 137, and so on to 2 * 557 =
    // 1114 and 1117.
    const Row rows[] = {
        {0, 1, "0 gives 1"},
        {1, 2, "1 gives 2"},
        {2, 3, "strictly above"},
        {8, 11, "9 = 3 * 3 is skipped"},
        {62, 67, "31 buckets grow to 67"},
        {134, 137, "then 137"},
        {274, 277, "then 277"},
        {554, 557, "then 557"},
        {1114, 1117, "then 1117"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        EXPECT_EQ(nextPrime(row.n), row.prime) << "n = " << row.n;
    }
}

// ---- Growth and order

TEST(HashMapGrowth, TableGrowsWhenTheCountReachesThreeQuarters) {
    // The threshold is three quarters of the buckets, rounded down: 31 * 3 / 4 = 23 and 67 * 3 / 4
    // = 50. It is compared with the count before the new entry goes in, so the put that finds 23
    // entries present is the one that grows the table.
    struct Row {
        int puts;
        std::uint32_t buckets;
        const char* proves;
    };
    const Row rows[] = {
        {23, 31, "23 entries stay in 31 buckets (threshold 23)"},
        {24, 67, "the 24th put grows first"},
        {50, 67, "threshold 50 in 67 buckets"},
        {51, 137, "the 51st grows again"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        HashMap<int, int> map(31);
        for (int i = 0; i < row.puts; ++i) {
            map.put(i, i);
        }
        EXPECT_EQ(map.getBucketCount(), row.buckets);
        EXPECT_EQ(map.getCount(), static_cast<std::uint32_t>(row.puts));
    }

    HashMap<int, int> map(31);
    // 10 is below the present 31, so the request changes nothing.
    map.resize(10);
    EXPECT_EQ(map.getBucketCount(), 31u) << "resize never shrinks";
}

// The expected orders come from the hash rule worked by hand: in 31 buckets a key's bucket is its
// last character mod 31, so most keys share bucket 4, newest first; the growth to 67 spreads them,
// and keys that meet again (omicron, iota, sigma in bucket 41) come out reversed.
TEST(HashMapOrder, IterationFollowsBucketsAndReversesSharedChainsOnGrowth) {
    const char16_t* const words[] = {u"alpha",   u"beta", u"gamma",   u"delta", u"epsilon",
                                     u"zeta",    u"eta",  u"theta",   u"iota",  u"kappa",
                                     u"lambda",  u"mu",   u"nu",      u"xi",    u"omicron",
                                     u"pi",      u"rho",  u"sigma",   u"tau",   u"upsilon",
                                     u"phi",     u"chi",  u"psi",     u"omega", u"aleph"};
    HashMap<WideString, int> map(31);
    // Stops at 23 entries, the most that 31 buckets take before growing, so the first order is
    // still that of the small table.
    for (int i = 0; i < 23; ++i) {
        map.put(words[i], i);
    }
    // The letter a is 97 and 97 mod 31 = 4, while i gives 12, o gives 18 and u gives 24. The three
    // seven-letter words leave this pattern because their hashes pass 2^32 and wrap: upsilon,
    // omicron and epsilon all end in n, 110 mod 31 = 17, but land in buckets 14, 18 and 26.
    EXPECT_EQ(keysInOrder(map),
              (std::vector<std::u16string>{u"sigma", u"lambda", u"kappa", u"iota", u"theta", u"eta",
                                           u"zeta", u"delta", u"gamma", u"beta", u"alpha", u"psi",
                                           u"chi", u"phi", u"pi", u"xi", u"upsilon", u"rho",
                                           u"omicron", u"tau", u"nu", u"mu", u"epsilon"}));
    // This is the 24th put, so the table is rebuilt for 67 buckets before omega goes in.
    map.put(words[23], 23);
    map.put(words[24], 24);
    // An assertion, because the order below holds for 67 buckets only.
    ASSERT_EQ(map.getBucketCount(), 67u);
    // The rebuild walks the old buckets in order and puts each entry at the head of its new chain.
    // The old walk met sigma, then iota, then omicron, so their shared chain now reads omicron,
    // iota, sigma. Code that relies on iteration order has to expect this change at any growth.
    EXPECT_EQ(keysInOrder(map),
              (std::vector<std::u16string>{u"xi", u"zeta", u"omega", u"phi", u"mu", u"alpha", u"aleph",
                                           u"psi", u"pi", u"lambda", u"theta", u"tau", u"delta",
                                           u"omicron", u"iota", u"sigma", u"nu", u"epsilon", u"chi",
                                           u"beta", u"upsilon", u"gamma", u"eta", u"kappa", u"rho"}));
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(map.find(words[i])->getValue(), i) << "every key is still found after the growth";
    }
}

// ---- Keys

TEST(HashMapKeys, WideKeysDifferingInTheHighByteCollideButStayApart) {
    // The hash takes the low byte of a unit, and 0x161 has the low byte 0x61, the code of a. Both
    // keys therefore hash to 120 * 31 + 97 = 3817, and only a comparison of whole units keeps them
    // apart.
    HashMap<WideString, int> map(31);
    map.put(u"xa", 1);
    map.put(u"x\u0161", 2);
    ASSERT_EQ(map.find(u"xa")->getValue(), 1);
    ASSERT_EQ(map.find(u"x\u0161")->getValue(), 2);
    EXPECT_EQ(keysInOrder(map), (std::vector<std::u16string>{u"x\u0161", u"xa"})) << "one chain";
    EXPECT_TRUE(map.find(u"XA") == map.end());

    // A null key equals only a null key.
    HashMap<const char16_t*, int> pointers(31);
    pointers.put(static_cast<const char16_t*>(nullptr), 7);
    // Null and the empty text both hash to 0 and share a bucket, so it is the comparison that has
    // to tell them apart, without reading through the null.
    EXPECT_TRUE(pointers.find(u"") == pointers.end());
    EXPECT_EQ(pointers.find(static_cast<const char16_t*>(nullptr))->getValue(), 7);
}

TEST(HashMapNoCase, FoldsOnlyAsciiLetters) {
    HashMapNoCase<WideString, int> map(31);
    map.put(u"abc", 1);
    // U+00E4 and U+00C4 are a lower and upper case pair in Unicode, so the failed lookup below
    // shows that folding stops at A-Z.
    map.put(u"\u00E4", 2);
    struct Row {
        const char16_t* key;
        bool found;
        const char* proves;
    };
    const Row rows[] = {
        {u"ABC", true, "A-Z fold"},
        {u"aBc", true, "in any mix"},
        {u"\u00C4", false, "letters outside A-Z do not"},
        {u"abcd", false, "a longer key is another key"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        EXPECT_EQ(map.find(row.key) != map.end(), row.found);
    }
}

TEST(HashMapNoCase, NarrowKeysAnswerWideTextsByteByUnit) {
    HashMapNoCase<NarrowString, int> map(31);
    map.put(u"Name", 1);  // stored one byte per unit
    map.put("caf\xE9", 2);
    // The lookup ignores case, but the entry keeps the key in the spelling it was put with.
    EXPECT_EQ(std::string(map.find("NAME")->getKey().c_str()), "Name");
    EXPECT_EQ(map.find(u"nAmE")->getValue(), 1);
    EXPECT_EQ(map.find(u"CAF\u00E9")->getValue(), 2) << "a unit up to 0xFF meets its byte";
    // 0x1E9 has the low byte 0xE9, so comparing low bytes only would wrongly match the stored key;
    // the whole unit has to be compared.
    EXPECT_TRUE(map.find(u"caf\u01E9") == map.end());

    try {
        // 0x161 does not fit into one byte, so the key cannot be stored in a NarrowString and put
        // throws instead of cutting it.
        map.put(u"\u0161", 3);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Unable to convert character 0x161");
    }
    EXPECT_EQ(map.getCount(), 2u) << "a key that cannot be stored leaves the map as it was";
    // Passing false parks the node, so the next put would take it up again. That sends the failing
    // put down the reuse path as well, and the put after it shows that the map still works.
    map.remove("name", false);
    EXPECT_THROW(map.put(u"\u0161", 3), Exception) << "nor does it take the recycled node";
    map.put(u"next", 4);
    EXPECT_EQ(map.find("NEXT")->getValue(), 4);
    EXPECT_EQ(map.getCount(), 2u);
}

TEST(HashMapNoCase, SetOfTextsMapsEachOnceToOne) {
    const char16_t* const keys[] = {u"Alpha", u"beta", u"ALPHA", u"Gamma"};
    // The constructor skips a text that it already holds, ignoring case: ALPHA meets Alpha, so
    // four texts give three entries. HashMap's put, in contrast, adds a second entry for an equal
    // key.
    HashMapNoCase<const char16_t*, int> set(keys, 4);
    EXPECT_EQ(set.getBucketCount(), 31u);
    EXPECT_EQ(set.getCount(), 3u);
    const auto found = set.find(u"alpha");
    ASSERT_TRUE(found != set.end());
    EXPECT_EQ(found->getValue(), 1);
    // Both sides are pointers, so this compares addresses. The key is the first of the equal
    // texts, and the texts have to outlive the set, since it keeps only pointers to them.
    EXPECT_EQ(found->getKey(), keys[0]) << "the text is referenced, not copied";
}

// ---- Entries

TEST(HashMapEntries, SameKeyTwiceGivesTwoEntriesRemovedNewestFirst) {
    // Both ways of removing must unlink the same entry; they differ only in what becomes of its
    // node.
    for (const bool destroyNode : {false, true}) {
        SCOPED_TRACE(destroyNode ? "destroying nodes" : "parking nodes");
        HashMap<WideString, int> map(31);
        map.put(u"key", 1);
        // put does not look for an equal key. The new entry goes to the front of its chain and
        // hides the older one, which find reaches again once the newer is removed.
        map.put(u"key", 2);
        EXPECT_EQ(map.getCount(), 2u);
        EXPECT_EQ(map.find(u"key")->getValue(), 2);
        EXPECT_TRUE(map.remove(u"key", destroyNode));
        EXPECT_EQ(map.find(u"key")->getValue(), 1);
        EXPECT_TRUE(map.remove(u"key", destroyNode));
        // Removing a key that is no longer there returns false and does not throw.
        EXPECT_FALSE(map.remove(u"key", destroyNode));
        EXPECT_EQ(map.getCount(), 0u);
        EXPECT_TRUE(map.begin() == map.end());
    }
}

TEST(HashMapEntries, ClearParksNodesAndRefillingReusesThem) {
    HashMap<int, WideString> map(31);
    std::set<const void*> nodes;
    for (int i = 0; i < 10; ++i) {
        // Dereferencing the iterator that put returns and taking the address identifies the node
        // itself.
        nodes.insert(&*map.put(i, WideString(u"v")));
    }
    map.clear();
    EXPECT_EQ(map.getCount(), 0u);
    EXPECT_TRUE(map.begin() == map.end());
    std::set<const void*> reused;
    // The keys are new, so the nodes cannot be matched by key; equal sets mean that the same ten
    // blocks were taken again, in whatever order.
    for (int i = 10; i < 20; ++i) {
        reused.insert(&*map.put(i, WideString(u"w")));
    }
    EXPECT_EQ(reused, nodes) << "no node was allocated";
}

TEST(HashMapEntries, RecycledTextValuesKeepShortBuffers) {
    struct Row {
        std::uint32_t oldLength;
        std::uint32_t capacity;
        const char* proves;
    };
    // A parked node keeps its text buffer up to some length between these two cases, which saves
    // an allocation without letting one long text hold memory for a short one.
    const Row rows[] = {
        {500, 512, "a 500-unit buffer takes the new value"},
        {2000, 16, "a 2000-unit buffer is released; the new value gets a fresh small one"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        HashMap<int, WideString> map(31);
        map.put(1, textOfLength(row.oldLength));
        map.clear();
        const auto entry = map.put(2, WideString(u"short"));
        // Five units need little room, so a capacity of 512 can only come from the old buffer.
        EXPECT_EQ(entry->getValue().getCapacity(), row.capacity);
        EXPECT_EQ(std::u16string(entry->getValue().c_str()), u"short");
    }
}

TEST(HashMapEntries, CountedValuesStayReferencedUntilTheirNodeIsReused) {
    ProbeHolder first;
    ProbeHolder second;
    {
        HashMap<int, Ptr<test::CountedProbe>> map(31);
        map.put(1, first.get());
        // The holder does not count itself, so the one reference is the map's.
        EXPECT_EQ(first.references(), 1);
        map.clear();
        EXPECT_EQ(first.references(), 1) << "a parked node keeps its value";
        map.put(2, second.get());
        EXPECT_EQ(first.references(), 0) << "reuse lets the old value go";
        // Parks the node with its reference to second, and the put of key 3 takes it again. The
        // count stays at 1 because reuse gives up the old reference as it takes the new one; a
        // node left parked would make it 2.
        map.remove(2, false);
        map.put(3, second.get());
        EXPECT_EQ(second.references(), 1);
        // Puts first back in, so the map goes out of scope with a reference to each probe to
        // release.
        map.put(4, first.get());
    }
    EXPECT_EQ(first.references(), 0) << "the destructor releases every value";
    EXPECT_EQ(second.references(), 0);
}

// A map that is destroyed while allocations fail still gives every node and value back: the
// destructor has nowhere to report a failure.
TEST(HashMapEntries, DestructionAllocatesNothing) {
    ProbeHolder probe;
    // Counting starts before the map exists, so that its nodes and buckets are included in the
    // outstanding figure.
    AllocFailure::start();
    {
        HashMap<int, Ptr<test::CountedProbe>> map(31);
        map.put(1, probe.get());
        map.put(2, probe.get());
        // Arms the failure as the last statement of the block, after the puts have had their
        // memory, so only the destructor can run into it.
        AllocFailure::failNth(1);
    }
    // The results are read and the hook is stopped before the expectations, which may allocate
    // memory of their own.
    const bool allocated = AllocFailure::hasFailed();
    const std::int64_t outstanding = AllocFailure::outstanding();
    AllocFailure::stop();
    EXPECT_FALSE(allocated);
    EXPECT_EQ(outstanding, 0);
    EXPECT_EQ(probe.references(), 0);
}

TEST(HashMapEntries, MapWithoutBucketsRefusesEveryAccess) {
    // Zero is a valid construction argument, and resize(0) leaves the map without buckets. There
    // is then no bucket index to compute, so put, find and remove throw, while counting and
    // iterating still work and show an empty map.
    HashMap<WideString, int> map(0);
    map.resize(0);
    struct Row {
        const char* operation;
        std::u16string message;
    };
    const Row rows[] = {
        {"put", u"Tried to put into a hash map with 0 buckets"},
        {"find", u"Tried to find in a hash map with 0 buckets"},
        {"remove", u"Tried to remove from hash map with 0 buckets"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.operation);
        // Copied into a std::string so that the comparisons below look at the characters and not
        // at the pointer.
        const std::string operation = row.operation;
        try {
            if (operation == "put") {
                map.put(u"k", 1);
            } else if (operation == "find") {
                map.find(u"k");
            } else {
                map.remove(u"k", true);
            }
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), row.message);
        }
    }
    EXPECT_EQ(map.getBucketCount(), 0u);
    EXPECT_EQ(map.getCount(), 0u);
    EXPECT_TRUE(map.begin() == map.end());
}

// ---- Copies

TEST(HashMapCopy, AssignmentReentersEachKeyWithTheTargetsOwnRules) {
    HashMap<WideString, int> source(67);
    source.put(u"one", 1);
    source.put(u"two", 2);
    source.put(u"one", 11);  // visited first, so the older 1 is met last and kept

    HashMap<WideString, int> target(5);
    target.put(u"stale", 0);
    // Drops what the target held, takes over the source's larger table size and enters the keys
    // one by one. A key met again replaces the value, so the three source entries become two.
    target = source;
    EXPECT_EQ(target.getBucketCount(), 67u);
    EXPECT_EQ(target.getCount(), 2u);
    EXPECT_EQ(target.find(u"one")->getValue(), 1);
    EXPECT_EQ(target.find(u"two")->getValue(), 2);
    EXPECT_TRUE(target.find(u"stale") == target.end());

    HashMap<WideString, int> larger(137);
    larger = source;
    EXPECT_EQ(larger.getBucketCount(), 137u) << "a larger table is kept";

    HashMap<WideString, int>& self = target;
    // An assignment that emptied the target before noticing that both sides are the same map would
    // lose every entry here.
    target = self;
    EXPECT_EQ(target.getCount(), 2u);
}

// ---- Maps as elements of an array

using ProbeMap = HashMapNoCase<WideString, Ptr<test::CountedProbe>>;

TEST(HashMapInArray, MapsMoveWhenTheArrayGrowsAndLetGoWhenItShrinks) {
    ProbeHolder first;
    ProbeHolder second;
    Array<ProbeMap> maps;
    // Makes default maps, which unlike a moved-from one already have buckets and accept a put at
    // once.
    maps.resize(2);
    EXPECT_EQ(maps[1].getBucketCount(), 31u) << "a new element is a usable map";
    maps[0].put(u"one", first.get());
    maps[1].put(u"two", second.get());

    maps.resize(40);  // past the first capacity: every map moves to the new block
    EXPECT_EQ(first.references(), 1) << "moved, not copied";
    EXPECT_EQ(maps[0].find(u"ONE")->getValue().get(), first.get());
    EXPECT_EQ(maps[39].getCount(), 0u);

    // Removing index 0 shifts every later map down by one, so the map holding "two" is found at
    // index 0 afterwards.
    maps.remove(0);
    EXPECT_EQ(first.references(), 0) << "the removed map lets its values go";
    EXPECT_EQ(maps[0].find(u"two")->getValue().get(), second.get()) << "the tail moves down with its entries";
    EXPECT_EQ(maps.getSize(), 39u);

    maps[5].put(u"five", first.get());
    // Cuts off indexes 1 to 38, among them index 5 with the only reference to first; index 0 and
    // its reference to second stay.
    maps.resize(1);
    EXPECT_EQ(first.references(), 0) << "a shrink empties what it cuts off";
    EXPECT_EQ(second.references(), 1);
    // Brings index 5 back into use. It has to start empty and usable, not in the state the shrink
    // left it in.
    maps.resize(6);
    EXPECT_EQ(maps[5].getCount(), 0u);
    maps[5].put(u"again", first.get());
    EXPECT_EQ(first.references(), 1) << "a slot that comes back takes entries";
}

TEST(HashMapInArray, MovingHandsOverTheEntriesAndEmptiesTheSource) {
    ProbeHolder probe;
    ProbeHolder other;
    ProbeMap source(67);
    source.put(u"k", probe.get());
    // The entry is handed over and not copied, so the reference count stays at 1. The source is
    // left with no buckets at all, and a put into it raises the same error as in a map built with
    // 0.
    ProbeMap moved(std::move(source));
    EXPECT_EQ(moved.getBucketCount(), 67u);
    EXPECT_EQ(moved.getCount(), 1u);
    EXPECT_EQ(probe.references(), 1);
    EXPECT_EQ(source.getBucketCount(), 0u) << "the source refuses access";
    EXPECT_EQ(test::raised([&] { source.put(u"k", nullptr); }), "Tried to put into a hash map with 0 buckets");

    ProbeMap target;
    target.put(u"old", other.get());
    target = std::move(moved);
    EXPECT_EQ(other.references(), 0) << "the target's own entries go";
    EXPECT_EQ(target.find(u"K")->getValue().get(), probe.get());
    // The source was emptied by the first move. Assignment gives it a table again, which is the
    // way to bring a moved-from map back into use.
    source = std::move(target);
    EXPECT_EQ(source.getCount(), 1u) << "a moved-from map is usable once assigned";
}

// A growth that fails leaves every map where it was, entries and values included.
TEST(HashMapInArray, FailedGrowthLeavesTheMapsWhole) {
    ProbeHolder probe;
    test::failEachAllocation([&](test::FailingRun& run) {
        Array<ProbeMap> maps;
        maps.resize(3);
        for (std::uint32_t i = 0; i < 3; ++i) {
            // Three maps hold one reference each, so a total of 3 after the attempt rules out both
            // a lost entry and one left in two blocks.
            maps[i].put(u"k", probe.get());
        }
        // Only the growth is handed to run; the maps are made and filled before it, so that the
        // resize is the step under test.
        run([&] { maps.resize(12); });
        EXPECT_EQ(probe.references(), 3) << "at allocation " << run.n();
        const std::uint32_t size = maps.getSize();
        // Either the growth failed and the old size stands, or it went through in full; a size in
        // between would mean a half-finished move.
        EXPECT_TRUE(size == 3 || size == 12) << "at allocation " << run.n();
        for (std::uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(maps[i].find(u"K")->getValue().get(), probe.get()) << "at allocation " << run.n();
        }
    });
    EXPECT_EQ(probe.references(), 0);
}

// ---- NameSet, the reserved-name sets

TEST(NameSet, HoldsItsNamesWithOnlyAToZFolded) {
    // The two long names agree up to the last words, so a lookup that compared only the beginning
    // would take one for the other.
    const char16_t* long1 = u"A long name whose first units another name shares, the first one";
    const char16_t* long2 = u"A long name whose first units another name shares, the second one";
    // A null in the list is not an error and adds no name, as contains(nullptr) is still false,
    // while the empty text counts as a name.
    const char16_t* const names[] = {u"ComponentGUID", u"Protocol Options", nullptr, u"x", u"", u"\u00C9tat", long1};
    const NameSet set(names, static_cast<std::uint32_t>(std::size(names)));
    // The accented row shows folding unit by unit: U+00C9 followed by TAT matches because only T,
    // A and T fold, but U+00E9 followed by TAT does not, as the first unit has to be identical.
    const struct {
        const char16_t* name;
        bool held;
    } cases[] = {
        {u"ComponentGUID", true},       {u"componentguid", true},   {u"COMPONENTGUID", true},
        {u"ComponentGUI", false},       {u"ComponentGUIDs", false}, {u"Protocol options", true},
        {u"X", true},                   {u"xy", false},              {u"", true},
        {u"\u00C9tat", true},          {u"\u00E9TAT", false},     {u"\u00C9TAT", true},
        {long1, true},                  {long2, false},             {nullptr, false},
    };
    for (const auto& each : cases) {
        // A null name gets a label of its own, so test::narrow is not called with a null pointer.
        EXPECT_EQ(set.contains(each.name), each.held) << (each.name == nullptr ? "null" : test::narrow(each.name));
    }
    const std::u16string copy(u"Component");
    EXPECT_TRUE(set.contains((copy + u"Guid").c_str())) << "a copy, not the constant's address";
}

}  // namespace
}  // namespace kestrel
