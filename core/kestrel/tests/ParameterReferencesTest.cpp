// Tests of parameter references inside texts: parsing, resolution through a provider and the
// process's component-info cache, and replacement.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "kestrel/Class.h"
#include "kestrel/ParameterReferences.h"
#include "kestrel/StringArrayValue.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ComponentDoubles.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::narrow;
using test::TestComponent;
using test::TestProtocol;
using test::TestParameter;
using test::TestDatabase;

// Looks the class up by its registered name and empties the pool where resolved components are
// kept, so a look-up cached by one test cannot answer for the next. ASSERT_NE needs a function
// that returns void, and when it fails it leaves this helper only; the caller carries on.
void clearComponentInfoCache() {
    Class* cls = Class::findClass(ClassTag::lookup("\"Veltrane.data.ComponentInfoCache\""));
    ASSERT_NE(cls, nullptr);
    cls->ClearPool(false);
}

using test::joined;

// Keeps the order of the list, which is what an index in a reference counts by: of valuesOf({u"a",
// u"b", u"c"}), the reference index 1 picks b.
StringArrayValue valuesOf(std::initializer_list<const char16_t*> texts) {
    StringArrayValue values;
    for (const char16_t* text : texts) {
        values.add(text);
    }
    return values;
}

// A provider that knows:
//   Reader        a component with "Max Records" (three values), "Single" (one value), "Pair" (two)
//                 and "Default Name" (the default parameter name's value);
//   MyProtocol    a protocol with an inner component "Sorter 1" (parameter "Key") and one without a
//                 display name.
class ParameterReferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache belongs to the process and outlives a fixture, so it is emptied before the
        // provider is filled, whatever suite ran earlier.
        clearComponentInfoCache();
        TestComponent* reader = TestComponent::make();
        const StringArrayValue three = valuesOf({u"a", u"b", u"c"});
        const StringArrayValue pair = valuesOf({u"x", u"y"});
        reader->parameters().add(TestParameter::make(u"Max Records", &three));
        reader->parameters().add(TestParameter::make(u"Single", u"only"));
        reader->parameters().add(TestParameter::make(u"Pair", &pair));
        reader->parameters().add(TestParameter::make(u"Default Name", u"dflt"));
        m_provider->put(u"Reader", reader);

        TestProtocol* protocol = TestProtocol::make();
        TestComponent* unnamed = TestComponent::make();
        // The nameless component has the same parameter name and is added before the sorter. A
        // resolver that took the first inner component with a "Key", without matching the display
        // name, would return "wrong one" and fail the test.
        unnamed->parameters().add(TestParameter::make(u"Key", u"wrong one"));
        TestComponent* sorter = TestComponent::make();
        // An inner component's display name is itself a parameter value; this is the text that the
        // middle part of a three-part reference is matched with.
        sorter->parameters().add(TestParameter::make(u"ComponentDisplayName", u"Sorter 1"));
        sorter->parameters().add(TestParameter::make(u"Key", u"by name"));
        protocol->member(unnamed);
        protocol->member(sorter);
        m_provider->put(u"MyProtocol", protocol);
    }
    // Runs while m_provider still exists, so nothing found through this provider stays cached once
    // the fixture is gone.
    void TearDown() override { clearComponentInfoCache(); }

    // Resolves one text against the fixture's provider and returns the result entries separated by
    // "|". That keeps them apart from the commas the resolver itself puts between values inside a
    // text: "a|b|c" is three entries, "a,b,c" is one. The return flag is handed out only if the
    // caller passes a pointer for it.
    std::string resolve(const char16_t* text, bool* resolved = nullptr, ReferencesFlags what = ReferenceValue) {
        Array<WideString> results;
        const bool any =
            util::resolveParameterReferences(m_provider.get(), u"Default Name", what, WideString(text), results);
        if (resolved != nullptr) {
            *resolved = any;
        }
        return joined(results);
    }

    // gtest builds a new fixture object for each test, so each test starts with its own provider
    // and SetUp fills it again.
    Ptr<TestDatabase> m_provider{TestDatabase::make()};
};

