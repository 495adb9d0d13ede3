// Tests of the array built-ins: the class of the arrays Array builds, the edits of array properties,
// their measures, contains, and the messages of each function.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/FunctionFactory.h"
#include "zqParser/LiteralNodes.h"
#include "zqParser/ReferenceNodes.h"
#include "zqParserTestSupport/VariableFixture.h"

namespace {

using Node = zqRefCount<zqValueExprImp>;
using zqParserTest::describe;
using zqParserTest::failureOf;
using zqParserTest::narrow;

// Builds expression nodes by hand instead of parsing a script, so a test can pass an argument of a
// chosen kind and a chosen line number. The nodes read and write properties of m_record through
// the variables of m_factory, and the tests then look at the record itself.
class ArrayFunctions : public zqParserTest::VariableFixture {
protected:
    // GoogleTest constructs the fixture anew for each test, so edits to letters do not leak from
    // one test to the next. Names such as missing, p and grid are not defined here; the tests use
    // them as properties that do not exist yet.
    ArrayFunctions() {
        kestrel::Array<kestrel::WideString> texts;
        for (const char16_t* text : {u"a", u"b", u"c"}) {
            texts.add(kestrel::WideString(text));
        }
        kestrel::util::defineStringArrayValue(m_record.get(), u"letters", texts);
        m_record->define(u"single", 7.0, 0);
        m_record->define(u"nothing", static_cast<const kestrel::Value&>(kestrel::NullValue()), 0);
        // A number literal counts as a double in Array, even one without a fraction: true with 3
        // gives a DoubleArrayValue. The integer cases therefore need properties that hold an
        // IntegerValue.
        m_record->define(u"four", static_cast<const kestrel::Value&>(kestrel::IntegerValue(4)), 0);
        m_record->define(u"five", static_cast<const kestrel::Value&>(kestrel::IntegerValue(5)), 0);
    }

