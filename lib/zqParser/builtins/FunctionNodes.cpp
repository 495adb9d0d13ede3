// The numeric function nodes and their evaluation of the held function.
#include "FunctionNodes.h"

#include <cerrno>

#include "kestrelCore/Exception.h"

using kestrel::ExpressionContext;

// Reads the arguments of a numeric built-in in order, clears errno, calls the held function and
// turns an errno it set into a script error. The base class holds the argument nodes and passes
// resets on to them; the derived classes differ in how many numbers they hand over. ClearError has
// to stand between the last Argument call and the function.
zqFunctionExprImp::zqFunctionExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments,
                                     std::uint32_t count)
    : zqNumericExprImp(line), m_count(count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        // Script arguments count from 1 and slots from 0; count must stay within the slots of
        // m_arguments.
        m_arguments[i] = zqTakeArgument(arguments, i + 1);
    }
}

void zqFunctionExprImp::Reset() {
    for (std::uint32_t i = 0; i < m_count; ++i) {
        zqResetArgument(m_arguments[i]);
    }
}

void zqFunctionExprImp::ResetCalculated() {
    for (std::uint32_t i = 0; i < m_count; ++i) {
        zqResetCalculatedArgument(m_arguments[i]);
    }
}

double zqFunctionExprImp::Argument(std::uint32_t index, ExpressionContext& context) const {
    return m_arguments[index]->AsDouble(context);
}

void zqFunctionExprImp::ClearError() { errno = 0; }

double zqFunctionExprImp::Checked(double result) const {
    // The function has already run, as its call is the argument of this one. A NaN or infinite
    // result passes when errno is still 0.
    if (errno != 0) {
        throw kestrel::Exception(u"line %d, invalid parameter to function.", GetLineNum());
    }
    return result;
}

double zqUnaryFunctionExprImp::AsDouble(ExpressionContext& context) {
    const double a = Argument(0, context);
    ClearError();
    return Checked(m_function(a));
}

double zqBinaryFunctionExprImp::AsDouble(ExpressionContext& context) {
    // Separate statements fix the reading order, which C++ leaves open among the arguments of one
    // call.
    const double a = Argument(0, context);
    const double b = Argument(1, context);
    ClearError();
    return Checked(m_function(a, b));
}

double zqTernaryFunctionExprImp::AsDouble(ExpressionContext& context) {
    const double a = Argument(0, context);
    const double b = Argument(1, context);
    const double c = Argument(2, context);
    ClearError();
    return Checked(m_function(a, b, c));
}

double zqQuaternaryFunctionExprImp::AsDouble(ExpressionContext& context) {
    const double a = Argument(0, context);
    const double b = Argument(1, context);
    const double c = Argument(2, context);
    const double d = Argument(3, context);
    ClearError();
    return Checked(m_function(a, b, c, d));
}