// The bodies are what stands in a reference after the start token and before the closing
// parenthesis. An index counts only in brackets after the last "!": A[1]!B!C[5] gives the parts
// A[1], B and C with index 5, the first pair of brackets staying in the name. An absent or
// unreadable index is -1, since 0 is a real index.
TEST(ParameterReferenceParsing, PartsAndIndex) {
    const struct {
        const char* why;
        const char16_t* body;
        const char* part1;
        const char* part2;
        const char* part3;
        int index;
    } cases[] = {
        {"component, parameter and index", u"Reader!Max Records[2]", "Reader", "Max Records", "", 2},
        {"protocol, inner component, parameter", u"MyProtocol!Sorter 1!Key", "MyProtocol", "Sorter 1", "Key", -1},
        {"white space inside the brackets is trimmed", u"Reader![ 2 ]", "Reader", "", "", 2},
        {"not all digits leaves -1", u"Reader!P[x2]", "Reader", "P", "", -1},
        {"a missing ] leaves -1", u"Reader!P[3", "Reader", "P", "", -1},
        {"a component alone", u"Reader", "Reader", "", "", -1},
        {"an index right after the component", u"Reader[4]", "Reader", "", "", 4},
        {"brackets before the last ! are part of a name", u"A[1]!B!C[5]", "A[1]", "B", "C", 5},
        {"three parts with an index", u"P!Q!R[0]", "P", "Q", "R", 0},
    };
    for (const auto& c : cases) {
        WideString p1, p2, p3;
        // No row expects 99, so the rows that expect -1 prove that the parser sets the index
        // itself, even without brackets.
        int index = 99;
        util::parseParameterReference(WideString(c.body), p1, p2, p3, index);
        EXPECT_EQ(narrow(p1.c_str()), c.part1) << c.why;
        EXPECT_EQ(narrow(p2.c_str()), c.part2) << c.why;
        EXPECT_EQ(narrow(p3.c_str()), c.part3) << c.why;
        EXPECT_EQ(index, c.index) << c.why;
    }
}

// The shape of the text decides the result. A text that is nothing but a reference yields one
// entry per value and ignores its index; with any other character around it, the values are
// spliced in, joined by commas. "$(!Reader!Pair[7]) " ends in a space, so it is of the second
// kind: index 7 is past the two values and the result is the single entry "x,y ". The flag is true
// as soon as one reference was resolved.
TEST_F(ParameterReferencesTest, ValueReferencesInTexts) {
    const struct {
        const char* why;
        const char16_t* text;
        const char* expected;
        bool resolved;
    } cases[] = {
        {"no reference: the text unchanged", u"plain text", "plain text", false},
        {"a whole-text reference gives one entry per value", u"$(!Reader!Max Records)", "a|b|c", true},
        {"inside a text the values are joined", u"n=$(!Reader!Max Records);", "n=a,b,c;", true},
        {"an index inside a text picks one value", u"n=$(!Reader!Max Records[1]);", "n=b;", true},
        {"an index past the values joins them all", u"$(!Reader!Pair[7]) ", "x,y ", true},
        {"a one-valued parameter gives its value whatever the index", u"<$(!Reader!Single[1])>", "<only>", true},
        {"a whole-text reference with an index still gives all values", u"$(!Reader!Pair[0])", "x|y", true},
        {"only a component: the default parameter name", u"[$(!Reader)]", "[dflt]", true},
        {"a protocol's inner component by display name, folded", u"k=$(!MyProtocol!SORTER 1!Key)", "k=by name", true},
        {"an unknown component stays as written", u"$(!Nobody!X)", "$(!Nobody!X)", false},
        {"an unknown parameter stays as written", u"$(!Reader!Nope)", "$(!Reader!Nope)", false},
        {"an unknown inner component stays as written", u"$(!MyProtocol!Sorter 2!Key)", "$(!MyProtocol!Sorter 2!Key)",
         false},
        {"one resolved and one not", u"$(!Reader!Single) and $(!Reader!Nope)", "only and $(!Reader!Nope)", true},
        {"a start token without ) keeps the rest", u"$(!Reader!Single) $(!Reader", "only $(!Reader", true},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected flag, so the check below can pass only on a value
        // written by the call.
        bool resolved = !c.resolved;
        EXPECT_EQ(resolve(c.text, &resolved), c.expected) << c.why;
        EXPECT_EQ(resolved, c.resolved) << c.why;
    }
}

