// The array built-ins of KestrelScript and their registration with the function factory.
#include "ArrayFunctions.h"

#include <cmath>
#include <limits>
#include <vector>

#include "BuiltInNodes.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrelCore/Exception.h"
#include "zqParser/FunctionFactory.h"

using kestrel::ExpressionContext;
using kestrel::ObjPtr;
using kestrel::Value;
using kestrel::WideString;

namespace {

// A number that serves as an index or a size, truncated toward zero. A value no 64-bit integer
// holds (a NaN too) is clamped, so that a wild number becomes a refused index rather than undefined
// behaviour.
std::int64_t truncated(double number) {
    // NaN compares false with everything, so it would slip past both range tests below and reach
    // the cast; it is sorted out first and becomes 0.
    if (std::isnan(number)) {
        return 0;
    }
    if (number <= static_cast<double>(std::numeric_limits<std::int64_t>::min())) {
        return std::numeric_limits<std::int64_t>::min();
    }
    // The largest 64-bit integer, 2^63 - 1, has no exact double and rounds up to 2^63. The test
    // therefore has to be >= and not >, since 2^63 itself no longer fits and casting it would be
    // undefined.
    if (number >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(number);
}

// An index for the variables, which count from 1 and refuse anything below.
int truncatedIndex(double number) {
    // Narrowing goes through the 64-bit step because casting an out-of-range double straight to
    // int is undefined. For example 2.9 gives 2, -0.5 gives 0 and 3000000000 is clamped to
    // 2147483647. NaN arrives here as 0, which is below the first index.
    const std::int64_t whole = truncated(number);
    if (whole < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    if (whole > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(whole);
}

// The kinds of Array's arguments, in widening order.
enum ArrayKind : int { NoKind = 0, BooleanKind = 1, IntegerKind = 2, DoubleKind = 3, StringKind = 4, OtherKind = 5 };

// A null also comes out as OtherKind, which would force a value array, so zqArrayExprImp::AsValue
// tests isNull before it asks for the kind.
ArrayKind kindOf(const Value& value) {
    const kestrel::ClassTag& tag = value.getClassTag();
    if (tag == kestrel::BooleanValue::Tag()) {
        return BooleanKind;
    }
    if (tag == kestrel::IntegerValue::Tag()) {
        return IntegerKind;
    }
    if (tag == kestrel::DoubleValue::Tag()) {
        return DoubleKind;
    }
    if (tag == kestrel::StringValue::Tag()) {
        return StringKind;
    }
    return OtherKind;
}

bool isNull(const Value& value) { return value.getClassTag() == kestrel::NullValue::Tag(); }

}  // namespace

// ---- Array

zqArrayExprImp::zqArrayExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
    : zqValueExprImp(line), m_arguments(arguments), m_count(arguments->Size()) {}

// The text is kept in the node because the caller gets a reference; the next AsString on this node
// overwrites it.
const WideString& zqArrayExprImp::AsString(ExpressionContext& context) {
    AsValue(context).getString(m_text);
    return m_text;
}

bool zqArrayExprImp::AsBool(ExpressionContext& context) { return AsValue(context).getBoolean(); }

double zqArrayExprImp::AsDouble(ExpressionContext& context) { return AsValue(context).getDouble(); }

// A bare Array(...) statement would build a result nobody receives, so it is refused before any
// argument is evaluated.
void zqArrayExprImp::Evaluate(ExpressionContext&) {
    throw kestrel::Exception(u"line %d, must assign result of Array", GetLineNum());
}

// Works in two passes: the first evaluates and copies every argument while finding the widest
// kind, the second fills the one member array that suits that kind. The returned reference points
// into this node, so a caller that needs the result beyond the next evaluation must copy it.
const Value& zqArrayExprImp::AsValue(ExpressionContext& context) {
    if (m_count == 0) {
        m_nulls.resize(0);
        return m_nulls;
    }
    // Copies, since an argument's value may be replaced while the next argument is evaluated.
    std::vector<ObjPtr<Value>> copies;
    copies.reserve(m_count);
    // kind only ever rises, so after the loop it is the maximum over the non-null arguments.
    // Array(true, 2, 3.5) takes it from 1 to 2 to 3 and ends in the double array.
    int kind = NoKind;
    bool allSame = true;
    for (std::uint32_t i = 0; i < m_count; ++i) {
        copies.emplace_back(m_arguments->Element(i)->AsValue(context).cloneValue());
        const Value& copy = *copies.back();
        // A null has no kind of its own and adapts to the others, but its copy stays in the list
        // so that the positions of the later elements are kept.
        if (isNull(copy)) {
            continue;
        }
        const ArrayKind own = kindOf(copy);
        // For the first argument kind is still NoKind, which must not count as a mismatch, hence i
        // > 0. OtherKind needs no check because it leads to a value array anyway. The flag matters
        // only for texts: Array(1, "a") and Array("a", 1) both clear it, while mixed numbers clear
        // it without effect.
        if (own != OtherKind && i > 0 && kind != own) {
            allSame = false;
        }
        if (own > kind) {
            kind = own;
        }
    }
    const auto count = static_cast<std::uint32_t>(m_count);
    switch (kind) {
    // Reached when every argument was null; the array still has one null for each argument.
    case NoKind:
        m_nulls.resize(count);
        return m_nulls;
    case BooleanKind:
        m_booleans.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            m_booleans[i] = copies[i]->getBoolean();
        }
        return m_booleans;
    // Here and in the boolean and double cases the loop runs over all copies, so nulls and
    // narrower kinds go through the same getter as the rest.
    case IntegerKind:
        m_integers.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            m_integers[i] = copies[i]->getInteger();
        }
        return m_integers;
    case DoubleKind:
        m_doubles.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            m_doubles[i] = copies[i]->getDouble();
        }
        return m_doubles;
    case StringKind:
        if (allSame) {
            m_strings.resize(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                copies[i]->getString(m_strings[i]);
            }
            return m_strings;
        }
        // Texts mixed with other kinds leave the switch and share the value array below with
        // OtherKind, so a number beside a text is not turned into text here.
        break;
    default:
        break;
    }
    m_values.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        m_values.setIthValue(i, *copies[i]);
    }
    return m_values;
}

