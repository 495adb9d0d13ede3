// QNPackageUtils and the author display over the application's collections.
#include <gtest/gtest.h>

#include "connection/model/Collections.h"
#include "connection/model/QNPackageUtils.h"
#include "connection/model/WyvNetUtils.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::test::narrow;
using kestrel::test::wideTexts;

// The application's collections hold: two packages of "acme", one of "ACME" in other letters, one
// without a namespace and one of "veltrane".
class QNPackageUtilsTest : public testing::Test {
protected:
    // Refills the shared collections before each test, so no test depends on what another one left
    // there.
    QNPackageUtilsTest() {
        // The lists run in parallel: index 0 pairs the path "acme/tools" with the display name
        // "Tools". A package added to one list needs its entry at the same index in the others.
        CQNCollections::GetInstance().Fill(wideTexts({u"acme/tools", u"acme/reports", u"ACME/extra", u"loose", u"veltrane/docs"}),
                                           wideTexts({u"Tools", u"Reports", u"Extra", u"Loose", u"Docs"}),
                                           wideTexts({u"", u"", u"", u"", u""}), wideTexts({u"", u"", u"", u"", u""}),
                                           wideTexts({u"acme/tools", u"acme/reports", u"ACME/extra", u"loose", u"veltrane/docs"}));
    }
    // The instance outlives the fixture, so entries left in it would be visible to later tests in
    // the same process.
    ~QNPackageUtilsTest() override { CQNCollections::GetInstance().Clear(); }
};

TEST_F(QNPackageUtilsTest, NamespacesMatchWithoutCaseInListOrder) {
    // The "stale" entry shows that the call replaces the array's content: appending would give
    // four ids, not three.
    kestrel::Array<kestrel::WideString> ids = wideTexts({u"stale"});
    // "Acme" equals neither stored spelling, so all three hits depend on a comparison that ignores
    // case.
    EXPECT_TRUE(QNPackageUtils::GetPkgIDsFromNamespace(u"Acme", ids));
    ASSERT_EQ(ids.getSize(), 3u);
    EXPECT_EQ(ids[0], u"acme/tools");
    EXPECT_EQ(ids[1], u"acme/reports");
    EXPECT_EQ(ids[2], u"ACME/extra");
    // A package without a namespace is in none, not in one named as itself.
    EXPECT_FALSE(QNPackageUtils::GetPkgIDsFromNamespace(u"loose", ids));
    // "loose" has no namespace, yet asking for the empty one doesn't find it. After the failed
    // calls the three ids of the first call are gone as well.
    EXPECT_FALSE(QNPackageUtils::GetPkgIDsFromNamespace(u"", ids));
    EXPECT_EQ(ids.getSize(), 0u);
    // A whole path is no namespace; just the part before the slash counts.
    EXPECT_FALSE(QNPackageUtils::GetPkgIDsFromNamespace(u"acme/tools", ids));
}

TEST_F(QNPackageUtilsTest, PathsAndDisplayNamesMapBothWays) {
    EXPECT_TRUE(QNPackageUtils::IsValidPackageID(u"ACME/TOOLS"));
    EXPECT_FALSE(QNPackageUtils::IsValidPackageID(u"acme"));
    EXPECT_FALSE(QNPackageUtils::IsValidPackageID(nullptr));
    // The lookup ignores case, but the result has the spelling that was filled in.
    EXPECT_EQ(narrow(QNPackageUtils::GetPkgPathFromDisplayName(u"reports")), "acme/reports");
    // An unknown or empty name gives null, so a caller has to check before using the text.
    EXPECT_EQ(QNPackageUtils::GetPkgPathFromDisplayName(u"Nothing"), nullptr);
    EXPECT_EQ(QNPackageUtils::GetPkgPathFromDisplayName(u""), nullptr);
    EXPECT_EQ(narrow(QNPackageUtils::GetPkgDisplayNameFromPath(u"Veltrane/Docs")), "Docs");
    EXPECT_EQ(QNPackageUtils::GetPkgDisplayNameFromPath(u"acme/none"), nullptr);
}

TEST_F(QNPackageUtilsTest, AnAuthorThatIsAPackageShowsItsDisplayName) {
    kestrel::WideString display(u"old");
    CWyvNetUtils::GetDisplayAuthor(u"acme/tools", display);
    EXPECT_EQ(narrow(display.c_str()), "Tools");
    // No package has the path "ann", so the author's own text is shown.
    CWyvNetUtils::GetDisplayAuthor(u"ann", display);
    EXPECT_EQ(narrow(display.c_str()), "ann");
    // An empty author must overwrite too, or "ann" would remain from the call before.
    CWyvNetUtils::GetDisplayAuthor(u"", display);
    EXPECT_EQ(narrow(display.c_str()), "");
}

}  // namespace
