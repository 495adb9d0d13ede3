// Tests of the built-ins over the whole data record: searchall's matchers, occurrence counts with
// and without letter case, and isvalidlocation, numchildren and addchild on a small tree.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/NullValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqParser/ReferenceNodes.h"
#include "zqParserTestSupport/BuiltInCalls.h"
#include "zqParserTestSupport/VariableFixture.h"

namespace {

using zqParserTest::callOf;
using zqParserTest::failureOf;
using zqParserTest::narrow;
using zqParserTest::property;
using zqParserTest::text;
using zqParserTest::truth;

// Two sources of data are set up: properties in m_record, which searchall and occurrence work on,
// and a small node tree, which the location functions walk. Both are reached through m_context, so
// a test can swap or remove either one.
class DataTreeFunctions : public zqParserTest::VariableFixture {
protected:
    // root
    //   order
    //     item
    //     item
    //   Order
    DataTreeFunctions() {
        // The order node already hangs below the root, since its member initializer added it. Its
        // two items set it apart from the childless Order, so a child count tells which of the two
        // was found.
        m_order->addChild(u"item");
        m_order->addChild(u"item");
        m_root->addChild(u"Order");
        m_dataRecord->setRootNode(m_root.get());
        m_context.setDataRecord(m_dataRecord.get());
    }

    // These three helpers evaluate a node anew on each call, which matters for nodes that count or
    // add something.
    bool truthOf(const zqRefCount<zqValueExprImp>& node) { return node->AsBool(m_context); }
    double numberOf(const zqRefCount<zqValueExprImp>& node) { return node->AsDouble(m_context); }
    std::string textOf(const zqRefCount<zqValueExprImp>& node) { return narrow(node->AsString(m_context).c_str()); }
    // The next record's text: the variable forgets what it read, as before each evaluation.
    void setText(const char16_t* name, const char16_t* value) {
        // Changes the value under an expression that is already built, so one node can be
        // evaluated over several records.
        m_record->define(name, value, 0);
        m_factory->GetLocalVariable(name)->Reset();
        m_factory->GetLocalVariable(name)->Invalidate();
    }

