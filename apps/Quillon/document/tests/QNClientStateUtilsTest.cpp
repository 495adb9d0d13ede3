// Tests of the state files: names, the ".stats" text byte for byte, its reader and its failure paths.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "document/model/AutoRecoverTexts.h"
#include "document/tests/ClientStateFixture.h"
#include "document/model/ClientStateUtils.h"
#include "kestrelCoreTestSupport/FileModes.h"
#include "kestrelCoreTestSupport/FileSizeLimit.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqcore/File.h"

using ClientStateTest::narrow;
using ClientStateTest::readAll;
using ClientStateTest::wide;

namespace {

CQNProtocolState designModeState() {
    CQNProtocolState state;
    state.id = u"7_X";
    state.displayName = u"X";
    state.databasePath = u"Protocols\\X";
    state.version = 4;
    state.flag = CQNClientStateUtils::FlagModified | CQNClientStateUtils::FlagDesignMode;
    state.jobId = u"J";
    for (const char c : std::string("<x/>")) {
        state.xml.add(static_cast<unsigned char>(c));
    }
    return state;
}

CQNStatsRecord readStats(const std::string& text) {
    zqFile file;
    file.OpenMemory(text.data(), static_cast<std::uint32_t>(text.size()));
    CQNStatsRecord record;
    CQNClientStateUtils::ReadStats(file, record);
    return record;
}

}  // namespace

TEST(QNClientStateUtils, StateIdsAndFileNames) {
    EXPECT_EQ(narrow(CQNClientStateUtils::StateID(12, u"My Protocol")), "12_My Protocol");
    struct Case {
        const char16_t* id;
        const char* file;
    } cases[] = {{u"1_a/b", "1_a b"}, {u"1_a\\b", "1_a b"}, {u"1_ends/", "1_ends"}, {u"1_plain", "1_plain"}};
    for (const Case& c : cases) {
        EXPECT_EQ(narrow(CQNClientStateUtils::StateFileName(kestrel::WideString(c.id))), c.file);
    }
}

TEST(QNClientStateUtils, WritesTheStateAndItsStatsByteForByte) {
    kestrel::test::TempFolder folder;
    const kestrel::WideString target = wide((folder.path() / "autosave").string());
    CQNProtocolState state = designModeState();
    state.id = u"7_A/B";
    CQNClientStateUtils::WriteOutProtocolState(target, state, true);
    EXPECT_EQ(readAll(folder.path() / "autosave" / "7_A B.xml"), "<x/>");
    EXPECT_EQ(readAll(folder.path() / "autosave" / "7_A B.stats"),
              "Display Name: X\nXMLDBPath: Protocols\\X\nVersion: 4\nFlag: 3\nJob ID: J\n");

    // Never saved, no job: an empty database path and no Job ID line.
    state.databasePath = u"";
    state.jobId = u"";
    state.flag = 0;
    state.version = -1;
    EXPECT_EQ(narrow(CQNClientStateUtils::StatsText(state)), "Display Name: X\nXMLDBPath: \nVersion: -1\nFlag: 0\n");

    kestrel::Array<kestrel::WideString> ids;
    ids.add(kestrel::WideString(u"7_A/B"));
    CQNClientStateUtils::RemoveProtocolFiles(target, ids);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "autosave" / "7_A B.xml"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "autosave" / "7_A B.stats"));
    EXPECT_EQ(ids.getSize(), 0u);
}

// The bytes go to a new file beside the target, which replaces the target only once complete.
// An exported protocol gets the user's umask (or keeps the mode of the file it replaces); an
// auto-saved or working copy of the user's work and its stats are the owner's alone in a folder of
// the owner's alone, whatever the umask.
TEST(QNClientStateUtils, ExportsKeepTheUmaskAndRecoveryCopiesAreTheOwnersAlone) {
    const struct {
        mode_t umask;
        bool replaced;
        int exported;
        int saved;
    } rows[] = {
        {022, false, 0644, 0600},
        {077, false, 0600, 0600},
        {022, true, 0664, 0600},
        {077, true, 0664, 0600},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << row.umask << (row.replaced ? ", replaced" : ", new"));
        kestrel::test::TempFolder folder;
        const std::filesystem::path exported = folder.path() / "Exported.qnxml";
        const std::filesystem::path saved = folder.path() / "autosave" / "7_X.xml";
        const std::filesystem::path stats = folder.path() / "autosave" / "7_X.stats";
        if (row.replaced) {
            std::filesystem::create_directories(saved.parent_path());
            for (const std::filesystem::path& path : {exported, saved, stats}) {
                std::ofstream(path) << "old";
                ::chmod(path.c_str(), 0664);
            }
        }
        const kestrel::test::ScopedUmask mask(row.umask);
        kestrel::Array<unsigned char> xml;
        xml.add('x');
        EXPECT_TRUE(CQNClientStateUtils::WriteOutComponentNoCheck(wide(exported.string()), xml));
        CQNClientStateUtils::WriteOutProtocolState(wide((folder.path() / "autosave").string()), designModeState(), true);
        EXPECT_EQ(kestrel::test::modeOf(exported.string()), row.exported);
        EXPECT_EQ(kestrel::test::modeOf(saved.string()), row.saved);
        EXPECT_EQ(kestrel::test::modeOf(stats.string()), row.saved);
        if (!row.replaced) {
            EXPECT_EQ(kestrel::test::modeOf(saved.parent_path().string()), 0700);
        }
    }
}

