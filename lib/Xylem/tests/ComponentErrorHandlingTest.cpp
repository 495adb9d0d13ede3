// Tests of CComponentInfo's conversion of the stored error-handling parameters to their display form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Xylem/ComponentInfo.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "zqParser/ParameterCollection.h"
#include "ProtocolFixture.h"

namespace {

using kestrel::CComponentInfo;
using kestrel::Ptr;
using kestrel::WideString;

using xylem_test::newComponent;

// Checks how ConvertErrorHandlingParamsForUIDisplay rewrites the stored parameters OnGeneralError,
// OnDataTypeError and CustomErrorText into display parameters gathered in an "Error Handling"
// group. A test typically sets stored parameters, converts, and looks at names, values and
// metadata. The stored name, type, flags and help move into VLT_Param_Original_ metadata entries,
// and the choices also keep a map from shown text back to stored word. Components share this
// metadata and its values until one is changed, so several tests compare addresses, not only
// contents.
std::vector<std::u16string> allNames(const CComponentInfo& component) {
    std::vector<std::u16string> out;
    const kestrel::iPropertyCollection* parameters = component.getParameterValues();
    for (std::uint32_t i = 0; i < parameters->getSize(); ++i) {
        out.emplace_back(parameters->get(i)->getName());
    }
    return out;
}

std::u16string textOf(const kestrel::Value& value) {
    WideString out;
    value.getString(out);
    return out.c_str();
}

std::u16string currentValueOf(const CComponentInfo& component, const char16_t* name) {
    return textOf(component.getParameterValues()->get(name)->getValue());
}

std::u16string metaOf(const CComponentInfo& component, const char16_t* name, const char16_t* meta) {
    const kestrel::iMetaData* info = component.getParameterValues()->get(name)->findInfo();
    if (info == nullptr || info->findMetaData() == nullptr || info->findMetaData()->find(meta) == nullptr) {
        return u"<none>";
    }
    return textOf(info->findMetaData()->get(meta)->getValue());
}

// Members come back in the group's own order, which is not the order in which the parameters stand
// in the collection.
std::vector<std::u16string> membersOf(CComponentInfo& component, const char16_t* group) {
    auto* asGroup = static_cast<kestrel::iGroupParameter*>(
        component.findParameter(group)->getAs(kestrel::iGroupParameter::Tag()));
    kestrel::Array<WideString> members;
    asGroup->getMembers(members);
    std::vector<std::u16string> out;
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        out.emplace_back(members[i].c_str());
    }
    return out;
}

// The order in which the display parameters close the collection, with the group ahead of its
// members. Inside the group "On General Error" comes first instead, so the two orders are checked
// separately.
const std::vector<std::u16string> kDisplayTail = {u"Error Handling", u"On Data Type Error", u"On General Error",
                                                  u"Custom Error Text"};

