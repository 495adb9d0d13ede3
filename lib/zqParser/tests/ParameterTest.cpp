// Tests of CParameter: defaults, definition attributes, legal values, copying, values, members,
// references and the pool.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCore/Exception.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqParserTestSupport/ParameterText.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/UniqueStrings.h"

using kestrel::Ptr;
using kestrel::WideString;

namespace {

using zqParserTest::joined;
using zqParserTest::shownText;
using zqParserTest::texts;
using zqParserTest::valueText;

constexpr std::uint32_t kExpressionFlag = 0x10;

std::string what(const kestrel::Exception& error) {
    std::string out;
    for (const char16_t* unit = error.what(); unit != nullptr && *unit != 0; ++unit) {
        out += static_cast<char>(*unit);
    }
    return out;
}

}  // namespace

TEST(Parameter, NewParameterHasTheDefaultsOfADataParameter) {
    Ptr<CParameter> parameter(CParameter::newInstance());
    EXPECT_EQ(shownText(parameter->getType()), u"StringType");
    EXPECT_TRUE(parameter->isDataParam());
    EXPECT_TRUE(parameter->getValid());
    EXPECT_TRUE(parameter->getEnabled());
    EXPECT_EQ(parameter->getUserImpl(), kestrel::UserImplState(-1));
    EXPECT_TRUE(parameter->getLegalValuesAreEnforced());
    EXPECT_FALSE(parameter->isGroupParam());
    EXPECT_EQ(parameter->getClassTag(), CParameter::Tag());
    EXPECT_NE(parameter->findAs(kestrel::iGroupParameter::Tag()), nullptr);
    EXPECT_NE(parameter->findAs(CProperty::Tag()), nullptr);
}

TEST(Parameter, DefinitionAttributesEndTheDataParameter) {
    struct Case {
        const char* what;
        void (*change)(CParameter&);
        bool dataParam;
    };
    const Case cases[] = {
        {"equal flags change nothing", [](CParameter& p) { p.setFlags(0); }, true},
        {"other flags", [](CParameter& p) { p.setFlags(1); }, false},
        {"a null help text", [](CParameter& p) { p.setHelp(nullptr); }, false},
        {"a type", [](CParameter& p) { p.setType(u"DoubleType"); }, false},
        {"a GUID", [](CParameter& p) { p.setGuid(u"{1}"); }, false},
        {"a user implementation", [](CParameter& p) { p.setUserImpl(kestrel::UserImplState(1)); }, false},
        {"legal values", [](CParameter& p) { p.setLegalValues(texts({u"a"})); }, false},
        {"a reference", [](CParameter& p) { p.setReference(u"r"); }, false},
        {"defined on the component", [](CParameter& p) { p.setIsDefinedOnComponent(true); }, true},
    };
    for (const Case& c : cases) {
        Ptr<CParameter> parameter(CParameter::newInstance());
        c.change(*parameter);
        EXPECT_EQ(parameter->isDataParam(), c.dataParam) << c.what;
    }
}

TEST(Parameter, ExpressionTypesMarkTheValueInAnyCaseAndTheMarkStays) {
    Ptr<CParameter> parameter(CParameter::newInstance());
    parameter->setType(u"eXPRESSIONtYPE");
    EXPECT_TRUE(parameter->getMetaDataFlags().isSet(kExpressionFlag));
    parameter->setType(u"StringType");
    EXPECT_TRUE(parameter->getMetaDataFlags().isSet(kExpressionFlag));
    EXPECT_EQ(shownText(parameter->getType()), u"StringType");

    Ptr<CParameter> other(CParameter::newInstance());
    other->setType(u"textexpressiontype");
    EXPECT_TRUE(other->getMetaDataFlags().isSet(kExpressionFlag));
    other->setType(u"ExpressionTypes");
    Ptr<CParameter> plain(CParameter::newInstance());
    plain->setType(u"ExpressionTypes");
    EXPECT_FALSE(plain->getMetaDataFlags().isSet(kExpressionFlag));
}

TEST(Parameter, InternedTextsAreSharedAndReleased) {
    const char16_t* help = u"a help text only this test uses";
    {
        Ptr<CParameter> first(CParameter::newInstance());
        Ptr<CParameter> second(CParameter::newInstance());
        first->setHelp(help);
        second->setHelp(help);
        EXPECT_EQ(first->getHelp(), second->getHelp());
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(help), 2u);
        first->setLegalValues(texts({help, u"x"}));
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(help), 3u);
        first->clearLegalValues();
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(help), 2u);
    }
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(help), 0u);
}

