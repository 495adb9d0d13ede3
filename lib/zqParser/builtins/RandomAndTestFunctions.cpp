// The random-number built-ins with their automatic seeds, NA, and the tests of numbers, texts and
// properties.
#include "RandomAndTestFunctions.h"

#include <atomic>
#include <cmath>

#include "BuiltInNodes.h"
#include "kestrel/Class.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/FunctionFactory.h"
#include "zqcore/Clock.h"

using kestrel::ExpressionContext;
using kestrel::WideString;

// ---- Automatic seeds

namespace {

// 0 means "read the tick next time". Each counter moves by compare-and-swap, so two threads never
// take the same seed, with or without the core's thread safety switched on.
std::atomic<std::int32_t> g_seedCounters[2] = {0, 0};

void resetSeedCounter() { g_seedCounters[0].store(0); }
void resetSeedCounter64() { g_seedCounters[1].store(0); }

const bool g_resettersAdded = [] {
    kestrel::Class::AddClassResetter(resetSeedCounter);
    kestrel::Class::AddClassResetter(resetSeedCounter64);
    return true;
}();

}  // namespace

std::int32_t zqNextAutomaticSeed(bool sixtyFour) {
    std::atomic<std::int32_t>& counter = g_seedCounters[sixtyFour ? 1 : 0];
    std::int32_t current = counter.load();
    std::int32_t next = 0;
    do {
        // Unsigned arithmetic: the count wraps past the largest integer instead of overflowing.
        next = current == 0 ? static_cast<std::int32_t>(zqClock::tickCount())
                            : static_cast<std::int32_t>(static_cast<std::uint32_t>(current) + 1U);
    } while (!counter.compare_exchange_weak(current, next));
    return next;
}

void zqResetSeedCounters() {
    resetSeedCounter();
    resetSeedCounter64();
}

namespace {

// ---- Random numbers

class zqRandExprImp final : public zqNumericExprImp {
public:
    zqRandExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>&)
        : zqNumericExprImp(line) {}
    void Reset() override {}
    double AsDouble(ExpressionContext& context) override { return context.getRandomDouble(); }
};

class zqRand64ExprImp final : public zqNumericExprImp {
public:
    zqRand64ExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>&)
        : zqNumericExprImp(line) {}
    void Reset() override {}
    double AsDouble(ExpressionContext& context) override { return context.getRandomDouble64(); }
};

// srand and srand64: a statement that may stand alone; the seed is the argument cut to 32 bits,
// else the next automatic seed.
class zqSeedExprImp : public zqStatementExprImp {
public:
    void Reset() override { zqResetArgument(m_seed); }

protected:
    zqSeedExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStatementExprImp(line), m_seed(zqTakeOptionalArgument(arguments, 1)) {}

    std::int32_t Seed(ExpressionContext& context, bool sixtyFour) const {
        return m_seed != nullptr ? zqTruncateToInt32(m_seed->AsDouble(context)) : zqNextAutomaticSeed(sixtyFour);
    }

private:
    zqRefCount<zqValueExprImp> m_seed;
};

class zqSrandExprImp final : public zqSeedExprImp {
public:
    zqSrandExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqSeedExprImp(line, arguments) {}
    void Evaluate(ExpressionContext& context) override { context.seedRandom(Seed(context, false)); }
};

class zqSrand64ExprImp final : public zqSeedExprImp {
public:
    zqSrand64ExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqSeedExprImp(line, arguments) {}
    void Evaluate(ExpressionContext& context) override { context.seedRandom64(Seed(context, true)); }
};

// ---- NA

class zqGetNAExprImp final : public zqNumericExprImp {
public:
    zqGetNAExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>&)
        : zqNumericExprImp(line) {}
    void Reset() override {}
    double AsDouble(ExpressionContext&) override { return zqNA(); }
};

// ---- Tests of one argument

// A truth value of one argument: the test reads it once.
template <bool (*Test)(zqValueExprImp& argument, ExpressionContext& context)>
class zqTestExprImp final : public zqBooleanExprImp {
public:
    zqTestExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqBooleanExprImp(line), m_argument(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_argument); }
    bool AsBool(ExpressionContext& context) override { return Test(*m_argument, context); }

private:
    zqRefCount<zqValueExprImp> m_argument;
};

bool isNA(zqValueExprImp& argument, ExpressionContext& context) { return zqIsNA(argument.AsDouble(context)); }
bool isNaN(zqValueExprImp& argument, ExpressionContext& context) { return std::isnan(argument.AsDouble(context)); }
bool isFinite(zqValueExprImp& argument, ExpressionContext& context) {
    return std::isfinite(argument.AsDouble(context));
}
bool isInfinite(zqValueExprImp& argument, ExpressionContext& context) {
    return std::isinf(argument.AsDouble(context));
}

