// Tests of the hash table value: key rules, entry order, entry texts and the binary form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/HashTableValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::messageOf;
using test::textOf;

void add(HashTableValue& table, const char16_t* key, const char16_t* item) {
    table.addKeyAndItem(StringValue(key), StringValue(item));
}

// The entry texts in position order, separated by "|".
std::u16string entriesOf(const HashTableValue& table) {
    std::u16string joined;
    WideString entry;
    for (std::uint32_t i = 0; i < table.getSize(); ++i) {
        table.getIthString(i, entry);
        joined += (i > 0 ? u"|" : u"") + textOf(entry);
    }
    return joined;
}

bool has(const HashTableValue& table, const char16_t* key) { return table.containsKey(StringValue(key)); }

TEST(HashTable, CaseInsensitiveKeysFoldOnlyAToZ) {
    HashTableValue table;
    table.setCaseSensitive(false);
    add(table, u"AbC", u"1");
    EXPECT_TRUE(has(table, u"abc"));
    EXPECT_TRUE(has(table, u"ABC"));
    EXPECT_EQ(entriesOf(table), u"abc=1");
    add(table, u"\u00C4", u"2");
    EXPECT_FALSE(has(table, u"\u00E4"));

    HashTableValue sensitive;
    add(sensitive, u"abc", u"1");
    add(sensitive, u"ABC", u"2");
    EXPECT_EQ(sensitive.getSize(), 2u);
}

TEST(HashTable, SwitchingCaseOffMakesTheLaterOfEqualKeysFound) {
    HashTableValue table;
    add(table, u"A", u"1");
    add(table, u"a", u"2");
    table.setCaseSensitive(false);
    EXPECT_EQ(entriesOf(table), u"a=1|a=2");
    ASSERT_NE(table.findKeyItem(StringValue(u"A")), nullptr);
    WideString item;
    table.findKeyItem(StringValue(u"A"))->getString(item);
    EXPECT_EQ(textOf(item), u"2");
    // Removing the found one leaves the other findable.
    table.removeKey(StringValue(u"a"));
    ASSERT_TRUE(has(table, u"a"));
    table.findKeyItem(StringValue(u"a"))->getString(item);
    EXPECT_EQ(textOf(item), u"1");
}

// A copy made by construction, by cloning or by assignment holds the same entries in the same
// order, finds the later of equal keys as the original does, keeps its key rules, and changes
// apart from the original.
TEST(HashTable, CopiesKeepEntriesOrderKeyRulesAndTheFoundOfEqualKeys) {
    HashTableValue original;
    add(original, u"B", u"1");
    add(original, u"b", u"2");
    original.addKeyAndItem(StringValue(u"n"), IntegerValue(7));
    original.setCaseSensitive(false);
    original.setConvertKeysToStrings(true);
    const auto check = [&](HashTableValue& copy) {
        EXPECT_EQ(entriesOf(copy), u"b=1|b=2|n=7");
        EXPECT_EQ(copy.findKeyIndex(StringValue(u"B")), 1);
        EXPECT_FALSE(has(copy, u"old"));
        // The key rules came along: a new key is folded and a number key stored as its text.
        copy.addKeyAndItem(IntegerValue(5), StringValue(u"five"));
        add(copy, u"Q", u"3");
        EXPECT_TRUE(has(copy, u"5"));
        EXPECT_EQ(entriesOf(copy), u"b=1|b=2|n=7|5=five|q=3");
        // The original is left as it was.
        copy.removeKey(StringValue(u"n"));
        EXPECT_EQ(entriesOf(original), u"b=1|b=2|n=7");
        EXPECT_EQ(original.findKeyIndex(StringValue(u"b")), 1);
    };
    {
        SCOPED_TRACE("constructed");
        HashTableValue constructed(original);
        check(constructed);
    }
    {
        SCOPED_TRACE("cloned");
        ObjPtr<Value> cloned(original.cloneValue());
        check(static_cast<HashTableValue&>(*cloned));
    }
    {
        SCOPED_TRACE("assigned over other entries");
        HashTableValue assigned;
        add(assigned, u"old", u"0");
        assigned = original;
        check(assigned);
    }
}

