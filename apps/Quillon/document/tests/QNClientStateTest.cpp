// Tests of the session folders: their locks, and the reconstruction of other sessions at start-up.
#include <filesystem>

#include <gtest/gtest.h>

#include "document/tests/ClientStateFixture.h"
#include "shell/model/QuillonClasses.h"
#include "kestrel/Class.h"
#include "zqcore/File.h"

using ClientStateTest::ClientStateFixture;
using ClientStateTest::FakeDocument;
using ClientStateTest::narrow;
using ClientStateTest::readAll;
using ClientStateTest::wide;
using ClientStateTest::writeAll;
namespace fs = std::filesystem;

namespace {

// The display name and the database path differ on purpose, so a test can tell which of them a
// reopened protocol is titled with.
const char* const kStats = "Display Name: P\nXMLDBPath: Protocols\\P\nVersion: 3\nFlag: 1\n";

// A running instance's hold on a session folder.
std::unique_ptr<zqFile> holdLock(const fs::path& folder) {
    // The folder has to exist before the lock file in it can be opened.
    fs::create_directories(folder);
    auto lock = std::make_unique<zqFile>();
    EXPECT_TRUE(lock->Open(wide((folder / "lock.txt").string()).c_str(),
                           zqFile::ModeWrite | zqFile::ModeAppend | zqFile::ModeExclusive, zqFile::EncodingUTF8, false));
    // The caller must keep the returned file alive for as long as the folder is to look in use.
    return lock;
}

}  // namespace

using QNClientStateSessions = ClientStateFixture;

TEST(QNClientStateSession, IsMadeByItsClassTagAndAFreshOneAndItsCloneHoldNoFolder) {
    // Binding comes first, because newInstance looks the class up by its tag.
    QuillonClasses::Bind();
    kestrel::Ptr<QNClientState::Session> session(
        dynamic_cast<QNClientState::Session*>(kestrel::newInstance("Veltrane.data.CQNClientState.Session")));
    // The cast gives null if the tag makes some other type, so the test stops here before using
    // the pointer.
    ASSERT_NE(session.get(), nullptr);
    EXPECT_TRUE(session->GetFolder().isEmpty());
    EXPECT_EQ(session->GetRemovalMode(), 2) << "deletes nothing when released";
    kestrel::Ptr<QNClientState::Session> clone(dynamic_cast<QNClientState::Session*>(session->clone()));
    ASSERT_NE(clone.get(), nullptr);
    EXPECT_NE(clone.get(), session.get());
    // The clone takes over the mode, so releasing it deletes nothing either.
    EXPECT_EQ(clone->GetRemovalMode(), 2);
}

TEST_F(QNClientStateSessions, EachInstanceTakesAFreeNumberAndAnOrderlyEndKeepsInProgressFiles) {
    auto first = makeState();
    first->CreateSessionDirectory();
    EXPECT_EQ(narrow(first->GetSession().GetFolder()), session(0).string());
    // A folder that some other instance made but holds locked is never shared.
    const auto held = holdLock(session(1));
    fs::remove_all(session(1));
    auto second = makeState();
    second->CreateSessionDirectory();
    // The first state still holds session 0, so the second goes on to number 1.
    EXPECT_EQ(narrow(second->GetSession().GetFolder()), session(1).string());

    kestrel::WideString path;
    first->GetStatePath(QNClientState::FolderDeletedProtocols, u"P", u".xml", path);
    // Deleted protocols are kept under the root, outside any session folder, so they do not depend
    // on a session's life.
    EXPECT_EQ(narrow(path), (root() / "deletedprotocols" / "P.xml").string());

    FakeDocument open("1_P", "<p/>");
    first->GetSession().Save(open);
    // Made by hand to show that an orderly end removes the auto-saved copies, which matter only
    // after a crash, while the in-progress file stays for a later start.
    fs::create_directories(session(0) / "autosave");
    first.reset();
    EXPECT_TRUE(fs::exists(session(0) / "lock.txt"));
    EXPECT_TRUE(fs::exists(session(0) / "inprogress" / "1_P.xml"));
    EXPECT_FALSE(fs::exists(session(0) / "autosave"));
}

