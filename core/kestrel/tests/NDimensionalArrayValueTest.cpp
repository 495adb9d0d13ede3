// Tests of the n-dimensional arrays: offsets of index tuples, reshaping, the delimited text, the
// dump and the binary form with its count check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::messageOf;
using test::textOf;
using Cells = NDimensionalValueArrayValue;

// A DoubleType array of the sizes whose flat element i holds `first + i`.
void fillDoubles(Cells& cells, std::initializer_list<unsigned int> sizes, double first) {
    // The type is set while the array has no elements, so the cells that setDimensionsVar adds
    // next are doubles from the start and none has to be converted.
    cells.SetArrayElementType(Cells::DoubleType);
    cells.setDimensionsVar(sizes);
    for (std::uint32_t i = 0; i < cells.getSize(); ++i) {
        cells.setValueAtFromOffset(i, DoubleValue(first + i));
    }
}

// Reads by offset, not by tuple, so an expected list shows how the elements lie in storage. After
// a reshape that is where a moved element or a newly added zero can be seen.
std::vector<double> flat(const Cells& cells) {
    std::vector<double> out;
    for (std::uint32_t i = 0; i < cells.getSize(); ++i) {
        out.push_back(cells.getDoubleAtFromOffset(i));
    }
    return out;
}

std::u16string delimited(const Cells& cells) {
    WideString text;
    cells.GetDelimitedStringRepresentation(text);
    return textOf(text);
}

// For sizes (3,4) the offset of a tuple is i0 + 3 * i1, so {2, 3} gives 2 + 9 = 11, the last of
// the 12 elements. An index that a short tuple lacks counts as 0.
TEST(NDimensionalArray, TuplesAddressTheFirstIndexFastest) {
    Cells cells;
    fillDoubles(cells, {3, 4}, 0.0);
    struct Row {
        const char* proves;
        std::initializer_list<unsigned int> tuple;
        double offset;  // -1: invalid
    };
    const Row rows[] = {
        {"the first index runs fastest", {2, 0}, 2},
        {"the second index strides by the first size", {0, 1}, 3},
        {"the last element", {2, 3}, 11},
        {"a short tuple leaves out index 0", {1}, 1},
        {"extra indexes of 0 are allowed", {1, 0, 0}, 1},
        {"an extra index other than 0 is invalid", {1, 0, 2}, -1},
        {"an index at its size is invalid", {3, 0}, -1},
        {"the empty tuple is invalid", {}, -1},
    };
    for (const Row& row : rows) {
        double found = -1;
        const bool valid = cells.findDoubleAtVar(found, row.tuple);
        EXPECT_EQ(valid, row.offset >= 0) << row.proves;
        // A failed lookup is compared as -1 whatever it left in found, so the test makes no claim
        // about the output of an invalid tuple.
        EXPECT_EQ(valid ? found : -1, row.offset) << row.proves;
    }
    // findDoubleAtVar reports an invalid tuple by returning false, while getDoubleAtVar throws and
    // names both the tuple and the sizes.
    try {
        cells.getDoubleAtVar({3, 0});
        ADD_FAILURE() << "an invalid tuple was read";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e),
                  u"The requested index (3,0) is out of range.  The size of the n-dimensional array is (3,4)");
    }
    // The array has two dimensions, so asking for dimension 5 answers the largest 32-bit number
    // instead of throwing.
    EXPECT_EQ(cells.findDimensionSize(5), 0xFFFFFFFFu);
    WideString sizes;
    cells.getDimensionString(sizes);
    EXPECT_EQ(textOf(sizes), u"3,4");
}

