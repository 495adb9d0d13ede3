// Tests of CComponentInfo: display names, class names, local ids, the location metric, copies and
// the pool.
#include <gtest/gtest.h>

#include <string>

#include "Xylem/ComponentInfo.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqParser/ParameterCollection.h"
#include "ProtocolFixture.h"

namespace {

using kestrel::CComponentInfo;
using kestrel::Ptr;

using xylem_test::newComponent;

// Defining a name that is already there changes its value. The tests rely on this to swap a point
// or a class identifier on a component that has been used before.
void define(CComponentInfo& component, const char16_t* name, const std::u16string& value) {
    component.getParameterValues()->define(name, value.c_str(), 0);
}

// Lets null and empty text compare equal. Where null itself matters, as for a recycled component,
// the tests compare the pointer instead.
std::u16string text(const char16_t* value) { return value == nullptr ? u"" : value; }

// The result of get() is used without a null check, so call this only for a parameter the test
// knows to be present.
std::u16string parameterText(const CComponentInfo& component, const char16_t* name) {
    kestrel::WideString out;
    component.getParameterValues()->get(name)->getValue().getString(out);
    return text(out.c_str());
}

// Covers the order of the sources: a display parameter that is not empty, then the text produced
// by the auto name script, then the component's name. Each row also checks
// getComponentDisplayName(), which stops before the last step.
TEST(ComponentInfo, DisplayNameRules) {
    // Longer than the limit of 128, and padded with two spaces on each side in its case. The
    // expected 128 letters show that blanks are trimmed before the cut; cutting first would leave
    // only 126 letters.
    const std::u16string a200(200, u'a');
    // Exactly at the limit, so nothing may be lost.
    const std::u16string b128(128, u'b');
    struct Case {
        const char* what;
        const char16_t* name;
        const char16_t* display;  // null: no "ComponentDisplayName"
        const char16_t* field;    // null: no "Field"
        // The script text may refer to other parameters: with Field set to Price, "Sort on
        // $(Field)" gives "Sort on Price". Surrounding blanks are dropped, including tabs, line
        // ends and the wide space U+3000, and a script of blanks alone counts as giving nothing.
        std::u16string autoName;  // "-": no "ComponentAutoDisplayName"
        std::u16string expected;  // getDisplayName
        std::u16string byRules;   // getComponentDisplayName, which does not fall back to the name
    };
    const Case cases[] = {
        {"display parameter wins", u"Sorter", u"Shown", nullptr, u"Auto", u"Shown", u"Shown"},
        {"empty display parameter falls to the script", u"Sorter", u"", u"Price", u" \t Sort on $(Field)\u3000\n",
         u"Sort on Price", u"Sort on Price"},
        {"no display parameters: the name", u"Sorter", u"", nullptr, u"-", u"Sorter", u""},
        {"script giving nothing: the name", u"Sorter", nullptr, nullptr, u"   ", u"Sorter", u""},
        {"no name and no parameters: empty", nullptr, nullptr, nullptr, u"-", u"", u""},
        {"long script cut to 128", u"Sorter", nullptr, nullptr, u"  " + a200 + u"  ", a200.substr(0, 128),
         a200.substr(0, 128)},
        {"128 stays whole", u"Sorter", nullptr, nullptr, b128, b128, b128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ptr<CComponentInfo> component = newComponent(c.name);
        // A null entry leaves the parameter out, while an empty one defines it. Both rows have to
        // move on to the next source.
        if (c.display != nullptr) {
            define(*component, u"ComponentDisplayName", c.display);
        }
        if (c.field != nullptr) {
            define(*component, u"Field", c.field);
        }
        if (c.autoName != u"-") {
            define(*component, u"ComponentAutoDisplayName", c.autoName);
        }
        EXPECT_EQ(text(component->getDisplayName()), c.expected);
        kestrel::WideString own;
        // Filled beforehand so that the function must replace the text even when it finds no
        // display name. Otherwise a caller that reuses a variable would see the previous
        // component's name.
        own = u"stale";
        CComponentInfo::getComponentDisplayName(component.get(), own);
        EXPECT_EQ(text(own.c_str()), c.byRules);
    }
    kestrel::WideString none;
    none = u"stale";
    // A null component clears the output as well, instead of leaving the old text.
    CComponentInfo::getComponentDisplayName(nullptr, none);
    EXPECT_TRUE(none.isEmpty());
}

// A script that cannot be evaluated must not stop the caller: the error goes to the log and the
// name is used instead.
TEST(ComponentInfo, FailingAutoDisplayNameFallsBackToTheName) {
    const Ptr<CComponentInfo> component = newComponent(u"Sorter");
    kestrel::iParameter* script = component->getParameterValuesAsParameterCollection()->declare(u"ComponentAutoDisplayName");
    // Marks the parameter as an expression. Its text, set on the next line, ends in an open
    // parenthesis, which makes the evaluation fail.
    script->setType(u"ExpressionType");
    define(*component, u"ComponentAutoDisplayName", u"\"Sort on \" + (");
    // Has no part in the failure; it gives the log message an id, expected as [localId 12].
    component->setLocalID(12);
    // Must come before getDisplayName(), so that the lines searched below stem from this call and
    // not from an earlier test.
    kestrel::test::clearErrorLog();
    EXPECT_EQ(text(component->getDisplayName()), u"Sorter");
    std::string log;
    // Joins the lines into one text, so the checks do not depend on which line holds which
    // message, and a failure can print the whole log.
    for (const std::string& line : kestrel::test::errorLogLines()) {
        log += line + "\n";
    }
    EXPECT_NE(log.find("CComponentInfo: Error in ComponentAutoDisplayName in component \"Sorter\" [localId 12]"),
              std::string::npos) << log;
    EXPECT_NE(log.find("CComponentInfo: ComponentAutoDisplayName script is:"), std::string::npos) << log;
    EXPECT_NE(log.find("\"Sort on \" + ("), std::string::npos) << log;
    EXPECT_NE(log.find("CComponentInfo::getComponentDisplayName: Quillon exception caught"), std::string::npos) << log;
}

// For most class names the getter returns what was set. For the plug-in class it returns the text
// of the "Class Identifier" parameter instead.
TEST(ComponentInfo, PlugInClassNameComesFromItsParameter) {
    const Ptr<CComponentInfo> component = newComponent();
    EXPECT_EQ(component->getClassName(), nullptr);
    component->setClassName("Veltrane.Sorter.1");
    EXPECT_STREQ(component->getClassName(), "Veltrane.Sorter.1");

    component->setClassName("veltrane.PLUGIN.1");
    EXPECT_THROW(component->getClassName(), kestrel::Exception) << "a plug-in without \"Class Identifier\"";
    // The class name is not set again: the getter has to look at the parameter at the time of the
    // call.
    define(*component, u"Class Identifier", u"Maker.Widget.2");
    EXPECT_STREQ(component->getClassName(), "Maker.Widget.2");
    // The getter returns char text, and a Greek letter lies outside ASCII, so the call is expected
    // to throw rather than return an altered name.
    define(*component, u"Class Identifier", u"Maker.\u0394");
    EXPECT_THROW(component->getClassName(), kestrel::Exception);
}

// The id lives in two places, a cached number and the ComponentLocalID parameter. The test changes
// one behind the other's back to show which of them each call uses.
TEST(ComponentInfo, LocalIDIsWrittenToItsParameterAndCached) {
    const Ptr<CComponentInfo> component = newComponent();
    EXPECT_EQ(component->getLocalID(true), -1);

    // Set first so that the check further down can show that a new local id clears the runtime id.
    component->setRuntimeID(u"run-1");
    component->setLocalID(5);
    // The writer must create a declared parameter with a type and help text, not just a bare
    // value, hence the query for iParameter.
    const auto* declared = static_cast<const kestrel::iParameter*>(
        component->getParameterValues()->get(u"ComponentLocalID")->findAs(kestrel::iParameter::Tag()));
    ASSERT_NE(declared, nullptr);
    EXPECT_EQ(text(declared->getType()), u"LongType");
    EXPECT_EQ(text(declared->getHelp()), u"Local Component Identifier");
    EXPECT_EQ(parameterText(*component, u"ComponentLocalID"), u"5");
    EXPECT_EQ(text(component->getRuntimeID()), u"");

    // The same id again writes nothing: a value changed behind the cache stays.
    component->getParameterValues()->get(u"ComponentLocalID")->setValue(kestrel::IntegerValue(9));
    component->setLocalID(5);
    EXPECT_EQ(parameterText(*component, u"ComponentLocalID"), u"9");
    // The argument chooses the source. With false the cached 5 is returned although the parameter
    // holds 9; with true the parameter is read again and 9 is returned.
    EXPECT_EQ(component->getLocalID(false), 5);
    EXPECT_EQ(component->getLocalID(true), 9);

    // -1 is always written.
    component->setLocalID(-1);
    // The cache already holds -1 at this point. For any other id, an equal cache would suppress
    // the write and the 3 would stay.
    component->getParameterValues()->get(u"ComponentLocalID")->setValue(kestrel::IntegerValue(3));
    component->setLocalID(-1);
    EXPECT_EQ(parameterText(*component, u"ComponentLocalID"), u"-1");

    // Refreshing without the parameter keeps the cache.
    component->setLocalID(7);
    component->getParameterValues()->remove(u"ComponentLocalID");
    EXPECT_EQ(component->getLocalID(true), 7);
}

// The metric is x minus y times 16777216, which is 2 to the power 24. For "10,20" that is 10 -
// 335544320 = -335544310. A point with a missing part, an empty one or none at all gives -1.
TEST(ComponentInfo, LocationMetricFromTheComponentPoint) {
    struct Case {
        const char16_t* point;  // null: no parameter
        // Needs 64 bits: a y of 340 already gives a product of 5704253440, beyond the range of a
        // 32-bit integer.
        std::int64_t expected;
    };
    const Case cases[] = {
        {u"10,20", 10 - 20LL * 16777216},
        {u"-3, -4", -3 + 4LL * 16777216},
        {u"10", -1},
        {u"", -1},
        {nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point == nullptr ? "none" : std::string(c.point, c.point + std::u16string(c.point).size()));
        const Ptr<CComponentInfo> component = newComponent();
        if (c.point != nullptr) {
            define(*component, u"ComponentPoint", c.point);
        }
        EXPECT_EQ(component->getLocationMetric(), c.expected);
        // The new point has the metric 1. A component whose metric was cached still reports the
        // old one, while -1 means "not known yet" and is worked out again.
        define(*component, u"ComponentPoint", u"1,0");
        EXPECT_EQ(component->getLocationMetric(), c.expected == -1 ? 1 : c.expected)
            << "a metric is cached; -1 is not";
        // Drops the dependence on the cache, so every case ends with the metric of the new point.
        component->reCalcLocationMetric();
        EXPECT_EQ(component->getLocationMetric(), 1);
    }
}

// Setting a point must leave the cached metric just as reading the written text would. If the two
// differed, a component's metric would change on the next recalculation with no change to its
// point.
TEST(ComponentInfo, SettingThePointGivesTheMetricItsTextGives) {
    struct Case {
        int first;
        int second;
        const char16_t* text;
    };
    // The layout writes x and -y; -1 is the metric of (-1, 0), which is never cached.
    const Case cases[] = {
        {0, 0, u"0 0"},
        {120, -340, u"120 -340"},
        {-75, 60, u"-75 60"},
        {-1, 0, u"-1 0"},
        {16777215, -16777216, u"16777215 -16777216"},
        {2147483647, -2147483647 - 1, u"2147483647 -2147483648"},
        {-2147483647 - 1, 2147483647, u"-2147483648 2147483647"},
    };
    // Each written once by name and once through the point the caller holds.
    for (const bool held : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.first << " " << c.second << (held ? " held" : " by name"));
            const Ptr<CComponentInfo> component = newComponent();
            // Gives the component an old point, and the next line has its metric cached, so a
            // setter that forgets to update the cache is caught.
            define(*component, u"ComponentPoint", u"5,5");
            ASSERT_EQ(component->getLocationMetric(), 5 - 5LL * 16777216);
            kestrel::iPropertyCollection* values = component->getParameterValues();
            const std::uint32_t count = values->getSize();
            // The parameter's place is compared along with the count: the point must be rewritten
            // where it stands, not removed and added at the end.
            const int place = values->findIndex(u"ComponentPoint");
            // A caller that already holds the property passes it; null makes the component find it
            // by name. Both ways must give the same result.
            component->setComponentPoint(c.first, c.second, held ? values->find(u"ComponentPoint") : nullptr);
            EXPECT_EQ(parameterText(*component, u"ComponentPoint"), c.text);
            EXPECT_EQ(values->getSize(), count);
            EXPECT_EQ(values->findIndex(u"ComponentPoint"), place);
            // Read before the recalculation, so this is the value the setter left behind. For
            // (120, -340) it is 120 + 5704253440 = 5704253560.
            const std::int64_t set = component->getLocationMetric();
            component->reCalcLocationMetric();
            EXPECT_EQ(set, component->getLocationMetric());
        }
    }
}

