// The evaluation node's defaults and the conversions of its typed bases.
#include "zqParser/ValueExpr.h"

#include "kestrel/ExpressionContext.h"
#include "kestrel/Value.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionVariableInterface.h"

using kestrel::ExpressionContext;
using kestrel::Value;
using kestrel::WideString;

// ---- zqValueExprImp

zqValueExprImp::~zqValueExprImp() = default;

// The default refuses: a node counts as doing nothing unless its class overrides this.
void zqValueExprImp::DoesSomethingCheck() const {
    throw kestrel::Exception(u"line %d, Statement doesn't appear to do anything.", m_line);
}

// Null says that the node stands for no variable; zqPropertyExprImp::IsDefined turns it into an
// error message.
zqRefCount<zqExpressionVariableInterface> zqValueExprImp::GetVariable(ExpressionContext&) { return nullptr; }

const char16_t* zqValueExprImp::GetName() const {
    const zqRegistration* kept = Registration();
    return kept != nullptr ? kept->name : nullptr;
}

// Keeps the pointer and not a copy, so the text must live as long as the node may be asked for its
// name. A node without a registration ignores the call, and GetName goes on answering null.
void zqValueExprImp::SetName(const char16_t* name) {
    // The room is the node's own and not const; only the question where it is is asked of a const node.
    if (auto* kept = const_cast<zqRegistration*>(Registration())) {
        kept->name = name;
    }
}

const zqRefCount<zqBasicExpressionListImp>* zqValueExprImp::GetParams() const {
    const zqRegistration* kept = Registration();
    return kept != nullptr ? kept->params : nullptr;
}

// As with the name, what is kept is the address of the caller's counted reference, which adds no
// count of its own; that reference has to stay in place while GetParams can be called.
void zqValueExprImp::SetParams(const zqRefCount<zqBasicExpressionListImp>* params) {
    if (auto* kept = const_cast<zqRegistration*>(Registration())) {
        kept->params = params;
    }
}

// Goes through the nodes in order and calls each without a test, so the array must hold no null
// entry. A node that throws leaves those after it as they were.
void zqResetEach(const kestrel::Array<zqRefCount<zqValueExprImp>>& nodes) {
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        nodes[i]->Reset();
    }
}

void zqResetCalculatedEach(const kestrel::Array<zqRefCount<zqValueExprImp>>& nodes) {
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        nodes[i]->ResetCalculated();
    }
}

// The default makes the node's whole text first and then hands it to zqJoinPiece, with first
// passed on as it came.
void zqValueExprImp::JoinText(ExpressionContext& context, WideString& text, bool first) {
    zqJoinPiece(text, AsString(context), first);
}

Value& zqValueExprImp::AsEditableValue(ExpressionContext&) {
    throw kestrel::Exception(u"Direct property value modification is not supported for this type of expression.");
}

bool zqValueExprImp::IsDefined(ExpressionContext&) {
    throw kestrel::Exception(u"line %d, This expression cannot be used with IS DEFINED.", m_line);
}

// ---- zqBooleanExprImp

const WideString& zqBooleanExprImp::AsString(ExpressionContext& context) {
    // The text is kept in the node so that a reference can be returned; the next AsString on the
    // same node overwrites it, so a caller that needs both results must copy the first.
    m_text = AsBool(context) ? u"true" : u"false";
    return m_text;
}

double zqBooleanExprImp::AsDouble(ExpressionContext& context) { return AsBool(context) ? 1.0 : 0.0; }

const Value& zqBooleanExprImp::AsValue(ExpressionContext& context) {
    m_value = AsBool(context);
    return m_value;
}

// Runs the expression for its effects and for what it may throw; the answer is dropped.
void zqBooleanExprImp::Evaluate(ExpressionContext& context) { AsBool(context); }

// ---- zqNumericExprImp

const WideString& zqNumericExprImp::AsString(ExpressionContext& context) {
    // The number goes through m_value so that the value class decides how it is written. This also
    // changes what an earlier AsValue of this node refers to.
    m_value = AsDouble(context);
    m_value.getString(m_text);
    return m_text;
}

// Negative zero equals zero; a NaN equals nothing, so it is true.
bool zqNumericExprImp::AsBool(ExpressionContext& context) { return AsDouble(context) != 0.0; }

