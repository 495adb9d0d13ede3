// zqValueExprImp, the evaluation node of KestrelScript, and its five typed bases, which settle what
// a node yields natively and derive the language's other conversions from it.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/Object.h"
#include "kestrel/StringValue.h"
#include "zqParser/RefCount.h"

namespace kestrel {
class ExpressionContext;
class Value;
}  // namespace kestrel

class zqBasicExpressionListImp;
class zqExpressionVariableInterface;

// The name and argument list under which the variable factory registered a node; both are borrowed.
struct zqRegistration {
    const char16_t* name = nullptr;
    const zqRefCount<zqBasicExpressionListImp>* params = nullptr;
};

// The form in which an assignment takes a node's value (AssignedForm).
enum class zqValueForm : unsigned char {
    Value,   // the value itself (AsValue), which may be a property's
    Number,  // the number alone (AsDouble)
    Truth,   // the truth value alone (AsBool)
    Text,    // the text alone (AsString)
};

// Operations are declared in their slot order, which every node class shares. A conversion
// overwrites the node's stored result and returns it by reference: the reference is good until
// the same node is evaluated again.
//
// Nodes are counted objects of the system, held through zqRefCount: made with new (makeRef), they
// go when their last holder lets them go.
class zqValueExprImp : public virtual kestrel::CountedObject {
public:
    ~zqValueExprImp() override;
    void deleteInstance() override { delete this; }

    // What the node yields natively: a text, a truth value, a number, or a property value of no
    // fixed kind; IsProperty says it stands for an assignable variable, IsRawProperty that it is
    // the bare variable and not one element of it.
    virtual bool IsString() const { return false; }
    virtual bool IsProperty() const { return false; }
    virtual bool IsBool() const { return false; }
    virtual bool IsDouble() const { return false; }
    virtual bool IsValue() const { return true; }
    // Fails for a node without an effect; nodes with one override it to pass.
    virtual void DoesSomethingCheck() const;
    virtual bool IsLiteral() const { return false; }
    virtual bool IsRawProperty() const { return IsProperty(); }
    // Drop per-evaluation state, and what is kept about properties calculated on demand.
    virtual void Reset() = 0;
    virtual void ResetCalculated() {}
    // The variable the node names; null for the others.
    virtual zqRefCount<zqExpressionVariableInterface> GetVariable(kestrel::ExpressionContext& context);
    // The variable the node names in every evaluation, held by the node for as long as it lives, so
    // that a holder of the node uses it without a count of its own; null when GetVariable finds one
    // per evaluation.
    virtual zqExpressionVariableInterface* FixedVariable() const { return nullptr; }
    virtual const kestrel::WideString& AsString(kestrel::ExpressionContext& context) = 0;
    virtual bool AsBool(kestrel::ExpressionContext& context) = 0;
    virtual double AsDouble(kestrel::ExpressionContext& context) = 0;
    virtual const kestrel::Value& AsValue(kestrel::ExpressionContext& context) = 0;
    virtual kestrel::Value& AsEditableValue(kestrel::ExpressionContext& context);
    virtual void Evaluate(kestrel::ExpressionContext& context) = 0;
    virtual bool IsDefined(kestrel::ExpressionContext& context);
    virtual bool CanBeEditableValue() const { return false; }
    // Number, Truth or Text when the node's value (AsValue) is in every evaluation a number, truth
    // value or text of the node's own that holds nothing else, so that an assignment asks for that
    // alone and writes it without a value being built and looked at; Value otherwise. It follows
    // from the node's class and its operands, so it is asked once, when the assignment is built.
    // A subclass whose AsValue answers something other than its base's answers Value (as
    // arraygetdimensions, whose value is an array, does).
    virtual zqValueForm AssignedForm() const { return zqValueForm::Value; }
    // A text join's step: the node's text (AsString) put in text with first, else appended to it. A
    // join passes the step on to its operands, so that a chain of joins builds one text.
    virtual void JoinText(kestrel::ExpressionContext& context, kestrel::WideString& text, bool first);

    int GetLineNum() const { return m_line; }
    // The name and argument list of the node's registration; null for a node that keeps none, where
    // setting them changes nothing.
    const char16_t* GetName() const;
    void SetName(const char16_t* name);
    const zqRefCount<zqBasicExpressionListImp>* GetParams() const;
    void SetParams(const zqRefCount<zqBasicExpressionListImp>* params);

protected:
    explicit zqValueExprImp(int line) : m_line(line) {}
    zqValueExprImp(const zqValueExprImp&) = default;
    zqValueExprImp(zqValueExprImp&&) = default;
    zqValueExprImp& operator=(const zqValueExprImp&) = default;
    zqValueExprImp& operator=(zqValueExprImp&&) = default;

    // Where the node keeps its registration. Only the nodes of the functions that read properties
    // by name are registered, and they alone keep room for one: the nodes that a run reads over and
    // over stay small, so that more of a node's table pointer and operands share a cache line.
    virtual const zqRegistration* Registration() const { return nullptr; }

private:
    int m_line;
};

// Reset and ResetCalculated passed on to every node of an array, by a node that holds them.
void zqResetEach(const kestrel::Array<zqRefCount<zqValueExprImp>>& nodes);
void zqResetCalculatedEach(const kestrel::Array<zqRefCount<zqValueExprImp>>& nodes);

