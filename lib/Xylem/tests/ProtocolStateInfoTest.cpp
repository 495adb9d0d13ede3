// Tests of CComponentStateInfo and CProtocolStateInfo: the rerun questions of one component, and the
// table of a protocol with its lazily taken count of runnable checkpoints.
#include <gtest/gtest.h>

#include "Xylem/ProtocolStateInfo.h"

namespace {

using kestrel::CComponentStateInfo;
using kestrel::CProtocolStateInfo;

// Each argument sets one field by position. affected and disabled share a type, as do the four int
// counts and kinds, so two swapped numbers still compile and only the expected answers in a row
// would show it.
CComponentStateInfo state(std::uint32_t affected, std::uint32_t disabled, int kind, int checkpoint, int pass, int fail,
                          bool error, std::uint32_t ports, int pipeStart) {
    CComponentStateInfo s;
    s.nodeStateAffected = affected;
    s.disabledMode = disabled;
    s.checkpointKind = kind;
    s.checkpointCount = checkpoint;
    s.passCount = pass;
    s.failCount = fail;
    s.hadError = error;
    s.outputPorts = ports;
    s.pipeStartIndex = pipeStart;
    return s;
}

TEST(ComponentStateInfo, RerunQuestions) {
    struct Case {
        const char* proves;
        CComponentStateInfo state;
        bool runnable;
        bool skipBranch;
        bool skipComp;
    };
    // The rows fix the numbers used: disabledMode 1 is pass, 2 is fail and 4 is halt, while in
    // outputPorts bit 1 is the pass output and bit 2 the fail output. So mode 1 with ports 2 has
    // no pass output and skips the branch. The counts are added in 32 bits: -1 + 1 gives 0, and
    // 0x7fffffff + 1 turns negative, which is not taken for rows.
    const Case cases[] = {
        {"a fresh entry answers no to everything", state(0, 0, 0, 0, 0, 0, false, 0, 0), false, false, false},
        {"a user checkpoint holding rows is runnable", state(0, 0, 1, 5, 0, 0, false, 3, 0), true, false, false},
        {"a design-mode cache counts as a checkpoint", state(0, 0, 2, 1, 0, 0, false, 3, 0), true, false, false},
        {"an empty checkpoint is not runnable", state(0, 0, 1, 0, 0, 0, false, 3, 0), false, false, false},
        {"a changed node is not runnable", state(1, 0, 1, 5, 0, 0, false, 3, 0), false, false, false},
        {"a disabled node is not runnable", state(0, 1, 1, 5, 0, 0, false, 1, 0), false, false, true},
        {"disabled as halt skips the branch whatever the counts", state(0, 4, 0, 0, 7, 7, false, 3, 0), false, true,
         false},
        {"an error keeps the branch", state(0, 4, 0, 0, 0, 0, true, 3, 2), false, false, false},
        {"disabled as pass with a pass output and rows: the component is skipped", state(0, 1, 0, 0, 3, 0, false, 1, 0),
         false, false, true},
        {"disabled as pass without a pass output: the branch is skipped", state(0, 1, 0, 0, 3, 0, false, 2, 0), false,
         true, false},
        {"disabled as fail with a fail output and rows", state(0, 2, 0, 0, 0, 4, false, 2, 0), false, false, true},
        {"disabled as fail without a fail output", state(0, 2, 0, 0, 0, 4, false, 1, 0), false, true, false},
        {"disabled as pass with nothing counted: neither", state(0, 1, 0, 0, 0, 0, false, 1, 0), false, false, false},
        {"run before and nothing came out: the branch is skipped", state(0, 0, 0, 0, 0, 0, false, 3, 2), false, true,
         false},
        {"run before with rows: kept", state(0, 0, 0, 0, 1, 0, false, 3, 2), false, false, false},
        {"counts that sum to 0 in 32 bits count as nothing", state(0, 0, 0, 0, -1, 1, false, 3, 2), false, true, false},
        {"a sum past the signed range is not positive", state(0, 1, 0, 0x7fffffff, 1, 0, false, 1, 0), false, false,
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.state.IsRunnableCP(), c.runnable) << c.proves;
        EXPECT_EQ(c.state.CanSkipThisBranch(), c.skipBranch) << c.proves;
        EXPECT_EQ(c.state.CanSkipThisComp(), c.skipComp) << c.proves;
    }
}

TEST(ComponentStateInfo, ResetKeepsTheDisabledSetting) {
    // Each field starts non-zero, so one that Reset left alone would be seen below.
    CComponentStateInfo s = state(1, 2, 1, 5, 6, 7, true, 3, 9);
    s.Reset();
    EXPECT_EQ(s.disabledMode, 2u);
    EXPECT_EQ(s.nodeStateAffected, 0u);
    // The five numbers are set to 1, 5, 6, 7 and 9, all positive, so leftovers cannot cancel out
    // and a sum of 0 means that each was cleared.
    EXPECT_EQ(s.checkpointKind + s.checkpointCount + s.passCount + s.failCount + s.pipeStartIndex, 0);
    EXPECT_FALSE(s.hadError);
    EXPECT_EQ(s.outputPorts, 0u);
}

TEST(ProtocolStateInfo, AddCreatesOnceAndRefusesEmptyKeys) {
    CProtocolStateInfo table;
    EXPECT_TRUE(table.Add(nullptr) == table.m_states.end());
    EXPECT_TRUE(table.Add(u"") == table.m_states.end());
    EXPECT_EQ(table.m_countDirty, 0u) << "an empty key leaves the count as it was";
    EXPECT_EQ(table.m_states.getCount(), 0u);

    auto first = table.Add(u"12");
    EXPECT_EQ(table.m_countDirty, 1u);
    // The entry is filled before the second Add of the same key, so an Add that built a new entry
    // or reset the old one would lose the 5 rows checked below.
    first->getValue() = state(0, 0, 1, 5, 0, 0, false, 3, 4);
    auto again = table.Add(u"12");
    EXPECT_EQ(&again->getValue(), &first->getValue());
    EXPECT_EQ(again->getValue().checkpointCount, 5) << "an existing entry is not reset";
    EXPECT_EQ(table.m_states.getCount(), 1u);
}

TEST(ProtocolStateInfo, QuestionsByKey) {
    CProtocolStateInfo table;
    // The entries are written straight after their Add and before the first question. The runnable
    // count is taken on the first question, so an entry made runnable after that would go unseen
    // until another Add.
    table.Add(u"1")->getValue() = state(0, 0, 1, 5, 0, 0, false, 3, 1);
    // Changed and disabled as halt at once: the entry answers yes to both the affected and the
    // skip-branch question, and stays out of the runnable count.
    table.Add(u"2")->getValue() = state(1, 4, 0, 0, 0, 0, false, 3, 2);
    table.Add(u"3")->getValue() = state(0, 1, 0, 0, 3, 0, false, 1, 3);

    EXPECT_EQ(table.GetRunnableCPCount(), 1);
    EXPECT_TRUE(table.IsRunnableCP(u"1"));
    EXPECT_FALSE(table.IsRunnableCP(u"2"));
    EXPECT_TRUE(table.IsNodeStateAffected(u"2"));
    EXPECT_TRUE(table.CanSkipThisBranch(u"2"));
    EXPECT_TRUE(table.CanSkipThisComp(u"3"));
    EXPECT_EQ(table.GetPipeStartIndex(u"3"), 3);

    // Keys are matched exactly, and a missing or null key answers no.
    for (const char16_t* key : {u"4", u"01", static_cast<const char16_t*>(nullptr)}) {
        // The key "01" equals 1 as a number but not as text, so it finds nothing although "1" is
        // in the table.
        EXPECT_FALSE(table.IsRunnableCP(key));
        EXPECT_FALSE(table.IsNodeStateAffected(key));
        EXPECT_FALSE(table.CanSkipThisBranch(key));
        EXPECT_FALSE(table.CanSkipThisComp(key));
        EXPECT_EQ(table.GetPipeStartIndex(key), 0);
    }
}

TEST(ProtocolStateInfo, TheRunnableCountIsTakenAgainOnlyAfterAnAdd) {
    CProtocolStateInfo table;
    // The iterator is kept to change the entry later without going through Add, which is the call
    // that marks the count as out of date.
    auto seven = table.Add(u"7");
    EXPECT_EQ(table.GetRunnableCPCount(), 0);
    EXPECT_EQ(table.m_countDirty, 0u);

    // Made runnable through the iterator after the count: the table still counts none, so the
    // entry is not even looked at.
    seven->getValue() = state(0, 0, 1, 5, 0, 0, false, 3, 0);
    EXPECT_EQ(table.GetRunnableCPCount(), 0);
    EXPECT_FALSE(table.IsRunnableCP(u"7"));

    // Adding another key marks the count dirty, so the next question walks the entries again. The
    // new entry is fresh and not runnable; the 1 comes from "7", whose change is noticed only now.
    table.Add(u"8");
    EXPECT_EQ(table.GetRunnableCPCount(), 1);
    EXPECT_TRUE(table.IsRunnableCP(u"7"));
}

TEST(ProtocolStateInfo, CopiesAndReset) {
    CProtocolStateInfo table;
    table.Add(u"1")->getValue() = state(0, 0, 1, 5, 0, 0, false, 3, 6);
    table.Add(u"2");

    // No question has been asked yet, so the dirty mark of 1 is copied too, and the const copy
    // takes its own count on the next line but one.
    const CProtocolStateInfo copied(table);
    EXPECT_EQ(copied.m_countDirty, 1u) << "the counters are copied as they are";
    EXPECT_EQ(copied.GetRunnableCPCount(), 1);
    EXPECT_EQ(copied.GetPipeStartIndex(u"1"), 6);

    CProtocolStateInfo assigned;
    // An entry that the source lacks shows that assignment replaces the contents: the count below
    // is 2, where a merge would give 3.
    assigned.Add(u"9");
    assigned = table;
    EXPECT_EQ(assigned.m_states.getCount(), 2u);
    EXPECT_FALSE(assigned.IsNodeStateAffected(u"9"));
    EXPECT_EQ(assigned.GetPipeStartIndex(u"1"), 6);
    const CProtocolStateInfo& same = assigned;
    // Self-assignment through a second name: an operator that cleared its entries before reading
    // the source would leave 0 here.
    assigned = same;
    EXPECT_EQ(assigned.m_states.getCount(), 2u);

    table.Reset();
    EXPECT_EQ(table.m_states.getCount(), 0u);
    EXPECT_EQ(table.m_runnableCount, 0);
    EXPECT_EQ(table.m_countDirty, 0u);
    EXPECT_EQ(table.GetPipeStartIndex(u"1"), 0);
    EXPECT_EQ(copied.GetPipeStartIndex(u"1"), 6) << "a copy is independent";
}

}  // namespace
