// Tests of the property type normaliser: type inference, missing values, statistics, coercion and
// its small lookups.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/Unicode.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ComponentDoubles.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/NormalizePropertyTypesUtils.h"

namespace {

using kestrel::test::TestProperty;
using Normalizer = CNormalizePropertyTypesUtils;

std::string utf8(const char16_t* text) {
    kestrel::NarrowString bytes;
    kestrel::util::ConvertStringtoUTF8(text, bytes, -1, false);
    return bytes.c_str() != nullptr ? bytes.c_str() : "";
}

std::u16string wideOf(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::vector<std::string> split(const std::string& items) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (std::string::size_type comma; (comma = items.find(',', start)) != std::string::npos; start = comma + 1) {
        parts.push_back(items.substr(start, comma - start));
    }
    parts.push_back(items.substr(start));
    return parts;
}

constexpr unsigned char kPngStart[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00};

// A value from a short description, so that tables of cases read as the records they stand for:
// "s:text", "i:12", "d:4.5", "d:nan", "d:inf", "null", "date", "ia:1,2", "ba:1,0", "sa:a,b", "png"
// (a byte array starting like a PNG image) and "bytes" (three plain bytes).
kestrel::Value* makeValue(const std::string& written) {
    const std::string::size_type colon = written.find(':');
    const std::string kind = written.substr(0, colon);
    const std::string body = colon == std::string::npos ? "" : written.substr(colon + 1);
    if (kind == "s") {
        return kestrel::StringValue(wideOf(body).c_str()).cloneValue();
    }
    if (kind == "i") {
        return kestrel::IntegerValue(std::stoi(body)).cloneValue();
    }
    if (kind == "d") {
        const double number = body == "nan"   ? std::numeric_limits<double>::quiet_NaN()
                              : body == "inf" ? std::numeric_limits<double>::infinity()
                                              : std::stod(body);
        return kestrel::DoubleValue(number).cloneValue();
    }
    if (kind == "null") {
        return kestrel::NullValue().cloneValue();
    }
    if (kind == "date") {
        return kestrel::DateTimeValue().cloneValue();
    }
    if (kind == "ia") {
        kestrel::IntegerArrayValue array;
        for (const std::string& item : split(body)) {
            array.getArray().add(std::stoi(item));
        }
        return array.cloneValue();
    }
    if (kind == "ba") {
        kestrel::BooleanArrayValue array;
        for (const std::string& item : split(body)) {
            array.getArray().add(item == "1");
        }
        return array.cloneValue();
    }
    if (kind == "sa") {
        kestrel::StringArrayValue array;
        for (const std::string& item : split(body)) {
            array.add(wideOf(item).c_str());
        }
        return array.cloneValue();
    }
    if (kind == "png") {
        return kestrel::ByteArrayValue(kPngStart, sizeof kPngStart).cloneValue();
    }
    if (kind == "bytes") {
        const unsigned char bytes[] = {1, 2, 3};
        return kestrel::ByteArrayValue(bytes, 3).cloneValue();
    }
    throw std::invalid_argument("unknown value " + written);
}

kestrel::Ptr<TestProperty> property(const std::string& written, const char16_t* name = u"p") {
    kestrel::Ptr<TestProperty> made(TestProperty::make(name));
    kestrel::ObjPtr<kestrel::Value> value(makeValue(written));
    made->define(*value);
    return made;
}

// The value's class and its items, joined by commas.
std::string valueText(const kestrel::iProperty& p) {
    kestrel::Array<kestrel::WideString> items;
    p.getValue().getArray(items);
    std::string text = std::string(p.getValue().getClassTag().getName()) + "=";
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        text += (i > 0 ? "," : "") + utf8(items[i].c_str());
    }
    return text;
}

struct Outputs {
    bool missing = false;
    bool failed = false;
    bool array = false;
};