// ---- The functions that change a property

zqArrayEditExprImp::zqArrayEditExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments,
                                       std::uint64_t kept)
    : zqVoidExprImp(line) {
    // kept must not exceed the size of the list. The fixed counts passed by the derived
    // constructors equal the counts given in their registrations at the end, and resize passes the
    // size of the list itself.
    for (std::uint64_t i = 0; i < kept; ++i) {
        m_arguments.add(arguments->Element(i));
    }
}

void zqArrayEditExprImp::Reset() { zqResetEach(m_arguments); }

// The variable is looked up anew on each evaluation and not stored in the node. The message needs
// exactly one %d, which receives the line number.
zqRefCount<zqExpressionVariableInterface> zqArrayEditExprImp::Variable(ExpressionContext& context,
                                                                       const char16_t* message) const {
    zqRefCount<zqExpressionVariableInterface> variable = m_arguments[0]->GetVariable(context);
    if (!variable) {
        throw kestrel::Exception(message, GetLineNum());
    }
    return variable;
}

void zqAppendExprImp::Evaluate(ExpressionContext& context) {
    // The target is resolved before the value is evaluated, so a first argument that is no
    // property is refused without running the second. The other editing functions keep the same
    // order.
    const auto variable =
        Variable(context, u"line %d, The first parameter to the 'append' function must be a property reference.");
    variable->AppendValue(context, Argument(1).AsValue(context));
}

void zqInsertValueExprImp::Evaluate(ExpressionContext& context) {
    const auto variable = Variable(context, u"line %d, The first parameter to the 'insertvalue' function must be a "
                                            u"property reference. (The second parameter is the value to insert, and "
                                            u"the third the index to insert at.)");
    // The index is reduced to a plain int before the value is asked for. AsValue returns a
    // reference, and evaluating another argument after it could replace what it refers to.
    const int index = truncatedIndex(Argument(2).AsDouble(context));
    variable->InsertValue(context, Argument(1).AsValue(context), index);
}

void zqRemoveValueExprImp::Evaluate(ExpressionContext& context) {
    const auto variable =
        Variable(context, u"line %d, The first parameter to the 'removevalue' function must be a property reference.");
    variable->RemoveValue(context, truncatedIndex(Argument(1).AsDouble(context)));
}

void zqClearExprImp::Evaluate(ExpressionContext& context) {
    // The temporary reference returned by Variable lives until the end of the full expression and
    // so keeps the variable alive during Clear.
    Variable(context, u"line %d, The first parameter to the 'clear' function must be a property reference.")
        ->Clear(context);
}

void zqResizeExprImp::Evaluate(ExpressionContext& context) {
    const auto variable =
        Variable(context, u"line %d, The first parameter to the 'resize' function must be a property reference.");
    // The member list is reused between evaluations, so sizes left from the last call have to go
    // first.
    m_sizes.resize(0);
    // Argument 0 is the property, so the sizes start at 1 and keep the order of the call:
    // resize(p, 3.7, 4) passes 3 and then 4.
    for (std::uint32_t i = 1; i < m_count; ++i) {
        m_sizes.add(static_cast<std::uint32_t>(truncated(Argument(i).AsDouble(context))));
    }
    variable->Resize(context, m_sizes);
}