    kestrel::Ptr<kestrel::test::TestRecord> m_dataRecord = kestrel::test::TestRecord::make();
    kestrel::Ptr<kestrel::test::TestNode> m_root = kestrel::test::TestNode::make(u"root");
    // Points into the tree that m_root holds, and must be declared after it because the
    // initializer uses it.
    kestrel::test::TestNode* m_order = m_root->addChild(u"order");
};

TEST_F(DataTreeFunctions, SearchAllChoosesItsMatcherByThePattern) {
    // Mixed case with extra letters on both sides, so that a substring, a whole item and an
    // ignored case can be told apart.
    m_record->define(u"plain", u"xxABCyy", 0);
    kestrel::StringArrayValue items;
    items.appendValue(kestrel::StringValue(u"foo"));
    // The line end matters: a regular expression's $ may match before a final line end, whereas
    // comparing whole items does not.
    items.appendValue(kestrel::StringValue(u"abc\n"));
    m_record->define(u"items", items, 0);
    m_record->define(u"count", 12.0, 0);
    // The value differs from the name, so the pattern "needle" could only be found by searching
    // names.
    m_record->define(u"needle", u"x", 0);
    m_record->define(u"nothing", kestrel::NullValue(), 0);

    struct Case {
        const char16_t* pattern;
        bool found;
        const char* proves;
    };
    // The regular expressions ignore letter case as well: x.a finds "xxA" in "xxABCyy". b.x finds
    // nothing because the B there is followed by "Cy".
    const Case cases[] = {
        {u"abc", true, "no metacharacter: a substring, letter case ignored"},
        {u"ABC", true, "the pattern's case is ignored too"},
        {u"^abc$", false, "anchored plain text is a whole item, which no item is (not even abc and a line end)"},
        {u"^XXabcYY$", true, "a whole item in any letter case"},
        {u"^foo$", true, "an array's elements are items"},
        {u"x.a", true, "a metacharacter: the regular expression"},
        {u"b.x", false, "the regular expression finds nothing"},
        {u"^f", true, "one anchor alone is a regular expression"},
        {u"^y", false, "an anchored regular expression"},
        {u"oo|zz", true, "alternatives"},
        {u"12", true, "a number's text"},
        {u"needle", false, "property names are not searched"},
        {u"", true, "the empty pattern is a regular expression that every item matches"},
    };
    for (const Case& c : cases) {
        // Each row builds a new call, so no prepared pattern carries over from the row before.
        EXPECT_EQ(truthOf(callOf(u"searchall", *m_factory, {text(c.pattern)})), c.found) << c.proves;
    }
    // Here one call is evaluated twice with its pattern read from a property, which makes it meet
    // a pattern that changes.
    const auto again = callOf(u"searchall", *m_factory, {property(*m_factory, u"p")});
    setText(u"p", u"^foo$");
    EXPECT_TRUE(truthOf(again));
    // No item is exactly "fo". The property p is searched too, but its text contains the anchors
    // and so does not equal "fo" either.
    setText(u"p", u"^fo$");
    EXPECT_FALSE(truthOf(again)) << "a changed pattern is prepared again";
}

TEST_F(DataTreeFunctions, SearchAllFailures) {
    // Building the call succeeds; the unclosed group is reported only when the call is evaluated.
    const auto broken = callOf(u"searchall", *m_factory, {text(u"a(")});
    // This value equals the pattern, so a plain substring search would find it. The failure
    // therefore shows that the pattern is not quietly treated as plain text.
    m_record->define(u"a", u"a(", 0);
    const std::string expected = "line 7, Error parsing regular expression in the 'searchall' function: Invalid "
                                 "regular expression \"a(\"";
    // rfind with position 0 tests for a prefix, which leaves room for further detail after the
    // expected text.
    EXPECT_EQ(failureOf([&] { broken->AsBool(m_context); }).rfind(expected, 0), 0u);
    EXPECT_EQ(failureOf([&] { broken->AsBool(m_context); }).rfind(expected, 0), 0u)
        << "a pattern that failed is not kept";

    kestrel::Ptr<kestrel::test::TestCollection> valueless = kestrel::test::TestCollection::make();
    valueless->add(kestrel::test::TestProperty::make(u"a"));
    m_context.setPropertyList(valueless.get());
    // The empty pattern matches every item, so false means that there was no item at all.
    EXPECT_FALSE(truthOf(callOf(u"searchall", *m_factory, {text(u"")}))) << "properties without values";

    // No property list is an error, unlike a list whose properties hold no values, which gives
    // false.
    m_context.setPropertyList(nullptr);
    EXPECT_EQ(failureOf([&] { callOf(u"searchall", *m_factory, {text(u"a")})->AsBool(m_context); }),
              "searchall: No data is available.");
}

TEST_F(DataTreeFunctions, OccurrenceCountsEachValueWithOrWithoutLetterCase) {
    struct Case {
        const char* what;
        // The call is built with one argument when this is null, rather than with a null argument.
        zqRefCount<zqValueExprImp> caseArgument;  // null: none
        const char* counts;
    };
    // The values come as a, A, b, a. Ignoring case, A is the second a and the last a the third: 1,
    // 2, 1, 3. With case, A is counted on its own: 1, 1, 1, 2.
    const Case cases[] = {
        {"without a second argument case is ignored", nullptr, "1213"},
        {"FALSE ignores case", truth(false), "1213"},
        {"TRUE counts case", truth(true), "1112"},
    };
    for (const Case& c : cases) {
        // One node serves the whole row because the counts are kept in it between evaluations.
        const auto occurrence = c.caseArgument ? callOf(u"occurrence", *m_factory, {property(*m_factory, u"x"),
                                                                                     c.caseArgument})
                                               : callOf(u"occurrence", *m_factory, {property(*m_factory, u"x")});
        std::string counts;
        for (const char16_t* value : {u"a", u"A", u"b", u"a"}) {
            setText(u"x", value);
            counts += std::to_string(static_cast<int>(numberOf(occurrence)));
        }
        EXPECT_EQ(counts, c.counts) << c.what;
        // x is still "a" here, so without the Reset the count would go on from the earlier ones
        // instead of starting at 1.
        occurrence->Reset();
        EXPECT_EQ(numberOf(occurrence), 1) << "Reset forgets the counts";
    }

    const char* refused = "line 7, The second parameter of the 'occurrence' function must be a literal boolean "
                          "value of TRUE or FALSE.";
    // The second argument is checked while the call is being built, so callOf itself stands inside
    // the lambda and nothing is evaluated.
    EXPECT_EQ(failureOf([&] { callOf(u"occurrence", *m_factory, {text(u"a"), property(*m_factory, u"flag")}); }),
              refused)
        << "not a truth value";
    // Yields a truth value, but only by looking at a property, so it cannot serve as a literal.
    const auto needsData = makeRef<zqIsDefinedExprImp>(3, property(*m_factory, u"flag"));
    EXPECT_EQ(failureOf([&] { callOf(u"occurrence", *m_factory, {text(u"a"), needsData}); }), refused)
        << "a truth value that needs data";
}

TEST_F(DataTreeFunctions, LocationsAreTestedAndCounted) {
    struct Case {
        const char16_t* location;
        const char* valid;     // isvalidlocation's answer or failure
        const char* children;  // numchildren's answer or failure
    };
    // A leading or trailing slash makes no difference. For a missing node isvalidlocation answers
    // false where numchildren fails, but an empty location is a failure for both.
    const Case cases[] = {
        {u"order", "true", "2"},  // order and Order: the first is used
        {u"order/", "true", "2"},
        {u"/order/item", "true", "0"},
        {u"missing", "false", "numchildren: location is not found"},
        {u"", "isvalidlocation: location is empty", "numchildren: location is empty"},
    };
    for (const Case& c : cases) {
        const auto valid = callOf(u"isvalidlocation", *m_factory, {text(c.location)});
        const auto children = callOf(u"numchildren", *m_factory, {text(c.location)});
        std::string answer = failureOf([&] { valid->AsString(m_context); });
        // When nothing was thrown the node is evaluated a second time for its text, which is
        // harmless because neither function changes the tree. The same pattern with addchild would
        // add two nodes.
        EXPECT_EQ(answer == "(nothing thrown)" ? textOf(valid) : answer, c.valid) << narrow(c.location);
        answer = failureOf([&] { children->AsString(m_context); });
        EXPECT_EQ(answer == "(nothing thrown)" ? textOf(children) : answer, c.children) << narrow(c.location);
    }

    // From here on the context has no tree, and each function must say so under its own name.
    m_context.setDataRecord(nullptr);
    for (const char16_t* function : {u"isvalidlocation", u"numchildren", u"addchild"}) {
        EXPECT_EQ(failureOf([&] { callOf(function, *m_factory, {text(u"order")})->AsString(m_context); }),
                  narrow(function) + ": No data is available.");
    }
}

TEST_F(DataTreeFunctions, AddChildAppendsANodeOfABoundClass) {
    const auto named = callOf(u"addchild", *m_factory, {text(u"order"), text(u"n")});
    // This evaluation adds the node. The answer is the full path from the root, although the
    // location was given without a leading slash.
    EXPECT_EQ(textOf(named), "/order/n");
    EXPECT_EQ(m_order->childNames(), "item,item,n");

    const auto unnamed = callOf(u"addchild", *m_factory, {text(u"/order")});
    // Evaluated for its effect alone; the path it returns is not checked.
    unnamed->AsString(m_context);
    // Two items, n and the unnamed node. The ASSERT keeps the next line from asking for a fourth
    // child that is not there.
    ASSERT_EQ(m_order->getNumberOfChildren(), 4u);
    // Without a class argument the new node is of the base node class.
    EXPECT_STREQ(m_order->getChildAt(3)->getClassTag().getName(), kestrel::kBaseNodeClassTag);

    struct Case {
        const char16_t* location;
        const char16_t* classTag;
        const char* failure;
    };
    // The last two rows fail for different reasons: one class is not registered, while the other
    // is known but does not offer the interface that a child node needs.
    const Case cases[] = {
        {u"missing", u"Veltrane.data.BaseNode", "addchild: location is not found"},
        {u"", u"Veltrane.data.BaseNode", "addchild: location is empty"},
        {u"order", u"no.such.class", "Class no.such.class not registered."},
        {u"order", u"Veltrane.value.StringValue", "Interface not supported: "},
    };
    for (const Case& c : cases) {
        const auto add = callOf(u"addchild", *m_factory, {text(c.location), text(u"n"), text(c.classTag)});
        EXPECT_EQ(failureOf([&] { add->AsString(m_context); }).find(c.failure), 0u) << c.failure;
        // The count stays at the 4 reached above, so a refused class leaves no half-added node
        // behind.
        EXPECT_EQ(m_order->getNumberOfChildren(), 4u) << "nothing is added: " << c.failure;
    }
    // The check refuses addchild as a bare statement even though evaluating it adds a node, so a
    // script has to use the returned path.
    EXPECT_EQ(failureOf([&] { named->DoesSomethingCheck(); }), "line 7, Statement doesn't appear to do anything.");
}

}  // namespace
