// KestrelScript's numeric built-ins: a script of 30 calls of them, parsed once and run over 1,000,
// 10,000 and 100,000 records (1,000 distinct records of 100 properties, each met once, 10 or 100
// times); the same work in Lua 5.4 beside each, with the ratios printed at the end. Lua's own math
// library serves where it has the function; the others are C functions registered in Lua, the
// statistical ones over the same zqMathUtils, so that both sides pay for their call machinery and
// not for different mathematics.
#include <benchmark/benchmark.h>

#include "BenchTable.h"
#include "RatioReporter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <lua.hpp>

#include "kestrel/BaseString.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/Ptr.h"
#include "zqParser/ExpressionParser.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/MathUtils.h"

namespace {

// The benchmark arguments are divided by this to get the number of passes, so each Arg below has
// to be a multiple of it.
constexpr int kRecords = 1000;
// The script reads only p0 to p9; the other 90 properties give each record a realistic size for
// the lookups by name.
constexpr int kProperties = 100;

// Five calls in each of the six assignments, over ten of the record's properties.
const char16_t* const kScript =
    u"a := sqrt(p0) + abs(p1 - 50) + exp(p2 / 1000) + log(p3 + 1) + log10(p4 + 1);\n"
    u"b := sin(p5) + cos(p6) + tan(p7 / 1000) + asin(p8 / 2000) + acos(p9 / 2000);\n"
    u"c := atan(p0) + atan2(p1, p2 + 1) + floor(p3 / 3) + ceiling(p4 / 3) + power(p5, 0.5);\n"
    u"d := min(p6, p7) + max(p8, p9) + mod(p0, 7) + sign(p1 - 500) + bin(p2, 5);\n"
    u"e := sum(p3, p4, p5) + avg(p6, p7, p8) + gaussianz(p9 / 1000) + gaussianp(p0 / 1000) + gaussiancdf(p1, 500, 100);\n"
    u"f := chisqcdf(p2 / 10, 3) + tdistribution(p3 / 100, 5) + pi() + loggamma(p4 + 1) + logfactorial(p5);\n"
    u"total := a + b + c + d + e + f";

// The argument is the number of records run over, a multiple of kRecords.
void BM_NumericBuiltInsOverRecords(benchmark::State& state) {
    // 100000 records make 100 passes over the same 1,000. The division drops a remainder, while
    // the item count at the end uses the full argument, so the two agree only for multiples of
    // kRecords.
    const auto passes = static_cast<int>(state.range(0) / kRecords);
    std::vector<kestrel::Ptr<CPropertyCollection>> records;
    kestrel::WideString name;
    for (int r = 0; r < kRecords; ++r) {
        kestrel::Ptr<CPropertyCollection> record(CPropertyCollection::newInstance());
        for (int p = 0; p < kProperties; ++p) {
            name.format(u"p%d", p);
            // Property p of record r holds r + p, so record 3 has p0 = 3 and p9 = 12. The largest
            // value the script reads is 999 + 9 = 1008, which keeps p8 / 2000 and p9 / 2000 near
            // 0.5 at most, inside the domain of asin and acos.
            record->define(name.c_str(), static_cast<double>(r + p), 0);
        }
        records.push_back(record);
    }
    // Parsed before the timed loop, so the times cover evaluation and not parsing.
    kestrel::Ptr<zqExpressionListImp> script = zqExpressionParser::ParseExpression(kestrel::WideString(kScript), nullptr);
    for (auto _ : state) {
        double sum = 0;
        for (int pass = 0; pass < passes; ++pass) {
            for (const kestrel::Ptr<CPropertyCollection>& record : records) {
                // Each evaluation gets its own context, bound to one record, so its construction
                // is part of the measured time. The records vector holds the records for the whole
                // run, which keeps the raw pointer valid.
                kestrel::ExpressionContext context;
                context.setPropertyList(record.get());
                sum += script->getDouble(context);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    // Items are records and not calls: one item stands for a whole run of the script with its 30
    // calls.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The argument becomes part of the reported name, as in BM_NumericBuiltInsOverRecords/1000, and
// printRatio looks the times up by exactly these names.
BENCHMARK(BM_NumericBuiltInsOverRecords)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// ---- The same work in Lua 5.4: the script compiled once and run over tables of the same
// properties, its results stored in the record as KestrelScript's assignments store theirs.

double number(lua_State* lua, int index) { return luaL_checknumber(lua, index); }

// Returns 1 because a C function tells Lua how many results it left on the stack; the functions
// below can therefore end with return push(...).
int push(lua_State* lua, double value) {
    lua_pushnumber(lua, value);
    return 1;
}

int luaSign(lua_State* lua) {
    const double x = number(lua, 1);
    // Values within about 2.2e-16 of zero count as zero, so a tiny rounding remainder gets no
    // sign.
    return push(lua, x > 2.220446049250313e-16 ? 1 : x < -2.220446049250313e-16 ? -1 : 0);
}
int luaBin(lua_State* lua) {
    const double x = number(lua, 1);
    const double w = number(lua, 2);
    const double t = (w * 0.5 + x) / w;
    // Rounds x to a multiple of w. With w = 5, x = 7 gives t = 1.9 and 5, and x = 8 gives t = 2.1
    // and 10. The negative branch differs from floor when t is whole: x = -7.5 gives t = -1 and
    // the result -10, where floor would give -5.
    return push(lua, t >= 0 ? std::floor(t) * w : std::ceil(t - 1) * w);
}
int luaMod(lua_State* lua) {
    const auto a = static_cast<std::int64_t>(std::trunc(number(lua, 1)));
    const auto b = static_cast<std::int64_t>(std::trunc(number(lua, 2)));
    // Integer remainder by zero is undefined in C++, so it is answered with NaN. Division by -1
    // leaves no remainder and is answered directly, because the lowest 64-bit value % -1
    // overflows. Otherwise the result takes the sign of a: -7 and 3 give -1, where Lua's own %
    // gives 2.
    return push(lua, b == 0 ? std::nan("") : b == -1 ? 0 : static_cast<double>(a % b));
}
int luaSum(lua_State* lua) {
    double total = 0;
    // Lua passes the arguments as stack slots 1 to n, so the function takes any number of them;
    // with none the sum is 0.
    for (int i = 1, n = lua_gettop(lua); i <= n; ++i) {
        total += number(lua, i);
    }
    return push(lua, total);
}
int luaAvg(lua_State* lua) {
    luaSum(lua);
    // luaSum, called as a plain function, has left its total on top of the arguments, hence the
    // minus one. For 6, 7, 8 the stack holds 6, 7, 8, 21, and 21 / (4 - 1) = 7. Only the top value
    // is returned, so the total left beneath it does no harm.
    return push(lua, lua_tonumber(lua, -1) / (lua_gettop(lua) - 1));
}
int luaGaussianZ(lua_State* lua) { return push(lua, zqMathUtils::Z_26_2_1(number(lua, 1))); }
int luaGaussianP(lua_State* lua) { return push(lua, zqMathUtils::P_26_2_17(number(lua, 1))); }
int luaGaussianCdf(lua_State* lua) {
    return push(lua, zqMathUtils::GaussianCDF(number(lua, 1), number(lua, 2), number(lua, 3)));
}
int luaChiSqCdf(lua_State* lua) {
    return push(lua, zqMathUtils::ChiP(number(lua, 1), static_cast<int>(number(lua, 2))));
}
int luaTDistribution(lua_State* lua) {
    return push(lua, zqMathUtils::A_26_7(number(lua, 1), static_cast<int>(number(lua, 2))));
}
int luaLogGamma(lua_State* lua) { return push(lua, zqMathUtils::LogGamma(number(lua, 1))); }
int luaLogFactorial(lua_State* lua) { return push(lua, zqMathUtils::LogFactorial(static_cast<int>(number(lua, 1)))); }

// The names are the globals that kLuaScript calls without the m prefix. The null pair at the end
// stops the registration loop, so new entries go above it.
const luaL_Reg kLuaFunctions[] = {
    {"sign", luaSign},
    {"bin", luaBin},
    {"mod", luaMod},
    {"sum", luaSum},
    {"avg", luaAvg},
    {"gaussianz", luaGaussianZ},
    {"gaussianp", luaGaussianP},
    {"gaussiancdf", luaGaussianCdf},
    {"chisqcdf", luaChiSqCdf},
    {"tdistribution", luaTDistribution},
    {"loggamma", luaLogGamma},
    {"logfactorial", luaLogFactorial},
    {nullptr, nullptr},
};

// The record arrives as the chunk's one argument, through the three dots. The local m spares a
// global lookup of math at each use. Power and pi appear as the ^ operator and the field m.pi,
// Lua's own forms for them.
const char* const kLuaScript =
    "local r = ...\n"
    "local m = math\n"
    "r.a = m.sqrt(r.p0) + m.abs(r.p1 - 50) + m.exp(r.p2 / 1000) + m.log(r.p3 + 1) + m.log(r.p4 + 1, 10)\n"
    "r.b = m.sin(r.p5) + m.cos(r.p6) + m.tan(r.p7 / 1000) + m.asin(r.p8 / 2000) + m.acos(r.p9 / 2000)\n"
    "r.c = m.atan(r.p0) + m.atan(r.p1, r.p2 + 1) + m.floor(r.p3 / 3) + m.ceil(r.p4 / 3) + r.p5 ^ 0.5\n"
    "r.d = m.min(r.p6, r.p7) + m.max(r.p8, r.p9) + mod(r.p0, 7) + sign(r.p1 - 500) + bin(r.p2, 5)\n"
    "r.e = sum(r.p3, r.p4, r.p5) + avg(r.p6, r.p7, r.p8) + gaussianz(r.p9 / 1000) + gaussianp(r.p0 / 1000)"
    " + gaussiancdf(r.p1, 500, 100)\n"
    "r.f = chisqcdf(r.p2 / 10, 3) + tdistribution(r.p3 / 100, 5) + m.pi + loggamma(r.p4 + 1) + logfactorial(r.p5)\n"
    "r.total = r.a + r.b + r.c + r.d + r.e + r.f\n"
    "return r.total";

void BM_LuaNumericFunctionsOverRecords(benchmark::State& state) {
    const auto passes = static_cast<int>(state.range(0) / kRecords);
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    for (const luaL_Reg* function = kLuaFunctions; function->name != nullptr; ++function) {
        lua_register(lua, function->name, function->func);
    }
    std::vector<int> records;
    char name[16];
    for (int r = 0; r < kRecords; ++r) {
        // Room for the 100 properties and the seven fields the script adds, a to f and total, so
        // that storing the results does not make the table grow during the timed loop.
        lua_createtable(lua, 0, kProperties + 8);
        for (int p = 0; p < kProperties; ++p) {
            std::snprintf(name, sizeof name, "p%d", p);
            lua_pushnumber(lua, static_cast<double>(r + p));
            lua_setfield(lua, -2, name);
        }
        // luaL_ref pops the table and stores it in the registry under an integer key. That keeps
        // it from being collected and leaves the stack as it was before the record was built.
        records.push_back(luaL_ref(lua, LUA_REGISTRYINDEX));
    }
    if (luaL_loadstring(lua, kLuaScript) != LUA_OK) {
        // The message is a string owned by the Lua state, so it has to be handed over before
        // lua_close frees it.
        state.SkipWithError(lua_tostring(lua, -1));
        lua_close(lua);
        return;
    }
    const int script = luaL_ref(lua, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        double sum = 0;
        for (int pass = 0; pass < passes; ++pass) {
            for (const int record : records) {
                // The function goes on the stack first and its argument after it, as lua_call
                // expects; the call replaces both with one result.
                lua_rawgeti(lua, LUA_REGISTRYINDEX, script);
                lua_rawgeti(lua, LUA_REGISTRYINDEX, record);
                lua_call(lua, 1, 1);
                sum += lua_tonumber(lua, -1);
                // Removes the result, so the stack is level after each record and does not grow
                // over the passes.
                lua_pop(lua, 1);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    lua_close(lua);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LuaNumericFunctionsOverRecords)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void printRatio(const bench::RatioReporter& reporter) {
    const char* const sizes[] = {"1000", "10000", "100000"};
    std::printf("\nKestrelScript's numeric built-ins against Lua 5.4 on the same work (time as a multiple of Lua's)\n");
    for (const char* size : sizes) {
        const auto ours = reporter.value(std::string("BM_NumericBuiltInsOverRecords/") + size);
        const auto lua = reporter.value(std::string("BM_LuaNumericFunctionsOverRecords/") + size);
        // Sizes left out of the run are skipped, and the check on Lua's time keeps the division
        // from meeting zero.
        if (ours && lua && *lua > 0) {
            std::printf("%17s calls over %6s records: %9.3f ms / Lua %9.3f ms = %6.2f\n", "30", size, *ours * 1e3,
                        *lua * 1e3, *ours / *lua);
            // The table row takes both times in seconds, unlike the line above, which scales them
            // to milliseconds.
            bench::timeRow(std::string("30 numeric built-ins over ") + size + " records / Lua 5.4", *ours, *lua, "");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatio);
}
