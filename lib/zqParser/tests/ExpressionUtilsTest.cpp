// Tests of the property-type names of scripts and the value classes they stand for.
#include "zqParser/ExpressionUtils.h"

#include <gtest/gtest.h>

#include "kestrel/ClassTag.h"
#include "zqParserTestSupport/Text.h"

namespace {

using kestrel::WideString;
using zqParserTest::failureOf;
using zqParserTest::narrow;

TEST(ExpressionUtils, TypeNamesFindTheirValueClass) {
    struct Case {
        const char16_t* typeName;
        const char* tag;       // the class found, "" for none
        const char* fullName;  // what fullName holds afterwards ("-" untouched)
    };
    const Case cases[] = {
        // Short names, in any letter case; the full name is not written.
        {u"INTEGER", "Veltrane.value.IntegerValue", "-"},
        {u"Long", "Veltrane.value.IntegerValue", "-"},
        {u"int", "Veltrane.value.IntegerValue", "-"},
        {u"Double", "Veltrane.value.DoubleValue", "-"},
        {u"bool", "Veltrane.value.BooleanValue", "-"},
        {u"stringArray", "Veltrane.value.StringArrayValue", "-"},
        {u"LongArray", "Veltrane.value.IntegerArrayValue", "-"},
        {u"bytearray", "Veltrane.value.ByteArrayValue", "-"},
        {u"BitFingerprint", "Veltrane.value.BitFingerprintValue", "-"},
        {u"longfingerprint", "Veltrane.value.IntegerFingerprintValue", "-"},
        // A class tag that is known as it stands.
        {u"Veltrane.value.NullValue", "Veltrane.value.NullValue", "-"},
        // The prefix added, then also the suffix.
        {u"DateTimeValue", "Veltrane.value.DateTimeValue", "Veltrane.value.DateTimeValue"},
        {u"NullArray", "Veltrane.value.NullArrayValue", "Veltrane.value.NullArrayValue"},
        {u"VELTRANE.VALUE.NullArray", "Veltrane.value.NullArrayValue", "VELTRANE.VALUE.NullArrayValue"},
        // Nothing of the kind.
        {u"nosuchtype", "", "Veltrane.value.nosuchtypeValue"},
    };
    for (const Case& each : cases) {
        WideString fullName(u"-");
        const kestrel::ClassTag* found = zqExpressionUtils::propertyTypeToClassTag(WideString(each.typeName), fullName);
        EXPECT_EQ(found != nullptr ? found->getName() : "", std::string(each.tag)) << narrow(each.typeName);
        EXPECT_EQ(narrow(fullName.c_str()), each.fullName) << narrow(each.typeName);
    }
}

TEST(ExpressionUtils, TheReverseIsNotImplemented) {
    WideString typeName;
    EXPECT_EQ(failureOf([&] {
                  zqExpressionUtils::classTagToPropertyType(kestrel::ClassTag::lookup("Veltrane.value.NullValue"),
                                                            typeName);
              }),
              "Function classTagToPropertyType not implemented");
}

}  // namespace
