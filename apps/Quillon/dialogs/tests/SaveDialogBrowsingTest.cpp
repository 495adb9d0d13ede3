// Tests of the save and select dialog's browsing rules: where it opens, the top level, the order
// of a folder's rows and the explorer tree a folder is read from.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "connection/model/ComponentDefStruct.h"
#include "dialogs/model/SaveDialogBrowsing.h"
#include "dialogs/model/SaveDialogModes.h"
#include "kestrel/Constants.h"

namespace {

// Narrows by cast, one char for each UTF-16 unit, which suits the ASCII paths and names of these
// tests. Null gives an empty string.
std::string browseText(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* p = text.c_str(); p != nullptr && *p != 0; ++p) {
        out += static_cast<char>(*p);
    }
    return out;
}

ComponentDefStruct browseItem(const char16_t* path, const char16_t* name, bool folder, const char16_t* guid = u"") {
    ComponentDefStruct item;
    item.path = path;
    item.name = name;
    item.isFolder = folder;
    item.guid = guid;
    return item;
}

// The explorer's items by path and GUID, as its trees would answer.
class KnownItems : public savedialog::iDatabaseFolders {
public:
    // The result points into items, so it stays valid until that vector grows or this object goes.
    // Add items before a lookup, not between a lookup and the use of its result.
    const ComponentDefStruct* FindItemPath(const kestrel::WideString& path) override {
        for (const ComponentDefStruct& item : items) {
            if (item.path == path) {
                return &item;
            }
        }
        return nullptr;
    }
    const ComponentDefStruct* FindItemPathByGuid(const kestrel::WideString& guid) override {
        // Counts hits and misses alike, so that a test can prove no lookup by GUID was made at
        // all.
        ++guidLookups;
        for (const ComponentDefStruct& item : items) {
            if (item.guid == guid) {
                return &item;
            }
        }
        return nullptr;
    }
    // This and the remaining overrides return fixed answers that complete the interface. The tests
    // here check the results of the two lookups above.
    bool GetChildren(int, CQNServerConnection*, const kestrel::WideString&, std::vector<const ComponentDefStruct*>&) override {
        return false;
    }
    bool HasServersTree() override { return false; }
    bool IsFolderNameValid(const kestrel::WideString&) override { return true; }
    const ComponentDefStruct* FolderCreated(CQNServerConnection*, const kestrel::WideString&, const kestrel::WideString&) override {
        return nullptr;
    }

    // The first item is an ordinary one. The second lies below the templates folder, so its GUID
    // is found but templatePath rejects it as a place to open in.
    std::vector<ComponentDefStruct> items{browseItem(u"Protocols\\Shared\\Counter", u"Counter", false, u"{C}"),
                                          browseItem(u"Protocols\\Utilities\\Internals\\Templates\\T", u"T", false, u"{T}")};
    int guidLookups = 0;
};

bool templatePath(const kestrel::WideString& path) {
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // "starts with" test. The prefix ends in a delimiter, so the templates folder itself does not
    // count, just what lies below it.
    return browseText(path).rfind("Protocols\\Utilities\\Internals\\Templates\\", 0) == 0;
}

}  // namespace

