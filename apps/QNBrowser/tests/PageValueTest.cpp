// Tests of the texts written of page values: argument texts of page calls and typed JSON answers.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "QNBrowser/PageValue.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using qnbrowser::PageValue;
using Kind = PageValue::Kind;

// Builds page values by hand and compares the argument text and the typed JSON written of them
// with exact strings. The builders set the kind and the fields that the writers read for it, and
// their results can be nested in each other. The first test fixes how a number is classed as int
// or double, on which the values made with ofNumber in the other tests depend. The last one checks
// that an array of packed numbers reads like one of separate elements.
PageValue text(const char16_t* value) {
    PageValue v;
    v.kind = Kind::String;
    v.text = kestrel::WideString(value);
    return v;
}

PageValue boolean(bool value) {
    PageValue v;
    // The kind Bool has no field of its own; the writers take any number other than 0 as true.
    v.kind = Kind::Bool;
    v.number = value ? 1 : 0;
    return v;
}

// For kinds that need no text or elements, such as null or a date in seconds. The kind is set as
// given, without the classification that ofNumber makes.
PageValue of(Kind kind, double number = 0) {
    PageValue v;
    v.kind = kind;
    v.number = number;
    return v;
}

PageValue array(std::vector<PageValue> elements) {
    PageValue v;
    v.kind = Kind::Array;
    v.elements = std::move(elements);
    return v;
}

PageValue object(std::vector<std::pair<const char16_t*, PageValue>> members) {
    PageValue v;
    v.kind = Kind::Object;
    for (auto& [key, value] : members) {
        // Key and value are pushed together because the writer pairs them by index. A vector of
        // pairs, unlike a map, keeps the order of the list, so the expected JSON is fixed.
        v.keys.emplace_back(key);
        v.elements.push_back(std::move(value));
    }
    return v;
}

PageValue function(const char16_t* name) {
    PageValue v = text(name);
    // A function carries its name in the text field just as a string does; the kind alone tells
    // them apart.
    v.kind = Kind::Function;
    return v;
}

std::string narrowOf(const kestrel::WideString& text) {
    return kestrel::test::narrow(text.c_str());
}

TEST(PageValue, NumbersAreWholeOnlyWithin32BitsAndNotMinusZero) {
    struct Case {
        double value;
        Kind kind;
    };
    // A double holds each 32-bit integer exactly, so both ends of the range and the first value
    // beyond it are tested without rounding. The range is not symmetric: -2147483648 belongs to
    // it, 2147483648 does not.
    const Case cases[] = {
        {2, Kind::Int},
        {-2147483648.0, Kind::Int},        // the lowest 32-bit integer
        {2147483647.0, Kind::Int},         // the highest
        {2147483648.0, Kind::Double},      // one beyond
        {2.5, Kind::Double},
        {0.0, Kind::Int},
        {-0.0, Kind::Double},              // script keeps -0 apart from 0
        {std::nan(""), Kind::Double},
        {std::numeric_limits<double>::infinity(), Kind::Double},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageValue::ofNumber(c.value).kind, c.kind) << c.value;
    }
}