TEST(HashTable, RemovalMovesTheLastEntryIntoTheGap) {
    HashTableValue table;
    add(table, u"a", u"1");
    add(table, u"b", u"2");
    add(table, u"c", u"3");
    table.removeKey(StringValue(u"a"));
    EXPECT_EQ(entriesOf(table), u"c=3|b=2");
    EXPECT_EQ(table.findKeyIndex(StringValue(u"c")), 0);
    EXPECT_EQ(table.findKeyIndex(StringValue(u"b")), 1);
    table.remove(1);
    EXPECT_EQ(entriesOf(table), u"c=3");
    table.removeKey(StringValue(u"zz"));
    EXPECT_EQ(table.getSize(), 1u);
}

TEST(HashTable, ConvertedKeysFindNumbersAndTheirText) {
    HashTableValue table;
    table.setConvertKeysToStrings(true);
    table.addKeyAndItem(IntegerValue(5), StringValue(u"five"));
    EXPECT_STREQ(table.getIthKey(0)->getClassTag().getName(), "Veltrane.value.StringValue");
    EXPECT_TRUE(table.containsKey(IntegerValue(5)));
    EXPECT_TRUE(has(table, u"5"));
    HashTableValue plain;
    plain.addKeyAndItem(IntegerValue(5), StringValue(u"five"));
    EXPECT_FALSE(has(plain, u"5"));
}

TEST(HashTable, InsertingAnExistingKeyAddsASecondEntryThatIsFound) {
    HashTableValue table;
    add(table, u"a", u"1");
    table.insertValue(0, StringValue(u"a=2"));
    EXPECT_EQ(entriesOf(table), u"a=2|a=1");
    EXPECT_EQ(table.findKeyIndex(StringValue(u"a")), 0);
    EXPECT_THROW(table.insertValue(5, StringValue(u"b=1")), Exception);
}

TEST(HashTable, ShrinkingLeavesOnlyFindableEntries) {
    HashTableValue table;
    add(table, u"a", u"1");
    add(table, u"b", u"2");
    add(table, u"c", u"3");
    table.resize(5);
    EXPECT_EQ(table.getSize(), 3u);
    table.resize(1);
    EXPECT_EQ(entriesOf(table), u"a=1");
    EXPECT_FALSE(has(table, u"b"));
    add(table, u"b", u"4");
    EXPECT_EQ(entriesOf(table), u"a=1|b=4");
    table.resize(0);
    EXPECT_EQ(table.getSize(), 0u);
}

TEST(HashTable, EntryTextsSplitAtTheFirstEquals) {
    struct Row {
        const char16_t* text;
        std::u16string expected;  // the entry read back, or the failure
    };
    const Row rows[] = {
        {u"a=", u"a="},           // an empty item
        {u"a=b=c", u"a=b=c"},     // the item keeps further equals signs
        {u" a = b", u" a = b"},   // nothing is trimmed
        {u"=b", u"Entry for HashTableValue must be of the form A=B"},
        {u"ab", u"Entry for HashTableValue must be of the form A=B"},
        {u"", u"Entry for HashTableValue must be of the form A=B"},
    };
    for (const Row& row : rows) {
        HashTableValue table;
        try {
            table.appendValue(StringValue(row.text));
            EXPECT_EQ(entriesOf(table), row.expected) << test::narrow(row.text);
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), row.expected) << test::narrow(row.text);
            EXPECT_EQ(table.getSize(), 0u);
        }
    }
}

TEST(HashTable, TableTextQuotesAnEntryHoldingAComma) {
    HashTableValue table;
    table.addKeyAndItem(StringValue(u"a"), IntegerValue(1));
    add(table, u"b", u"x,y");
    WideString text;
    table.getString(text);
    EXPECT_EQ(textOf(text), u"a=1,\"b=x,y\"");
    EXPECT_EQ(table.getInteger(), 0);
    EXPECT_FALSE(table.getBoolean());

    WideString dumped;
    table.dump(dumped, 0);
    EXPECT_EQ(textOf(dumped), u"2 items: a=1 b=x,y");
    HashTableValue empty;
    empty.dump(dumped, 0);
    EXPECT_EQ(textOf(dumped), u"0 items: ");
}