// When the GUID decides, folder and name both come from the known item: "Drafts\Counter old" with
// "{C}" opens in "Protocols\Shared" and proposes "Counter", not "Counter old". Without a match the
// user's folder "u" is taken with the last part of the given path.
TEST(SaveDialogBrowsing, TheDialogOpensInTheFolderOfTheItemTheExplorerKnowsElseByItsGuidElseInTheUsersFolder) {
    const struct {
        const char16_t* path;
        const char16_t* guid;
        // 9 is the save of a protocol. Adding 8192 makes it a save as template, which changes the
        // fallback folder from "u" to the templates folder.
        unsigned int flags;
        const char* folder;
        const char* name;
        bool found;
        const char* why;
    } rows[] = {
        {u"Protocols\\Shared\\Counter", u"", 9, "Protocols\\Shared", "Counter", true, "known by its path"},
        {u"Drafts\\Counter old", u"{C}", 9, "Protocols\\Shared", "Counter", true, "moved: found by its GUID"},
        {u"Counter old", u"{C}", 9, "Protocols\\Shared", "Counter", true, "a bare name found by GUID"},
        {u"Elsewhere\\Reader", u"{X}", 9, "u", "Reader", false, "unknown: the user's folder, the last part"},
        {u"Copy", u"{T}", 9, "u", "Copy", false, "a template found by GUID does not count"},
        {u"EmptySubProtocol", u"", 9, "u", "", false, "a new subprotocol proposes no name"},
        {u"subprotocol 3", u"", 9, "u", "", false, "nor does a numbered one, in any case"},
        {u"New Protocol 2", u"", 9, "u", "", false, "nor a new protocol"},
        {u"Reader", u"", 9 | 8192, "Protocols\\Utilities\\Internals\\Templates", "Reader", false, "a template goes to the templates"},
        {u"", u"{C}", 9, "u", "", false, "no path: nothing is looked up"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // Built anew for each row and kept alive through the checks, because the location may
        // carry a pointer to one of its items.
        KnownItems known;
        // The template check is passed in as a function, so the test itself decides which paths
        // count as templates.
        const savedialog::Location at = savedialog::InitialLocation(kestrel::WideString(row.path), kestrel::WideString(row.guid),
                                                                    row.flags, kestrel::WideString(u"u"), known, &templatePath);
        EXPECT_EQ(browseText(at.folder), row.folder);
        EXPECT_EQ(browseText(at.name), row.name);
        EXPECT_EQ(at.item != nullptr, row.found);
    }
    KnownItems known;
    // This item would match the GUID if it were looked up, and "Mine" would then open beside it in
    // "Protocols". The returned location is ignored because the lookup count alone decides the
    // check below.
    known.items.push_back(browseItem(u"Protocols\\Generic", u"Generic", false, VLT_ProtocolGUID));
    savedialog::InitialLocation(kestrel::WideString(u"Mine"), kestrel::WideString(VLT_ProtocolGUID), 9,
                                kestrel::WideString(u"u"), known, &templatePath);
    EXPECT_EQ(known.guidLookups, 0) << "the generic protocol's GUID is every new protocol's";
}

// Comparing digits as text would put "item10" before "Item2", since "1" sorts before "2". By
// number 2 comes before 10. Folders lead whatever their names, so "zeta" stands before "beta".
TEST(SaveDialogBrowsing, FoldersComeFirstAndNamesCompareWithoutCaseAndByNumber) {
    const std::vector<ComponentDefStruct> items = {
        browseItem(u"u\\item10", u"item10", false), browseItem(u"u\\Item2", u"Item2", false),
        browseItem(u"u\\zeta", u"zeta", true),      browseItem(u"u\\Alpha", u"Alpha", true),
        browseItem(u"u\\beta", u"beta", false),
    };
    std::vector<const ComponentDefStruct*> listed;
    // The loop must bind by reference: the address of a copy would dangle after each pass. The
    // vector is const and complete here, so the stored pointers stay valid for both sorts.
    for (const ComponentDefStruct& item : items) {
        listed.push_back(&item);
    }
    std::string order;
    for (const ComponentDefStruct* row : savedialog::SortedRows(listed, false)) {
        order += browseText(row->name) + " ";
    }
    EXPECT_EQ(order, "Alpha zeta beta Item2 item10 ");
    order.clear();
    // The second sort runs on the same input, so the missing files are due to the folder mode flag
    // alone.
    for (const ComponentDefStruct* row : savedialog::SortedRows(listed, true)) {
        order += browseText(row->name) + " ";
    }
    EXPECT_EQ(order, "Alpha zeta ") << "folder mode lists folders only";
}

TEST(SaveDialogBrowsing, TheTopLevelAndTheTreeOfEachFolder) {
    std::string roots;
    // The user's own folder comes first, then the two fixed roots, then the further names passed
    // in the list.
    for (const kestrel::WideString& root : savedialog::RootNames(kestrel::WideString(u"u"), {kestrel::WideString(u"v")})) {
        roots += browseText(root) + " ";
    }
    EXPECT_EQ(roots, "u Protocols Components v ");
    const struct {
        const char16_t* folder;
        bool primary;
        // The first path part picks the pane, without regard to case: 0 for the user's own folder,
        // 1 for Protocols, 2 for Components, 3 for All. Everything else gives 4, such as another
        // user's folder "v", and so does "Protocols" itself when the server is not the primary
        // one.
        int pane;
    } rows[] = {
        {u"Protocols\\Shared", true, 1}, {u"protocols", true, 1},   {u"COMPONENTS\\Lab", true, 2},
        {u"All\\x", true, 3},            {u"U\\Drafts", true, 0},   {u"v\\Drafts", true, 4},
        {u"Protocols", false, 4},        {u"\\Protocols", true, 4},  // a leading delimiter: the whole path
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(browseText(kestrel::WideString(row.folder)));
        EXPECT_EQ(savedialog::TreePaneOf(kestrel::WideString(row.folder), kestrel::WideString(u"u"), row.primary), row.pane);
    }
}

// Blanks are trimmed at the end alone, so leading ones survive, and an empty path stays empty.
TEST(SaveDialogBrowsing, TheGivenPathIsMadeOneLine) {
    const struct {
        const char16_t* given;
        const char* cleaned;
    } rows[] = {
        {u"Protocols\\Counter", "Protocols\\Counter"},
        {u"Two\r\nlines  ", "Two lines"},  // CR a blank, LF gone, trailing blanks trimmed
        {u"  lead kept\n", "  lead kept"},
        {u"", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(browseText(savedialog::CleanedPath(kestrel::WideString(row.given))), row.cleaned);
    }
}

// Once a folder is listed the name field holds the full target path when a folder is chosen, is
// emptied in the select modes and keeps the typed name in a save or a copy.
TEST(SaveDialogBrowsing, TheNameFieldFollowsTheListedFolderByMode) {
    // The rows that build a full path share bit 32; 2224 holds it as 2048 + 128 + 32 + 16. Without
    // it, 24 (16 + 8) and 80 (64 + 16) empty the field, while 9 and 128 | 16 leave it as typed.
    const struct {
        unsigned int flags;
        const char16_t* folder;
        // Just the last part of the given path is used: "Protocols\Old\Counter" listed in
        // "Protocols\Shared" becomes "Protocols\Shared\Counter".
        const char16_t* given;
        bool changed;
        const char* name;
    } rows[] = {
        {32 | 16, u"Protocols\\Shared", u"Protocols\\Old\\Counter", true, "Protocols\\Shared\\Counter"},
        {2224, u"u\\Drafts", u"Counter", true, "u\\Drafts\\Counter"},  // a name without a folder
        {2224, u"", u"Protocols\\Old\\Counter", true, "Counter"},      // the top level: no leading "\"
        {32, u"Protocols", u"", true, "Protocols"},                    // nothing given: the folder itself
        {24, u"Protocols\\Shared", u"Protocols\\Shared\\Counter", true, ""},
        {80, u"Protocols", u"x", true, ""},
        {9, u"Protocols", u"x", false, "typed"},
        {128 | 16, u"Protocols", u"x", false, "typed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        // The starting text differs from every rewritten result, so a name left alone can be told
        // from one that was emptied or replaced.
        kestrel::WideString name(u"typed");
        EXPECT_EQ(savedialog::NameAfterListing(row.flags, kestrel::WideString(row.folder), kestrel::WideString(row.given), name),
                  row.changed);
        EXPECT_EQ(browseText(name), row.name);
    }
}
