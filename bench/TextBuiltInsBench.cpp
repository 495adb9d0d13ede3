// KestrelScript's pattern and sorting built-ins: rmatch of one pattern run 10^6 times, and sort
// and numbersort of 10^6 numbers and sort of 10^6 texts in a record's property; beside each, the
// same work done directly (PCRE2's own match with the strings copied out, std::sort), with the
// ratios printed at the end.
#include <benchmark/benchmark.h>

#include "BenchTable.h"
#include "RatioReporter.h"

// This must come before pcre2.h, which takes from it the width of the code units its plain names
// stand for; at 16 they accept the char16_t pattern and subjects used here.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "kestrel/BaseString.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "zqParser/ExpressionParser.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

constexpr int kMatches = 1000000;
constexpr std::uint32_t kItems = 1000000;
// Match i uses subject i % 16, so neighbouring matches run over different texts, and each text is
// matched 62,500 times in a run.
constexpr int kSubjects = 16;
// Both rmatch benchmarks read this one literal, so they cannot drift apart. The matcher needs \w
// and \., hence the doubled backslashes. It must hold no single quote, because it is spliced into
// a quoted script argument.
const char16_t* const kPattern = u"(\\w+)@(\\w+)\\.com";

std::vector<std::u16string> subjects() {
    std::vector<std::u16string> texts;
    for (int i = 0; i < kSubjects; ++i) {
        std::string narrow = "please write to person" + std::to_string(i) + "@host" + std::to_string(i * 7) +
                             ".com before the end of the week";
        texts.emplace_back(narrow.begin(), narrow.end());
    }
    return texts;
}

// ---- rmatch

void BM_RmatchOnePattern(benchmark::State& state) {
    const std::vector<std::u16string> texts = subjects();
    // One record for each subject is made before the timing starts, so the loop only picks a
    // record. The vector holds them for the whole run, while the context is handed a raw pointer.
    std::vector<kestrel::Ptr<CPropertyCollection>> records;
    for (const std::u16string& text : texts) {
        kestrel::Ptr<CPropertyCollection> record(CPropertyCollection::newInstance());
        record->define(u"text", text.c_str(), 0);
        records.push_back(record);
    }
    // The source becomes rmatch(text, '(\w+)@(\w+)\.com'), where text names the property defined
    // on each record.
    kestrel::WideString source(u"rmatch(text, '");
    source += kPattern;
    source += u"')";
    // Parsed once outside the loop, so the time covers evaluating the script and not parsing it.
    kestrel::Ptr<zqExpressionListImp> script = zqExpressionParser::ParseExpression(source, nullptr);
    for (auto _ : state) {
        double found = 0;
        for (int i = 0; i < kMatches; ++i) {
            // A new context is made for each evaluation, so its construction is part of the
            // measured cost of a call.
            kestrel::ExpressionContext context;
            context.setPropertyList(records[i % kSubjects].get());
            found += script->getDouble(context);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kMatches);
}
BENCHMARK(BM_RmatchOnePattern)->Unit(benchmark::kMillisecond);

// PCRE2 compiled once, its match data reused, the whole match and the groups copied out.
void BM_Pcre2MatchOnePattern(benchmark::State& state) {
    const std::vector<std::u16string> texts = subjects();
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPattern), PCRE2_ZERO_TERMINATED, 0, &error,
                                     &offset, nullptr);
    // Sized from the pattern: three offset pairs, for the whole match and its two groups.
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    // Declared outside the loop so that clear() keeps the vector's storage; the strings themselves
    // are built anew for each match, as the copying is part of the work compared.
    std::vector<std::u16string> strings;
    for (auto _ : state) {
        double found = 0;
        for (int i = 0; i < kMatches; ++i) {
            const std::u16string& text = texts[i % kSubjects];
            // The count is the highest group that matched plus one, here 3. It is negative when
            // nothing matches, and then the copying loop does not run and found gains 0.
            const int count =
                pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.c_str()), text.size(), 0, 0, data, nullptr);
            strings.clear();
            // The offsets belong to the match data and are overwritten by the next match, so the
            // strings are copied out before the loop goes on.
            const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
            for (int g = 0; g < count; ++g) {
                strings.emplace_back(text, ovector[2 * g], ovector[2 * g + 1] - ovector[2 * g]);
            }
            found += static_cast<double>(strings.size());
        }
        benchmark::DoNotOptimize(found);
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    state.SetItemsProcessed(state.iterations() * kMatches);
}
BENCHMARK(BM_Pcre2MatchOnePattern)->Unit(benchmark::kMillisecond);

// ---- Sorting a property of 10^6 elements

std::vector<double> randomNumbers() {
    // The fixed seed makes every call return the same numbers, so the script's sorts and std::sort
    // work on equal input.
    std::mt19937_64 random(1954);
    std::uniform_real_distribution<double> uniform(-1e6, 1e6);
    std::vector<double> numbers(kItems);
    for (double& number : numbers) {
        number = uniform(random);
    }
    return numbers;
}

