// The script interfaces: a parsed expression (iExpression), the parser (iExpressionParser), the
// random source of an expression context (iRandom) and the declared-only iCalculateProperties.
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Interface.h"

namespace kestrel {

class Value;
class ExpressionContext;
struct iContext;

// A parsed script.
struct iExpression : public virtual CountedObject {
    VLT_INTERFACE(iExpression)

    virtual void doesSomethingCheck(bool checkLastStatement) const = 0;
    virtual bool getBool(ExpressionContext& context) = 0;
    virtual double getDouble(ExpressionContext& context) = 0;
    virtual const WideString& getString(ExpressionContext& context) = 0;
    virtual const Value& getValue(ExpressionContext& context) = 0;
    virtual void evaluate(ExpressionContext& context, bool passFailures) = 0;
};

// The class tag of the script library's parser.
inline constexpr char kExpressionParserClassTag[] = "Veltrane.data.ExpressionParser";

struct iExpressionParser : public virtual CountedObject {
    VLT_INTERFACE(iExpressionParser)

    virtual iExpression* parseExpression(WideString& script, iContext* context) = 0;
    virtual bool CheckExpressionForErrors(WideString& script, Array<WideString>& messages) = 0;
    virtual void DeclareFunctions(const Array<WideString>& declarations) = 0;
    virtual void clearHashMaps() = 0;
};

// The random source an expression context holds: two generators, each seeded on its own. The
// context asks for numbers between 0.0 and 1.0.
struct iRandom : public virtual Object {
    VLT_INTERFACE(iRandom)

    virtual void seed(std::int32_t value) = 0;
    virtual void seed64(std::int32_t value) = 0;
    // A number between low and high from the first generator.
    virtual double nextDouble(double low, double high) = 0;
    // The same from the second generator.
    virtual double nextDouble64(double low, double high) = 0;
};

struct iCalculateProperties : public virtual CountedObject {
    VLT_INTERFACE(iCalculateProperties)
};

}  // namespace kestrel
