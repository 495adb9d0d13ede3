// The permission entries of a data source: the rebuild that keeps "everybody" last and below the
// others, the list's lines, adding, deleting, and the entry dialog's offers and answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrelCoreTestSupport/TestSupport.h"
#include "sqldesigner/model/SQLDataSourcePermissions.h"

namespace sqlpermissionstest {

using kestrel::test::narrow;
using Texts = CSQLDataSourcePermissions::Texts;

// Keeps the order of the items, since roles and privileges are matched by position: entry i of one
// list belongs to entry i of the other.
Texts texts(const std::vector<const char16_t*>& items) {
    Texts out;
    for (const char16_t* item : items) {
        out.add(kestrel::WideString(item));
    }
    return out;
}

// Gives the items as narrow standard strings, which gtest can compare as a whole and print when
// they differ.
std::vector<std::string> strings(const Texts& items) {
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        out.push_back(narrow(items[i].c_str()));
    }
    return out;
}

TEST(SQLDataSourcePermissions, TheRebuildHoldsEverybodyBelowTheOthers) {
    // The roles and privileges are parallel lists handed to Load, the lines are what the list
    // shows afterwards, and everybodySaved is the privilege stored for the last entry.
    struct Case {
        const char* what;
        std::vector<const char16_t*> roles;
        std::vector<const char16_t*> privileges;
        std::vector<std::string> lines;
        const char* everybodySaved;
    };
    // Privileges rank Write, Read, Execute, None. "everybody" ends at most one step below the
    // lowest of the other entries: beside a reader, Write becomes Execute. None is the floor, so
    // after ann with None, bob with Read does not lift it again. Without other entries there is
    // nothing to stay below, and a lone None is raised to Execute. A missing "everybody" is
    // appended, with Write if the list was empty.
    const Case cases[] = {
        {"no entries", {}, {}, {"everybody - Edit Data Source"}, "Write"},
        {"a writer beside everybody writing", {u"ann;User", u"everybody"}, {u"Write", u"Write"},
         {"User:ann - Edit Data Source", "everybody - View Data Source"}, "Read"},
        {"a reader lowers a writing everybody", {u"ann;User", u"everybody"}, {u"Read", u"Write"},
         {"User:ann - View Data Source", "everybody - Use Data Source"}, "Execute"},
        {"a reader lowers a reading everybody", {u"g;QN Group", u"everybody"}, {u"Read", u"Read"},
         {"QN Group:g - View Data Source", "everybody - Use Data Source"}, "Execute"},
        {"a user only executing", {u"ann;User", u"everybody"}, {u"Execute", u"Write"},
         {"User:ann - Use Data Source", "everybody - None"}, "None"},
        {"a user refused", {u"ann;User", u"everybody"}, {u"None", u"Execute"},
         {"User:ann - None", "everybody - None"}, "None"},
        {"a reader after a refused entry leaves everybody refused", {u"ann;User", u"bob;User", u"everybody"},
         {u"None", u"Read", u"Write"}, {"User:ann - None", "User:bob - View Data Source", "everybody - None"}, "None"},
        {"everybody alone refused", {u"everybody"}, {u"None"}, {"everybody - Use Data Source"}, "Execute"},
        {"a last role that is not everybody", {u"ann;User"}, {u"Write"},
         {"User:ann - Edit Data Source", "everybody - View Data Source"}, "Read"},
        {"everybody in capitals counts as everybody", {u"ann;User", u"Everybody"}, {u"Write", u"Write"},
         {"User:ann - Edit Data Source", "Everybody - View Data Source"}, "Read"},
    };
    for (const Case& c : cases) {
        CSQLDataSourcePermissions permissions;
        permissions.Load(texts(c.roles), texts(c.privileges));
        EXPECT_EQ(strings(permissions.GetLines()), c.lines) << c.what;
        // Calling back() needs a non-empty list. That holds even for the case without entries,
        // because the rebuild adds "everybody".
        EXPECT_EQ(strings(permissions.GetPrivileges()).back(), c.everybodySaved) << c.what;
        EXPECT_EQ(permissions.GetRoles().getSize(), permissions.GetPrivileges().getSize()) << c.what;
    }
    CSQLDataSourcePermissions uneven;
    // Two roles with one privilege cannot be paired, so Load must raise. The check asks for some
    // message and leaves its wording open.
    EXPECT_FALSE(kestrel::test::raised([&] { uneven.Load(texts({u"ann;User", u"everybody"}), texts({u"Write"})); })
                     .empty());
}