// Help and script references read a text of the parameter itself and not its values, which is why
// a parameter with three values still gives one text. The call used here hands back a single
// string, so a value reference is cut down to its first entry.
TEST_F(ParameterReferencesTest, HelpAndScriptReferencesGiveOneText) {
    const struct {
        ReferencesFlags what;
        const char* expected;
    } cases[] = {{ReferenceHelp, "the help"},
                 {ReferenceEnablingScript, "the enabling script"},
                 {ReferenceValidationScript, "the validation script"},
                 {ReferenceLegalValuesScript, "the legal values script"},
                 {ReferencesFlags(4), "a,b,c"}};
    for (const auto& c : cases) {
        WideString result;
        EXPECT_TRUE(util::resolveParameterTagReferences(m_provider.get(), u"Default Name", c.what,
                                                        WideString(u"$(!Reader!Max Records)"), result));
        if (c.what == ReferencesFlags(4)) {
            EXPECT_EQ(narrow(result.c_str()), "a") << "any other number is a value reference: first entry";
        } else {
            EXPECT_EQ(narrow(result.c_str()), c.expected) << c.what;
        }
    }
}

// The texts are handled in order and each adds its entries at the end: the reference adds x and y,
// then "plain" is passed through as it is. One resolved reference among the texts is enough for a
// true result.
TEST_F(ParameterReferencesTest, ValuesReferencesAppendToWhatResultsHeld) {
    Array<WideString> texts;
    texts.add(WideString(u"$(!Reader!Pair)"));
    texts.add(WideString(u"plain"));
    Array<WideString> results;
    results.add(WideString(u"kept"));
    EXPECT_TRUE(util::resolveParameterValuesReferences(m_provider.get(), u"Default Name", texts, results));
    EXPECT_EQ(joined(results), "kept|x|y|plain");
}

TEST_F(ParameterReferencesTest, WithoutAProviderAWarningAndTheTextStays) {
    // The log is emptied first, so a warning left by an earlier test cannot satisfy the search
    // below.
    test::clearErrorLog();
    Array<WideString> results;
    EXPECT_FALSE(util::resolveParameterReferences(nullptr, u"Default Name", ReferenceValue,
                                                  WideString(u"a $(!Reader!Single)"), results));
    EXPECT_EQ(joined(results), "a $(!Reader!Single)");
    bool warned = false;
    for (const std::string& line : test::errorLogLines()) {
        // Searches for the message within each line, so whatever else the log writes on that line
        // does not matter.
        warned = warned ||
                 line.find("Couldn't resolve a reference without having a ComponentInfoProvider.") != std::string::npos;
    }
    EXPECT_TRUE(warned);
}

// Help is a text of the parameter interface, so the resolver has to get that interface from the
// property it found. The component and its property are both called "Plain"; the first part is
// looked up through the provider, the second in the component's collection.
TEST_F(ParameterReferencesTest, ThePropertyOfAReferenceThatIsNoParameterIsRefused) {
    // A component whose parameter collection holds a property that does not answer iParameter.
    TestComponent* component = TestComponent::make(u"Plain");
    component->parameters().add(test::TestProperty::make(u"Plain", u"value"));
    Ptr<TestDatabase> provider(TestDatabase::make());
    provider->put(u"Plain", component);
    Array<WideString> results;
    EXPECT_THROW(
        util::resolveParameterReferences(provider.get(), u"", ReferenceHelp, WideString(u"$(!Plain!Plain)"), results),
        NotImplementedException);
}

