// Tests of CComponentInfo's parameter editing, output class tags and output properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Xylem/ComponentInfo.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ParameterCollection.h"
#include "ProtocolFixture.h"

namespace {

using kestrel::CComponentInfo;
using kestrel::Ptr;
using kestrel::WideString;

using xylem_test::newComponent;

// Copies the names into standard strings, so that they compare with the expected ones by text,
// case included.
std::vector<std::u16string> namesOf(const kestrel::Array<WideString>& names) {
    std::vector<std::u16string> out;
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        out.emplace_back(names[i].c_str());
    }
    return out;
}

std::vector<std::u16string> parameterNames(const CComponentInfo& component) {
    kestrel::Array<WideString> names;
    component.getParameterNames(names);
    return namesOf(names);
}

// Declares a group and then its members. A member is a parameter of its own that the group knows
// by name, so it takes two steps: setParameter declares it and addMember ties it to the group.
void addMembers(CComponentInfo& component, const char16_t* group, const std::vector<const char16_t*>& members) {
    component.setParameter(group, u"GroupType", 2, nullptr, nullptr);
    auto* parameter = component.findParameter(group);
    // The parameter was declared with GroupType just above and is expected to offer the group
    // interface, as the loop uses the pointer at once.
    auto* asGroup = static_cast<kestrel::iGroupParameter*>(parameter->getAs(kestrel::iGroupParameter::Tag()));
    for (const char16_t* member : members) {
        component.setParameter(member, u"StringType", 2, nullptr, nullptr);
        asGroup->addMember(member);
    }
}

// A second setParameter with a known name changes the declaration in place. Flags, type, help and
// guid are overwritten and the same object comes back, while the value 7 survives the change from
// LongType to StringType.
TEST(ComponentParameters, SetParameterDeclaresOnceAndKeepsTheValue) {
    Ptr<CComponentInfo> component = newComponent();
    kestrel::iParameter* made = component->setParameter(u"Width", u"LongType", 3, u"help", u"{G}");
    component->getParameterValues()->get(u"Width")->setValue(u"7");
    kestrel::iParameter* again = component->setParameter(u"Width", u"StringType", 8, u"other", u"{H}");
    EXPECT_EQ(made, again);
    EXPECT_EQ(again->getFlags(), 8);
    EXPECT_EQ(std::u16string(again->getType()), u"StringType");
    EXPECT_EQ(std::u16string(again->getHelp()), u"other");
    EXPECT_EQ(std::u16string(again->getGuid()), u"{H}");
    WideString value;
    component->getParameterValues()->get(u"Width")->getValue().getString(value);
    EXPECT_EQ(std::u16string(value.c_str()), u"7");
    EXPECT_EQ(parameterNames(*component), std::vector<std::u16string>{u"Width"});
}

TEST(ComponentParameters, FindAndDelete) {
    Ptr<CComponentInfo> component = newComponent();
    EXPECT_EQ(component->findParameter(u"Missing"), nullptr);
    // The cast selects the const form of findParameter, which has to answer null for a missing
    // name as well.
    EXPECT_EQ(static_cast<const CComponentInfo&>(*component).findParameter(u"Missing"), nullptr);
    component->setParameter(u"A", u"StringType", 2, nullptr, nullptr);
    component->setParameter(u"B", u"StringType", 2, nullptr, nullptr);
    EXPECT_NE(component->findParameter(u"A"), nullptr);
    component->deleteParameter(u"A");
    // Deleting a name that is not there is allowed and changes nothing.
    component->deleteParameter(u"Missing");
    EXPECT_EQ(component->findParameter(u"A"), nullptr);
    EXPECT_EQ(parameterNames(*component), std::vector<std::u16string>{u"B"});
    kestrel::Array<WideString> data;
    component->getDataParameterNames(data);
    // B was declared with a type and so is not a data parameter, and deleting A leaves no data
    // parameter behind.
    EXPECT_EQ(data.getSize(), 0u);
}

// A member follows its group's new name if it starts with the old name and a space, whatever the
// case: "series x" becomes "Row x". "Series2" belongs to the group too but has no space after the
// name, so it keeps its own.
TEST(ComponentParameters, RenameGroupRenamesItsMembers) {
    Ptr<CComponentInfo> component = newComponent();
    addMembers(*component, u"Series", {u"Series 1", u"series x", u"Series2"});
    component->renameParameter(u"Series", u"Row");
    EXPECT_EQ(parameterNames(*component),
              (std::vector<std::u16string>{u"Row", u"Row 1", u"Row x", u"Series2"}));
}

