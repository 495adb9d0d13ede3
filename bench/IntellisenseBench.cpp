// The KestrelScript word lists of the four script types built from 5,000 signatures each (and 200
// keywords), from data objects held in memory, beside the same work in plain standard C++ (sorted
// copies, names cut from the signatures, a hash map of descriptions, the joined lists); its main
// prints our time as a multiple of the reference's and against the 0.2 s goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "shell/model/IntellisenseLists.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "core/model/ShellUI.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

// The general, server, shared and own lists in data() are sized by literals of their own, which
// add up to this for each script type. Here the value only feeds the printed line, so a change of
// size has to be made in both places.
constexpr int kPerType = 5000;
constexpr int kKeywords = 200;

// Each byte becomes one UTF-16 unit with no decoding, so this holds for plain ASCII text, which is
// what the generated signatures and keywords are.
std::u16string widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Signatures in no particular order, with names that differ in case now and then.
std::vector<std::u16string> signatures(const std::string& prefix, int count, unsigned seed) {
    // The type, the case of the first letter and the number all come from one state of a linear
    // congruential sequence, which wraps as unsigned arithmetic, so a seed gives the same list on
    // each run. With seed 1 and prefix "gen" the first state is 1103527590: remainder 0 by 5 gives
    // "Number", remainder 4 by 7 gives a small "f", and the last five digits complete "Number
    // fgen27590(x, y)". Nothing keeps the numbers distinct, so a name can come up twice.
    static const char* const kTypes[] = {"Number", "String", "Bool", "Array", "Value"};
    std::vector<std::u16string> out;
    unsigned state = seed;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        const std::string name = (state % 7 == 0 ? "F" : "f") + prefix + std::to_string(state % 100000);
        out.push_back(widen(std::string(kTypes[state % 5]) + " " + name + "(x, y)"));
    }
    return out;
}

// The data objects as the server keeps them, read from memory.
class MemoryReader : public iServerDataReader {
public:
    // Keeps a reference, so the map must outlive the reader; the static one in data() does.
    explicit MemoryReader(const std::map<std::u16string, kestrel::Ptr<kestrel::iPropertyCollection>>& objects)
        : m_objects(objects) {}
    void LoadData(const char16_t* name, kestrel::Ptr<kestrel::iPropertyCollection>& collection) override {
        // A name not in the map leaves the caller's collection as it was, with no error raised.
        const auto found = m_objects.find(name);
        if (found != m_objects.end()) {
            collection = found->second;
        }
    }
    void GetDataObject(const char16_t*, kestrel::Array<unsigned char>&) override {}

private:
    const std::map<std::u16string, kestrel::Ptr<kestrel::iPropertyCollection>>& m_objects;
};

// Takes the place of a dialog: the message is kept, the latest over any earlier one, so that the
// benchmark can look at it after its loop.
class QuietUI : public iShellUI {
public:
    void ShowExceptionDialog(kestrel::Exception& error) override { failure = error.what(); }
    void PostLostSession() override {}
    kestrel::WideString failure;
};

struct Data {
    std::map<std::u16string, std::vector<std::u16string>> lists;
    std::map<std::u16string, kestrel::Ptr<kestrel::iPropertyCollection>> objects;
};

// Type 0: 2,000 general + 3,000 server functions; types 1-3: 2,000 general + 1,000 shared + 2,000 own.
const Data& data() {
    // Built on the first call and then shared by both benchmarks. The objects are made from the
    // same lists that the reference reads directly, so both sides work on the same texts.
    static const Data made = [] {
        Data d;
        d.lists[u"KestrelScriptFunctions"] = signatures("gen", 2000, 1);
        d.lists[u"ServerKestrelScriptFunctions"] = signatures("srv", 3000, 2);
        d.lists[u"AllValidationScriptFunctions"] = signatures("all", 1000, 3);
        d.lists[u"ValidationScriptFunctions"] = signatures("val", 2000, 4);
        d.lists[u"EnabledScriptFunctions"] = signatures("ena", 2000, 5);
        d.lists[u"LegalValuesScriptFunctions"] = signatures("leg", 2000, 6);
        std::vector<std::u16string> keywords;
        for (int i = 0; i < kKeywords; ++i) {
            // Every third keyword is in capitals (KEY0, key1, key2, KEY3), so a sort that minded
            // case would order them differently.
            keywords.push_back(widen((i % 3 == 0 ? "KEY" : "key") + std::to_string(i)));
        }
        d.lists[u"ExpKeyWords"] = keywords;
        for (const auto& [name, entries] : d.lists) {
            kestrel::Array<kestrel::WideString> texts;
            for (const std::u16string& entry : entries) {
                texts.add(kestrel::WideString(entry.c_str()));
            }
            kestrel::Ptr<kestrel::iPropertyCollection> object(CPropertyCollection::newInstance());
            // The keyword list goes under a property name of its own; the function lists share the
            // other one.
            object->define(name == u"ExpKeyWords" ? u"Keywords" : u"Functions", kestrel::StringArrayValue(texts), 0);
            d.objects[name] = object;
        }
        kestrel::Ptr<kestrel::iPropertyCollection> extensions(CPropertyCollection::newInstance());
        extensions->define(u"csv", u"CsvReader", 0);
        d.objects[u"ReaderExtensions"] = extensions;
        return d;
    }();
    return made;
}

