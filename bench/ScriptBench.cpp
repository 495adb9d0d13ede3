// KestrelScript: parsing a script of 2,000 lines, and a 30-statement script parsed once and run over
// 1,000, 10,000 and 100,000 records of 100 properties (1,000 distinct records, each met once, 10 or
// 100 times); the same work in Lua 5.4 beside each, with the ratios printed at the end. The records
// and the parse are made before the timed loop, and every row meets the same 1,000 records, far more
// than a core's L2 holds on either side: the rows differ in passes per iteration, not in what fits
// the caches, so their times per record are alike.
#include <benchmark/benchmark.h>

#include "BenchTable.h"
#include "RatioReporter.h"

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

namespace {

// Sets KestrelScript beside Lua on two jobs, compiling a long generated script and running a short
// one over many records. Each job has a pair of benchmarks whose scripts say the same thing in the
// two languages, built from the same constants and with the same numbers in the records. Scripts
// and records are prepared outside the timed loops, and the results are summed so that the work
// cannot be dropped. printRatios pairs the rows by name, so renaming a benchmark or changing its
// arguments means changing that table too.
constexpr int kLines = 2000;
constexpr int kRecords = 1000;
constexpr int kProperties = 100;

// Assignments, conditions, loops and text joins, in the proportions of a validation script.
kestrel::WideString longScript() {
    kestrel::WideString text;
    kestrel::WideString line;
    // The four kinds of line take turns, 500 of each. longLuaScript follows the same cycle with
    // the same numbers, so a change to one case here needs its match there.
    for (int i = 0; i < kLines; ++i) {
        switch (i % 4) {
        case 0:
            line.format(u"total%d := price%d * 1.2 + tax - discount;\n", i, i % 10);
            break;
        case 1:
            line.format(u"if total%d > 100 and name like 'A%%' then flag := true; else flag := false; end if;\n",
                        i - 1);
            break;
        case 2:
            line.format(u"for i in 1 .. 3 loop s := s + i * %d; end loop;\n", i);
            break;
        default:
            line.format(u"label := 'item ' . %d . \" of \\\"%d\\\"\";\n", i, kLines);
            break;
        }
        text += line;
    }
    return text;
}

void BM_ParseScriptOf2000Lines(benchmark::State& state) {
    const kestrel::WideString text = longScript();
    for (auto _ : state) {
        // The pointer goes out of scope within the loop, so letting go of the parsed script is
        // timed along with the parse.
        kestrel::Ptr<zqExpressionListImp> script = zqExpressionParser::ParseExpression(text, nullptr);
        benchmark::DoNotOptimize(script.get());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ParseScriptOf2000Lines)->Unit(benchmark::kMillisecond);

// Thirty statements over ten of the record's properties: arithmetic, comparisons, text and a loop.
const char16_t* const kRecordScript =
    u"a := p0 + p1; b := p2 * p3 - p4; c := a / (b + 1); d := p5 . '-' . p6; e := p7 > p8;\n"
    u"f := e and p9 < 50; g := c * 2 + a - b; h := d . 'x'; i := 0; for k in 1 .. 3 loop i += k; end loop;\n"
    u"j := i + p0; k2 := j * j; l := k2 / 3; m := l - j; n := m > 0 ? 'pos' : 'neg';\n"
    u"o := n . d; q := p1 + p2 + p3; r := q * 0.5; s := r between 1 and 1000; t := not s;\n"
    u"u := p4 - p5; v := u * u; w := v + r; x := w > q; y := x or t; z := y ? w : v; total := z + a + b";

// The argument is the number of records run over, a multiple of kRecords.
void BM_RunScriptOverRecords(benchmark::State& state) {
    // Whole passes only: 10000 gives 10. An argument of 1500 would run 1,000 records, yet 1,500
    // would be reported as processed below.
    const auto passes = static_cast<int>(state.range(0) / kRecords);
    std::vector<kestrel::Ptr<CPropertyCollection>> records;
    kestrel::WideString name;
    for (int r = 0; r < kRecords; ++r) {
        kestrel::Ptr<CPropertyCollection> record(CPropertyCollection::newInstance());
        for (int p = 0; p < kProperties; ++p) {
            name.format(u"p%d", p);
            // Property p of record r holds r + p, so record 0 has 0 to 99 and record 999 has 999
            // to 1098. The Lua tables are filled by the same rule.
            record->define(name.c_str(), static_cast<double>(r + p), 0);
        }
        records.push_back(record);
    }
    kestrel::Ptr<zqExpressionListImp> script =
        zqExpressionParser::ParseExpression(kestrel::WideString(kRecordScript), nullptr);
    for (auto _ : state) {
        double sum = 0;
        for (int pass = 0; pass < passes; ++pass) {
            for (const kestrel::Ptr<CPropertyCollection>& record : records) {
                // A new context for each record binds the script's names to that record's
                // properties; the parsed script itself is shared by all of them.
                kestrel::ExpressionContext context;
                context.setPropertyList(record.get());
                sum += script->getDouble(context);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RunScriptOverRecords)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// ---- The same work in Lua 5.4: the script compiled (not run), and the record script compiled once
// and run over tables of the same properties, its results stored in the record as KestrelScript's
// assignments store theirs.

std::string longLuaScript() {
    // A Lua chunk receives its arguments as "...", so r is the record, and the names that
    // KestrelScript looks up in its property list become fields of r.
    std::string text = "local r = ...\n";
    // Ample for the longest line, the condition, which stays under 100 characters; snprintf would
    // cut a longer one short and leave the script broken.
    char line[200];
    for (int i = 0; i < kLines; ++i) {
        switch (i % 4) {
        case 0:
            std::snprintf(line, sizeof line, "r.total%d = r.price%d * 1.2 + r.tax - r.discount\n", i, i % 10);
            break;
        case 1:
            std::snprintf(line, sizeof line,
                          "if r.total%d > 100 and string.find(r.name, '^A') then r.flag = true else r.flag = false end\n",
                          i - 1);
            break;
        case 2:
            std::snprintf(line, sizeof line, "for i = 1, 3 do r.s = r.s + i * %d end\n", i);
            break;
        default:
            std::snprintf(line, sizeof line, "r.label = 'item ' .. %d .. \" of \\\"%d\\\"\"\n", i, kLines);
            break;
        }
        text += line;
    }
    return text;
}

void BM_LuaCompileScriptOf2000Lines(benchmark::State& state) {
    const std::string text = longLuaScript();
    // No libraries are opened: the chunk is compiled but never called, so string.find need not
    // exist.
    lua_State* lua = luaL_newstate();
    for (auto _ : state) {
        if (luaL_loadbuffer(lua, text.data(), text.size(), "long") != LUA_OK) {
            state.SkipWithError(lua_tostring(lua, -1));
            // Leaves the loop rather than the function, so the state is still closed below.
            break;
        }
        // Each load pushes a compiled function. Without the pop the Lua stack would grow with
        // every iteration, beyond the few slots it guarantees.
        lua_pop(lua, 1);
    }
    lua_close(lua);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_LuaCompileScriptOf2000Lines)->Unit(benchmark::kMillisecond);

const char* const kLuaRecordScript =
    "local r = ...\n"
    "r.a = r.p0 + r.p1; r.b = r.p2 * r.p3 - r.p4; r.c = r.a / (r.b + 1); r.d = r.p5 .. '-' .. r.p6; r.e = r.p7 > r.p8\n"
    "r.f = r.e and r.p9 < 50; r.g = r.c * 2 + r.a - r.b; r.h = r.d .. 'x'; r.i = 0; for k = 1, 3 do r.i = r.i + k end\n"
    "r.j = r.i + r.p0; r.k2 = r.j * r.j; r.l = r.k2 / 3; r.m = r.l - r.j; if r.m > 0 then r.n = 'pos' else r.n = 'neg' end\n"
    "r.o = r.n .. r.d; r.q = r.p1 + r.p2 + r.p3; r.r = r.q * 0.5; r.s = r.r >= 1 and r.r <= 1000; r.t = not r.s\n"
    "r.u = r.p4 - r.p5; r.v = r.u * r.u; r.w = r.v + r.r; r.x = r.w > r.q; r.y = r.x or r.t\n"
    "if r.y then r.z = r.w else r.z = r.v end; r.total = r.z + r.a + r.b; return r.total";

void BM_LuaRunScriptOverRecords(benchmark::State& state) {
    const auto passes = static_cast<int>(state.range(0) / kRecords);
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    std::vector<int> records;
    char name[16];
    for (int r = 0; r < kRecords; ++r) {
        // Room for the 100 properties and for the 26 results the script stores, so the first run
        // does not have to enlarge the table.
        lua_createtable(lua, 0, kProperties + 32);
        for (int p = 0; p < kProperties; ++p) {
            std::snprintf(name, sizeof name, "p%d", p);
            // Pushed as a float, as the other side defines doubles. Lua 5.4 therefore joins p5 and
            // p6 of record 0 as "5.0-6.0"; the total does not depend on that text.
            lua_pushnumber(lua, static_cast<double>(r + p));
            lua_setfield(lua, -2, name);
        }
        // luaL_ref takes the table off the stack and keeps it in the registry, which protects it
        // from the collector and gives back an integer to fetch it by.
        records.push_back(luaL_ref(lua, LUA_REGISTRYINDEX));
    }
    if (luaL_loadstring(lua, kLuaRecordScript) != LUA_OK) {
        state.SkipWithError(lua_tostring(lua, -1));
        lua_close(lua);
        return;
    }
    const int script = luaL_ref(lua, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        double sum = 0;
        for (int pass = 0; pass < passes; ++pass) {
            for (const int record : records) {
                // The function must lie below its argument. lua_call removes both and leaves the
                // one result, which is read and then popped, so the stack is level again for the
                // next record.
                lua_rawgeti(lua, LUA_REGISTRYINDEX, script);
                lua_rawgeti(lua, LUA_REGISTRYINDEX, record);
                lua_call(lua, 1, 1);
                sum += lua_tonumber(lua, -1);
                lua_pop(lua, 1);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    lua_close(lua);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LuaRunScriptOverRecords)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    // Rows with an argument are named "name/argument", and none here uses UseRealTime, so there is
    // no further suffix. The goal is only text for the table and is not checked.
    const struct {
        const char* ours;
        const char* lua;
        const char* what;
        const char* goal;
    } pairs[] = {
        {"BM_ParseScriptOf2000Lines", "BM_LuaCompileScriptOf2000Lines", "parse 2,000 lines", ""},
        {"BM_RunScriptOverRecords/1000", "BM_LuaRunScriptOverRecords/1000", "run over 1,000 records", ""},
        {"BM_RunScriptOverRecords/10000", "BM_LuaRunScriptOverRecords/10000", "run over 10,000 records", ""},
        {"BM_RunScriptOverRecords/100000", "BM_LuaRunScriptOverRecords/100000", "run over 100,000 records",
         "ratio 1.2"},
    };
    std::printf("\nKestrelScript against Lua 5.4 on the same work (time as a multiple of Lua's)\n");
    for (const auto& pair : pairs) {
        const auto ours = reporter.value(pair.ours);
        const auto lua = reporter.value(pair.lua);
        // Rows left out by a filter are skipped, as is a zero Lua time. With 0.012 s against 0.010
        // s the line shows 12.000 ms, 10.000 ms and 1.20.
        if (ours && lua && *lua > 0) {
            std::printf("%26s: %9.3f ms / Lua %9.3f ms = %6.2f\n", pair.what, *ours * 1e3, *lua * 1e3, *ours / *lua);
            bench::timeRow(std::string("KestrelScript ") + pair.what + " / Lua 5.4", *ours, *lua, pair.goal);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
