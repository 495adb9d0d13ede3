// Tests of indexed variables: decoding indices (numbers, texts, column letters), the out-of-range
// texts, reading and writing elements, and how an array adapts to the class of a written value.
#include "zqParser/IndexedVariable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kestrel/DoubleValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/StringValue.h"
#include "zqParserTestSupport/TestNodes.h"
#include "zqParserTestSupport/VariableFixture.h"

namespace {

using zqParserTest::describe;
using zqParserTest::failureOf;
using zqParserTest::narrow;
using zqParserTest::NumberNode;
using zqParserTest::TextNode;

// The overload is chosen by the literal: at(3.0) gives a number node, at(u"3") a text node, so
// each case decides which kind of decoding it exercises. Write at(0.0) for zero, because a plain 0
// converts equally well to a null pointer and would not compile.
zqRefCount<zqValueExprImp> at(double number) { return makeRef<NumberNode>(1, number); }
zqRefCount<zqValueExprImp> at(const char16_t* text) { return makeRef<TextNode>(1, text); }

// Shared ground for the tests: the define helpers put an array into m_record, and element() makes
// the indexed variable that reads or writes it through m_context. The helpers all use the property
// name p, except the grid, which is m, so a test that wants the grid must pass its own base.
class IndexedVariable : public zqParserTest::VariableFixture {
protected:
    // The element of p (a data-record property unless another base is given) at the indices.
    zqRefCount<zqExpressionIndexedVariableImp> element(std::initializer_list<zqRefCount<zqValueExprImp>> indices,
                                                       zqRefCount<zqExpressionVariableInterface> base = nullptr) {
        // The indexed variable is new for every call, so a value written through one call and read
        // through another must have gone through the property and not through state kept in the
        // indexed variable.
        kestrel::Array<zqRefCount<zqValueExprImp>> expressions;
        for (const auto& index : indices) {
            expressions.add(index);
        }
        auto indexed = makeRef<zqExpressionIndexedVariableImp>(expressions);
        indexed->SetBaseVariable(base ? base : m_factory->GetLocalVariable(u"p"));
        return indexed;
    }

    // Each text names its own position from one, so the text that is read tells which index was
    // decoded: "e27" can only come from element 27.
    void defineTexts(std::uint32_t count) {
        kestrel::Array<kestrel::WideString> texts;
        for (std::uint32_t i = 1; i <= count; ++i) {
            kestrel::WideString text(u"e");
            // The cast turns the unsigned counter into an int, which is appended as decimal
            // digits, so i = 12 gives "e12".
            text += static_cast<int>(i);
            texts.add(text);
        }
        kestrel::util::defineStringArrayValue(m_record.get(), u"p", texts);
    }

    // The values equal their positions, so a result such as [1,7,3] shows at once that only
    // element 2 changed.
    void defineIntegers() {
        const int items[] = {1, 2, 3};
        kestrel::util::defineIntegerArrayValue(m_record.get(), u"p", kestrel::Array<int>(items, 3));
    }

    // The same values as in defineIntegers, but held as doubles. Whole doubles are described
    // without a point, so only the class name in front, DoubleArrayValue or IntegerArrayValue,
    // tells the two arrays apart.
    void defineNumbers() {
        const double items[] = {1.0, 2.0, 3.0};
        kestrel::util::defineDoubleArrayValue(m_record.get(), u"p", kestrel::Array<double>(items, 3));
    }