// One record: the inference step, then the statistics step, as a caller interleaving them does.
Outputs record(Normalizer& normalizer, const std::string& written, const char16_t* name = u"p") {
    kestrel::Ptr<TestProperty> p = property(written, name);
    Normalizer::PropState& state = normalizer.GetPropState(name);
    Outputs out;
    normalizer.UpdateInferredPropertyType(*p, state, out.missing, out.failed, out.array);
    normalizer.UpdatePropertyInfo(*p, state);
    return out;
}

std::string desired(const Normalizer& normalizer, const Normalizer::PropState& state) {
    bool isArray = false;
    const kestrel::ClassTag& tag = normalizer.DesiredClassTag(state, isArray);
    return utf8(Normalizer::DesiredClassTagToString(tag, isArray));
}

// The exclusion flags as letters: N B I D T S for not-Null ... not-String.
std::string flags(const Normalizer::PropState& s) {
    std::string out;
    out += s.notNull ? "N" : "";
    out += s.notBoolean ? "B" : "";
    out += s.notInteger ? "I" : "";
    out += s.notDouble ? "D" : "";
    out += s.notDateTime ? "T" : "";
    out += s.notString ? "S" : "";
    return out;
}

struct Settings {
    bool checkDateTime = false;
    bool numeric01IsInteger = false;
};

TEST(NormalizePropertyTypes, TheTypeIsTheLowestThatNoValueRulesOut) {
    struct Case {
        const char* proves;
        Settings settings;
        std::vector<std::string> values;
        const char* type;
        const char* flags;
    };
    const std::vector<Case> cases = {
        {"texts 1 0 1 are Boolean", {}, {"s:1", "s:0", "s:1"}, "Boolean", "NT"},
        {"texts 1 0 1 are Integer when 0/1 columns count as numbers", {false, true}, {"s:1", "s:0", "s:1"}, "Integer",
         "NT"},
        {"2 rules out Boolean, 3.5 Integer", {}, {"s:2", "s:3.5"}, "Double", "NBIT"},
        {"3.0 still passes as an integer", {}, {"s:2", "s:3.0"}, "Integer", "NBT"},
        {"dates with the date test", {true}, {"s:2024-01-05", "s:2024-02-06"}, "DateTime", "NBID"},
        {"dates without the date test", {}, {"s:2024-01-05", "s:2024-02-06"}, "String", "NBIDT"},
        {"number texts are never dates", {true}, {"s:1e5", "s:-3.2e-4"}, "Double", "NBIT"},
        {"only empty texts", {true}, {"s:", "s:"}, "Null", "T"},
        {"other texts", {}, {"s:abc"}, "String", "NBIDT"},
        {"a whole double counts as an integer", {}, {"d:4.0"}, "Integer", "NB"},
        {"whole doubles 0 and 1 stay Boolean", {}, {"d:0", "d:1"}, "Boolean", "N"},
        {"NaN rules out Integer", {}, {"d:4.0", "d:nan"}, "Double", "NBI"},
        {"-1 taken as unsigned exceeds 1", {}, {"i:-1"}, "Integer", "NB"},
        {"a date value", {}, {"date"}, "DateTime", "NBID"},
        {"null values rule nothing out", {}, {"null"}, "Null", ""},
        {"a one-element array is its element", {}, {"ia:5"}, "Integer", "NB"},
        {"arrays keep their element type", {}, {"ba:1,0", "ba:0,0"}, "Boolean[]", "N"},
        {"each element of a text array counts", {}, {"sa:1,x"}, "String[]", "NBIDT"},
        {"an image is one value of another class", {}, {"png"}, "Other", "NBIDTS"},
        {"plain bytes are an array of another class", {}, {"bytes"}, "Other[]", "NBIDTS"},
    };
    for (const Case& c : cases) {
        Normalizer normalizer;
        normalizer.SetCheckDateTime(c.settings.checkDateTime);
        normalizer.SetNumeric01IsInteger(c.settings.numeric01IsInteger);
        for (const std::string& value : c.values) {
            record(normalizer, value);
        }
        const Normalizer::PropState& state = normalizer.GetPropState(u"p");
        EXPECT_EQ(desired(normalizer, state), c.type) << c.proves;
        EXPECT_EQ(flags(state), c.flags) << c.proves;
    }
}