TEST(SQLDataSourcePermissions, AddInsertsBeforeEverybodyAndEverybodyCannotBeDeleted) {
    CSQLDataSourcePermissions permissions;
    permissions.Load(texts({u"ann;User", u"everybody"}), texts({u"Read", u"Execute"}));
    // The index -1 asks for a new entry. The answer 1 is the place "everybody" had until then; it
    // moves on to 2.
    EXPECT_EQ(permissions.SetSecurityEntry(-1, u"bob;User", u"Write"), 1);
    EXPECT_EQ(strings(permissions.GetRoles()), (std::vector<std::string>{"ann;User", "bob;User", "everybody"}));
    permissions.Delete(2);
    EXPECT_EQ(permissions.GetCount(), 3u) << "everybody stays";
    // Removing ann, the reader, leaves bob with Write as the sole other entry. "everybody" would
    // now be allowed Read but stays at Execute: a rebuild lowers it and does not give back what it
    // had lost.
    permissions.Delete(0);
    EXPECT_EQ(strings(permissions.GetLines()),
              (std::vector<std::string>{"User:bob - Edit Data Source", "everybody - Use Data Source"}));
    // An index of 0 or more replaces that entry in place and returns the same index. Bob falls
    // from Write to Execute, so "everybody" must go one step below, from Execute to None.
    EXPECT_EQ(permissions.SetSecurityEntry(0, u"bob;User", u"Execute"), 0);
    EXPECT_EQ(strings(permissions.GetPrivileges()), (std::vector<std::string>{"Execute", "None"}));
}

// What the entry dialog offers: the types by authentication method, the privileges under the cap,
// and the preselections of a new entry and of a server role written in lower case.
TEST(SQLSecurityEntryRules, TheDialogOffersTypesAndPrivilegesByItsEntry) {
    // The first five values after the label go to the constructor, the rest are what the dialog
    // should show. A selection is an index into the offered items, and -1 means that no type is
    // selected, as for "everybody", which has no types.
    struct Case {
        const char* what;
        const char16_t* role;
        const char16_t* privilege;
        const char16_t* cap;
        bool others;
        const char16_t* method;
        std::vector<std::string> types;
        std::vector<std::string> privileges;
        int typeSelected;
        const char* name;
        int privilegeSelected;
    };
    // The method "local" adds Local Group to the two basic types, "domain" adds Domain Group as
    // well, and "ldap" adds neither. A cap cuts the privileges off at the top, which shifts the
    // selection: Read has index 1 in the full list but index 0 under the cap Read. The stored
    // "domain group" still selects item 3, because the type is matched without regard to case.
    const Case cases[] = {
        {"a new entry, local log-on", u"", u"", u"", false, u"local", {"User", "QN Group", "Local Group"},
         {"Write", "Read", "Execute"}, 0, "", 0},
        {"a domain group, domain log-on", u"staff;domain group", u"Read", u"", true, u"domain",
         {"User", "QN Group", "Local Group", "Domain Group"}, {"Write", "Read", "Execute"}, 3, "staff", 1},
        {"another log-on offers two types", u"ann;User", u"Execute", u"", true, u"ldap", {"User", "QN Group"},
         {"Write", "Read", "Execute"}, 0, "ann", 2},
        {"everybody under the cap Read, with others", u"everybody", u"Read", u"Read", true, u"local", {},
         {"Read", "Execute", "None"}, -1, "everybody", 0},
        {"everybody under the cap None", u"everybody", u"None", u"None", true, u"local", {}, {"None"}, -1,
         "everybody", 0},
        {"everybody alone is offered no None", u"everybody", u"Write", u"", false, u"local", {},
         {"Write", "Read", "Execute"}, -1, "everybody", 0},
        {"Everybody in capitals is offered no None", u"Everybody", u"Write", u"", true, u"local", {},
         {"Write", "Read", "Execute"}, -1, "Everybody", 0},
    };
    for (const Case& c : cases) {
        CSQLSecurityEntryRules rules(c.role, c.privilege, c.cap, c.others, c.method);
        // The item lists and selections are read after this call, which works them out from the
        // constructor's arguments.
        rules.Initialize();
        EXPECT_EQ(strings(rules.GetTypeItems()), c.types) << c.what;
        EXPECT_EQ(strings(rules.GetPrivilegeValues()), c.privileges) << c.what;
        EXPECT_EQ(rules.GetTypeSelection(), c.typeSelected) << c.what;
        EXPECT_EQ(narrow(rules.GetName().c_str()), c.name) << c.what;
        EXPECT_EQ(rules.GetPrivilegeSelection(), c.privilegeSelected) << c.what;
    }
    // A role other than "everybody" must have the form name;type. The object is built outside the
    // checked call, so it is Initialize that has to raise the message, not the constructor.
    CSQLSecurityEntryRules untyped(u"ann", u"Write", u"", true, u"local");
    EXPECT_EQ(kestrel::test::raised([&] { untyped.Initialize(); }), "Did not find ';' in security role 'ann'");
}

