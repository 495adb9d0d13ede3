// What every built-in function node shares: its factory, the binding of its arguments, their reset,
// the integer and class coercions of argument values, the NA number, the base of the built-ins that
// only act, and the value-result refusals and base.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/Value.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

class zqExpressionVariableFactory;

namespace kestrel {
class ExpressionContext;
}

// ---- Construction

// The factory that the function factory stores for a built-in, those of the language core
// included: every built-in node is constructed from (line, variable factory, argument list),
// followed by the settings that tell apart the built-ins one node class serves
// (zqMakeBuiltIn<zqNumPropertiesExprImp, true>). A constructor that throws leaves nothing behind:
// the node is freed and the members built so far release what they share.
template <class Node, auto... Settings>
zqRefCount<zqValueExprImp> zqMakeBuiltIn(std::int32_t line, zqExpressionVariableFactory& variables,
                                         const zqRefCount<zqBasicExpressionListImp>& arguments, const char16_t*) {
    return makeRef<Node>(line, variables, arguments, Settings...);
}

// Argument `position` of the call, counting from 1, shared with the list. A null list fails with
// "Cannot dereference a NULL pointer"; a shorter one with kestrel::InvalidIndexException of the
// zero-based index and the list's last index.
zqRefCount<zqValueExprImp> zqTakeArgument(const zqRefCount<zqBasicExpressionListImp>& arguments,
                                          std::uint32_t position);
// As zqTakeArgument for an optional argument: empty when the list is too short for it.
zqRefCount<zqValueExprImp> zqTakeOptionalArgument(const zqRefCount<zqBasicExpressionListImp>& arguments,
                                                  std::uint32_t position);
// The whole list, for the built-ins of an open argument count; a null list fails as above.
zqRefCount<zqBasicExpressionListImp> zqTakeArgumentList(const zqRefCount<zqBasicExpressionListImp>& arguments);

// Reset and ResetCalculated of one argument holder; an empty one (an absent optional argument) is
// skipped.
void zqResetArgument(const zqRefCount<zqValueExprImp>& argument);
void zqResetCalculatedArgument(const zqRefCount<zqValueExprImp>& argument);

// ---- Coercions

// A number that a built-in needs as a 32-bit integer: cut toward zero, saturated at the ends of
// the range, and 0 for a NaN, so that no number makes the conversion undefined.
std::int32_t zqTruncateToInt32(double number);

// The value as the class V: itself when it is one, else converted into the node's scratch value
// (kestrel::Value::assignTo, whose "Could not convert from %hs to %hs" ends the evaluation).
template <class V>
const V& zqValueAs(const kestrel::Value& value, V& scratch) {
    if (value.getClassTag() == V::Tag()) {
        return static_cast<const V&>(value);
    }
    value.assignTo(scratch);
    return scratch;
}

// ---- NA

// The number that scripts use for a missing value: a quiet NaN with the payload 1954, so that every
// NaN test holds for it too.
constexpr std::uint64_t kZqNABits = 0x7FF80000000007A2ULL;
double zqNA();
// Whether the number's bits, the sign bit aside, are NA's.
bool zqIsNA(double number);

// ---- Statements

// The base of the built-ins that only act: accepted standing alone as a statement, their work done
// in Evaluate, and every use of a value refused with the messages of zqVoidExprImp.
class zqStatementExprImp : public zqVoidExprImp {
public:
    void DoesSomethingCheck() const override {}

protected:
    explicit zqStatementExprImp(int line) : zqVoidExprImp(line) {}
    zqStatementExprImp(const zqStatementExprImp&) = default;
    zqStatementExprImp(zqStatementExprImp&&) = default;
    zqStatementExprImp& operator=(const zqStatementExprImp&) = default;
    zqStatementExprImp& operator=(zqStatementExprImp&&) = default;
};

// ---- Value results

// The refusals of a value-result built-in used where its value cannot serve; name is the
// registered name. "Cannot evaluate '<name>' as a number." and "... as a boolean." carry no line.
[[noreturn]] void zqRefuseAsNumber(const char16_t* name);
[[noreturn]] void zqRefuseAsBoolean(const char16_t* name);
// "line <line>, You must use the resulting value from <name> to assign to a property or in
// another expression."
[[noreturn]] void zqRefuseAsStatement(int line, const char16_t* name);

// The base of the built-ins whose result is a general value: the derived node gives AsValue; the
// text is the value's, kept in the node; the number and truth value are the value's; run as a
// statement the value is computed and dropped. A built-in that refuses one of these forms
// overrides it with the refusals above.
class zqValueResultExprImp : public zqValueExprImp {
public:
    bool IsValue() const override { return true; }
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;
    bool AsBool(kestrel::ExpressionContext& context) override;
    double AsDouble(kestrel::ExpressionContext& context) override;
    void Evaluate(kestrel::ExpressionContext& context) override;

protected:
    explicit zqValueResultExprImp(int line) : zqValueExprImp(line) {}
    zqValueResultExprImp(const zqValueResultExprImp&) = default;
    zqValueResultExprImp(zqValueResultExprImp&&) = default;
    zqValueResultExprImp& operator=(const zqValueResultExprImp&) = default;
    zqValueResultExprImp& operator=(zqValueResultExprImp&&) = default;

private:
    kestrel::WideString m_text;
};
