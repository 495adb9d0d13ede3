// The checking and tracing built-ins and their registration.
#include "DebugFunctions.h"
#include "ShownText.h"

#include <cstdlib>

#include "kestrel/ExpressionContext.h"
#include "kestrel/iContext.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"
#include "zqParser/ValidationContext.h"

using kestrel::ExpressionContext;
using kestrel::WideString;

namespace {

// An empty text may hold no buffer at all; it is shown as empty, never as "(null)".
using builtin_text::shown;

}  // namespace

// ---- assert

zqAssertExprImp::zqAssertExprImp(int line, zqExpressionVariableFactory&,
                                 const zqRefCount<zqBasicExpressionListImp>& arguments)
    : zqStatementExprImp(line),
      m_condition(zqTakeArgument(arguments, 1)),
      m_message(zqTakeOptionalArgument(arguments, 2)) {}

void zqAssertExprImp::Reset() {
    zqResetArgument(m_condition);
    zqResetArgument(m_message);
}

void zqAssertExprImp::Evaluate(ExpressionContext& context) {
    if (m_condition->AsBool(context)) {
        return;
    }
    if (m_message != nullptr) {
        throw kestrel::Exception(u"line %ld, assert failed: %ls", GetLineNum(), shown(m_message->AsString(context)));
    }
    throw kestrel::Exception(u"line %ld, assert failed.", GetLineNum());
}

// ---- error

zqErrorExprImp::zqErrorExprImp(int line, zqExpressionVariableFactory&,
                               const zqRefCount<zqBasicExpressionListImp>& arguments)
    : zqStatementExprImp(line), m_message(zqTakeArgument(arguments, 1)) {}

void zqErrorExprImp::Reset() { zqResetArgument(m_message); }

void zqErrorExprImp::Evaluate(ExpressionContext& context) {
    throw kestrel::Exception(u"%ls", shown(m_message->AsString(context)));
}

// ---- debug

zqDebugExprImp::zqDebugExprImp(int line, zqExpressionVariableFactory&,
                               const zqRefCount<zqBasicExpressionListImp>& arguments)
    : zqStatementExprImp(line), m_target(zqTakeArgument(arguments, 1)), m_message(zqTakeArgument(arguments, 2)) {}

void zqDebugExprImp::Reset() {
    zqResetArgument(m_target);
    zqResetArgument(m_message);
}

void zqDebugExprImp::Evaluate(ExpressionContext& context) {
    // A copy: reading the message may change what the target's text refers to.
    const WideString target = m_target->AsString(context);
    const WideString& message = m_message->AsString(context);
    kestrel::Exception::debug(shown(target), u"%ls", shown(message));
}

// ---- __vlt_crash

namespace {

constexpr const char16_t* kCrash = u"__vlt_crash";

void refuseUnderValidation(const kestrel::iContext* context) {
    if (context != nullptr && context->isA(CValidationContext::Tag())) {
        throw kestrel::Exception(u"Unknown function '%ls' found in expression.", kCrash);
    }
}

}  // namespace

zqCrashExprImp::zqCrashExprImp(int line, zqExpressionVariableFactory& variables,
                               const zqRefCount<zqBasicExpressionListImp>& arguments)
    : zqStatementExprImp(line) {
    // Both gates come before the argument is bound, so that a refused call shares nothing.
    refuseUnderValidation(variables.GetContext());
    zqFunctionFactory::CheckUnsupportedFunction(kCrash, variables);
    m_message = zqTakeArgument(arguments, 1);
}

void zqCrashExprImp::Reset() { zqResetArgument(m_message); }

void zqCrashExprImp::Evaluate(ExpressionContext& context) {
    refuseUnderValidation(context.getContext());
    const WideString& message = m_message->AsString(context);
    kestrel::Exception::warn(u"__vlt_crash: %ls", shown(message));
    std::exit(255);
}

// ---- debugMessage, debugMessageError, debugBreak

const WideString& zqDebugMessageExprImp::AsString(ExpressionContext& context) {
    kestrel::iContext* host = context.getContext();
    if (host != nullptr && host->isDebugging()) {
        FormatText(context);
        (host->*m_delivery)(shown(GetString()), nullptr);
    }
    return GetString();
}

// ---- Registration

namespace {

template <zqDebugMessageExprImp::Delivery delivery>
zqRefCount<zqValueExprImp> makeDebugMessage(std::int32_t line, zqExpressionVariableFactory& variables,
                                            const zqRefCount<zqBasicExpressionListImp>& arguments, const char16_t*) {
    return makeRef<zqDebugMessageExprImp>(line, variables, arguments, delivery);
}

const zqFunctionRegistration g_assert(u"assert", 1, 2, zqMakeBuiltIn<zqAssertExprImp>);
const zqFunctionRegistration g_error(u"error", 1, 1, zqMakeBuiltIn<zqErrorExprImp>);
const zqFunctionRegistration g_debug(u"debug", 2, 2, zqMakeBuiltIn<zqDebugExprImp>);
const zqFunctionRegistration g_crash(kCrash, 1, 1, zqMakeBuiltIn<zqCrashExprImp>);
const zqFunctionRegistration g_debugMessage(u"debugMessage", 1, -1, makeDebugMessage<&kestrel::iContext::debugMessage>);
const zqFunctionRegistration g_debugMessageError(u"debugMessageError", 1, -1,
                                                 makeDebugMessage<&kestrel::iContext::debugMessageError>);
const zqFunctionRegistration g_debugBreak(u"debugBreak", 1, -1, makeDebugMessage<&kestrel::iContext::debugBreak>);

}  // namespace
