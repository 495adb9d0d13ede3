// Tests of zqUniqueStrings: shared copies, holds and the table's lock.
#include "zqcore/UniqueStrings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../src/UniqueStringsTable.h"

#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"

namespace {

TEST(UniqueStrings, EqualTextsShareOneCopyUntilTheLastHoldGoes) {
    const std::u16string name = u"UniqueStrings.shared";
    bool counted = false;
    const char16_t* first = zqUniqueStrings::GetUniqueString(name.c_str(), nullptr, &counted);
    EXPECT_TRUE(counted);
    const char16_t* second = zqUniqueStrings::GetUniqueString(std::u16string(name).c_str(), nullptr, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, name.c_str());
    EXPECT_EQ(std::u16string(first), name);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(name.c_str()), 2u);

    EXPECT_EQ(zqUniqueStrings::GetUniqueString(nullptr, first, nullptr), nullptr);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(name.c_str()), 1u);
    zqUniqueStrings::GetUniqueString(nullptr, second, nullptr);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(name.c_str()), 0u);
}

TEST(UniqueStrings, RenamingToTheSameTextKeepsTheCopyAlive) {
    const char16_t* held = zqUniqueStrings::GetUniqueString(u"UniqueStrings.same", nullptr, nullptr);
    const char16_t* again = zqUniqueStrings::GetUniqueString(u"UniqueStrings.same", held, nullptr);
    EXPECT_EQ(again, held);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"UniqueStrings.same"), 1u);

    const char16_t* other = zqUniqueStrings::GetUniqueString(u"UniqueStrings.other", again, nullptr);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"UniqueStrings.same"), 0u);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"UniqueStrings.other"), 1u);
    zqUniqueStrings::GetUniqueString(nullptr, other, nullptr);
}

TEST(UniqueStrings, NullAnswersNullAndForeignTextsAreNotReleased) {
    bool counted = true;
    EXPECT_EQ(zqUniqueStrings::GetUniqueString(nullptr, nullptr, &counted), nullptr);
    EXPECT_FALSE(counted);

    const char16_t* held = zqUniqueStrings::GetUniqueString(u"UniqueStrings.foreign", nullptr, nullptr);
    const std::u16string lookalike = u"UniqueStrings.foreign";
    kestrel::test::clearErrorLog();
    zqUniqueStrings::GetUniqueString(nullptr, lookalike.c_str(), nullptr);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"UniqueStrings.foreign"), 1u);
    EXPECT_FALSE(kestrel::test::errorLogLines().empty());
    zqUniqueStrings::GetUniqueString(nullptr, held, nullptr);
}

// A text may be passed as the table's own copy, as a lookalike elsewhere, or as a pointer into a
// copy (its tail, another text): each is taken by its text, and a hold is given back only through
// the copy itself.
TEST(UniqueStrings, TheTablesOwnCopyALookalikeAndATailAreEachTakenByTheirText) {
    const std::u16string name = u"UniqueStrings.byAddress";
    const char16_t* copy = zqUniqueStrings::GetUniqueString(name.c_str(), nullptr, nullptr);
    const std::u16string tail = std::u16string(copy + 14);
    ASSERT_EQ(tail, u"byAddress");
    struct Row {
        const char* what;
        const char16_t* text;
        const char16_t* expected;  // null: a copy of its own
        const std::u16string* counted;
    };
    const Row rows[] = {
        {"the table's own copy", copy, copy, &name},
        {"a lookalike at another address", name.c_str(), copy, &name},
        {"a pointer into the copy is its tail's text", copy + 14, nullptr, &tail},
    };
    for (const Row& row : rows) {
        const std::uint32_t before = zqUniqueStrings::GetHoldCount(row.counted->c_str());
        const char16_t* answer = zqUniqueStrings::GetUniqueString(row.text, nullptr, nullptr);
        if (row.expected != nullptr) {
            EXPECT_EQ(answer, row.expected) << row.what;
        } else {
            EXPECT_NE(answer, row.text) << row.what;
        }
        EXPECT_EQ(std::u16string(answer), *row.counted) << row.what;
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(row.counted->c_str()), before + 1) << row.what;

        // Given back through a pointer that is not the answer itself, nothing changes.
        kestrel::test::clearErrorLog();
        zqUniqueStrings::GetUniqueString(nullptr, row.counted->c_str(), nullptr);
        EXPECT_FALSE(kestrel::test::errorLogLines().empty()) << row.what;
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(row.counted->c_str()), before + 1) << row.what;
        zqUniqueStrings::GetUniqueString(nullptr, answer, nullptr);
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(row.counted->c_str()), before) << row.what;
    }
    zqUniqueStrings::GetUniqueString(nullptr, copy, nullptr);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(name.c_str()), 0u);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(tail.c_str()), 0u);
}