TEST(NormalizePropertyTypes, BeforeAnyStatisticsA01ColumnIsTakenAsInteger) {
    Normalizer normalizer;
    normalizer.SetNumeric01IsInteger(true);
    kestrel::Ptr<TestProperty> p = property("s:yes");
    bool missing = false, failed = false, array = false;
    normalizer.UpdateInferredPropertyType(*p, normalizer.GetPropState(u"p"), missing, failed, array);
    EXPECT_EQ(desired(normalizer, normalizer.GetPropState(u"p")), "Integer");
    normalizer.UpdatePropertyInfo(*p, normalizer.GetPropState(u"p"));
    EXPECT_EQ(desired(normalizer, normalizer.GetPropState(u"p")), "Boolean");
}

TEST(NormalizePropertyTypes, ArraysStandForTheirFirstElementWhenAsked) {
    Normalizer normalizer;
    normalizer.SetArrayValuesAre(Normalizer::ArrayValuesAreFirstElement);
    kestrel::Ptr<TestProperty> p = property("ia:7,8");
    bool missing = false, failed = false, array = true;
    normalizer.UpdateInferredPropertyType(*p, normalizer.GetPropState(u"p"), missing, failed, array);
    EXPECT_FALSE(array);
    EXPECT_EQ(valueText(*p), "Veltrane.value.IntegerValue=7");
    EXPECT_EQ(normalizer.GetPropState(u"p").arrayCount, 0);

    kestrel::Ptr<TestProperty> empty(TestProperty::make(u"p"));
    empty->define(kestrel::IntegerArrayValue());
    EXPECT_THROW(normalizer.UpdateInferredPropertyType(*empty, normalizer.GetPropState(u"p"), missing, failed, array),
                 kestrel::Exception);

    Normalizer plain;
    kestrel::Ptr<TestProperty> two = property("ia:7,8");
    plain.UpdateInferredPropertyType(*two, plain.GetPropState(u"p"), missing, failed, array);
    EXPECT_TRUE(array);
    EXPECT_EQ(plain.GetPropState(u"p").arrayCount, 1);
    EXPECT_EQ(plain.GetPropertiesWithArrayValue().getSize(), 0u);  // the caller declares arrays
}

TEST(NormalizePropertyTypes, MissingValuesAreNullsAndTheConfiguredTexts) {
    Normalizer normalizer;
    struct Case {
        const char* value;
        bool withoutTexts;
        bool withTexts;  // NA and the empty text
    };
    const std::vector<Case> cases = {
        {"null", true, true},      {"s:na", false, true},  {"s:Na", false, true},
        {"s:", false, true},       {"s:x", false, false},  {"sa:a,NA", false, true},
        {"sa:a,b", false, false},  {"i:0", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizer.ContainsMissingValue(*property(c.value)), c.withoutTexts) << c.value;
    }
    kestrel::Array<kestrel::WideString> texts;
    texts.add(kestrel::WideString(u"NA"));
    texts.add(kestrel::WideString(u""));
    normalizer.SetMissingValueStrings(texts);
    for (const Case& c : cases) {
        EXPECT_EQ(normalizer.ContainsMissingValue(*property(c.value)), c.withTexts) << c.value;
    }
}

TEST(NormalizePropertyTypes, AMissingValueIsCountedAndItsPropertyDeclaredOnce) {
    Normalizer normalizer;
    kestrel::Array<kestrel::WideString> texts;
    texts.add(kestrel::WideString(u"NA"));
    normalizer.SetMissingValueStrings(texts);
    EXPECT_TRUE(record(normalizer, "s:NA").missing);
    EXPECT_FALSE(record(normalizer, "s:5").missing);
    EXPECT_TRUE(record(normalizer, "null").missing);
    const Normalizer::PropState& state = normalizer.GetPropState(u"p");
    EXPECT_EQ(state.missingCount, 2);
    EXPECT_EQ(desired(normalizer, state), "Integer");  // the missing records rule nothing out
    ASSERT_EQ(normalizer.GetPropertiesWithMissingValue().getSize(), 1u);
    EXPECT_EQ(utf8(normalizer.GetPropertiesWithMissingValue()[0].c_str()), "p");
}

