// Tests of CParameterCollection: declaring, renaming and removing with the groups in step, copying
// parameters and groups, the descendants of a group and membership cycles, and the change stamp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iSoap.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/RegisteredLibrary.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqParserTestSupport/JobHostDouble.h"
#include "zqParserTestSupport/ParameterText.h"
#include "zqbaseclientTestSupport/ParameterDoubles.h"
#include "zqcore/MemoryByteStream.h"
#include "../parameters/MemberListingTable.h"

using kestrel::Ptr;
using kestrel::WideString;
using kestrel::test::messageOf;

namespace {

using zqParserTest::parameterOf;

std::u16string joinedNames(const kestrel::Array<WideString>& names) {
    std::u16string out;
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        out += (i > 0 ? u"," : u"") + std::u16string(names[i].c_str() != nullptr ? names[i].c_str() : u"");
    }
    return out;
}

std::u16string membersOf(const CParameterCollection& collection, const char16_t* group) {
    kestrel::Array<WideString> members;
    parameterOf(collection, group)->getMembers(members);
    return joinedNames(members);
}

// Declares the names in order; "G:A B" declares G with the members A and B.
Ptr<CParameterCollection> collectionOf(std::initializer_list<const char16_t*> names,
                                       std::initializer_list<std::pair<const char16_t*, const char16_t*>> members) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    for (const char16_t* name : names) {
        collection->declare(name);
    }
    for (const auto& [group, member] : members) {
        parameterOf(*collection, group)->addMember(member);
    }
    return collection;
}

// Fills the parameters' pool to its limit of idle objects.
void fillIdleParameters() {
    auto& pool = CParameter::m_class();
    const auto limit = static_cast<std::uint32_t>(CParameter::kPoolLimit);
    std::vector<Ptr<CParameter>> made;
    while (pool.getIdleCount() > 0) {
        made.emplace_back(CParameter::newInstance());
    }
    while (made.size() < limit) {
        made.emplace_back(CParameter::newInstance());
    }
    made.clear();
    ASSERT_EQ(pool.getIdleCount(), limit);
}

std::u16string descendants(const CParameterCollection& collection, const char16_t* group, std::uint32_t flags) {
    kestrel::Array<WideString> names;
    collection.getDescendants(parameterOf(collection, group), names, kestrel::DescendantFlags(flags));
    return joinedNames(names);
}

}  // namespace

TEST(ParameterCollection, EveryDefinedPropertyIsAParameter) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    collection->define(u"plain", u"v", 0);
    EXPECT_NE(collection->get(u"plain")->findAs(CParameter::Tag()), nullptr);
    EXPECT_NE(collection->findAs(CPropertyCollection::Tag()), nullptr);
    EXPECT_NE(collection->findAs(kestrel::iParameterCollection::Tag()), nullptr);
}

TEST(ParameterCollection, DeclareOfAnExistingNameResetsItsValue) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    kestrel::iParameter* first = collection->declare(u"p");
    parameterOf(*collection, u"p")->setValue(u"set");
    parameterOf(*collection, u"p")->setHelp(u"kept");
    kestrel::iParameter* again = collection->declare(u"p");
    EXPECT_EQ(first, again);
    EXPECT_EQ(collection->getSize(), 1u);
    WideString value;
    collection->get(u"p")->getValue().getString(value);
    EXPECT_EQ(std::u16string(value.c_str()), u"");
    EXPECT_EQ(std::u16string(again->getHelp()), u"kept");
}