// The measure of a text takes two units a step: texts of odd and even lengths, each the start of the
// next, and pairs that differ only in their last unit or in the order of a step's two units, are
// each their own copy, of exactly their units, and found again by an equal text elsewhere.
TEST(UniqueStrings, TextsOfEveryLengthAndTheirNeighboursAreEachTheirOwnCopy) {
    std::vector<std::u16string> texts;
    for (std::size_t length = 0; length <= 9; ++length) {
        texts.push_back(u"UniqueStrings.measure:" + std::u16string(u"abcdefghi").substr(0, length));
    }
    for (const char16_t* text : {u"UniqueStrings.measure:abcdefghj", u"UniqueStrings.measure:ba",
                                 u"UniqueStrings.measure:abcdefgih", u"UniqueStrings.measure:\u00e9\u4e00\uffff"}) {
        texts.emplace_back(text);
    }
    std::vector<const char16_t*> copies;
    for (const std::u16string& text : texts) {
        copies.push_back(zqUniqueStrings::GetUniqueString(text.c_str(), nullptr, nullptr));
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(std::u16string(copies[i]), texts[i]) << i;
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(texts[i].c_str()), 1u) << i;
        const std::u16string elsewhere(texts[i]);
        const char16_t* again = zqUniqueStrings::GetUniqueString(elsewhere.c_str(), nullptr, nullptr);
        EXPECT_EQ(again, copies[i]) << i;
        zqUniqueStrings::GetUniqueString(nullptr, again, nullptr);
    }
    EXPECT_EQ(std::set<const char16_t*>(copies.begin(), copies.end()).size(), texts.size());
    for (const char16_t* copy : copies) {
        zqUniqueStrings::GetUniqueString(nullptr, copy, nullptr);
    }
    for (const std::u16string& text : texts) {
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(text.c_str()), 0u);
    }
}

// A name that left the table and comes back is a new copy, found by its new address: holds given
// up on it reach it, and the old address is no copy any more.
TEST(UniqueStrings, ANameThatComesBackIsFoundAtItsNewCopy) {
    const std::uint32_t sizeBefore = zqUniqueStrings::GetSize();
    for (int round = 0; round < 3; ++round) {
        const char16_t* copy = zqUniqueStrings::GetUniqueString(u"UniqueStrings.returns", nullptr, nullptr);
        const char16_t* again = zqUniqueStrings::GetUniqueString(copy, nullptr, nullptr);
        EXPECT_EQ(again, copy);
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"UniqueStrings.returns"), 2u);
        zqUniqueStrings::GetUniqueString(nullptr, again, nullptr);
        zqUniqueStrings::GetUniqueString(nullptr, copy, nullptr);
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"UniqueStrings.returns"), 0u);
        EXPECT_EQ(zqUniqueStrings::GetSize(), sizeBefore);
    }
}

// The table locks whether or not the process switched thread safety on: threads interning the same
// and their own names must leave every count exact.
TEST(UniqueStrings, ThreadsInterningAtOnceKeepCountsExact) {
    const std::uint32_t sizeBefore = zqUniqueStrings::GetSize();
    const char16_t* anchor = zqUniqueStrings::GetUniqueString(u"UniqueStrings.busy", nullptr, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            const std::u16string own = u"UniqueStrings.thread" + std::u16string(1, static_cast<char16_t>(u'0' + t));
            for (int i = 0; i < 2000; ++i) {
                const char16_t* shared = zqUniqueStrings::GetUniqueString(u"UniqueStrings.busy", nullptr, nullptr);
                const char16_t* mine = zqUniqueStrings::GetUniqueString(own.c_str(), shared, nullptr);
                zqUniqueStrings::GetUniqueString(nullptr, mine, nullptr);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"UniqueStrings.busy"), 1u);
    zqUniqueStrings::GetUniqueString(nullptr, anchor, nullptr);
    EXPECT_EQ(zqUniqueStrings::GetSize(), sizeBefore);
}

