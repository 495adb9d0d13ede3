// Tests of kestrel::DoubleArrayValue: element reads, hashing and the conversion of positions into a
// bitset.
#include "kestrel/DoubleArrayValue.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "kestrel/BitsetValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace kestrel {
namespace {

using test::narrow;

DoubleArrayValue doubles(std::initializer_list<double> elements) {
    DoubleArrayValue array;
    for (const double element : elements) {
        array.append(element);
    }
    return array;
}

std::vector<std::uint32_t> setPositions(const BitsetValue& bits) {
    std::vector<std::uint32_t> positions;
    for (std::uint32_t p = 0; p < bits.getNumBits(); ++p) {
        if (bits.isOn(p)) {
            positions.push_back(p);
        }
    }
    return positions;
}

TEST(DoubleArray, ElementsReadAsIntegersBooleansAndTexts) {
    struct Row {
        double element;
        int integer;
        bool boolean;
        const char* text;
        const char* proves;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Row rows[] = {
        {2.9, 2, true, "2.9", "truncation toward zero"},
        {-2.9, -2, true, "-2.9", "truncation toward zero below zero"},
        {std::nan(""), INT_MIN, true, "NaN", "NaN has no integer and is true"},
        {3e9, INT_MIN, true, "3000000000", "a number past the int range"},
        {-2147483648.9, INT_MIN, true, "-2147483648.9", "truncation that lands on the lowest int"},
        {0.0, 0, false, "0", "zero"},
        {-0.0, 0, false, "0", "negative zero is false and reads 0"},
        {util::naNumber(), INT_MIN, true, "NA", "the missing number"},
        {inf, INT_MIN, true, "Inf", "infinity"},
        {-inf, INT_MIN, true, "-Inf", "negative infinity"},
    };
    for (const Row& row : rows) {
        const DoubleArrayValue array = doubles({row.element});
        WideString text;
        array.getIthString(0, text);
        EXPECT_EQ(array.getIthInteger(0), row.integer) << row.proves;
        EXPECT_EQ(array.getIthBoolean(0), row.boolean) << row.proves;
        EXPECT_EQ(narrow(text.c_str()), row.text) << row.proves;
    }
}

TEST(DoubleArray, HashesTheNumbersHashCodes) {
    EXPECT_EQ(doubles({}).hash(), 0u);
    const std::uint64_t expected = std::uint64_t{util::doubleHashCode(1.5)} * 31 + util::doubleHashCode(-2.0);
    EXPECT_EQ(doubles({1.5, -2.0}).hash(), expected);
}

TEST(DoubleArray, FloatsAreWidened) {
    const float floats[] = {0.5f, 1.25f};
    const DoubleArrayValue array(floats, 2);
    ASSERT_EQ(array.getSize(), 2u);
    EXPECT_EQ(array[1], 1.25);
}

TEST(DoubleArrayToBitset, ElementsAreOneBasedPositions) {
    struct Row {
        std::vector<double> positions;
        std::uint32_t bitsBefore;
        std::uint32_t bitsAfter;
        std::vector<std::uint32_t> setAfter;
        const char* proves;
    };
    const Row rows[] = {
        {{3, 1, 0, -4, 2.5}, 0, 3, {0, 1, 2}, "the set grows to the largest position; 0 and below set nothing"},
        {{}, 8, 8, {}, "no positions clear the set and keep its size"},
        {{2}, 40, 40, {1}, "a larger set keeps its size and loses its other bits"},
        {{std::nan(""), 0.5}, 0, 0, {}, "NaN and fractions below 1 set nothing"},
        {{10000001}, 10000002, 10000002, {10000000}, "the limit does not apply to a set already large enough"},
    };
    for (const Row& row : rows) {
        DoubleArrayValue source;
        for (const double p : row.positions) {
            source.append(p);
        }
        BitsetValue target(row.bitsBefore);
        target.setAll(true);
        source.assignTo(target);
        EXPECT_EQ(target.getNumBits(), row.bitsAfter) << row.proves;
        EXPECT_EQ(setPositions(target), row.setAfter) << row.proves;
    }
}

TEST(DoubleArrayToBitset, RefusesPositionsPastTenMillionBeforeTouchingTheSet) {
    BitsetValue target(4);
    target.setOn(2);
    try {
        doubles({1, 10000001}).assignTo(target);
        ADD_FAILURE() << "a position past the limit was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(narrow(e.what()), "Cannot convert DoubleArrays contains numbers greater than 10,000,000 to a BitsetValue");
    }
    EXPECT_EQ(target.getNumBits(), 4u);
    EXPECT_EQ(setPositions(target), std::vector<std::uint32_t>{2});
}

TEST(DoubleArrayConversion, EmptyArraysHaveNoScalarAndTheTargetKeepsItsValue) {
    DoubleValue target(4.5);
    try {
        doubles({}).assignTo(target);
        ADD_FAILURE() << "an empty array gave a double";
    } catch (const InvalidIndexException& e) {
        EXPECT_EQ(narrow(e.what()), "Unable to get a double from a zero-length array of type Veltrane.value.DoubleArrayValue.");
    }
    EXPECT_EQ(target.getDouble(), 4.5);
}

}  // namespace
}  // namespace kestrel