TEST(QNClientStateUtils, AWriteThatFailsPartWayLeavesTheFileThatWasThere) {
    kestrel::test::TempFolder folder;
    const std::filesystem::path target = folder.path() / "out.qnxml";
    const std::string old = "<old protocol the user keeps/>";
    std::ofstream(target, std::ios::binary) << old;
    kestrel::Array<unsigned char> xml;
    const std::string written(64 * 1024, 'x');
    xml.append(reinterpret_cast<const unsigned char*>(written.data()), static_cast<std::uint32_t>(written.size()));
    {
        // Room for a few kilobytes of the new bytes, then the disk is full.
        const kestrel::test::FileSizeLimit full(4096);
        EXPECT_THROW(CQNClientStateUtils::WriteOutComponentNoCheck(wide(target.string()), xml), kestrel::Exception);
    }
    const std::string kept = readAll(target);
    EXPECT_TRUE(kept == old) << "the old file is whole; it holds " << kept.size() << " bytes";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1)
        << "no half-written file is left beside it";

    EXPECT_TRUE(CQNClientStateUtils::WriteOutComponentNoCheck(wide(target.string()), xml));
    EXPECT_TRUE(readAll(target) == written) << "a good write replaces it";
    // A folder that cannot be made is no file to write.
    EXPECT_FALSE(CQNClientStateUtils::WriteOutComponentNoCheck(wide((target / "below" / "x.qnxml").string()), xml));
    EXPECT_TRUE(readAll(target) == written);
}

// The user's read-only file is never replaced, and nested folders are made for a new one.
TEST(QNClientStateUtils, AReadOnlyFileStaysAndMissingFoldersAreMade) {
    kestrel::test::TempFolder folder;
    const std::filesystem::path target = folder.path() / "kept.qnxml";
    const std::string old = "<read-only protocol/>";
    std::ofstream(target, std::ios::binary) << old;
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    kestrel::Array<unsigned char> xml;
    xml.append(reinterpret_cast<const unsigned char*>("<new/>"), 6);
    EXPECT_FALSE(CQNClientStateUtils::WriteOutComponentNoCheck(wide(target.string()), xml));
    EXPECT_TRUE(readAll(target) == old);
    EXPECT_TRUE(std::filesystem::exists(target));

    const std::filesystem::path nested = folder.path() / "Web" / "Sub" / "X.qnxml";
    EXPECT_TRUE(CQNClientStateUtils::WriteOutComponentNoCheck(wide(nested.string()), xml));
    EXPECT_TRUE(readAll(nested) == "<new/>");
}

TEST(QNClientStateUtils, NothingIsWrittenWithoutAFolder) {
    CQNClientStateUtils::WriteOutProtocolState(kestrel::WideString(u""), designModeState(), true);
    EXPECT_FALSE(std::filesystem::exists("/7_X.xml"));
}

TEST(QNClientStateUtils, ReadsStatsKeysOnlyAtTheStartOfALine) {
    const CQNStatsRecord written = readStats(narrow(CQNClientStateUtils::StatsText(designModeState())));
    EXPECT_EQ(narrow(written.displayName), "X");
    EXPECT_EQ(narrow(written.databasePath), "Protocols\\X");
    EXPECT_EQ(written.version, 4);
    EXPECT_EQ(written.flag, 3);
    EXPECT_EQ(narrow(written.jobId), "J");

    // A display name that holds another key's name stays a display name.
    const CQNStatsRecord tricky = readStats("  Display Name: Flag: 9 and Version: 2  \r\nXMLDBPath: \nFlag: 1\n");
    EXPECT_EQ(narrow(tricky.displayName), "Flag: 9 and Version: 2");
    EXPECT_EQ(tricky.flag, 1);
    EXPECT_EQ(tricky.version, -1);

    // Defaults stay where values are missing or empty; numbers read as leading digits.
    const CQNStatsRecord sparse = readStats("Version: \nFlag: 2x\nnonsense\nJob ID:\n");
    EXPECT_EQ(sparse.version, -1);
    EXPECT_EQ(sparse.flag, 2);
    EXPECT_TRUE(sparse.jobId.isEmpty());
    EXPECT_EQ(readStats("Version: 99999999999\n").version, 2147483647);

    // The value starts two characters after the key, a character beyond U+FFFF being one: never
    // inside a surrogate pair (U+7541D is F1 B5 90 9D in UTF-8, two units in the record).
    const CQNStatsRecord paired = readStats("Job IDW\xF1\xB5\x90\x9D\n");
    EXPECT_EQ(paired.jobId.getLength(), 0u) << "nothing is left after the two characters";
    const CQNStatsRecord kept = readStats("Job ID:\xF1\xB5\x90\x9Dz\xF1\xB5\x90\x9D\n");
    EXPECT_EQ(std::u16string(kept.jobId.c_str()), u"z\U0007541D");
}