TEST(NDimensionalArray, ReshapingKeepsElementsAtTheirTuples) {
    Cells wider;
    fillDoubles(wider, {2, 2}, 1.0);
    wider.setDimensionsVar({2, 3});
    // The first size stays 2, so the old offsets still hold and the two new cells follow as zeros.
    EXPECT_EQ(flat(wider), (std::vector<double>{1, 2, 3, 4, 0, 0}));
    Cells taller;
    fillDoubles(taller, {2, 2}, 1.0);
    taller.setDimensionsVar({3, 2});
    // The first size grows from 2 to 3, so the stride of the second index changes: tuple (0,1)
    // moves from offset 2 to offset 3. The new cells (2,0) and (2,1) are the zeros at offsets 2
    // and 5.
    EXPECT_EQ(flat(taller), (std::vector<double>{1, 2, 0, 3, 4, 0}));

    // Without a call to SetArrayElementType the cells hold Value objects, and the cells added by a
    // reshape are null values, not zeros.
    Cells values;
    values.setDimensionsVar({2, 2});
    for (std::uint32_t i = 0; i < 4; ++i) {
        values.setValueAtFromOffset(i, IntegerValue(static_cast<int>(i) + 1));
    }
    values.setDimensionsVar({3, 2});
    EXPECT_EQ(values.getIntegerAtVar({1, 1}), 4);
    EXPECT_STREQ(values.findValueAtVar({2, 0})->getClassTag().getName(), "Veltrane.value.NullValue");
    // Shrinking the second size from 2 to 1 drops the tuples with a second index of 1. Tuple (1,0)
    // is kept with its 2.
    values.setDimensionsVar({3, 1});
    EXPECT_EQ(values.getSize(), 3u);
    EXPECT_EQ(values.getIntegerAtVar({1, 0}), 2);
}

TEST(NDimensionalArray, AppendToValueAtGrowsTheElementAtTheTuple) {
    Cells values;
    values.setDimensionsVar({2, 2});
    values.setValueAtVar(IntegerValue(1), {1, 0});
    values.appendToValueAt(IntegerValue(2), {1, 0});
    const Value* element = values.findValueAtVar({1, 0});
    ASSERT_NE(element, nullptr);
    // The element held the single integer 1. After the append it has two items, and getInteger
    // reads the first of them.
    EXPECT_EQ(element->getSize(), 2u);
    EXPECT_EQ(element->getInteger(), 1);

    // Outside the array: refused, nothing changes.
    EXPECT_THROW(values.appendToValueAt(IntegerValue(3), {2, 0}), InvalidIndexException);
    // The element is looked up again because the pointer taken earlier is not relied on after
    // another call that may change the array.
    EXPECT_EQ(values.findValueAtVar({1, 0})->getSize(), 2u);

    Cells doubles;
    fillDoubles(doubles, {2}, 1.0);
    // The tuple {0} is valid here, so the refusal comes from the element type: a plain double has
    // no room for a second item.
    EXPECT_THROW(doubles.appendToValueAt(DoubleValue(5), {0}), Exception);
    EXPECT_EQ(flat(doubles), (std::vector<double>{1, 2}));
}

TEST(NDimensionalArray, DimensionsWhoseProductOverflowsAreRefused) {
    Cells cells;
    fillDoubles(cells, {2}, 1.0);
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits and would pass for an empty array. The
    // sizes are refused before anything changes, so the two old elements remain.
    EXPECT_THROW(cells.setDimensionsVar({65536, 65536}), Exception);
    EXPECT_EQ(flat(cells), (std::vector<double>{1, 2}));
}

TEST(NDimensionalArray, DelimitedTextNestsTheLastIndexInnermost) {
    Cells cells;
    fillDoubles(cells, {2, 3}, 1.0);
    // Element (i0,i1) lies at offset i0 + 2 * i1. The first inner list fixes i0 at 0 and takes
    // offsets 0, 2 and 4, which hold 1, 3 and 5.
    EXPECT_EQ(delimited(cells), u"[[1;3;5][2;4;6]]");
    Cells empty;
    // An array without dimensions still has a delimited text, but no single string: findString
    // answers false and getString throws. Both the tuple and the sizes in that message are then
    // empty.
    EXPECT_EQ(delimited(empty), u"[]");
    WideString text;
    EXPECT_FALSE(empty.findString(text));
    try {
        empty.getString(text);
        ADD_FAILURE() << "an empty array gave a text";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"The requested index () is out of range.  The size of the n-dimensional array is ()");
    }
}

TEST(NDimensionalArray, AbridgedDumpStopsAfterFiftyElements) {
    // The closing bracket is left off so that the same text can serve both cases: the whole dump
    // adds "]", the cut one goes on with "..." and the counts.
    std::u16string fifty = u"[";
    for (int i = 0; i < 50; ++i) {
        fifty += (i > 0 ? u";" : u"") + test::widen(std::to_string(i));
    }
    Cells whole;
    fillDoubles(whole, {50}, 0.0);
    WideString text;
    whole.dump(text, 2);
    EXPECT_EQ(textOf(text), fifty + u"]");
    Cells cut;
    fillDoubles(cut, {51}, 0.0);
    cut.dump(text, 3);
    // Element 50, the 51st, is the first one left out. The variable still held the dump of the
    // other array, so this also shows that a dump replaces the text instead of adding to it.
    EXPECT_EQ(textOf(text), u"Veltrane.value.NDimensionalValueArrayValue:" + fifty + u"... 51 items, 1 dimensions (51)");
}

