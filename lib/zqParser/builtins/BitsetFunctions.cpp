// The bit-by-bit integer built-ins (binaryand, binaryor, binaryxor, binarynot) and the bitset
// built-ins that make, combine, change in place and read bitsets.
#include <cstdint>

#include "BuiltInNodes.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/IntegerValue.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/FunctionFactory.h"

using kestrel::BitsetValue;
using kestrel::ExpressionContext;
using kestrel::Value;

namespace {

using Arguments = zqRefCount<zqBasicExpressionListImp>;

// ---- Shared readings

int integerOf(zqValueExprImp& argument, ExpressionContext& context) { return argument.AsValue(context).getInteger(); }

// The argument's set: itself when its value is a bitset (a fingerprint is one), else converted into
// the scratch set.
const BitsetValue& bitsetOf(zqValueExprImp& argument, ExpressionContext& context, BitsetValue& scratch) {
    const Value& value = argument.AsValue(context);
    if (const auto* set = static_cast<const BitsetValue*>(value.findAs(BitsetValue::Tag()))) {
        return *set;
    }
    value.assignTo(scratch);
    return scratch;
}

// A size that a script asks for: the count is unsigned, so a negative number would ask for four
// billion bits. Both it and a size past the cap are refused before anything is allocated.
std::uint32_t checkedSize(std::int64_t bits, int line, const char16_t* name) {
    if (bits < 0 || bits > static_cast<std::int64_t>(BitsetValue::kMaxBits)) {
        throw kestrel::Exception(u"line %ld, %ls: Cannot size a bitset to %I64d bits; at most 10,000,000 are allowed",
                                 line, name, bits);
    }
    return static_cast<std::uint32_t>(bits);
}

// The refusal of a value built-in standing alone: the example shows how its value is meant to be used.
[[noreturn]] void refuseStandingAlone(int line, const char16_t* name, const char16_t* example) {
    throw kestrel::Exception(u"line %ld, Statement doesn't appear to do anything. Try assigning the return value of "
                             u"the %ls function. E.g.:\n  %ls",
                             line, name, example);
}

// What every value built-in of this file shares: its name and example for the refusals, a value it
// refuses to give as a number or truth value, and its refusal to run as a statement.
template <class Result>
class zqBitsValueExprImp : public zqValueResultExprImp {
public:
    bool AsBool(ExpressionContext&) override { zqRefuseAsBoolean(m_name); }
    double AsDouble(ExpressionContext&) override { zqRefuseAsNumber(m_name); }
    void Evaluate(ExpressionContext&) override { zqRefuseAsStatement(GetLineNum(), m_name); }
    void DoesSomethingCheck() const override { refuseStandingAlone(GetLineNum(), m_name, m_example); }

protected:
    zqBitsValueExprImp(int line, const char16_t* name, const char16_t* example)
        : zqValueResultExprImp(line), m_name(name), m_example(example) {}

    const char16_t* Name() const { return m_name; }
    Result m_result;

private:
    const char16_t* m_name;
    const char16_t* m_example;
};

// ---- binaryand, binaryor, binaryxor, binarynot

using IntegerOperation = int (*)(int, int);

int bitAnd(int a, int b) { return a & b; }
int bitOr(int a, int b) { return a | b; }
int bitXor(int a, int b) { return a ^ b; }
int bitNot(int a, int) { return ~a; }

class zqBinaryExprImp final : public zqBitsValueExprImp<kestrel::IntegerValue> {
public:
    zqBinaryExprImp(int line, const Arguments& arguments, const char16_t* name, const char16_t* example,
                    IntegerOperation operation)
        : zqBitsValueExprImp(line, name, example),
          m_first(zqTakeArgument(arguments, 1)),
          m_second(zqTakeOptionalArgument(arguments, 2)),
          m_operation(operation) {}
    void Reset() override {
        zqResetArgument(m_first);
        zqResetArgument(m_second);
    }
    const Value& AsValue(ExpressionContext& context) override {
        const int a = integerOf(*m_first, context);
        const int b = m_second != nullptr ? integerOf(*m_second, context) : 0;
        m_result = m_operation(a, b);
        return m_result;
    }

private:
    zqRefCount<zqValueExprImp> m_first;
    zqRefCount<zqValueExprImp> m_second;
    IntegerOperation m_operation;
};

// ---- bitsetcreate

class zqBitsetCreateExprImp final : public zqBitsValueExprImp<BitsetValue> {
public:
    zqBitsetCreateExprImp(int line, const Arguments& arguments)
        : zqBitsValueExprImp(line, u"bitsetcreate", u"newbitset := bitsetcreate(1024);"),
          m_size(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_size); }
    const Value& AsValue(ExpressionContext& context) override {
        const std::uint32_t bits = checkedSize(zqTruncateToInt32(m_size->AsDouble(context)), GetLineNum(), Name());
        m_result.resize(bits);
        m_result.setAll(false);
        return m_result;
    }

private:
    zqRefCount<zqValueExprImp> m_size;
};

