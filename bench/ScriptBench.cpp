// KestrelScript: parsing a script of 2,000 lines, and a 30-statement script parsed once and run over
// 100,000 records of 100 properties (1,000 distinct records, each met 100 times).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "kestrel/BaseString.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/Ptr.h"
#include "zqParser/ExpressionParser.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

constexpr int kLines = 2000;
constexpr int kRecords = 1000;
constexpr int kPasses = 100;
constexpr int kProperties = 100;

// Assignments, conditions, loops and text joins, in the proportions of a validation script.
kestrel::WideString longScript() {
    kestrel::WideString text;
    kestrel::WideString line;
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

void BM_RunScriptOver100000Records(benchmark::State& state) {
    std::vector<kestrel::Ptr<CPropertyCollection>> records;
    kestrel::WideString name;
    for (int r = 0; r < kRecords; ++r) {
        kestrel::Ptr<CPropertyCollection> record(CPropertyCollection::newInstance());
        for (int p = 0; p < kProperties; ++p) {
            name.format(u"p%d", p);
            record->define(name.c_str(), static_cast<double>(r + p), 0);
        }
        records.push_back(record);
    }
    kestrel::Ptr<zqExpressionListImp> script =
        zqExpressionParser::ParseExpression(kestrel::WideString(kRecordScript), nullptr);
    for (auto _ : state) {
        double sum = 0;
        for (int pass = 0; pass < kPasses; ++pass) {
            for (const kestrel::Ptr<CPropertyCollection>& record : records) {
                kestrel::ExpressionContext context;
                context.setPropertyList(record.get());
                sum += script->getDouble(context);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRecords * kPasses);
}
BENCHMARK(BM_RunScriptOver100000Records)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
