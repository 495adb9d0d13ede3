// Tests of the page-data script: where each property lands and how each value is written.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "QNBrowser/PageData.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

// Fills property collections, turns them into page-data scripts and compares the whole script
// text, so that order, spacing and escaping are all pinned. The helpers supply a fresh collection
// and the script as a narrow string. Later tests turn from the text to failure: an array nested
// too deep, and allocations that fail while the script is made.
kestrel::Ptr<kestrel::iPropertyCollection> collection() {
    return kestrel::Ptr<kestrel::iPropertyCollection>(CPropertyCollection::newInstance());
}

std::string scriptOf(const kestrel::iPropertyCollection& data) {
    return kestrel::test::narrow(qnbrowser::PageDataScript(data).c_str());
}

TEST(PageData, PrefixedNamesGoToTheWindowAndTheRestToCef) {
    auto data = collection();
    data->define(u"CEF_Dialog_dialogWidth", kestrel::IntegerValue(400), 0);
    data->define(u"Title", u"x", 0);
    data->define(u"xCEF_Dialog_y", u"z", 0);  // the prefix further in does not count
    // The prefix is cut from the name that goes to the window. The other names go to an object
    // created by the first of them through "c = c || {}" and assigned to the window once, at the
    // end.
    EXPECT_EQ(scriptOf(*data),
              "(function () {\n"
              "  var w = window, c = null;\n"
              "  w[\"dialogWidth\"] = 400;\n"
              "  (c = c || {})[\"Title\"] = \"x\";\n"
              "  (c = c || {})[\"xCEF_Dialog_y\"] = \"z\";\n"
              "  w.CEF = c;\n"
              "})();\n");
}

TEST(PageData, OnlyPrefixedPropertiesMakeNoCefObject) {
    auto data = collection();
    data->define(u"CEF_Dialog_dialogHeight", kestrel::IntegerValue(300), 0);
    // With no unprefixed property, c stays null and the line assigning w.CEF is left out
    // altogether.
    EXPECT_EQ(scriptOf(*data), "(function () {\n  var w = window, c = null;\n  w[\"dialogHeight\"] = 300;\n})();\n");
}

TEST(PageData, ValuesAreWrittenAsLiteralsOfTheirKind) {
    kestrel::DateTimeValue date;
    // One second and 500 thousandths: 1 * 1000 + 500 gives the 1500 expected below.
    date.setSecondsSince1970(1, 500);
    kestrel::IntegerArrayValue integers;
    integers.fillFromString(kestrel::WideString(u"1,2"), u',', false);
    kestrel::ValueArrayValue mixed;
    mixed.appendValue(kestrel::IntegerValue(7));
    mixed.appendValue(kestrel::StringValue(u"t"));
    struct Case {
        // A reference, because the values are of different derived classes and a copy into the
        // base would lose their kind. The objects are locals of the test and outlive the loop.
        const kestrel::Value& value;
        const char* literal;
    };
    const kestrel::DoubleValue half(0.1);
    const kestrel::DoubleValue notANumber(std::nan(""));
    const kestrel::DoubleValue infinite(-HUGE_VAL);
    const kestrel::BooleanValue yes(true);
    const kestrel::NullValue none;
    // Holds what could break out of a literal: a quote, the end tag that an HTML parser honours
    // even inside a script string, a newline, and U+2028, which older script engines take as the
    // end of a line.
    const kestrel::StringValue hostile(u"\"); alert(1); (\"</script>\n\x2028");
    const Case cases[] = {
        {half, "0.1"},                   // the shortest text that reads back the same
        {notANumber, "NaN"},
        {infinite, "-Infinity"},
        {yes, "true"},
        {none, "null"},
        {date, "new Date(1500)"},        // fractions of a second kept
        {integers, "[1,2]"},
        {mixed, "[7,\"t\"]"},            // element by element
        // A text cannot end its literal, the script element or the line.
        {hostile, "\"\\\"); alert(1); (\\\"<\\/script>\\n\\u2028\""},
    };
    for (const Case& c : cases) {
        // A new collection for each case keeps the script to one assignment. The name "v" is what
        // remains once the prefix is cut.
        auto data = collection();
        data->define(u"CEF_Dialog_v", c.value, 0);
        EXPECT_EQ(scriptOf(*data),
                  std::string("(function () {\n  var w = window, c = null;\n  w[\"v\"] = ") + c.literal + ";\n})();\n")
            << c.literal;
    }
}

TEST(PageData, ValueArraysNestedTooDeepAreRefused) {
    kestrel::ValueArrayValue inner;
    inner.appendValue(kestrel::IntegerValue(1));
    // Each turn wraps the array once more: 70 turns around the first array make 71 levels. The
    // test shows that this depth is refused, not where the limit lies.
    for (int i = 0; i < 70; ++i) {
        kestrel::ValueArrayValue outer;
        outer.appendValue(inner);
        inner = outer;
    }
    auto data = collection();
    data->define(u"deep", inner, 0);
    // The refusal is an exception, and its message names the kind of value that went too deep.
    const std::string message = kestrel::test::raised([&] { qnbrowser::PageDataScript(*data); });
    EXPECT_EQ(message, "Page data nests too deep: array");
}

TEST(PageData, EachFailingAllocationEndsInACleanError) {
    kestrel::test::failEachAllocation([](kestrel::test::FailingRun& run) {
        // The collection is filled outside the call to run, which receives the making of the
        // script alone. One property goes to the window and one to CEF, so both paths of the
        // writer are taken.
        auto data = collection();
        data->define(u"CEF_Dialog_dialogWidth", kestrel::IntegerValue(400), 0);
        data->define(u"Title", u"x", 0);
        run([&] { qnbrowser::PageDataScript(*data); });
    });
}

}  // namespace
