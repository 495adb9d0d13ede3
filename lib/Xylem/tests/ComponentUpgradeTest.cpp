// Tests of CComponentInfo::upgradeComponent: what is carried over from the component as it was.
#include <gtest/gtest.h>

#include <string>

#include "Xylem/ComponentInfo.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqParser/ParameterCollection.h"
#include "ProtocolFixture.h"

namespace {

using kestrel::CComponentInfo;
using kestrel::Ptr;
using kestrel::WideString;

using xylem_test::kHidden;
using xylem_test::kVisible;
using xylem_test::typeOf;
using xylem_test::valueOf;

// A component "Comp" of the class.
Ptr<CComponentInfo> newSampleComponent(const char* className = "Veltrane.Sample") {
    // The fixture gives every component the name "Comp", so only the class name can set two
    // components apart before their parameters are added.
    Ptr<CComponentInfo> component = xylem_test::newComponent(u"Comp");
    component->setClassName(className);
    return component;
}

// The parameter has to be declared before its value is set, because the value is reached through
// the entry that get returns for that name. The help text acts as a marker: the new component's
// parameters say "new", so a help of "old" after an upgrade proves that the old parameter itself
// was taken and not just its value.
void addWithHelp(CComponentInfo& component, const char16_t* name, const char16_t* type, const char16_t* value,
         const char16_t* help = u"new", int flags = kVisible) {
    component.setParameter(name, type, flags, help, nullptr);
    component.getParameterValues()->get(name)->setValue(value);
}

// The result of findParameter is used unchecked, so the named parameter must exist in the
// component.
std::u16string helpOf(CComponentInfo& component, const char16_t* name) {
    return component.findParameter(name)->getHelp();
}

// One parameter "P" as the old and the new component declare it. The old value is expected to
// arrive in every row; the rows differ in whether the new declaration survives around it.
struct TakeCase {
    const char* what;
    const char16_t* oldType;
    const char16_t* oldValue;
    const char16_t* newType;
    bool whole;  // the help of the old parameter comes along with its value
};

TEST(ComponentUpgrade, ValueOrWholeParameter) {
    // Two pairs of rows show what decides. StringType to ExpressionType takes the whole parameter
    // for "x + 1" but only the value when the old one is empty. StringType to LongType keeps the
    // new LongType and just receives "5". The token row also shows that spaces around $(Root)
    // neither prevent the replacement nor get trimmed from the value.
    const TakeCase cases[] = {
        {"plain text gives its value only", u"StringType", u"text", u"StringType", false},
        {"a global token replaces the parameter", u"StringType", u"  $(Root) ", u"StringType", true},
        {"a password is always whole", u"PasswordType", u"", u"PasswordType", true},
        {"an immutable type involved", u"StringType", u"x + 1", u"ExpressionType", true},
        {"an immutable type with an empty value", u"StringType", u"", u"ExpressionType", false},
        {"differing mutable types", u"StringType", u"5", u"LongType", false},
        {"custom complex", u"CustomComplexType:Range", u"1", u"CustomComplexType:Range", true},
    };
    for (const TakeCase& row : cases) {
        SCOPED_TRACE(row.what);
        Ptr<CComponentInfo> previous = newSampleComponent();
        addWithHelp(*previous, u"P", row.oldType, row.oldValue, u"old");
        Ptr<CComponentInfo> fresh = newSampleComponent();
        // "default" equals none of the old values, so finding the old value afterwards, even an
        // empty one, means the upgrade wrote it.
        addWithHelp(*fresh, u"P", row.newType, u"default");
        ASSERT_TRUE(fresh->upgradeComponent(previous.get(), 0));
        EXPECT_EQ(valueOf(*fresh, u"P"), std::u16string(row.oldValue));
        // Where both types are the same, as in the password row, the type check below cannot tell
        // a replaced parameter from a kept one; the help text can.
        EXPECT_EQ(helpOf(*fresh, u"P"), row.whole ? u"old" : u"new");
        EXPECT_EQ(typeOf(*fresh, u"P"), row.whole ? row.oldType : row.newType);
    }
}

TEST(ComponentUpgrade, ClassNamesAndTheSubprotocolGuard) {
    // The class name differs from the new component's in letter case only, and the upgrade is
    // still expected to accept it.
    Ptr<CComponentInfo> previous = newSampleComponent("veltrane.SAMPLE");
    addWithHelp(*previous, u"P", u"StringType", u"old");
    Ptr<CComponentInfo> fresh = newSampleComponent();
    addWithHelp(*fresh, u"P", u"StringType", u"new");
    EXPECT_TRUE(fresh->upgradeComponent(previous.get(), 2));
    EXPECT_EQ(valueOf(*fresh, u"P"), u"old");

    // A different class is refused with the same flags. The component upgraded above is used
    // again, so P must still read "old" and not "other".
    Ptr<CComponentInfo> other = newSampleComponent("Veltrane.Other");
    addWithHelp(*other, u"P", u"StringType", u"other");
    EXPECT_FALSE(fresh->upgradeComponent(other.get(), 2));
    EXPECT_EQ(valueOf(*fresh, u"P"), u"old");

    // Here the receiving component carries VLT_ComponentGUID. The call has to return false and
    // leave P at "new", so a refusal comes before any value is copied.
    Ptr<CComponentInfo> subprotocol = newSampleComponent();
    addWithHelp(*subprotocol, VLT_ComponentGUID, u"StringType", u"{17001c74-63ce-4b4b-b37c-f0eaa19ce4aa}");
    addWithHelp(*subprotocol, u"P", u"StringType", u"new");
    EXPECT_FALSE(subprotocol->upgradeComponent(previous.get(), 0));
    EXPECT_EQ(valueOf(*subprotocol, u"P"), u"new");
}

// Four parameters separate the rules under flags 0, 1 and 4. OnGeneralError is taken over each
// time. ComponentIcon is taken except under 4. "Mine" does not exist in the new component and is
// added except under 4, while "Reinitialize For Each Data", equally absent there, is added even
// then.
TEST(ComponentUpgrade, InfrastructureAndMissingParameters) {
    Ptr<CComponentInfo> previous = newSampleComponent();
    addWithHelp(*previous, u"ComponentIcon", u"StringType", u"old icon");
    addWithHelp(*previous, u"OnGeneralError", u"StringType", u"Halt");
    addWithHelp(*previous, u"Mine", u"StringType", u"added by the user");
    addWithHelp(*previous, u"Reinitialize For Each Data", u"BoolType", u"true");
    for (int flags : {0, 1, 4}) {
        SCOPED_TRACE(flags);
        // The receiving component is built anew for each flag value, since an upgrade changes it;
        // the previous one serves all passes.
        Ptr<CComponentInfo> fresh = newSampleComponent();
        addWithHelp(*fresh, u"ComponentIcon", u"StringType", u"new icon");
        addWithHelp(*fresh, u"OnGeneralError", u"StringType", u"Fail");
        ASSERT_TRUE(fresh->upgradeComponent(previous.get(), flags));
        EXPECT_EQ(valueOf(*fresh, u"ComponentIcon"), flags == 4 ? u"new icon" : u"old icon");
        EXPECT_EQ(valueOf(*fresh, u"OnGeneralError"), u"Halt");
        EXPECT_EQ(fresh->findParameter(u"Mine") != nullptr, flags != 4);
        EXPECT_NE(fresh->findParameter(u"Reinitialize For Each Data"), nullptr);
    }
}

// "Secret" is visible in the old component and hidden in the new one. Its old value comes across
// with flag 1 and is ignored with 0.
TEST(ComponentUpgrade, HiddenParametersAndShortcutVersion) {
    Ptr<CComponentInfo> previous = newSampleComponent();
    addWithHelp(*previous, u"Secret", u"StringType", u"old");
    for (int flags : {0, 1}) {
        SCOPED_TRACE(flags);
        Ptr<CComponentInfo> fresh = newSampleComponent();
        addWithHelp(*fresh, u"Secret", u"StringType", u"new", u"new", kHidden);
        // The old component has no "Shortcut Version" yet. With flag 1 the new component's own
        // entry must then disappear, while with 0 it stays.
        addWithHelp(*fresh, u"Shortcut Version", u"StringType", u"3");
        // The lambda's outcome is compared as text, so the upgrade's own result leaves through
        // this captured variable. Starting at false, it cannot pass the next assertion unless the
        // call has set it.
        bool upgraded = false;
        ASSERT_EQ(kestrel::test::raised([&] { upgraded = fresh->upgradeComponent(previous.get(), flags); }), "");
        ASSERT_TRUE(upgraded);
        EXPECT_EQ(valueOf(*fresh, u"Secret"), flags == 1 ? u"old" : u"new");
        EXPECT_EQ(fresh->findParameter(u"Shortcut Version") != nullptr, flags == 0);
    }
    // Now the old component has a version as well, so the same flag 1 carries "2" over the new "3"
    // instead of removing the parameter.
    addWithHelp(*previous, u"Shortcut Version", u"StringType", u"2");
    Ptr<CComponentInfo> fresh = newSampleComponent();
    addWithHelp(*fresh, u"Shortcut Version", u"StringType", u"3");
    ASSERT_TRUE(fresh->upgradeComponent(previous.get(), 1));
    EXPECT_EQ(valueOf(*fresh, u"Shortcut Version"), u"2");
}

TEST(ComponentUpgrade, KeepTheNewDisplayName) {
    Ptr<CComponentInfo> previous = newSampleComponent();
    addWithHelp(*previous, u"ComponentDisplayName", u"StringType", u"Old name");
    // Flag 8 exempts the display name from the upgrade: "New name" stays, whereas with 0 the old
    // name replaces it.
    for (int flags : {0, 8}) {
        Ptr<CComponentInfo> fresh = newSampleComponent();
        addWithHelp(*fresh, u"ComponentDisplayName", u"StringType", u"New name");
        ASSERT_TRUE(fresh->upgradeComponent(previous.get(), flags));
        EXPECT_EQ(valueOf(*fresh, u"ComponentDisplayName"), flags == 8 ? u"New name" : u"Old name");
    }
}

}  // namespace
