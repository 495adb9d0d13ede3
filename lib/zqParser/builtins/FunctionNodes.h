// The numeric function nodes: built-ins that are one plain function of one to four numbers, and
// the factories that register them.
#pragma once

#include <cstdint>

#include "BuiltInNodes.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

class zqExpressionVariableFactory;

// What the four nodes share: the arguments, Reset and ResetCalculated passed to each of them, and
// the evaluation of the held function. The arguments are read as numbers in call order; the C
// library's error number is cleared just before the function runs (reading an argument may set
// it) and, when the function set it, the call fails with "line <line>, invalid parameter to
// function.".
class zqFunctionExprImp : public zqNumericExprImp {
public:
    void Reset() override;
    void ResetCalculated() override;

protected:
    zqFunctionExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments, std::uint32_t count);

    double Argument(std::uint32_t index, kestrel::ExpressionContext& context) const;
    // The result of the function, after the check of the error number.
    double Checked(double result) const;
    // Clears the error number; called once every argument has been read.
    static void ClearError();

private:
    static constexpr std::uint32_t kMostArguments = 4;
    zqRefCount<zqValueExprImp> m_arguments[kMostArguments];
    std::uint32_t m_count;
};

class zqUnaryFunctionExprImp final : public zqFunctionExprImp {
public:
    using Function = double (*)(double);
    zqUnaryFunctionExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments, Function function)
        : zqFunctionExprImp(line, arguments, 1), m_function(function) {}
    double AsDouble(kestrel::ExpressionContext& context) override;

private:
    Function m_function;
};

class zqBinaryFunctionExprImp final : public zqFunctionExprImp {
public:
    using Function = double (*)(double, double);
    zqBinaryFunctionExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments, Function function)
        : zqFunctionExprImp(line, arguments, 2), m_function(function) {}
    double AsDouble(kestrel::ExpressionContext& context) override;

private:
    Function m_function;
};

class zqTernaryFunctionExprImp final : public zqFunctionExprImp {
public:
    using Function = double (*)(double, double, double);
    zqTernaryFunctionExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments, Function function)
        : zqFunctionExprImp(line, arguments, 3), m_function(function) {}
    double AsDouble(kestrel::ExpressionContext& context) override;

private:
    Function m_function;
};

class zqQuaternaryFunctionExprImp final : public zqFunctionExprImp {
public:
    using Function = double (*)(double, double, double, double);
    zqQuaternaryFunctionExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments, Function function)
        : zqFunctionExprImp(line, arguments, 4), m_function(function) {}
    double AsDouble(kestrel::ExpressionContext& context) override;

private:
    Function m_function;
};

// The factories to register, one per held function:
//   const zqFunctionRegistration g_sqrt(u"sqrt", 1, 1, zqUnaryFunction<numericSqrt>);
template <double (*F)(double)>
zqRefCount<zqValueExprImp> zqUnaryFunction(std::int32_t line, zqExpressionVariableFactory&,
                                           const zqRefCount<zqBasicExpressionListImp>& arguments, const char16_t*) {
    return makeRef<zqUnaryFunctionExprImp>(line, arguments, F);
}

template <double (*F)(double, double)>
zqRefCount<zqValueExprImp> zqBinaryFunction(std::int32_t line, zqExpressionVariableFactory&,
                                            const zqRefCount<zqBasicExpressionListImp>& arguments, const char16_t*) {
    return makeRef<zqBinaryFunctionExprImp>(line, arguments, F);
}

template <double (*F)(double, double, double)>
zqRefCount<zqValueExprImp> zqTernaryFunction(std::int32_t line, zqExpressionVariableFactory&,
                                             const zqRefCount<zqBasicExpressionListImp>& arguments, const char16_t*) {
    return makeRef<zqTernaryFunctionExprImp>(line, arguments, F);
}

template <double (*F)(double, double, double, double)>
zqRefCount<zqValueExprImp> zqQuaternaryFunction(std::int32_t line, zqExpressionVariableFactory&,
                                                const zqRefCount<zqBasicExpressionListImp>& arguments,
                                                const char16_t*) {
    return makeRef<zqQuaternaryFunctionExprImp>(line, arguments, F);
}
