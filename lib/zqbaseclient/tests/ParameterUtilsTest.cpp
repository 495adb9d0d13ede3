// CParameterUtils: link types of type texts, ancestors, series renames with their promotion and
// revert records, and hidden parameters, over the parameter doubles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/ClassTag.h"
#include "kestrel/Constants.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iParameter.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqbaseclient/ParameterUtils.h"
#include "zqbaseclient/PropertyUtils.h"
#include "zqbaseclientTestSupport/ParameterDoubles.h"
#include "zqbaseclientTestSupport/TestTexts.h"

namespace {

using zqtest::texts;
using kestrel::Array;
using kestrel::Ptr;
using kestrel::WideString;
using kestrel::test::narrow;
using kestrel::test::raised;
using zqtest::ParameterCollectionDouble;
using zqtest::ParameterDouble;

// Exercises the CParameterUtils functions on parameter doubles: a test puts parameters into a
// ParameterCollectionDouble or a ComponentDouble, calls the function, then compares names, types,
// values and records, or the failure text that raised returns. valueOf and revertRecordOf turn a
// parameter's state into plain strings for those comparisons. The Ancestors and SeriesRename
// fixtures make a new collection in SetUp, so no parameter carries over from one test to the next.
// SeriesRename also holds a binding of the collection class tag, which lets its tests count the
// collections made through that tag.
std::string valueOf(const kestrel::iProperty* property) {
    WideString text;
    property->getValue().getString(text);
    return narrow(text.c_str());
}

// The revert record of the parameter as "name|type|value", or "(none)".
std::string revertRecordOf(const ParameterDouble* parameter) {
    const kestrel::iProperty* record = kestrel::util::findMetadata(parameter, VLT_InitializeUsingRevertInfo);
    if (record == nullptr) {
        return "(none)";
    }
    // The record has to be a string array of at least three elements, in the order name, type,
    // value.
    const auto& fields = *static_cast<const kestrel::StringArrayValue*>(
        record->getRawValue().getAs(kestrel::StringArrayValue::Tag()));
    return narrow(fields[0].c_str()) + "|" + narrow(fields[1].c_str()) + "|" + narrow(fields[2].c_str());
}

// Creation by the parameter library's tag makes collection doubles while it lives.
class BoundParameterCollection {
public:
    // The factory captures this, so the object has to stay at its address while the binding lives;
    // the fixture holds it as a direct member.
    BoundParameterCollection()
        : m_bound(kestrel::ClassTag(kestrel::kParameterCollectionClassTag), [this]() -> kestrel::Object* {
              ++made;
              // The double goes to iParameterCollection first and from there to Object through the
              // return type, so the pointer handed out is the Object base of that interface.
              return static_cast<kestrel::iParameterCollection*>(ParameterCollectionDouble::newInstance());
          }) {}
    // Declared before m_bound, so it is zero before the factory is bound and still exists while
    // the binding ends.
    int made = 0;

private:
    kestrel::test::ScopedClass m_bound;
};

TEST(ParamLinkType, TypeTextsClassifyWithAsciiCaseFolded) {
    struct Row {
        const char16_t* type;
        kestrel::ParamLinkType expected;
    };
    const Row rows[] = {
        {u"LinkParentParameterType", kestrel::ParamLinkParentParameter},
        {u"linkparentparametertype", kestrel::ParamLinkParentParameter},
        {u"LINKPARENTPARAMETERTYPE", kestrel::ParamLinkParentParameter},
        {u"LinkGlobalPropertyType", kestrel::ParamLinkGlobalProperty},
        {u"LinkDataPropertyType", kestrel::ParamLinkDataProperty},
        {u"LinkAliasParameterType", kestrel::ParamLinkAliasParameter},
        {u"LinkComponentParameterType", kestrel::ParamLinkComponentParameter},
        {u"LinkTextURLType", kestrel::ParamLinkTextURL},
        {u"LinkExpressionType", kestrel::ParamLinkExpression},
        {u"linkSingleParentParameterType", kestrel::ParamLinkSingleParentParameter},
        // A link-looking type that is no link in this classification.
        {u"LinkOptionsType", kestrel::ParamLinkNone},
        {u"StringType", kestrel::ParamLinkNone},
        {u"LinkParentParameterType ", kestrel::ParamLinkNone},
        {u"XLinkParentParameterType", kestrel::ParamLinkNone},
        // Only A-Z fold: a dotless capital I is not an i.
        {u"L\u0130nkParentParameterType", kestrel::ParamLinkNone},
        {u"", kestrel::ParamLinkNone},
        {nullptr, kestrel::ParamLinkNone},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(narrow(row.type));
        EXPECT_EQ(CParameterUtils::getParamLinkType(row.type), row.expected);
        // Follows from the classification, not from the spelling: LinkOptionsType starts with
        // "Link" and still gives false.
        EXPECT_EQ(CParameterUtils::isLinkType(row.type), row.expected != kestrel::ParamLinkNone);
        // Two of the eight link types count as parent links; LinkAliasParameterType, for one, is a
        // link but gives false.
        EXPECT_EQ(CParameterUtils::isParentLinkType(row.type),
                  row.expected == kestrel::ParamLinkParentParameter ||
                      row.expected == kestrel::ParamLinkSingleParentParameter);

        // A new collection for every row, because each row adds its parameter under the same name
        // "p".
        Ptr<ParameterCollectionDouble> collection(ParameterCollectionDouble::newInstance());
        const ParameterDouble* parameter = collection->add(u"p", row.type, u"");
        EXPECT_EQ(CParameterUtils::getParamLinkType(parameter), row.expected);
    }
    // The cast chooses the overload: a bare nullptr would fit the text and the parameter version
    // equally well and not compile.
    EXPECT_EQ(CParameterUtils::getParamLinkType(static_cast<const kestrel::iParameter*>(nullptr)),
              kestrel::ParamLinkNone);
    EXPECT_FALSE(CParameterUtils::isLinkType(static_cast<const kestrel::iParameter*>(nullptr)));
}

TEST(ParamLinkType, TextsOfLinkTypesRoundTripAndOthersAreStringType) {
    // The loop goes by number, so it relies on 1 to 8 being the link types. A link type without a
    // text of its own would give "StringType", which reads back as ParamLinkNone and fails here.
    for (int type = 1; type <= 8; ++type) {
        const auto linkType = static_cast<kestrel::ParamLinkType>(type);
        EXPECT_EQ(CParameterUtils::getParamLinkType(CParameterUtils::getParamLinkTypeText(linkType)), linkType);
    }
    // The round trip alone would accept any casing, since reading a type folds A-Z; this pins the
    // exact spelling once.
    EXPECT_EQ(narrow(CParameterUtils::getParamLinkTypeText(kestrel::ParamLinkParentParameter)),
              "LinkParentParameterType");
    // The numbers on either side of 1 to 8 and a negative one fall back to the plain type instead
    // of failing.
    for (int type : {0, 9, -1}) {
        EXPECT_EQ(narrow(CParameterUtils::getParamLinkTypeText(static_cast<kestrel::ParamLinkType>(type))),
                  "StringType");
    }
}

TEST(ParamLinkType, InitializeUsingParentNeedsTheSingleParentTypeAndItsMetadata) {
    struct Row {
        const char16_t* type;
        bool marked;
        bool expected;
    };
    // The third row has the type without the metadata and the fourth the metadata without the
    // type; neither is enough alone.
    const Row rows[] = {
        {u"LinkSingleParentParameterType", true, true},
        {u"linksingleparentparametertype", true, true},
        {u"LinkSingleParentParameterType", false, false},
        {u"LinkParentParameterType", true, false},
    };
    for (const Row& row : rows) {
        Ptr<ParameterCollectionDouble> collection(ParameterCollectionDouble::newInstance());
        ParameterDouble* parameter = collection->add(u"p", row.type, u"Parent");
        if (row.marked) {
            parameter->getInfo()->getMetaData()->define(VLT_InitializeUsing, u"true", 0);
        }
        EXPECT_EQ(CParameterUtils::isInitializeUsingParentParameterType(parameter), row.expected);
    }
    EXPECT_FALSE(CParameterUtils::isInitializeUsingParentParameterType(nullptr));
}

class Ancestors : public testing::Test {
protected:
    void SetUp() override { collection = ParameterCollectionDouble::newInstance(); }