// ---- bitsetand, bitsetor, bitsetandnot

using SetOperation = void (*)(BitsetValue& result, const BitsetValue& other);

void setAnd(BitsetValue& result, const BitsetValue& other) { result &= other; }
void setOr(BitsetValue& result, const BitsetValue& other) { result |= other; }
void setAndNot(BitsetValue& result, const BitsetValue& other) { result.andNot(other); }

// Sets of different sizes combine as if the shorter one were padded with bits that are off.
class zqBitsetCombineExprImp final : public zqBitsValueExprImp<BitsetValue> {
public:
    zqBitsetCombineExprImp(int line, const Arguments& arguments, const char16_t* name, const char16_t* example,
                           SetOperation operation)
        : zqBitsValueExprImp(line, name, example),
          m_first(zqTakeArgument(arguments, 1)),
          m_second(zqTakeArgument(arguments, 2)),
          m_operation(operation) {}
    void Reset() override {
        zqResetArgument(m_first);
        zqResetArgument(m_second);
    }
    const Value& AsValue(ExpressionContext& context) override {
        m_first->AsValue(context).assignTo(m_result);
        m_second->AsValue(context).assignTo(m_scratch);
        if (m_result.getNumBits() > m_scratch.getNumBits()) {
            m_scratch.resize(m_result.getNumBits());
        } else if (m_result.getNumBits() < m_scratch.getNumBits()) {
            m_result.resize(m_scratch.getNumBits());
        }
        m_operation(m_result, m_scratch);
        return m_result;
    }

private:
    zqRefCount<zqValueExprImp> m_first;
    zqRefCount<zqValueExprImp> m_second;
    SetOperation m_operation;
    BitsetValue m_scratch;
};

// ---- bitsetclear, bitsetflipall, bitseton, bitsetoff, bitsetresize

// A change of a set, with the number argument where the built-in takes one.
using SetChange = void (*)(BitsetValue& set, int number, int line);

void clearAll(BitsetValue& set, int, int) { set.setAll(false); }
void flipAll(BitsetValue& set, int, int) { set.flipAll(); }
// Bit n of a script is position n - 1: bit 0 becomes a position far past any set's storage, which
// the set refuses with its index error.
void turnOn(BitsetValue& set, int bit, int) { set.setOn(static_cast<std::uint32_t>(bit) - 1u); }
void turnOff(BitsetValue& set, int bit, int) { set.setOff(static_cast<std::uint32_t>(bit) - 1u); }
void resizeTo(BitsetValue& set, int bits, int line) { set.resize(checkedSize(bits, line, u"bitsetresize")); }