// The stored parameters are declared ahead of Width and not in display order, and OnDataTypeError
// is left out. Conversion must therefore reorder the collection, keep unrelated parameters in
// front and supply what is missing.
TEST(ComponentErrorHandling, StoredParametersBecomeTheDisplayGroupAtTheEnd) {
    Ptr<CComponentInfo> component = newComponent();
    component->setParameter(u"CustomErrorText", u"TextType", 1, u"stored help", nullptr);
    component->getParameterValues()->get(u"CustomErrorText")->setValue(u"oops");
    component->setParameter(u"OnGeneralError", u"ChoiceType", 5, u"general", nullptr);
    component->getParameterValues()->get(u"OnGeneralError")->setValue(u"fail");
    component->setParameter(u"Width", u"LongType", 2, u"w", nullptr);

    component->ConvertErrorHandlingParamsForUIDisplay();
    std::vector<std::u16string> expected = {u"Width"};
    expected.insert(expected.end(), kDisplayTail.begin(), kDisplayTail.end());
    EXPECT_EQ(allNames(*component), expected);
    EXPECT_EQ(membersOf(*component, u"Error Handling"),
              (std::vector<std::u16string>{u"On General Error", u"On Data Type Error", u"Custom Error Text"}));

    const kestrel::iParameter* general = component->findParameter(u"On General Error");
    // The display parameter gets its own flags, type and help in place of the stored ones. The
    // stored flags 5 are remembered as the text "5" in the metadata while the shown parameter has
    // 2.
    EXPECT_EQ(general->getFlags(), 2);
    EXPECT_EQ(std::u16string(general->getType()), u"StringType");
    EXPECT_EQ(std::u16string(general->getHelp()),
              u"Defines the component behavior when a recoverable error occurs during processing.");
    // The stored word was "fail" in lower case, so the match ignores case.
    EXPECT_EQ(currentValueOf(*component, u"On General Error"), u"Send Data out the Fail Port");
    EXPECT_EQ(metaOf(*component, u"On General Error", u"VLT_Param_Original_Name"), u"OnGeneralError");
    EXPECT_EQ(metaOf(*component, u"On General Error", u"VLT_Param_Original_Flags"), u"5");
    EXPECT_EQ(metaOf(*component, u"On General Error", u"VLT_Param_Original_Type"), u"ChoiceType");
    EXPECT_EQ(metaOf(*component, u"On General Error", u"VLT_Param_Original_Help"), u"general");
    const kestrel::iPropertyCollection* meta =
        component->getParameterValues()->get(u"On General Error")->findInfo()->findMetaData();
    kestrel::Array<WideString> pairs;
    // Each entry reads "shown text=stored word", so the part after the equals sign is what a
    // chosen display text turns back into.
    meta->get(u"VLT_Param_Original_Value_Map")->getValue().getArray(pairs);
    ASSERT_EQ(pairs.getSize(), 3u);
    EXPECT_EQ(std::u16string(pairs[0].c_str()), u"Send Data out the Pass Port=Pass");
    EXPECT_EQ(std::u16string(pairs[2].c_str()), u"Halt Protocol Execution=Halt");
    EXPECT_NE(meta->find(u"VLT_Param_Original_LegalValues"), nullptr);
    // The legal values are the left-hand sides of the map and stand in the same order. The current
    // value must be one of these texts.
    const kestrel::Array<WideString>& legal = general->getLegalValues();
    ASSERT_EQ(legal.getSize(), 3u);
    EXPECT_EQ(std::u16string(legal[0].c_str()), u"Send Data out the Pass Port");
    EXPECT_EQ(std::u16string(legal[1].c_str()), u"Send Data out the Fail Port");
    EXPECT_EQ(std::u16string(legal[2].c_str()), u"Halt Protocol Execution");

    const kestrel::iParameter* custom = component->findParameter(u"Custom Error Text");
    EXPECT_EQ(std::u16string(custom->getHelp()),
              u"Defines an error message to generate if an error occurs during processing.");
    EXPECT_EQ(currentValueOf(*component, u"Custom Error Text"), u"oops");
    // Custom Error Text is free text: its value "oops" passes through unchanged, so it has neither
    // a map nor legal values.
    EXPECT_EQ(component->getParameterValues()->get(u"Custom Error Text")->findInfo()->findMetaData()->find(
                  u"VLT_Param_Original_Value_Map"),
              nullptr);
    EXPECT_EQ(custom->getLegalValues().getSize(), 0u);

    // Declared though it was missing.
    EXPECT_EQ(std::u16string(component->findParameter(u"On Data Type Error")->getHelp()),
              u"Defines the component behavior when an expected data type is not found during processing.");
    // With no stored value to translate, the choice starts as halting.
    EXPECT_EQ(currentValueOf(*component, u"On Data Type Error"), u"Halt Protocol Execution");
    const kestrel::iParameter* group = component->findParameter(u"Error Handling");
    EXPECT_EQ(std::u16string(group->getType()), u"GroupType");
    EXPECT_EQ(std::u16string(group->getHelp()), u"Parameters to control error handling behavior.");
    EXPECT_EQ(group->getFlags(), 2);
}

