// Tests of CAuthRolesCache and CAuthRoles: names to bits through the legacy names, a user's
// permissions and groups, unknown roles, sparse bit numbers and a missing cache.
#include "zqbaseclient/AuthRoles.h"

#include <gtest/gtest.h>

#include <string>

#include "kestrel/Ptr.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclientTestSupport/TestTexts.h"
#include "zqbaseclientTestSupport/AuthRolesSample.h"

namespace {

using zqtest::joined;
using zqtest::sampleCache;
using kestrel::Array;
using kestrel::test::wideTexts;
using kestrel::Ptr;
using kestrel::WideString;
using kestrel::test::raised;

// raised hands back the whole message and the tests compare it in full, so the role name at its
// start must be the one those tests pass in.
const char* const kNotFound =
    "Role Unknown/Role not found in Quillon configuration.  Please have your administrator check that all packages "
    "are installed correctly.";

TEST(AuthRolesCache, NamesFindTheirBitsDirectlyOrThroughLegacyNames) {
    const Ptr<CAuthRolesCache> cache = sampleCache();
    // The names cover exact and legacy spellings, another letter case, an unknown role and null.
    // "GROUP:chemists" finds bit 1 although the cache spells it "Group:Chemists", and "QNClient"
    // reaches bit 0 through the permission it stands for.
    const struct {
        const char16_t* name;
        int bit;
    } cases[] = {
        {u"platform/quillon/logon", 0}, {u"QNClient", 0}, {u"GROUP:chemists", 1},
        {u"QNClient/Administrator", 2}, {u"Unknown/Role", -1}, {nullptr, -1},
    };
    for (const auto& c : cases) {
        // The cast turns GetBit's answer for an unknown name into -1, so one signed column can
        // hold both real bits and misses.
        EXPECT_EQ(static_cast<int>(cache->GetBit(c.name)), c.bit);
        EXPECT_EQ(cache->isRoleDefined(c.name), c.bit >= 0);
    }
    EXPECT_EQ(std::u16string(cache->GetRole(1)), u"Group:Chemists");
    // A bit that has no role gives null and does not throw, so a caller has to check before
    // building a string from it.
    EXPECT_EQ(cache->GetRole(7), nullptr);
    EXPECT_EQ(cache->getSize(), 3u);
}

TEST(AuthRolesCache, ARenamedBitKeepsItsOldName) {
    const Ptr<CAuthRolesCache> cache = sampleCache();
    // Setting a second name on bit 1 changes the way back from bit to name, but adds to the way
    // from name to bit: both names now find 1 and GetRole gives the newer one.
    cache->SetRole(1, u"Group:Physicists");
    EXPECT_EQ(cache->GetBit(u"Group:Chemists"), 1u);
    EXPECT_EQ(cache->GetBit(u"Group:Physicists"), 1u);
    EXPECT_EQ(std::u16string(cache->GetRole(1)), u"Group:Physicists");

    // A whole new table forgets the old names; a copy keeps the table and the time.
    CAuthRolesCache::BitMap bits(31);
    bits.put(5u, WideString(u"Platform/Cadence"));
    cache->SetRoleBitValues(bits);
    cache->SetCreationTime(1234);
    EXPECT_EQ(static_cast<int>(cache->GetBit(u"Group:Chemists")), -1);
    // "cadence" is not in the table itself. It is found because it maps to "Platform/Cadence",
    // which was put at bit 5.
    EXPECT_EQ(cache->GetBit(u"cadence"), 5u);
    const Ptr<CAuthRolesCache> copy(new CAuthRolesCache(*cache));
    EXPECT_EQ(copy->GetBit(u"Platform/Cadence"), 5u);
    EXPECT_EQ(copy->GetCreationTime(), 1234);
}

TEST(AuthRoles, PermissionsAndGroupsOfAUser) {
    CAuthRoles roles(sampleCache().get());
    // These two roles take bits 0 and 1 of the sample cache. One is a permission and the other, by
    // its "Group:" prefix, a group, so the lists below can be told apart.
    roles.SetRoles(wideTexts({u"Platform/Quillon/Logon", u"Group:Chemists"}));
    Array<WideString> out;
    roles.GetPermissions(out);
    EXPECT_EQ(joined(out), u"Platform/Quillon/Logon");
    // The same array is passed again without being emptied. The result is "Chemists" alone, so
    // GetGroups replaces what the array held, and it drops the prefix that GetRoles keeps.
    roles.GetGroups(out);
    EXPECT_EQ(joined(out), u"Chemists");
    roles.GetRoles(out);
    EXPECT_EQ(joined(out), u"Platform/Quillon/Logon,Group:Chemists");
    EXPECT_TRUE(roles.IsMemberOfGroup(u"Chemists"));
    EXPECT_TRUE(roles.IsMemberOfGroup(u"CHEMISTS"));
    EXPECT_FALSE(roles.IsMemberOfGroup(u"Physicists"));
    EXPECT_TRUE(roles.HasPermission(u"QNClient"));
    EXPECT_FALSE(roles.HasPermission(u"Platform/Quillon/Administer"));
    // An unknown role is answered with false here, whereas SetRoles and AddToRole throw for it.
    EXPECT_FALSE(roles.HasPermission(u"Unknown/Role"));

    // Removal by the legacy name clears bit 0, the bit that the full permission name is then asked
    // for.
    roles.RemoveFromRole(u"QNClient");
    EXPECT_FALSE(roles.HasPermission(u"Platform/Quillon/Logon"));
    const CAuthRoles copy(roles);
    // The copy shares the cache object, as the equal pointers show, and has equal bits, so both
    // read a bit number as the same role.
    EXPECT_EQ(copy.GetRolesCache(), roles.GetRolesCache());
    EXPECT_TRUE(copy._GetRawRoleBits() == roles._GetRawRoleBits());
}

TEST(AuthRoles, UnknownRolesThrowWhereTheyMustAndOnlyWarnOnRemoval) {
    CAuthRoles roles(sampleCache().get());
    EXPECT_EQ(raised([&] { roles.SetRoles(wideTexts({u"Platform/Quillon/Logon", u"Unknown/Role"})); }), kNotFound);
    // The call above threw, yet the known role listed before the unknown one was set. A failed
    // SetRoles is therefore not a call without effect.
    EXPECT_TRUE(roles.HasPermission(u"Platform/Quillon/Logon"));
    EXPECT_EQ(raised([&] { roles.AddToRole(u"Unknown/Role"); }), kNotFound);
    // raised gives an empty text when nothing is thrown.
    EXPECT_EQ(raised([&] { roles.RemoveFromRole(u"Unknown/Role"); }), "");
}

TEST(AuthRoles, SparseBitNumbersFit) {
    const Ptr<CAuthRolesCache> cache = sampleCache();
    cache->SetRole(40, u"Platform/Cadence");
    CAuthRoles roles(cache.get());
    roles.AddToRole(u"Cadence");
    // Bits count from 0, so holding bit 40 takes 40 + 1 = 41 bits.
    EXPECT_EQ(roles._GetRawRoleBits().getNumBits(), 41u);
    EXPECT_TRUE(roles.HasPermission(u"Platform/Cadence"));

    // Four roles, the highest at bit 40: the set takes 41 bits, not 4.
    roles.SetRoles(wideTexts({u"Platform/Cadence", u"Platform/Quillon/Logon"}));
    EXPECT_EQ(roles._GetRawRoleBits().getNumBits(), 41u);
    Array<WideString> out;
    roles.GetPermissions(out);
    // The list follows the bit numbers, 0 and then 40, and not the order in which SetRoles was
    // given the names.
    EXPECT_EQ(joined(out), u"Platform/Quillon/Logon,Platform/Cadence");
}

TEST(AuthRoles, WithoutACacheEveryQuestionThrows) {
    CAuthRoles roles;
    const char* message = "The authorization role lookup cache has not been initialized";
    Array<WideString> out;
    EXPECT_EQ(raised([&] { roles.HasPermission(u"QNClient"); }), message);
    // Even an empty list throws, so the cache is checked before any name is looked at.
    EXPECT_EQ(raised([&] { roles.SetRoles(wideTexts({})); }), message);
    EXPECT_EQ(raised([&] { roles.GetGroups(out); }), message);
    EXPECT_EQ(raised([&] { roles.IsMemberOfGroup(u"x"); }), message);
    // Not wrapped in raised: clearing must work without a cache, and an exception here would fail
    // the test.
    roles.Clear();
}

}  // namespace
