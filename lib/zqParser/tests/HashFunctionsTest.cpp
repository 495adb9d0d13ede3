// Tests of the hash-table built-ins over handle tables and hash table values, hashcode, the
// handle table's reset, the key pool (long keys, keys given back), the tables shared by threads,
// and a new key whose allocations fail.
#include <gtest/gtest.h>

#include <atomic>

#include <string>
#include <thread>
#include <vector>

#include "KestrelHash.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/Exception.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqParser/ExpressionParser.h"
#include "zqParserTestSupport/ScriptFixture.h"
#include "zqParserTestSupport/Text.h"

namespace {

using kestrel::WideString;
using zqParserTest::narrow;

// Every test starts with no handle table, so that identifiers start at 0.
class HashFunctions : public zqParserTest::ScriptFixture {
protected:
    HashFunctions() { KestrelHashHandles::Reset(); }
    ~HashFunctions() override { KestrelHashHandles::Reset(); }

    void expectScripts(std::initializer_list<zqParserTest::Scripted> cases) {
        for (const auto& each : cases) {
            KestrelHashHandles::Reset();
            EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
        }
    }
};

constexpr const char16_t* kABCD = u"h := hashcreate(); hashadd(h, 'a', 1); hashadd(h, 'b', 2); hashadd(h, 'c', 3); "
                                  u"hashadd(h, 'd', 4); hashremove(h, 'b');";

TEST_F(HashFunctions, HandleTablesKeepKeysInOrderAndLeaveRemovedOnesOut) {
    const std::u16string abcd(kABCD);
    const std::u16string cases[] = {
        abcd + u"hashithkey(h, 2) . ' ' . hashnumvalues(h) . ' ' . hashfindindex(h, 'd')",
        abcd + u"hashithvalue(h, 3) . hashcontains(h, 'b') . hashfindindex(h, 'b')",
        // Removed and added again, a key goes last.
        abcd + u"hashadd(h, 'b', 9); hashithkey(h, 4) . hashithvalue(h, 4)",
        // Removing an absent key, or the same key twice, changes nothing.
        abcd + u"hashremove(h, 'b'); hashremove(h, 'x'); hashnumvalues(h)",
        abcd + u"hashclear(h); hashnumvalues(h) . hashcontains(h, 'a')",
    };
    const char* results[] = {"c 3 3", "4false0", "b9", "3", "0false"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        KestrelHashHandles::Reset();
        EXPECT_EQ(run(cases[i].c_str()), results[i]) << narrow(cases[i].c_str());
    }
}

TEST_F(HashFunctions, HashTableValuesMoveTheLastEntryIntoARemovedPlace) {
    expectScripts({
        {u"v := hashvaluecreate(); hashadd(v, 'a', 1); hashadd(v, 'b', 2); hashadd(v, 'c', 3); hashadd(v, 'd', 4); "
         u"hashremove(v, 'b'); hashithkey(v, 2) . hashithkey(v, 3) . hashnumvalues(v) . hashfindindex(v, 'd')",
         "dc32"},
        {u"v := hashvaluecreate(); hashadd(v, 'Key', 1); hashadd(v, 'KEY', 2); hashnumvalues(v) . hashfind(v, 'key')",
         "12"},
        {u"v := hashvaluecreate(true); hashadd(v, 'Key', 1); hashadd(v, 'KEY', 2); hashnumvalues(v)", "2"},
        // hashdestroy empties the value, which stays a table.
        {u"v := hashvaluecreate(); hashadd(v, 'a', 1); hashdestroy(v); hashnumvalues(v)", "0"},
        // Positions outside a value's entries fail with the value's own index error.
        {u"v := hashvaluecreate(); hashithkey(v, 1)", "An invalid index value (0) has been detected; there are zero items"},
    });
}

TEST_F(HashFunctions, IdentifiersAreSlotsReusedLowestFirst) {
    expectScripts({
        {u"a := hashcreate(); b := hashcreate(); a . b", "01"},
        {u"a := hashcreate(); b := hashcreate(); hashdestroy(a); hashcreate()", "0"},
        // Destroying twice is no error; using the identifier then is.
        {u"h := hashcreate(); hashdestroy(h); hashdestroy(h); hashadd(h, 'k', 1); 1", "line 1, Hash table already deleted"},
        {u"hashdestroy(0); 1", "line 1, Illegal hash table identifier"},
        {u"hashadd(-1, 'k', 1); 1", "line 1, Illegal hash table identifier"},
        {u"h := hashcreate(); \nhashfind(h + 1, 'k')", "line 2, Illegal hash table identifier"},
        {u"h := hashcreate(); hashdestroy(h); hashnumvalues(h)", "line 1, Hash table already deleted"},
    });
}

TEST_F(HashFunctions, PositionsOutsideTheKeysAreRefusedWithTheLegalRange) {
    const std::u16string three = u"h := hashcreate(); hashadd(h, 'a', 1); hashadd(h, 'b', 2); hashadd(h, 'c', 3); ";
    const struct {
        std::u16string script;
        const char* result;
    } cases[] = {
        {three + u"hashithkey(h, 0)", "Illegal index into hash table: 0 (legal indices are [1..3])"},
        {three + u"hashithvalue(h, 4)", "Illegal index into hash table: 4 (legal indices are [1..3])"},
        // After a removal the range counts the live keys only, wherever the index lies.
        {three + u"hashremove(h, 'b'); hashithkey(h, 0)", "Illegal index into hash table: 0 (legal indices are [1..2])"},
        {three + u"hashremove(h, 'b'); hashithkey(h, 3)", "Illegal index into hash table: 3 (legal indices are [1..2])"},
        {u"h := hashcreate(); hashithkey(h, 1)", "Illegal index into hash table: 1 (hash table is empty)"},
        {three + u"hashithkey(h, 2.9)", "b"},
    };
    for (const auto& each : cases) {
        KestrelHashHandles::Reset();
        EXPECT_EQ(run(each.script.c_str()), each.result) << narrow(each.script.c_str());
    }
}

TEST_F(HashFunctions, KeysFoldLetterCaseUnlessTheTableIsCaseSensitive) {
    expectScripts({
        {u"h := hashcreate(); hashadd(h, 'Key', 1); hashadd(h, 'KEY', 2); hashnumvalues(h) . hashithkey(h, 1) . "
         u"hashfind(h, 'key')",
         "1Key2"},
        {u"h := hashcreate(true); hashadd(h, 'Key', 1); hashadd(h, 'KEY', 2); hashnumvalues(h) . hashfind(h, 'Key') . "
         u"hashfindindex(h, 'key')",
         "210"},
        // A numeric key of a handle table is its text.
        {u"h := hashcreate(); hashadd(h, 12, 'x'); hashfind(h, '12')", "x"},
    });
}

TEST_F(HashFunctions, AbsentKeysAndAppendedValues) {
    expectScripts({
        {u"h := hashcreate(); (hashfind(h, 'x') ? 'found' : 'none') . hashfindindex(h, 'x') . hashcontains(h, 'x')",
         "none0false"},
        // A new key of a handle table holds an array from the first value on.
        {u"h := hashcreate(); hashappendvalue(h, 'k', 1); a := hashfind(h, 'k'); hashappendvalue(h, 'k', 2); "
         u"numvalues(a) . ' ' . numvalues(hashfind(h, 'k'))",
         "1 2"},
        // A hash table value holds the first value itself, then an array of both.
        {u"v := hashvaluecreate(); hashappendvalue(v, 'k', 'x'); a := hashfind(v, 'k'); hashappendvalue(v, 'k', 'y'); "
         u"a . ' ' . numvalues(hashfind(v, 'k')) . hashithvalue(v, 1)",
         "x 2x"},
        // A value of another class replaces the stored one; of the same class it is assigned.
        {u"h := hashcreate(); hashadd(h, 'k', 1); hashadd(h, 'k', 'text'); hashadd(h, 'j', 2); hashadd(h, 'j', 3); "
         u"hashfind(h, 'k') . hashfind(h, 'j') . hashnumvalues(h)",
         "text32"},
    });
}

TEST_F(HashFunctions, HashcodeFoldsTheLowByteOfEachUnit) {
    expectScripts({
        {u"hashcode('abc')", "96354"},
        {u"hashcode('')", "0"},
        // Units that differ only above their low byte hash alike.
        {u"hashcode('\u0161') = hashcode('a')", "true"},
        {u"hashcode('\u0161')", "97"},
    });
}

TEST_F(HashFunctions, StatementsAndValueFormsAreRefusedAsThePartsSay) {
    expectScripts({
        {u"hashcreate(); 1", "line 1, Statement doesn't appear to do anything."},
        {u"hashnumvalues(0); 1", "line 1, Statement doesn't appear to do anything."},
        {u"hashcode(1); 1", "line 1, Statement doesn't appear to do anything."},
        // hashithkey and hashithvalue parse as statements and fail when they run.
        {u"h := hashcreate(); hashithkey(h, 1); 1", "line 1, You must assign the result of the 'hashithkey' function."},
        {u"h := hashcreate(); hashithvalue(h, 1); 1",
         "line 1, You must assign the result of the 'hashithvalue' function."},
        // hashfind, hashcontains and hashfindindex stand alone.
        {u"h := hashcreate(); hashfind(h, 'a'); hashcontains(h, 'a'); hashfindindex(h, 'a'); 1", "1"},
        {u"hashvaluecreate(); 1",
         "line 1, Statement doesn't appear to do anything. Try assigning the return value of the HashValueCreate "
         "function. E.g.:\n  newhash := HashValueCreate();"},
        {u"x := hashvaluecreate() . 'a'", "line 1, Cannot evaluate 'HashValueCreate' as a string."},
        {u"x := 1 + hashvaluecreate()", "line 1, Cannot evaluate 'HashValueCreate' as a number."},
    });
}

TEST_F(HashFunctions, AResetForgetsEveryTable) {
    EXPECT_EQ(run(u"@h := hashcreate(); hashadd(@h, 'k', 'kept'); hashfind(@h, 'k')"), "kept");
    // The table outlives the evaluation that made it.
    EXPECT_EQ(run(u"hashfind(@h, 'k')"), "kept");
    kestrel::Ptr<zqExpressionParser>(zqExpressionParser::newInstance())->clearHashMaps();
    EXPECT_EQ(run(u"hashfind(@h, 'k')"), "line 1, Illegal hash table identifier");
    EXPECT_EQ(KestrelHashHandles::GetSlotCount(), 0u);
    EXPECT_EQ(run(u"hashcreate()"), "0");
}

// ---- The key pool

TEST(HashKeyPool, AKeyLongerThanABlockGetsABlockOfItsOwnSize) {
    KestrelHashHandles::Reset();
    const std::u16string longKey(zqStringPool::kBlockUnits + 7, u'k');
    {
        KestrelHash table(false);
        table.SetValue(u"short", kestrel::IntegerValue(1));
        table.SetValue(longKey.c_str(), kestrel::IntegerValue(2));
        ASSERT_NE(table.Find(longKey.c_str()), nullptr);
        EXPECT_EQ(table.Find(longKey.c_str())->getInteger(), 2);
        EXPECT_EQ(table.FindIndex(u"SHORT"), 0);
        EXPECT_EQ(std::u16string(table.GetIthKey(1)), longKey);
        EXPECT_EQ(KestrelHash::GetStringPool()->GetTotalBytes(),
                  2u * (zqStringPool::kBlockUnits + (zqStringPool::kBlockUnits + 8)));
    }
    // The table gone, its keys are given back and the blocks that held only them freed.
    EXPECT_EQ(KestrelHash::GetStringPool()->GetLiveKeys(), 0u);
    EXPECT_EQ(KestrelHash::GetStringPool()->GetTotalBytes(), 2u * (zqStringPool::kBlockUnits + 8));
    KestrelHashHandles::Reset();
}

TEST(HashKeyPool, AddingAndRemovingOneKeyKeepsThePoolFlat) {
    KestrelHashHandles::Reset();
    KestrelHash table(true);
    const kestrel::IntegerValue one(1);
    for (int i = 0; i < 1000000; ++i) {
        table.SetValue(u"cycled", one);
        table.Remove(u"cycled");
    }
    table.SetValue(u"cycled", one);
    EXPECT_EQ(table.GetCount(), 1u);
    EXPECT_EQ(KestrelHash::GetStringPool()->GetLiveKeys(), 1u);
    EXPECT_EQ(KestrelHash::GetStringPool()->GetTotalBytes(), 2u * zqStringPool::kBlockUnits);
}

TEST(HashKeyPool, ANewKeyWhoseAllocationFailsLeavesTheTableAsItWas) {
    const kestrel::IntegerValue one(1);
    const kestrel::StringValue two(u"two");
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        KestrelHash table(false);
        table.SetValue(u"a", one);
        const bool failed = run([&] {
            table.SetValue(u"b", two);
            table.Remove(u"a");
            table.Compact();
        });
        // A failure can only come from adding b, which leaves a alone in the table.
        std::u16string keys;
        for (std::uint32_t i = 0; i < table.GetCount(); ++i) {
            keys += table.GetIthKey(static_cast<std::int32_t>(i));
        }
        EXPECT_EQ(narrow(keys.c_str()), failed ? "a" : "b") << "pass " << run.n();
    });
}