TEST(ComponentParameters, RenameCases) {
    struct Case {
        const char16_t* from;
        const char16_t* to;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"Name", u"NAME", u"NAME"},    // differs in case only: renamed
        {u"Name", u"Name", u"Name"},    // identical: nothing
        {u"Other", u"New", u"Name"},    // missing old name: nothing
        {nullptr, nullptr, u"Name"},
    };
    // Each row starts from a fresh component with the one parameter Name, so a Name in the result
    // means that nothing was renamed. The names are compared with their case, or the first row
    // could not tell NAME from Name.
    for (const Case& c : cases) {
        Ptr<CComponentInfo> component = newComponent();
        component->setParameter(u"Name", u"StringType", 2, nullptr, nullptr);
        component->renameParameter(c.from, c.to);
        EXPECT_EQ(parameterNames(*component), std::vector<std::u16string>{c.expected});
    }
}

// A lookup cuts the output name at the # and ignores case, so a tag stored as "pass" is found as
// "Pass#2" and "PASS#2". Storing does not cut, so callers have to set a tag under the bare output
// name if it is to be found.
TEST(ComponentParameters, OutputClassTagKeys) {
    Ptr<CComponentInfo> component = newComponent();
    const kestrel::ClassTag tag(kestrel::kComponentInfoClassTag);
    component->setOutputClassTag(u"pass", tag);
    EXPECT_TRUE(component->hasOutputClassTag(u"Pass#2"));
    EXPECT_EQ(component->getOutputClassTag(u"PASS#2"), tag);
    // Nothing stands before the #, so there is no output name to match.
    EXPECT_FALSE(component->hasOutputClassTag(u"#1"));
    component->setOutputClassTag(u"Fail#2", tag);
    EXPECT_FALSE(component->hasOutputClassTag(u"Fail#2"));  // stored whole, looked up as Fail
    // Removing cuts the name as a lookup does, so "Pass#9" takes away the tag stored as "pass".
    component->removeOutputClassTag(u"Pass#9");
    EXPECT_FALSE(component->hasOutputClassTag(u"pass"));
    // The tag is already gone; removing it again must not fail.
    component->removeOutputClassTag(u"Pass");
}

TEST(ComponentParameters, MissingOutputClassTagFails) {
    Ptr<CComponentInfo> component = newComponent();
    try {
        component->getOutputClassTag(u"Fail#3");
        FAIL() << "no exception";
    } catch (const kestrel::Exception& e) {
        // The count is asserted first because the second message is read right after. Message 0
        // names the output without its #3, and message 1 is searched just for the name of the
        // failing method.
        ASSERT_EQ(e.getMessageTotal(), 2u);
        EXPECT_EQ(std::u16string(e.getErrorMessage(0)), u"Unable to find output 'Fail'");
        EXPECT_NE(std::u16string(e.getErrorMessage(1)).find(u"getOutputClassTag"), std::u16string::npos);
    }
}

TEST(ComponentParameters, CopiesKeepOutputClassTags) {
    Ptr<CComponentInfo> component = newComponent();
    component->setOutputClassTag(u"Pass", kestrel::ClassTag(kestrel::kComponentInfoClassTag));
    // This goes through the copy constructor, so tags left out there would show up here as
    // missing.
    const CComponentInfo copy(*component);
    EXPECT_TRUE(copy.hasOutputClassTag(u"Pass"));
}

TEST(ComponentParameters, OutputPropertiesAreParameters) {
    Ptr<CComponentInfo> component = newComponent();
    // The string starts with a text of its own to show that a failed search leaves the caller's
    // value alone.
    WideString text(u"kept");
    EXPECT_FALSE(component->findOutputProperty(u"Pass", u"Color", text));
    EXPECT_EQ(std::u16string(text.c_str()), u"kept");
    component->setOutputProperty(u"Pass", u"Color", u"Red");
    // The second call overwrites the first. One parameter holds the value, named by the output, a
    // bar and the property: Pass|Color.
    component->setOutputProperty(u"Pass", u"Color", u"Blue");
    EXPECT_TRUE(component->findOutputProperty(u"Pass", u"Color", text));
    EXPECT_EQ(std::u16string(text.c_str()), u"Blue");
    // Declared with neither help nor type, the parameter library counts it as a data parameter.
    kestrel::Array<WideString> data;
    component->getDataParameterNames(data);
    EXPECT_EQ(namesOf(data), std::vector<std::u16string>{u"Pass|Color"});
    component->removeOutputProperty(u"Pass", u"Color");
    // The second removal finds nothing and has to pass quietly.
    component->removeOutputProperty(u"Pass", u"Color");
    EXPECT_FALSE(component->findOutputProperty(u"Pass", u"Color", text));
}

