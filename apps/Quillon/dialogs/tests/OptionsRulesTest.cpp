// Tests of the options dialog's checks, its list contents and the change-identity report.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/model/CacheLimitUtils.h"
#include "dialogs/model/OptionsRules.h"

namespace {

// Checks the rules behind the options dialog without opening it. Most tests of CheckOptions start
// from validEntries(), spoil one or more fields and compare the verdict and its message;
// KnownFiles answers the path check from a set, so nothing depends on the disk. optW and optAscii
// convert between plain literals and the wide strings that the rules take and return. The
// remaining tests cover the combo box contents, the cache limit texts and the report on changed
// logins.
std::string optAscii(const kestrel::WideString& text) {
    std::string out;
    // A null c_str() counts as empty text.
    for (const char16_t* p = text.c_str(); p != nullptr && *p != 0; ++p) {
        // Keeps only the low byte, so the helper suits ASCII texts alone.
        out += static_cast<char>(*p);
    }
    return out;
}

// Widens byte by byte without decoding, so the text must be ASCII and not null.
kestrel::WideString optW(const char* text) {
    kestrel::WideString out(u"");
    for (; *text != 0; ++text) {
        out += static_cast<char16_t>(*text);
    }
    return out;
}

class KnownFiles : public iOptionsFileCheck {
public:
    // Empty unless a test adds a path, so a path looked up in a new object is reported missing.
    std::set<std::string> files;
    bool Exists(const kestrel::WideString& path) override { return files.count(optAscii(path)) != 0; }
};

// Each value passes its check: scale 100 lies within 1 to 150 and 10 jobs lie between 5 and the 40
// that the tests allow. A test can thus blame a message on the field it changed.
OptionsEntries validEntries() {
    OptionsEntries entries;
    entries.scale = 100;
    entries.cacheText = optW("100");
    entries.pageSizeText = optW("20");
    entries.layoutText = optW("New Layout");
    entries.jobs = 10;
    entries.autosaveMinutes = 5;
    return entries;
}

}  // namespace

TEST(OptionsRules, EachCheckOfOkWithItsMessage) {
    // A plain function pointer is enough because the lambdas capture nothing.
    struct Case { void (*change)(OptionsEntries&); const char* message; };
    const Case cases[] = {
        {[](OptionsEntries&) {}, ""},
        {[](OptionsEntries& e) { e.scale = 0; }, "You must enter a default scale between 1 and 150\n"},
        {[](OptionsEntries& e) { e.scale = 151; }, "You must enter a default scale between 1 and 150\n"},
        {[](OptionsEntries& e) { e.scale = 1; }, ""},
        {[](OptionsEntries& e) { e.scale = 150; }, ""},
        {[](OptionsEntries& e) { e.jobs = 4; }, "The minimum number of jobs is 5.\n"},
        {[](OptionsEntries& e) { e.jobs = 41; },
         "You have exceeded the number of jobs that the Administrator has allowed you to keep on the server. The max "
         "is 40\n"},
        {[](OptionsEntries& e) { e.autosaveMinutes = -1; },
         "The autosave frequency must be either 0 (never) or a positive number of minutes.\n"},
        {[](OptionsEntries& e) { e.cacheText = optW("abc"); },
         "Invalid cache size limit has been entered. Please select a value from the drop-down list, or enter a "
         "numeric value.\n"},
        {[](OptionsEntries& e) { e.diff.useDefaultTool = false; }, "The text comparison tool is not specified.\n"},
        {[](OptionsEntries& e) {
             // Both changes are needed: the path is looked at only as the replacement for the
             // default tool, and it then appears in the message.
             e.diff.useDefaultTool = false;
             e.diff.toolPath = optW("/opt/nodiff");
         },
         "Can not find the specified text comparison tool: /opt/nodiff.\n"},
    };
    KnownFiles files;
    for (const Case& c : cases) {
        // Fresh entries for each case, so one change cannot leak into the next.
        OptionsEntries entries = validEntries();
        c.change(entries);
        // 40 is the job limit given by the server's administrator, so 41 is the first refused
        // number. An empty message means that the entries were accepted.
        EXPECT_EQ(optAscii(OptionsRules::CheckOptions(entries, 40, files).message), c.message) << c.message;
    }
}

TEST(OptionsRules, AutosaveIsStoredEvenWhenTheScaleIsRefusedAndMessagesAreJoined) {
    KnownFiles files;
    OptionsEntries entries = validEntries();
    entries.scale = 0;
    entries.jobs = 4;
    // 0 means never and is a valid frequency, so it stays valid beside two refused fields.
    entries.autosaveMinutes = 0;
    const OptionsRules::OptionsVerdict verdict = OptionsRules::CheckOptions(entries, 40, files);
    EXPECT_TRUE(verdict.autosaveValid);
    // Checking goes on after the first failure. Each message ends in its own line break, so
    // joining them needs no separator.
    EXPECT_EQ(optAscii(verdict.message),
              "You must enter a default scale between 1 and 150\nThe minimum number of jobs is 5.\n");
}