// Like randomNumbers, seeded the same on every call. Lengths run from 6 to 16, both included.
std::vector<std::u16string> randomTexts() {
    std::mt19937_64 random(1954);
    std::uniform_int_distribution<int> letter(0, 51);
    std::uniform_int_distribution<int> length(6, 16);
    std::vector<std::u16string> texts(kItems);
    for (std::u16string& text : texts) {
        text.resize(static_cast<std::size_t>(length(random)));
        for (char16_t& unit : text) {
            const int l = letter(random);
            // Values 0 to 25 become A to Z and 26 to 51 become a to z; 27, for example, gives b.
            unit = static_cast<char16_t>(l < 26 ? u'A' + l : u'a' + (l - 26));
        }
    }
    return texts;
}

// Runs the script over a record whose property "list" gets a fresh copy of the value before each
// run, outside the timing.
void sortScript(benchmark::State& state, const char16_t* text, const kestrel::Value& unsorted) {
    // The record and the parsed script serve all iterations; only the property's value and the
    // context are renewed.
    kestrel::Ptr<CPropertyCollection> record(CPropertyCollection::newInstance());
    kestrel::Ptr<zqExpressionListImp> script = zqExpressionParser::ParseExpression(kestrel::WideString(text), nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        // The script sorts the property itself, so without this reset later iterations would sort
        // a list already in order.
        record->define(u"list", unsorted, 0);
        kestrel::ExpressionContext context;
        context.setPropertyList(record.get());
        state.ResumeTiming();
        benchmark::DoNotOptimize(script->getDouble(context));
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_SortOfNumbers(benchmark::State& state) {
    const std::vector<double> numbers = randomNumbers();
    kestrel::DoubleArrayValue unsorted;
    // Filled before sortScript is called, which takes the array by const reference and defines the
    // property from it for each run.
    unsorted.getArray().assign(numbers.data(), kItems);
    sortScript(state, u"sort(list); 1", unsorted);
}
BENCHMARK(BM_SortOfNumbers)->Unit(benchmark::kMillisecond);

void BM_NumbersortOfNumbers(benchmark::State& state) {
    const std::vector<double> numbers = randomNumbers();
    kestrel::DoubleArrayValue unsorted;
    unsorted.getArray().assign(numbers.data(), kItems);
    // Same numbers and same harness as BM_SortOfNumbers, so the two differ only in the built-in
    // called.
    sortScript(state, u"numbersort(list); 1", unsorted);
}
BENCHMARK(BM_NumbersortOfNumbers)->Unit(benchmark::kMillisecond);

void BM_StdSortOfNumbers(benchmark::State& state) {
    const std::vector<double> numbers = randomNumbers();
    std::vector<double> copy;
    for (auto _ : state) {
        state.PauseTiming();
        // Restores the unsorted order while the timer is paused, as sortScript does for the
        // scripts.
        copy = numbers;
        state.ResumeTiming();
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_StdSortOfNumbers)->Unit(benchmark::kMillisecond);

void BM_SortOfTexts(benchmark::State& state) {
    const std::vector<std::u16string> texts = randomTexts();
    kestrel::StringArrayValue unsorted;
    for (const std::u16string& text : texts) {
        // Passed as zero-terminated text, which loses nothing because the generated texts hold
        // letters only.
        unsorted.add(text.c_str());
    }
    sortScript(state, u"sort(list); 1", unsorted);
}
BENCHMARK(BM_SortOfTexts)->Unit(benchmark::kMillisecond);

void BM_StdSortOfTexts(benchmark::State& state) {
    const std::vector<std::u16string> texts = randomTexts();
    std::vector<std::u16string> copy;
    for (auto _ : state) {
        state.PauseTiming();
        copy = texts;
        state.ResumeTiming();
        // Compares code units, so all capitals come before the small letters: "Zebra" sorts ahead
        // of "apple".
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_StdSortOfTexts)->Unit(benchmark::kMillisecond);

void printRatio(const bench::RatioReporter& reporter, const char* label, const char* ours, const char* theirs,
                const char* reference) {
    const auto mine = reporter.value(ours);
    const auto other = reporter.value(theirs);
    // Either time can be absent, for example when a filter left that benchmark out; the row is
    // then skipped, as it is for a zero reference that could not be divided by.
    if (mine && other && *other > 0) {
        // Times are held in seconds and printed in milliseconds: 0.3 against 0.1 shows 300.000 ms,
        // 100.000 ms and a ratio of 3.00.
        std::printf("%30s: %9.3f ms / %s %9.3f ms = %6.2f\n", label, *mine * 1e3, reference, *other * 1e3,
                    *mine / *other);
        bench::timeRow(std::string("KestrelScript ") + label + " / " + reference, *mine, *other, "");
    }
}

void printRatios(const bench::RatioReporter& reporter) {
    std::printf("\nKestrelScript's pattern and sorting built-ins against the same work done directly (time as a "
                "multiple of the reference's)\n");
    // The names must equal those of the registered functions, or the row silently disappears.
    // BM_StdSortOfNumbers is the reference for both number sorts.
    printRatio(reporter, "rmatch, 10^6 calls", "BM_RmatchOnePattern", "BM_Pcre2MatchOnePattern", "PCRE2");
    printRatio(reporter, "sort, 10^6 numbers", "BM_SortOfNumbers", "BM_StdSortOfNumbers", "std::sort");
    printRatio(reporter, "numbersort, 10^6 numbers", "BM_NumbersortOfNumbers", "BM_StdSortOfNumbers", "std::sort");
    printRatio(reporter, "sort, 10^6 texts", "BM_SortOfTexts", "BM_StdSortOfTexts", "std::sort");
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
