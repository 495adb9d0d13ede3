// The statements that steer evaluation: IF with ELSIF and ELSE, the loops WHILE, FOR and FOREACH,
// BREAK and RETURN. BREAK and RETURN leave nested lists as control exceptions; loops take BREAK,
// only the top-level script takes RETURN.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/Ptr.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

// Every list below runs with failures passed on, so BREAK, RETURN and failures anywhere in a
// nested list reach the enclosing node.
using zqStatementList = kestrel::Ptr<zqBasicExpressionListImp>;

// IF c1 THEN l1 ELSIF c2 THEN l2 ... ELSE le END IF. Conditions are asked in order up to the first
// true one, whose list runs; none true runs the ELSE list, if any. Asked for a value, the chosen
// list gives its last statement's; without a chosen list that is a failure naming the form asked.
class zqIfExprImp final : public zqValueExprImp {
public:
    explicit zqIfExprImp(int line) : zqValueExprImp(line) {}

    // The IF condition and its list, then each ELSIF's, in source order.
    void AddBranch(zqRefCount<zqValueExprImp> condition, zqStatementList statements);
    void SetElseList(zqStatementList statements) { m_else = std::move(statements); }

    bool IsBool() const override { return true; }
    bool IsValue() const override { return false; }
    void DoesSomethingCheck() const override;
    void Reset() override;
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;
    bool AsBool(kestrel::ExpressionContext& context) override;
    double AsDouble(kestrel::ExpressionContext& context) override;
    const kestrel::Value& AsValue(kestrel::ExpressionContext& context) override;
    void Evaluate(kestrel::ExpressionContext& context) override;

private:
    // The list of the first true condition, else the ELSE list; null when neither.
    zqBasicExpressionListImp* chosen(kestrel::ExpressionContext& context);
    zqBasicExpressionListImp& chosenOrFail(kestrel::ExpressionContext& context, const char16_t* message);

    kestrel::Array<zqRefCount<zqValueExprImp>> m_conditions;
    kestrel::Array<zqStatementList> m_branches;
    zqStatementList m_else;
};

// WHILE condition LOOP body END LOOP.
class zqWhileExprImp final : public zqVoidExprImp {
public:
    zqWhileExprImp(int line, zqRefCount<zqValueExprImp> condition, zqStatementList body);

    void DoesSomethingCheck() const override { m_body->doesSomethingCheck(true); }
    void Reset() override;
    void Evaluate(kestrel::ExpressionContext& context) override;

private:
    zqRefCount<zqValueExprImp> m_condition;
    zqStatementList m_body;
};

// FOR v IN [REVERSE] from .. to LOOP body END LOOP: the bounds are read once; the node keeps the
// counter, which steps by 1 (down with REVERSE) and is written into v before each iteration, so
// the body cannot change the number of iterations. A NaN bound runs none.
class zqForExprImp final : public zqVoidExprImp {
public:
    zqForExprImp(int line, zqRefCount<zqExpressionVariableInterface> variable, zqRefCount<zqValueExprImp> from,
                 zqRefCount<zqValueExprImp> to, bool reverse, zqStatementList body);

    void DoesSomethingCheck() const override { m_body->doesSomethingCheck(true); }
    void Reset() override;
    void Evaluate(kestrel::ExpressionContext& context) override;

private:
    zqRefCount<zqExpressionVariableInterface> m_variable;
    zqRefCount<zqValueExprImp> m_from;
    zqRefCount<zqValueExprImp> m_to;
    unsigned char m_reverse;
    zqStatementList m_body;
};

// FOREACH v IN [REVERSE] collection LOOP body END LOOP: once per element of an array value (in
// reverse order with REVERSE), or once with the value itself when it is no array.
class zqForEachExprImp final : public zqVoidExprImp {
public:
    zqForEachExprImp(int line, zqRefCount<zqExpressionVariableInterface> variable,
                     zqRefCount<zqValueExprImp> collection, bool reverse, zqStatementList body);

    void DoesSomethingCheck() const override { m_body->doesSomethingCheck(true); }
    void Reset() override;
    void Evaluate(kestrel::ExpressionContext& context) override;

private:
    zqRefCount<zqExpressionVariableInterface> m_variable;
    zqRefCount<zqValueExprImp> m_collection;
    unsigned char m_reverse;
    zqStatementList m_body;
};

// BREAK: ends the innermost enclosing loop.
class zqBreakExprImp final : public zqVoidExprImp {
public:
    explicit zqBreakExprImp(int line) : zqVoidExprImp(line) {}

    void DoesSomethingCheck() const override {}
    void Reset() override {}
    void Evaluate(kestrel::ExpressionContext& context) override;
};

// RETURN expression: every request throws the expression, unevaluated, to the top-level script,
// which evaluates it in the form it was asked for once every loop and branch has been left.
class zqReturnExprImp final : public zqValueExprImp {
public:
    zqReturnExprImp(int line, zqRefCount<zqValueExprImp> expression)
        : zqValueExprImp(line), m_expression(std::move(expression)) {}

    bool IsString() const override { return m_expression && m_expression->IsString(); }
    bool IsProperty() const override { return m_expression && m_expression->IsProperty(); }
    bool IsBool() const override { return m_expression && m_expression->IsBool(); }
    bool IsDouble() const override { return m_expression && m_expression->IsDouble(); }
    bool IsValue() const override { return m_expression && m_expression->IsValue(); }
    void DoesSomethingCheck() const override {}
    bool IsLiteral() const override { return false; }
    bool IsRawProperty() const override { return false; }
    void Reset() override;
    void ResetCalculated() override;
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;
    bool AsBool(kestrel::ExpressionContext& context) override;
    double AsDouble(kestrel::ExpressionContext& context) override;
    const kestrel::Value& AsValue(kestrel::ExpressionContext& context) override;
    void Evaluate(kestrel::ExpressionContext& context) override;

private:
    [[noreturn]] void leave() const;

    zqRefCount<zqValueExprImp> m_expression;
};