const Value& zqNumericExprImp::AsValue(ExpressionContext& context) {
    m_value = AsDouble(context);
    return m_value;
}

void zqNumericExprImp::Evaluate(ExpressionContext& context) { AsDouble(context); }

// ---- zqStringExprImp

zqStringExprImp::zqStringExprImp(int line) : zqValueExprImp(line) { m_value = u""; }

// Narrower than the number's test: "TRUE", "1" and "1." are true, but "2", "1.0" and "yes" are
// false, although the number 2 is true.
bool zqStringExprImp::AsBool(ExpressionContext& context) {
    const WideString& text = AsString(context);
    return text.equalsNoCase(u"true") || text.equals(u"1") || text.equals(u"1.");
}

double zqStringExprImp::AsDouble(ExpressionContext& context) {
    return kestrel::util::stringToDouble(AsString(context).c_str());
}

const Value& zqStringExprImp::AsValue(ExpressionContext& context) {
    // Evaluated once, before m_value is looked at, since evaluating may change it. The test below
    // compares addresses and not contents: when the text is m_value's own, there is nothing to
    // copy.
    const WideString& text = AsString(context);
    // A subclass that answers from a text of its own rather than through GetString still gets a
    // value holding its text.
    if (&text != &m_value.getString()) {
        m_value = text;
    }
    return m_value;
}

void zqStringExprImp::Evaluate(ExpressionContext& context) { AsString(context); }

// ---- zqPropertyExprImp

const Value& zqPropertyExprImp::AsValue(ExpressionContext& context) {
    try {
        return GetVariable(context)->GetRaw(context);
    } catch (zqExpressionUnboundException& unbound) {
        // Puts this node's line into the exception on its way out. It is caught by reference and
        // passed on with a bare throw, so the handler further up gets the same object, with its
        // type and the line set here.
        unbound.line = static_cast<std::uint32_t>(GetLineNum());
        throw;
    }
}

Value& zqPropertyExprImp::AsEditableValue(ExpressionContext& context) {
    try {
        // Same path as AsValue, but GetEditableRaw gives a value the caller may change, where the
        // base class refuses.
        return GetVariable(context)->GetEditableRaw(context);
    } catch (zqExpressionUnboundException& unbound) {
        unbound.line = static_cast<std::uint32_t>(GetLineNum());
        throw;
    }
}

bool zqPropertyExprImp::IsDefined(ExpressionContext& context) {
    // The counted reference keeps the variable alive through the question below.
    const zqRefCount<zqExpressionVariableInterface> variable = GetVariable(context);
    if (!variable) {
        throw kestrel::Exception(u"line %d, A property name must be on the left side of IS DEFINED.", GetLineNum());
    }
    return variable->IsDefined(context);
}

// ---- zqVoidExprImp

const WideString& zqVoidExprImp::AsString(ExpressionContext&) {
    throw kestrel::Exception(u"line %d, Error, cannot evaluate a void expression as a string. You are probably trying "
                             u"to use a return value from a function that does not return a value.",
                             GetLineNum());
}

// Unlike the other conversions, this one has an exception type of its own, so a caller can tell a
// void condition from other failures.
bool zqVoidExprImp::AsBool(ExpressionContext&) { throw zqExpressionVoidAsBoolException(GetLineNum()); }

double zqVoidExprImp::AsDouble(ExpressionContext&) {
    throw kestrel::Exception(u"line %d, Error, cannot evaluate a void expression as a double. You are probably trying "
                             u"to use a return value from a function that does not return a value.",
                             GetLineNum());
}

const Value& zqVoidExprImp::AsValue(ExpressionContext&) {
    throw kestrel::Exception(u"line %d, Error, cannot evaluate a void expression as a value. You are probably trying "
                             u"to use a return value from a function that does not return a value.",
                             GetLineNum());
}

// For example 'b' gives 98 - 97 + 10 = 11 and 'F' gives 70 - 65 + 10 = 15. Any other unit gives 0,
// the same as the digit '0', so a caller that must tell them apart has to check the unit first.
int zqHexDigitValue(char16_t digit) {
    if (digit >= u'0' && digit <= u'9') {
        return digit - u'0';
    }
    if (digit >= u'a' && digit <= u'f') {
        return digit - u'a' + 10;
    }
    if (digit >= u'A' && digit <= u'F') {
        return digit - u'A' + 10;
    }
    return 0;
}