// A copy takes its own hold on each of the source's texts, replaces the holds it had, and gives
// them back when it goes, whether it is freed or returned to the pool.
TEST(Parameter, CopiesHoldTheSourcesTextsAndGiveThemBack) {
    const char16_t* help = u"a help text only the copy test uses";
    const char16_t* type = u"ATypeOnlyTheCopyTestUses";
    const char16_t* replaced = u"a help text the copy replaces";
    {
        Ptr<CParameter> source(CParameter::newInstance());
        source->setHelp(help);
        source->setType(type);
        Ptr<CParameter> copy(CParameter::newInstance());
        copy->setHelp(replaced);
        copy->copyFrom(*source, CParameter::COPY_ALL);
        EXPECT_EQ(copy->getHelp(), source->getHelp());
        EXPECT_EQ(copy->getType(), source->getType());
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(help), 2u);
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(type), 2u);
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(replaced), 0u);
        // Copying the same texts again changes no count.
        copy->copyFrom(*source, CParameter::COPY_ALL);
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(help), 2u);
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(type), 2u);
        Ptr<CParameter> second(CParameter::newInstance());
        second->copyFrom(*copy, CParameter::COPY_ALL);
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(help), 3u);
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(type), 3u);
        // A copy of a parameter without texts gives up the copy's.
        Ptr<CParameter> empty(CParameter::newInstance());
        second->copyFrom(*empty, CParameter::COPY_ALL);
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(help), 2u);
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(type), 2u);
    }
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(help), 0u);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(type), 0u);
}

TEST(Parameter, LegalValuesReplaceTheStaticListAndClearTheStateEntry) {
    Ptr<CParameter> parameter(CParameter::newInstance());
    parameter->setLegalValues(texts({u"a", u"b"}));
    parameter->setLegalValues(texts({u"c"}));
    EXPECT_EQ(joined(parameter->getStaticLegalValues()), u"c");

    Ptr<CPropertyCollection> state(CPropertyCollection::newInstance());
    state->define(VLT_ValidationLegalValues, u"x", 0);
    state->define(u"other", u"y", 0);
    parameter->setLegalValuesState(state.get());
    parameter->clearLegalValues();
    EXPECT_EQ(joined(parameter->getStaticLegalValues()), u"");
    EXPECT_FALSE(parameter->getLegalValuesState()->isDefined(VLT_ValidationLegalValues));
    EXPECT_TRUE(parameter->getLegalValuesState()->isDefined(u"other"));
    // The state is a copy: the caller's collection is untouched.
    EXPECT_TRUE(state->isDefined(VLT_ValidationLegalValues));
}

// Each read hands out the list as it stands, and a read of an unchanged list makes no text anew.
TEST(Parameter, StaticLegalValuesReadAgainFollowEveryChange) {
    Ptr<CParameter> parameter(CParameter::newInstance());
    parameter->setLegalValues(texts({u"a", u"b"}));
    const char16_t* first = parameter->getStaticLegalValues()[0].c_str();
    EXPECT_EQ(parameter->getStaticLegalValues()[0].c_str(), first);
    const std::pair<kestrel::Array<WideString>, const char16_t*> changes[] = {
        {texts({u"a", u"c", u"d"}), u"a,c,d"},  // one replaced, one more
        {texts({u"b"}), u"b"},                  // fewer
        {texts({u"b", u""}), u"b,"},            // an empty text
        {texts({}), u""},
    };
    for (const auto& [values, expected] : changes) {
        parameter->setLegalValues(values);
        EXPECT_EQ(joined(parameter->getStaticLegalValues()), expected);
    }
}

