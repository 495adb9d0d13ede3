// Tests of zqUniqueStrings: shared copies, holds and the table's lock.
#include "zqcore/UniqueStrings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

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

}  // namespace
