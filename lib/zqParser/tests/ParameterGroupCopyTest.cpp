// Tests of copying a parameter group into another collection: new names, scripts, promoted-from
// records, the flags, taking a promotion back, and a failed copy that leaves the target alone.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrel/iCopyParamScratch.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqParser/CopyParamScratch.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqParserTestSupport/ParameterText.h"
#include "zqbaseclient/PropertyUtils.h"

using kestrel::Ptr;
using kestrel::WideString;
using kestrel::test::messageOf;

namespace {

using zqParserTest::namesOf;
using zqParserTest::parameterOf;
using zqParserTest::shownText;
using zqParserTest::storedMembersOf;

std::u16string promotedFrom(const CParameterCollection& collection, const char16_t* name) {
    WideString top;
    return CPropertyUtils::topPromotedFrom(collection.get(name), top) ? shownText(top.c_str()) : u"(none)";
}

std::u16string valueOf(const CParameterCollection& collection, const char16_t* name) {
    WideString out;
    collection.get(name)->getRawValue().getString(out);
    return shownText(out.c_str());
}

std::u16string renameRuleOf(const CParameterCollection& collection, const char16_t* name) {
    const kestrel::iMetaData* info = collection.get(name)->findInfo();
    const kestrel::iPropertyCollection* list = info != nullptr ? info->findMetaData() : nullptr;
    const kestrel::iProperty* rule = list != nullptr ? list->find(VLT_PromotionRenameRule) : nullptr;
    if (rule == nullptr) {
        return u"(none)";
    }
    WideString out;
    rule->getValue().getString(out);
    return shownText(out.c_str());
}

// A component's group G with the members G A and G B; G A's validation script names G B in both
// quoted forms and once with a blank before the bracket.
Ptr<CParameterCollection> componentGroup() {
    Ptr<CParameterCollection> source(CParameterCollection::newInstance());
    for (const char16_t* name : {u"Other", u"G", u"G A", u"G B"}) {
        source->declare(name)->setGuid(u"{guid}");
    }
    parameterOf(*source, u"G")->addMember(u"G A");
    parameterOf(*source, u"G")->addMember(u"G B");
    parameterOf(*source, u"G A")->setValidationScript(
        u"parameter('g b') == parameter(\"G B\") && Parameter('Other') && parameter ('G B')");
    parameterOf(*source, u"G A")->setValue(u"a value");
    return source;
}

bool copyGroup(CParameterCollection& target, CParameterCollection& source, const char16_t* group,
               const char16_t* oldPrefix, const char16_t* newPrefix, std::uint32_t flags) {
    Ptr<kestrel::iCopyParamScratch> scratch;
    return target.copyParameterGroup(&source, group, oldPrefix, newPrefix, kestrel::CopyParamGroupFlags(flags),
                                     scratch);
}

}  // namespace

TEST(ParameterGroupCopy, ACopyUnderANewPrefixRenamesRecordsAndRewritesScripts) {
    Ptr<CParameterCollection> source = componentGroup();
    Ptr<CParameterCollection> target(CParameterCollection::newInstance());
    EXPECT_TRUE(copyGroup(*target, *source, u"G", u"G", u"H", 0));

    EXPECT_EQ(namesOf(*target), u"H,H A,H B");
    EXPECT_EQ(storedMembersOf(*target, u"H"), u"H A,H B");
    EXPECT_EQ(promotedFrom(*target, u"H"), u"G");
    EXPECT_EQ(promotedFrom(*target, u"H A"), u"G A");
    EXPECT_EQ(promotedFrom(*target, u"H B"), u"G B");
    EXPECT_EQ(renameRuleOf(*target, u"H"), u"UsingParent");
    EXPECT_EQ(renameRuleOf(*target, u"H A"), u"(none)");
    EXPECT_EQ(shownText(parameterOf(*target, u"H A")->getValidationScript()),
              u"parameter('H B') == parameter(\"H B\") && Parameter('Other') && parameter ('G B')");
    EXPECT_EQ(valueOf(*target, u"H A"), u"a value");
    EXPECT_EQ(shownText(parameterOf(*target, u"H A")->getGuid()), u"");
    // The source is left as it was.
    EXPECT_EQ(namesOf(*source), u"Other,G,G A,G B");
    EXPECT_EQ(promotedFrom(*source, u"G A"), u"(none)");
}