// The reset drops SubProtocolModified and OriginalPackage, leaves other parameters such as Kept,
// and declares Registrant with the given text as its value. Type and help are checked too, since
// the parameter did not exist before the call.
TEST(ComponentParameters, ResetForPackages) {
    Ptr<CComponentInfo> component = newComponent();
    component->setParameter(u"SubProtocolModified", u"StringType", 2, nullptr, nullptr);
    component->setParameter(u"OriginalPackage", u"StringType", 2, nullptr, nullptr);
    component->setParameter(u"Kept", u"StringType", 2, nullptr, nullptr);
    component->resetComponentInfoForPackages(u"Someone");
    EXPECT_EQ(parameterNames(*component), (std::vector<std::u16string>{u"Kept", u"Registrant"}));
    const kestrel::iParameter* registrant = component->findParameter(u"Registrant");
    EXPECT_EQ(std::u16string(registrant->getType()), u"StringType");
    EXPECT_EQ(std::u16string(registrant->getHelp()), u"Registrant");
    WideString value;
    component->getParameterValues()->get(u"Registrant")->getValue().getString(value);
    EXPECT_EQ(std::u16string(value.c_str()), u"Someone");
}

// These static checks need no component. The rows mix upper and lower case, use near misses, and
// pass null, which has to answer false and not fail.
TEST(ComponentParameters, Classifications) {
    EXPECT_TRUE(CComponentInfo::isOptionalComponentParameter(u"reinitialize for each DATA"));
    EXPECT_FALSE(CComponentInfo::isOptionalComponentParameter(nullptr));
    EXPECT_TRUE(CComponentInfo::isStructuredType(u"x", u"formattype"));
    // Either argument can decide: here the name is enough and the type is null, while in the line
    // before the type was enough and the name was "x".
    EXPECT_TRUE(CComponentInfo::isStructuredType(u"protocol sticky notes", nullptr));
    EXPECT_FALSE(CComponentInfo::isStructuredType(nullptr, u"StringType"));
    // The type needs the colon with something after the prefix in this form; the bare
    // "CustomComplexType" in the next line does not count.
    EXPECT_TRUE(CComponentInfo::isCustomComplexParamType(u"customcomplextype:Table"));
    EXPECT_FALSE(CComponentInfo::isCustomComplexParamType(u"CustomComplexType"));
    EXPECT_FALSE(CComponentInfo::isCustomComplexParamType(nullptr));
    EXPECT_TRUE(CComponentInfo::isPromoteWithGUIDType(u"PropertyPreviewType"));
    EXPECT_FALSE(CComponentInfo::isPromoteWithGUIDType(u"FilterType"));
    EXPECT_FALSE(CComponentInfo::isInfrastructureParam(nullptr));
}

// Dependents are picked by the group's name plus a space, ignoring case, and the suffix is what
// follows the space: "table b" gives "b". "Tablet" is a member of the group but is left out, as no
// space follows "Table".
TEST(ComponentParameters, CustomComplexDependents) {
    Ptr<CComponentInfo> component = newComponent();
    addMembers(*component, u"Table", {u"Table A", u"Tablet", u"table b"});
    kestrel::Array<WideString> dependents;
    kestrel::Array<WideString> suffixes;
    // An old entry is put in first to show that the call empties the array and does not append to
    // it.
    suffixes.add(WideString(u"stale"));
    CComponentInfo::getCustomComplexParamDependents(component->findParameter(u"Table"), dependents, &suffixes);
    EXPECT_EQ(namesOf(dependents), (std::vector<std::u16string>{u"Table A", u"table b"}));
    EXPECT_EQ(namesOf(suffixes), (std::vector<std::u16string>{u"A", u"b"}));
    // A null parameter is accepted and empties both arrays, which still hold the two results from
    // the call before.
    CComponentInfo::getCustomComplexParamDependents(nullptr, dependents, &suffixes);
    EXPECT_EQ(dependents.getSize() + suffixes.getSize(), 0u);
}

}  // namespace