// Holds taken and given up by a held copy count as those taken and given up by its text: the
// last one, whichever way it goes, takes the name out of the table, and a later hold by the text
// makes a new copy.
TEST(UniqueStrings, HoldsByAHeldCopyCountAsHoldsByItsText) {
    const std::uint32_t sizeBefore = zqUniqueStrings::GetSize();
    const char16_t* copy = zqUniqueStrings::GetUniqueString(u"UniqueStrings.heldCopy", nullptr, nullptr);
    EXPECT_EQ(zqUniqueStrings::HoldAgain(copy), copy);
    EXPECT_EQ(zqUniqueStrings::HoldAgain(copy), copy);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"UniqueStrings.heldCopy"), 3u);
    EXPECT_EQ(zqUniqueStrings::GetUniqueString(u"UniqueStrings.heldCopy", nullptr, nullptr), copy);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"UniqueStrings.heldCopy"), 4u);

    zqUniqueStrings::ReleaseHeld(copy);
    zqUniqueStrings::GetUniqueString(nullptr, copy, nullptr);
    zqUniqueStrings::ReleaseHeld(copy);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"UniqueStrings.heldCopy"), 1u);
    EXPECT_EQ(zqUniqueStrings::GetSize(), sizeBefore + 1);
    // The last hold, given up by the copy, takes the name out.
    zqUniqueStrings::ReleaseHeld(copy);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"UniqueStrings.heldCopy"), 0u);
    EXPECT_EQ(zqUniqueStrings::GetSize(), sizeBefore);

    EXPECT_EQ(zqUniqueStrings::HoldAgain(nullptr), nullptr);
    zqUniqueStrings::ReleaseHeld(nullptr);
    EXPECT_EQ(zqUniqueStrings::GetSize(), sizeBefore);
}

// A kept copy stays for good: holds by the copy and its release as a previous name change no count,
// also from threads taking and giving it up at once, and even every hold counted before given up
// leaves it in the table at its address.
TEST(UniqueStrings, AKeptCopyStaysAndItsHoldsByTheCopyChangeNoCount) {
    const std::uint32_t sizeBefore = zqUniqueStrings::GetSize();
    const char16_t* copy = zqUniqueStrings::GetUniqueString(u"UniqueStrings.kept", nullptr, nullptr);
    const char16_t* counted = zqUniqueStrings::HoldAgain(copy);
    zqUniqueStrings::Keep(copy);
    EXPECT_EQ(zqUniqueStrings::HoldAgain(copy), copy);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"UniqueStrings.kept"), 2u);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([copy, t] {
            for (int i = 0; i < 2000; ++i) {
                zqUniqueStrings::HoldAgain(copy);
                if (t % 2 == 0) {
                    zqUniqueStrings::ReleaseHeld(copy);
                } else {
                    zqUniqueStrings::GetUniqueString(nullptr, copy, nullptr);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"UniqueStrings.kept"), 2u);
    zqUniqueStrings::ReleaseHeld(counted);
    zqUniqueStrings::ReleaseHeld(copy);
    zqUniqueStrings::GetUniqueString(nullptr, copy, nullptr);
    EXPECT_EQ(zqUniqueStrings::GetSize(), sizeBefore + 1);
    EXPECT_EQ(zqUniqueStrings::GetUniqueString(u"UniqueStrings.kept", nullptr, nullptr), copy);
    zqUniqueStrings::Keep(nullptr);
}

// Threads taking and giving up holds by the copy, without the lock, while others take the name by
// its text and give up the last hold: no hold is lost or counted twice, and the name never leaves
// the table while one is held.
TEST(UniqueStrings, ThreadsHoldingByTheCopyAndByTheTextKeepCountsExact) {
    const std::uint32_t sizeBefore = zqUniqueStrings::GetSize();
    const std::u16string name = u"UniqueStrings.heldByThreads";
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 3000; ++i) {
                const char16_t* held = zqUniqueStrings::GetUniqueString(name.c_str(), nullptr, nullptr);
                if (held == nullptr || name != held) {
                    ++wrong;
                }
                zqUniqueStrings::HoldAgain(held);
                zqUniqueStrings::HoldAgain(held);
                // Half the threads give their last hold up by the text's way, half by the copy's.
                zqUniqueStrings::ReleaseHeld(held);
                zqUniqueStrings::ReleaseHeld(held);
                if (t % 2 == 0) {
                    zqUniqueStrings::GetUniqueString(nullptr, held, nullptr);
                } else {
                    zqUniqueStrings::ReleaseHeld(held);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(name.c_str()), 0u);
    EXPECT_EQ(zqUniqueStrings::GetSize(), sizeBefore);
}

// With no hold kept by anyone else, a name leaves the table and comes back over and over while
// other threads take and give it up: a thread must never get a copy that is being erased, and the
// name must be gone once every hold is given up.
TEST(UniqueStrings, ANameWhoseLastHoldGoesWhileOthersTakeItStaysWhole) {
    const std::uint32_t sizeBefore = zqUniqueStrings::GetSize();
    const std::u16string name = u"UniqueStrings.comesAndGoes";
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 3000; ++i) {
                const char16_t* held = zqUniqueStrings::GetUniqueString(name.c_str(), nullptr, nullptr);
                if (held == nullptr || name != held) {
                    ++wrong;
                }
                zqUniqueStrings::GetUniqueString(nullptr, held, nullptr);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(name.c_str()), 0u);
    EXPECT_EQ(zqUniqueStrings::GetSize(), sizeBefore);
}