TEST(OptionsRules, CacheAllStoresZeroAndAnUnlistedSizeComesFirst) {
    KnownFiles files;
    OptionsEntries entries = validEntries();
    // The word is matched without regard to case and is stored as 0.
    entries.cacheText = optW("aLL");
    const OptionsRules::OptionsVerdict verdict = OptionsRules::CheckOptions(entries, 40, files);
    EXPECT_TRUE(verdict.cacheValid);
    EXPECT_EQ(verdict.cacheSize, 0);
    int selected = -1;
    auto items = OptionsRules::CacheComboItems(0, selected);
    EXPECT_EQ(optAscii(items.at(selected)), "All");
    // 25 is not one of the listed sizes, so it is put in front and selected. The listed ones
    // follow from index 1, which makes seven entries.
    items = OptionsRules::CacheComboItems(25, selected);
    EXPECT_EQ(selected, 0);
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(optAscii(items[0]), "25");
    EXPECT_EQ(optAscii(items[1]), "1");
}

TEST(OptionsRules, OlderLayoutNamesSelectNewLayout) {
    EXPECT_EQ(OptionsRules::LayoutComboIndex(optW("Legacy Layout")), 0);
    EXPECT_EQ(OptionsRules::LayoutComboIndex(optW("Minimize Pipes")), 1);
    // Selects the same entry as "Minimize Pipes".
    EXPECT_EQ(OptionsRules::LayoutComboIndex(optW("Nearest Distance to Start Node")), 1);
    EXPECT_EQ(OptionsRules::LayoutComboIndex(optW("new layout")), 0);
    EXPECT_EQ(OptionsRules::PageSizeComboIndex(50), 2);
    EXPECT_EQ(OptionsRules::PageSizeComboIndex(30), 0);
}

TEST(OptionsRules, CacheLimitTexts) {
    struct Case { const char* text; bool valid; int number; };
    // A number is read from the start of the text, so "12abc" gives 12 and ".5" gives 0. "-0"
    // passes as 0 while "-5" is refused, and a blank after "All" spoils the word.
    const Case cases[] = {{"All", true, 0}, {"ALL", true, 0}, {"All ", false, 0}, {"0", true, 0},
                          {"-5", false, -5}, {"-0", true, 0}, {"12abc", true, 12}, {".5", true, 0},
                          {"abc", false, 0}, {"", false, 0}};
    for (const Case& c : cases) {
        kestrel::WideString message;
        EXPECT_EQ(CCacheLimitUtils::ValidateCacheLimit(optW(c.text).c_str(), message), c.valid) << c.text;
        // The message is filled exactly when the text is refused.
        EXPECT_EQ(message.isEmpty(), c.valid) << c.text;
        // A refused text has no number worth comparing, so the -5 in the table is never checked.
        if (c.valid) {
            EXPECT_EQ(CCacheLimitUtils::GetCacheLimitNumber(optW(c.text).c_str()), c.number) << c.text;
        }
    }
}

TEST(OptionsRules, ChangeIdentityReportNamesBothKindsInOneMessage) {
    kestrel::Array<kestrel::WideString> noAuth;
    kestrel::Array<kestrel::WideString> failed;
    // With both lists empty there is nothing to report, and the text is empty although the last
    // argument is true.
    EXPECT_TRUE(OptionsRules::ChangeLoginReport(noAuth, failed, optW("bob"), true).isEmpty());
    noAuth.add(optW("db1:9943"));
    failed.add(optW("db2:9943"));
    // One database of a kind is named within the sentence. The last argument adds the closing hint
    // about the Network tab.
    EXPECT_EQ(optAscii(OptionsRules::ChangeLoginReport(noAuth, failed, optW("bob"), true)),
              "The login to protocol database db1:9943 can not be changed because it is configured as no "
              "authentication.\n\nUnable to login to protocol database db2:9943 as user bob.\n"
              "\nYou can view the protocol database list in the Network tab.");
    // A second name turns each sentence into its plural form, with one tabbed line per database.
    noAuth.add(optW("db3"));
    failed.add(optW("db4"));
    EXPECT_EQ(optAscii(OptionsRules::ChangeLoginReport(noAuth, failed, optW("bob"), false)),
              "The login to the following protocol databases can not be changed because they are configured as no "
              "authentication:\n\tdb1:9943\n\tdb3\n\n\nUnable to login to the following protocol databases as user "
              "bob:\n\tdb2:9943\n\tdb4\n");
}
