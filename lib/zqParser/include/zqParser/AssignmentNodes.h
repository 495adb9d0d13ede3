// The nodes that change a property: the assignment :=, the compound assignments +=, .=, -=, *=,
// /=, and the increment and decrement operators in prefix and postfix form.
#pragma once

#include <cstddef>

#include "kestrel/BooleanValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrelCore/Exception.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

// What every assignment shares: its target and value nodes, and what asking it does. Asking the
// node for anything performs the assignment (assign) and reads the target back as stored, so
// a := b := 'x' gives both the text x. A target without a variable fails with "line %d, Can only
// assign to a property".
class zqAssignmentExprImp : public zqPropertyExprImp {
public:
    zqAssignmentExprImp(int line, zqRefCount<zqValueExprImp> target, zqRefCount<zqValueExprImp> value);
    // Each assignment begins a cache line of its own: a statement's evaluation reads the node's
    // interface pointer, its value node, its fixed target and its flags, which then lie on one
    // line and not across two.
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;

    bool IsProperty() const override { return true; }
    bool IsLiteral() const override { return false; }
    bool IsRawProperty() const override { return false; }
    void DoesSomethingCheck() const override {}
    void Reset() override;
    void ResetCalculated() override;
    zqRefCount<zqExpressionVariableInterface> GetVariable(kestrel::ExpressionContext& context) override;
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;
    bool AsBool(kestrel::ExpressionContext& context) override;
    double AsDouble(kestrel::ExpressionContext& context) override;
    // A failure passing through gets "Exception caught on line <line>" appended.
    void Evaluate(kestrel::ExpressionContext& context) override;

protected:
    // A count on the variable written, taken only when the target node does not hold it itself.
    using Hold = zqRefCount<zqExpressionVariableInterface>;

    zqValueExprImp& target() const { return *m_target; }
    zqValueExprImp& value() const { return *m_value; }
    zqValueExprImp* valueNode() const { return m_value.get(); }
    bool valueIsText() const { return m_valueIsText; }
    // Performs the assignment and answers the variable written, good while the node lives or, for
    // a target that finds its variable per evaluation, while hold lasts.
    virtual zqExpressionVariableInterface& assign(kestrel::ExpressionContext& context, Hold& hold) = 0;
    // Evaluate's body, with the assignment to run.
    template <class Assign>
    void runStatement(Assign&& assignment) {
        try {
            Hold hold;
            assignment(hold);
        } catch (kestrel::Exception& failure) {
            appendLine(failure);
            throw;
        }
    }
    // The target's variable, held in hold unless the target holds it; none fails with the
    // assignment message.
    zqExpressionVariableInterface& targetVariable(kestrel::ExpressionContext& context, Hold& hold) {
        return m_fixedTarget != nullptr ? *m_fixedTarget : foundTarget(context, hold);
    }
    // The value's text appended to the target's (.=).
    zqExpressionVariableInterface& appendText(kestrel::ExpressionContext& context, Hold& hold);

private:
    // "line %d, Can only assign to a property": kept apart so that finding the target stays small.
    [[noreturn]] void refuseTarget() const;
    // The variable of a target that finds one per evaluation.
    zqExpressionVariableInterface& foundTarget(kestrel::ExpressionContext& context, Hold& hold);
    // "Exception caught on line <line>".
    void appendLine(kestrel::Exception& failure) const;

    zqRefCount<zqValueExprImp> m_target;
    zqRefCount<zqValueExprImp> m_value;
    // The target's fixed variable (FixedVariable), asked once: most targets are plain names, whose
    // writes then step no reference count.
    zqExpressionVariableInterface* m_fixedTarget;
    // The value node answers IsString.
    bool m_valueIsText;
};