const char16_t* textOf(zqValueExprImp& argument, ExpressionContext& context) {
    const WideString& text = argument.AsString(context);
    return text.isNull() ? u"" : text.c_str();
}

// A number read as text is tested through its number value's text.
bool isNumber(zqValueExprImp& argument, ExpressionContext& context) {
    return kestrel::util::canCoerceToDouble(textOf(argument, context), true);
}
bool isInteger(zqValueExprImp& argument, ExpressionContext& context) {
    return kestrel::util::canCoerceToInteger(textOf(argument, context), true);
}

// isdate keeps the format it proposes for the text in a scratch of its own.
class zqIsDateExprImp final : public zqBooleanExprImp {
public:
    zqIsDateExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqBooleanExprImp(line), m_argument(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_argument); }
    bool AsBool(ExpressionContext& context) override {
        return kestrel::DateTimeValue::isCleanDateTime(textOf(*m_argument, context), m_format);
    }

private:
    zqRefCount<zqValueExprImp> m_argument;
    WideString m_format;
};

// isnull asks its argument for the variable and does not evaluate it.
class zqIsNullExprImp final : public zqBooleanExprImp {
public:
    zqIsNullExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqBooleanExprImp(line), m_argument(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_argument); }
    bool AsBool(ExpressionContext& context) override {
        const zqRefCount<zqExpressionVariableInterface> variable = m_argument->GetVariable(context);
        if (variable == nullptr) {
            throw kestrel::Exception(u"line %d, The parameter for the 'isnull' function must be a property reference.",
                                     GetLineNum());
        }
        try {
            const kestrel::Value& value = variable->GetRaw(context);
            return value.isA(kestrel::NullValue::Tag()) || value.isA(kestrel::NullArrayValue::Tag());
        } catch (const zqExpressionUnboundException&) {
            return false;  // a name that is not bound holds nothing either
        }
    }

private:
    zqRefCount<zqValueExprImp> m_argument;
};

// approx(x, target, tolerance): x within the band between target - tolerance and target +
// tolerance, whichever way round they lie; a NaN anywhere fails every comparison.
class zqApproxExprImp final : public zqBooleanExprImp {
public:
    zqApproxExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqBooleanExprImp(line),
          m_value(zqTakeArgument(arguments, 1)),
          m_target(zqTakeArgument(arguments, 2)),
          m_tolerance(zqTakeArgument(arguments, 3)) {}
    void Reset() override {
        zqResetArgument(m_value);
        zqResetArgument(m_target);
        zqResetArgument(m_tolerance);
    }
    bool AsBool(ExpressionContext& context) override {
        const double x = m_value->AsDouble(context);
        const double target = m_target->AsDouble(context);
        const double tolerance = m_tolerance->AsDouble(context);
        const double low = target - tolerance;
        const double high = tolerance + target;
        return high > low ? low <= x && x <= high : high <= x && x <= low;
    }

private:
    zqRefCount<zqValueExprImp> m_value;
    zqRefCount<zqValueExprImp> m_target;
    zqRefCount<zqValueExprImp> m_tolerance;
};

const zqFunctionRegistration g_registrations[] = {
    {u"rand", 0, 0, zqMakeBuiltIn<zqRandExprImp>},
    {u"rand64", 0, 0, zqMakeBuiltIn<zqRand64ExprImp>},
    {u"srand", 0, 1, zqMakeBuiltIn<zqSrandExprImp>},
    {u"srand64", 0, 1, zqMakeBuiltIn<zqSrand64ExprImp>},
    {u"getNA", 0, 0, zqMakeBuiltIn<zqGetNAExprImp>},
    {u"isNA", 1, 1, zqMakeBuiltIn<zqTestExprImp<isNA>>},
    {u"isNaN", 1, 1, zqMakeBuiltIn<zqTestExprImp<isNaN>>},
    {u"isFinite", 1, 1, zqMakeBuiltIn<zqTestExprImp<isFinite>>},
    {u"isInfinite", 1, 1, zqMakeBuiltIn<zqTestExprImp<isInfinite>>},
    {u"isinteger", 1, 1, zqMakeBuiltIn<zqTestExprImp<isInteger>>},
    {u"isnumber", 1, 1, zqMakeBuiltIn<zqTestExprImp<isNumber>>},
    {u"isdate", 1, 1, zqMakeBuiltIn<zqIsDateExprImp>},
    {u"isnull", 1, 1, zqMakeBuiltIn<zqIsNullExprImp>},
    {u"approx", 3, 3, zqMakeBuiltIn<zqApproxExprImp>},
};

}  // namespace
