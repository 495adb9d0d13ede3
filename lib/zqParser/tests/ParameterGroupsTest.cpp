// Tests of CParameter's members as the parent collection filters them, and of saving and reverting
// a parameter's state.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/ByteArrayValue.h"
#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqParserTestSupport/ParameterText.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclient/PropertyCollectionData.h"
#include "zqcore/MemoryByteStream.h"

using kestrel::Ptr;
using kestrel::WideString;

namespace {

using zqParserTest::joined;
using zqParserTest::parameterOf;
using zqParserTest::shownText;
using zqParserTest::valueText;

// The members the group shows: in a collection only those it holds with the group's status.
std::u16string membersOf(const CParameter& group) {
    kestrel::Array<WideString> names;
    group.getMembers(names);
    return joined(names);
}

// The member list as the group stores it.
std::u16string storedMembersOf(const CParameter& group) { return joined(group.getStoredMembers()); }

kestrel::iPropertyCollection* metaDataOf(CParameter& parameter) { return parameter.getInfo()->getMetaData(); }

}  // namespace

// A component's few parameters ask their groups one by one; a large collection asks its member
// index, which each edit keeps up to date. Either way the same edits give the same answers.
TEST(ParameterGroups, AFewParametersAndManyAnswerAlike) {
    for (const int padding : {0, 100}) {
        SCOPED_TRACE(padding);
        Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
        for (int i = 0; i < padding; ++i) {
            const std::string name = "pad" + std::to_string(i);
            collection->declare(std::u16string(name.begin(), name.end()).c_str());
        }
        for (const char16_t* name : {u"G1", u"G2", u"a", u"b"}) {
            collection->declare(name);
        }
        CParameter* g1 = parameterOf(*collection, u"G1");
        CParameter* g2 = parameterOf(*collection, u"G2");
        g1->addMember(u"a");
        g1->addMember(u"A");   // listed already, letters folded
        g2->addMember(u"a");   // a member of another group
        g2->addMember(u"G2");  // its own name
        g2->addMember(u"b");
        EXPECT_EQ(storedMembersOf(*g1), u"a");
        EXPECT_EQ(storedMembersOf(*g2), u"b");
        kestrel::Array<WideString> groups;
        parameterOf(*collection, u"a")->getGroups(groups);
        EXPECT_EQ(joined(groups), u"G1");

        g1->renameMember(u"a", u"b");  // b stands in G2 already: G1 lists it too, as a rename does
        g1->removeMember(u"b");
        g2->insertMember(u"a", nullptr);
        EXPECT_EQ(storedMembersOf(*g1), u"");
        EXPECT_EQ(storedMembersOf(*g2), u"a,b");
        parameterOf(*collection, u"a")->getGroups(groups);
        EXPECT_EQ(joined(groups), u"G2");
        EXPECT_TRUE(g2->isMember(u"B"));
        EXPECT_FALSE(g1->isMember(u"a"));
    }
}

TEST(ParameterGroups, MembersOfAnotherUserImplementationStatusAreLeftOutInACollection) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    collection->declare(u"G");
    CParameter* group = parameterOf(*collection, u"G");
    collection->declare(u"Mine");
    collection->declare(u"Other");
    group->setUserImpl(kestrel::UserImplState(1));
    parameterOf(*collection, u"Mine")->setUserImpl(kestrel::UserImplState(1));
    parameterOf(*collection, u"Other")->setUserImpl(kestrel::UserImplState(0));
    group->addMember(u"Mine");
    group->addMember(u"Other");
    group->addMember(u"Absent");

    EXPECT_EQ(membersOf(*group), u"Mine") << "in a collection, only members it holds with the group's status";
    EXPECT_EQ(group->getMembersSize(), 1u);
    EXPECT_EQ(storedMembersOf(*group), u"Mine,Other,Absent");
    EXPECT_TRUE(group->isMember(u"mine"));
    EXPECT_FALSE(group->isMember(u"Other"));
    EXPECT_TRUE(group->isMember(u"Absent"));

    // Outside a collection the list is given as it stands.
    Ptr<CParameter> loose(CParameter::newInstance());
    loose->assignMembers(nullptr);
    loose->addMember(u"Mine");
    loose->addMember(u"Other");
    EXPECT_EQ(membersOf(*loose), u"Mine,Other");
}

TEST(ParameterGroups, AMemberNameHeldByAPropertyThatIsNoParameterFails) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    collection->declare(u"G");
    CParameter* group = parameterOf(*collection, u"G");
    group->addMember(u"Plain");
    // The storage makes parameters; a plain property is put in through the base define, and the
    // group is moved into that plain collection beside it.
    Ptr<CPropertyCollection> plain(CPropertyCollection::newInstance());
    plain->define(u"Plain", u"x", 0);
    plain->getData()->AddProperty(group);
    ASSERT_EQ(group->getParent(), static_cast<kestrel::iPropertyCollection*>(plain.get()));
    kestrel::Array<WideString> names;
    EXPECT_THROW(group->getMembers(names), kestrel::Exception);
    EXPECT_THROW(group->isMember(u"Plain"), kestrel::Exception);
}