TEST(NormalizePropertyTypes, MissingTextsAreReplacedForTheTypesThatAskForIt) {
    Normalizer normalizer;
    kestrel::Array<kestrel::WideString> texts;
    texts.add(kestrel::WideString(u"NA"));
    normalizer.SetMissingValueStrings(texts);
    normalizer.replaceMissingInteger = true;
    EXPECT_TRUE(normalizer.HasReplaceMissingValuesForTag(kestrel::IntegerValue::Tag()));
    EXPECT_FALSE(normalizer.HasReplaceMissingValuesForTag(kestrel::DoubleValue::Tag()));

    kestrel::Ptr<TestProperty> text = property("s:na");
    normalizer.ReplaceMissingValuesForTag(kestrel::IntegerValue::Tag(), *text);
    EXPECT_EQ(valueText(*text), "Veltrane.value.StringValue=0");
    kestrel::Ptr<TestProperty> array = property("sa:NA,7");
    normalizer.ReplaceMissingValuesForTag(kestrel::IntegerValue::Tag(), *array);
    EXPECT_EQ(valueText(*array), "Veltrane.value.StringArrayValue=0,7");
    kestrel::Ptr<TestProperty> untouched = property("s:na");
    normalizer.ReplaceMissingValuesForTag(kestrel::DoubleValue::Tag(), *untouched);
    EXPECT_EQ(valueText(*untouched), "Veltrane.value.StringValue=na");
    kestrel::Ptr<TestProperty> null = property("null");
    normalizer.ReplaceMissingValues(*null, u"x");
    EXPECT_EQ(valueText(*null).substr(0, 24), "Veltrane.value.NullValue");
}

TEST(NormalizePropertyTypes, StatisticsCollectRangesAndCategoriesUntilTheyStop) {
    {
        Normalizer normalizer;
        for (const char* value : {"i:5", "i:-2", "i:9", "i:5"}) {
            record(normalizer, value);
        }
        const Normalizer::PropState& state = normalizer.GetPropState(u"p");
        EXPECT_TRUE(state.hasRange);
        EXPECT_EQ(state.minimum, -2);
        EXPECT_EQ(state.maximum, 9);
        EXPECT_EQ(state.categories.getCount(), 3u);
        EXPECT_EQ(state.recordCount, 4);
    }
    {
        Normalizer normalizer;
        record(normalizer, "d:0.5");
        record(normalizer, "d:inf");
        record(normalizer, "d:nan");
        const Normalizer::PropState& state = normalizer.GetPropState(u"p");
        EXPECT_EQ(state.infiniteCount, 1);
        EXPECT_EQ(state.nanCount, 1);
        EXPECT_EQ(state.minimum, 0.5);
        EXPECT_EQ(state.maximum, 0.5);
        EXPECT_EQ(state.categories.getCount(), 1u);  // the skipped numbers add no category
    }
    struct Case {
        const char* proves;
        int maxCategories;
        int textLength;
        std::vector<std::string> values;
        std::uint32_t categories;
        bool tooMany;
        bool tooLong;
    };
    const std::vector<Case> cases = {
        {"exactly the maximum is allowed", 2, -1, {"s:a", "s:b", "s:a"}, 2, false, false},
        {"one past the maximum empties the categories", 2, -1, {"s:a", "s:b", "s:c"}, 0, true, false},
        {"collection stops for good", 2, -1, {"s:a", "s:b", "s:c", "s:a"}, 0, true, false},
        {"a text of the length limit is too long", -1, 3, {"s:ab", "s:abc"}, 0, false, true},
        {"shorter texts are kept", -1, 3, {"s:ab", "s:xy"}, 2, false, false},
        {"array elements count one by one", 2, -1, {"sa:a,b,c"}, 0, true, false},
    };
    for (const Case& c : cases) {
        Normalizer normalizer;
        normalizer.SetMaxCategories(c.maxCategories);
        normalizer.SetTextLength(c.textLength);
        for (const std::string& value : c.values) {
            record(normalizer, value);
        }
        const Normalizer::PropState& state = normalizer.GetPropState(u"p");
        EXPECT_EQ(state.categories.getCount(), c.categories) << c.proves;
        EXPECT_EQ(state.tooManyCategories, c.tooMany) << c.proves;
        EXPECT_EQ(state.textTooLong, c.tooLong) << c.proves;
    }
}

