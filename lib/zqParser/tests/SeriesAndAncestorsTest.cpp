// The protocol-editing helpers over real parameters: renaming a member of a series with its
// promotion and revert records, and the chain of groups above a parameter.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/Ptr.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqParserTestSupport/ParameterText.h"
#include "zqbaseclient/ParameterUtils.h"
#include "zqbaseclient/PropertyUtils.h"


namespace {

using kestrel::Array;
using kestrel::Ptr;
using kestrel::WideString;
using zqParserTest::joined;
using zqParserTest::parameterOf;
using zqParserTest::shownText;

TEST(SeriesOverParameters, RenameRenumbersThePromotionAndTheRevertRecord) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    CParameter* files = static_cast<CParameter*>(collection->declare(u"Files 2"));
    // Recorded while the parameter was a link to the parent's "Input 2".
    files->setType(u"LinkParentParameterType");
    files->setValue(u"Input 2");
    // Records the type and value held at this moment, so it has to come after the link is set up
    // and before the change to StringType. Called later, it would leave no link for revert() to
    // bring back.
    files->setRevertable();
    files->setType(u"StringType");
    files->setValue(u"a.txt");
    CPropertyUtils::pushPromotedFrom(files, u"Input 2");

    // The new number also replaces the old one in the recorded parent name, which turns "Input 2"
    // into "Input 3".
    CParameterUtils::renameSeriesParameter(collection.get(), u"Files 2", u"Files 3");

    EXPECT_EQ(collection->find(u"Files 2"), nullptr);
    // The rename keeps the same object, so the pointer taken before it stays usable below.
    ASSERT_EQ(parameterOf(*collection, u"Files 3"), files);
    WideString top;
    ASSERT_TRUE(CPropertyUtils::topPromotedFrom(files, top));
    EXPECT_EQ(shownText(top.c_str()), u"Input 3");
    EXPECT_EQ(shownText(files->getType()), u"StringType");
    // Reverting restores the link type but not the former name: the parameter remains "Files 3".
    files->revert();
    EXPECT_EQ(shownText(files->getName()), u"Files 3");
    EXPECT_EQ(shownText(files->getType()), u"LinkParentParameterType");
}

TEST(SeriesOverParameters, AncestorsFollowTheGroupsThatListTheParameter) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    for (const char16_t* name : {u"P", u"G1", u"G2", u"H"}) {
        collection->declare(name);
    }
    // Membership is given to the group, by the member's name. G2 lists nothing and so must not
    // appear among the ancestors.
    parameterOf(*collection, u"G1")->addMember(u"P");
    parameterOf(*collection, u"H")->addMember(u"G1");
    Array<WideString> names;
    CParameterUtils::getAncestors(collection.get(), parameterOf(*collection, u"P"), names);
    // The nearest group comes first: G1 lists P, and H lists G1.
    EXPECT_EQ(joined(names), u"G1,H");
}

}  // namespace