// The reader takes a line in pieces of 1023 units. A line longer than that is still one line: its
// value reads whole, a pair of units at the pieces' border stays a pair, and a later piece that
// starts like a key is part of the value.
TEST(QNClientStateUtils, ReadsStatsLinesLongerThanItsBufferWhole) {
    CQNProtocolState state = designModeState();
    // "Job ID: " is 8 units, so the pair takes units 1022 and 1023 of its line.
    const std::u16string jobId = std::u16string(1014, u'j') + u"\U0007541D" + std::u16string(600, u'k');
    state.jobId = jobId.c_str();
    // "Display Name: " is 14 units, so the second piece starts with "Flag: 9".
    const std::u16string displayName = std::u16string(1009, u'd') + u"Flag: 9";
    state.displayName = displayName.c_str();
    kestrel::test::TempFolder folder;
    CQNClientStateUtils::WriteOutProtocolState(wide(folder.path().string()), state, true);
    zqFile file;
    ASSERT_TRUE(file.Open(wide((folder.path() / "7_X.stats").string()).c_str(), zqFile::ModeRead,
                          zqFile::EncodingUTF8, false));
    CQNStatsRecord read;
    CQNClientStateUtils::ReadStats(file, read);
    EXPECT_TRUE(std::u16string(read.jobId.c_str()) == jobId) << read.jobId.getLength() << " units";
    EXPECT_TRUE(std::u16string(read.displayName.c_str()) == displayName) << read.displayName.getLength() << " units";
    EXPECT_EQ(read.flag, state.flag);
    EXPECT_EQ(read.version, 4);

    // The last line may end without a line feed, and a zero unit ends a line's text.
    const CQNStatsRecord unterminated = readStats("Flag: 1\nJob ID: " + std::string(2000, 'z'));
    EXPECT_EQ(unterminated.jobId.getLength(), 2000u);
    const CQNStatsRecord zero = readStats(std::string("Job ID: ab\0cd\nFlag: 2\n", 22));
    EXPECT_EQ(narrow(zero.jobId), "ab");
    EXPECT_EQ(zero.flag, 2);
    // After a zero unit the line still goes on to its line feed, across a pair at the border too.
    const CQNStatsRecord zeroThenPair =
        readStats(std::string("Job ID: ab\0", 11) + std::string(1011, 'j') + "\xF1\xB5\x90\x9Dk\nFlag: 2\n");
    EXPECT_EQ(narrow(zeroThenPair.jobId), "ab");
    EXPECT_EQ(zeroThenPair.flag, 2);
}

TEST(QNClientStateUtils, StatsReaderFailsCleanlyWhenAllocationsFail) {
    const std::string text = "Display Name: X\nXMLDBPath: Protocols\\X\nVersion: 4\nFlag: 3\nJob ID: J\n";
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        zqFile file;
        file.OpenMemory(text.data(), static_cast<std::uint32_t>(text.size()));
        CQNStatsRecord record;
        run([&] { CQNClientStateUtils::ReadStats(file, record); });
    });
}

TEST(AutoRecoverTexts, CountsInWordsOrDigitsSingularOrPlural) {
    const auto first = [](int n) { return narrow(CAutoRecoverTexts::FirstText(CAutoRecoverTexts::FirstFormat, n)); };
    const auto second = [](int n) { return narrow(CAutoRecoverTexts::SecondText(CAutoRecoverTexts::SecondFormat, n)); };
    EXPECT_EQ(first(1), "You have one unsaved protocol from a previous client session that was forced to unexpectedly quit. ");
    EXPECT_EQ(second(1),
              "If you choose to recover this protocol, it will open in the current client session, so you can save it.\n\n"
              "Would you like to recover this unsaved protocol?");
    EXPECT_EQ(first(3), "You have three unsaved protocols from a previous client session that was forced to unexpectedly quit. ");
    EXPECT_EQ(second(3),
              "If you choose to recover these protocols, they will open in the current client session, so you can save "
              "them.\n\nWould you like to recover these unsaved protocols?");
    EXPECT_EQ(first(12), "You have 12 unsaved protocols from a previous client session that was forced to unexpectedly quit. ");
    EXPECT_EQ(narrow(CAutoRecoverTexts::CountWord(9)), "nine");
    EXPECT_EQ(narrow(CAutoRecoverTexts::CountWord(0)), "0");
}
