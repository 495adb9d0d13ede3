// The exceptions of KestrelScript: control flow (RETURN, BREAK, end of processing), the read of an
// unbound property, and the failures that scripts report to their callers.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/iComponent.h"
#include "kestrelCore/Exception.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

// The end of a component's processing, raised by built-ins; not a kestrel::Exception, so handlers
// that take only core exceptions let it pass to the component's runner.
class zqExpressionTerminateException {
public:
    zqExpressionTerminateException(kestrel::ComponentState state, std::int32_t port) : m_state(state), m_port(port) {}
    zqExpressionTerminateException(const zqExpressionTerminateException&) = default;
    zqExpressionTerminateException& operator=(const zqExpressionTerminateException&) = default;
    virtual ~zqExpressionTerminateException() = default;

    kestrel::ComponentState GetProcessState() const { return m_state; }
    std::int32_t GetPortIdentifier() const { return m_port; }

private:
    kestrel::ComponentState m_state;
    std::int32_t m_port;
};

// RETURN: carries the returned expression (null for a bare RETURN) to the top-level script.
class zqReturnException {
public:
    explicit zqReturnException(zqRefCount<zqValueExprImp> expression) : m_expression(std::move(expression)) {}
    const zqRefCount<zqValueExprImp>& GetExpression() const { return m_expression; }

private:
    zqRefCount<zqValueExprImp> m_expression;
};

// BREAK: caught by loops; outside of one the script reports it with this line.
class zqBreakException {
public:
    explicit zqBreakException(std::int32_t line) : m_line(line) {}
    std::int32_t GetLine() const { return m_line; }

private:
    std::int32_t m_line;
};

// A read of a property that no list holds. Raised with line 0; each property node it passes writes
// its own line into it, and the top-level script turns it into zqUndefinedPropertyException.
struct zqExpressionUnboundException {
    kestrel::WideString name;
    // zqExpressionVariableInterface::PropertyType: 0 global, 1 data record, 2 script-local, 3 other.
    std::int32_t kind = 0;
    // For kind 3: the other list's own name, and the owner shown after " for " in the report.
    kestrel::WideString listName;
    kestrel::WideString qualifier;
    kestrel::WideString qualifierName;
    std::uint32_t line = 0;
    // The property was one that a server could have calculated.
    bool calculationFailed = false;
};

// Runs read; an unbound read passing through gets the property node's line and goes on as itself.
template <class Read>
decltype(auto) withUnboundLine(int line, Read&& read) {
    try {
        return read();
    } catch (zqExpressionUnboundException& unbound) {
        unbound.line = static_cast<std::uint32_t>(line);
        throw;
    }
}

// The unbound read as the user sees it: its message is the undefined-property report.
class zqUndefinedPropertyException : public kestrel::Exception {
public:
    explicit zqUndefinedPropertyException(const zqExpressionUnboundException& unbound);
    [[noreturn]] void rethrow() const override;
};

// A statement without a value asked for a truth value.
class zqExpressionVoidAsBoolException : public kestrel::Exception {
public:
    explicit zqExpressionVoidAsBoolException(int line);
    [[noreturn]] void rethrow() const override;
    int GetLine() const { return m_line; }

private:
    int m_line;
};

class GlobalTokenInParamException : public kestrel::Exception {
public:
    // "a global token '$()' was found in the parameter value"
    GlobalTokenInParamException();
    // "the value of parameter '<name>' contained a global token '<token>' (<detail>)"
    GlobalTokenInParamException(const char16_t* name, const char16_t* token, const char16_t* detail);
    [[noreturn]] void rethrow() const override;
};

class LinkInParamException : public kestrel::Exception {
public:
    // "a link parameter was requested in a parameter reference"
    LinkInParamException();
    // "the parameter '<name>' was of link type with value '<value>'"
    LinkInParamException(const char16_t* name, const char16_t* value);
    [[noreturn]] void rethrow() const override;
};