// ---- Threads

// Four threads make, fill, read and destroy tables at once, through the one set of slots and the
// one key pool; each checks what it reads of its own tables.
TEST(HashTableThreads, TablesMadeAndDestroyedOnSeveralThreads) {
    KestrelHashHandles::Reset();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&wrong, t] {
            const kestrel::IntegerValue mine(t);
            for (int round = 0; round < 200; ++round) {
                const std::int32_t id = KestrelHashHandles::Create(false);
                KestrelHashHandles::With(id, 1, [&](KestrelHash& table) {
                    for (char16_t key = u'a'; key <= u'z'; ++key) {
                        const char16_t text[] = {key, 0};
                        table.SetValue(text, mine);
                    }
                    table.Remove(u"m");
                });
                const std::int32_t found = KestrelHashHandles::With(id, 1, [&](KestrelHash& table) {
                    const kestrel::Value* value = table.Find(u"q");
                    return value == nullptr ? -1 : value->getInteger() + 100 * static_cast<int>(table.GetCount());
                });
                if (found != t + 2500) {
                    ++wrong;
                }
                KestrelHashHandles::Destroy(id, 1);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(KestrelHash::GetStringPool()->GetLiveKeys(), 0u);
    KestrelHashHandles::Reset();
}

}  // namespace