// declare skips the class lookup while the collection already makes parameters; a collection
// switched to make something else in between must still get a parameter from the next declare.
TEST(ParameterCollection, DeclareMakesAParameterWhateverTheCollectionMadeBefore) {
    struct Case {
        const char* what;
        kestrel::ClassTag madeBefore;
        bool parametersBefore;
    };
    // Bound, so that the collection can make the double by its tag.
    zqtest::ParameterDouble::m_class();
    const Case cases[] = {
        {"plain properties (no class of its own)", CProperty::Tag(), false},
        {"another property class", zqtest::ParameterDouble::Tag(), false},
        {"parameters already", CParameter::Tag(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
        collection->declare(u"first");
        collection->SetPropertyClass(c.madeBefore);
        collection->define(u"between", u"v", 0);
        kestrel::iParameter* declared = collection->declare(u"second");
        ASSERT_NE(declared, nullptr);
        EXPECT_NE(collection->get(u"second")->findAs(CParameter::Tag()), nullptr);
        EXPECT_NE(collection->get(u"first")->findAs(CParameter::Tag()), nullptr);
        const bool betweenIsParameter = collection->get(u"between")->findAs(CParameter::Tag()) != nullptr;
        EXPECT_EQ(betweenIsParameter, c.parametersBefore);
    }
}

// A hidden parameter's change revalidates the collection only when its name is a reserved one
// (error handling here); a rename by the collection renews the parameter's remembered answer.
TEST(ParameterCollection, RenameByTheCollectionRenewsWhetherAChangeRevalidates) {
    struct Case {
        const char16_t* from;
        const char16_t* to;
        bool revalidatesAfter;
    };
    const Case cases[] = {{u"Plain", VLT_OnGeneralError, true}, {VLT_OnGeneralError, u"Plain", false}};
    for (const Case& c : cases) {
        Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
        kestrel::iProperty* parameter = collection->define(c.from, u"a", 0);
        std::uint64_t before = collection->getValidationGeneration();
        parameter->setValue(u"b");
        ASSERT_EQ(collection->getValidationGeneration() != before, !c.revalidatesAfter);
        collection->rename(c.from, c.to);
        before = collection->getValidationGeneration();
        parameter->setValue(u"c");
        EXPECT_EQ(collection->getValidationGeneration() != before, c.revalidatesAfter);
    }
}

// Every way of writing a parameter's value moves the collection's change stamp; only a parameter
// that affects validation (a visible one, or one of a reserved name) also revalidates, and its
// flags decide afresh once they change. A copy of the collection answers as the original does.
TEST(ParameterCollection, EveryWriteMovesTheStampAndOnlyOneThatAffectsValidationRevalidates) {
    struct Case {
        const char16_t* name;
        int flags;
        bool revalidates;
    };
    const Case cases[] = {{u"Plain", 0, false},
                          {u"Plain", CParameter::FLAG_VISIBLE, true},
                          {u"Plain", CParameter::FLAG_VISIBLE | CParameter::FLAG_REQUIRED | CParameter::FLAG_HIDDEN, true},
                          {u"Plain", CParameter::FLAG_REQUIRED | CParameter::FLAG_MULTIPLE, false},
                          {VLT_OnGeneralError, 0, true}};
    const std::vector<std::pair<const char*, std::function<void(kestrel::iProperty&)>>> writes = {
        {"text", [](kestrel::iProperty& p) { p.setValue(u"written"); }},
        {"number", [](kestrel::iProperty& p) { p.setValue(2.5); }},
        {"value", [](kestrel::iProperty& p) { p.setValue(kestrel::StringValue(u"12 -30")); }},
        {"append", [](kestrel::iProperty& p) { p.appendValue(u"more"); }},
    };
    for (const Case& c : cases) {
        Ptr<CParameterCollection> original(CParameterCollection::newInstance());
        original->define(c.name, u"a", 0);
        parameterOf(*original, c.name)->setFlags(c.flags);
        Ptr<CParameterCollection> copy(
            static_cast<CParameterCollection*>(original->clone()->getAs(CParameterCollection::Tag())));
        for (CParameterCollection* collection : {original.get(), copy.get()}) {
            kestrel::iProperty* parameter = collection->find(c.name);
            ASSERT_NE(parameter, nullptr);
            for (const auto& [what, write] : writes) {
                SCOPED_TRACE(testing::Message() << kestrel::test::narrow(c.name) << " flags " << c.flags << " " << what
                                                << (collection == copy.get() ? " in the copy" : ""));
                // Read once, so that the write alone moves them.
                const std::uint64_t stamp = collection->getChangeStamp();
                const std::uint64_t generation = collection->getValidationGeneration();
                write(*parameter);
                EXPECT_NE(collection->getChangeStamp(), stamp);
                EXPECT_EQ(collection->getValidationGeneration() != generation, c.revalidates);
            }
        }
        // Flags that change decide the next write afresh.
        if (c.name != VLT_OnGeneralError) {
            const int other = c.revalidates ? 0 : CParameter::FLAG_VISIBLE;
            parameterOf(*original, c.name)->setFlags(other);
            const std::uint64_t generation = original->getValidationGeneration();
            original->find(c.name)->setValue(u"again");
            EXPECT_EQ(original->getValidationGeneration() != generation, !c.revalidates) << kestrel::test::narrow(c.name);
        }
    }
}

// Whether a parameter's name is an implementation name is remembered; every way of renaming it
// renews the answer.
TEST(ParameterCollection, ImplementationNameFollowsEveryRename) {
    struct Case {
        const char* path;
        std::function<void(CParameterCollection&, CParameter&, const char16_t*)> rename;
    };
    const Case cases[] = {
        {"SetName", [](CParameterCollection&, CParameter& p, const char16_t* to) { p.SetName(to); }},
        {"the collection's rename",
         [](CParameterCollection& c, CParameter& p, const char16_t* to) { c.rename(p.getName(), to); }},
        {"assignFrom",
         [](CParameterCollection&, CParameter& p, const char16_t* to) {
             Ptr<CParameter> named(CParameter::newInstance());
             named->SetName(to);
             static_cast<kestrel::iProperty&>(p).assignFrom(named.get(), CProperty::COPY_NAME);
         }},
    };
    for (const Case& c : cases) {
        Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
        collection->define(u"Plain", u"a", 0);
        CParameter& parameter = *static_cast<CParameter*>(collection->get(u"Plain")->getAs(CParameter::Tag()));
        const auto& asParameter = static_cast<const kestrel::iParameter&>(parameter);
        EXPECT_FALSE(asParameter.isBaseImpl(nullptr)) << c.path;
        c.rename(*collection, parameter, VLT_ComponentHelp);
        EXPECT_TRUE(asParameter.isBaseImpl(nullptr)) << c.path;
        EXPECT_TRUE(asParameter.isImplementation(nullptr)) << c.path;
        c.rename(*collection, parameter, u"Plain again");
        EXPECT_FALSE(asParameter.isBaseImpl(nullptr)) << c.path;
        EXPECT_FALSE(asParameter.isImplementation(nullptr)) << c.path;
    }
}

TEST(ParameterCollection, RenamesAndRemovalsKeepTheMemberListsInStep) {
    struct Case {
        const char* what;
        void (*change)(CParameterCollection&);
        const char16_t* g1;
        const char16_t* g2;
    };
    // G1 lists x and y; G2 lists z.
    const Case cases[] = {
        {"renaming x to x changes nothing", [](CParameterCollection& c) { c.rename(u"x", u"x"); }, u"x,y", u"z"},
        {"renaming x to X reaches the groups", [](CParameterCollection& c) { c.rename(u"x", u"X"); }, u"X,y", u"z"},
        {"renaming a null name does nothing", [](CParameterCollection& c) { c.rename(nullptr, u"q"); }, u"x,y",
         u"z"},
        {"renaming z", [](CParameterCollection& c) { c.rename(u"z", u"zz"); }, u"x,y", u"zz"},
        {"removing by name", [](CParameterCollection& c) { EXPECT_TRUE(c.remove(u"y")); }, u"x", u"z"},
        {"removing by index", [](CParameterCollection& c) { c.remove(c.getIndex(u"z")); }, u"x,y", u""},
        {"removing a missing name", [](CParameterCollection& c) { EXPECT_FALSE(c.remove(u"none")); }, u"x,y",
         u"z"},
    };
    for (const Case& c : cases) {
        Ptr<CParameterCollection> collection =
            collectionOf({u"G1", u"G2", u"x", u"y", u"z"}, {{u"G1", u"x"}, {u"G1", u"y"}, {u"G2", u"z"}});
        c.change(*collection);
        EXPECT_EQ(membersOf(*collection, u"G1"), c.g1) << c.what;
        EXPECT_EQ(membersOf(*collection, u"G2"), c.g2) << c.what;
    }
}

TEST(ParameterCollection, RemovingAMemberOfTwoGroupsRemovesItFromBoth) {
    Ptr<CParameterCollection> collection = collectionOf({u"G1", u"G2", u"x", u"y"}, {{u"G1", u"x"}, {u"G1", u"y"}});
    // A stored member list may name a parameter twice over (as a copy or a read brings it).
    Ptr<CParameter> source(CParameter::newInstance());
    source->addMember(u"x");
    parameterOf(*collection, u"G2")->assignMembers(source.get());
    ASSERT_EQ(membersOf(*collection, u"G2"), u"x");
    EXPECT_TRUE(collection->remove(u"x"));
    EXPECT_EQ(membersOf(*collection, u"G1"), u"y");
    EXPECT_EQ(membersOf(*collection, u"G2"), u"");
}

TEST(ParameterCollection, AddMemberRefusesAParameterAnotherGroupLists) {
    Ptr<CParameterCollection> collection = collectionOf({u"G1", u"G2", u"x"}, {{u"G1", u"x"}});
    parameterOf(*collection, u"G2")->addMember(u"x");
    parameterOf(*collection, u"G2")->insertMember(u"X", nullptr);
    EXPECT_EQ(membersOf(*collection, u"G2"), u"");
    kestrel::Array<WideString> groups;
    parameterOf(*collection, u"x")->getGroups(groups);
    EXPECT_EQ(joinedNames(groups), u"G1");
}

// The groups that list each parameter, as a parameter finds them through the collection's member
// index and as a walk over every group finds them, must agree after any change of the groups or of
// the collection.
TEST(ParameterCollection, GroupsOfAParameterFollowEveryChangeOfTheGroupsAndTheCollection) {
    Ptr<CParameterCollection> collection = collectionOf({u"G1", u"G2", u"A", u"B", u"C"}, {});
    Ptr<CParameterCollection> source = collectionOf({u"H", u"X"}, {{u"H", u"X"}});
    const auto member = [&](const char16_t* group, const char16_t* name) { parameterOf(*collection, group)->addMember(name); };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"members added", [&] { member(u"G1", u"A"), member(u"G1", u"B"), member(u"G2", u"C"); }},
        {"a member of another group refused", [&] { member(u"G2", u"a"); }},
        {"a member renamed through the collection", [&] { collection->rename(u"A", u"A2"); }},
        {"a member removed and taken by another group",
         [&] { parameterOf(*collection, u"G1")->removeMember(u"b"), member(u"G2", u"B"); }},
        {"a renamed member in its list", [&] { parameterOf(*collection, u"G2")->renameMember(u"c", u"A2"); }},
        {"a group removed", [&] { collection->remove(u"G1"); }},
        {"its former member taken", [&] { member(u"G2", u"a2"); }},
        {"a list cleared and one inserted", [&] {
             parameterOf(*collection, u"G2")->clearMembers();
             parameterOf(*collection, u"G2")->insertMember(u"C", nullptr);
         }},
        {"a group with members copied in", [&] { collection->declare(u"X"), collection->copyParameter(source.get(), u"H"); }},
        {"a parameter declared after a group that lists it", [&] { member(u"H", u"Late"), collection->declare(u"Late"); }},
        {"parameters moved", [&] { collection->reorderProperty(0, collection->getSize() - 1); }},
        {"a list replaced", [&] { parameterOf(*collection, u"G2")->assignMembers(parameterOf(*collection, u"H")); }},
        {"a group given another's fields", [&] {
             parameterOf(*collection, u"H")->assignFrom(static_cast<const kestrel::iParameter*>(parameterOf(*source, u"H")),
                                                       CParameter::COPY_ALL);
         }},
    };
    for (const Step& step : steps) {
        step.change();
        for (std::uint32_t i = 0; i < collection->getSize(); ++i) {
            const char16_t* name = collection->get(i)->getName();
            kestrel::Array<WideString> found;
            parameterOf(*collection, name)->getGroups(found);
            kestrel::Array<Ptr<kestrel::iGroupParameter>> all;
            collection->getGroups(all);
            kestrel::Array<WideString> walked;
            for (std::uint32_t g = 0; g < all.getSize(); ++g) {
                if (all[g]->isMember(name)) {
                    walked.add(WideString(static_cast<CParameter*>(all[g]->getAs(CParameter::Tag()))->getName()));
                }
            }
            EXPECT_EQ(joinedNames(found), joinedNames(walked))
                << step.what << ": the groups of " << kestrel::test::narrow(name);
            // The first group alone, as a grid asks for the row to put the parameter under.
            const kestrel::iProperty* first = parameterOf(*collection, name)->findFirstGroup();
            EXPECT_EQ(first != nullptr ? std::u16string(first->getName()) : std::u16string(u"(none)"),
                      walked.getSize() != 0 ? std::u16string(walked[0].c_str()) : std::u16string(u"(none)"))
                << step.what << ": the first group of " << kestrel::test::narrow(name);
        }
    }
    EXPECT_EQ(membersOf(*collection, u"G2"), u"X,Late");
    EXPECT_EQ(membersOf(*collection, u"H"), u"X");
}

