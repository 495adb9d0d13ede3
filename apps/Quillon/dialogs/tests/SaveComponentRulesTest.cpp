// Tests of the save dialog's rules: which answers OK refuses, in which order, and the database path
// the dialog hands back.
#include <string>

#include <gtest/gtest.h>

#include "dialogs/model/SaveComponentRules.h"

namespace {

// Each UTF-16 unit is cast to a single char, so the result is faithful for ASCII text, which is
// what these rows hold. A null c_str() gives an empty string instead of a crash.
std::string saveRuleText(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* p = text.c_str(); p != nullptr && *p != 0; ++p) {
        out += static_cast<char>(*p);
    }
    return out;
}

// With kSave the name is a bare file name and a delimiter in it is refused. With kChooseFolder the
// name is a full path and may hold delimiters.
constexpr unsigned int kSave = 1;
constexpr unsigned int kChooseFolder = CSaveComponentRules::FlagChooseFolder;

}  // namespace

// The order of the checks shows in rows that break two rules at once: an empty name with an empty
// folder reports the missing name, and "Drafts/Counter" with an empty folder reports the
// delimiter.
TEST(SaveComponentRules, OkRefusesAMissingNameADelimiterInTheNameAndTheRootInThatOrder) {
    const struct {
        const char16_t* name;
        const char16_t* folder;
        unsigned int flags;
        const char* refusal;  // empty: accepted
        // The name as CheckOK leaves it, which is trimmed on a refusal too: three blanks are
        // refused and come back as an empty string.
        const char* trimmedName;
        const char* why;
    } rows[] = {
        {u"Counter", u"Protocols/Shared", kSave, "", "Counter", "a name in a folder is accepted"},
        {u"  Counter 2 ", u"u", kSave, "", "Counter 2", "the blanks around the name go"},
        {u"", u"Protocols", kSave, "No file name found", "", "no name"},
        {u"   ", u"Protocols", kSave, "No file name found", "", "blanks are no name"},
        {u"", u"", kSave, "No file name found", "", "the missing name is told before the root"},
        {u"Drafts/Counter", u"Protocols", kSave,
         "Invalid character(s) found in file name.  A \"\\\" or a \"/\" was found.", "Drafts/Counter",
         "a slash would save into a folder below"},
        {u"Drafts\\Counter", u"Protocols", kSave,
         "Invalid character(s) found in file name.  A \"\\\" or a \"/\" was found.", "Drafts\\Counter",
         "so would a backslash"},
        {u"Drafts/Counter", u"", kSave,
         "Invalid character(s) found in file name.  A \"\\\" or a \"/\" was found.", "Drafts/Counter",
         "the delimiter is told before the root"},
        {u"Counter", u"", kSave, "Unable to save component at the Root level", "Counter", "no folder is the root"},
        {u"Counter", u" / ", kSave, "Unable to save component at the Root level", "Counter",
         "a folder of delimiters is the root too"},
        {u"Protocols/Shared", u"Protocols/Shared", kChooseFolder, "", "Protocols/Shared",
         "a chosen folder's full path may hold delimiters"},
        {u"Protocols", u"", kChooseFolder, "Unable to save component at the Root level", "Protocols",
         "a chosen folder must lie below the root as well"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // CheckOK trims its first argument in place, so each row needs a modifiable name of its
        // own, which is compared after the call.
        kestrel::WideString name(row.name);
        const kestrel::WideString refusal = CSaveComponentRules::CheckOK(name, kestrel::WideString(row.folder), row.flags);
        // The left side is a std::string, so the comparison is by content and not by pointer.
        EXPECT_EQ(saveRuleText(refusal), row.refusal);
        EXPECT_EQ(saveRuleText(name), row.trimmedName);
    }
}

// The joining delimiter follows the one the folder already uses: "Protocols/Shared" takes "/",
// "Protocols\Shared" takes "\". The name is trimmed before the join, so "/u/Drafts" with " Counter
// " gives "u/Drafts/Counter".
TEST(SaveComponentRules, ThePathIsTheFolderWithoutLeadingDelimitersAndTheName) {
    const struct {
        const char16_t* folder;
        const char16_t* name;
        unsigned int flags;
        const char* pathName;
        const char* pathOnly;
    } rows[] = {
        {u"Protocols/Shared", u"Counter", kSave, "Protocols/Shared/Counter", "Protocols/Shared"},
        {u"/u/Drafts", u" Counter ", kSave, "u/Drafts/Counter", "u/Drafts"},    // the leading "/" goes
        {u"\\Protocols", u"Counter", kSave, "Protocols\\Counter", "Protocols"},  // so does a "\"; a top-level
        // folder joins its items as the explorer names them
        {u"Protocols\\Shared", u"Counter", kSave, "Protocols\\Shared\\Counter", "Protocols\\Shared"},  // its own "\"
        {u"", u"Counter", kSave, "Counter", ""},                                // the name alone at the root
        {u"Protocols", u"Protocols/Shared", kChooseFolder, "Protocols/Shared", "Protocols"},  // the name alone
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(saveRuleText(kestrel::WideString(row.folder)));
        // One folder serves both calls. PathOnly gets neither name nor flags, so the kChooseFolder
        // row still yields "Protocols" there, although PathName leaves that folder out.
        const kestrel::WideString folder(row.folder);
        EXPECT_EQ(saveRuleText(CSaveComponentRules::PathName(folder, kestrel::WideString(row.name), row.flags)), row.pathName);
        EXPECT_EQ(saveRuleText(CSaveComponentRules::PathOnly(folder)), row.pathOnly);
    }
}