TEST(NDimensionalArray, ElementTypeChangesConvertEachElement) {
    Cells cells;
    cells.setDimensionsVar({2});
    cells.setValueAtVar(StringValue(u"2.5"), {0});
    cells.setValueAtVar(IntegerValue(7), {1});
    cells.SetArrayElementType(Cells::DoubleType);
    EXPECT_EQ(flat(cells), (std::vector<double>{2.5, 7.0}));
    // The tuple is valid, but an array of doubles has no Value object to point to, so the lookup
    // throws. An invalid tuple still answers null, as the next check shows.
    EXPECT_THROW(cells.findValueAtVar({0}), Exception);
    EXPECT_EQ(cells.findValueAtVar({5}), nullptr);
    cells.SetArrayElementType(Cells::ValueType);
    // Converting back does not restore the string and the integer: each element becomes a
    // DoubleValue, so the array now has one item type.
    EXPECT_STREQ(cells.getHomogeneousItemTag(), "Veltrane.value.DoubleValue");
    EXPECT_STREQ(cells.findValueAtVar({1})->getClassTag().getName(), "Veltrane.value.DoubleValue");
}

TEST(NDimensionalArray, BinaryFormRoundTripsAndStatesItsCount) {
    Cells cells;
    fillDoubles(cells, {2, 2}, 1.0);
    test::VectorOutput out(5);
    cells.serialize(out);
    test::VectorInput fields(out.m_bytes, 5);
    std::vector<std::int32_t> header(6);
    for (std::int32_t& field : header) {
        fields.readInt(field);
    }
    // The fields in order are two dimensions, the sizes 2 and 2, the marker 7001, the element type
    // 1 and the count 4, which has to equal 2 * 2.
    EXPECT_EQ(header, (std::vector<std::int32_t>{2, 2, 2, 7001, 1, 4}));

    // A second input starts again at the first byte, since the one above has already been read
    // past the header. Being at its end afterwards shows that the reader took exactly what was
    // written.
    test::VectorInput in(out.m_bytes, 5);
    Cells back;
    back.deserialize(in);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(back.compare(cells), 0);

    Cells values;
    values.setDimensionsVar({2});
    values.setValueAtVar(StringValue(u"a"), {0});
    test::VectorOutput valueOut(5);
    values.serialize(valueOut);
    test::VectorInput valueIn(valueOut.m_bytes, 5);
    // The target still holds the 2 by 2 doubles of the first read, so this read has to replace the
    // element type and the dimensions too. The second cell was never set, which puts an unset
    // element through the round trip.
    back.deserialize(valueIn);
    EXPECT_EQ(back.compare(values), 0);
}

TEST(NDimensionalArray, BinaryFormsThatDisagreeWithTheirDimensionsAreRefused) {
    struct Row {
        const char* proves;
        std::vector<std::int32_t> fields;  // dimensions, marker, type, count; then doubles of 1.0
    };
    // The overflow row states a count of 0 on purpose: 65536 * 65536 wraps to 0 in 32 bits, so
    // comparing the count with a wrapped product would accept it.
    const Row rows[] = {
        {"a count above the product", {1, 2, 7001, 1, 3}},
        {"a count below the product", {2, 2, 2, 7001, 1, 3}},
        {"a product beyond 32 bits", {2, 65536, 65536, 7001, 1, 0}},
        {"a negative size", {1, -1, 7001, 1, 0}},
        {"an unknown element type", {1, 1, 7001, 5, 1}},
    };
    for (const Row& row : rows) {
        test::VectorOutput out(5);
        for (const std::int32_t field : row.fields) {
            out.writeInt(field);
        }
        // Three doubles follow each header, enough for the largest count in the table, so a row is
        // not refused merely because its input ran out.
        for (int i = 0; i < 3; ++i) {
            out.writeDouble(1.0);
        }
        test::VectorInput in(out.m_bytes, 5);
        Cells cells;
        EXPECT_THROW(cells.deserialize(in), Exception) << row.proves;
        // A refused form leaves the array without elements and dimensions, not with sizes that
        // were read before the error was found.
        EXPECT_EQ(cells.getSize(), 0u) << row.proves;
        EXPECT_EQ(cells.getNumDimensions(), 0u) << row.proves;
    }
}

}  // namespace
}  // namespace kestrel
