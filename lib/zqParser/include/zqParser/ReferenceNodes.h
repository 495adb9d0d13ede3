// The nodes that name a property: a reference to a script variable, the indexing x[i][j] of one,
// and the test x IS DEFINED.
#pragma once

#include "kestrel/Array.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/IndexedVariable.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

class zqExpressionVariableImp;

// A data-record, global or script-local name. An unbound read that passes through gets this
// node's line, so the report names the line of the outermost property node it crossed.
class zqVariableExprImp final : public zqPropertyExprImp {
public:
    zqVariableExprImp(int line, zqRefCount<zqExpressionVariableInterface> variable);

    bool IsProperty() const override { return true; }
    void Reset() override { m_variable->Reset(); }
    void ResetCalculated() override { m_variable->ResetCalculated(); }
    zqRefCount<zqExpressionVariableInterface> GetVariable(kestrel::ExpressionContext& context) override;
    zqExpressionVariableInterface* FixedVariable() const override { return m_variable.get(); }
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;
    void JoinText(kestrel::ExpressionContext& context, kestrel::WideString& text, bool first) override;
    bool AsBool(kestrel::ExpressionContext& context) override;
    double AsDouble(kestrel::ExpressionContext& context) override;
    const kestrel::Value& AsValue(kestrel::ExpressionContext& context) override;
    // Run for its effect, a reference calculates a calculable property.
    void Evaluate(kestrel::ExpressionContext& context) override;

private:
    zqRefCount<zqExpressionVariableInterface> m_variable;
    // The variable as the variable of one name it mostly is, read without a virtual call; null
    // for a variable of another class.
    zqExpressionVariableImp* m_named;
};

// x[i], x[i][j], ...: the indexed variable over the index expressions, whose base is the indexed
// node's variable, handed over before each use. Only a property can be indexed: anything else
// fails at construction with "line %d, Can currently only use indexing on property references.".
class zqIndexExprImp final : public zqPropertyExprImp {
public:
    zqIndexExprImp(int line, zqRefCount<zqValueExprImp> indexed,
                   const kestrel::Array<zqRefCount<zqValueExprImp>>& indexExpressions);

    bool IsProperty() const override { return true; }
    bool IsRawProperty() const override { return false; }
    void Reset() override;
    void ResetCalculated() override;
    // A property node whose variable is null (a function of property kind that found none) cannot
    // be indexed: it fails like the indexing of a non-property.
    zqRefCount<zqExpressionVariableInterface> GetVariable(kestrel::ExpressionContext& context) override;
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;
    bool AsBool(kestrel::ExpressionContext& context) override;
    double AsDouble(kestrel::ExpressionContext& context) override;
    void Evaluate(kestrel::ExpressionContext& context) override { GetVariable(context); }

private:
    zqRefCount<zqValueExprImp> m_indexed;
    zqRefCount<zqExpressionIndexedVariableImp> m_variable;
};

// x IS DEFINED: the operand's own answer, so a property node asks its variable and any other node
// fails with "line %d, This expression cannot be used with IS DEFINED.".
class zqIsDefinedExprImp final : public zqBooleanExprImp {
public:
    zqIsDefinedExprImp(int line, zqRefCount<zqValueExprImp> operand);

    void Reset() override { m_operand->Reset(); }
    void ResetCalculated() override { m_operand->ResetCalculated(); }
    bool AsBool(kestrel::ExpressionContext& context) override { return m_operand->IsDefined(context); }

private:
    zqRefCount<zqValueExprImp> m_operand;
};
