// zqBasicExpressionListImp, an ordered list of evaluation nodes (a script's body, a built-in's
// arguments), and zqExpressionListImp, a parsed script with its variables and random generator.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrel/Array.h"
#include "kestrel/Object.h"
#include "kestrel/iExpression.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/LazyRandom.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

class CPropertyCollectionData;

// A statement list's value is the value of its last statement, in the form asked for; the ones
// before it run for their effect. While the context has a data node the list runs inside a
// data-record scope. Lists are not copied: cloning one fails.
class zqBasicExpressionListImp : public kestrel::iExpression {
    KESTREL_CLASS(zqBasicExpressionListImp, kestrel::kNoPool)

    zqBasicExpressionListImp() = default;
    // "Can't clone a zqBasicExpressionListImp".
    zqBasicExpressionListImp(const zqBasicExpressionListImp& other);
    zqBasicExpressionListImp& operator=(const zqBasicExpressionListImp&) = delete;

    void Add(zqRefCount<zqValueExprImp> statement);
    std::uint64_t Size() const { return m_statements.getSize(); }
    // Out of range: kestrel::InvalidIndexException. Inline: every operator node reaches its
    // operands through it.
    const zqRefCount<zqValueExprImp>& Element(std::uint64_t index) const {
        if (index >= m_statements.getSize()) {
            throwNoElement(index);
        }
        return m_statements[static_cast<std::uint32_t>(index)];
    }
    const zqRefCount<zqValueExprImp>& operator[](std::uint64_t index) const { return Element(index); }
    void Reset();
    void ResetCalculated();

    // ---- iExpression
    // Every statement but the last must have an effect; the last too when asked.
    void doesSomethingCheck(bool checkLastStatement) const override;
    bool getBool(kestrel::ExpressionContext& context) override;
    double getDouble(kestrel::ExpressionContext& context) override;
    const kestrel::WideString& getString(kestrel::ExpressionContext& context) override;
    const kestrel::Value& getValue(kestrel::ExpressionContext& context) override;
    // Runs every statement. A failure of any kind ends its statement; with passFailures it is
    // passed on and the rest do not run, without it the next statement runs.
    void evaluate(kestrel::ExpressionContext& context, bool passFailures) override;

    virtual zqRefCount<zqExpressionVariableInterface> getVariable(kestrel::ExpressionContext& context);

protected:
    ~zqBasicExpressionListImp() override;

private:
    [[noreturn]] void throwNoElement(std::uint64_t index) const;
    template <class Last>
    decltype(auto) valueOfLast(kestrel::ExpressionContext& context, const char16_t* emptyMessage, Last&& last);

    kestrel::Array<zqRefCount<zqValueExprImp>> m_statements;
};

// A parsed script. Each evaluation first makes its variables forget the properties they found last
// time (those of the data record that stand where they stood are bound again at once), lends the script's own random generator to a context that has none, and turns what reaches
// the top into the script's result: RETURN gives its value, BREAK outside a loop and an unbound
// property become failures.
class zqExpressionListImp : public zqBasicExpressionListImp {
    KESTREL_CLASS(zqExpressionListImp, kestrel::kNoPool)

    zqExpressionListImp() = default;
    zqExpressionListImp(const zqExpressionListImp& other);
    zqExpressionListImp& operator=(const zqExpressionListImp&) = delete;

    bool getBool(kestrel::ExpressionContext& context) override;
    double getDouble(kestrel::ExpressionContext& context) override;
    const kestrel::WideString& getString(kestrel::ExpressionContext& context) override;
    const kestrel::Value& getValue(kestrel::ExpressionContext& context) override;
    void evaluate(kestrel::ExpressionContext& context, bool passFailures) override;
    zqRefCount<zqExpressionVariableInterface> getVariable(kestrel::ExpressionContext& context) override;

    // The parse's shared array of variables; the parser facade attaches it once.
    void SetVariables(const zqRefCount<zqVariableArray>& variables) { m_variables = variables; }
    zqRefCount<zqVariableArray> GetVariables() const { return m_variables; }
    // The script's own random source, whose 32-bit generator is seeded with 3333 when it is first
    // used, so that a fresh script draws the same numbers each time unless it seeds the generator
    // itself.
    zqLazyRandom* GetRandom() const { return &m_random; }

    void Invalidate();
    // Removes the properties that variables calculated on demand, and with alsoExplicit those
    // marked as calculated explicitly; every mark is cleared.
    void RemoveCalculated(kestrel::ExpressionContext& context, bool alsoExplicit);
    void ResetCalculated();

protected:
    ~zqExpressionListImp() override;

private:
    void prepare(kestrel::ExpressionContext& context);
    // Invalidates the variables for the record about to run, binding those that remember where
    // their property stands, and asks the record for the values of the properties bound.
    void startRecord(kestrel::ExpressionContext& context);
    struct RecordStart;
    // What startRecord asks of every data record, made again when the variables change; null
    // when it cannot be made.
    RecordStart* recordStart();
    static const CPropertyCollectionData* keptRecord(kestrel::ExpressionContext& context);
    template <class Run, class Deliver>
    decltype(auto) runScript(kestrel::ExpressionContext& context, Run&& run, Deliver&& deliver);

    zqRefCount<zqVariableArray> m_variables;
    mutable zqLazyRandom m_random{3333};
    // Made on the first run over a data record (ExpressionList.cpp).
    std::unique_ptr<RecordStart> m_recordStart;
};