// A group of many members finds a member by the collection's index; the rules stay those of the
// short list: A-Z folded, one group per parameter.
TEST(ParameterCollection, ALongMemberListRefusesWhatItOrAnotherGroupHolds) {
    Ptr<CParameterCollection> collection = collectionOf({u"Long", u"Other"}, {});
    CParameter* group = parameterOf(*collection, u"Long");
    for (int i = 0; i < 40; ++i) {
        const std::u16string name = u"m" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                                    std::u16string(1, static_cast<char16_t>(u'0' + i / 26));
        collection->declare(name.c_str());
        group->addMember(name.c_str());
    }
    parameterOf(*collection, u"Other")->addMember(u"stranger");
    group->addMember(u"MA0");
    group->addMember(u"Stranger");
    group->addMember(u"new");
    ASSERT_EQ(group->getStoredMembers().getSize(), 41u);
    EXPECT_EQ(std::u16string(group->getStoredMembers()[40].c_str()), u"new");
}

TEST(ParameterCollection, GetGroupsAppendsInCollectionOrder) {
    Ptr<CParameterCollection> collection =
        collectionOf({u"a", u"G2", u"b", u"G1"}, {{u"G1", u"a"}, {u"G2", u"b"}});
    kestrel::Array<Ptr<kestrel::iGroupParameter>> groups;
    groups.add(parameterOf(*collection, u"a"));
    collection->getGroups(groups);
    ASSERT_EQ(groups.getSize(), 3u);
    EXPECT_EQ(groups[1].get(), static_cast<kestrel::iGroupParameter*>(parameterOf(*collection, u"G2")));
    EXPECT_EQ(groups[2].get(), static_cast<kestrel::iGroupParameter*>(parameterOf(*collection, u"G1")));
}