// Parameters given the same legal values hand out one list (a comparison takes one list as unchanged
// at once); a change of one parameter's list, or its end, leaves the others' lists as they were.
TEST(Parameter, SameLegalValuesAreSharedAndChangeOnlyTheirOwnParameter) {
    Ptr<CParameter> first(CParameter::newInstance());
    Ptr<CParameter> second(CParameter::newInstance());
    Ptr<CParameter> third(CParameter::newInstance());
    first->setLegalValues(texts({u"x", u"y"}));
    second->setLegalValues(texts({u"x", u"y"}));
    third->setLegalValues(texts({u"y", u"x"}));
    EXPECT_EQ(&first->getStaticLegalValues(), &second->getStaticLegalValues());
    EXPECT_NE(&first->getStaticLegalValues(), &third->getStaticLegalValues()) << "order counts";
    Ptr<CParameter> upper(CParameter::newInstance());
    upper->setLegalValues(texts({u"X", u"y"}));
    EXPECT_NE(&first->getStaticLegalValues(), &upper->getStaticLegalValues()) << "case counts";
    EXPECT_EQ(joined(upper->getStaticLegalValues()), u"X,y");
    Ptr<CParameter> copy(static_cast<CParameter*>(first->clone()->getAs(CParameter::Tag())));
    EXPECT_EQ(&copy->getStaticLegalValues(), &first->getStaticLegalValues());

    first->setLegalValues(texts({u"x", u"y", u"z"}));
    second->clearLegalValues();
    EXPECT_EQ(joined(first->getStaticLegalValues()), u"x,y,z");
    EXPECT_EQ(joined(second->getStaticLegalValues()), u"");
    EXPECT_EQ(joined(third->getStaticLegalValues()), u"y,x");
    EXPECT_EQ(joined(copy->getStaticLegalValues()), u"x,y") << "the copy keeps the list it was given";

    // The list outlives the parameter that made it, and a parameter given it again shares it.
    first = Ptr<CParameter>();
    second->setLegalValues(texts({u"x", u"y", u"z"}));
    third->setLegalValues(texts({u"x", u"y"}));
    EXPECT_EQ(joined(second->getStaticLegalValues()), u"x,y,z");
    EXPECT_EQ(&third->getStaticLegalValues(), &copy->getStaticLegalValues());
    // Given its own list, which only it holds: the texts are read before that list goes.
    second->setLegalValues(second->getStaticLegalValues());
    EXPECT_EQ(joined(second->getStaticLegalValues()), u"x,y,z");
}

// A list in use is found from the texts a parameter is given, without a block asked for on the way:
// a read gives thousands of parameters the same few lists.
TEST(Parameter, ALegalValueListInUseIsTakenWithoutAllocating) {
    Ptr<CParameter> first(CParameter::newInstance());
    first->setLegalValues(texts({u"taken", u"again"}));
    Ptr<CParameter> second(CParameter::newInstance());
    const kestrel::Array<WideString> same = texts({u"taken", u"again"});
    kestrel::AllocFailure::start();
    second->setLegalValues(same);
    const std::uint64_t made = kestrel::AllocFailure::allocations();
    kestrel::AllocFailure::stop();
    EXPECT_EQ(made, 0u);
    EXPECT_EQ(&first->getStaticLegalValues(), &second->getStaticLegalValues());
}

