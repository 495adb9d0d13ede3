// Tests of the user's options (CQNUserPreferences) and roles (CQNUserPermissions).
#include "core/model/UserPreferences.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "core/model/RegistryKeys.h"
#include "shell/tests/SettingsFixture.h"
#include "core/model/UserPermissions.h"

namespace {

using kestrel::WideString;

// The settings text of the fixture is the storage behind these tests. A test sets it, loads a
// preferences object from it, and then checks either the object's fields or the text after a
// write.
class UserPreferences : public SettingsFixture {
protected:
    // The constructor gets the registry keys and Initialize reads the stored values. Each call
    // builds a new object, so calling it after a write shows what was really stored and not what
    // an older object still holds in memory.
    static CQNUserPreferences loaded() {
        CQNUserPreferences preferences(CQNRegistryKeys::GetInstance());
        preferences.Initialize();
        return preferences;
    }
};

// Most options live in this subkey. ShowStartUpPage and LastWorkedPackage are kept directly in the
// main key, which is why their tests spell out another path.
const std::string kOptionsKey = "key\tSoftware\\Veltrane\\Quillon_20_1_0\\Options\n";

TEST_F(UserPreferences, StoredValuesLoadByTheirRules) {
    struct Case {
        std::string lines;  // of the Options key
        bool autoLayout;
        int pageSize;
        bool recycle;
        int maxJobs;
        const char* proves;
    };
    // A value that breaks its rule falls back differently by option. AutoLayoutNewProtocols stored
    // as 2 reads as off although its default is on, while a page size of 25 is not in the table
    // and gives the default 10. A value of the wrong type counts as not stored, so the text "3"
    // leaves the maximum jobs at 10.
    const Case cases[] = {
        {"", true, 10, true, 10, "nothing stored: the defaults"},
        {"int32\tAutoLayoutNewProtocols\t2\nint32\tWatchWindowPageSize\t25\n", false, 10, true, 10,
         "only 1 is on; 25 is no page size"},
        {"int32\tAutoLayoutNewProtocols\t1\nint32\tWatchWindowPageSize\t50\n", true, 50, true, 10, "as stored"},
        {"int32\tRecycleProtocols\t0\nint32\tUserMaxJobs\t3\n", true, 10, false, 3, "as stored"},
        {"text\tRecycleProtocols\t0\ntext\tUserMaxJobs\t3\n", true, 10, true, 10, "texts are not numbers"},
    };
    for (const Case& c : cases) {
        setSettingsText("VeltraneSettings 1\n" + kOptionsKey + c.lines);
        const CQNUserPreferences preferences = loaded();
        EXPECT_EQ(preferences.autoLayoutNewProtocols, c.autoLayout) << c.proves;
        EXPECT_EQ(preferences.watchWindowPageSize, c.pageSize) << c.proves;
        EXPECT_EQ(preferences.recycleProtocols, c.recycle) << c.proves;
        EXPECT_EQ(preferences.userMaxJobs, c.maxJobs) << c.proves;
        // None of the cases stores a layout method or an auto-save interval, so both must keep
        // their defaults whatever else was read.
        EXPECT_TRUE(preferences.layoutAlgorithm == u"New Layout") << c.proves;
        EXPECT_EQ(preferences.autoSaveMinutes, 5) << c.proves;
    }
}

// Here a stored 5 means on, unlike AutoLayoutNewProtocols, where a stored 2 means off. The two
// flags do not share one rule for reading numbers.
TEST_F(UserPreferences, TheStartUpPageIsOnUnlessStoredAsZero) {
    struct Case {
        std::string lines;
        bool shown;
    };
    const Case cases[] = {
        {"", true},
        {"int32\tShowStartUpPage\t0\n", false},
        {"int32\tShowStartUpPage\t5\n", true},
    };
    for (const Case& c : cases) {
        setSettingsText("VeltraneSettings 1\nkey\tSoftware\\Veltrane\\Quillon_20_1_0\n" + c.lines);
        EXPECT_EQ(loaded().showStartUpPage, c.shown) << c.lines;
    }

    // The settings still hold the 5 of the last case, so the page is on and setting it to false is
    // a real change. The setter writes at once, without a call to SaveUserPreferences.
    CQNUserPreferences preferences = loaded();
    preferences.SetShowStartUpPage(false);
    EXPECT_EQ(settingsText(),
              "VeltraneSettings 1\nkey\tSoftware\\Veltrane\\Quillon_20_1_0\nint32\tShowStartUpPage\t0\n");
}

// Names are compared without regard to letter case, so "SALES" is the stored "Sales" again and
// must not even change its spelling. An empty or null name is ignored and does not clear the
// stored one.
TEST_F(UserPreferences, TheLastPackageIsWrittenOnlyWhenItChanges) {
    const std::string stored =
        "VeltraneSettings 1\nkey\tSoftware\\Veltrane\\Quillon_20_1_0\ntext\tLastWorkedPackage\tSales\n";
    setSettingsText(stored);
    CQNUserPreferences preferences = loaded();
    EXPECT_TRUE(preferences.GetLastWorkedPackage() == u"Sales");
    preferences.SetLastWorkedPackage(u"SALES");
    preferences.SetLastWorkedPackage(u"");
    preferences.SetLastWorkedPackage(nullptr);
    EXPECT_EQ(settingsText(), stored) << "byte for byte";
    EXPECT_TRUE(preferences.GetLastWorkedPackage() == u"Sales");

    // A name that really differs replaces the stored one at once.
    preferences.SetLastWorkedPackage(u"Finance");
    EXPECT_EQ(settingsText(),
              "VeltraneSettings 1\nkey\tSoftware\\Veltrane\\Quillon_20_1_0\ntext\tLastWorkedPackage\tFinance\n");
}

// A save writes the full set of options, defaults included, so a new option needs its line in the
// expected text, at its place in name order. Flags are stored as int32 0 or 1, and the layout
// method is the one text among them.
TEST_F(UserPreferences, SavingWritesEveryOptionInOneChange) {
    CQNUserPreferences preferences = loaded();
    preferences.watchWindowPageSize = 20;
    // The lasso state is handed in as the argument and stored as LassoMode.
    preferences.SaveUserPreferences(true);
    EXPECT_EQ(settingsText(), "VeltraneSettings 1\n" + kOptionsKey +
                                  "int32\tAutoLayoutNewProtocols\t1\n"
                                  "int32\tAutoSaveMinutes\t5\n"
                                  "int32\tDefaultScaleNewProtocol\t100\n"
                                  "int32\tDefaultToDesignMode\t0\n"
                                  "int32\tDesignModeAutoRun\t0\n"
                                  "int32\tDesignModeCacheLimit\t100\n"
                                  "int32\tDisplayAllLinkText\t0\n"
                                  "int32\tDisplayNumLinesOfLinkText\t3\n"
                                  "int32\tDrawBezierPipes\t0\n"
                                  "int32\tHasSlowNetwork\t0\n"
                                  "int32\tHideClearCheckpointMsg\t0\n"
                                  "int32\tHidePromoteParamMsg\t0\n"
                                  "int32\tLassoMode\t1\n"
                                  "text\tLayoutAlgorithm\tNew Layout\n"
                                  "int32\tLayoutConsiderStickyNotes\t0\n"
                                  "int32\tRecycleProtocols\t1\n"
                                  "int32\tSaveUserPassword\t0\n"
                                  "int32\tShowHelpInIE\t0\n"
                                  "int32\tTrackOpenDocs\t0\n"
                                  "int32\tUseOldStylePromote\t0\n"
                                  "int32\tUserMaxJobs\t10\n"
                                  "int32\tWarnOnDataParameter\t1\n"
                                  "int32\tWatchWindowPageSize\t20\n");
    EXPECT_TRUE(loaded().GetStoredLassoMode()) << "the lasso flag comes back for the caller";

    const std::string saved = settingsText();
    // These three values equal the ones already held, so the text must not change. The next call
    // differs from the stored 0 and must show up as 1.
    preferences.SetAutoSaveMinutes(5);
    preferences.SetRecycleProtocols(true);
    preferences.SetSavePassword(false);
    EXPECT_EQ(settingsText(), saved) << "setters write only a change";
    preferences.SetSavePassword(true);
    EXPECT_NE(settingsText().find("int32\tSaveUserPassword\t1\n"), std::string::npos);
}

// The dialog hands back the values it was given, changed as the case says.
class ScriptedDialog : public iOptionsDialog {
public:
    // The change is a plain function pointer, so the lambdas given to it cannot capture anything.
    ScriptedDialog(bool ok, void (*change)(COptionsValues&)) : m_ok(ok), m_change(change) {}
    // The values are changed even when the answer is a cancel. That is how the cancelled case can
    // show that the caller drops them.
    bool DoModal(COptionsValues& values) override {
        m_change(values);
        return m_ok;
    }

private:
    bool m_ok;
    void (*m_change)(COptionsValues&);
};

// The return value tells the caller what has changed: 1 for link text and layout, 2 for the page
// size, 4 for the slow network and 16 for the maximum jobs. Several options share bit 1, and some
// options are saved without setting a bit.
TEST_F(UserPreferences, TheDialogsValuesGiveTheChangeBits) {
    struct Case {
        bool ok;
        void (*change)(COptionsValues&);
        std::uint32_t bits;
        const char* proves;
    };
    const Case cases[] = {
        {true, [](COptionsValues&) {}, 0, "nothing changed"},
        {false, [](COptionsValues& v) { v.userMaxJobs = 99; }, 0, "cancelled"},
        {true, [](COptionsValues& v) { v.displayAllLinkText = true; }, 1, "all link text"},
        {true, [](COptionsValues& v) { v.numLinesOfLinkText = 5; }, 1, "lines of link text"},
        {true, [](COptionsValues& v) { v.layoutAlgorithm = u"Old Layout"; }, 1, "layout method"},
        {true, [](COptionsValues& v) { v.layoutConsiderStickyNotes = true; }, 1, "sticky notes"},
        {true, [](COptionsValues& v) { v.watchWindowPageSize = 50; }, 2, "page size"},
        {true, [](COptionsValues& v) { v.hasSlowNetwork = true; }, 4, "slow network"},
        {true, [](COptionsValues& v) { v.userMaxJobs = 3; }, 16, "maximum jobs"},
        {true, [](COptionsValues& v) { v.defaultScaleNewProtocol = 50; v.defaultToDesignMode = true; }, 0,
         "taken without a bit"},
        {true,
         [](COptionsValues& v) {
             // The four values differ from their defaults of 3, 10, false and 10, so the bits add
             // up to 1 + 2 + 4 + 16 = 23. A value equal to its default would drop its bit.
             v.numLinesOfLinkText = 1;
             v.watchWindowPageSize = 100;
             v.hasSlowNetwork = true;
             v.userMaxJobs = 1;
         },
         1 | 2 | 4 | 16, "all at once"},
    };
    for (const Case& c : cases) {
        // Bare settings put each case back to the defaults, from which the expected bits are
        // counted.
        setSettingsText("VeltraneSettings 1\n");
        CQNUserPreferences preferences = loaded();
        ScriptedDialog dialog(c.ok, c.change);
        EXPECT_EQ(preferences.OnChangeUserPreferences(dialog, false), c.bits) << c.proves;
        const CQNUserPreferences reloaded = loaded();
        // With bit 16 the stored number must equal the one in memory; without it the default 10
        // must come back. In the cancelled case, that means the 99 was not saved.
        EXPECT_EQ(reloaded.userMaxJobs, c.bits & 16 ? preferences.userMaxJobs : 10) << c.proves << ": saved";
        // This covers the case without bits: the scale of 50 must reach the settings although the
        // return value is 0.
        EXPECT_EQ(reloaded.defaultScaleNewProtocol, preferences.defaultScaleNewProtocol) << c.proves;
        if (!c.ok) {
            EXPECT_EQ(settingsText(), "VeltraneSettings 1\n") << c.proves << ": nothing written";
        }
    }
}

// Valid indexes run from 0 to 3. An index on either side of the table, 4 or -1, gives 0 and not an
// error, so callers can tell it from a real size.
TEST(UserPreferencesPageSizes, AreTheFourSizesOfTheTable) {
    EXPECT_EQ(CQNUserPreferences::GetWatchWindowPageSizeCount(), 4);
    const int expected[] = {10, 20, 50, 100, 0, 0};
    const int indexes[] = {0, 1, 2, 3, 4, -1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(CQNUserPreferences::GetWatchWindowPageSize(indexes[i]), expected[i]);
    }
    EXPECT_FALSE(CQNUserPreferences::IsValidWatchWindowPageSize(25));
    EXPECT_TRUE(CQNUserPreferences::IsValidWatchWindowPageSize(100));
}

// Before the first load the time is -1, which no current clock reading equals.
TEST(UserPermissions, RolesCarryTheTimeTheyWereLoaded) {
    CQNUserPermissions permissions;
    EXPECT_EQ(permissions.GetLoadTime(), -1);
    // The clock is read before and after the load and the stored time must lie between the two. An
    // exact comparison would fail whenever the second changes during the test.
    const std::int64_t before = std::time(nullptr);
    permissions.LoadRolesInfo({WideString(u"Designer"), WideString(u"Admin")});
    EXPECT_GE(permissions.GetLoadTime(), before);
    EXPECT_LE(permissions.GetLoadTime(), std::time(nullptr));
    // This stops the test if the count is wrong, because the next line reads index 1.
    ASSERT_EQ(permissions.GetRoles().size(), 2u);
    EXPECT_TRUE(permissions.GetRoles()[1] == u"Admin");
}

}  // namespace
