// Tests of the search history in the settings store: order, limit, field set and the stored values.
#include "document/model/ProtocolSearchHistory.h"

#include <gtest/gtest.h>

#include "shell/tests/SettingsFixture.h"

namespace {

using kestrel::test::narrow;

// The key's path appears unchanged in the stored text, and its last part is also the name of the
// word list's value.
const char16_t* const kKey = u"Software\\Veltrane\\Quillon_20_1_0\\FindInProtocolStrings";

class SearchHistoryTest : public SettingsFixture {};

TEST_F(SearchHistoryTest, WithoutStoredValuesTheHistoryIsEmptyWithFieldsSix) {
    CProtocolSearchHistory history(kKey);
    EXPECT_TRUE(history.GetWords().empty());
    // 6 is the default field set. Taking it doesn't count as a change, so an untouched history has
    // nothing to save.
    EXPECT_EQ(history.GetSearchFields(), 6);
    EXPECT_FALSE(history.IsModified());
}

TEST_F(SearchHistoryTest, TheNewestWordGoesFirstAndTwentyFiveAreKept) {
    CProtocolSearchHistory history(kKey);
    // 26 words are one more than the limit: w1 drops off the end, leaving w26 at the front and w2
    // at the back.
    for (int i = 1; i <= 26; ++i) {
        kestrel::WideString word;
        word.format(u"w%d", i);
        history.AddSearchWord(word.c_str());
    }
    ASSERT_EQ(history.GetWords().size(), 25u);
    EXPECT_EQ(narrow(history.GetWords().front().c_str()), "w26");
    EXPECT_EQ(narrow(history.GetWords().back().c_str()), "w2");

    // Saving resets the modified flag, so the next checks show which calls really change
    // something.
    history.Save();
    EXPECT_FALSE(history.IsModified());
    history.AddSearchWord(u"W26");  // already first, A-Z folded
    EXPECT_FALSE(history.IsModified());
    history.AddSearchWord(u"W5");   // moves to the front, keeping the spelling given
    EXPECT_TRUE(history.IsModified());
    EXPECT_EQ(narrow(history.GetWords().front().c_str()), "W5");
    // The word "w5" was replaced by "W5", not joined by it, so the count stays the same.
    EXPECT_EQ(history.GetWords().size(), 25u);
    // Empty and null words are ignored.
    history.AddSearchWord(u"");
    history.AddSearchWord(nullptr);
    EXPECT_EQ(history.GetWords().size(), 25u);
}

TEST_F(SearchHistoryTest, TheHistoryIsStoredAndReadBack) {
    {
        // The block ends the history's life before the store is read, since its destructor writes
        // what is still unsaved.
        CProtocolSearchHistory history(kKey);
        history.AddSearchWord(u"first");
        history.AddSearchWord(u"second");
        history.SetSearchFields(9);
    }  // saved as it goes
    // The words follow their count, newest first. The fields are stored as four separate values: 9
    // is 8 + 1, so component help and component names are 1 and the other two 0.
    EXPECT_EQ(settingsText(),
              "VeltraneSettings 1\n"
              "key\tSoftware\\Veltrane\\Quillon_20_1_0\\FindInProtocolStrings\n"
              "texts\tFindInProtocolStrings\t2\tsecond\tfirst\n"
              "int32\tSearchCompHelp\t1\n"
              "int32\tSearchCompNames\t1\n"
              "int32\tSearchParamNames\t0\n"
              "int32\tSearchParamValues\t0\n");
    CProtocolSearchHistory again(kKey);
    ASSERT_EQ(again.GetWords().size(), 2u);
    EXPECT_EQ(narrow(again.GetWords()[0].c_str()), "second");
    EXPECT_EQ(again.GetSearchFields(), 9);
    // Deleting ignores case as adding does, and counts as a change.
    again.DeleteSearchWord(u"SECOND");
    EXPECT_TRUE(again.IsModified());
    ASSERT_EQ(again.GetWords().size(), 1u);
    EXPECT_EQ(narrow(again.GetWords()[0].c_str()), "first");
}

TEST_F(SearchHistoryTest, AnUnchangedHistoryWritesNothing) {
    { CProtocolSearchHistory history(kKey); history.SetSearchFields(6); }
    // Setting the fields to the 6 they already have is no change, so the destructor stores
    // nothing. The tab in the searched text matches the word list's line, not the key's line,
    // which ends after the name.
    EXPECT_EQ(settingsText().find("FindInProtocolStrings\t"), std::string::npos);
}

}  // namespace