    Node text(const char16_t* value) { return makeRef<zqStringLiteralExprImp>(1, value, 0); }
    // Takes the number as script text rather than as a double, so the literal node does the
    // conversion itself, for 2.9 and 1e300 alike.
    Node number(const char16_t* token) { return makeRef<zqNumberLiteralExprImp>(1, token); }
    Node truth(bool value) { return makeRef<zqBooleanLiteralExprImp>(1, value); }
    // The name need not exist in the record. Reading a missing one is a case of its own, and
    // resize creates the property it names.
    Node ref(const char16_t* name) { return makeRef<zqVariableExprImp>(1, m_factory->GetLocalVariable(name)); }
    // Indices count from 1, so element(u"letters", u"2") stands for the text b.
    Node element(const char16_t* name, const char16_t* index) {
        kestrel::Array<zqRefCount<zqValueExprImp>> indices;
        indices.add(number(index));
        return makeRef<zqIndexExprImp>(1, ref(name), indices);
    }
    // The function is found by name through the factory, as a node that the caller still has to
    // evaluate. The line is what a refusal reports, so tests of messages pass one other than 1.
    Node call(const char16_t* function, const std::vector<Node>& arguments, int line = 1) {
        zqRefCount<zqBasicExpressionListImp> list = zqFunctionFactory::NewArgumentList();
        for (const Node& argument : arguments) {
            list->Add(argument);
        }
        return zqFunctionFactory::GetFunctionByName(function, line, *m_factory, list);
    }
    // The value shown as describe shows a property: its class and its texts.
    std::string shown(const kestrel::Value& value) {
        // Describe works on a property of a record, so the value is stored under a spare name
        // first. Each call replaces what the previous one stored there.
        m_record->define(u"shown", value, 0);
        return describe(*m_record, u"shown");
    }
    std::string property(const char16_t* name) { return describe(*m_record, name); }
    // Asks for the node's number even where its value is an array, as with arraygetdimensions.
    double measure(const char16_t* function, Node argument) { return call(function, {argument})->AsDouble(m_context); }
};

// Booleans, integers and numbers widen to the widest; a text array needs texts only; anything
// else, a text among other kinds included, makes a value array. Nulls take no part in the kind,
// but a text after a leading null meets the kind "none" and so makes a value array.
TEST_F(ArrayFunctions, ArrayTakesTheClassOfItsArguments) {
    struct Case {
        const char* what;
        std::vector<Node> arguments;
        const char* expected;
    };
    // Each row pins one step of the widening: true with 3 becomes [1,3] as doubles, while two
    // truths stay Boolean. A null in a text array shows as an empty text, hence "[a,]". The
    // letters array placed among numbers shows as a, the text of its first element.
    const Case cases[] = {
        {"nothing", {}, "NullArrayValue[]"},
        {"numbers", {number(u"1"), number(u"2.5")}, "DoubleArrayValue[1,2.5]"},
        {"truth and number", {truth(true), number(u"3")}, "DoubleArrayValue[1,3]"},
        {"truths", {truth(true), truth(false)}, "BooleanArrayValue[true,false]"},
        {"integers", {ref(u"four"), ref(u"five")}, "IntegerArrayValue[4,5]"},
        {"integer and number", {ref(u"four"), number(u"2.5")}, "DoubleArrayValue[4,2.5]"},
        {"texts", {text(u"a"), text(u"b")}, "StringArrayValue[a,b]"},
        {"text then null", {text(u"a"), ref(u"nothing")}, "StringArrayValue[a,]"},
        {"text and number", {text(u"a"), number(u"2")}, "ValueArrayValue[a,2]"},
        {"number and text", {number(u"1"), text(u"a")}, "ValueArrayValue[1,a]"},
        {"null then text", {ref(u"nothing"), text(u"a")}, "ValueArrayValue[,a]"},
        {"nulls", {ref(u"nothing"), ref(u"nothing")}, "NullArrayValue[,]"},
        {"an array among numbers", {ref(u"letters"), number(u"1")}, "ValueArrayValue[a,1]"},
    };
    for (const Case& each : cases) {
        const Node array = call(u"Array", each.arguments);
        EXPECT_EQ(shown(array->AsValue(m_context)), each.expected) << each.what;
    }
}

TEST_F(ArrayFunctions, ArrayIsAValueAndNoStatement) {
    const Node array = call(u"array", {number(u"1"), number(u"2")}, 7);
    EXPECT_TRUE(array->IsValue());
    // An array read as a number gives its first element, here 1 of [1,2].
    EXPECT_EQ(array->AsDouble(m_context), 1.0);
    // The three refusals are separate paths: running the node as a statement, the check for
    // statements without effect, and the IS DEFINED test.
    EXPECT_EQ(failureOf([&] { array->Evaluate(m_context); }), "line 7, must assign result of Array");
    EXPECT_EQ(failureOf([&] { array->DoesSomethingCheck(); }), "line 7, Statement doesn't appear to do anything.");
    EXPECT_EQ(failureOf([&] { array->IsDefined(m_context); }),
              "line 7, This expression cannot be used with IS DEFINED.");
}

TEST_F(ArrayFunctions, EditsChangeTheNamedProperty) {
    struct Case {
        const char* what;
        const char16_t* function;
        std::vector<Node> arguments;
        const char* expected;
    };
    // The index 2.9 is cut to 2, so x becomes the second element and b moves to third. Clearing
    // through letters[2] empties the whole property, not just that element, and leaves a null
    // rather than an empty array.
    const Case cases[] = {
        {"append", u"append", {ref(u"letters"), text(u"d")}, "StringArrayValue[a,b,c,d]"},
        {"insert at a truncated index", u"insertvalue", {ref(u"letters"), text(u"x"), number(u"2.9")},
         "StringArrayValue[a,x,b,c]"},
        {"remove the first", u"removevalue", {ref(u"letters"), number(u"1")}, "StringArrayValue[b,c]"},
        {"clear through an element", u"clear", {element(u"letters", u"2")}, "NullValue[]"},
        {"resize shorter", u"resize", {ref(u"letters"), number(u"2")}, "StringArrayValue[a,b]"},
    };
    for (const Case& each : cases) {
        // Each row starts again from [a,b,c]; otherwise the d appended by the first row would show
        // up in the second. The property is redefined directly in the record, past the variable
        // that the nodes use, so the variable is invalidated as well.
        m_factory->GetLocalVariable(u"letters")->Invalidate();
        kestrel::Array<kestrel::WideString> texts;
        for (const char16_t* letter : {u"a", u"b", u"c"}) {
            texts.add(kestrel::WideString(letter));
        }
        kestrel::util::defineStringArrayValue(m_record.get(), u"letters", texts);
        const Node edit = call(each.function, each.arguments);
        // Must pass without throwing: unlike Array, an edit is a statement in its own right. An
        // exception here would fail the test.
        edit->DoesSomethingCheck();
        edit->Evaluate(m_context);
        EXPECT_EQ(property(u"letters"), each.expected) << each.what;
    }
}

// The variables' own refusals pass through: the index is truncated first, and a number no int
// holds is refused as an index, never converted with undefined behaviour.
TEST_F(ArrayFunctions, IndicesAreTruncatedAndTheVariablesRefuseBadOnes) {
    // 0.5 is cut to 0, which lies below the first index, so the message speaks of 0 and not of
    // 0.5.
    EXPECT_EQ(failureOf([&] { call(u"removevalue", {ref(u"letters"), number(u"0.5")})->Evaluate(m_context); }),
              "Index 0 cannot be less than 1 for REMOVEVALUE");
    // 1e300 arrives as 2147483647, the largest 32-bit int, and is then refused as an ordinary
    // index beyond the 3 values.
    EXPECT_EQ(failureOf([&] {
                  call(u"insertvalue", {ref(u"letters"), text(u"x"), number(u"1e300")})->Evaluate(m_context);
              }),
              "Index \"2147483647\" is out of range for property letters, which has 3 values. Use NUMVALUES to get "
              "the maximum of the range");
    EXPECT_EQ(failureOf([&] { call(u"append", {element(u"letters", u"2"), number(u"5")})->Evaluate(m_context); }),
              "Cannot append a value to an indexed value.");
    // None of the three refused edits has changed the array.
    EXPECT_EQ(property(u"letters"), "StringArrayValue[a,b,c]");
}

TEST_F(ArrayFunctions, ResizeMakesPlainAndNDimensionalArrays) {
    // One size gives a plain array, and since p did not exist its three elements are nulls.
    call(u"resize", {ref(u"p"), number(u"3")})->Evaluate(m_context);
    EXPECT_EQ(property(u"p"), "NullArrayValue[,,]");

    call(u"resize", {ref(u"grid"), number(u"2"), number(u"3")})->Evaluate(m_context);
    // Arrayresize takes the sizes as one array where resize takes them as separate arguments. Both
    // must give the same 2 by 3 result, so the loop below checks them alike.
    call(u"arrayresize", {ref(u"same"), call(u"Array", {number(u"2"), number(u"3")})})->Evaluate(m_context);
    for (const char16_t* name : {u"grid", u"same"}) {
        // For an array of this class describe gives the class name alone, so the sizes have to be
        // checked through arraygetdimensions.
        EXPECT_EQ(property(name), "NDimensionalValueArrayValue");
        EXPECT_EQ(shown(call(u"arraygetdimensions", {ref(name)})->AsValue(m_context)), "DoubleArrayValue[2,3]");
    }
    // An empty size array passes the check of the first argument and fails later, with a message
    // that carries no line number.
    EXPECT_EQ(failureOf([&] { call(u"arrayresize", {ref(u"q"), call(u"Array", {})})->Evaluate(m_context); }),
              "Resize called with no sizes");
}

TEST_F(ArrayFunctions, MeasuresOfPropertiesAndValues) {
    // Unequal sizes, so that rows and columns taken the wrong way round would show.
    call(u"resize", {ref(u"grid"), number(u"3"), number(u"4")})->Evaluate(m_context);
    struct Case {
        const char16_t* function;
        const char16_t* property;
        double expected;
    };
    // A missing property counts 0 values and a single one counts 1, yet both have 0 dimensions.
    // Arraygetdimensions read as a number gives how many sizes it lists, not the first size: 2 for
    // the 3 by 4 grid.
    const Case cases[] = {
        {u"numvalues", u"letters", 3},          {u"numvalues", u"missing", 0},
        {u"arraynumvalues", u"single", 1},      {u"arraynumdimensions", u"missing", 0},
        {u"arraynumdimensions", u"single", 0},  {u"arraynumdimensions", u"letters", 1},
        {u"arraynumdimensions", u"grid", 2},    {u"arraynumrows", u"letters", 3},
        {u"arraynumrows", u"grid", 3},          {u"arraynumcolumns", u"grid", 4},
        {u"arraygetdimensions", u"grid", 2},    {u"arraygetdimensions", u"single", 1},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(measure(each.function, ref(each.property)), each.expected)
            << narrow(each.function) << "(" << narrow(each.property) << ")";
    }
    // The argument may also be a computed value that belongs to no property.
    EXPECT_EQ(measure(u"numvalues", call(u"Array", {number(u"1"), number(u"2"), number(u"3")})), 3);
    // Both lists hold one entry, 1 for a single value and 0 for a missing property, although
    // arraynumdimensions gives 0 for either.
    EXPECT_EQ(shown(call(u"arraygetdimensions", {ref(u"single")})->AsValue(m_context)), "DoubleArrayValue[1]");
    EXPECT_EQ(shown(call(u"arraygetdimensions", {ref(u"missing")})->AsValue(m_context)), "DoubleArrayValue[0]");
}

TEST_F(ArrayFunctions, ElementTypeDoubleIsTheOnlyOneOffered) {
    call(u"resize", {ref(u"grid"), number(u"2"), number(u"2")})->Evaluate(m_context);
    // The lower-case spelling is accepted, though the message below writes it "Double". Success
    // means here that nothing is thrown.
    call(u"arraysetelementtype", {ref(u"grid"), text(u"double")})->Evaluate(m_context);
    EXPECT_EQ(failureOf([&] { call(u"arraysetelementtype", {ref(u"grid"), text(u"Value")}, 4)->Evaluate(m_context); }),
              "line 4, The second parameter to the 'ArraySetElementType' function, Value, is not supported.  "
              "\"Double\" is the only option currently supported.");
}

// Every function refuses a first argument that is no property reference (or, for the counts, no
// value either) with its own text, before anything is changed.
TEST_F(ArrayFunctions, EachFunctionNamesItsRefusal) {
    struct Case {
        const char16_t* function;
        // How many arguments follow the first. They bring the call up to the number of parameters
        // the function takes, so that the refusal of the first argument is the one reported.
        int others;
        const char* message;
    };
    // Messages are compared whole, including the spelling of the function's name, which need not
    // match the name looked up: arrayresize reports itself as ArrayResize, while resize stays in
    // lower case.
    const Case cases[] = {
        {u"append", 1, "line 3, The first parameter to the 'append' function must be a property reference."},
        {u"insertvalue", 2,
         "line 3, The first parameter to the 'insertvalue' function must be a property reference. (The second "
         "parameter is the value to insert, and the third the index to insert at.)"},
        {u"removevalue", 1, "line 3, The first parameter to the 'removevalue' function must be a property reference."},
        {u"clear", 0, "line 3, The first parameter to the 'clear' function must be a property reference."},
        {u"resize", 1, "line 3, The first parameter to the 'resize' function must be a property reference."},
        {u"arrayresize", 1, "line 3, The first parameter to the 'ArrayResize' function must be a property reference."},
        {u"arraysetelementtype", 1,
         "line 3, The first parameter to the 'ArraySetElementType' function must be a property reference."},
        {u"numvalues", 0,
         "line 3, The first parameter to the 'numvalues' function must be a property reference or a value."},
        {u"arraynumvalues", 0,
         "line 3, The first parameter to the 'ArrayNumValues' function must be a property reference or a value."},
        {u"arraynumdimensions", 0,
         "line 3, The first parameter to the 'ArrayNumDimensions' function must be a property reference or a value."},
        {u"arraygetdimensions", 0,
         "line 3, The first parameter to the 'getarraydimensions' function must be a property reference or a value."},
        {u"arraynumrows", 0,
         "line 3, The first parameter to the 'ArrayNumRows' function must be a property reference or a value."},
        {u"arraynumcolumns", 0,
         "line 3, The first parameter to the 'ArrayNumColumns' function must be a property reference or a value."},
    };
    for (const Case& each : cases) {
        zqRefCount<zqBasicExpressionListImp> list = zqFunctionFactory::NewArgumentList();
        // A number written in a script is neither a property reference nor a value.
        list->Add(number(u"5"));
        for (int i = 0; i < each.others; ++i) {
            list->Add(number(u"2"));
        }
        const Node node = zqFunctionFactory::GetFunctionByName(each.function, 3, *m_factory, list);
        // The measures are numeric nodes and fail when asked for their number; the edits fail when
        // run as statements. The cast to void gives both branches of the conditional the same
        // type, as Evaluate returns nothing.
        EXPECT_EQ(failureOf([&] { node->IsDouble() ? (void)node->AsDouble(m_context) : node->Evaluate(m_context); }),
                  each.message)
            << narrow(each.function);
    }
    // An array of one dimension passes the first check and is refused for its shape. Arraynumrows,
    // by contrast, accepts letters and gives 3.
    EXPECT_EQ(failureOf([&] { call(u"arraynumcolumns", {ref(u"letters")}, 5)->AsDouble(m_context); }),
              "line 5, The first parameter to the 'ArrayNumColumns' function must be an array of 2 or more "
              "dimensions.");
}

TEST_F(ArrayFunctions, ContainsConvertsTheSoughtValue) {
    struct Case {
        const char* what;
        Node searched;
        Node sought;
        bool expected;
    };
    // The text 2 is found in an array of numbers, and the number 7 matches the text 7, so a
    // difference of kind alone does not prevent a match. Texts are compared with regard to case,
    // and a null or an empty array contains nothing sought here.
    const Case cases[] = {
        {"a number array and a text", call(u"Array", {number(u"1"), number(u"2"), number(u"3")}), text(u"2"), true},
        {"a number array without it", call(u"Array", {number(u"1"), number(u"2")}), number(u"4"), false},
        {"an empty array", call(u"Array", {}), number(u"1"), false},
        {"a text array", ref(u"letters"), text(u"c"), true},
        {"the same text", text(u"abc"), text(u"abc"), true},
        {"another case", text(u"abc"), text(u"ABC"), false},
        {"a number and its text", ref(u"single"), text(u"7"), true},
        {"a missing value", ref(u"nothing"), number(u"1"), false},
    };
    for (const Case& each : cases) {
        zqRefCount<zqBasicExpressionListImp> list = zqFunctionFactory::NewArgumentList();
        // The order matters: the value searched comes first, the one sought second.
        list->Add(each.searched);
        list->Add(each.sought);
        const Node contains = zqFunctionFactory::GetFunctionByName(u"contains", 1, *m_factory, list);
        EXPECT_EQ(contains->AsBool(m_context), each.expected) << each.what;
    }
}

}  // namespace