TEST(NormalizePropertyTypes, DateRangesFollowTheJulianDate) {
    Normalizer normalizer;
    normalizer.SetCheckDateTime(true);
    for (const char* value : {"s:2024-02-06", "s:2024-01-05", "s:2024-03-07"}) {
        record(normalizer, value);
    }
    const Normalizer::PropState& state = normalizer.GetPropState(u"p");
    ASSERT_EQ(desired(normalizer, state), "DateTime");
    ASSERT_TRUE(state.hasDateRange);
    kestrel::DateTimeValue first, last;
    first.set(u"2024-01-05", nullptr);
    last.set(u"2024-03-07", nullptr);
    EXPECT_EQ(state.minDate.getJulian(), first.getJulian());
    EXPECT_EQ(state.maxDate.getJulian(), last.getJulian());
}

TEST(NormalizePropertyTypes, CoercionConvertsOrReportsFailure) {
    struct Case {
        const char* proves;
        const char* value;
        const kestrel::ClassTag& tag;
        bool forced;
        std::string after;
        bool failed;
    };
    const std::vector<Case> cases = {
        {"a bad text becomes the default", "s:abc", kestrel::IntegerValue::Tag(), false, "Veltrane.value.IntegerValue=0",
         false},
        {"a bad text fails a forced type and stays", "s:abc", kestrel::IntegerValue::Tag(), true,
         "Veltrane.value.StringValue=abc", true},
        {"a good text converts", "s:12", kestrel::IntegerValue::Tag(), true, "Veltrane.value.IntegerValue=12", false},
        {"texts to doubles", "s:2.5", kestrel::DoubleValue::Tag(), false, "Veltrane.value.DoubleValue=2.5", false},
        {"a number to text", "i:5", kestrel::StringValue::Tag(), false, "Veltrane.value.StringValue=5", false},
        {"an integer array to texts", "ia:1,2", kestrel::StringValue::Tag(), false,
         "Veltrane.value.StringArrayValue=1,2", false},
        {"a text array with a bad element fails a forced type", "sa:1,x", kestrel::IntegerValue::Tag(), true,
         "Veltrane.value.StringArrayValue=1,x", true},
        {"a text array converts", "sa:1,2", kestrel::DoubleValue::Tag(), true, "Veltrane.value.DoubleArrayValue=1,2",
         false},
        {"anything to null", "i:5", kestrel::NullValue::Tag(), false, "Veltrane.value.NullValue=", false},
        {"a text that is no date fails even unforced", "s:abc", kestrel::DateTimeValue::Tag(), false,
         "Veltrane.value.StringValue=abc", true},
        {"the any-value type changes nothing", "s:abc", kestrel::Value::Tag(), true, "Veltrane.value.StringValue=abc",
         false},
    };
    for (const Case& c : cases) {
        Normalizer normalizer;
        kestrel::Ptr<TestProperty> p = property(c.value);
        Normalizer::PropState& state = normalizer.GetPropState(u"p");
        state.hasForcedType = c.forced;
        bool missing = false, failed = false, array = false;
        normalizer.CoerceProperty(*p, c.tag, state, missing, failed, array);
        EXPECT_EQ(valueText(*p), c.after) << c.proves;
        EXPECT_EQ(failed, c.failed) << c.proves;
    }
}

