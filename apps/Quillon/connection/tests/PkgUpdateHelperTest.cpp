// PkgUpdateHelper on the primary server: which packages the user's permissions and package list
// make updatable, when the server allows it, and the confirmations kept in the settings store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connection/model/PkgUpdateHelper.h"
#include "connection/tests/PrimaryServer.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqcore/Registry.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::test::narrow;
using kestrel::test::wideTexts;

std::vector<kestrel::WideString> texts(std::initializer_list<const char16_t*> items) {
    std::vector<kestrel::WideString> out;
    for (const char16_t* item : items) {
        out.emplace_back(item);
    }
    return out;
}

// The installed packages: two of "acme", two of the maker's "veltrane", one without a namespace.
class PackageUpdates : public PrimaryServer {
protected:
    PackageUpdates() {
        const kestrel::Array<kestrel::WideString> ids =
            wideTexts({u"acme/tools", u"acme/reports", u"veltrane/docs", u"veltrane/core", u"loose"});
        const kestrel::Array<kestrel::WideString> none = wideTexts({u"", u"", u"", u"", u""});
        CQNCollections::GetInstance().Fill(ids, wideTexts({u"Tools", u"Reports", u"Docs", u"Core", u"Loose"}), none,
                                           none, ids);
    }

    // The user's permissions, loaded at that time.
    void permit(std::initializer_list<const char16_t*> permissions, std::int64_t loadTime = 100) {
        connection->GetUserPermissions().LoadRolesInfo(texts(permissions), loadTime);
    }

    std::string updatable() {
        kestrel::Array<kestrel::WideString> ids;
        helper.GetUpdatablePackages(connection.get(), ids);
        std::string list;
        for (std::uint32_t i = 0; i < ids.getSize(); ++i) {
            list += (i == 0 ? "" : ",") + narrow(ids[i].c_str());
        }
        return list;
    }

    // The confirmed packages as the settings store holds them.
    std::vector<std::string> confirmed() {
        zqRegistry registry;
        std::vector<kestrel::WideString> stored;
        if (registry.Connect(zqRegistry::keyCurrentUser) &&
            registry.Open(helper.GetQNPermissionsKey().c_str(), zqRegistry::AccessRead)) {
            registry.GetValue(u"PackageDeveloper", stored);
        }
        std::vector<std::string> out;
        for (const kestrel::WideString& id : stored) {
            out.push_back(narrow(id.c_str()));
        }
        return out;
    }

    PkgUpdateHelper helper;
};

TEST_F(PackageUpdates, PermissionsDecideWhichPackagesAreUpdatable) {
    const struct {
        std::vector<kestrel::WideString> permissions;
        std::vector<kestrel::WideString> editors;
        const char* expected;
    } cases[] = {
        // Every package but the maker's.
        {texts({u"platform/editanypackage"}), {}, "acme/tools,acme/reports,loose"},
        // The maker's too.
        {texts({u"Platform/EditAnyPackage", u"Platform/EditHALCYRAPackages"}), {},
         "acme/tools,acme/reports,veltrane/docs,veltrane/core,loose"},
        // A namespace expands to its packages; a package stands for itself.
        {texts({u" acme/PackageDeveloper "}), {}, "acme/tools,acme/reports"},
        {texts({u"acme/tools/packagedeveloper", u"loose/PackageDeveloper"}), {}, "acme/tools,loose"},
        // The maker's namespace only for the maker's developers.
        {texts({u"veltrane/PackageDeveloper"}), {}, ""},
        {texts({u"veltrane/PackageDeveloper", u"Platform/EditHALCYRAPackages"}), {}, "veltrane/docs,veltrane/core"},
        // The role word alone, or after a bare "/", names nothing; another role is not it.
        {texts({u"PackageDeveloper", u"/PackageDeveloper", u"acme/PackageDeveloperX"}), {}, ""},
        // The package list of the session: valid packages only, the maker's not.
        {{}, texts({u"acme/reports", u"veltrane/docs", u"other/none", u""}), "acme/reports"},
        {texts({u"acme/tools/PackageDeveloper"}), texts({u"ACME/TOOLS", u"loose"}), "acme/tools,loose"},
    };
    std::int64_t loadTime = 100;
    for (const auto& c : cases) {
        connection->SetPackageEditorList([&] {
            kestrel::Array<kestrel::WideString> list;
            for (const kestrel::WideString& name : c.editors) {
                list.add(name);
            }
            return list;
        }());
        connection->GetUserPermissions().LoadRolesInfo(c.permissions, ++loadTime);
        EXPECT_EQ(updatable(), c.expected) << (c.permissions.empty() ? "" : narrow(c.permissions[0].c_str()));
        EXPECT_EQ(helper.CanUpdatePackages(connection.get()), std::string(c.expected) != "");
    }
}

