// Hand-built evaluation nodes for the tests of statement lists, variables and their users: literals
// of each kind, statements that fail, return or break, and a reference to a script variable.
#pragma once

#include <functional>

#include "kestrel/BaseString.h"
#include "kestrel/ExpressionContext.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

namespace zqParserTest {

// A number literal; counts how often it was asked for its number.
class NumberNode final : public zqNumericExprImp {
public:
    NumberNode(int line, double value) : zqNumericExprImp(line), m_value(value) {}
    double AsDouble(kestrel::ExpressionContext&) override;
    bool AsBool(kestrel::ExpressionContext& context) override { return zqNumericExprImp::AsBool(context); }
    void Reset() override {}
    bool IsLiteral() const override { return true; }
    void set(double value) { m_value = value; }
    int evaluations = 0;

private:
    double m_value;
};

// A text literal.
class TextNode final : public zqStringExprImp {
public:
    TextNode(int line, const char16_t* text) : zqStringExprImp(line), m_text(text) {}
    const kestrel::WideString& AsString(kestrel::ExpressionContext&) override;
    void Reset() override {}
    bool IsLiteral() const override { return true; }

private:
    kestrel::WideString m_text;
};

// A truth-value literal.
class BoolNode final : public zqBooleanExprImp {
public:
    BoolNode(int line, bool value) : zqBooleanExprImp(line), m_value(value) {}
    bool AsBool(kestrel::ExpressionContext&) override { return m_value; }
    void Reset() override {}

private:
    bool m_value;
};

// A statement without a value that runs an action (nothing by default) and counts its runs.
class ActionNode final : public zqVoidExprImp {
public:
    explicit ActionNode(int line, std::function<void(kestrel::ExpressionContext&)> action = {})
        : zqVoidExprImp(line), m_action(std::move(action)) {}
    void Evaluate(kestrel::ExpressionContext& context) override;
    void DoesSomethingCheck() const override {}
    void Reset() override { ++resets; }
    void ResetCalculated() override { ++calculatedResets; }
    int runs = 0;
    int resets = 0;
    int calculatedResets = 0;

private:
    std::function<void(kestrel::ExpressionContext&)> m_action;
};

// A reference to a script variable: its value is the variable's.
class VariableNode final : public zqPropertyExprImp {
public:
    VariableNode(int line, zqRefCount<zqExpressionVariableInterface> variable)
        : zqPropertyExprImp(line), m_variable(std::move(variable)) {}
    bool IsProperty() const override { return true; }
    zqRefCount<zqExpressionVariableInterface> GetVariable(kestrel::ExpressionContext&) override { return m_variable; }
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;
    bool AsBool(kestrel::ExpressionContext& context) override;
    double AsDouble(kestrel::ExpressionContext& context) override;
    void Evaluate(kestrel::ExpressionContext& context) override { AsValue(context); }
    void Reset() override {}

private:
    zqRefCount<zqExpressionVariableInterface> m_variable;
};

// Statements that end by the language's control flow or a failure.
zqRefCount<zqValueExprImp> returning(int line, zqRefCount<zqValueExprImp> expression);
zqRefCount<zqValueExprImp> breaking(int line);
// Fails with "line <line>, boom".
zqRefCount<zqValueExprImp> failing(int line);

}  // namespace zqParserTest