// Names made for the table tests below: distinct, with a prefix of their own per test.
std::vector<std::u16string> manyNames(const std::u16string& prefix, int count) {
    std::vector<std::u16string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::u16string number;
        for (int n = i; n > 0 || number.empty(); n /= 10) {
            number.insert(number.begin(), static_cast<char16_t>(u'0' + n % 10));
        }
        names.push_back(prefix + number);
    }
    return names;
}

// The table grows many times over while every copy it answered is still held: each copy keeps its
// address and its text, is found again by its text, and its holds are given back through it.
TEST(UniqueStrings, CopiesHeldWhileTheTableGrowsKeepTheirPlaceAndTheirHolds) {
    const std::uint32_t sizeBefore = zqUniqueStrings::GetSize();
    const std::vector<std::u16string> names = manyNames(u"UniqueStrings.grows.", 20000);
    std::vector<const char16_t*> copies;
    for (const std::u16string& name : names) {
        copies.push_back(zqUniqueStrings::GetUniqueString(name.c_str(), nullptr, nullptr));
    }
    EXPECT_EQ(zqUniqueStrings::GetSize(), sizeBefore + names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_EQ(std::u16string(copies[i]), names[i]);
        ASSERT_EQ(zqUniqueStrings::GetUniqueString(names[i].c_str(), nullptr, nullptr), copies[i]) << i;
        ASSERT_EQ(zqUniqueStrings::GetHoldCount(names[i].c_str()), 2u) << i;
    }
    kestrel::test::clearErrorLog();
    for (const char16_t* copy : copies) {
        zqUniqueStrings::GetUniqueString(nullptr, copy, nullptr);
        zqUniqueStrings::GetUniqueString(nullptr, copy, nullptr);
    }
    EXPECT_TRUE(kestrel::test::errorLogLines().empty());
    EXPECT_EQ(zqUniqueStrings::GetSize(), sizeBefore);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(names.front().c_str()), 0u);
}

// Names leave the table in an order of their own while others stay: every name that stays is still
// found, by its text and at its copy, and a name that left comes back as a new entry. Giving up a
// hold through a copy that already left is reported and changes nothing.
TEST(UniqueStrings, NamesLeavingAndComingBackLeaveTheOthersFound) {
    const std::uint32_t sizeBefore = zqUniqueStrings::GetSize();
    const std::vector<std::u16string> names = manyNames(u"UniqueStrings.leaves.", 3000);
    std::vector<const char16_t*> copies;
    for (const std::u16string& name : names) {
        copies.push_back(zqUniqueStrings::GetUniqueString(name.c_str(), nullptr, nullptr));
    }
    const auto leaves = [](std::size_t i, int round) { return (i * 7 + static_cast<std::size_t>(round)) % 3 == 0; };
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (leaves(i, round)) {
                zqUniqueStrings::GetUniqueString(nullptr, copies[i], nullptr);
            }
        }
        EXPECT_EQ(zqUniqueStrings::GetSize(), sizeBefore + 2000) << "round " << round;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::uint32_t expected = leaves(i, round) ? 0u : 1u;
            ASSERT_EQ(zqUniqueStrings::GetHoldCount(names[i].c_str()), expected) << i << ", round " << round;
            if (!leaves(i, round)) {
                const char16_t* again = zqUniqueStrings::GetUniqueString(names[i].c_str(), nullptr, nullptr);
                ASSERT_EQ(again, copies[i]) << i << ", round " << round;
                zqUniqueStrings::GetUniqueString(nullptr, again, nullptr);
            }
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (leaves(i, round)) {
                copies[i] = zqUniqueStrings::GetUniqueString(names[i].c_str(), nullptr, nullptr);
                ASSERT_EQ(std::u16string(copies[i]), names[i]);
            }
        }
        EXPECT_EQ(zqUniqueStrings::GetSize(), sizeBefore + names.size());
    }
    for (const char16_t* copy : copies) {
        zqUniqueStrings::GetUniqueString(nullptr, copy, nullptr);
    }
    EXPECT_EQ(zqUniqueStrings::GetSize(), sizeBefore);

    // A copy that left is no copy any more, as long as no new name took its place.
    const char16_t* gone = zqUniqueStrings::GetUniqueString(u"UniqueStrings.leaves.gone", nullptr, nullptr);
    const char16_t* keeper = zqUniqueStrings::GetUniqueString(u"UniqueStrings.leaves.keeper", nullptr, nullptr);
    zqUniqueStrings::GetUniqueString(nullptr, gone, nullptr);
    kestrel::test::clearErrorLog();
    zqUniqueStrings::GetUniqueString(nullptr, gone, nullptr);
    EXPECT_FALSE(kestrel::test::errorLogLines().empty());
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"UniqueStrings.leaves.keeper"), 1u);
    kestrel::test::clearErrorLog();
    zqUniqueStrings::GetUniqueString(nullptr, keeper, nullptr);
    EXPECT_TRUE(kestrel::test::errorLogLines().empty());
    EXPECT_EQ(zqUniqueStrings::GetSize(), sizeBefore);
}

