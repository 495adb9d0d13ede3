// Tests of the variable types: type names, value classes and the system's own parameter type names.
#include "kestrel/VariableTypes.h"

#include <gtest/gtest.h>

#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/FlexValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::messageOf;

TEST(VariableTypes, NamesAndClassesOfEveryType) {
    struct Row {
        int type;
        const char16_t* name;   // null: the type has no name text
        const char* tagName;    // null: no class
        const char* why;
    };
    const Row rows[] = {
        {1, u"BoolType", "Veltrane.value.BooleanValue", "boolean"},
        {2, u"ByteType", "Veltrane.value.ByteValue", "byte"},
        {3, u"LongType", "Veltrane.value.IntegerValue", "32-bit integer"},
        {4, u"Int64Type", "Veltrane.value.IntegerValue", "64-bit integers are held as integers too"},
        {5, u"DoubleType", "Veltrane.value.DoubleValue", "double"},
        {6, u"StringType", "Veltrane.value.StringValue", "text"},
        {8, u"AnyType", "Veltrane.value.FlexValue", "any value is a flexible value"},
        {16, u"BitFingerprintType", "Veltrane.value.BitFingerprintValue", "bit fingerprint"},
        {17, u"LongFingerprintType", "Veltrane.value.IntegerFingerprintValue", "integer fingerprint"},
        {18, u"DoubleFingerprintType", "Veltrane.value.DoubleFingerprintValue", "double fingerprint"},
        {19, u"StringFingerprintType", "Veltrane.value.StringFingerprintValue", "text fingerprint"},
        {20, nullptr, "Veltrane.value.FlexValue", "a class but no name"},
        {0, nullptr, nullptr, "below the table"},
        {7, nullptr, nullptr, "a gap"},
        {15, nullptr, nullptr, "the end of the second gap"},
        {21, nullptr, nullptr, "above the table"},
    };
    for (const Row& row : rows) {
        const auto type = static_cast<VariableType>(row.type);
        if (row.name != nullptr) {
            EXPECT_EQ(std::u16string(util::getVariableTypeName(type)), row.name) << row.why;
        } else {
            try {
                (void)util::getVariableTypeName(type);
                ADD_FAILURE() << row.why << ": no name expected";
            } catch (const Exception& e) {
                EXPECT_EQ(messageOf(e), u"Illegal variable type") << row.why;
            }
        }
        if (row.tagName != nullptr) {
            EXPECT_EQ(util::classTagFromVariableType(type), ClassTag(row.tagName))
                << row.why << ": expected " << row.tagName << ", got "
                << util::classTagFromVariableType(type).getName();
        } else {
            try {
                (void)util::classTagFromVariableType(type);
                ADD_FAILURE() << row.why << ": no class expected";
            } catch (const Exception& e) {
                EXPECT_EQ(messageOf(e), u"Unknown Type") << row.why;
            }
        }
    }
}

TEST(VariableTypes, ValueClassesMapToTypes) {
    struct Row {
        const ClassTag& tag;
        int expected;
        const char* why;
    };
    const ClassTag byteTypeTag("ByteType");
    const ClassTag byteTypeOtherCase("BYTETYPE");
    const Row rows[] = {
        {BooleanValue::Tag(), 1, "boolean"},
        {IntegerValue::Tag(), 3, "integer"},
        {DoubleValue::Tag(), 5, "double"},
        {StringValue::Tag(), 6, "text"},
        {NullValue::Tag(), 6, "null counts as text"},
        {BitsetValue::Tag(), 16, "a bitset is a bit fingerprint"},
        {ClassTag("Veltrane.value.BitFingerprintValue"), 16, "bit fingerprint"},
        {ClassTag("Veltrane.value.IntegerFingerprintValue"), 17, "integer fingerprint"},
        {ClassTag("Veltrane.value.DoubleFingerprintValue"), 18, "double fingerprint"},
        {ClassTag("Veltrane.value.StringFingerprintValue"), 19, "text fingerprint"},
        {IntegerArrayValue::Tag(), 17, "plain integer arrays count as integer fingerprints"},
        {DoubleArrayValue::Tag(), 18, "plain double arrays count as double fingerprints"},
        {StringArrayValue::Tag(), 19, "plain text arrays count as text fingerprints"},
        {NullArrayValue::Tag(), 19, "null arrays count as text fingerprints"},
        {FlexValue::Tag(), 8, "flexible"},
        {DateTimeValue::Tag(), 5, "date-times count as doubles"},
        {ByteValue::Tag(), 2, "byte"},
        {byteTypeTag, 2, "a tag named after the type name"},
        {byteTypeOtherCase, 2, "the tag name matched without regard to case"},
        {ValueArrayValue::Tag(), 6, "every other class counts as text"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(util::classTagToVariableType(row.tag), row.expected) << row.why << " (" << row.tag.getName() << ")";
    }
}

TEST(VariableTypes, TypeNamesAreMatchedWithoutCaseAndArraysGiveTheirElement) {
    struct Row {
        const char16_t* name;
        int expected;
        const char* why;
    };
    const Row rows[] = {
        {u"longtype", 3, "lower case"},
        {u"LONGTYPE", 3, "upper case"},
        {u"EmptyType", 3, "the empty type counts as a long"},
        {u"UnknownType", 3, "so does the unknown type"},
        {u"Int64Type", 4, "64-bit"},
        {u"PasswordStringType", 6, "a text alias"},
        {u"HexType", 6, "the last text alias of the first group"},
        {u"FingerprintType", 17, "a plain fingerprint is an integer fingerprint"},
        {u"DateType", 6, "dates are texts"},
        {u"ByteArrayType", 2, "array of bytes gives byte"},
        {u"StringArrayType", 6, "array of texts gives text"},
        {u"VariableArrayType", 8, "array of anything gives any"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(util::getVariableType(row.name), row.expected) << row.why;
    }
}

TEST(VariableTypes, UnknownAndMissingTypeNamesAreRefused) {
    try {
        (void)util::getVariableType(u"LongType ");
        FAIL() << "a trailing blank is part of the name";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"getVariableType:  Unknown type LongType ");
    }
    try {
        (void)util::getVariableType(nullptr);
        FAIL() << "no name";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"getVariableType:  NULL type string");
    }
}

TEST(VariableTypes, OwnParameterTypeNames) {
    struct Row {
        const char16_t* name;
        bool expected;
        const char* why;
    };
    const Row rows[] = {
        {u"BoolType", true, "the first of the list"},
        {u"grouptype", true, "matched without regard to case"},
        {u"DateType", true, "the last of the list"},
        {u"ClientDestinationURLType", true, "a long one"},
        {u"Int64Type", false, "a variable type but not a parameter type"},
        {u"AnyType", false, "likewise"},
        {u"", false, "empty"},
        {nullptr, false, "no name"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(util::isVeltraneType(row.name), row.expected) << row.why;
    }
}

}  // namespace
}  // namespace kestrel