TEST(ParameterGroups, SetRevertableTwiceKeepsTheFirstStateForRevert) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    collection->declare(u"P");
    CParameter* parameter = parameterOf(*collection, u"P");
    parameter->setType(u"LongType");
    parameter->setValue(u"1");
    parameter->setHelp(u"first help");
    parameter->addMember(u"M");
    parameter->setRevertable();
    EXPECT_TRUE(parameter->canRevert(false));
    EXPECT_TRUE(parameter->canRevert(true));

    parameter->setType(u"DoubleType");
    parameter->setValue(u"2");
    parameter->setHelp(u"second help");
    parameter->setRevertable();
    parameter->setValue(u"3");

    parameter->revert();
    EXPECT_EQ(shownText(parameter->getType()), u"LongType");
    EXPECT_EQ(valueText(parameter->getRawValue()), u"1");
    EXPECT_EQ(shownText(parameter->getHelp()), u"first help");
    EXPECT_EQ(shownText(parameter->getName()), u"P");
    EXPECT_EQ(storedMembersOf(*parameter), u"M");
    EXPECT_FALSE(parameter->canRevert(false));
    EXPECT_FALSE(parameter->canRevert(true));
}

TEST(ParameterGroups, RevertReadsARecordWrittenAsDecimalNumbers) {
    Ptr<CParameter> saved(CParameter::newInstance());
    saved->SetName(u"P");
    saved->setType(u"LongType");
    saved->setValue(u"7");
    zqMemoryByteOutputStream out;
    saved->serialize(out);
    std::u16string numbers;
    for (std::uint32_t i = 0; i < out.getBytes().getSize(); ++i) {
        const std::string number = std::to_string(out.getBytes()[i]);
        numbers += (i > 0 ? u";" : u"") + std::u16string(number.begin(), number.end());
    }

    Ptr<CParameter> parameter(CParameter::newInstance());
    parameter->SetName(u"P");
    parameter->setValue(u"changed");
    metaDataOf(*parameter)->define(VLT_InitializeUsingRevertInfo, numbers.c_str(), 128);
    parameter->revert();
    EXPECT_EQ(shownText(parameter->getType()), u"LongType");
    EXPECT_EQ(valueText(parameter->getRawValue()), u"7");
    EXPECT_FALSE(parameter->canRevert(false));

    // A record of any other kind of value cannot be read.
    metaDataOf(*parameter)->define(VLT_InitializeUsingRevertInfo, 5.0, 128);
    EXPECT_THROW(parameter->revert(), kestrel::Exception);
}

TEST(ParameterGroups, RevertWithoutARecordFallsBackToTheTypeOrTheLinkRule) {
    struct Case {
        const char* what;
        const char16_t* type;
        const char16_t* revertType;
        const char16_t* typeAfter;
        const char16_t* valueAfter;
    };
    const Case cases[] = {
        {"saved type", u"StringType", u"DoubleType", u"DoubleType", u""},
        {"link type", u"LinkSingleParentParameterType", nullptr, u"StringType", u""},
        {"plain string", u"StringType", nullptr, u"StringType", u"kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<CParameter> parameter(CParameter::newInstance());
        parameter->setType(c.type);
        parameter->setValue(u"kept");
        if (c.revertType != nullptr) {
            parameter->setRevertType(c.revertType);
        }
        parameter->revert();
        EXPECT_EQ(shownText(parameter->getType()), c.typeAfter);
        EXPECT_EQ(valueText(parameter->getRawValue()), c.valueAfter);
        EXPECT_FALSE(parameter->canRevert(true));
    }
}

TEST(ParameterGroups, ARevertRecordOfAnotherNameRenamesThroughTheCollection) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    collection->declare(u"G");
    collection->declare(u"P");
    parameterOf(*collection, u"G")->addMember(u"P");
    CParameter* parameter = parameterOf(*collection, u"P");
    parameter->setRevertable();
    collection->rename(u"P", u"Q");

    parameter->revert();
    EXPECT_EQ(shownText(parameter->getName()), u"P");
    EXPECT_EQ(collection->find(u"P"), static_cast<kestrel::iProperty*>(parameter));
    EXPECT_EQ(collection->find(u"Q"), nullptr);
    EXPECT_EQ(membersOf(*parameterOf(*collection, u"G")), u"P");
}

TEST(ParameterGroups, ADamagedRevertRecordFailsAndLeavesTheParameterAlone) {
    Ptr<CParameter> parameter(CParameter::newInstance());
    parameter->SetName(u"P");
    parameter->setValue(u"kept");
    parameter->setRevertable();
    kestrel::iProperty* saved = metaDataOf(*parameter)->get(VLT_InitializeUsingRevertInfo);
    auto& bytes = static_cast<kestrel::ByteArrayValue&>(saved->getEditableValue()).getArray();
    bytes.resize(bytes.getSize() - 3);
    parameter->setType(u"LongType");
    EXPECT_THROW(parameter->revert(), kestrel::Exception);
    EXPECT_EQ(shownText(parameter->getType()), u"LongType");
    EXPECT_EQ(valueText(parameter->getRawValue()), u"kept");
}

// Member names are found whatever their case, and only whole: names that share a long prefix,
// differ in the last unit only, or are a prefix of a member are told apart.
TEST(ParameterGroups, AMemberIsFoundByItsWholeNameWhateverItsCase) {
    Ptr<CParameter> group(CParameter::newInstance());
    for (const char16_t* name : {u"Group 1 Member 1", u"Group 1 Member 10", u"Group 1 Member 2", u"Rate A"}) {
        group->addMember(name);
    }
    struct Case {
        const char16_t* name;
        bool member;
    };
    const Case cases[] = {
        {u"Group 1 Member 1", true},   {u"group 1 member 10", true}, {u"GROUP 1 MEMBER 2", true},
        {u"rate a", true},             {u"Rate B", false},           {u"Group 1 Member 3", false},
        {u"Group 1 Member", false},    {u"Group 1 Member 100", false}, {u"Rate", false},
        {u"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(group->isMember(c.name), c.member) << "case " << (&c - cases);
    }
    group->removeMember(u"group 1 member 10");
    EXPECT_EQ(joined(group->getStoredMembers()), u"Group 1 Member 1,Group 1 Member 2,Rate A");
}