// The empty text is a text like any other: a copy of its own, shared, held and given back.
TEST(UniqueStrings, TheEmptyTextIsSharedAndHeldLikeAnyOther) {
    const std::uint32_t sizeBefore = zqUniqueStrings::GetSize();
    const std::u16string empty;
    bool counted = false;
    const char16_t* first = zqUniqueStrings::GetUniqueString(empty.c_str(), nullptr, &counted);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(counted);
    EXPECT_NE(first, empty.c_str());
    EXPECT_EQ(first[0], u'\0');
    EXPECT_EQ(zqUniqueStrings::GetUniqueString(u"", nullptr, nullptr), first);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u""), 2u);
    EXPECT_EQ(zqUniqueStrings::GetSize(), sizeBefore + 1);

    const char16_t* renamed = zqUniqueStrings::GetUniqueString(u"UniqueStrings.notEmpty", first, nullptr);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u""), 1u);
    const char16_t* back = zqUniqueStrings::GetUniqueString(u"", renamed, nullptr);
    EXPECT_EQ(back, first);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u""), 2u);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"UniqueStrings.notEmpty"), 0u);
    zqUniqueStrings::GetUniqueString(nullptr, first, nullptr);
    zqUniqueStrings::GetUniqueString(nullptr, back, nullptr);
    EXPECT_EQ(zqUniqueStrings::GetSize(), sizeBefore);
}

// The flat table itself, with hashes chosen so that entries share runs: equal hashes, neighbouring
// starts, and runs that wrap from the table's last slot to its first. After every insertion and
// removal each entry in the table is found under its hash and each removed one is not.
TEST(UniqueStringsTable, EntriesSharingRunsAreFoundAfterEveryInsertionAndRemoval) {
    using zqcore::unique::Entry;
    using zqcore::unique::FlatTable;
    const std::size_t last = ~std::size_t{0};
    const std::size_t hashes[] = {last, last, last - 1, 0, 0, 1, 5, last, 64, 63, 0, last - 2, 127};
    constexpr std::size_t kEntries = 200;
    const auto entries = std::make_unique<Entry[]>(kEntries);
    const auto hashOf = [&](std::size_t i) { return hashes[i % std::size(hashes)] + (i / 50) * 4096; };

    FlatTable table;
    std::set<std::size_t> inTable;
    const auto expectAllFound = [&](const char* step, std::size_t i) {
        for (std::size_t j = 0; j < kEntries; ++j) {
            Entry* const entry = &entries[j];
            Entry* const found = table.find(hashOf(j), [&](Entry* candidate) { return candidate == entry; });
            ASSERT_EQ(found != nullptr, inTable.count(j) == 1) << step << " " << i << ", entry " << j;
        }
        ASSERT_EQ(table.size(), inTable.size()) << step << " " << i;
    };
    // Every entry in, then out and in again in a scrambled order, then all out.
    for (std::size_t i = 0; i < kEntries; ++i) {
        table.reserveOneMore();
        table.insert(hashOf(i), &entries[i]);
        inTable.insert(i);
        expectAllFound("insert", i);
    }
    for (int round = 0; round < 2; ++round) {
        for (std::size_t step = 0; step < kEntries; ++step) {
            const std::size_t i = (step * 37 + static_cast<std::size_t>(round) * 11) % kEntries;
            if (inTable.count(i) == 1) {
                table.remove(hashOf(i), &entries[i]);
                inTable.erase(i);
                expectAllFound("remove", i);
            } else {
                table.reserveOneMore();
                table.insert(hashOf(i), &entries[i]);
                inTable.insert(i);
                expectAllFound("reinsert", i);
            }
        }
    }
    for (std::size_t i = 0; i < kEntries; ++i) {
        if (inTable.count(i) == 1) {
            table.remove(hashOf(i), &entries[i]);
            inTable.erase(i);
            expectAllFound("empty", i);
        }
    }
}