TEST(ParameterCollection, DescendantsComeInCollectionOrder) {
    // G lists A and B; B lists C; the collection order is G, C, A, B.
    Ptr<CParameterCollection> collection =
        collectionOf({u"G", u"C", u"A", u"B"}, {{u"B", u"C"}, {u"G", u"A"}, {u"G", u"B"}});
    struct Case {
        const char* what;
        std::uint32_t flags;
        const char16_t* expected;
    };
    const Case cases[] = {
        {"with the group itself", 2, u"G,C,A,B"},
        {"without the group", 0, u"C,A,B"},
        {"nested: tree order, no sorting", 2 | 4, u"G,A,B,C"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(descendants(*collection, u"G", c.flags), c.expected) << c.what;
    }
}

TEST(ParameterCollection, DescendantsOfAParentLinkAreSkippedBeforeTheListIsEmptied) {
    Ptr<CParameterCollection> collection = collectionOf({u"L", u"m"}, {{u"L", u"m"}});
    parameterOf(*collection, u"L")->setType(u"LinkParentParameterType");
    kestrel::Array<WideString> names;
    names.add(WideString(u"kept"));
    collection->getDescendants(parameterOf(*collection, u"L"), names, kestrel::DescendantFlags(1));
    EXPECT_EQ(joinedNames(names), u"kept");
    collection->getDescendants(parameterOf(*collection, u"L"), names, kestrel::DescendantFlags(0));
    EXPECT_EQ(joinedNames(names), u"m");
}

TEST(ParameterCollection, MembershipCyclesFailNamingTheGroup) {
    // A lists B, B lists A: each addMember sees the other not yet listed by any group but itself.
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    collection->declare(u"A");
    collection->declare(u"B");
    Ptr<CParameter> listsB(CParameter::newInstance());
    listsB->addMember(u"B");
    Ptr<CParameter> listsA(CParameter::newInstance());
    listsA->addMember(u"A");
    parameterOf(*collection, u"A")->assignMembers(listsB.get());
    parameterOf(*collection, u"B")->assignMembers(listsA.get());

    try {
        descendants(*collection, u"A", 2);
        FAIL() << "the walk must end";
    } catch (const kestrel::Exception& error) {
        EXPECT_EQ(messageOf(error), u"Parameter group 'A' is its own member");
    }
    Ptr<CParameterCollection> target(CParameterCollection::newInstance());
    try {
        target->copyParameter(collection.get(), u"A");
        FAIL() << "the copy must end";
    } catch (const kestrel::Exception& error) {
        EXPECT_EQ(messageOf(error), u"Parameter group 'A' is its own member");
    }
}

TEST(ParameterCollection, CopyParameterBringsAGroupsMembersInSourceOrder) {
    // G lists A then B, but the source holds B before A.
    Ptr<CParameterCollection> source = collectionOf({u"G", u"B", u"A", u"x"}, {{u"G", u"A"}, {u"G", u"B"}});
    parameterOf(*source, u"A")->setHelp(u"help of A");
    Ptr<CParameterCollection> target(CParameterCollection::newInstance());
    target->copyParameter(source.get(), u"G");
    ASSERT_EQ(target->getSize(), 3u);
    EXPECT_EQ(std::u16string(target->get(0u)->getName()), u"G");
    EXPECT_EQ(std::u16string(target->get(1u)->getName()), u"B");
    EXPECT_EQ(std::u16string(target->get(2u)->getName()), u"A");
    EXPECT_EQ(std::u16string(parameterOf(*target, u"A")->getHelp()), u"help of A");
    EXPECT_EQ(membersOf(*target, u"G"), u"A,B");
}

TEST(ParameterCollection, CopyParameterReportsMissingNamesAndKeepsWhatWasCopied) {
    Ptr<CParameterCollection> source = collectionOf({u"G", u"A"}, {{u"G", u"A"}});
    Ptr<CParameter> lists(CParameter::newInstance());
    lists->addMember(u"A");
    lists->addMember(u"gone");
    parameterOf(*source, u"G")->assignMembers(lists.get());
    Ptr<CParameterCollection> target(CParameterCollection::newInstance());
    try {
        target->copyParameter(source.get(), u"missing");
        FAIL();
    } catch (const kestrel::Exception& error) {
        EXPECT_EQ(messageOf(error), u"Property 'missing' not found");
    }
    // A listed name that the source does not hold is no member there: nothing to copy.
    target->copyParameter(source.get(), u"G");
    EXPECT_TRUE(target->isDefined(u"G"));
    EXPECT_TRUE(target->isDefined(u"A"));
    EXPECT_FALSE(target->isDefined(u"gone"));
}

TEST(ParameterCollection, ContextAndRunnerAreCarriedCopiedAndDroppedOnRecycling) {
    Ptr<zqParserTest::JobContextDouble> context(zqParserTest::JobContextDouble::make());
    // The runner-service client of the suite, made by its tag as a program that does not link its
    // library makes it.
    const kestrel::test::RegisteredLibrary farwire2("libFarwire2.so");
    Ptr<kestrel::iRunnerSoap> runner(static_cast<kestrel::iRunnerSoap*>(
        kestrel::newInstance(kestrel::kRunnerSoapClassTag)->getAs(kestrel::iRunnerSoap::Tag())));
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    collection->_setContext(context.get());
    collection->setRunnerSoap(runner.get());
    collection->declare(u"p");
    EXPECT_EQ(collection->getContext(), context.get());
    EXPECT_EQ(collection->getRunnerSoap(), runner.get());

    Ptr<kestrel::iParameterCollection> copy(static_cast<kestrel::iParameterCollection*>(
        collection->clone()->getAs(kestrel::iParameterCollection::Tag())));
    const kestrel::iParameterCollection* copied = copy.get();
    EXPECT_EQ(copied->getContext(), context.get());
    EXPECT_EQ(copied->getRunnerSoap(), runner.get());
    copy = nullptr;

    // The runner is counted: the collection's hold goes when it returns to the pool. The pool is
    // emptied first, so the one idle collection after the release is this one, and the next
    // collection made must be it.
    auto& pool = CParameterCollection::m_class();
    pool.ClearPool(false);
    const std::uint32_t held = runner->getRefCount();
    collection = nullptr;
    EXPECT_EQ(runner->getRefCount(), held - 1);
    ASSERT_EQ(pool.getIdleCount(), 1u);
    Ptr<CParameterCollection> recycled(CParameterCollection::newInstance());
    ASSERT_EQ(pool.getIdleCount(), 0u) << "the collection that held the context came back";
    EXPECT_EQ(recycled->getSize(), 0u);
    EXPECT_EQ(recycled->getContext(), nullptr);
    EXPECT_EQ(recycled->getRunnerSoap(), nullptr);
    recycled->define(u"q", u"", 0);
    EXPECT_NE(recycled->get(u"q")->findAs(CParameter::Tag()), nullptr);
}

// The clear of a collection that goes asks a few slots ahead for what each parameter's release
// reads: a parameter that its release frees, or that is held elsewhere, must come out as it would
// without the asks, whatever the slots hold (texts, numbers, member lists, removed ones) and in
// every position the look-ahead treats apart (the first slots asked for at once, the last ones).
TEST(ParameterCollection, ReleaseFreesItsOwnParametersAndLeavesThoseHeldElsewhereWhole) {
    for (const std::uint32_t count : {1u, 5u, 9u, 40u}) {
        SCOPED_TRACE(count);
        Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
        std::vector<std::u16string> names;
        for (std::uint32_t i = 0; i < count; ++i) {
            names.push_back(u"p" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                            std::u16string(1, static_cast<char16_t>(u'0' + i / 26)));
            collection->declare(names.back().c_str());
            CParameter& parameter = *parameterOf(*collection, names.back().c_str());
            if (i % 2 == 0) {
                parameter.setValue((u"text " + names.back()).c_str());
            } else {
                parameter.setValue(static_cast<double>(i));
            }
        }
        for (std::uint32_t i = 0; i + 1 < count; i += 4) {
            parameterOf(*collection, names[i].c_str())->addMember(names[i + 1].c_str());
        }
        // Held elsewhere: every third parameter, the last and the first.
        struct Held {
            std::uint32_t index;
            Ptr<CParameter> parameter;
            std::u16string value;
            std::u16string members;
        };
        std::vector<Held> held;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i % 3 == 0 || i + 1 == count) {
                CParameter* parameter = parameterOf(*collection, names[i].c_str());
                held.push_back({i, Ptr<CParameter>(parameter),
                                zqParserTest::valueText(parameter->getRawValue()),
                                zqParserTest::joined(parameter->getStoredMembers())});
            }
        }
        // A removed parameter leaves a hole in its slot until the slots are compacted.
        if (count > 6) {
            ASSERT_TRUE(collection->remove(names[5].c_str()));
        }
        // With the pool's idle room filled, a parameter that its release frees is destroyed, not
        // kept idle: a read of it after its release is one of freed memory, which the sanitizer
        // reports.
        fillIdleParameters();
        collection = nullptr;
        for (const Held& kept : held) {
            SCOPED_TRACE(kept.index);
            const CParameter& parameter = *kept.parameter;
            EXPECT_EQ(parameter.getRefCount(), 1u);
            EXPECT_EQ(parameter.getParent(), nullptr) << "no way back to the collection that went";
            EXPECT_EQ(std::u16string(parameter.getName()), names[kept.index]);
            EXPECT_EQ(zqParserTest::valueText(parameter.getRawValue()), kept.value);
            EXPECT_EQ(zqParserTest::joined(parameter.getStoredMembers()), kept.members);
        }
        EXPECT_EQ(held.front().value, u"text " + names[0]);
        if (count > 1) {
            EXPECT_EQ(held.front().members, names[1]);
        }
        // The collection went back to its pool emptied: the next one made is empty and usable.
        Ptr<CParameterCollection> next(CParameterCollection::newInstance());
        EXPECT_EQ(next->getSize(), 0u);
        next->declare(u"again");
        EXPECT_NE(parameterOf(*next, u"again"), nullptr);
    }
}

