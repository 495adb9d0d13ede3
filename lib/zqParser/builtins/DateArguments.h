// What the date built-ins share: reading an argument as a date, updating the date that a variable
// holds in place, the scripts' clock as local dates, and the base of the built-ins that give a date.
#pragma once

#include <ctime>

#include "BuiltInNodes.h"
#include "kestrel/DateTimeValue.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

class zqExpressionVariableFactory;

namespace kestrel {
class ExpressionContext;
class Value;
}  // namespace kestrel

// ---- Reading an argument as a date

// A date is used as it is. The array forms also take the first element of an array when that
// element is a date. Anything else is read from its text into the node's scratch date, with a
// format proposed from the text: emptied first (zone "UTC"), or in the unreset forms keeping the
// zone of the last text the scratch read, so that a text without a zone takes that one.
enum class zqDateForm { Plain, PlainUnreset, Array, ArrayUnreset };

const kestrel::DateTimeValue& zqReadDate(zqValueExprImp& argument, kestrel::ExpressionContext& context,
                                         kestrel::DateTimeValue& scratch, zqDateForm form);
// The date itself when the value is one, or the first element of an array of values that is one;
// else null.
const kestrel::DateTimeValue* zqDateIn(const kestrel::Value& value);

// A date read from an argument, kept while the call reads its further arguments, which might
// change a date held elsewhere: the scratch itself, else a copy of the date in `copy`.
const kestrel::DateTimeValue& zqKeepDate(const kestrel::DateTimeValue& date, const kestrel::DateTimeValue& scratch,
                                         kestrel::DateTimeValue& copy);

// ---- Updating a date in place

// A built-in that changes a date takes the variable behind its first argument (GetVariable), reads
// its other arguments, takes the date with one of these two, changes it and stores it back.

// The date to change, from the target's current value: the variable's own date, or, for any other
// value, the scratch read from the value's text (emptied first unless reset is false). A target
// that is not a variable or property fails with "Direct property value modification is not
// supported for this type of expression." before anything changes.
kestrel::DateTimeValue& zqDateToUpdate(zqValueExprImp& target,
                                       const zqRefCount<zqExpressionVariableInterface>& variable,
                                       kestrel::ExpressionContext& context, kestrel::DateTimeValue& scratch,
                                       bool reset);
// The same, except that a value that is not a date is not read: the scratch is taken as the last
// change left it.
kestrel::DateTimeValue& zqDateOrScratchToUpdate(zqValueExprImp& target,
                                                const zqRefCount<zqExpressionVariableInterface>& variable,
                                                kestrel::ExpressionContext& context, kestrel::DateTimeValue& scratch);
// Stores the changed date as the variable's value.
void zqStoreDate(const zqRefCount<zqExpressionVariableInterface>& variable, kestrel::ExpressionContext& context,
                 const kestrel::DateTimeValue& date);

// How an update takes a value that is not a date: read from its text into the emptied scratch, or
// not read at all (the scratch as the last change left it).
enum class zqDateUpdateFrom { Text, Scratch };

// The statements that change a variable's date by one number: the variable is taken, the number
// read, the date taken and changed by Apply, and stored back.
template <void (*Apply)(kestrel::DateTimeValue& date, double number), zqDateUpdateFrom from = zqDateUpdateFrom::Text>
class zqDateNumberUpdateExprImp final : public zqStatementExprImp {
public:
    zqDateNumberUpdateExprImp(int line, zqExpressionVariableFactory&,
                              const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStatementExprImp(line), m_target(zqTakeArgument(arguments, 1)), m_number(zqTakeArgument(arguments, 2)) {}
    void Reset() override {
        zqResetArgument(m_target);
        zqResetArgument(m_number);
    }
    void Evaluate(kestrel::ExpressionContext& context) override {
        const zqRefCount<zqExpressionVariableInterface> variable = m_target->GetVariable(context);
        const double number = m_number->AsDouble(context);
        kestrel::DateTimeValue& date = from == zqDateUpdateFrom::Scratch
                                           ? zqDateOrScratchToUpdate(*m_target, variable, context, m_scratch)
                                           : zqDateToUpdate(*m_target, variable, context, m_scratch, true);
        Apply(date, number);
        zqStoreDate(variable, context, date);
    }

private:
    zqRefCount<zqValueExprImp> m_target;
    zqRefCount<zqValueExprImp> m_number;
    kestrel::DateTimeValue m_scratch;
};

// ---- The clock

// The local calendar fields of the scripts' clock now (64-bit seconds, so 2038 is like any year).
std::tm zqLocalNow();
// The date becomes the present second of the scripts' clock in the local zone, in its daylight
// partner while daylight-saving time is in force. A clock before 1970 fails.
void zqSetToLocalNow(kestrel::DateTimeValue& date);

// ---- Results that are dates

// The base of the built-ins whose value is the node's scratch date: its text, its Julian day as a
// number, true unless that is 0. Standing alone as a statement the call is refused with an example
// of its use, and evaluated for no value it fails naming the call; both carry the line.
class zqDateResultExprImp : public zqValueResultExprImp {
public:
    void DoesSomethingCheck() const override;
    void Evaluate(kestrel::ExpressionContext& context) override;
    const kestrel::Value& AsValue(kestrel::ExpressionContext& context) override;

protected:
    // example: the statement that the refusal suggests, shown as it is; call: the call as the
    // failure names it ("date()").
    zqDateResultExprImp(int line, const char16_t* example, const char16_t* call)
        : zqValueResultExprImp(line), m_example(example), m_call(call) {}
    // Computes the date into Scratch().
    virtual void Compute(kestrel::ExpressionContext& context) = 0;
    kestrel::DateTimeValue& Scratch() { return m_scratch; }

private:
    const char16_t* m_example;
    const char16_t* m_call;
    kestrel::DateTimeValue m_scratch;
};