// Texts whose hashes are equal in the table are told apart by their units, among them a text and
// its own prefix and texts of the same length: short ones compared a word at a time, differing in
// a word's last unit or in the units after the last whole word, and long ones.
TEST(UniqueStringsTable, TextsUnderOneHashAreToldApartByTheirUnits) {
    using zqcore::unique::Entry;
    using zqcore::unique::FlatTable;
    const std::u16string texts[] = {u"", u"a", u"ab", u"ba", u"abc", u"abd", std::u16string(u"a\0b", 3),
                                    u"abcd", u"abce", u"abcdefgh", u"abcdefgi", u"abcdefghi", u"abcdefghj",
                                    u"Parameter1234", u"Parameter1235", u"Qarameter1234", std::u16string(32, u'x'),
                                    std::u16string(31, u'x') + u"y", std::u16string(40, u'x'),
                                    std::u16string(39, u'x') + u"y"};
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    FlatTable table;
    for (const std::u16string& text : texts) {
        blocks.push_back(std::make_unique<unsigned char[]>(sizeof(Entry) + (text.size() + 1) * sizeof(char16_t)));
        Entry* entry = new (blocks.back().get()) Entry();
        entry->length = text.size();
        std::copy(text.begin(), text.end(), entry->text());
        table.reserveOneMore();
        table.insert(7, entry);
    }
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        const std::u16string_view wanted(texts[i]);
        Entry* found = table.find(7, [&](Entry* entry) { return entry->holds(wanted); });
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(std::u16string_view(found->text(), found->length), wanted) << i;
        EXPECT_EQ(found->text(), reinterpret_cast<Entry*>(blocks[i].get())->text()) << i;
    }
    const std::u16string_view absent(u"abcde");
    EXPECT_EQ(table.find(7, [&](Entry* entry) { return entry->holds(absent); }), nullptr);
    for (auto& block : blocks) {
        reinterpret_cast<Entry*>(block.get())->~Entry();
    }
}

// The blocks of short entries: one size's blocks follow one another until a chunk is used up, a
// freed block serves the next entry of its size only, the blocks freed last first are taken again
// in their first order, and a text too long for a block is served by the heap (size 0).
TEST(UniqueStringsTable, ShortEntriesTakeTheirBlocksInOrderAndFreedOnesServeTheirSizeAgain) {
    using zqcore::unique::EntryBlocks;
    EXPECT_EQ(EntryBlocks::blockBytes(0) % EntryBlocks::kGrain, 0u);
    EXPECT_EQ(EntryBlocks::blockBytes(47), EntryBlocks::kLargestBlock);
    EXPECT_EQ(EntryBlocks::blockBytes(48), 0u);
    EXPECT_EQ(EntryBlocks::blockBytes(1000), 0u);

    EntryBlocks blocks;
    const std::size_t small = EntryBlocks::blockBytes(10);
    const std::size_t large = EntryBlocks::blockBytes(40);
    ASSERT_NE(small, large);
    // More blocks than one chunk holds.
    const std::size_t count = 2 * EntryBlocks::kChunkBytes / small;
    std::vector<char*> taken;
    for (std::size_t i = 0; i < count; ++i) {
        taken.push_back(static_cast<char*>(blocks.take(small)));
        std::memset(taken.back(), static_cast<int>(i & 0xFF), small);
    }
    std::size_t following = 0;
    for (std::size_t i = 1; i < count; ++i) {
        following += taken[i] == taken[i - 1] + small ? 1 : 0;
    }
    // Only a new chunk breaks the run.
    EXPECT_GE(following, count - 3);
    std::set<char*> distinct(taken.begin(), taken.end());
    EXPECT_EQ(distinct.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(static_cast<unsigned char>(taken[i][small - 1]), i & 0xFF) << i;
    }

    for (std::size_t i = count; i-- > 0;) {
        blocks.give(taken[i], small);
    }
    char* const other = static_cast<char*>(blocks.take(large));
    EXPECT_EQ(distinct.count(other), 0u);
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(blocks.take(small), taken[i]) << i;
    }
}

