// The built-ins that check and trace a script: assert, error, debug, __vlt_crash, and debugMessage,
// debugMessageError and debugBreak.
#pragma once

#include "BuiltInNodes.h"
#include "FormatText.h"
#include "kestrel/iContext.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

class zqExpressionVariableFactory;

// assert(condition [, message]): fails with "line <line>, assert failed." or, with a message,
// "line <line>, assert failed: <message>" when the condition reads false; the message is read only
// then.
class zqAssertExprImp final : public zqStatementExprImp {
public:
    zqAssertExprImp(int line, zqExpressionVariableFactory& variables,
                    const zqRefCount<zqBasicExpressionListImp>& arguments);
    void Reset() override;
    void Evaluate(kestrel::ExpressionContext& context) override;

private:
    zqRefCount<zqValueExprImp> m_condition;
    zqRefCount<zqValueExprImp> m_message;
};

// error(message): fails with exactly the message, percent signs and all, and no line.
class zqErrorExprImp final : public zqStatementExprImp {
public:
    zqErrorExprImp(int line, zqExpressionVariableFactory& variables,
                   const zqRefCount<zqBasicExpressionListImp>& arguments);
    void Reset() override;
    void Evaluate(kestrel::ExpressionContext& context) override;

private:
    zqRefCount<zqValueExprImp> m_message;
};

// debug(target, message): the message, never read as a format, goes to the log's debug line of
// the target while that target is switched on.
class zqDebugExprImp final : public zqStatementExprImp {
public:
    zqDebugExprImp(int line, zqExpressionVariableFactory& variables,
                   const zqRefCount<zqBasicExpressionListImp>& arguments);
    void Reset() override;
    void Evaluate(kestrel::ExpressionContext& context) override;

private:
    zqRefCount<zqValueExprImp> m_target;
    zqRefCount<zqValueExprImp> m_message;
};

// __vlt_crash(message): logs the warning "__vlt_crash: <message>" and ends the process with the
// exit status 255, its exit handlers run. Ending the process is a test hook, so the call is an
// extension the component must name, and never runs where a designer validates scripts: under a
// validation context it is an unknown function, when it is parsed and again when it runs.
class zqCrashExprImp final : public zqStatementExprImp {
public:
    zqCrashExprImp(int line, zqExpressionVariableFactory& variables,
                   const zqRefCount<zqBasicExpressionListImp>& arguments);
    void Reset() override;
    void Evaluate(kestrel::ExpressionContext& context) override;

private:
    zqRefCount<zqValueExprImp> m_message;
};

// debugMessage, debugMessageError and debugBreak(pattern, values...): while the context that runs
// the script is debugging, the text that format() would build from the same arguments, handed to
// the context's operation of the same name. Otherwise nothing is read or formatted, and the text
// is what the last formatted evaluation left (empty until then); an evaluation without a context
// counts as not debugging. Accepted standing alone as a statement, unlike format().
class zqDebugMessageExprImp final : public zqFormatExprImp {
public:
    using Delivery = void (kestrel::iContext::*)(const char16_t* text, const char16_t* second);
    zqDebugMessageExprImp(int line, zqExpressionVariableFactory& variables,
                          const zqRefCount<zqBasicExpressionListImp>& arguments, Delivery delivery)
        : zqFormatExprImp(line, variables, arguments), m_delivery(delivery) {}

    void DoesSomethingCheck() const override {}
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;

private:
    Delivery m_delivery;
};