// Covers cloning and assignment. Both take over the definition, and neither takes over the runtime
// id, which stays with the object it was given to.
TEST(ComponentInfo, CopyTakesTheDefinitionButNotTheRuntimeID) {
    const Ptr<CComponentInfo> source = newComponent(u"Sorter");
    source->setClassName("Veltrane.Sorter.1");
    source->setLocalID(4);
    source->setRuntimeID(u"run-4");
    source->setReferencedComponentId(u"{REF}");
    define(*source, u"ComponentPoint", u"2,1");
    // Checks the source and also fills its cached metric before the copy is made.
    ASSERT_EQ(source->getLocationMetric(), 2 - 16777216);
    source->getInfo()->getMetaData()->define(u"Note", u"kept", 0);

    // The clone comes back as a plain Object, so findAs() is needed to reach the CComponentInfo in
    // it.
    kestrel::Object* cloned = source->clone();
    const Ptr<CComponentInfo> copy(static_cast<CComponentInfo*>(cloned->findAs(CComponentInfo::Tag())));
    EXPECT_EQ(text(copy->getName()), u"Sorter");
    EXPECT_STREQ(copy->getClassName(), "Veltrane.Sorter.1");
    // Asks for the cached id without a refresh, so the cache itself must have been copied and not
    // just the parameter.
    EXPECT_EQ(copy->getLocalID(false), 4);
    EXPECT_EQ(copy->getLocationMetric(), 2 - 16777216);
    EXPECT_EQ(text(copy->getReferencedComponentId()), u"{REF}");
    EXPECT_EQ(text(copy->getRuntimeID()), u"");
    ASSERT_NE(copy->findInfo(), nullptr);
    EXPECT_NE(copy->findInfo()->findMetaData()->find(u"Note"), nullptr);

    // The parameters are the copy's own.
    EXPECT_NE(copy->getParameterValues(), source->getParameterValues());
    // Changing the copy's point and then reading the source's shows that the values are separate
    // too, not only the collections that hold them.
    define(*copy, u"ComponentPoint", u"0,0");
    EXPECT_EQ(parameterText(*source, u"ComponentPoint"), u"2,1");

    // Assigning keeps the target's runtime id and drops metadata the source lacks.
    const Ptr<CComponentInfo> target = newComponent(u"Other");
    target->setRuntimeID(u"run-9");
    // Called for its effect: it creates the info if there is none. The bare source has none, so
    // after the assignment findInfo() must return null again.
    target->getInfo();
    const Ptr<CComponentInfo> bare = newComponent(u"Bare");
    *target = *bare;
    EXPECT_EQ(text(target->getName()), u"Bare");
    EXPECT_EQ(text(target->getRuntimeID()), u"run-9");
    EXPECT_EQ(target->findInfo(), nullptr);
    *target = *target;
    // The name must survive assigning the component to itself, where clearing the target first
    // would also clear the source.
    EXPECT_EQ(text(target->getName()), u"Bare");
}