TEST(NormalizePropertyTypes, ADateTextBecomesADate) {
    Normalizer normalizer;
    kestrel::Ptr<TestProperty> p = property("s:2024-01-05");
    bool missing = false, failed = false, array = false;
    normalizer.CoerceProperty(*p, kestrel::DateTimeValue::Tag(), normalizer.GetPropState(u"p"), missing, failed, array);
    EXPECT_FALSE(failed);
    ASSERT_TRUE(p->getValue().getClassTag() == kestrel::DateTimeValue::Tag());
    kestrel::DateTimeValue expected;
    expected.set(u"2024-01-05", nullptr);
    EXPECT_EQ(static_cast<const kestrel::DateTimeValue&>(p->getValue()).getJulian(), expected.getJulian());
}

TEST(NormalizePropertyTypes, AForcedTypeCoercesEachRecordAndCountsFailures) {
    Normalizer normalizer;
    Normalizer::PropState& state = normalizer.GetPropState(u"p");
    state.hasForcedType = true;
    state.forcedType = kestrel::IntegerValue::Tag();
    EXPECT_FALSE(record(normalizer, "s:1").failed);
    EXPECT_TRUE(record(normalizer, "s:abc").failed);
    EXPECT_TRUE(record(normalizer, "s:x").failed);
    EXPECT_EQ(state.failedCount, 2);
    EXPECT_EQ(normalizer.GetPropertiesWithFailedToCoerceValue().getSize(), 1u);
    EXPECT_EQ(desired(normalizer, state), "Integer");
}

TEST(NormalizePropertyTypes, StatesAreKeptByNameInOrderOfFirstSight) {
    Normalizer normalizer;
    kestrel::Array<kestrel::WideString> ignore;
    ignore.add(kestrel::WideString(u"Skip"));
    normalizer.SetIgnoreProperties(ignore);
    Normalizer::PropState& b = normalizer.GetPropState(u"b");
    record(normalizer, "s:abc", u"SKIP");
    record(normalizer, "s:1", u"B");
    EXPECT_EQ(&normalizer.GetPropState(u"B"), &b);  // still valid after another state was made
    ASSERT_EQ(normalizer.GetNumPropStates(), 2u);
    EXPECT_EQ(utf8(normalizer.GetIthPropertyName(0).c_str()), "b");
    EXPECT_EQ(utf8(normalizer.GetIthPropState(1).name.c_str()), "SKIP");
    const Normalizer::PropState& skipped = normalizer.GetPropState(u"skip");
    EXPECT_TRUE(skipped.ignore);
    EXPECT_EQ(flags(skipped), "");
    EXPECT_EQ(skipped.recordCount, 1);
    EXPECT_THROW(normalizer.GetIthPropState(2), kestrel::InvalidIndexException);
    EXPECT_THROW(normalizer.GetIthPropertyName(2), kestrel::InvalidIndexException);

    Normalizer copy(normalizer);
    record(copy, "s:abc", u"b");
    EXPECT_EQ(desired(copy, copy.GetPropState(u"b")), "String");
    EXPECT_EQ(desired(normalizer, normalizer.GetPropState(u"b")), "Boolean");

    normalizer.Initialize(nullptr);
    EXPECT_EQ(normalizer.GetNumPropStates(), 0u);
    EXPECT_FALSE(normalizer.IsIgnoreProperty(u"skip"));
}

using kestrel::test::raised;