TEST_F(QNClientStateSessions, ThreeAutoSavedProtocolsAskOnceAndNoDeletesThem) {
    // Session 4 is used because the new state takes the lowest free number, 0, and the two must
    // not meet.
    for (const char* name : {"1_A", "2_B", "3_C"}) {
        leaveProtocol(4, "autosave", name, kStats);
    }
    auto state = makeState();
    state->CreateSessionDirectory();
    kestrel::WideString messages;
    EXPECT_EQ(state->Reconstruct(false, messages), 0);
    // One question that carries the count 3, not three questions.
    EXPECT_EQ(host.asked, std::vector<int>{3});
    EXPECT_TRUE(host.opened.empty());
    EXPECT_FALSE(fs::exists(session(4)));
    EXPECT_TRUE(messages.isEmpty());
}

// A question that ends without an answer, because the program is to end, reopens and discards
// nothing: the next start finds the crashed session as it was and asks again.
TEST_F(QNClientStateSessions, AnUnansweredQuestionLeavesTheCrashedSessionForTheNextStart) {
    leaveProtocol(4, "autosave", "1_A", kStats);
    leaveProtocol(5, "inprogress", "1_B", kStats);
    host.unanswered = true;
    {
        // The inner scope ends the first instance before the second starts, as a restart would.
        auto state = makeState();
        state->CreateSessionDirectory();
        kestrel::WideString messages;
        EXPECT_EQ(state->Reconstruct(true, messages), 0);
        // Session 5 holds an in-progress protocol that would open without a question, yet it stays
        // closed too: a missing answer stops the whole reconstruction.
        EXPECT_TRUE(host.opened.empty());
        EXPECT_TRUE(messages.isEmpty());
    }
    EXPECT_TRUE(fs::exists(session(4) / "autosave" / "1_A.xml"));
    EXPECT_TRUE(fs::exists(session(5) / "inprogress" / "1_B.xml"));
    // A marker left here would make the next start move the files aside instead of asking again.
    EXPECT_FALSE(fs::exists(session(4) / "reconstructing.txt")) << "not taken for a reconstruction that died";
    host.unanswered = false;
    host.answerYes = true;
    auto state = makeState();
    state->CreateSessionDirectory();
    kestrel::WideString messages;
    EXPECT_EQ(state->Reconstruct(true, messages), 2);
    // One question per start, each for the single auto-saved protocol. The in-progress one is
    // reopened as well, which makes the result 2, but is not asked about.
    EXPECT_EQ(host.asked, (std::vector<int>{1, 1}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(QNClientStateSessions, YesReopensThemWithTheirStatsAndSavesThemIntoThisSession) {
    for (const char* name : {"1_A", "2_B", "3_C"}) {
        leaveProtocol(4, "autosave", name, kStats);
    }
    host.answerYes = true;
    auto state = makeState(0);
    state->CreateSessionDirectory();
    kestrel::WideString messages;
    EXPECT_EQ(state->Reconstruct(false, messages), 3);
    // The title is the database path from the stats, not the display name P.
    EXPECT_EQ(host.titles, (std::vector<std::string>{"Protocols\\P", "Protocols\\P", "Protocols\\P"}));
    EXPECT_EQ(host.flags, (std::vector<int>{1, 1, 1}));
    EXPECT_FALSE(fs::exists(session(4)));
    // Forced saves, although AutoSaveMinutes is 0, each into this session's folder; the writer
    // finishes them before the state goes.
    state->GetSession().SetRemovalMode(2);
    state.reset();
    // The new name puts "9_" before the old file name. Cutting those two characters off "9_1_A"
    // gives 1_A, the name that the recovered text carries.
    for (const char* name : {"9_1_A", "9_2_B", "9_3_C"}) {
        EXPECT_EQ(readAll(session(0) / "autosave" / (std::string(name) + ".xml")),
                  "<recovered " + std::string(name).substr(2) + "/>");
    }
}

TEST_F(QNClientStateSessions, InProgressProtocolsFollowTrackOpenDocs) {
    leaveProtocol(2, "inprogress", "1_A", kStats);
    leaveProtocol(2, "inprogress", "2_B", kStats);
    {
        auto state = makeState();
        state->CreateSessionDirectory();
        kestrel::WideString messages;
        // With true, in-progress protocols reopen without a question, and their old folder goes
        // once they are open.
        EXPECT_EQ(state->Reconstruct(true, messages), 2);
        EXPECT_TRUE(host.asked.empty());
        EXPECT_FALSE(fs::exists(session(2)));
    }
    leaveProtocol(3, "inprogress", "1_A", kStats);
    // The host serves both halves of the test, so what the first half opened must be forgotten.
    host.opened.clear();
    auto state = makeState();
    state->CreateSessionDirectory();
    kestrel::WideString messages;
    EXPECT_EQ(state->Reconstruct(false, messages), 0);
    EXPECT_TRUE(host.opened.empty());
    // With false the protocols are not opened, but the folder is still removed, so they are not
    // offered at a later start.
    EXPECT_FALSE(fs::exists(session(3)));
}

TEST_F(QNClientStateSessions, EmptyStaleFoldersGoAndRunningInstancesAreLeftAlone) {
    fs::create_directories(session(5));
    leaveProtocol(6, "autosave", "1_A", kStats);
    // The lock must be held until the test ends. It alone tells this session from a crashed one,
    // whose auto-saved protocol would lead to a question.
    const auto running = holdLock(session(6));
    auto state = makeState();
    state->CreateSessionDirectory();
    kestrel::WideString messages;
    EXPECT_EQ(state->Reconstruct(true, messages), 0);
    EXPECT_FALSE(fs::exists(session(5)));
    EXPECT_TRUE(fs::exists(session(6) / "autosave" / "1_A.xml"));
    EXPECT_TRUE(host.asked.empty());
}

TEST_F(QNClientStateSessions, AnUnfinishedReconstructionMovesTheFilesAside) {
    leaveProtocol(7, "autosave", "1_A", kStats);
    // The file is empty: its presence is enough to show that a reconstruction began and did not
    // finish.
    writeAll(session(7) / "reconstructing.txt", "");
    auto state = makeState();
    state->CreateSessionDirectory();
    kestrel::WideString messages;
    EXPECT_EQ(state->Reconstruct(false, messages), 0);
    // The folder set aside has a numbering of its own, so the files of session 7 land in
    // session.0.
    const fs::path aside = root() / "failedreconstruction" / "session.0";
    EXPECT_TRUE(fs::exists(aside / "1_A.xml"));
    EXPECT_TRUE(fs::exists(aside / "1_A.stats"));
    EXPECT_FALSE(fs::exists(session(7)));
    // Files that may have brought down the last attempt are not opened again, so there is nothing
    // to ask.
    EXPECT_TRUE(host.asked.empty());
    EXPECT_EQ(narrow(messages), "A previous attempt to reconstruct a session failed. The files from that session have been "
                                "moved to folder " + aside.string() +
                                    ".\n\nThe failure in the reconstruction may be caused by a corrupted protocol. To "
                                    "reconstruct any uncorrupted protocols, please go to the folder and manually open "
                                    "the protocols one at a time.\n\n");
}

TEST_F(QNClientStateSessions, AFileThatFailsToOpenIsReportedAndTheOthersStillOpen) {
    leaveProtocol(1, "autosave", "1_A", kStats);
    leaveProtocol(1, "autosave", "2_broken", kStats);
    // Empty stats do not keep a protocol from opening: it is one of the two counted below.
    leaveProtocol(1, "autosave", "3_C", "");
    host.answerYes = true;
    auto state = makeState();
    state->CreateSessionDirectory();
    kestrel::WideString messages;
    EXPECT_EQ(state->Reconstruct(false, messages), 2);
    // The question counts the files found, before any is opened, so the broken one is included: 3
    // asked about, 2 opened.
    EXPECT_EQ(host.asked, std::vector<int>{3});
    const std::string text = narrow(messages);
    const std::string expected = "\nFailed to recover protocol from file " +
                                 (session(1) / "autosave" / "2_broken.xml").string() + ": The file is not a protocol";
    // Just the start is compared, since more text may follow the failure; the whole message is
    // printed if they differ.
    EXPECT_EQ(text.substr(0, expected.size()), expected) << text;
}