void zqArrayResizeExprImp::Evaluate(ExpressionContext& context) {
    const auto variable =
        Variable(context, u"line %d, The first parameter to the 'ArrayResize' function must be a property reference.");
    // The conversion to integers is left to the value itself; the loop then copies them into the
    // unsigned list that Resize takes, the same form zqResizeExprImp builds.
    Argument(1).AsValue(context).assignTo(m_integers);
    m_sizes.resize(0);
    for (std::uint32_t i = 0; i < m_integers.getSize(); ++i) {
        m_sizes.add(static_cast<std::uint32_t>(m_integers[i]));
    }
    variable->Resize(context, m_sizes);
}

void zqArraySetElementTypeExprImp::Evaluate(ExpressionContext& context) {
    const auto variable = Variable(
        context, u"line %d, The first parameter to the 'ArraySetElementType' function must be a property reference.");
    const WideString type = Argument(1).AsString(context);
    // Case is ignored, so "double" passes as well, and the spelling from the script is what
    // SetArrayElementType receives. The check has to stay ahead of that call for a refusal to
    // leave the property untouched.
    if (!type.equalsNoCase(u"Double")) {
        throw kestrel::Exception(u"line %d, The second parameter to the 'ArraySetElementType' function, %ls, is not "
                                 u"supported.  \"Double\" is the only option currently supported.",
                                 GetLineNum(), type.c_str());
    }
    variable->SetArrayElementType(context, type);
}

// ---- The functions that measure a property

zqRefCount<zqExpressionVariableInterface> zqArrayMeasureExprImp::Variable(ExpressionContext& context,
                                                                          const char16_t* message) const {
    zqRefCount<zqExpressionVariableInterface> variable = m_argument->GetVariable(context);
    if (!variable) {
        throw kestrel::Exception(message, GetLineNum());
    }
    return variable;
}

// AsDouble is shared by numvalues and ArrayNumValues; this virtual exists so that each reports an
// error under its own name.
const char16_t* zqNumValuesExprImp::Refusal() const {
    return u"line %d, The first parameter to the 'numvalues' function must be a property reference or a value.";
}

const char16_t* zqArrayNumValuesExprImp::Refusal() const {
    return u"line %d, The first parameter to the 'ArrayNumValues' function must be a property reference or a value.";
}

double zqNumValuesExprImp::AsDouble(ExpressionContext& context) {
    // The variable is tried first, and only a node without one is evaluated as a value. A node
    // that offers neither is refused.
    if (const auto variable = Argument().GetVariable(context)) {
        return variable->GetNumValues(context);
    }
    if (Argument().IsValue()) {
        return Argument().AsValue(context).getSize();
    }
    throw kestrel::Exception(Refusal(), GetLineNum());
}

double zqArrayNumDimensionsExprImp::AsDouble(ExpressionContext& context) {
    return Variable(context, u"line %d, The first parameter to the 'ArrayNumDimensions' function must be a property "
                             u"reference or a value.")
        ->GetNumDimensions(context);
}

double zqArrayNumRowsExprImp::AsDouble(ExpressionContext& context) {
    const auto variable = Variable(
        context, u"line %d, The first parameter to the 'ArrayNumRows' function must be a property reference or a value.");
    // With 0 or 1 dimensions there is no separate row count, so the total number of values stands
    // for it. Dimensions are numbered from 1: for a 3 by 4 array this function asks for dimension
    // 1 and gets 3, and ArrayNumColumns asks for dimension 2 and gets 4.
    if (variable->GetNumDimensions(context) < 2) {
        return variable->GetNumValues(context);
    }
    return variable->GetNumValues(context, 1);
}

double zqArrayNumColumnsExprImp::AsDouble(ExpressionContext& context) {
    const auto variable = Variable(context, u"line %d, The first parameter to the 'ArrayNumColumns' function must be a "
                                            u"property reference or a value.");
    // Unlike the row count, a column count has no fallback for a flat array or a single value, so
    // these are an error.
    if (variable->GetNumDimensions(context) < 2) {
        throw kestrel::Exception(
            u"line %d, The first parameter to the 'ArrayNumColumns' function must be an array of 2 or more dimensions.",
            GetLineNum());
    }
    return variable->GetNumValues(context, 2);
}

const Value& zqArrayGetDimensionsExprImp::AsValue(ExpressionContext& context) {
    const auto variable = Variable(context, u"line %d, The first parameter to the 'getarraydimensions' function must "
                                            u"be a property reference or a value.");
    m_dimensions.resize(0);
    const int dimensions = variable->GetNumDimensions(context);
    // The result has at least one entry. A 3 by 4 array gives 3 and 4; a flat array of five gives
    // 5. With 0 dimensions the total is still appended, so AsDouble then returns 1 where
    // ArrayNumDimensions returns 0.
    if (dimensions > 1) {
        for (int d = 1; d <= dimensions; ++d) {
            m_dimensions.append(static_cast<double>(variable->GetNumValues(context, d)));
        }
    } else {
        m_dimensions.append(static_cast<double>(variable->GetNumValues(context)));
    }
    return m_dimensions;
}