// Threads grow the table with names of their own while others take and give up holds on names
// held all along: the held copies never move, and every count is exact at the end.
TEST(UniqueStrings, ThreadsGrowingTheTableKeepHeldCopiesInPlace) {
    const std::uint32_t sizeBefore = zqUniqueStrings::GetSize();
    const std::vector<std::u16string> held = manyNames(u"UniqueStrings.heldAlong.", 64);
    std::vector<const char16_t*> copies;
    for (const std::u16string& name : held) {
        copies.push_back(zqUniqueStrings::GetUniqueString(name.c_str(), nullptr, nullptr));
    }
    std::atomic<int> moved{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            const std::vector<std::u16string> own =
                manyNames(u"UniqueStrings.grower" + std::u16string(1, static_cast<char16_t>(u'0' + t)) + u".", 3000);
            std::vector<const char16_t*> mine;
            for (std::size_t i = 0; i < own.size(); ++i) {
                mine.push_back(zqUniqueStrings::GetUniqueString(own[i].c_str(), nullptr, nullptr));
                const std::u16string& name = held[(i + static_cast<std::size_t>(t)) % held.size()];
                const char16_t* copy = zqUniqueStrings::GetUniqueString(name.c_str(), nullptr, nullptr);
                if (copy != copies[(i + static_cast<std::size_t>(t)) % held.size()]) {
                    ++moved;
                }
                zqUniqueStrings::GetUniqueString(nullptr, copy, nullptr);
            }
            for (const char16_t* copy : mine) {
                zqUniqueStrings::GetUniqueString(nullptr, copy, nullptr);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(moved.load(), 0);
    for (std::size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(held[i].c_str()), 1u) << i;
        zqUniqueStrings::GetUniqueString(nullptr, copies[i], nullptr);
    }
    EXPECT_EQ(zqUniqueStrings::GetSize(), sizeBefore);
}


// A new name that cannot be stored for lack of memory fails as the system's memory error, with
// the table as it was: no entry for the new name, and the hold on the previous name kept.
TEST(UniqueStrings, ANewNameThatCannotBeStoredFailsAsTheMemoryError) {
    const char16_t* const before = u"UniqueStrings.before";
    // Longer than a standard string keeps in place, so that the copy allocates.
    const char16_t* const after = u"UniqueStrings.a new name that the table must copy";
    const std::uint64_t made = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        const char16_t* held = zqUniqueStrings::GetUniqueString(before, nullptr, nullptr);
        const char16_t* renamed = nullptr;
        bool memoryError = false;
        const bool failed = run([&] {
            try {
                renamed = zqUniqueStrings::GetUniqueString(after, held, nullptr);
            } catch (const kestrel::MemoryException&) {
                memoryError = true;
                throw;
            }
        });
        if (failed) {
            EXPECT_TRUE(memoryError) << "failing allocation " << run.n();
            EXPECT_EQ(zqUniqueStrings::GetHoldCount(after), 0u) << "failing allocation " << run.n();
            EXPECT_EQ(zqUniqueStrings::GetHoldCount(before), 1u) << "failing allocation " << run.n();
            zqUniqueStrings::GetUniqueString(nullptr, held, nullptr);
        } else {
            EXPECT_EQ(zqUniqueStrings::GetHoldCount(after), 1u);
            EXPECT_EQ(zqUniqueStrings::GetHoldCount(before), 0u);
            zqUniqueStrings::GetUniqueString(nullptr, renamed, nullptr);
        }
    });
    EXPECT_GT(made, 0u);
}

// Texts interned together, in more than one group of the table's pass: each answer is the copy
// GetUniqueString answers for its text, with one hold, for texts the table held before, texts new to
// it, a text twice among them and the empty text.
TEST(UniqueStrings, TextsInternedTogetherAreAnsweredAsOneByOne) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < 40; ++i) {
        texts.push_back(u"UniqueStrings.together:" + std::u16string(1, u'A' + i % 26) + std::u16string(1, u'a' + i / 26));
    }
    texts.push_back(texts[3]);
    texts.emplace_back();
    // Every third text is in the table before.
    std::vector<const char16_t*> before;
    for (std::size_t i = 0; i < texts.size(); i += 3) {
        before.push_back(zqUniqueStrings::GetUniqueString(texts[i].c_str(), nullptr, nullptr));
    }
    std::vector<std::uint32_t> holdsBefore;
    for (const std::u16string& text : texts) {
        holdsBefore.push_back(zqUniqueStrings::GetHoldCount(text.c_str()));
    }
    std::vector<const char16_t*> pointers;
    for (const std::u16string& text : texts) {
        pointers.push_back(text.c_str());
    }
    std::vector<const char16_t*> copies(texts.size(), nullptr);
    zqUniqueStrings::GetUniqueStrings(pointers.data(), static_cast<std::uint32_t>(pointers.size()), copies.data());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_NE(copies[i], nullptr) << i;
        EXPECT_EQ(std::u16string(copies[i]), texts[i]) << i;
        EXPECT_NE(copies[i], texts[i].c_str()) << i;
        const char16_t* again = zqUniqueStrings::GetUniqueString(texts[i].c_str(), nullptr, nullptr);
        EXPECT_EQ(again, copies[i]) << i;
        zqUniqueStrings::ReleaseHeld(again);
    }
    EXPECT_EQ(copies[40], copies[3]) << "a text twice among them";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::uint32_t twice = i == 3 || i == 40 ? 1 : 0;
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(texts[i].c_str()), holdsBefore[i] + 1 + twice) << i;
    }
    for (const char16_t* copy : copies) {
        zqUniqueStrings::ReleaseHeld(copy);
    }
    for (const char16_t* copy : before) {
        zqUniqueStrings::ReleaseHeld(copy);
    }
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(texts[i].c_str()), 0u) << i;
    }
}