TEST_F(ParameterReferencesTest, TheCacheAsksTheProviderOncePerSecond) {
    // Repeated until both look-ups fall within one wall-clock second.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Each attempt starts with an empty cache and a new provider, so its count of look-ups
        // begins at 0 again.
        clearComponentInfoCache();
        Ptr<TestDatabase> provider(TestDatabase::make());
        const std::time_t before = std::time(nullptr);
        Array<WideString> results;
        util::resolveParameterReferences(provider.get(), u"", ReferenceValue, WideString(u"$(!Missing!X)"), results);
        util::resolveParameterReferences(provider.get(), u"", ReferenceValue, WideString(u"$(!Missing!X)"), results);
        // If the clock has moved on, the second call may rightly have asked the provider again, so
        // the count proves nothing and the attempt is repeated.
        if (std::time(nullptr) != before) {
            continue;
        }
        EXPECT_EQ(provider->lookups(u"Missing"), 1) << "a miss is remembered for the rest of the second";
        // Both calls append to the same array, so the unresolved text is there twice.
        EXPECT_EQ(joined(results), "$(!Missing!X)|$(!Missing!X)");
        // In a later second the provider is asked again.
        while (std::time(nullptr) == before) {
            // 50 * 1000 * 1000 nanoseconds are 50 ms, so the wait for the next second takes about
            // twenty rounds at most.
            struct timespec pause = {0, 50 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
        util::resolveParameterReferences(provider.get(), u"", ReferenceValue, WideString(u"$(!Missing!X)"), results);
        // The count is a running total: one look-up from the first second and one from this call.
        EXPECT_EQ(provider->lookups(u"Missing"), 2);
        return;
    }
    // Reached only after five attempts that each crossed a second boundary; an attempt that fits
    // returns from inside the loop.
    FAIL() << "no attempt fitted in one second";
}

// Both conditions must hold. 0x7 contains bit 0x4 and passes, while 0x3 is 0x1 and 0x2 only and
// fails. "Group" shows that the whole type name must match and not just its beginning. A null
// parameter gives false.
TEST(ParameterHelpers, GroupArrayTypeNeedsTheTypeAndFlag) {
    const struct {
        const char* why;
        const char16_t* type;
        int flags;
        bool expected;
    } cases[] = {
        {"type folded and bit 0x4", u"grouptype", 0x4, true},
        {"other bits too", u"GroupType", 0x7, true},
        {"without the bit", u"GroupType", 0x3, false},
        {"another type", u"Group", 0x4, false},
    };
    for (const auto& c : cases) {
        Ptr<TestParameter> parameter(TestParameter::make(u"p"));
        parameter->type = c.type;
        parameter->flags = c.flags;
        EXPECT_EQ(util::isGroupArrayType(parameter.get()), c.expected) << c.why;
    }
    EXPECT_FALSE(util::isGroupArrayType(nullptr));
}

// 14 and -1 lie just outside the known codes at either end, and both get the fallback text.
TEST(ParameterHelpers, JobStatusTexts) {
    const struct {
        int status;
        const char* text;
    } cases[] = {{0, "The job is in its initial state but has not started"},
                 {6, "The job finished successfully"},
                 {9, "The job had an error while trying to start."},
                 {13, "Unable to contact the server"},
                 {14, "Unknown status"},
                 {-1, "Unknown status"}};
    for (const auto& c : cases) {
        EXPECT_EQ(narrow(util::convertProtocolStatusToText(JobStatus(c.status))), c.text) << c.status;
    }
}

}  // namespace
}  // namespace kestrel