TEST(ParameterCollection, GroupsPassOverMembersOfAnotherImplementationStatus) {
    Ptr<CParameterCollection> collection = collectionOf({u"G", u"A", u"B"}, {{u"G", u"A"}, {u"G", u"B"}});
    parameterOf(*collection, u"G")->addMember(u"absent");
    parameterOf(*collection, u"A")->setUserImpl(kestrel::UserImplState(1));
    CParameter& group = *parameterOf(*collection, u"G");
    EXPECT_EQ(membersOf(*collection, u"G"), u"B") << "only held members of the group's own status";
    EXPECT_EQ(group.getMembersSize(), 1u);
    EXPECT_FALSE(group.isMember(u"a"));
    EXPECT_TRUE(group.isMember(u"B"));
    EXPECT_TRUE(group.isMember(u"absent")) << "a listed name the collection does not hold";
    EXPECT_FALSE(group.isMember(u"other"));
    EXPECT_EQ(group.getStoredMembers().getSize(), 3u);

    // The group's status decides: marked as well, it shows A and no longer B.
    group.setUserImpl(kestrel::UserImplState(1));
    EXPECT_EQ(membersOf(*collection, u"G"), u"A");

    // Outside a collection every listed member counts.
    Ptr<CParameter> detached(CParameter::newInstance());
    detached->addMember(u"x");
    detached->addMember(u"y");
    EXPECT_EQ(detached->getMembersSize(), 2u);
    EXPECT_TRUE(detached->isMember(u"x"));
}