    // Three by four gives 12 values, and the unequal sizes make a mix-up of the dimensions
    // visible: (3,4) is inside, while (4,3) would not be. No element is given a value here.
    void defineGrid() {
        kestrel::NDimensionalValueArrayValue grid;
        kestrel::Array<unsigned int> sizes;
        sizes.add(3);
        sizes.add(4);
        grid.setDimensions(sizes);
        m_record->define(u"m", grid, 0);
    }
};

TEST_F(IndexedVariable, IndicesAreNumbersFromOneTextsOrColumnLetters) {
    // The array must reach past the largest index decoded below, 28 for "AB"; otherwise that case
    // would end in an out-of-range failure instead of a text.
    defineTexts(30);
    struct Case {
        zqRefCount<zqValueExprImp> index;
        const char* element;
        const char* why;
    };
    // Column letters count in base 26 with a as 1: "aa" is 1 * 26 + 1 = 27 and "AB" is 1 * 26 + 2
    // = 28. The number 0.5 is a case of its own, because plain truncation would give 0, which is
    // out of range, yet it reads the first element.
    const Case cases[] = {
        {at(1.0), "e1", "the first element is 1"},
        {at(0.5), "e1", "a number between 0 and 2 addresses the first"},
        {at(1.9), "e1", "truncated toward zero"},
        {at(u"3"), "e3", "a text that reads as a number is that number"},
        {at(u"b"), "e2", "a column letter"},
        {at(u"B"), "e2", "in either case"},
        {at(u"aa"), "e27", "aa follows z"},
        {at(u"AB"), "e28", "two capital letters"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(narrow(element({c.index})->GetString(m_context).c_str()), c.element) << c.why;
    }
}

TEST_F(IndexedVariable, OneIndexOutsideTheValuesIsReportedWithTheRange) {
    // A plain double and not an array, so the range in the messages is [1-1] and index 1 is the
    // one index that works.
    m_record->define(u"p", 5.0, 0);
    EXPECT_EQ(element({at(1.0)})->GetDouble(m_context), 5.0) << "a single value is its own first element";
    struct Case {
        zqRefCount<zqValueExprImp> index;
        const char* message;
    };
    // Numbers that can be held as an index appear in the message as they are, -3 included. A text
    // that is neither a number nor one or two column letters, such as "abc" or "a1", and a number
    // far too large, such as 1e300, are shown as 0, so they fail by the same range check as a real
    // 0.
    const Case cases[] = {
        {at(2.0), "line 1, Variable 'p': Index (2) out of range [1-1]."},
        {at(0.0), "line 1, Variable 'p': Index (0) out of range [1-1]."},
        {at(-3.0), "line 1, Variable 'p': Index (-3) out of range [1-1]."},
        {at(u"abc"), "line 1, Variable 'p': Index (0) out of range [1-1]."},
        {at(u"a1"), "line 1, Variable 'p': Index (0) out of range [1-1]."},
        {at(1e300), "line 1, Variable 'p': Index (0) out of range [1-1]."},
    };
    for (const Case& c : cases) {
        // The read sits inside the lambda because failureOf compares the message of what is
        // thrown; the value of the read is of no interest here.
        EXPECT_EQ(failureOf([&] { element({c.index})->GetDouble(m_context); }), c.message);
    }
}

TEST_F(IndexedVariable, SeveralIndicesAreCheckedAgainstEachDimension) {
    defineGrid();
    const auto m = m_factory->GetLocalVariable(u"m");
    // With as many indices as dimensions, each index is held against its own range. Here 2 fits
    // 1-3 but 7 does not fit 1-4, and the message lists all indices and all ranges, not just the
    // failing pair.
    EXPECT_EQ(failureOf([&] { element({at(2.0), at(7.0)}, m)->GetRaw(m_context); }),
              "line 1, The requested index (2,7) is out of range.  The array dimension ranges are [1-3][1-4].");
    EXPECT_EQ(failureOf([&] { element({at(2.0), at(-1.0)}, m)->GetRaw(m_context); }),
              "line 1, The requested index (2,-1) is out of range.  The array dimension ranges are [1-3][1-4].");
    EXPECT_EQ(failureOf([&] { element({at(1.0), at(1.0), at(1.0)}, m)->GetRaw(m_context); }),
              "line 1, Array dimension mismatch.  3 indices supplied when value has 2 dimensions.");
    // Index 2 lies within the 12 values, so the first check lets it through and the failure comes
    // from the later comparison of one index with two dimensions. That is why this text differs
    // from the mismatch message for three indices.
    EXPECT_EQ(failureOf([&] { element({at(2.0)}, m)->GetRaw(m_context); }),
              "line 1, 1 indices are provided for property when 2 are expected.")
        << "one index passes against the total number of values first";

    // The write and the read use two separate indexed variables, so the 5 must have been stored in
    // the grid at (2,3).
    element({at(2.0), at(3.0)}, m)->SetDouble(m_context, 5.0);
    EXPECT_EQ(element({at(2.0), at(3.0)}, m)->GetDouble(m_context), 5.0);
    // Cell (3,4) is the last one and was never written, so being defined depends here on the
    // position being inside the grid and not on an earlier write. (3,5) is one step past it in the
    // second dimension.
    EXPECT_TRUE(element({at(3.0), at(4.0)}, m)->IsDefined(m_context));
    EXPECT_FALSE(element({at(3.0), at(5.0)}, m)->IsDefined(m_context));
}

// One row: the array before, the value written at an index, and the array after.
struct WriteCase {
    const char* why;
    // Runs after the record has been emptied, so it must define p itself and cannot count on
    // anything from the row before.
    std::function<void()> setup;
    double index;
    std::function<void(zqExpressionVariableInterface&, kestrel::ExpressionContext&)> write;
    // The property as describe() prints it, class name first, so a row checks both the class the
    // array ended up with and its values.
    const char* after;
};

TEST_F(IndexedVariable, WritingAnElementAdaptsTheArrayToTheValue) {
    using Context = kestrel::ExpressionContext;
    using Variable = zqExpressionVariableInterface;
    auto integers = [this] { defineIntegers(); };
    auto numbers = [this] { defineNumbers(); };
    // Four nulls with one written element show what becomes of the others: writing 3 at index 2
    // gives a double array in which the untouched nulls read as 0, hence [0,3,0,0].
    auto fourNulls = [this] {
        kestrel::NullArrayValue nulls;
        nulls.resize(4);
        m_record->define(u"p", nulls, 0);
    };
    // The class changes only when the value does not fit it: 7.0 and the text "5" fit integers and
    // leave the class alone, 2.5 needs doubles, and "x" or an empty text needs an array of mixed
    // values. The last row writes 8 through the reference from GetEditableRaw, but for an element
    // of a double array that reference is to a copy, so the 2 stays.
    const WriteCase cases[] = {
        {"a text that is no number turns integers into values", integers, 1.0,
         [](Variable& v, Context& c) { v.SetString(c, u"x"); }, "ValueArrayValue[x,2,3]"},
        {"an empty text too", integers, 1.0, [](Variable& v, Context& c) { v.SetString(c, u""); },
         "ValueArrayValue[,2,3]"},
        {"a fraction turns integers into numbers", integers, 2.0,
         [](Variable& v, Context& c) { v.SetDouble(c, 2.5); }, "DoubleArrayValue[1,2.5,3]"},
        {"a whole number keeps integers", integers, 2.0, [](Variable& v, Context& c) { v.SetDouble(c, 7.0); },
         "IntegerArrayValue[1,7,3]"},
        {"a text that reads as an integer keeps integers", integers, 3.0,
         [](Variable& v, Context& c) { v.SetString(c, u"5"); }, "IntegerArrayValue[1,2,5]"},
        {"a text that is no number turns numbers into values", numbers, 2.0,
         [](Variable& v, Context& c) { v.SetString(c, u"y"); }, "ValueArrayValue[1,y,3]"},
        {"nulls become an array of the value's class", fourNulls, 2.0,
         [](Variable& v, Context& c) { v.SetDouble(c, 3.0); }, "DoubleArrayValue[0,3,0,0]"},
        {"a single value is replaced at index 1", [this] { m_record->define(u"p", 5.0, 0); }, 1.0,
         [](Variable& v, Context& c) { v.SetDouble(c, 9.0); }, "DoubleValue[9]"},
        {"appending to an element of numbers stores its text followed by the tail", numbers, 2.0,
         [](Variable& v, Context& c) { v.AppendToString(c, u"x"); }, "ValueArrayValue[1,2x,3]"},
        {"appending to an element of texts appends in place", [this] { defineTexts(2); }, 2.0,
         [](Variable& v, Context& c) { v.AppendToString(c, u"x"); }, "StringArrayValue[e1,e2x]"},
        {"Clear empties the whole property", numbers, 2.0, [](Variable& v, Context& c) { v.Clear(c); },
         "NullValue[]"},
        {"an editable copy of an unboxed element does not reach the array", numbers, 2.0,
         [](Variable& v, Context& c) { static_cast<kestrel::DoubleValue&>(v.GetEditableRaw(c)) = 8.0; },
         "DoubleArrayValue[1,2,3]"},
    };
    for (const WriteCase& c : cases) {
        m_record->removeAll();
        // The base variable for p serves every row, so it is invalidated after the old property is
        // gone and before the new one is defined. Without this it could still refer to what it
        // found for the row before.
        m_factory->GetLocalVariable(u"p")->Invalidate();
        c.setup();
        // The temporary from element() lives until the end of the whole call, so the reference
        // passed to write stays valid while it runs.
        const std::string failure = failureOf([&] { c.write(*element({at(c.index)}), m_context); });
        // If the write threw, its message takes the place of the description. An unexpected
        // failure then shows its own text in the mismatch instead of a puzzling array.
        EXPECT_EQ(failure != "(nothing thrown)" ? failure : describe(*m_record, u"p"), c.after) << c.why;
    }
}

TEST_F(IndexedVariable, AMissingArrayNamesItsPlace) {
    struct Case {
        zqRefCount<zqExpressionVariableInterface> base;
        const char* place;
    };
    // Each base is a variable named a that was never defined, taken from a different scope. Only
    // the place in the message differs, which shows that the text follows the kind of the base
    // variable.
    const Case cases[] = {
        {m_factory->GetLocalVariable(u"a"), "data stream"},
        {m_factory->GetExprLocalVariable(u"a"), "local properties"},
        {m_factory->GetGlobalVariable(u"a"), "global properties"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failureOf([&] { element({at(1.0)}, c.base)->SetDouble(m_context, 9.0); }),
                  std::string("line 1, The array 'a' is invalid or does not exist on the ") + c.place +
                      ". You can prepare an array for use by using the RESIZE function.");
    }
}

TEST_F(IndexedVariable, IsDefinedAnswersWithoutFailing) {
    defineNumbers();
    EXPECT_TRUE(element({at(3.0)})->IsDefined(m_context));
    EXPECT_FALSE(element({at(5.0)})->IsDefined(m_context));
    EXPECT_FALSE(element({at(-1.0)})->IsDefined(m_context)) << "a negative index is not defined";
    // An index past the three values counts as no value and does not throw, while an index inside
    // counts as exactly one, whatever the size of the array.
    EXPECT_EQ(element({at(5.0)})->GetNumValues(m_context), 0);
    EXPECT_EQ(element({at(2.0)})->GetNumValues(m_context), 1);
    // A base that does not exist answers false here, although writing to an element of a missing
    // array throws.
    EXPECT_FALSE(element({at(1.0)}, m_factory->GetLocalVariable(u"missing"))->IsDefined(m_context));
}

TEST_F(IndexedVariable, OperationsThatChangeTheNumberOfValuesAreRefused) {
    defineNumbers();
    using Variable = zqExpressionVariableInterface;
    using Context = kestrel::ExpressionContext;
    // One of the lambdas below captures this value by reference, so it has to be declared before
    // the table and live as long as the table is used.
    const kestrel::DoubleValue one(1.0);
    const std::pair<std::function<void(Variable&, Context&)>, const char*> cases[] = {
        {[](Variable& v, Context& c) { v.AppendDouble(c, 1.0); }, "Cannot append a value to an indexed value."},
        {[](Variable& v, Context& c) { v.AppendString(c, u"x"); }, "Cannot append a value to an indexed value."},
        {[&](Variable& v, Context& c) { v.InsertValue(c, one, 1); }, "Cannot insert a value to an indexed value."},
        {[](Variable& v, Context& c) { v.RemoveValue(c, 1); }, "Cannot remove a value from an indexed value."},
        {[](Variable& v, Context& c) { v.ContractText(c, u","); }, "Cannot contract an indexed value."},
        {[](Variable& v, Context& c) { v.ExpandText(c, u","); }, "Cannot expand an indexed value."},
        {[](Variable& v, Context& c) { v.Resize(c, 2); }, "Cannot resize an indexed value."},
        {[this](Variable& v, Context& c) { v.Rename(c, m_factory->GetLocalVariable(u"q")); },
         "Cannot rename an indexed variable."},
        {[](Variable& v, Context& c) { v.SetArrayElementType(c, kestrel::WideString(u"Double")); },
         "SetArrayElementType not implented for zqExpressionIndexedVariableImp class."},
    };
    // Index 1 is valid for the array, so the refusals come from the operations themselves and not
    // from a range check.
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf([&] { c.first(*element({at(1.0)}), m_context); }), c.second);
    }
    // The property is not reset between the operations, so this single check covers all of them:
    // none changed the array before refusing.
    EXPECT_EQ(describe(*m_record, u"p"), "DoubleArrayValue[1,2,3]");
}

}  // namespace