TEST(HashTable, BinaryFormEndsWithTheFlagsEntry) {
    HashTableValue table;
    table.setCaseSensitive(false);
    table.setConvertKeysToStrings(true);
    add(table, u"K", u"1");
    add(table, u"b", u"2");
    test::VectorOutput out(5);
    table.serialize(out);

    // Read as plain parts: the case byte, then keys and items with one extra entry each.
    test::VectorInput parts(out.m_bytes, 5);
    unsigned char caseByte = 9;
    ASSERT_EQ(parts.readByte(caseByte), 1);
    EXPECT_EQ(caseByte, 0);
    ValueArrayValue keys;
    ValueArrayValue items;
    keys.deserialize(parts);
    items.deserialize(parts);
    ASSERT_EQ(keys.getSize(), 3u);
    WideString text;
    keys.getIthString(2, text);
    EXPECT_EQ(textOf(text), u"__HASHFLAGS__");
    EXPECT_STREQ(items[2].getClassTag().getName(), "Veltrane.value.IntegerValue");
    EXPECT_EQ(items.getIthInteger(2), 1);

    test::VectorInput in(out.m_bytes, 5);
    HashTableValue back;
    back.deserialize(in);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(entriesOf(back), u"k=1|b=2");
    EXPECT_FALSE(back.getCaseSensitive());
    EXPECT_TRUE(back.getConvertKeysToStrings());
    EXPECT_TRUE(has(back, u"b"));
}

TEST(HashTable, DataWithoutTheFlagsEntryKeepsEveryEntry) {
    ValueArrayValue keys;
    keys.appendValue(StringValue(u"a"));
    ValueArrayValue items;
    items.appendValue(StringValue(u"1"));
    test::VectorOutput out(5);
    out.writeUnsignedChar(1);
    keys.serialize(out);
    items.serialize(out);
    test::VectorInput in(out.m_bytes, 5);
    HashTableValue back;
    back.setConvertKeysToStrings(true);
    back.deserialize(in);
    EXPECT_EQ(entriesOf(back), u"a=1");
    EXPECT_FALSE(back.getConvertKeysToStrings());
    EXPECT_TRUE(has(back, u"a"));
}

TEST(HashTable, DataWithMoreKeysThanItemsLeavesAnEmptyUsableTable) {
    ValueArrayValue keys;
    keys.appendValue(StringValue(u"a"));
    keys.appendValue(StringValue(u"b"));
    ValueArrayValue items;
    items.appendValue(StringValue(u"1"));
    test::VectorOutput out(5);
    out.writeUnsignedChar(1);
    keys.serialize(out);
    items.serialize(out);
    test::VectorInput in(out.m_bytes, 5);
    HashTableValue back;
    add(back, u"old", u"0");
    try {
        back.deserialize(in);
        ADD_FAILURE() << "the mismatched data was read";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"The HashTableValue has 2 keys but 1 items");
    }
    EXPECT_EQ(back.getSize(), 0u) << "no half-read keys are left without items";
    EXPECT_FALSE(has(back, u"a"));
    add(back, u"c", u"3");
    EXPECT_EQ(entriesOf(back), u"c=3");
    EXPECT_TRUE(has(back, u"c"));
}

TEST(HashTable, EmptyTablesRefuseScalarConversionsAndAnyTwoTablesCompareEqual) {
    HashTableValue empty;
    IntegerValue target(4);
    try {
        empty.assignTo(target);
        ADD_FAILURE() << "an empty table converted";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e),
                  u"Unable to get an integer from a zero-length array of type Veltrane.value.HashTableValue.");
    }
    HashTableValue full;
    add(full, u"a", u"7");
    full.assignTo(target);
    EXPECT_EQ(target.getInteger(), 0);
    EXPECT_EQ(full.compare(empty), 0);
}

}  // namespace
}  // namespace kestrel
