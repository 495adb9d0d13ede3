// Deleting an item of a package on the primary server: the package update rights decide.
#include <gtest/gtest.h>

#include <vector>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/PkgUpdateHelper.h"
#include "connection/tests/PrimaryServer.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::test::wideTexts;

class PackageItemRights : public PrimaryServer {
protected:
    PackageItemRights() {
        const kestrel::Array<kestrel::WideString> ids = wideTexts({u"acme/tools"});
        const kestrel::Array<kestrel::WideString> none = wideTexts({u""});
        CQNCollections::GetInstance().Fill(ids, wideTexts({u"Tools"}), none, none, ids);
        connection->GetUserPermissions().LoadRolesInfo({kestrel::WideString(u"Platform/EditAnyPackage")}, 100);
    }

    // An item of the package, on the given connection.
    static ComponentDefStruct packageItem(CQNServerConnection* on) {
        ComponentDefStruct item;
        item.name = u"acme/tools/Filter";
        item.owner = u"Tools";  // the package, by its display name
        item.connection = on;
        return item;
    }
};

TEST_F(PackageItemRights, AnItemOfAPackageIsDeletedOnlyWithPackageRightsOnThePrimary) {
    const ComponentDefStruct onPrimary = packageItem(connection.get());
    EXPECT_FALSE(connection->CanModify(&onPrimary)) << "an item of a package is never changed in place";
    EXPECT_TRUE(connection->CanDelete(&onPrimary, true));
    EXPECT_FALSE(connection->CanDelete(&onPrimary, false)) << "package rights not allowed";

    // Another connection to the same server is not the primary.
    const kestrel::Ptr<CQNServerConnection> other = makeConnection();
    other->Initialize(locatorUrl().c_str());
    const ComponentDefStruct onOther = packageItem(other.get());
    EXPECT_FALSE(connection->CanDelete(&onOther, true));

    ComponentDefStruct unknown = packageItem(connection.get());
    unknown.owner = u"Elsewhere";
    EXPECT_FALSE(connection->CanDelete(&unknown, true)) << "a package the user may not update";
}

}  // namespace
}  // namespace QuillonConnectionTest