TEST_F(PackageUpdates, OnlyThePrimaryConnectionOfAServerWithPackageRegistrationMayUpdate) {
    permit({u"Platform/EditAnyPackage"});
    EXPECT_TRUE(helper.CanUpdatePackages(connection.get()));
    EXPECT_TRUE(helper.CanUpdatePackage(connection.get(), u"ACME/Tools", false));
    EXPECT_TRUE(helper.CanUpdatePackage(connection.get(), u"reports", true));  // by display name
    EXPECT_FALSE(helper.CanUpdatePackage(connection.get(), u"veltrane/docs", false));
    EXPECT_FALSE(helper.CanUpdatePackage(connection.get(), u"", false));
    EXPECT_FALSE(helper.CanUpdatePackages(nullptr));

    // Another connection to the same server is not the primary one.
    const kestrel::Ptr<CQNServerConnection> same = makeConnection();
    same->Initialize(locatorUrl().c_str());
    EXPECT_FALSE(helper.CanUpdatePackages(same.get()));
    kestrel::Array<kestrel::WideString> ids = wideTexts({u"stale"});
    helper.GetUpdatablePackages(same.get(), ids);
    EXPECT_EQ(ids.getSize(), 0u);
}

TEST_F(PackageUpdates, AServerWithoutPackageRegistrationAllowsNoUpdate) {
    setMethods("1;ListMethods;GetEndpoint");
    permit({u"Platform/EditAnyPackage"});
    EXPECT_FALSE(helper.CanUpdatePackages(connection.get()));
    EXPECT_FALSE(helper.CanUpdatePackage(connection.get(), u"acme/tools", false));
}

TEST_F(PackageUpdates, ConfirmationsAreWrittenOnceAndRemovedWhenWithdrawn) {
    permit({u"acme/PackageDeveloper"});
    helper.EnsurePkgDevInfoCurrent();
    EXPECT_FALSE(helper.OmniPackageUpdate(u"acme/tools", false));
    helper.ChangePermissionState(u"Acme/Tools", 1);
    helper.ChangePermissionState(u"acme/tools", 1);
    EXPECT_EQ(confirmed(), std::vector<std::string>{"Acme/Tools"});
    EXPECT_TRUE(helper.OmniPackageUpdate(u"ACME/TOOLS", false));
    EXPECT_TRUE(helper.OmniPackageUpdate(u"Tools", true));
    helper.ChangePermissionState(u"acme/other", 1);  // not updatable: nothing stored
    EXPECT_EQ(confirmed(), std::vector<std::string>{"Acme/Tools"});
    helper.ChangePermissionState(u"acme/tools", 0);
    EXPECT_TRUE(confirmed().empty());
    EXPECT_FALSE(helper.OmniPackageUpdate(u"acme/tools", false));
}

TEST_F(PackageUpdates, ConfirmationsSurviveARebuildWithTheirLettersAsStored) {
    kestrel::WideString hostAndPort;
    connection->GetServerHostAndPort(hostAndPort);
    EXPECT_EQ(narrow(helper.GetQNPermissionsKey().c_str()),
              "Software\\Veltrane\\Quillon_20_1_0\\Permissions\\" + narrow(hostAndPort.c_str()));
    {
        zqRegistry registry;
        ASSERT_TRUE(registry.Connect(zqRegistry::keyCurrentUser));
        ASSERT_TRUE(registry.Create(helper.GetQNPermissionsKey().c_str(), 0, zqRegistry::AccessAll));
        ASSERT_TRUE(registry.SetValue(u"PackageDeveloper", texts({u"ACME/Reports"})));
    }
    permit({u"acme/PackageDeveloper"});
    EXPECT_FALSE(helper.OmniPackageUpdate(u"acme/reports", false));  // not built yet, and this does not build
    helper.EnsurePkgDevInfoCurrent();
    EXPECT_TRUE(helper.OmniPackageUpdate(u"acme/reports", false));
    EXPECT_FALSE(helper.OmniPackageUpdate(u"acme/tools", false));
    helper.ChangePermissionState(u"acme/tools", 1);
    EXPECT_EQ(confirmed(), (std::vector<std::string>{"ACME/Reports", "acme/tools"}));
}

TEST_F(PackageUpdates, ANewerRolesLoadRebuildsTheList) {
    permit({u"acme/tools/PackageDeveloper"}, 100);
    EXPECT_EQ(updatable(), "acme/tools");
    // The same load time: the list stands.
    permit({u"loose/PackageDeveloper"}, 100);
    EXPECT_EQ(updatable(), "acme/tools");
    permit({u"loose/PackageDeveloper"}, 101);
    EXPECT_EQ(updatable(), "loose");
}

TEST(PackageUpdatesWithoutServer, TheListNeedsAPrimaryServer) {
    CQNServerList::GetInstance().Clear();
    PkgUpdateHelper helper;
    EXPECT_THROW(helper.EnsurePkgDevInfoCurrent(), kestrel::InvalidIndexException);
    EXPECT_FALSE(helper.CanUpdatePackages(nullptr));
}

}  // namespace
}  // namespace QuillonConnectionTest
