// Tests of the sorting built-ins (sort, sortN, numbersort, removeduplicates) and of the list sort
// under them, whose order of equal items scripts can see.
#include "ListSort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kestrel/DoubleArrayValue.h"
#include "zqParserTestSupport/ScriptFixture.h"
#include "zqParserTestSupport/Text.h"

namespace {

using zqParserTest::narrow;

// ---- The list sort

using Tagged = std::pair<int, char>;  // a key and a tag that tells equal keys apart

std::string tagsOf(const std::vector<Tagged>& items) {
    std::string tags;
    for (const Tagged& item : items) {
        tags += item.second;
    }
    return tags;
}

std::vector<Tagged> sortedByKey(std::vector<Tagged> items) {
    zqSortList(items.data(), items.size(), [](const Tagged& a, const Tagged& b) { return a.first < b.first; });
    return items;
}

TEST(ListSort, SixteenItemsOrFewerKeepEqualItemsInOrder) {
    std::vector<Tagged> items;
    const int keys[] = {3, 1, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1};
    for (int i = 0; i < 16; ++i) {
        items.emplace_back(keys[i], static_cast<char>('a' + i));
    }
    EXPECT_EQ(tagsOf(sortedByKey(items)), "bdgjmpcfiloaehkn");
}

// Above sixteen items the partition moves equal items; the order it leaves is the one scripts
// have always seen, so it is pinned here.
TEST(ListSort, LongerListsTakeThePartitionsOrderOfEqualItems) {
    std::vector<Tagged> items;
    for (int i = 0; i < 26; ++i) {
        items.emplace_back((i * 7) % 3, static_cast<char>('a' + i));
    }
    const std::vector<Tagged> sorted = sortedByKey(items);
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        EXPECT_LE(sorted[i - 1].first, sorted[i].first);
    }
    EXPECT_EQ(tagsOf(sorted), "aydvgsjpmzwtqnkhebolriufxc");
}

TEST(ListSort, SortsEveryLengthAndSurvivesAnInconsistentOrder) {
    for (std::size_t count = 0; count < 300; count += 7) {
        std::vector<double> numbers;
        for (std::size_t i = 0; i < count; ++i) {
            numbers.push_back(static_cast<double>((i * 7919) % 101));
        }
        std::vector<double> sorted = numbers;
        zqSortList(sorted.data(), sorted.size(), [](double a, double b) { return a < b; });
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            EXPECT_LE(sorted[i - 1], sorted[i]) << count;
        }
        // An order that says "before" of everything, and NaNs that are before nothing, still end.
        zqSortList(numbers.data(), numbers.size(), [](double, double) { return true; });
        std::vector<double> withNaN(count, std::nan(""));
        zqSortList(withNaN.data(), withNaN.size(), [](double a, double b) { return a < b; });
    }
}

// ---- The built-ins

class SortFunctions : public zqParserTest::ScriptFixture {
protected:
    std::string described(const char16_t* name) { return zqParserTest::describe(*m_record, name); }
};

TEST_F(SortFunctions, SortOrdersByValueWithCapitalsFirst) {
    const struct {
        const char16_t* script;
        const char* list;
    } cases[] = {
        {u"list := Array('b', 'a', 'B', 'ab', 'A', ''); sort(list); 1", "StringArrayValue[,A,B,a,ab,b]"},
        {u"list := Array(3, -1, 2.5, 0); sort(list); 1", "DoubleArrayValue[-1,0,2.5,3]"},
        {u"list := Array(5); sort(list); 1", "DoubleArrayValue[5]"},
        {u"list := 'text'; sort(list); 1", "StringValue[text]"},  // not an array: left alone
    };
    for (const auto& each : cases) {
        EXPECT_EQ(run(each.script), "1") << narrow(each.script);
        EXPECT_EQ(described(u"list"), each.list) << narrow(each.script);
    }
}

TEST_F(SortFunctions, SortNMovesEveryArrayAsTheKeyMoves) {
    EXPECT_EQ(run(u"key := Array(3, 1, 2); names := Array('c', 'a', 'b'); flags := Array(true, false, true); "
                  u"none := Array(); single := 7; sortN(key, names, none, single, flags); 1"),
              "1");
    EXPECT_EQ(described(u"key"), "DoubleArrayValue[1,2,3]");
    EXPECT_EQ(described(u"names"), "StringArrayValue[a,b,c]");
    EXPECT_EQ(described(u"flags"), "BooleanArrayValue[false,true,true]");
    EXPECT_EQ(described(u"none"), "NullArrayValue[]");
    EXPECT_EQ(described(u"single"), "DoubleValue[7]");

    // Equal keys keep their order in a short list, and so do the arrays moved with them.
    EXPECT_EQ(run(u"key := Array(2, 1, 2, 1); tags := Array('a', 'b', 'c', 'd'); sortN(key, tags); 1"), "1");
    EXPECT_EQ(described(u"tags"), "StringArrayValue[b,d,a,c]");
}