double zqArrayGetDimensionsExprImp::AsDouble(ExpressionContext& context) { return AsValue(context).getSize(); }

// ---- contains

void zqContainsExprImp::Reset() { m_arguments->Reset(); }

// The sought value is adapted to the searched one and not the other way round, so swapping the
// arguments can change the answer.
bool zqContainsExprImp::AsBool(ExpressionContext& context) {
    const Value& searched = m_arguments->Element(0)->AsValue(context);
    // Leaving here means the second argument is not evaluated for an empty first one. It also
    // guarantees that element 0 exists when the array branch reads it.
    if (searched.getSize() == 0) {
        return false;
    }
    const Value& sought = m_arguments->Element(1)->AsValue(context);
    if (const auto* array = static_cast<const kestrel::ArrayValue*>(searched.findAs(kestrel::ArrayValue::Tag()))) {
        // Every element is read into a value of the first element's class and compared with the
        // sought value converted to that class.
        ObjPtr<Value> element;
        // This overload supplies the object that element points to; the one in the loop writes
        // into that same object, which is why its class stays that of the first element
        // throughout.
        array->getIthValue(0, element);
        // The clone serves only to get an object of the right class; its content is overwritten by
        // the next line. Converting once before the loop spares a conversion per element.
        const ObjPtr<Value> converted(element->cloneValue());
        sought.assignTo(*converted);
        const std::uint32_t size = array->getSize();
        for (std::uint32_t i = 0; i < size; ++i) {
            array->getIthValue(i, *element);
            if (element->compare(*converted) == 0) {
                return true;
            }
        }
        return false;
    }
    // Values of the same class can be compared directly, without a clone or a conversion.
    if (sought.getClassTag() == searched.getClassTag()) {
        return searched.compare(sought) == 0;
    }
    // The searched value is const and still needed for the comparison, so the conversion goes into
    // a clone of it.
    const ObjPtr<Value> converted(searched.cloneValue());
    sought.assignTo(*converted);
    return searched.compare(*converted) == 0;
}

// ---- Registration

namespace {


// These objects register their functions when they are constructed, during static initialisation.
// One template builds all the nodes, so every class named here must accept a line, a variable
// factory and an argument list, even where its constructor ignores the factory.
const zqFunctionRegistration g_array(u"Array", 0, -1, zqMakeBuiltIn<zqArrayExprImp>);
// The argument counts here and the ones the constructors keep have to change together: 2 for
// append and removevalue, 3 for insertvalue, 1 for clear. A node that keeps or reads more than its
// registration asks for would reach past the end of the list.
const zqFunctionRegistration g_append(u"append", 2, 2, zqMakeBuiltIn<zqAppendExprImp>);
const zqFunctionRegistration g_insertValue(u"insertvalue", 3, 3, zqMakeBuiltIn<zqInsertValueExprImp>);
const zqFunctionRegistration g_removeValue(u"removevalue", 2, 2, zqMakeBuiltIn<zqRemoveValueExprImp>);
const zqFunctionRegistration g_clear(u"clear", 1, 1, zqMakeBuiltIn<zqClearExprImp>);
const zqFunctionRegistration g_resize(u"resize", 2, 30, zqMakeBuiltIn<zqResizeExprImp>);
const zqFunctionRegistration g_arrayResize(u"arrayresize", 2, 2, zqMakeBuiltIn<zqArrayResizeExprImp>);
const zqFunctionRegistration g_arraySetElementType(u"arraysetelementtype", 2, 2,
                                                   zqMakeBuiltIn<zqArraySetElementTypeExprImp>);
const zqFunctionRegistration g_numValues(u"numvalues", 1, 1, zqMakeBuiltIn<zqNumValuesExprImp>);
const zqFunctionRegistration g_arrayNumValues(u"arraynumvalues", 1, 1, zqMakeBuiltIn<zqArrayNumValuesExprImp>);
const zqFunctionRegistration g_arrayNumDimensions(u"arraynumdimensions", 1, 1, zqMakeBuiltIn<zqArrayNumDimensionsExprImp>);
const zqFunctionRegistration g_arrayGetDimensions(u"arraygetdimensions", 1, 1, zqMakeBuiltIn<zqArrayGetDimensionsExprImp>);
const zqFunctionRegistration g_arrayNumRows(u"arraynumrows", 1, 1, zqMakeBuiltIn<zqArrayNumRowsExprImp>);
const zqFunctionRegistration g_arrayNumColumns(u"arraynumcolumns", 1, 1, zqMakeBuiltIn<zqArrayNumColumnsExprImp>);
const zqFunctionRegistration g_contains(u"contains", 2, 2, zqMakeBuiltIn<zqContainsExprImp>);

}  // namespace