// Changes the set a property holds and stores it back, so that a property that held another kind
// of value holds a bitset afterwards. The change either fails before it touches the set or
// completes, and the property is stored only after it.
class zqBitsetChangeExprImp final : public zqStatementExprImp {
public:
    zqBitsetChangeExprImp(int line, const Arguments& arguments, const char16_t* name, SetChange change)
        : zqStatementExprImp(line),
          m_property(zqTakeArgument(arguments, 1)),
          m_number(zqTakeOptionalArgument(arguments, 2)),
          m_name(name),
          m_change(change) {}
    void Reset() override {
        zqResetArgument(m_property);
        zqResetArgument(m_number);
    }
    void Evaluate(ExpressionContext& context) override {
        // The changed set must be stored somewhere: a literal or another function's result has no
        // variable to take it.
        const zqRefCount<zqExpressionVariableInterface> variable = m_property->GetVariable(context);
        if (variable == nullptr) {
            throw kestrel::Exception(u"line %d, The first parameter for the '%ls' function must be a property reference.",
                                     GetLineNum(), m_name);
        }
        Value& value = variable->GetEditableRaw(context);
        const int number = m_number != nullptr ? integerOf(*m_number, context) : 0;
        if (auto* set = static_cast<BitsetValue*>(value.findAs(BitsetValue::Tag()))) {
            m_change(*set, number, GetLineNum());
            variable->SetRaw(context, *set);
            return;
        }
        value.assignTo(m_scratch);
        m_change(m_scratch, number, GetLineNum());
        variable->SetRaw(context, m_scratch);
    }

private:
    zqRefCount<zqValueExprImp> m_property;
    zqRefCount<zqValueExprImp> m_number;
    const char16_t* m_name;
    SetChange m_change;
    BitsetValue m_scratch;
};

// ---- bitsetcount, bitsetsize, bitsettest, bitsetnext

// What the reading built-ins share: the set, the optional bit number, and the refusal to stand alone.
template <class Base>
class zqBitsetReadExprImp : public Base {
public:
    void Reset() override {
        zqResetArgument(m_set);
        zqResetArgument(m_number);
    }
    void DoesSomethingCheck() const override { refuseStandingAlone(this->GetLineNum(), m_name, m_example); }

protected:
    zqBitsetReadExprImp(int line, const Arguments& arguments, const char16_t* name, const char16_t* example)
        : Base(line),
          m_set(zqTakeArgument(arguments, 1)),
          m_number(zqTakeOptionalArgument(arguments, 2)),
          m_name(name),
          m_example(example) {}

    const BitsetValue& Set(ExpressionContext& context) { return bitsetOf(*m_set, context, m_scratch); }
    int Number(ExpressionContext& context) { return integerOf(*m_number, context); }

private:
    zqRefCount<zqValueExprImp> m_set;
    zqRefCount<zqValueExprImp> m_number;
    const char16_t* m_name;
    const char16_t* m_example;
    BitsetValue m_scratch;
};

class zqBitsetCountExprImp final : public zqBitsetReadExprImp<zqNumericExprImp> {
public:
    zqBitsetCountExprImp(int line, const Arguments& arguments)
        : zqBitsetReadExprImp(line, arguments, u"bitsetcount", u"count := bitsetcount(bs1);") {}
    double AsDouble(ExpressionContext& context) override { return Set(context).getNumBitsOn(); }
};

class zqBitsetSizeExprImp final : public zqBitsetReadExprImp<zqNumericExprImp> {
public:
    zqBitsetSizeExprImp(int line, const Arguments& arguments)
        : zqBitsetReadExprImp(line, arguments, u"bitsetsize", u"numBits := bitsetsize(bs1);") {}
    double AsDouble(ExpressionContext& context) override { return Set(context).getNumBits(); }
};

class zqBitsetTestExprImp final : public zqBitsetReadExprImp<zqBooleanExprImp> {
public:
    zqBitsetTestExprImp(int line, const Arguments& arguments)
        : zqBitsetReadExprImp(line, arguments, u"bitsettest", u"bitIsOn := bitsettest(bs1, bit);") {}
    bool AsBool(ExpressionContext& context) override {
        const BitsetValue& set = Set(context);
        return set.isOn(static_cast<std::uint32_t>(Number(context)) - 1u);
    }
};

class zqBitsetNextExprImp final : public zqBitsetReadExprImp<zqNumericExprImp> {
public:
    zqBitsetNextExprImp(int line, const Arguments& arguments)
        : zqBitsetReadExprImp(line, arguments, u"bitsetnext", u"nextBit := bitsetnext(bs1, bit);") {}
    double AsDouble(ExpressionContext& context) override {
        const BitsetValue& set = Set(context);
        // Bit n is position n - 1; the set takes any start below -1 as -1.
        const std::int64_t start = static_cast<std::int64_t>(Number(context)) - 1;
        int position = start < -1 ? -1 : static_cast<int>(start);
        return set.getNext(position) ? position + 1 : 0;
    }
};

// ---- Registration