void BM_FourScriptTypesOurs(benchmark::State& state) {
    QuietUI ui;
    for (auto _ : state) {
        // A new object in each iteration, so that no lists built by the one before can be reused.
        CIntellisenseLists lists([] { return std::make_unique<MemoryReader>(data().objects); }, ui);
        lists.BuildExpressionIntel();
        benchmark::DoNotOptimize(lists.GetIntellisense(3).completionList.getLength());
    }
    // Checked once after the loop, since the UI object outlives the iterations. A failed build is
    // then reported as an error instead of passing for a fast time.
    if (!ui.failure.isEmpty()) {
        state.SkipWithError("the build reported a failure");
    }
}

// Folds A to Z only, by the ASCII distance of 32 ('A' 65 to 'a' 97); other units compare as they
// are.
char16_t folded(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit; }

// Compares unit by unit after folding, so "key10" comes before "KEY3" because '1' is below '3'.
// Texts that differ only in case count as equal, and the stable sorts leave those in the order
// they were joined.
bool lessNoCase(const std::u16string& a, const std::u16string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return folded(x) < folded(y); });
}

// The reverse of widen, under the same limit: a unit beyond one byte would lose its upper part.
std::string narrowed(const std::u16string& text) { return std::string(text.begin(), text.end()); }

void BM_FourScriptTypesReference(benchmark::State& state) {
    const auto& lists = data().lists;
    const auto join = [&](std::vector<std::u16string>& to, const char16_t* name) {
        const auto& from = lists.at(name);
        to.insert(to.end(), from.begin(), from.end());
    };
    for (auto _ : state) {
        // Type 0 gets 2,000 + 3,000 signatures and the others 2,000 + 1,000 + 2,000 each. They are
        // copied anew in each iteration because the sorts below work in place and the shared data
        // must stay unsorted.
        std::vector<std::u16string> types[4];
        for (auto& type : types) {
            join(type, u"KestrelScriptFunctions");
        }
        join(types[0], u"ServerKestrelScriptFunctions");
        for (int t = 1; t < 4; ++t) {
            join(types[t], u"AllValidationScriptFunctions");
        }
        join(types[1], u"ValidationScriptFunctions");
        join(types[2], u"EnabledScriptFunctions");
        join(types[3], u"LegalValuesScriptFunctions");
        std::vector<std::u16string> keywords = lists.at(u"ExpKeyWords");
        std::stable_sort(keywords.begin(), keywords.end(), lessNoCase);
        std::size_t total = 0;
        for (auto& type : types) {
            // Whole signatures are sorted, so the return type decides first: those starting with
            // "Array" come before those starting with "Bool", whatever their names.
            std::stable_sort(type.begin(), type.end(), lessNoCase);
            std::unordered_map<std::u16string, std::string> descriptions;
            std::string functionNames;
            std::vector<std::u16string> words;
            for (const std::u16string& signature : type) {
                // The first space ends the return type and the first parenthesis after it ends the
                // name: "Number fgen27590(x, y)" becomes "fgen27590(x, y)" and then "fgen27590".
                std::u16string name = signature.substr(signature.find(u' ') + 1);
                name = name.substr(0, name.find(u'('));
                functionNames += (functionNames.empty() ? "" : "\n") + narrowed(name);
                // For a repeated name the signature sorted last replaces the earlier description,
                // while the word list keeps both entries.
                descriptions[name] = narrowed(signature);
                words.push_back(name);
            }
            words.insert(words.end(), keywords.begin(), keywords.end());
            // The names arrive in the order of their return types with the keywords behind them,
            // so the joined list needs a sort of its own.
            std::stable_sort(words.begin(), words.end(), lessNoCase);
            std::string completion;
            for (const std::u16string& word : words) {
                // The line break goes in front of each word but the first, so the text has none at
                // either end.
                completion += (completion.empty() ? "" : "\n") + narrowed(word);
            }
            total += completion.size() + descriptions.size();
        }
        // Using the sizes as a result keeps the compiler from dropping the work that leads to
        // them.
        benchmark::DoNotOptimize(total);
    }
}

BENCHMARK(BM_FourScriptTypesOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FourScriptTypesReference)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    // These names must match the registered functions exactly. When a filter leaves one of the two
    // out there is no ratio to give, and nothing is printed.
    const auto ours = reporter.value("BM_FourScriptTypesOurs");
    const auto reference = reporter.value("BM_FourScriptTypesReference");
    if (ours && reference && *reference > 0) {
        std::printf("\nfour script types of %d signatures: %.3f s (goal 0.2 s), %.2f times the plain standard C++ work\n",
                    kPerType, *ours, *ours / *reference);
        bench::timeRow("word lists of four script types / plain standard C++", *ours, *reference, "under 200 ms");
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