// The member index's table against a plain list of its pairs after every step: hashes chosen to
// share home slots, to sit next to each other and to wrap from the last slot to the first, the same
// pair entered twice, pairs removed that are not there, and the growth of the block on the way.
TEST(MemberListingTable, EntriesSharingRunsAreFoundAfterEveryAdditionAndRemoval) {
    const std::uint64_t hashes[] = {0, 1, 2, 15, 16, 17, 31, 32, 63, 0xFFFFFFFFFFFFFFFFu, 0x8000000000000000u,
                                    0x10, 0x110, 0x1010, 0x7F};
    CParameter* const groups[] = {reinterpret_cast<CParameter*>(std::uintptr_t{0x1000}),
                                  reinterpret_cast<CParameter*>(std::uintptr_t{0x2000}),
                                  reinterpret_cast<CParameter*>(std::uintptr_t{0x3000})};
    parameter_groups::MemberListingTable table;
    std::vector<std::pair<std::uint64_t, CParameter*>> reference;
    std::mt19937 random(59);
    for (int step = 0; step < 4000; ++step) {
        const std::uint64_t hash = hashes[random() % std::size(hashes)];
        CParameter* const group = groups[random() % std::size(groups)];
        // Mostly additions while small, mostly removals later, so that runs fill and empty again.
        const bool add = random() % 100 < (step % 1000 < 600 ? 70u : 25u);
        if (add) {
            table.add(hash, group);
            reference.emplace_back(hash, group);
        } else {
            const auto at = std::find(reference.begin(), reference.end(), std::make_pair(hash, group));
            const bool held = at != reference.end();
            if (held) {
                reference.erase(at);
            }
            ASSERT_EQ(table.remove(hash, group), held) << "step " << step;
        }
        ASSERT_EQ(table.size(), reference.size()) << "step " << step;
        for (const std::uint64_t wanted : hashes) {
            std::vector<CParameter*> found;
            table.find(wanted, found);
            std::vector<CParameter*> expected;
            for (const auto& [entryHash, entryGroup] : reference) {
                if (entryHash == wanted) {
                    expected.push_back(entryGroup);
                }
            }
            std::sort(found.begin(), found.end());
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(found, expected) << "step " << step << ", hash " << wanted;
        }
    }
    table.clear();
    std::vector<CParameter*> none;
    table.find(hashes[0], none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(table.size(), 0u);
}

// The designer writes a node's place and notes back to its component only when what it last wrote
// may have changed: every change of the parameters must move the collection's change stamp, and a
// read must leave it.
TEST(ParameterCollection, EveryChangeOfTheParametersMovesTheChangeStampAndAReadLeavesIt) {
    using Edit = std::function<void(CParameterCollection&)>;
    const auto property = [](CParameterCollection& c, const char16_t* name) { return c.get(name); };
    const std::vector<std::pair<const char*, Edit>> edits = {
        {"a text set", [&](CParameterCollection& c) { property(c, u"p")->setValue(u"new"); }},
        {"a number set", [&](CParameterCollection& c) { property(c, u"p")->setValue(2.0); }},
        {"a value set", [&](CParameterCollection& c) { property(c, u"p")->setValue(kestrel::StringArrayValue()); }},
        {"a text appended", [&](CParameterCollection& c) { property(c, u"p")->appendValue(u"more"); }},
        {"a value edited in place",
         [&](CParameterCollection& c) {
             static_cast<kestrel::StringValue&>(property(c, u"p")->getEditableValue()) = u"edited";
         }},
        {"a raw value edited in place",
         [&](CParameterCollection& c) {
             static_cast<kestrel::StringValue&>(property(c, u"p")->getEditableRawValue()) = u"edited";
         }},
        {"a value taken away", [&](CParameterCollection& c) { property(c, u"p")->DetachValue()->deleteInstance(); }},
        {"a value given",
         [&](CParameterCollection& c) { property(c, u"p")->AttachValue(kestrel::StringValue::newInstance()); }},
        {"a parameter copied over",
         [&](CParameterCollection& c) { property(c, u"p")->assignFrom(property(c, u"q"), CProperty::COPY_VALUE); }},
        {"a parameter renamed by itself", [&](CParameterCollection& c) { parameterOf(c, u"p")->SetName(u"r"); }},
        {"a parameter renamed by the collection", [&](CParameterCollection& c) { c.rename(u"p", u"r"); }},
        {"a parameter defined", [&](CParameterCollection& c) { c.define(u"new", u"v", 0); }},
        {"a present parameter defined again", [&](CParameterCollection& c) { c.define(u"p", u"v", 0); }},
        {"a parameter declared", [&](CParameterCollection& c) { c.declare(u"new"); }},
        {"a parameter removed by name", [&](CParameterCollection& c) { c.remove(u"p"); }},
        {"a parameter removed by place", [&](CParameterCollection& c) { c.remove(std::uint32_t{0}); }},
        {"every parameter removed", [&](CParameterCollection& c) { c.removeAll(); }},
        {"a parameter moved", [&](CParameterCollection& c) { c.reorderProperty(0, 2); }},
        {"the parameters reordered",
         [&](CParameterCollection& c) {
             kestrel::Array<WideString> names;
             names.add(WideString(u"q"));
             c.reorder(names, false);
         }},
        {"a member added to a group", [&](CParameterCollection& c) { parameterOf(c, u"G")->addMember(u"p"); }},
        {"a member taken from a group", [&](CParameterCollection& c) { parameterOf(c, u"G")->removeMember(u"q"); }},
        {"the whole collection assigned",
         [&](CParameterCollection& c) { c.assignFrom(collectionOf({u"p", u"q"}, {}).get(), true); }},
        {"a parameter copied in",
         [&](CParameterCollection& c) { c.copyParameter(collectionOf({u"x"}, {}).get(), u"x"); }},
        {"the whole collection read",
         [&](CParameterCollection& c) {
             Ptr<CParameterCollection> other = collectionOf({u"p", u"q"}, {});
             other->get(u"p")->setValue(u"stored");
             zqMemoryByteOutputStream out;
             other->serialize(out);
             const kestrel::Array<unsigned char>& bytes = out.getBytes();
             zqMemoryByteInputStream in(&bytes[0], bytes.getSize());
             c.removeAll();
             const std::uint64_t emptied = c.getChangeStamp();
             c.deserialize(in);
             EXPECT_NE(c.getChangeStamp(), emptied);
         }},
    };
    for (const auto& [what, edit] : edits) {
        Ptr<CParameterCollection> collection = collectionOf({u"p", u"q", u"G"}, {{u"G", u"q"}});
        collection->get(u"p")->setValue(u"old");
        const std::uint64_t before = collection->getChangeStamp();
        // Reads of every kind leave it.
        (void)collection->get(u"p")->getValue();
        (void)collection->get(u"q")->getRawValue();
        (void)collection->find(u"G");
        (void)collection->getSize();
        ASSERT_EQ(collection->getChangeStamp(), before) << what;
        try {
            edit(*collection);
        } catch (const kestrel::Exception& e) {
            ADD_FAILURE() << what << ": " << kestrel::test::narrow(e.what());
        }
        const std::uint64_t after = collection->getChangeStamp();
        EXPECT_NE(after, before) << what;
        EXPECT_NE(after, 0u) << what;
        // One edit moves it once: read again, it stays.
        EXPECT_EQ(collection->getChangeStamp(), after) << what;
    }
    // A value moved from a parameter of another collection changes both.
    Ptr<CParameterCollection> from = collectionOf({u"p"}, {});
    Ptr<CParameterCollection> to = collectionOf({u"p"}, {});
    const std::uint64_t fromBefore = from->getChangeStamp();
    const std::uint64_t toBefore = to->getChangeStamp();
    to->get(u"p")->attachValueFrom(from->get(u"p"));
    EXPECT_NE(from->getChangeStamp(), fromBefore);
    EXPECT_NE(to->getChangeStamp(), toBefore);
    // No two collections share a stamp, so one kept for another collection never matches.
    EXPECT_NE(collectionOf({u"p"}, {})->getChangeStamp(), collectionOf({u"p"}, {})->getChangeStamp());
}
