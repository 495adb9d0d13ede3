// The array built-ins of KestrelScript: Array, the functions that change an array property
// (append, insertvalue, removevalue, clear, resize, arrayresize, arraysetelementtype), those that
// measure one (numvalues, arraynumvalues, arraynumdimensions, arraynumrows, arraynumcolumns,
// arraygetdimensions) and contains.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/ValueArrayValue.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

// Array(v1, v2, ...): the narrowest array class that holds every argument. Booleans, integers and
// numbers widen to the widest of them; texts make a text array only when every argument is one;
// anything else makes a value array. The result is one of the node's own arrays, refilled by the
// next evaluation.
class zqArrayExprImp final : public zqValueExprImp {
public:
    zqArrayExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments);

    bool IsValue() const override { return true; }
    void Reset() override {}
    void ResetCalculated() override {}
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;
    bool AsBool(kestrel::ExpressionContext& context) override;
    double AsDouble(kestrel::ExpressionContext& context) override;
    const kestrel::Value& AsValue(kestrel::ExpressionContext& context) override;
    // "line %d, must assign result of Array".
    void Evaluate(kestrel::ExpressionContext& context) override;

private:
    zqRefCount<zqBasicExpressionListImp> m_arguments;
    std::uint64_t m_count;
    kestrel::ValueArrayValue m_values;
    kestrel::BooleanArrayValue m_booleans;
    kestrel::IntegerArrayValue m_integers;
    kestrel::DoubleArrayValue m_doubles;
    kestrel::StringArrayValue m_strings;
    kestrel::NullArrayValue m_nulls;
    kestrel::WideString m_text;
};

// The functions that change the property their first argument names. A call is a complete
// statement; every check precedes the change, so a refused call changes nothing.
class zqArrayEditExprImp : public zqVoidExprImp {
public:
    void DoesSomethingCheck() const override {}
    void Reset() override;
    void ResetCalculated() override {}

protected:
    // Keeps the first `kept` arguments of the list.
    zqArrayEditExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments, std::uint64_t kept);

    zqValueExprImp& Argument(std::uint32_t index) const { return *m_arguments[index]; }
    // The first argument's variable; a node that names none fails with the message (line).
    zqRefCount<zqExpressionVariableInterface> Variable(kestrel::ExpressionContext& context,
                                                       const char16_t* message) const;

private:
    kestrel::Array<zqRefCount<zqValueExprImp>> m_arguments;
};

// append(property, value)
class zqAppendExprImp final : public zqArrayEditExprImp {
public:
    zqAppendExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqArrayEditExprImp(line, arguments, 2) {}
    void Evaluate(kestrel::ExpressionContext& context) override;
};

// insertvalue(property, value, index): the index counts from 1 and is evaluated before the value.
class zqInsertValueExprImp final : public zqArrayEditExprImp {
public:
    zqInsertValueExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqArrayEditExprImp(line, arguments, 3) {}
    void Evaluate(kestrel::ExpressionContext& context) override;
};

// removevalue(property, index)
class zqRemoveValueExprImp final : public zqArrayEditExprImp {
public:
    zqRemoveValueExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqArrayEditExprImp(line, arguments, 2) {}
    void Evaluate(kestrel::ExpressionContext& context) override;
};

// clear(property)
class zqClearExprImp final : public zqArrayEditExprImp {
public:
    zqClearExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqArrayEditExprImp(line, arguments, 1) {}
    void Evaluate(kestrel::ExpressionContext& context) override;
};

// resize(property, size1, ...): one size for a plain array, more for an n-dimensional one.
class zqResizeExprImp final : public zqArrayEditExprImp {
public:
    zqResizeExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqArrayEditExprImp(line, arguments, arguments->Size()), m_count(arguments->Size()) {}
    void Evaluate(kestrel::ExpressionContext& context) override;

private:
    std::uint64_t m_count;
    kestrel::Array<std::uint32_t> m_sizes;
};

