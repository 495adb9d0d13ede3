// The date built-ins over 100,000 records (1,000 distinct records met 100 times): date() of a text,
// which proposes a format and reads the text with it at every evaluation, once from a literal and
// once from a text property of the record; and a move and a field read of that date beside it.
#include <benchmark/benchmark.h>

#include <vector>

#include "kestrel/BaseString.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/Ptr.h"
#include "zqParser/ExpressionParser.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

constexpr int kRecords = 1000;
constexpr int kPasses = 100;

std::vector<kestrel::Ptr<CPropertyCollection>> makeRecords() {
    std::vector<kestrel::Ptr<CPropertyCollection>> records;
    kestrel::WideString text;
    for (int r = 0; r < kRecords; ++r) {
        kestrel::Ptr<CPropertyCollection> record(CPropertyCollection::newInstance());
        text.format(u"%04d-%02d-%02d", 1950 + r % 70, 1 + r % 12, 1 + r % 28);
        record->define(u"t", text.c_str(), 0);
        records.push_back(record);
    }
    return records;
}

void runOverRecords(benchmark::State& state, const char16_t* text) {
    const std::vector<kestrel::Ptr<CPropertyCollection>> records = makeRecords();
    kestrel::Ptr<zqExpressionListImp> script = zqExpressionParser::ParseExpression(kestrel::WideString(text), nullptr);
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

void BM_DateOfALiteralText(benchmark::State& state) { runOverRecords(state, u"date('2001-11-12')"); }
BENCHMARK(BM_DateOfALiteralText)->Unit(benchmark::kMillisecond);

void BM_DateOfTheRecordsText(benchmark::State& state) { runOverRecords(state, u"date(t)"); }
BENCHMARK(BM_DateOfTheRecordsText)->Unit(benchmark::kMillisecond);

void BM_DateMovedAndReadBack(benchmark::State& state) {
    runOverRecords(state, u"#d := date(t); dateaddmonths(#d, 13); dateyear(#d) + datedayofweek(#d)");
}
BENCHMARK(BM_DateMovedAndReadBack)->Unit(benchmark::kMillisecond);

}  // namespace