// A run context whose component database knows which component calculates which property.
struct CalculableSetting {
    CalculableSetting() {
        context->database = kestrel::test::TestDatabase::make();
        const std::pair<const char16_t*, const kestrel::ClassTag*> outputs[] = {
            {u"flag", &kestrel::BooleanValue::Tag()},  {u"count", &kestrel::IntegerValue::Tag()},
            {u"mean", &kestrel::DoubleValue::Tag()},   {u"label", &kestrel::StringValue::Tag()},
            {u"when", &kestrel::DateTimeValue::Tag()},
        };
        for (const auto& [name, tag] : outputs) {
            calculator->outputTags[name] = tag;
            context->database->calculators[utf8(name)] = {u"/calc", u"/unknown"};
        }
        context->database->calculators["lost"] = {u"/unknown", u"/calc"};
        context->database->put(u"/calc", calculator.get());
    }
    kestrel::Ptr<kestrel::test::TestContext> context{kestrel::test::TestContext::make()};
    kestrel::Ptr<kestrel::test::TestComponent> calculator{kestrel::test::TestComponent::make(u"calc")};
};

TEST(NormalizePropertyTypes, CalculablePropertiesStartFromTheTypeTheirFirstCalculatorDeclares) {
    CalculableSetting setting;
    Normalizer normalizer;
    normalizer.Initialize(setting.context.get());
    normalizer.SetUseCalculableTypes(true);
    const struct {
        const char16_t* name;
        const char* flags;
        const char* desired;
    } rows[] = {
        {u"flag", "N", "Boolean"},
        {u"count", "NB", "Integer"},
        {u"mean", "NBI", "Double"},
        {u"label", "NBID", "DateTime"},  // a text output may still hold dates
        {u"when", "", "Null"},           // any other declared type seeds nothing
        {u"plain", "", "Null"},          // no component calculates it
    };
    for (const auto& row : rows) {
        const Normalizer::PropState& state = normalizer.GetPropState(row.name);
        EXPECT_EQ(flags(state), row.flags) << utf8(row.name);
        EXPECT_EQ(desired(normalizer, state), row.desired) << utf8(row.name);
    }
    EXPECT_EQ(setting.context->database->asked, std::vector<std::string>({"/calc", "/calc", "/calc", "/calc", "/calc"}))
        << "only the first calculator is looked up";

    // The first calculator is not in the database: the state is made all the same.
    EXPECT_EQ(raised([&] { normalizer.GetPropState(u"lost"); }), "Cannot dereference a NULL pointer");
    EXPECT_TRUE(normalizer.HasPropState(u"lost"));
}

TEST(NormalizePropertyTypes, CalculableTypesAreOnlyAskedForWhenSwitchedOnWithADatabase) {
    CalculableSetting setting;
    Normalizer off;
    off.Initialize(setting.context.get());
    EXPECT_EQ(flags(off.GetPropState(u"count")), "") << "switched off";
    Normalizer noContext;
    noContext.SetUseCalculableTypes(true);
    EXPECT_EQ(flags(noContext.GetPropState(u"count")), "") << "no context";
    kestrel::Ptr<kestrel::test::TestContext> bare(kestrel::test::TestContext::make());
    Normalizer noDatabase;
    noDatabase.Initialize(bare.get());
    noDatabase.SetUseCalculableTypes(true);
    EXPECT_EQ(flags(noDatabase.GetPropState(u"count")), "") << "a context without a database";
    EXPECT_TRUE(setting.context->database->asked.empty());
}