TEST(PageValue, ArgumentTextsOfEveryKind) {
    struct Case {
        PageValue value;
        const char* expected;
    };
    // Argument texts carry no quotes or types, so a string inside an array stands bare, as in "[1,
    // a, [true]]". Null, undefined and a missing value all give an empty text, and in an array
    // just the separator remains. Minus zero is classed as a double, yet its text is "0".
    const Case cases[] = {
        {text(u"it's \"x\""), "it's \"x\""},  // a text passes unchanged
        {boolean(true), "true"},
        {boolean(false), "false"},
        {PageValue::ofNumber(-12), "-12"},
        {PageValue::ofNumber(2.5), "2.5"},
        {PageValue::ofNumber(0.0), "0"},       // setHelp(0.0)
        {PageValue::ofNumber(-0.0), "0"},
        {PageValue::ofNumber(std::nan("")), "NaN"},
        {of(Kind::Date, 86400.75), "86400"},   // whole seconds
        {of(Kind::Date, -1.5), "-2"},          // before 1970: signed, not wrapped
        {array({PageValue::ofNumber(1), text(u"a"), array({boolean(true)})}), "[1, a, [true]]"},
        {array({}), "[]"},
        {function(u"handler"), "handler"},
        {object({{u"a", PageValue::ofNumber(1)}}), "object"},
        {array({object({}), of(Kind::Null)}), "[object, ]"},
        {of(Kind::Null), ""},
        {of(Kind::Undefined), ""},
        {PageValue(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(narrowOf(qnbrowser::ArgumentText(c.value)), c.expected) << c.expected;
    }
}

TEST(PageValue, TypedJsonOfEveryKind) {
    struct Case {
        PageValue value;
        const char* expected;
    };
    // The expected texts are raw strings, so a backslash in them is a character of the JSON
    // itself: the tab comes out as a backslash and a "t", the single backslash as two. Array items
    // are parted by a comma and a space, object members by a comma alone. Keys are escaped like
    // values, as the key ending in a quote shows.
    const Case cases[] = {
        {PageValue::ofNumber(2), R"({"type":"int","value":2})"},                     // 1+1
        {text(u"a\"b"), R"({"type":"string","value":"a\"b"})"},
        {text(u"tab\there\\"), R"({"type":"string","value":"tab\there\\"})"},
        {boolean(true), R"({"type":"bool","value":true})"},
        {PageValue::ofNumber(0.5), R"({"type":"double","value":0.5})"},
        {PageValue::ofNumber(std::nan("")), R"({"type":"double","value":NaN})"},     // 0/0, unquoted
        {PageValue::ofNumber(-std::numeric_limits<double>::infinity()), R"({"type":"double","value":-Inf})"},
        {of(Kind::Null), R"({"type":"null","value":null})"},
        {of(Kind::Undefined), R"({"type":"undefined","value":null})"},
        {of(Kind::Date, 0), R"({"type":"date","value":0})"},                          // new Date(0)
        {array({PageValue::ofNumber(1), text(u"x")}),
         R"({"type":"array","value":[{"type":"int","value":1}, {"type":"string","value":"x"}]})"},
        {object({{u"a", PageValue::ofNumber(1)}, {u"b", boolean(true)}}),
         R"({"type":"object","value":{"a":{"type":"int","value":1},"b":{"type":"bool","value":true}}})"},
        {object({{u"k\"", of(Kind::Null)}}), R"({"type":"object","value":{"k\"":{"type":"null","value":null}}})"},
        {function(u"f"), R"({"type":"function","value":"f"})"},
        {PageValue(), ""},                                                            // no value at all
    };
    for (const Case& c : cases) {
        EXPECT_EQ(narrowOf(qnbrowser::TypedJson(c.value)), c.expected) << c.expected;
    }
}

TEST(PageValue, AnArrayHeldAsNumbersWritesAsItsElementsWould) {
    PageValue packed = array({});
    // The elements stay empty here, so the output comes from the packed numbers alone.
    packed.numbers = {1, 2.5, -0.0};
    // ofNumber classes these as Int, Double and Double, the same choice the writer has to make for
    // the packed numbers.
    const PageValue spelled = array({PageValue::ofNumber(1), PageValue::ofNumber(2.5), PageValue::ofNumber(-0.0)});
    EXPECT_EQ(narrowOf(qnbrowser::ArgumentText(packed)), "[1, 2.5, 0]");
    EXPECT_EQ(narrowOf(qnbrowser::TypedJson(packed)), narrowOf(qnbrowser::TypedJson(spelled)));
    // The comparison above would also hold if both forms changed in the same way; the fixed text
    // catches that.
    EXPECT_EQ(narrowOf(qnbrowser::TypedJson(packed)),
              R"({"type":"array","value":[{"type":"int","value":1}, {"type":"double","value":2.5}, )"
              R"({"type":"double","value":0}]})");
}

}  // namespace