// Threads interning texts together, among them one held throughout and others that each thread
// shares with the others and that leave the table whenever their last hold goes: every answer holds
// its text, and every count is exact once all are given back.
TEST(UniqueStrings, ThreadsInterningTogetherKeepCountsExact) {
    const std::uint32_t sizeBefore = zqUniqueStrings::GetSize();
    const char16_t* anchor = zqUniqueStrings::GetUniqueString(u"UniqueStrings.together busy", nullptr, nullptr);
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            const std::u16string own = u"UniqueStrings.together thread" + std::u16string(1, static_cast<char16_t>(u'0' + t));
            for (int i = 0; i < 1000; ++i) {
                const std::u16string coming = u"UniqueStrings.together coming" + std::u16string(1, static_cast<char16_t>(u'0' + i % 8));
                const char16_t* texts[] = {u"UniqueStrings.together busy", own.c_str(), coming.c_str()};
                const char16_t* copies[3] = {};
                zqUniqueStrings::GetUniqueStrings(texts, 3, copies);
                for (int k = 0; k < 3; ++k) {
                    wrong[t] += copies[k] != nullptr && std::u16string(copies[k]) == texts[k] ? 0 : 1;
                    zqUniqueStrings::ReleaseHeld(copies[k]);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
    }
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"UniqueStrings.together busy"), 1u);
    zqUniqueStrings::ReleaseHeld(anchor);
    EXPECT_EQ(zqUniqueStrings::GetSize(), sizeBefore);
}

// A text among those interned together that cannot be stored fails the call as the memory error,
// and every hold the call took is given back: a text held before keeps only its own hold, and the
// new ones are gone.
TEST(UniqueStrings, TextsInternedTogetherGiveEveryHoldBackWhenOneCannotBeStored) {
    const std::u16string held = u"UniqueStrings.together before";
    std::vector<std::u16string> texts = {held};
    for (int i = 0; i < 20; ++i) {
        // Longer than a block of the table's own, so that each new copy allocates.
        texts.push_back(u"UniqueStrings.together, a new text long enough to be a block of the heap " +
                        std::u16string(1, u'A' + i));
    }
    std::vector<const char16_t*> pointers;
    for (const std::u16string& text : texts) {
        pointers.push_back(text.c_str());
    }
    const std::uint64_t made = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        const char16_t* kept = zqUniqueStrings::GetUniqueString(held.c_str(), nullptr, nullptr);
        std::vector<const char16_t*> copies(texts.size(), nullptr);
        bool memoryError = false;
        const bool failed = run([&] {
            try {
                zqUniqueStrings::GetUniqueStrings(pointers.data(), static_cast<std::uint32_t>(pointers.size()), copies.data());
            } catch (const kestrel::MemoryException&) {
                memoryError = true;
                throw;
            }
        });
        if (failed) {
            EXPECT_TRUE(memoryError) << "failing allocation " << run.n();
            EXPECT_EQ(zqUniqueStrings::GetHoldCount(held.c_str()), 1u) << "failing allocation " << run.n();
            for (std::size_t i = 1; i < texts.size(); ++i) {
                EXPECT_EQ(zqUniqueStrings::GetHoldCount(texts[i].c_str()), 0u) << "failing allocation " << run.n() << ": " << i;
            }
        } else {
            for (const char16_t* copy : copies) {
                zqUniqueStrings::ReleaseHeld(copy);
            }
        }
        zqUniqueStrings::ReleaseHeld(kept);
    });
    EXPECT_GT(made, 0u);
}

}  // namespace