    // Groups are given by name only and need not exist yet, which lets a test add P before its
    // group G1, or leave G1 out altogether.
    ParameterDouble* add(const char16_t* name, std::vector<std::u16string> groups) {
        ParameterDouble* parameter = collection->add(name, u"StringType", u"");
        parameter->groups = std::move(groups);
        return parameter;
    }

    Ptr<ParameterCollectionDouble> collection;
};

// P gives its own groups G1 and G2 in their order, then the walk goes up from G1 alone and adds H.
// Other, the group of G2, does not appear.
TEST_F(Ancestors, DirectGroupsThenTheChainAboveTheFirst) {
    const ParameterDouble* parameter = add(u"P", {u"G1", u"G2"});
    add(u"G1", {u"H"});
    add(u"G2", {u"Other"});
    add(u"H", {});
    Array<WideString> names;
    // The leftover entry proves that the array is emptied before it is filled.
    names.add(WideString(u"stale"));
    CParameterUtils::getAncestors(collection.get(), parameter, names);
    EXPECT_EQ(texts(names), (std::vector<std::string>{"G1", "G2", "H"}));

    // The array still holds three names from the call above, so an empty result shows the clearing
    // also for a parameter without groups.
    const ParameterDouble* loose = add(u"Loose", {});
    CParameterUtils::getAncestors(collection.get(), loose, names);
    EXPECT_TRUE(texts(names).empty());
}

TEST_F(Ancestors, MissingGroupFails) {
    const ParameterDouble* parameter = add(u"P", {u"G1"});
    Array<WideString> names;
    EXPECT_EQ(raised([&] { CParameterUtils::getAncestors(collection.get(), parameter, names); }),
              "Property 'G1' not found");
}

TEST_F(Ancestors, MembershipCycleFailsInsteadOfWalkingForever) {
    struct Row {
        const char* what;
        std::vector<std::u16string> g1Groups;
        std::vector<std::u16string> hGroups;
        const char* message;
    };
    // P is in G1 in all rows. In the second, the walk goes G1, H, "g1": the group is recognised
    // with its case folded, and the message quotes the membership's spelling, not the parameter's.
    // In the third, P itself counts as already visited, so coming back to the start is a cycle
    // too.
    const Row rows[] = {
        {"a group in itself", {u"G1"}, {}, "Parameter group 'G1' is a member of itself through group 'G1'"},
        {"two groups in each other", {u"H"}, {u"g1"}, "Parameter group 'g1' is a member of itself through group 'H'"},
        {"back to the parameter", {u"H"}, {u"P"}, "Parameter group 'P' is a member of itself through group 'H'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The rows share the fixture's collection and reuse the names P, G1 and H.
        collection->removeAll();
        const ParameterDouble* parameter = add(u"P", {u"G1"});
        add(u"G1", row.g1Groups);
        add(u"H", row.hGroups);
        Array<WideString> names;
        EXPECT_EQ(raised([&] { CParameterUtils::getAncestors(collection.get(), parameter, names); }), row.message);
    }
}

class SeriesRename : public testing::Test {
protected:
    void SetUp() override {
        collection = ParameterCollectionDouble::newInstance();
        files = collection->add(u"Files 2", u"StringType", u"a.txt");
    }

    Ptr<ParameterCollectionDouble> collection;
    // Borrowed from the collection. The tests compare this address after a rename, so a rename has
    // to keep the object rather than replace it.
    ParameterDouble* files = nullptr;
    // Counts only creation through the class tag; the collection made directly in SetUp is not
    // among them, so a test starts at zero.
    BoundParameterCollection bound;
};

TEST_F(SeriesRename, RenumbersThePromotedFromTopAndTheRevertRecord) {
    // Recorded while the parameter was a link to the parent's "Input 2".
    files->setType(u"LinkParentParameterType");
    files->setValue(u"Input 2");
    // The record takes the type and value of this moment, so this call has to stand between
    // setting the link and going back to StringType.
    files->setRevertable();
    files->setType(u"StringType");
    files->setValue(u"a.txt");
    CPropertyUtils::pushPromotedFrom(files, u"Outer 7");
    // Pushed last, "Input 2" is on top of "Outer 7" and is the entry that follows the series from
    // 2 to 3.
    CPropertyUtils::pushPromotedFrom(files, u"Input 2");

    CParameterUtils::renameSeriesParameter(collection.get(), u"Files 2", u"Files 3");

    EXPECT_EQ(collection->find(u"Files 2"), nullptr);
    ASSERT_EQ(collection->parameter(u"Files 3"), files);
    WideString top;
    ASSERT_TRUE(CPropertyUtils::topPromotedFrom(files, top));
    EXPECT_EQ(narrow(top.c_str()), "Input 3");
    // The parameter keeps its state; only its record now restores a parameter of the new name.
    EXPECT_EQ(narrow(files->getType()), "StringType");
    EXPECT_EQ(valueOf(files), "a.txt");
    // Only the name in the record changes. Its value stays "Input 2", although the promotion entry
    // of the same text became "Input 3".
    EXPECT_EQ(revertRecordOf(files), "Files 3|LinkParentParameterType|Input 2");
    // Rewriting the record takes one collection made through the class tag; without a record none
    // is made, as the next test shows.
    EXPECT_EQ(bound.made, 1);
    // Reverting applies the record, so an old name left in it would undo the rename here.
    files->revert();
    EXPECT_EQ(narrow(files->getName()), "Files 3");
}

TEST_F(SeriesRename, WithoutRevertRecordNoneIsMade) {
    CParameterUtils::renameSeriesParameter(collection.get(), u"Files 2", u"Files 3");
    ASSERT_EQ(collection->parameter(u"Files 3"), files);
    EXPECT_EQ(revertRecordOf(files), "(none)");
    EXPECT_FALSE(CPropertyUtils::hasPromotedFrom(files));
    EXPECT_EQ(bound.made, 0);
}

// The destination name is taken, so the rename fails. The promotion entry must still read "Input
// 2" afterwards, which means it may not stay renumbered when the rename is refused.
TEST_F(SeriesRename, RefusedRenameChangesNothing) {
    collection->add(u"Files 3", u"StringType", u"b.txt");
    CPropertyUtils::pushPromotedFrom(files, u"Input 2");
    EXPECT_EQ(raised([&] { CParameterUtils::renameSeriesParameter(collection.get(), u"Files 2", u"Files 3"); }),
              "Destination property Files 3 already exists, cannot rename source property Files 2");
    EXPECT_EQ(collection->parameter(u"Files 2"), files);
    WideString top;
    ASSERT_TRUE(CPropertyUtils::topPromotedFrom(files, top));
    EXPECT_EQ(narrow(top.c_str()), "Input 2");
}

TEST(NevershowParameter, DeclaresAMissingParameterHiddenAndLaterOnlySetsTheValue) {
    Ptr<zqtest::ComponentDouble> component(zqtest::ComponentDouble::newInstance());
    // Gives newly declared parameters the flags 10, so the test can see that 2 is taken out while
    // 8 is left alone.
    component->parameters().declaredFlags = 2 | 8;
    CParameterUtils::setNevershowParameter(component.get(), VLT_ComponentPath, u"/a/b");
    const ParameterDouble* made = component->parameters().parameter(u"Component Path");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->flags, 8);
    EXPECT_EQ(valueOf(made), "/a/b");

    // An existing parameter, visible or not, keeps its flags.
    component->parameters().parameter(u"Component Path")->flags = 2;
    // The lower-case name finds the same parameter, so the count of declarations stays at one and
    // the flag 2 set just above is not taken out again.
    CParameterUtils::setNevershowParameter(component.get(), u"component path", u"/c");
    EXPECT_EQ(component->parameters().declared, 1);
    EXPECT_EQ(made->flags, 2);
    EXPECT_EQ(valueOf(made), "/c");
}

}  // namespace