TEST(ParameterGroupCopy, FlagsAndPrefixesDecideWhatIsCopiedAndRewritten) {
    struct Case {
        const char* what;
        const char16_t* oldPrefix;
        const char16_t* newPrefix;
        std::uint32_t flags;
        const char16_t* names;
        const char16_t* groupMembers;
        const char16_t* firstMemberScriptStart;
    };
    const Case cases[] = {
        {"scripts left alone", u"G", u"H", 0x04, u"H,H A,H B", u"H A,H B", u"parameter('g b')"},
        {"only the group", u"G", u"H", 0x08, u"H", u"", nullptr},
        {"prefixes equal but for case", u"G", u"g", 0, u"G,G A,G B", u"G A,G B", u"parameter('g b')"},
        {"no prefixes", nullptr, nullptr, 0, u"G,G A,G B", u"G A,G B", u"parameter('g b')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<CParameterCollection> source = componentGroup();
        Ptr<CParameterCollection> target(CParameterCollection::newInstance());
        copyGroup(*target, *source, u"G", c.oldPrefix, c.newPrefix, c.flags);
        EXPECT_EQ(namesOf(*target), c.names);
        const char16_t* group = target->get(0u)->getName();
        EXPECT_EQ(storedMembersOf(*target, group), c.groupMembers);
        if (c.firstMemberScriptStart != nullptr) {
            const std::u16string script =
                shownText(parameterOf(*target, target->get(1u)->getName())->getValidationScript());
            EXPECT_EQ(script.substr(0, std::u16string(c.firstMemberScriptStart).size()), c.firstMemberScriptStart);
        }
    }
}

TEST(ParameterGroupCopy, NewNamesFollowThePrefixOrTheParentGroups) {
    Ptr<CParameterCollection> source(CParameterCollection::newInstance());
    for (const char16_t* name : {u"Settings", u"Settings Size", u"Settings Size Unit", u"Other", u"SettingsX"}) {
        source->declare(name);
    }
    parameterOf(*source, u"Settings")->addMember(u"Settings Size");
    parameterOf(*source, u"Settings")->addMember(u"Other");
    parameterOf(*source, u"Settings")->addMember(u"SettingsX");
    parameterOf(*source, u"Settings Size")->addMember(u"Settings Size Unit");
    Ptr<CParameterCollection> target(CParameterCollection::newInstance());
    copyGroup(*target, *source, u"settings", u"Settings", u"Copy", 0);
    EXPECT_EQ(namesOf(*target), u"Copy,Copy Size,Copy Size Unit,Copy Other,Copy SettingsX");
    EXPECT_EQ(storedMembersOf(*target, u"Copy"), u"Copy Size,Copy Other,Copy SettingsX");
    EXPECT_EQ(storedMembersOf(*target, u"Copy Size"), u"Copy Size Unit");
}

TEST(ParameterGroupCopy, AnExistingTargetIsOverwrittenUnlessOnlyPlaceholdersMayBe) {
    struct Case {
        const char* what;
        std::uint32_t flags;
        const char16_t* existingType;
        bool overwritten;
        const char16_t* members;
    };
    // A kept target keeps its list and the new members follow; an overwritten one takes back only the
    // former members it shows, and "H Kept", which the target does not hold, is not one of them.
    const Case cases[] = {
        {"overwritten", 0, u"LongType", true, u"H A,H B"},
        {"kept", 0x10, u"LongType", false, u"H Kept,H A,H B"},
        {"a placeholder is overwritten", 0x10, u"PromotedGroupMemberType", true, u"H A,H B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<CParameterCollection> source = componentGroup();
        Ptr<CParameterCollection> target(CParameterCollection::newInstance());
        target->declare(u"H A");
        target->declare(u"H")->setType(c.existingType);
        parameterOf(*target, u"H")->setValue(u"before");
        parameterOf(*target, u"H")->addMember(u"H Kept");
        copyGroup(*target, *source, u"G", u"G", u"H", c.flags);
        EXPECT_EQ(valueOf(*target, u"H"), c.overwritten ? u"" : u"before");
        EXPECT_EQ(shownText(parameterOf(*target, u"H")->getType()), c.overwritten ? u"StringType" : c.existingType);
        EXPECT_EQ(storedMembersOf(*target, u"H"), c.members);
        EXPECT_EQ(promotedFrom(*target, u"H"), u"G");
    }
}

TEST(ParameterGroupCopy, SourceMembersBecomePlaceholdersOrGo) {
    Ptr<CParameterCollection> source = componentGroup();
    parameterOf(*source, u"G B")->setFlags(CParameter::FLAG_VISIBLE | CParameter::FLAG_REQUIRED);
    Ptr<CParameterCollection> target(CParameterCollection::newInstance());
    copyGroup(*target, *source, u"G", u"G", u"H", 0x20);
    EXPECT_EQ(namesOf(*source), u"Other,G,G A,G B");
    CParameter* placeholder = parameterOf(*source, u"G B");
    EXPECT_EQ(shownText(placeholder->getType()), u"PromotedGroupMemberType");
    EXPECT_EQ(valueOf(*source, u"G B"), u"H B");
    EXPECT_EQ(placeholder->getFlags(), CParameter::FLAG_REQUIRED);
    const char16_t* script = parameterOf(*source, u"G A")->getValidationScript();
    EXPECT_EQ(std::u16string(script != nullptr ? script : u""), u"");
    EXPECT_EQ(shownText(parameterOf(*source, u"G")->getType()), u"StringType");

    Ptr<CParameterCollection> removed = componentGroup();
    Ptr<CParameterCollection> target2(CParameterCollection::newInstance());
    copyGroup(*target2, *removed, u"G", u"G", u"H", 0x21);
    EXPECT_EQ(namesOf(*removed), u"Other,G");
    EXPECT_EQ(storedMembersOf(*removed, u"G"), u"");
}

TEST(ParameterGroupCopy, TakingAPromotionBackPopsRecordsAndRemovesPlaceholders) {
    Ptr<CParameterCollection> component = componentGroup();
    Ptr<CParameterCollection> protocol(CParameterCollection::newInstance());
    copyGroup(*protocol, *component, u"G", u"G", u"H", 0x20);
    // A placeholder of an earlier promotion that the protocol no longer holds.
    component->declare(u"G Old")->setType(u"PromotedGroupMemberType");
    parameterOf(*component, u"G")->addMember(u"G Old");
    parameterOf(*protocol, u"H A")->setValue(u"changed in the protocol");

    EXPECT_TRUE(copyGroup(*component, *protocol, u"H", u"H", u"G", 0x40));
    EXPECT_EQ(namesOf(*component), u"Other,G,G A,G B");
    EXPECT_EQ(storedMembersOf(*component, u"G"), u"G A,G B");
    EXPECT_EQ(valueOf(*component, u"G A"), u"changed in the protocol");
    EXPECT_EQ(shownText(parameterOf(*component, u"G B")->getType()), u"StringType");
    for (const char16_t* name : {u"G", u"G A", u"G B"}) {
        EXPECT_EQ(promotedFrom(*component, name), u"(none)") << std::string(name, name + 1);
    }
    EXPECT_EQ(shownText(parameterOf(*component, u"G A")->getValidationScript()),
              u"parameter('G B') == parameter(\"G B\") && Parameter('Other') && parameter ('G B')");
}

TEST(ParameterGroupCopy, AFailedExecuteLeavesTheTargetAsItWas) {
    Ptr<CParameterCollection> source = componentGroup();
    Ptr<CParameterCollection> target(CParameterCollection::newInstance());
    target->declare(u"H");
    parameterOf(*target, u"H")->setValue(u"before");
    parameterOf(*target, u"H")->addMember(u"Z");
    Ptr<kestrel::iCopyParamScratch> scratch;
    target->copyParameterGroupPrepare(source.get(), u"G", u"G", u"H", kestrel::CopyParamGroupFlags(0), scratch);
    // The source loses a member between the two steps: the copy fails at that member.
    source->remove(u"G B");
    try {
        target->copyParameterGroupExecute(scratch);
        FAIL() << "the member is missing";
    } catch (const kestrel::Exception& error) {
        EXPECT_NE(messageOf(error).find(u"Property 'G B' not found"), std::u16string::npos);
    }
    EXPECT_EQ(namesOf(*target), u"H");
    EXPECT_EQ(valueOf(*target, u"H"), u"before");
    EXPECT_EQ(storedMembersOf(*target, u"H"), u"Z");
    EXPECT_EQ(promotedFrom(*target, u"H"), u"(none)");
    EXPECT_EQ(renameRuleOf(*target, u"H"), u"(none)");
    EXPECT_EQ(namesOf(*source), u"Other,G,G A");
}

TEST(ParameterGroupCopy, TheScratchIsRequiredAndCannotBeCloned) {
    Ptr<CParameterCollection> target(CParameterCollection::newInstance());
    Ptr<kestrel::iCopyParamScratch> none;
    try {
        target->copyParameterGroupExecute(none);
        FAIL() << "no scratch";
    } catch (const kestrel::Exception& error) {
        EXPECT_NE(messageOf(error).find(u"Cannot dereference a NULL pointer"), std::u16string::npos);
    }
    Ptr<CCopyParamScratch> scratch(CCopyParamScratch::newInstance());
    try {
        scratch->clone();
        FAIL() << "cloned";
    } catch (const kestrel::Exception& error) {
        EXPECT_NE(messageOf(error).find(u"Unable to clone iCopyParamScratch"), std::u16string::npos);
    }
}

TEST(ParameterGroupCopy, AParentLinkGroupIsCopiedWithoutItsMembers) {
    struct Case {
        const char* what;
        const char16_t* newPrefix;
        const char16_t* names;
        const char16_t* members;
    };
    const Case cases[] = {
        {"renamed: no members", u"H", u"H", u""},
        {"same names: the same member names", u"G", u"G", u"G A,G B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<CParameterCollection> source = componentGroup();
        parameterOf(*source, u"G")->setType(u"LinkParentParameterType");
        Ptr<CParameterCollection> target(CParameterCollection::newInstance());
        copyGroup(*target, *source, u"G", u"G", c.newPrefix, 0);
        EXPECT_EQ(namesOf(*target), c.names);
        EXPECT_EQ(storedMembersOf(*target, c.names), c.members);
    }
}