// Parameters on several threads make, share and drop the same lists at once: each reads its own
// texts throughout.
TEST(LegalValueListThreads, ParametersOnThreadsShareAndDropListsTogether) {
    const kestrel::Array<WideString> lists[] = {texts({u"p", u"q"}), texts({u"q", u"p"}), texts({u"p", u"q", u"r"})};
    const char16_t* const expected[] = {u"p,q", u"q,p", u"p,q,r"};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 300; ++round) {
                const int which = (round + t) % 3;
                Ptr<CParameter> parameter(CParameter::newInstance());
                parameter->setLegalValues(lists[which]);
                if (joined(parameter->getStaticLegalValues()) != expected[which]) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

TEST(Parameter, ScriptsAreStoredWithoutSurroundingWhiteSpace) {
    Ptr<CParameter> parameter(CParameter::newInstance());
    parameter->setValidationScript(u" \t\u00A0x > 1\u3000\n");
    parameter->setEnablingScript(u"true");
    parameter->setLegalValuesScript(u"  ");
    EXPECT_EQ(shownText(parameter->getValidationScript()), u"x > 1");
    EXPECT_EQ(shownText(parameter->getEnablingScript()), u"true");
    EXPECT_EQ(shownText(parameter->getLegalValuesScript()), u"");
}

TEST(Parameter, AnEmptyStringValueBecomesOneEmptyText) {
    Ptr<CParameter> parameter(CParameter::newInstance());
    kestrel::StringArrayValue empty;
    parameter->setValue(empty);
    const kestrel::Value& value = parameter->getValue();
    ASSERT_EQ(value.getClassTag(), kestrel::StringArrayValue::Tag());
    EXPECT_EQ(value.getSize(), 1u);
    EXPECT_EQ(parameter->getRawValue().getSize(), 1u);
}

TEST(Parameter, ValueOutsideACollectionIsTheStoredTextTokensAndAll) {
    Ptr<CParameter> parameter(CParameter::newInstance());
    parameter->setValue(u"$(token) and more");
    EXPECT_EQ(valueText(parameter->getValue()), u"$(token) and more");
    parameter->setValue(2.5);
    EXPECT_EQ(valueText(parameter->getValue()), u"2.5");
}

TEST(Parameter, CopyFromTakesTheParameterFieldsOnlyAboveThePropertyMask) {
    Ptr<CParameterCollection> owner(CParameterCollection::newInstance());
    Ptr<CParameter> source(CParameter::newInstance());
    source->SetName(u"src");
    source->setValue(u"v");
    source->setHelp(u"help");
    source->setType(u"DoubleType");
    source->setFlags(5);
    source->setGuid(u"{G}");
    source->setLegalValues(texts({u"1", u"2"}));
    source->setValidationScript(u"true");
    source->setTagReference(kestrel::ReferencesFlags(2), u"ref");
    source->addMember(u"m");
    Ptr<CPropertyCollection> state(CPropertyCollection::newInstance());
    state->define(u"s", u"1", 0);
    source->setEnablingState(state.get());

    Ptr<CParameter> partial(CParameter::newInstance());
    partial->copyFrom(*source, 7);
    EXPECT_EQ(shownText(partial->getName()), u"src");
    EXPECT_EQ(valueText(partial->getValue()), u"v");
    EXPECT_EQ(shownText(partial->getType()), u"StringType");
    EXPECT_TRUE(partial->isDataParam());

    Ptr<CParameter> whole(CParameter::newInstance());
    whole->copyFrom(*source, CParameter::COPY_ALL);
    for (CParameter* copy : {whole.get(), static_cast<CParameter*>(source->clone()->getAs(CParameter::Tag()))}) {
        Ptr<CParameter> held(copy);
        EXPECT_EQ(shownText(copy->getHelp()), u"help");
        EXPECT_EQ(copy->getHelp(), source->getHelp()) << "interned once";
        EXPECT_EQ(shownText(copy->getType()), u"DoubleType");
        EXPECT_EQ(copy->getFlags(), 5);
        EXPECT_EQ(shownText(copy->getGuid()), u"{G}");
        EXPECT_EQ(joined(copy->getStaticLegalValues()), u"1,2");
        EXPECT_EQ(shownText(copy->getValidationScript()), u"true");
        EXPECT_EQ(shownText(copy->getTagReference(kestrel::ReferencesFlags(2))), u"ref");
        EXPECT_TRUE(copy->isMember(u"M"));
        EXPECT_FALSE(copy->isDataParam());
        ASSERT_NE(copy->getEnablingState(), nullptr);
        EXPECT_NE(copy->getEnablingState(), source->getEnablingState()) << "a state is copied, not shared";
        EXPECT_TRUE(copy->getEnablingState()->isDefined(u"s"));
    }

    // A plain property with every bit: its three parts only.
    Ptr<CPropertyCollection> plainOwner(CPropertyCollection::newInstance());
    plainOwner->define(u"plain", u"pv", 0);
    auto* plain = static_cast<CProperty*>(plainOwner->get(u"plain")->getAs(CProperty::Tag()));
    whole->copyFrom(*plain, CParameter::COPY_ALL);
    EXPECT_EQ(shownText(whole->getName()), u"plain");
    EXPECT_EQ(shownText(whole->getType()), u"DoubleType");
}

TEST(Parameter, CopyFromAParameterWithoutStatesDropsTheTargetsStates) {
    Ptr<CParameter> target(CParameter::newInstance());
    Ptr<CPropertyCollection> state(CPropertyCollection::newInstance());
    target->setValidationState(state.get());
    Ptr<CParameter> source(CParameter::newInstance());
    target->assignFrom(static_cast<const kestrel::iParameter*>(source.get()), CParameter::COPY_ALL);
    EXPECT_EQ(target->getValidationState(), nullptr);
}

// What every rarely set field of a parameter reads as, in one text: scripts, reference, known tag
// references, resolved value and states.
std::u16string rareFieldsOf(const CParameter& parameter) {
    std::u16string out;
    for (const char16_t* text : {parameter.getValidationScript(), parameter.getEnablingScript(),
                                 parameter.getLegalValuesScript(), parameter.getReference(),
                                 parameter.getTagReference(kestrel::ReferencesFlags(8)),
                                 parameter.getTagReference(kestrel::ReferencesFlags(16)),
                                 parameter.getTagReference(kestrel::ReferencesFlags(32))}) {
        out += shownText(text) + u";";
    }
    out += valueText(parameter.getValueWithReferencesResolved()) + u";";
    for (const kestrel::iPropertyCollection* state :
         {parameter.getValidationState(), parameter.getEnablingState(), parameter.getLegalValuesState()}) {
        out += state != nullptr ? u"state;" : u"none;";
    }
    return out;
}

constexpr const char16_t* kNothingSet =
    u"(null);(null);(null);(null);(null);(null);(null);raw;none;none;none;";

// Most parameters set none of these fields: reading them, and setting them to nothing, must not
// make the block that holds them.
TEST(Parameter, RareFieldsNeverSetAreReadAndClearedWithoutAllocating) {
    Ptr<CParameter> parameter(CParameter::newInstance());
    parameter->setValue(u"raw");
    std::u16string read;
    kestrel::AllocFailure::start();
    {
        const CParameter& constant = *parameter;
        constant.getValidationScript();
        constant.getEnablingScript();
        constant.getLegalValuesScript();
        constant.getReference();
        constant.getTagReference(kestrel::ReferencesFlags(16));
        constant.getValueWithReferencesResolved();
        constant.getValidationState();
        constant.getEnablingState();
        constant.getLegalValuesState();
        parameter->setValidationScript(nullptr);
        parameter->setEnablingScript(nullptr);
        parameter->setLegalValuesScript(nullptr);
        parameter->setReference(nullptr);
        parameter->setValidationState(nullptr);
        parameter->setEnablingState(nullptr);
        parameter->setLegalValuesState(nullptr);
        parameter->clearLegalValues();
    }
    const std::uint64_t made = kestrel::AllocFailure::allocations();
    kestrel::AllocFailure::stop();
    EXPECT_EQ(made, 0u);
    EXPECT_EQ(rareFieldsOf(*parameter), kNothingSet);
}

// Copying a parameter that set none of them clears every one the target had, and a copy of one
// that set a single field gets that field and no other.
TEST(Parameter, CopyingRareFieldsTakesTheSourcesAndDropsTheTargets) {
    const auto everyRareField = [](CParameter& parameter) {
        parameter.setValidationScript(u"v");
        parameter.setEnablingScript(u"e");
        parameter.setLegalValuesScript(u"l");
        parameter.setReference(u"r");
        parameter.setTagReference(kestrel::ReferencesFlags(8), u"t8");
        parameter.setValueWithReferencesResolved(kestrel::StringValue(u"resolved"));
        Ptr<CPropertyCollection> state(CPropertyCollection::newInstance());
        parameter.setValidationState(state.get());
        parameter.setEnablingState(state.get());
        parameter.setLegalValuesState(state.get());
    };
    Ptr<CParameter> none(CParameter::newInstance());
    none->setValue(u"raw");
    Ptr<CParameter> one(CParameter::newInstance());
    one->setValue(u"raw");
    one->setLegalValuesScript(u"only");

    Ptr<CParameter> target(CParameter::newInstance());
    everyRareField(*target);
    target->copyFrom(*none, CParameter::COPY_ALL);
    EXPECT_EQ(rareFieldsOf(*target), kNothingSet);

    everyRareField(*target);
    *target = *one;
    EXPECT_EQ(rareFieldsOf(*target), u"(null);(null);only;(null);(null);(null);only;raw;none;none;none;");

    Ptr<CParameter> copied(static_cast<CParameter*>(none->clone()->getAs(CParameter::Tag())));
    EXPECT_EQ(rareFieldsOf(*copied), kNothingSet);
}

TEST(Parameter, TagReferencesFallBackToTheFieldsOfKnownTags) {
    Ptr<CParameter> parameter(CParameter::newInstance());
    parameter->setValidationScript(u"valid");
    parameter->setHelp(u"the help");
    EXPECT_EQ(shownText(parameter->getTagReference(kestrel::ReferencesFlags(16))), u"valid");
    EXPECT_EQ(shownText(parameter->getTagReference(kestrel::ReferencesFlags(2))), u"the help");
    parameter->setTagReference(kestrel::ReferencesFlags(16), u"stored");
    EXPECT_EQ(shownText(parameter->getTagReference(kestrel::ReferencesFlags(16))), u"stored");
    try {
        parameter->getTagReference(kestrel::ReferencesFlags(4));
        FAIL() << "tag 4 has no fallback";
    } catch (const kestrel::Exception& error) {
        EXPECT_EQ(what(error), "The tag type 4 is not supported");
    }
}

TEST(Parameter, ValueWithReferencesResolvedFallsBackToTheRawValue) {
    Ptr<CParameter> parameter(CParameter::newInstance());
    parameter->setValue(u"raw");
    EXPECT_EQ(valueText(parameter->getValueWithReferencesResolved()), u"raw");
    kestrel::StringValue resolved(u"resolved");
    parameter->setValueWithReferencesResolved(resolved);
    EXPECT_EQ(valueText(parameter->getValueWithReferencesResolved()), u"resolved");
}

TEST(Parameter, MembersMatchWithAToZFoldedAndKeepTheirRules) {
    Ptr<CParameter> group(CParameter::newInstance());
    group->SetName(u"G");
    group->addMember(u"a");
    group->addMember(u"A");
    group->addMember(u"g");
    group->addMember(u"b");
    EXPECT_EQ(joined([&] { kestrel::Array<WideString> m; group->getMembers(m); return m; }()), u"a,b");
    group->insertMember(u"c", u"missing");
    group->insertMember(u"first", nullptr);
    group->insertMember(u"after", u"A");
    group->renameMember(u"B", u"a");
    kestrel::Array<WideString> members;
    group->getMembers(members);
    EXPECT_EQ(joined(members), u"first,a,after,a");
    EXPECT_EQ(group->getMembersSize(), 4u);
    EXPECT_TRUE(group->isGroupParam());
    group->removeMember(u"A");
    group->getMembers(members);
    EXPECT_EQ(joined(members), u"first,after,a");
    group->clearMembers();
    EXPECT_FALSE(group->isGroupParam());
}

TEST(Parameter, GroupTypeMakesAGroupOnlyWhenSpelledExactly) {
    Ptr<CParameter> exact(CParameter::newInstance());
    exact->setType(u"GroupType");
    EXPECT_TRUE(exact->isGroupParam());
    Ptr<CParameter> lower(CParameter::newInstance());
    lower->setType(u"grouptype");
    EXPECT_FALSE(lower->isGroupParam());
}

TEST(Parameter, RevertTypeIsKeptInTheMetadataUntilCleared) {
    Ptr<CParameter> parameter(CParameter::newInstance());
    EXPECT_FALSE(parameter->canRevert(true));
    parameter->setRevertType(u"DoubleType");
    EXPECT_TRUE(parameter->canRevert(true));
    EXPECT_FALSE(parameter->canRevert(false));
    parameter->clearRevertInfo();
    EXPECT_FALSE(parameter->canRevert(true));
}

TEST(Parameter, DeleteInstanceOfAReferencedObjectFailsAndARecycledOneIsClean) {
    Ptr<CParameter> held(CParameter::newInstance());
    Ptr<CParameter> again(held);
    try {
        held->deleteInstance();
        FAIL() << "two references are held";
    } catch (const kestrel::Exception& error) {
        EXPECT_EQ(what(error), "Tried to deleteInstance() an object with nonzero ref count: 2\n");
    }
    // The pool is emptied first, so the one idle parameter after the release is the changed one,
    // and the next parameter made must be it.
    auto& pool = CParameter::m_class();
    again = nullptr;
    held->addMember(u"m");
    held->setValidationScript(u"x");
    held->setHelp(u"h");
    Ptr<CPropertyCollection> state(CPropertyCollection::newInstance());
    held->setValidationState(state.get());
    pool.ClearPool(false);
    held = nullptr;
    ASSERT_EQ(pool.getIdleCount(), 1u);
    Ptr<CParameter> recycled(CParameter::newInstance());
    ASSERT_EQ(pool.getIdleCount(), 0u) << "the changed parameter came back";
    EXPECT_FALSE(recycled->isGroupParam());
    EXPECT_EQ(shownText(recycled->getValidationScript()), u"(null)");
    EXPECT_EQ(recycled->getHelp(), nullptr);
    EXPECT_EQ(recycled->getValidationState(), nullptr);
    EXPECT_TRUE(recycled->isDataParam());
}

// The reserved-name tests of a parameter are those of its name.
TEST(Parameter, ReservedNamesAreInternal) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    EXPECT_TRUE(collection->declare(u"Error Handling")->isInternal());
    EXPECT_FALSE(collection->declare(u"Threshold")->isInternal());
}
