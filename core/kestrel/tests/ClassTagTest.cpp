// Tests of kestrel::ClassTag: the tag registry, lookups by name, hash and identifier, and the
// memory-usage table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/ClassTag.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace kestrel {
namespace {

using test::messageOf;

std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A name that nothing has registered yet, also when the tests run again in the same process.
std::string freshName(const std::string& stem) {
    static int serial = 0;
    std::string name;
    do {
        name = stem + std::to_string(++serial);
    } while (ClassTag::lookup(name.c_str()).isRegistered());
    return name;
}

TEST(ClassTagRegistry, TheSameNameGivesTheSameTagInAnyCase) {
    const ClassTag first("Veltrane.test.MixedCase");
    const std::uint32_t count = ClassTag::getNumClassTags();
    struct Row {
        const char* name;
        const char* proves;
    };
    const Row rows[] = {
        {"Veltrane.test.MixedCase", "the same spelling"},
        {"veltrane.test.mixedcase", "A-Z folded to a-z"},
        {"VELTRANE.TEST.MIXEDCASE", "a-z folded to A-Z"},
    };
    for (const Row& row : rows) {
        const ClassTag again(row.name);
        EXPECT_EQ(again.getId(), first.getId()) << row.proves;
        EXPECT_EQ(again.getName(), first.getName()) << row.proves << ": the registry's text is shared";
        const ClassTag fromWide(wide(row.name).c_str());
        EXPECT_EQ(fromWide.getId(), first.getId()) << row.proves << " (wide name)";
    }
    EXPECT_STREQ(ClassTag("veltrane.test.mixedcase").getName(), "Veltrane.test.MixedCase")
        << "the tag keeps the spelling registered first";
    EXPECT_EQ(ClassTag::getNumClassTags(), count) << "no name was registered twice";
}

TEST(ClassTagRegistry, NewNamesTakeTheNextIdentifiers) {
    const std::uint32_t count = ClassTag::getNumClassTags();
    const ClassTag a(freshName("Veltrane.test.Next").c_str());
    const ClassTag b(freshName("Veltrane.test.Next").c_str());
    EXPECT_EQ(a.getId(), static_cast<std::int32_t>(count));
    EXPECT_EQ(b.getId(), static_cast<std::int32_t>(count) + 1);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a.matches(ClassTag(a)));
    EXPECT_EQ(ClassTag::getNumClassTags(), count + 2);
}

TEST(ClassTagRegistry, HashesAreTheStoredIdentityOfAName) {
    struct Row {
        const char* name;
        std::int32_t hash;
        const char* proves;
    };
    const Row rows[] = {
        {"abc", 96354, "31 h + byte from 0"},
        {"", 0, "an empty name"},
        {"\xFF", 255, "bytes count unsigned"},
        {"Aa", 2112, "a pair of names with one hash..."},
        {"BB", 2112, "...which the registry must tell apart"},
        {"Veltrane.value.StringValue", static_cast<std::int32_t>(0xAEA66852u), "32-bit wrap-around"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ClassTag::lookup(row.name).getHash(), row.hash) << row.proves << ": " << row.name;
    }
    EXPECT_EQ(ClassTag("abc").getHash(), 96354) << "a registered tag hashes its stored name";
    EXPECT_EQ(ClassTag().getHash(), 0) << "no name";
    // A registered tag keeps its hash once worked out: asked again, by every way of reaching the
    // tag, it answers the same (also one whose top bit is set).
    for (const Row& row : {rows[0], rows[5]}) {
        const ClassTag byName(row.name);
        const ClassTag byId(byName.getId(), false);
        const ClassTag byHash(row.hash, true);
        for (int ask = 0; ask < 2; ++ask) {
            EXPECT_EQ(byName.getHash(), row.hash) << row.name << ", ask " << ask;
            EXPECT_EQ(byId.getHash(), row.hash) << row.name << ", ask " << ask;
            EXPECT_EQ(byHash.getHash(), row.hash) << row.name << ", ask " << ask;
            EXPECT_EQ(ClassTag::lookup(row.name).getHash(), row.hash) << row.name << ", ask " << ask;
        }
    }
}

TEST(ClassTagRegistry, ASecondNameWithARegisteredHashIsRefusedAndChangesNothing) {
    const ClassTag first("Veltrane.test.Aa");
    const std::uint32_t count = ClassTag::getNumClassTags();
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            ClassTag clash("Veltrane.test.BB");
            FAIL() << "a name with the hash of a registered one was accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), u"multiple class tags with same hash: 'Veltrane.test.Aa' and 'Veltrane.test.BB'");
        }
        EXPECT_EQ(ClassTag::getNumClassTags(), count);
        EXPECT_FALSE(ClassTag::lookup("Veltrane.test.BB").isRegistered());
    }
    EXPECT_EQ(ClassTag(first.getHash(), true), first) << "the hash still leads to the first name";
}

TEST(ClassTagRegistry, AWideNameBeyondBytesIsRefusedAndChangesNothing) {
    const std::uint32_t count = ClassTag::getNumClassTags();
    try {
        ClassTag tag(u"Veltrane.test.\u0141ad");
        FAIL() << "a unit above 0xFF was registered";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Unable to convert character 0x141");
    }
    EXPECT_EQ(ClassTag::getNumClassTags(), count);
}