// Fills the fields and caches of a component, gives it up and checks that the next instance shows
// none of it.
TEST(ComponentInfo, RecycledComponentStartsEmpty) {
    CComponentInfo* first = CComponentInfo::newInstance();
    // The reference is counted by hand, so that release() below marks the exact moment the
    // component is given up. The pointer must not be used after that.
    first->addRef();
    first->setName(u"Used");
    first->setClassName("Veltrane.Used");
    first->getInfo()->getMetaData()->define(u"Note", u"left behind", 0);
    first->setLocalID(3);
    define(*first, u"ComponentPoint", u"1,1");
    // Called for its effect: it caches the metric of "1,1", 1 - 16777216 = -16777215, which would
    // show up later if it were not reset.
    first->getLocationMetric();
    first->release();

    const Ptr<CComponentInfo> next(CComponentInfo::newInstance());
    // Null, not empty: the binary form writes the two differently.
    EXPECT_EQ(next->getName(), nullptr);
    EXPECT_EQ(next->getClassName(), nullptr);
    EXPECT_EQ(next->findInfo(), nullptr);
    // Read without a refresh, so a leftover 3 in the cache would be seen here.
    EXPECT_EQ(next->getLocalID(false), -1);
    // The new component has no point, so any answer other than -1 would have to come from an old
    // cache.
    EXPECT_EQ(next->getLocationMetric(), -1);
    EXPECT_EQ(next->getParameterValues()->getSize(), 0u);
}

// Creates a component from its class name alone and checks that the object made really offers the
// component interface.
TEST(ComponentInfo, MadeByItsTag) {
    newComponent();
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(kestrel::kComponentInfoClassTag));
    // Compares the characters of the names, since two equal names need not share an address.
    EXPECT_STREQ(made->getClassTag().getName(), kestrel::kComponentInfoClassTag);
    const auto* component = static_cast<const kestrel::iComponentInfo*>(made->findAs(kestrel::iComponentInfo::Tag()));
    ASSERT_NE(component, nullptr);
    EXPECT_NE(component->getParameterValues(), nullptr);
}

}  // namespace