TEST(SQLSecurityEntryRules, OkStoresTheTypedEntityOrRefusesIt) {
    // Here type and privilege are the chosen indexes in the offered lists, and typed is the raw
    // text of the name box. The last two members matter for accepted answers.
    struct Case {
        const char* what;
        const char16_t* role;
        const char16_t* method;
        const char16_t* typed;
        int type;
        int privilege;
        const char* refusal;
        bool unchanged;
        const char* newRole;
        const char* newPrivilege;
    };
    // Under "local" with no cap, type 0 is User and privilege 1 is Read, so "  bob " is stored as
    // "bob;User" with Read. A name of blanks counts as missing, and "everybody" is refused in any
    // case as a further entry. Domain Group is not offered under "local", so no type can be
    // chosen; the entry then keeps its old role instead of losing its type.
    const Case cases[] = {
        {"blanks trimmed", u"", u"local", u"  bob ", 0, 1, "", false, "bob;User", "Read"},
        {"no name", u"", u"local", u"   ", 0, 0, "Must specify an entity name", false, "", "Write"},
        {"a second everybody", u"", u"local", u"EveryBody", 1, 0,
         "Cannot specify an additional entry for the name 'everybody'", false, "", "Write"},
        {"a type not offered, no type chosen", u"staff;Domain Group", u"local", u"staff", -1, 2, "", true,
         "staff;Domain Group", "Execute"},
        {"everybody keeps its name", u"everybody", u"local", u"everybody", -1, 1, "", false, "everybody", "Read"},
    };
    for (const Case& c : cases) {
        // Each case opens with the privilege Execute, so choosing index 2 again changes nothing,
        // while index 1 turns the "everybody" entry into a changed one.
        CSQLSecurityEntryRules rules(c.role, u"Execute", u"", true, c.method);
        rules.Initialize();
        const CSQLSecurityEntryRules::Answer answer = rules.Accept(c.typed, c.type, c.privilege);
        EXPECT_EQ(narrow(answer.refusal.c_str()), c.refusal) << c.what;
        EXPECT_EQ(answer.unchanged, c.unchanged) << c.what;
        // Role and privilege are compared for accepted answers only; after a refusal the row's
        // last two values are not looked at.
        if (answer.refusal.isEmpty()) {
            EXPECT_EQ(narrow(answer.role.c_str()), c.newRole) << c.what;
            EXPECT_EQ(narrow(answer.privilege.c_str()), c.newPrivilege) << c.what;
        }
    }
}

}  // namespace sqlpermissionstest