TEST(ClassTagRegistry, LookingUpAnUnknownNameRegistersNothing) {
    const std::uint32_t count = ClassTag::getNumClassTags();
    const char* name = "Veltrane.test.NeverDeclared";
    const ClassTag answer = ClassTag::lookup(name);
    EXPECT_FALSE(answer.isRegistered());
    EXPECT_EQ(answer.getId(), -1);
    EXPECT_EQ(answer.getName(), name) << "the answer carries the caller's text";
    EXPECT_EQ(ClassTag::getNumClassTags(), count);

    const ClassTag declared("Veltrane.test.DeclaredLater");
    const ClassTag found = ClassTag::lookup("veltrane.test.declaredlater");
    EXPECT_TRUE(found.isRegistered());
    EXPECT_EQ(found, declared);
    EXPECT_EQ(found.getName(), declared.getName());
    EXPECT_FALSE(ClassTag::lookup(nullptr).isRegistered());
}

TEST(ClassTagRegistry, HashesAndIdentifiersLeadBackToEveryTag) {
    ClassTag("Veltrane.test.ById");
    const std::uint32_t count = ClassTag::getNumClassTags();
    for (std::uint32_t id = 0; id < count; ++id) {
        const ClassTag byId(static_cast<std::int32_t>(id), false);
        ASSERT_EQ(byId.getId(), static_cast<std::int32_t>(id));
        const ClassTag byHash(byId.getHash(), true);
        EXPECT_EQ(byHash, byId) << byId.getName();
        EXPECT_EQ(byHash.getName(), byId.getName());
    }

    const ClassTag none(-1, false);
    EXPECT_EQ(none.getId(), -1);
    EXPECT_EQ(none.getName(), nullptr);

    struct Row {
        std::int32_t id;
        const char* proves;
    };
    const Row outside[] = {
        {static_cast<std::int32_t>(count), "one past the last identifier"},
        {-2, "a negative number other than -1"},
    };
    for (const Row& row : outside) {
        EXPECT_THROW(ClassTag(row.id, false), InvalidIndexException) << row.proves;
    }
    try {
        ClassTag(0x7654321, true);
        FAIL() << "an unknown hash gave a tag";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"ClassTag with hash '0x7654321' not found");
    }
}

TEST(ClassTagRegistry, ClassLookupsNeedARegisteredTagAndABinding) {
    const ClassTag unbound("Veltrane.test.Unbound");
    EXPECT_EQ(unbound.findClass(), nullptr);
    try {
        unbound.getClass();
        FAIL() << "an unbound tag gave a class object";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Class name Veltrane.test.Unbound has no implementation class registered");
    }
    EXPECT_THROW(ClassTag().findClass(), InvalidIndexException) << "the tag that names nothing";
}

TEST(ClassTagRegistry, ThreadsRegisteringTheSameNamesAgreeOnTheirIdentifiers) {
    constexpr int kThreads = 4;
    constexpr int kNames = 200;
    const std::string stem = freshName("Veltrane.test.Threaded") + ".";
    const std::uint32_t count = ClassTag::getNumClassTags();
    std::vector<std::vector<std::int32_t>> ids(kThreads, std::vector<std::int32_t>(kNames));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &ids, &stem] {
            for (int i = 0; i < kNames; ++i) {
                // Each thread walks the names from a different start, so that they meet on new names.
                const int n = (i + t * kNames / kThreads) % kNames;
                ids[t][n] = ClassTag((stem + std::to_string(n)).c_str()).getId();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(ClassTag::getNumClassTags(), count + kNames);
    for (int t = 1; t < kThreads; ++t) {
        EXPECT_EQ(ids[t], ids[0]) << "thread " << t;
    }
}

// ---- The memory-usage table

TEST(ClassTagMemoryUsage, EntriesCountObjectsAndBytesByTag) {
    const ClassTag a("Veltrane.test.UsageA");
    const ClassTag b("Veltrane.test.UsageB");
    Array<std::int32_t> table;
    EXPECT_EQ(ClassTag::getNumObjects(table, a), 0) << "an empty table";
    EXPECT_EQ(ClassTag::getInfoSize(table), 0);

    a.addMemoryUsage(10, table);
    a.addMemoryUsage(10, table);
    EXPECT_EQ(ClassTag::getInfoSize(table), 1) << "one entry per tag";
    EXPECT_EQ(ClassTag::getNumObjects(table, a), 2);
    EXPECT_EQ(ClassTag::getNumBytes(table, a), 20);

    b.addMemoryUsage(7, table);
    EXPECT_EQ(ClassTag::getInfoSize(table), 2);
    EXPECT_EQ(ClassTag::getNumObjects(table, b), 1);
    EXPECT_EQ(ClassTag::getAllObjects(table), 3u);
    EXPECT_EQ(ClassTag::getAllBytes(table), 27u);
    const std::vector<std::int32_t> layout = {2, a.getId(), 2, 20, b.getId(), 1, 7};
    ASSERT_EQ(table.getSize(), layout.size());
    for (std::uint32_t i = 0; i < table.getSize(); ++i) {
        EXPECT_EQ(table[i], layout[i]) << "element " << i;
    }
}

TEST(ClassTagMemoryUsage, ACountLargerThanTheTableIsRefused) {
    Array<std::int32_t> table;
    table.add(5);  // claims five entries that are not there
    EXPECT_THROW(ClassTag::getAllBytes(table), InvalidIndexException);
}

}  // namespace
}  // namespace kestrel
