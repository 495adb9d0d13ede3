// The exceptions of KestrelScript that are core failures.
#include "zqParser/ExpressionExceptions.h"

#include "zqParser/EvaluationSupport.h"

// Turns failures of script evaluation into core exceptions with finished messages. The list's
// runScript throws the undefined-property one in place of an unbound variable's exception, so code
// above a script deals with core failures. Each class overrides rethrow to throw a copy of itself
// by its own type; a class derived from one of these needs its own override, or it would be cut
// down to its base.
zqUndefinedPropertyException::zqUndefinedPropertyException(const zqExpressionUnboundException& unbound) {
    // The report reaches the error log only if nobody handles the failure first.
    setDelayedLogging(true);
    kestrel::WideString report;
    zqComposeUndefinedPropertyReport(unbound, report);
    // The report goes in as an argument, not as the format, so a percent sign in a property name
    // stays plain text.
    appendMessage(u"%ls", report.c_str());
}

void zqUndefinedPropertyException::rethrow() const { throw zqUndefinedPropertyException(*this); }

zqExpressionVoidAsBoolException::zqExpressionVoidAsBoolException(int line)
    : kestrel::Exception(u"line %d, Error, cannot evaluate a void expression as a boolean. You are probably trying to "
                         u"use a return value from a function that does not return a value.",
                         line),
      m_line(line) {}

void zqExpressionVoidAsBoolException::rethrow() const { throw zqExpressionVoidAsBoolException(*this); }

GlobalTokenInParamException::GlobalTokenInParamException()
    : kestrel::Exception(u"a global token '$()' was found in the parameter value") {}

GlobalTokenInParamException::GlobalTokenInParamException(const char16_t* name, const char16_t* token,
                                                         const char16_t* detail)
    : kestrel::Exception(u"the value of parameter '%ls' contained a global token '%ls' (%ls)", name, token, detail) {}

void GlobalTokenInParamException::rethrow() const { throw GlobalTokenInParamException(*this); }

LinkInParamException::LinkInParamException()
    : kestrel::Exception(u"a link parameter was requested in a parameter reference") {}

LinkInParamException::LinkInParamException(const char16_t* name, const char16_t* value)
    : kestrel::Exception(u"the parameter '%ls' was of link type with value '%ls'", name, value) {}

void LinkInParamException::rethrow() const { throw LinkInParamException(*this); }