// The whole order a caller follows, over records of the library's own nodes: infer over all
// records, gather statistics over all, then coerce each to the final type.
TEST(NormalizePropertyTypes, RecordsOfTheLibrarysNodesSettleOnOneType) {
    std::vector<kestrel::Ptr<kestrel::iNode>> records;
    for (const char16_t* text : {u"1", u"2.5", u"NA", u"-4"}) {
        kestrel::Ptr<kestrel::iNode> node(CBaseNode::newInstance());
        node->getProperties()->define(u"n", kestrel::StringValue(text), 0);
        records.push_back(node);
    }
    Normalizer normalizer;
    kestrel::Array<kestrel::WideString> missing;
    missing.add(kestrel::WideString(u"NA"));
    normalizer.SetMissingValueStrings(missing);
    bool hasMissing = false, failed = false, array = false;
    for (const auto& node : records) {
        kestrel::iProperty* p = node->getProperties()->get(u"n");
        normalizer.UpdateInferredPropertyType(*p, normalizer.GetPropState(p->getName()), hasMissing, failed, array);
    }
    for (const auto& node : records) {
        kestrel::iProperty* p = node->getProperties()->get(u"n");
        normalizer.UpdatePropertyInfo(*p, normalizer.GetPropState(p->getName()));
    }
    Normalizer::PropState& state = normalizer.GetPropState(u"N");
    bool isArray = false;
    const kestrel::ClassTag& type = normalizer.DesiredClassTag(state, isArray);
    EXPECT_EQ(utf8(Normalizer::DesiredClassTagToString(type, isArray)), "Double");
    EXPECT_EQ(state.minimum, -4);
    EXPECT_EQ(state.maximum, 2.5);
    std::string after;
    for (const auto& node : records) {
        kestrel::iProperty* p = node->getProperties()->get(u"n");
        normalizer.CoerceProperty(*p, type, state, hasMissing, failed, array);
        after += valueText(*p) + ";";
    }
    EXPECT_EQ(after,
              "Veltrane.value.DoubleValue=1;Veltrane.value.DoubleValue=2.5;Veltrane.value.StringValue=NA;"
              "Veltrane.value.DoubleValue=-4;");
}

TEST(NormalizePropertyTypes, TypeTextsFormatsAndSignatures) {
    EXPECT_EQ(utf8(Normalizer::DesiredClassTagToString(kestrel::Value::Tag(), true)), "Other[]");
    EXPECT_EQ(utf8(Normalizer::DesiredClassTagToString(kestrel::DateTimeValue::Tag(), false)), "DateTime");

    EXPECT_EQ(Normalizer::StringToFormatEnum(u"boolean (yn)"), Normalizer::BooleanYN);
    EXPECT_EQ(Normalizer::StringToFormatEnum(u"DATETIME (USING FORMAT STRING)"), Normalizer::DateTimeUsingFormat);
    try {
        Normalizer::StringToFormatEnum(u"boolean(yn)");
        FAIL() << "no failure";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(utf8(e.what()), "Unrecognized format: boolean(yn)");
    }

    struct Case {
        std::vector<unsigned char> bytes;
        const char* mimeType;
    };
    const std::vector<Case> cases = {
        {{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}, "image/png"},
        {{0x89, 0x50, 0x4E, 0x47}, nullptr},  // the PNG signature needs all eight bytes
        {{0x25, 0x50, 0x44, 0x46, 0x2D}, "application/pdf"},
        {{0x4A, 0x46, 0x49, 0x46, 0x00}, "image/jpeg"},
        {{0x4D, 0x4D, 0x00, 0x2A}, "image/tiff"},
        {{0x50, 0x4B, 0x03, 0x04}, "application/zip"},
        {{0x25, 0x50, 0x44}, nullptr},  // shorter than four bytes matches nothing
        {{0x00, 0x01, 0x02, 0x03}, nullptr},
    };
    for (const Case& c : cases) {
        const char16_t* found = Normalizer::GetImageMimeType(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
        EXPECT_EQ(found != nullptr ? utf8(found) : "none", c.mimeType != nullptr ? c.mimeType : "none");
    }
}

TEST(NormalizePropertyTypes, OnlyFormattedTextsAreDates) {
    Normalizer normalizer;
    struct Case {
        const char* text;
        bool date;
    };
    const std::vector<Case> cases = {
        {"", false},
        {"1e5", false},         // only number characters, and a number
        {"-3.2e-4", false},
        {"12", false},
        {"abc", false},         // the proposed format is the text itself
        {"2024-01-05", true},   // only number characters, but no number
        {"1E5", true},          // handed to the format proposal, which reads a month and a day
        {"2024-01-05 10:11:12", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizer.canCoerceToDateTime(wideOf(c.text).c_str()), c.date) << c.text;
    }
}

}  // namespace