// arrayresize(property, sizes): the sizes as one value, such as an array of numbers.
class zqArrayResizeExprImp final : public zqArrayEditExprImp {
public:
    zqArrayResizeExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqArrayEditExprImp(line, arguments, 2) {}
    void Evaluate(kestrel::ExpressionContext& context) override;

private:
    kestrel::IntegerArrayValue m_integers;
    kestrel::Array<std::uint32_t> m_sizes;
};

// arraysetelementtype(property, type): only "Double" is offered to scripts.
class zqArraySetElementTypeExprImp final : public zqArrayEditExprImp {
public:
    zqArraySetElementTypeExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqArrayEditExprImp(line, arguments, 2) {}
    void Evaluate(kestrel::ExpressionContext& context) override;
};

// The functions that measure the property (or value) of their one argument.
class zqArrayMeasureExprImp : public zqNumericExprImp {
public:
    // Public, so that the functions inherit it as their own constructor.
    zqArrayMeasureExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqNumericExprImp(line), m_argument(arguments->Element(0)) {}

    void Reset() override { m_argument->Reset(); }
    void ResetCalculated() override {}

protected:

    zqValueExprImp& Argument() const { return *m_argument; }
    // The argument's variable; a node that names none fails with the message (line).
    zqRefCount<zqExpressionVariableInterface> Variable(kestrel::ExpressionContext& context,
                                                       const char16_t* message) const;

private:
    zqRefCount<zqValueExprImp> m_argument;
};

// numvalues(x) and arraynumvalues(x): the number of values of a property (0 when it is missing)
// or of a value.
class zqNumValuesExprImp : public zqArrayMeasureExprImp {
public:
    zqNumValuesExprImp(int line, zqExpressionVariableFactory& variables,
                       const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqArrayMeasureExprImp(line, variables, arguments) {}
    double AsDouble(kestrel::ExpressionContext& context) override;

protected:
    virtual const char16_t* Refusal() const;
};

class zqArrayNumValuesExprImp final : public zqNumValuesExprImp {
public:
    using zqNumValuesExprImp::zqNumValuesExprImp;

protected:
    const char16_t* Refusal() const override;
};

// arraynumdimensions(property): 0 for a missing property or a single value, 1 for an array.
class zqArrayNumDimensionsExprImp final : public zqArrayMeasureExprImp {
public:
    using zqArrayMeasureExprImp::zqArrayMeasureExprImp;
    double AsDouble(kestrel::ExpressionContext& context) override;
};

// arraygetdimensions(property): the size of each dimension as an array of numbers; as a number,
// how many dimensions that array lists.
class zqArrayGetDimensionsExprImp final : public zqArrayMeasureExprImp {
public:
    using zqArrayMeasureExprImp::zqArrayMeasureExprImp;
    // The array, not the number.
    zqValueForm AssignedForm() const override { return zqValueForm::Value; }
    double AsDouble(kestrel::ExpressionContext& context) override;
    const kestrel::Value& AsValue(kestrel::ExpressionContext& context) override;

private:
    kestrel::DoubleArrayValue m_dimensions;
};

// arraynumrows(property): the size of the first dimension, or of the whole array.
class zqArrayNumRowsExprImp final : public zqArrayMeasureExprImp {
public:
    using zqArrayMeasureExprImp::zqArrayMeasureExprImp;
    double AsDouble(kestrel::ExpressionContext& context) override;
};

// arraynumcolumns(property): the size of the second dimension of an n-dimensional array.
class zqArrayNumColumnsExprImp final : public zqArrayMeasureExprImp {
public:
    using zqArrayMeasureExprImp::zqArrayMeasureExprImp;
    double AsDouble(kestrel::ExpressionContext& context) override;
};

// contains(searched, sought): whether the value, or any element of the array, equals the sought
// value once that is converted to the searched value's (first element's) class.
class zqContainsExprImp final : public zqBooleanExprImp {
public:
    zqContainsExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqBooleanExprImp(line), m_arguments(arguments) {}

    void Reset() override;
    void ResetCalculated() override {}
    bool AsBool(kestrel::ExpressionContext& context) override;

private:
    zqRefCount<zqBasicExpressionListImp> m_arguments;
};
