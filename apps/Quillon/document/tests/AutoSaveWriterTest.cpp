// Tests of the autosave: the schedule by a clock the test moves, and the writer thread.
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "document/tests/ClientStateFixture.h"

using ClientStateTest::ClientStateFixture;
using ClientStateTest::FakeDocument;
using ClientStateTest::readAll;
namespace fs = std::filesystem;

namespace {

// Waits up to five seconds for the condition, which the writer makes true in a later round.
template <class Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 500 && !condition(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

}  // namespace

using AutoSaveWriter = ClientStateFixture;

TEST_F(AutoSaveWriter, ZeroMinutesNeverSavesByTimeButAForcedSaveGoesAtOnce) {
    auto state = makeState(0);
    state->CreateSessionDirectory();
    FakeDocument doc("1_P", "<p/>");
    state->AutoSave(doc, false);
    now += 100000;
    state->AutoSave(doc, false);
    EXPECT_EQ(doc.constructed, 0);
    EXPECT_FALSE(state->HasWriter());
    state->AutoSave(doc, true);
    EXPECT_EQ(doc.constructed, 1);
    EXPECT_TRUE(eventually([&] { return fs::exists(session(0) / "autosave" / "1_P.xml"); }));
}

// A document is saved one period after the timer first sees it, then every period; the period is
// the minutes times the seconds a minute lasts (the program's test hook gives one of a few seconds).
TEST_F(AutoSaveWriter, APeriodAfterTheTimerFirstSeesADocumentThenEveryPeriod) {
    const struct {
        int minutes;
        int minuteSeconds;
        std::int64_t period;
    } rows[] = {{5, 60, 300}, {2, 3, 6}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.period);
        fs::remove_all(root());
        auto state = makeState(row.minutes, row.minuteSeconds);
        state->CreateSessionDirectory();
        FakeDocument doc("1_P", "<p/>");
        state->AutoSave(doc, false);
        for (int saves = 1; saves <= 2; ++saves) {
            now += row.period - 1;
            state->AutoSave(doc, false);
            EXPECT_EQ(doc.constructed, saves - 1);
            now += 1;
            state->AutoSave(doc, false);
            EXPECT_EQ(doc.constructed, saves);
            EXPECT_TRUE(eventually([&] { return fs::exists(session(0) / "autosave" / "1_P.xml"); }));
        }
    }
}

// The interval set in Options applies from then on, not from the next start: the minutes are asked
// at every tick, in both directions.
TEST_F(AutoSaveWriter, AChangedIntervalAppliesFromTheNextTick) {
    int minutes = 5;
    auto state = makeStateAsking([&minutes] { return minutes; });
    state->CreateSessionDirectory();
    FakeDocument doc("1_P", "<p/>");
    state->AutoSave(doc, false);
    minutes = 1;
    now += 60;
    state->AutoSave(doc, false);
    EXPECT_EQ(doc.constructed, 1) << "one minute after the last save, with one minute set";
    minutes = 10;
    now += 300;
    state->AutoSave(doc, false);
    EXPECT_EQ(doc.constructed, 1) << "five minutes are not ten";
    minutes = 0;
    now += 600;
    state->AutoSave(doc, false);
    EXPECT_EQ(doc.constructed, 1) << "0 is never";
}

// A forced save that built no state leaves the document due: the next tick of the timer saves it
// rather than waiting a whole interval.
TEST_F(AutoSaveWriter, AForcedSaveThatBuiltNothingIsTriedAgainAtTheNextTick) {
    auto state = makeState(5);
    state->CreateSessionDirectory();
    FakeDocument doc("1_P", "<p/>");
    doc.fail = true;
    state->AutoSave(doc, true);
    EXPECT_EQ(doc.constructed, 1);
    doc.fail = false;
    now += 1;
    state->AutoSave(doc, false);
    EXPECT_EQ(doc.constructed, 2);
    EXPECT_TRUE(eventually([&] { return fs::exists(session(0) / "autosave" / "1_P.xml"); }));
    // Saved once, it waits its interval again.
    now += 299;
    state->AutoSave(doc, false);
    EXPECT_EQ(doc.constructed, 2);
}

TEST_F(AutoSaveWriter, ClosingWritesAPendingStateFirstThenDeletesBoth) {
    auto state = makeState(1);
    state->CreateSessionDirectory();
    FakeDocument doc("1_P", "<p/>");
    state->AutoSave(doc, true);
    ASSERT_TRUE(eventually([&] { return fs::exists(session(0) / "autosave" / "1_P.stats"); }));
    state->AutoSave(doc, true);
    state->RemoveAutoSave(doc.GetStateID());
    EXPECT_EQ(doc.constructed, 2);
    EXPECT_TRUE(eventually([&] {
        return !fs::exists(session(0) / "autosave" / "1_P.xml") && !fs::exists(session(0) / "autosave" / "1_P.stats");
    }));
    // A state whose construction failed is not handed over: the last good copy stays.
    FakeDocument other("2_Q", "<q/>");
    state->AutoSave(other, true);
    ASSERT_TRUE(eventually([&] { return fs::exists(session(0) / "autosave" / "2_Q.xml"); }));
    other.fail = true;
    other.xml = "<changed/>";
    state->AutoSave(other, true);
    state->GetSession().SetRemovalMode(2);
    state.reset();
    EXPECT_EQ(readAll(session(0) / "autosave" / "2_Q.xml"), "<q/>");
}

TEST_F(AutoSaveWriter, APendingStateIsStillWrittenAtTheEnd) {
    auto state = makeState(1);
    state->CreateSessionDirectory();
    FakeDocument doc("1_P", "<p/>");
    state->AutoSave(doc, true);
    // The orderly end deletes the autosave folder: the pending write must have ended before that.
    state->GetSession().SetRemovalMode(2);
    state.reset();
    EXPECT_EQ(readAll(session(0) / "autosave" / "1_P.xml"), "<p/>");
}

// The writer hands the room of a written state's XML to the next state built, whichever document
// it is for; a smaller state in a larger room is written with its own bytes only.
TEST_F(AutoSaveWriter, TheNextStateIsBuiltInTheRoomOfTheLastOneWritten) {
    auto state = makeState(1);
    state->CreateSessionDirectory();
    FakeDocument large("1_P", "<p>" + std::string(10000, 'x') + "</p>");
    state->AutoSave(large, true);
    EXPECT_EQ(large.roomAtStart, 0u) << "the first state has no room to take";
    ASSERT_TRUE(eventually([&] { return readAll(session(0) / "autosave" / "1_P.xml") == large.xml; }));
    // The room comes back once the writer is done with the state, a moment after the file is there.
    FakeDocument small("2_Q", "<q/>");
    bool builtInTheRoom = false;
    for (int i = 0; i < 500 && !builtInTheRoom; ++i) {
        state->AutoSave(small, true);
        builtInTheRoom = small.roomAtStart >= large.xml.size();
        if (!builtInTheRoom) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_TRUE(builtInTheRoom);
    EXPECT_TRUE(eventually([&] { return readAll(session(0) / "autosave" / "2_Q.xml") == "<q/>"; }));
    EXPECT_EQ(readAll(session(0) / "autosave" / "1_P.xml"), large.xml);
}

TEST_F(AutoSaveWriter, WithoutASessionFolderNothingIsSaved) {
    auto state = makeState(1);
    FakeDocument doc("1_P", "<p/>");
    state->AutoSave(doc, true);
    EXPECT_EQ(doc.constructed, 0);
    EXPECT_FALSE(state->HasWriter());
}