// Yields a truth value (AsBool); as a number 1 or 0, as text "true" or "false".
class zqBooleanExprImp : public zqValueExprImp {
public:
    bool IsBool() const override { return true; }
    bool IsValue() const override { return false; }
    zqValueForm AssignedForm() const override { return zqValueForm::Truth; }
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;
    double AsDouble(kestrel::ExpressionContext& context) override;
    const kestrel::Value& AsValue(kestrel::ExpressionContext& context) override;
    void Evaluate(kestrel::ExpressionContext& context) override;

protected:
    explicit zqBooleanExprImp(int line) : zqValueExprImp(line) {}
    zqBooleanExprImp(const zqBooleanExprImp&) = default;
    zqBooleanExprImp(zqBooleanExprImp&&) = default;
    zqBooleanExprImp& operator=(const zqBooleanExprImp&) = default;
    zqBooleanExprImp& operator=(zqBooleanExprImp&&) = default;

private:
    kestrel::BooleanValue m_value;
    kestrel::WideString m_text;
};

// Yields a number (AsDouble); true unless it is zero (a NaN is true), its text the number value's.
class zqNumericExprImp : public zqValueExprImp {
public:
    bool IsDouble() const override { return true; }
    bool IsValue() const override { return false; }
    zqValueForm AssignedForm() const override { return zqValueForm::Number; }
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;
    bool AsBool(kestrel::ExpressionContext& context) override;
    const kestrel::Value& AsValue(kestrel::ExpressionContext& context) override;
    void Evaluate(kestrel::ExpressionContext& context) override;

protected:
    explicit zqNumericExprImp(int line) : zqValueExprImp(line) {}
    zqNumericExprImp(const zqNumericExprImp&) = default;
    zqNumericExprImp(zqNumericExprImp&&) = default;
    zqNumericExprImp& operator=(const zqNumericExprImp&) = default;
    zqNumericExprImp& operator=(zqNumericExprImp&&) = default;

private:
    kestrel::DoubleValue m_value;
    kestrel::WideString m_text;
};

// Yields a text (AsString), which subclasses write through GetString; true only for "true", "1"
// and "1." in any letter case, and read as a number by the core's number reader.
class zqStringExprImp : public zqValueExprImp {
public:
    bool IsString() const override { return true; }
    bool IsValue() const override { return false; }
    zqValueForm AssignedForm() const override { return zqValueForm::Text; }
    bool AsBool(kestrel::ExpressionContext& context) override;
    double AsDouble(kestrel::ExpressionContext& context) override;
    const kestrel::Value& AsValue(kestrel::ExpressionContext& context) override;
    void Evaluate(kestrel::ExpressionContext& context) override;

protected:
    explicit zqStringExprImp(int line);
    zqStringExprImp(const zqStringExprImp&) = default;
    zqStringExprImp(zqStringExprImp&&) = default;
    zqStringExprImp& operator=(const zqStringExprImp&) = default;
    zqStringExprImp& operator=(zqStringExprImp&&) = default;

    kestrel::StringValue& GetStringValue() { return m_value; }
    kestrel::WideString& GetString() { return m_value.getString(); }

private:
    kestrel::StringValue m_value;
};

// Stands for a variable: its value is the variable's property value.
class zqPropertyExprImp : public zqValueExprImp {
public:
    const kestrel::Value& AsValue(kestrel::ExpressionContext& context) override;
    kestrel::Value& AsEditableValue(kestrel::ExpressionContext& context) override;
    bool IsDefined(kestrel::ExpressionContext& context) override;
    bool CanBeEditableValue() const override { return true; }

protected:
    explicit zqPropertyExprImp(int line) : zqValueExprImp(line) {}
    zqPropertyExprImp(const zqPropertyExprImp&) = default;
    zqPropertyExprImp(zqPropertyExprImp&&) = default;
    zqPropertyExprImp& operator=(const zqPropertyExprImp&) = default;
    zqPropertyExprImp& operator=(zqPropertyExprImp&&) = default;
};

// A statement without a value: every use of its value fails with the node's line.
class zqVoidExprImp : public zqValueExprImp {
public:
    bool IsValue() const override { return false; }
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;
    // zqExpressionVoidAsBoolException, so that a condition tells this failure apart.
    bool AsBool(kestrel::ExpressionContext& context) override;
    double AsDouble(kestrel::ExpressionContext& context) override;
    const kestrel::Value& AsValue(kestrel::ExpressionContext& context) override;

protected:
    explicit zqVoidExprImp(int line) : zqValueExprImp(line) {}
    zqVoidExprImp(const zqVoidExprImp&) = default;
    zqVoidExprImp(zqVoidExprImp&&) = default;
    zqVoidExprImp& operator=(const zqVoidExprImp&) = default;
    zqVoidExprImp& operator=(zqVoidExprImp&&) = default;
};

// A text join's step (JoinText): the piece put in text with first, else appended to it.
inline void zqJoinPiece(kestrel::WideString& text, const kestrel::WideString& piece, bool first) {
    if (first) {
        text = piece;
    } else {
        text += piece;
    }
}

// The value of one hexadecimal digit of a string literal's escape; 0 for any other character.
int zqHexDigitValue(char16_t digit);