// target := value. Assigning one plain property to another also carries the source property over
// through assignFrom. A value node of a native form (AssignedForm) is asked for its number, truth
// value or text alone, which is written as its value would be. The class is final, so that its
// statement runs its own assignment without a second virtual call.
class zqAssignExprImp final : public zqAssignmentExprImp {
public:
    zqAssignExprImp(int line, zqRefCount<zqValueExprImp> target, zqRefCount<zqValueExprImp> value);
    void Evaluate(kestrel::ExpressionContext& context) override;

protected:
    zqExpressionVariableInterface& assign(kestrel::ExpressionContext& context, Hold& hold) override;

private:
    // Whether the write into the variable may free the value read before it (which is then copied
    // first).
    static bool mayReplaceWhatItReads(kestrel::ExpressionContext& context, zqExpressionVariableInterface& variable,
                                      const kestrel::Value& read);
    // The assignment of a value node of the Value form.
    zqExpressionVariableInterface& assignValue(kestrel::ExpressionContext& context, Hold& hold);

    // The value node answers IsProperty or IsValue; it answers IsRawProperty.
    bool m_valueMayBeBorrowed;
    bool m_valueIsRawProperty;
    zqValueForm m_form;
    // The number or truth value written for a value node of that form.
    kestrel::DoubleValue m_number;
    kestrel::BooleanValue m_truth;
};

// target .= value: the value's text appended to the target's.
class zqAppendAssignExprImp final : public zqAssignmentExprImp {
public:
    using zqAssignmentExprImp::zqAssignmentExprImp;

protected:
    zqExpressionVariableInterface& assign(kestrel::ExpressionContext& context, Hold& hold) override;
};

// target += value: appends like .= when the value is a text node, else adds numbers.
class zqPlusAssignExprImp final : public zqAssignmentExprImp {
public:
    using zqAssignmentExprImp::zqAssignmentExprImp;

protected:
    zqExpressionVariableInterface& assign(kestrel::ExpressionContext& context, Hold& hold) override;
};

class zqMinusAssignExprImp final : public zqAssignmentExprImp {
public:
    using zqAssignmentExprImp::zqAssignmentExprImp;

protected:
    zqExpressionVariableInterface& assign(kestrel::ExpressionContext& context, Hold& hold) override;
};

class zqMultiplyAssignExprImp final : public zqAssignmentExprImp {
public:
    using zqAssignmentExprImp::zqAssignmentExprImp;

protected:
    zqExpressionVariableInterface& assign(kestrel::ExpressionContext& context, Hold& hold) override;
};

class zqDivideAssignExprImp final : public zqAssignmentExprImp {
public:
    using zqAssignmentExprImp::zqAssignmentExprImp;

protected:
    zqExpressionVariableInterface& assign(kestrel::ExpressionContext& context, Hold& hold) override;
};

// ++x, x++, --x, x--: each request for the number updates the operand's variable once more and
// answers the new value (prefix) or the old one (postfix).
class zqUpdateExprImp : public zqNumericExprImp {
public:
    void DoesSomethingCheck() const override {}
    void Reset() override { m_operand->Reset(); }
    void ResetCalculated() override { m_operand->ResetCalculated(); }
    double AsDouble(kestrel::ExpressionContext& context) override;

protected:
    // refusal: the message for an operand without a variable, with a %d for the line.
    zqUpdateExprImp(int line, zqRefCount<zqValueExprImp> operand, double step, bool prefix, const char16_t* refusal);

private:
    zqRefCount<zqValueExprImp> m_operand;
    double m_step;
    bool m_prefix;
    const char16_t* m_refusal;
};

class zqPreIncrementExprImp final : public zqUpdateExprImp {
public:
    zqPreIncrementExprImp(int line, zqRefCount<zqValueExprImp> operand);
};

class zqPostIncrementExprImp final : public zqUpdateExprImp {
public:
    zqPostIncrementExprImp(int line, zqRefCount<zqValueExprImp> operand);
};

class zqPreDecrementExprImp final : public zqUpdateExprImp {
public:
    zqPreDecrementExprImp(int line, zqRefCount<zqValueExprImp> operand);
};

class zqPostDecrementExprImp final : public zqUpdateExprImp {
public:
    zqPostDecrementExprImp(int line, zqRefCount<zqValueExprImp> operand);
};