TEST(ComponentErrorHandling, ApplyingTwiceChangesNothing) {
    Ptr<CComponentInfo> component = newComponent();
    component->setParameter(u"OnDataTypeError", u"ChoiceType", 1, nullptr, nullptr);
    component->getParameterValues()->get(u"OnDataTypeError")->setValue(u"Pass");
    component->ConvertErrorHandlingParamsForUIDisplay();
    // Added once the display parameters are already there. After the second conversion it must
    // stand before them, so the conversion moves the display group to the end again even when
    // there is nothing left to convert.
    component->setParameter(u"Later", u"StringType", 2, nullptr, nullptr);
    component->ConvertErrorHandlingParamsForUIDisplay();
    std::vector<std::u16string> expected = {u"Later"};
    expected.insert(expected.end(), kDisplayTail.begin(), kDisplayTail.end());
    EXPECT_EQ(allNames(*component), expected);
    EXPECT_EQ(currentValueOf(*component, u"On Data Type Error"), u"Send Data out the Pass Port");
    // A second pass that treated the display parameter as a stored one would remember its type
    // StringType here and lose ChoiceType for good.
    EXPECT_EQ(metaOf(*component, u"On Data Type Error", u"VLT_Param_Original_Type"), u"ChoiceType");
    // The members must not be added to the group again, which would give six instead of three.
    EXPECT_EQ(membersOf(*component, u"Error Handling").size(), 3u);
}

// Words match regardless of case but only as a whole, so "Passing" is not taken for "Pass". Empty
// or unknown text falls back to halting.
TEST(ComponentErrorHandling, StoredValuesMapToDisplayTexts) {
    const std::pair<const char16_t*, std::u16string> cases[] = {
        {u"Pass", u"Send Data out the Pass Port"}, {u"PASS", u"Send Data out the Pass Port"},
        {u"fail", u"Send Data out the Fail Port"}, {u"Halt", u"Halt Protocol Execution"},
        {u"halt", u"Halt Protocol Execution"},     {u"", u"Halt Protocol Execution"},
        {u"Passing", u"Halt Protocol Execution"},
    };
    for (const auto& [stored, shown] : cases) {
        Ptr<CComponentInfo> component = newComponent();
        component->setParameter(u"OnGeneralError", u"ChoiceType", 1, nullptr, nullptr);
        component->getParameterValues()->get(u"OnGeneralError")->setValue(stored);
        component->ConvertErrorHandlingParamsForUIDisplay();
        EXPECT_EQ(currentValueOf(*component, u"On General Error"), shown);
    }
}

// Every choice of every component reads one map back to the stored words (and one value of each
// remembered text); a map changed on one of them is that one's own from then on.
TEST(ComponentErrorHandling, TheChoicesShareOneMapUntilOneIsChanged) {
    // Neither component has any stored parameters, so the sharing also covers choices that the
    // conversion declares by itself.
    Ptr<CComponentInfo> first = newComponent();
    Ptr<CComponentInfo> second = newComponent();
    first->ConvertErrorHandlingParamsForUIDisplay();
    second->ConvertErrorHandlingParamsForUIDisplay();
    const auto mapOf = [](CComponentInfo& component, const char16_t* name) -> kestrel::iProperty* {
        return component.getParameterValues()->get(name)->getInfo()->getMetaData()->get(
            u"VLT_Param_Original_Value_Map");
    };
    // Addresses are compared because equal contents would not prove sharing. It is the value's
    // address that counts, not that of the property holding it.
    const kestrel::Value* shared = &mapOf(*first, u"On General Error")->getValue();
    EXPECT_EQ(&mapOf(*first, u"On Data Type Error")->getValue(), shared);
    EXPECT_EQ(&mapOf(*second, u"On General Error")->getValue(), shared);
    const auto nameOf = [](CComponentInfo& component) -> const kestrel::Value* {
        return &component.getParameterValues()->get(u"On General Error")->findInfo()->findMetaData()->get(
            u"VLT_Param_Original_Name")->getValue();
    };
    EXPECT_EQ(nameOf(*first), nameOf(*second)) << "the remembered texts are shared as well";

    kestrel::StringValue entry(u"Ignore=Skip");
    // Appending must first give this one property a copy of the map. Changing the shared value in
    // place would add the entry to the choices of both components.
    mapOf(*second, u"On General Error")->appendValue(entry);
    kestrel::Array<WideString> pairs;
    mapOf(*second, u"On General Error")->getValue().getArray(pairs);
    EXPECT_EQ(pairs.getSize(), 4u);
    mapOf(*first, u"On General Error")->getValue().getArray(pairs);
    // The array still held four texts from the call before, so a count of three also shows that
    // getArray replaces its contents.
    EXPECT_EQ(pairs.getSize(), 3u);
    // The copy is made per property: the other choice of the very same component still uses the
    // shared map.
    EXPECT_EQ(&mapOf(*second, u"On Data Type Error")->getValue(), shared);
}