template <const char16_t* name, const char16_t* example, IntegerOperation operation>
zqRefCount<zqValueExprImp> makeBinary(std::int32_t line, zqExpressionVariableFactory&, const Arguments& arguments,
                                      const char16_t*) {
    return makeRef<zqBinaryExprImp>(line, arguments, name, example, operation);
}

template <const char16_t* name, const char16_t* example, SetOperation operation>
zqRefCount<zqValueExprImp> makeCombine(std::int32_t line, zqExpressionVariableFactory&, const Arguments& arguments,
                                       const char16_t*) {
    return makeRef<zqBitsetCombineExprImp>(line, arguments, name, example, operation);
}

template <const char16_t* name, SetChange change>
zqRefCount<zqValueExprImp> makeChange(std::int32_t line, zqExpressionVariableFactory&, const Arguments& arguments,
                                      const char16_t*) {
    return makeRef<zqBitsetChangeExprImp>(line, arguments, name, change);
}

template <class Node>
zqRefCount<zqValueExprImp> makeNode(std::int32_t line, zqExpressionVariableFactory&, const Arguments& arguments,
                                    const char16_t*) {
    return makeRef<Node>(line, arguments);
}

constexpr char16_t kBinaryAnd[] = u"binaryand";
constexpr char16_t kBinaryOr[] = u"binaryor";
constexpr char16_t kBinaryXor[] = u"binaryxor";
constexpr char16_t kBinaryNot[] = u"binarynot";
constexpr char16_t kAndExample[] = u"andval := binaryand(val1, val2);";
constexpr char16_t kOrExample[] = u"andval := binaryor(val1, val2);";
constexpr char16_t kXorExample[] = u"xorval := binaryxor(val1, val2);";
constexpr char16_t kNotExample[] = u"notval := binarynot(val1);";
constexpr char16_t kSetAnd[] = u"bitsetand";
constexpr char16_t kSetOr[] = u"bitsetor";
constexpr char16_t kSetAndNot[] = u"bitsetandnot";
constexpr char16_t kSetAndExample[] = u"newbitset := bitsetand(bs1, bs2);";
constexpr char16_t kSetOrExample[] = u"newbitset := bitsetor(bs1, bs2);";
constexpr char16_t kSetAndNotExample[] = u"newbitset := bitsetandnot(bs1, bs2);";
constexpr char16_t kClear[] = u"bitsetclear";
constexpr char16_t kFlipAll[] = u"bitsetflipall";
constexpr char16_t kOn[] = u"bitseton";
constexpr char16_t kOff[] = u"bitsetoff";
constexpr char16_t kResize[] = u"bitsetresize";

const zqFunctionRegistration g_registrations[] = {
    {kBinaryAnd, 2, 2, makeBinary<kBinaryAnd, kAndExample, bitAnd>},
    {kBinaryOr, 2, 2, makeBinary<kBinaryOr, kOrExample, bitOr>},
    {kBinaryXor, 2, 2, makeBinary<kBinaryXor, kXorExample, bitXor>},
    {kBinaryNot, 1, 1, makeBinary<kBinaryNot, kNotExample, bitNot>},
    {u"bitsetcreate", 1, 1, makeNode<zqBitsetCreateExprImp>},
    {kSetAnd, 2, 2, makeCombine<kSetAnd, kSetAndExample, setAnd>},
    {kSetOr, 2, 2, makeCombine<kSetOr, kSetOrExample, setOr>},
    {kSetAndNot, 2, 2, makeCombine<kSetAndNot, kSetAndNotExample, setAndNot>},
    {kClear, 1, 1, makeChange<kClear, clearAll>},
    {kFlipAll, 1, 1, makeChange<kFlipAll, flipAll>},
    {kOn, 2, 2, makeChange<kOn, turnOn>},
    {kOff, 2, 2, makeChange<kOff, turnOff>},
    {kResize, 2, 2, makeChange<kResize, resizeTo>},
    {u"bitsetcount", 1, 1, makeNode<zqBitsetCountExprImp>},
    {u"bitsetsize", 1, 1, makeNode<zqBitsetSizeExprImp>},
    {u"bitsettest", 2, 2, makeNode<zqBitsetTestExprImp>},
    {u"bitsetnext", 2, 2, makeNode<zqBitsetNextExprImp>},
};

}  // namespace
