// Tests of CComponentInfo's checks of required, legal and valid parameter values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Xylem/ComponentInfo.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqParser/ParameterCollection.h"

namespace {

using kestrel::Array;
using kestrel::CComponentInfo;
using kestrel::Ptr;
using kestrel::StringArrayValue;
using kestrel::StringValue;
using kestrel::WideString;
using kestrel::test::wideTexts;

constexpr int kRequired = 1;
constexpr int kVisible = 2;

Ptr<CComponentInfo> newComponent() {
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    Ptr<CComponentInfo> component(CComponentInfo::newInstance());
    component->setName(u"Comp");
    return component;
}

kestrel::iParameter* addParameter(CComponentInfo& component, const char16_t* name, int flags,
                                  const std::vector<const char16_t*>& legal = {}) {
    kestrel::iParameter* parameter = component.setParameter(name, u"StringType", flags, nullptr, nullptr);
    if (!legal.empty()) {
        Array<WideString> values;
        for (const char16_t* value : legal) {
            values.add(WideString(value));
        }
        parameter->setLegalValues(values);
        parameter->setLegalValuesAreEnforced(true);
    }
    return parameter;
}

std::vector<std::u16string> texts(const Array<WideString>& array) {
    std::vector<std::u16string> out;
    for (std::uint32_t i = 0; i < array.getSize(); ++i) {
        out.emplace_back(array[i].c_str());
    }
    return out;
}

struct ValueCase {
    const char* what;
    const char16_t* name;
    int flags;
    std::vector<const char16_t*> legal;
    bool checkRequired;
    const kestrel::Value* value;
    bool passes;
    std::vector<std::u16string> messages;
};

TEST(ParameterChecks, CheckParameterValueByName) {
    const StringValue empty(u"");
    const StringValue space(u" ");
    const StringValue illegal(u"c");
    const StringArrayValue twoEmpty(wideTexts({u"", u""}));
    const std::vector<ValueCase> cases = {
        {"required and empty", u"Req", kRequired | kVisible, {}, true, &empty, false,
         {u"Comp:  Required Parameter: \"Req\" has no value"}},
        {"two empty elements are empty", u"Req", kRequired, {}, true, &twoEmpty, false,
         {u"Comp:  Required Parameter: \"Req\" has no value"}},
        {"a space is a value", u"Req", kRequired, {}, true, &space, true, {}},
        {"not required", u"Opt", kVisible, {}, true, &empty, true, {}},
        {"outside the legal values", u"Choice", kVisible, {u"a", u"b"}, true, &illegal, false,
         {u"Comp:  Parameter: \"Choice\" value \"c\" is not in the valid set"}},
        {"Output is not held to its legal values", u"oUTPUT", kVisible, {u"a"}, true, &illegal, true, {}},
        {"without the required test the legality is still tested", u"Choice", kRequired, {u"a"}, false, &illegal,
         false, {u"Comp:  Parameter: \"Choice\" value \"c\" is not in the valid set"}},
    };
    for (const ValueCase& row : cases) {
        SCOPED_TRACE(row.what);
        Ptr<CComponentInfo> component = newComponent();
        addParameter(*component, row.name, row.flags, row.legal);
        Array<WideString> messages;
        messages.add(WideString(u"earlier"));
        EXPECT_EQ(component->checkParameterValue(row.name, true, row.checkRequired, *row.value, messages), row.passes);
        std::vector<std::u16string> expected{u"earlier"};
        expected.insert(expected.end(), row.messages.begin(), row.messages.end());
        EXPECT_EQ(texts(messages), expected);
    }
}

TEST(ParameterChecks, AMissingNameAppendsOneMessage) {
    Ptr<CComponentInfo> component = newComponent();
    Array<WideString> messages;
    EXPECT_FALSE(component->checkParameterValue(u"Nope", true, true, StringValue(u"x"), messages));
    EXPECT_EQ(texts(messages), std::vector<std::u16string>{u"Comp:  Parameter: \"Nope\" was not found"});
}

TEST(ParameterChecks, AScriptOfItsOwnExemptsTheParameter) {
    Ptr<CComponentInfo> component = newComponent();
    addParameter(*component, u"Req", kRequired | kVisible)->setValidationScript(u"true");
    Array<WideString> messages;
    EXPECT_TRUE(component->checkParameterValue(u"Req", true, true, StringValue(u""), messages));
    EXPECT_FALSE(component->checkRequiredParameters());
}

TEST(ParameterChecks, CheckRequiredParametersFindsAnEmptyRequiredOne) {
    Ptr<CComponentInfo> component = newComponent();
    addParameter(*component, u"Opt", kVisible);
    addParameter(*component, u"Req", kRequired);
    component->getParameterValues()->get(u"Req")->setValue(u"set");
    EXPECT_FALSE(component->checkRequiredParameters());
    component->getParameterValues()->get(u"Req")->setValue(StringArrayValue(wideTexts({u"", u""})));
    EXPECT_TRUE(component->checkRequiredParameters());
}

TEST(ParameterChecks, AFailingParameterEndsTheWalk) {
    Ptr<CComponentInfo> component = newComponent();
    addParameter(*component, u"Good", kRequired)->setHelp(u"");
    component->getParameterValues()->get(u"Good")->setValue(u"x");
    addParameter(*component, u"First", kRequired);
    addParameter(*component, u"Second", kRequired);
    Array<WideString> messages;
    EXPECT_FALSE(component->checkParameters(true, true, messages, nullptr));
    EXPECT_EQ(texts(messages), std::vector<std::u16string>{u"Comp:  Required Parameter: \"First\" has no value"});
    Array<WideString> none;
    EXPECT_TRUE(component->checkParameters(true, false, none, nullptr));
    EXPECT_EQ(none.getSize(), 0u);
}

}  // namespace