// Components of a kind remember one stored form: their display parameters share one metadata list
// until one is changed; a parameter with metadata of its own keeps it beside what it remembers.
TEST(ComponentErrorHandling, ComponentsOfAKindShareTheRememberedFormUntilOneChangesIt) {
    // Returns the list's address for comparison and goes through the find calls, which only look.
    // The change further down goes through getInfo and getMetaData instead.
    const auto listOf = [](const CComponentInfo& component, const char16_t* name) {
        return component.getParameterValues()->get(name)->findInfo()->findMetaData();
    };
    Ptr<CComponentInfo> first = newComponent();
    Ptr<CComponentInfo> second = newComponent();
    Ptr<CComponentInfo> other = newComponent();
    Ptr<CComponentInfo> annotated = newComponent();
    for (CComponentInfo* component : {first.get(), second.get(), other.get(), annotated.get()}) {
        // other differs from the rest in its help text alone. Help is part of what is remembered,
        // so this must be enough to give it a separate list.
        component->setParameter(u"OnGeneralError", u"ChoiceType", 5,
                                component == other.get() ? u"other help" : u"general", nullptr);
    }
    // Added before the conversion, so the entry belongs to the stored parameter and has to be
    // carried over to the display one.
    annotated->getParameterValues()->get(u"OnGeneralError")->getInfo()->getMetaData()->define(u"Note", u"kept", 0);
    for (CComponentInfo* component : {first.get(), second.get(), other.get(), annotated.get()}) {
        component->ConvertErrorHandlingParamsForUIDisplay();
    }
    EXPECT_EQ(listOf(*first, u"On General Error"), listOf(*second, u"On General Error"));
    // OnDataTypeError was never set on these components, so they share the list for the declared
    // form as well.
    EXPECT_EQ(listOf(*first, u"On Data Type Error"), listOf(*second, u"On Data Type Error"));
    // Sharing goes across components for the same parameter, not across parameters: each list
    // remembers a different original name.
    EXPECT_NE(listOf(*first, u"On General Error"), listOf(*first, u"On Data Type Error"));
    EXPECT_NE(listOf(*first, u"On General Error"), listOf(*other, u"On General Error"));
    EXPECT_EQ(metaOf(*other, u"On General Error", u"VLT_Param_Original_Help"), u"other help");
    EXPECT_EQ(metaOf(*annotated, u"On General Error", u"Note"), u"kept");
    EXPECT_EQ(metaOf(*annotated, u"On General Error", u"VLT_Param_Original_Name"), u"OnGeneralError");

    // A copy of the parameters shares what they share.
    Ptr<CComponentInfo> copy = newComponent();
    // Copied before second is changed, so first, second and copy all use one list at this point.
    copy->getParameterValues()->assignFrom(first->getParameterValues(), true);
    EXPECT_EQ(listOf(*copy, u"On General Error"), listOf(*first, u"On General Error"));

    // Asking for a list to change must detach second from the shared one. Removing the entry in
    // place would make the help text vanish from first and copy too, which the checks below rule
    // out.
    second->getParameterValues()->get(u"On General Error")->getInfo()->getMetaData()->remove(
        u"VLT_Param_Original_Help");
    EXPECT_EQ(metaOf(*second, u"On General Error", u"VLT_Param_Original_Help"), u"<none>");
    EXPECT_EQ(metaOf(*first, u"On General Error", u"VLT_Param_Original_Help"), u"general");
    EXPECT_EQ(metaOf(*copy, u"On General Error", u"VLT_Param_Original_Help"), u"general");
}

}  // namespace