// Above sixteen items the order of equal keys is the partition's, for number and text keys alike,
// and the arrays moved with them follow it; a NaN key is before nothing. The orders are pinned.
// Text keys end before, at and after the first four units.
TEST_F(SortFunctions, SortNOfLongListsKeepsThePartitionsOrderOfEqualKeys) {
    std::u16string numbers;
    std::u16string texts;
    std::u16string tags;
    for (int i = 0; i < 26; ++i) {
        const char16_t separator[] = {i == 0 ? u'\0' : u',', 0};
        numbers += separator + (i % 9 == 4 ? std::u16string(u"sqrt(-1)") : std::u16string(1, u'0' + (i * 7) % 3));
        const char16_t* const words[] = {u"b", u"abcdef", u"abcdeg", u"", u"abcd", u"B"};
        texts += separator + std::u16string(u"'") + words[(i * 7) % 6] + u"'";
        tags += separator + std::u16string(u"'") + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u"'";
    }
    const struct {
        const char16_t* keys;
        std::u16string list;
        const char* tags;
    } cases[] = {
        {u"numbers", numbers, "StringArrayValue[y,z,x,w,v,s,p,t,q,u,r,o,n,m,j,g,k,h,l,i,f,e,d,a,b,c]"},
        {u"texts", texts, "StringArrayValue[d,v,j,p,x,f,r,l,w,e,k,q,z,t,n,h,b,o,i,u,c,m,s,g,y,a]"},
    };
    for (const auto& each : cases) {
        const std::u16string script = u"key := Array(" + each.list + u"); tags := Array(" + tags + u"); sortN(key, tags); 1";
        EXPECT_EQ(run(script.c_str()), "1") << narrow(each.keys);
        EXPECT_EQ(described(u"tags"), each.tags) << narrow(each.keys);
        // Sorted alone, the key takes the same order.
        const std::u16string alone = u"alone := Array(" + each.list + u"); sort(alone); 1";
        EXPECT_EQ(run(alone.c_str()), "1") << narrow(each.keys);
        EXPECT_EQ(described(u"alone"), described(u"key")) << narrow(each.keys);
    }
}

// Every length is checked before anything moves: a refused call leaves every array as it was.
TEST_F(SortFunctions, SortNRefusesAnArrayOfAnotherLengthBeforeMovingAnything) {
    EXPECT_EQ(run(u"key := Array(3, 1, 2); other := Array('x', 'y'); sortN(key, other); 1"),
              "line 1, Length of array in parameter 1 in the 'sort' function is not the same as the length of the key "
              "array: 2 3.");
    EXPECT_EQ(described(u"key"), "DoubleArrayValue[3,1,2]");
    EXPECT_EQ(described(u"other"), "StringArrayValue[x,y]");

    EXPECT_EQ(run(u"key := Array(3, 1, 2); a := Array(1, 2, 3); b := Array(1); sortN(key, a, b); 1"),
              "line 1, Length of array in parameter 2 in the 'sort' function is not the same as the length of the key "
              "array: 1 3.");
    EXPECT_EQ(described(u"key"), "DoubleArrayValue[3,1,2]");
    EXPECT_EQ(described(u"a"), "DoubleArrayValue[1,2,3]");
}

TEST_F(SortFunctions, PropertyReferencesAreRequired) {
    m_record->define(u"key", kestrel::DoubleArrayValue(), 0);
    const zqParserTest::Scripted cases[] = {
        {u"sort(1); 1", "line 1, The first parameter to the 'sort' function must be a property reference."},
        {u"sortN(1, key); 1", "line 1, The first parameter to the 'sort' function must be a property reference."},
        {u"\nsortN(key, key, 2); 1", "line 2, Parameter 2 to the 'sort' function must be a property reference."},
        {u"numbersort('a'); 1",
         "line 1, The first parameter to the 'numbersort' function must be a property reference."},
        {u"removeduplicates(1); 1",
         "line 1, The first parameter to the 'removeduplicates' function must be a property reference."},
        {u"sort(); 1", "line 1, The function 'sort' requires 1 parameters."},
        {u"x := sort(key)",
         "line 1, Error, cannot evaluate a void expression as a value. You are probably trying to use a return "
         "value from a function that does not return a value."},
    };
    for (const zqParserTest::Scripted& each : cases) {
        EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
    }
}

TEST_F(SortFunctions, NumbersortMakesASortedDoubleArray) {
    const struct {
        const char16_t* script;
        const char* list;
    } cases[] = {
        {u"list := 5; numbersort(list); 1", "DoubleArrayValue[5]"},
        {u"list := Array('10', '9', '1.5'); numbersort(list); 1", "DoubleArrayValue[1.5,9,10]"},
        {u"list := Array(3, 1); numbersort(list); 1", "DoubleArrayValue[1,3]"},
        {u"list := Array(); numbersort(list); 1", "DoubleArrayValue[]"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(run(each.script), "1") << narrow(each.script);
        EXPECT_EQ(described(u"list"), each.list) << narrow(each.script);
    }
}

TEST_F(SortFunctions, RemoveDuplicatesKeepsTheFirstOfEachInOrder) {
    const struct {
        const char16_t* script;
        const char* list;
    } cases[] = {
        {u"list := Array('a', 'b', 'a', 'c', 'b'); removeduplicates(list); 1", "StringArrayValue[a,b,c]"},
        {u"list := Array('a', 'A'); removeduplicates(list); 1", "StringArrayValue[a,A]"},  // case counts
        {u"list := Array(2, 1, 2, 2); removeduplicates(list); 1", "DoubleArrayValue[2,1]"},
        {u"list := 'a'; removeduplicates(list); 1", "StringValue[a]"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(run(each.script), "1") << narrow(each.script);
        EXPECT_EQ(described(u"list"), each.list) << narrow(each.script);
    }
    // A NaN equals nothing, itself included: none is removed.
    EXPECT_EQ(run(u"list := Array(sqrt(-1), sqrt(-1), 1, 1); removeduplicates(list); numvalues(list)"), "3");
}

}  // namespace
