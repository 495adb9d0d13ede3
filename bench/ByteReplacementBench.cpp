// Forwarded bodies through the byte rules: 1 MB and 10 MB of page text through 18 rules like the
// program's (one of them 100 KB long, one a wildcard row rule), beside copying the body without
// rules, with the ratios at the end (goal: within 5).
#include <cstdio>
#include <string>
#include <vector>

#include "QNCefByteReplacement.h"
#include "RatioReporter.h"

namespace {

CQNByteRule rule(const std::string& name, const std::string& pattern, const std::string& replacement, bool wildcard) {
    CQNByteRule made;
    made.name.append(name.c_str(), static_cast<std::uint32_t>(name.size()));
    made.pattern.assign(pattern.data(), static_cast<std::uint32_t>(pattern.size()));
    made.replacement.assign(replacement.data(), static_cast<std::uint32_t>(replacement.size()));
    if (wildcard) {
        CQNCefByteReplacement::ReplaceWildcardIndicators(made.pattern, made.name.c_str());
        CQNCefByteReplacement::ReplaceWildcardIndicators(made.replacement, made.name.c_str());
    }
    return made;
}

// Rules whose patterns start with bytes common in pages ("<", ".", "f", "d", "v"), as the
// program's patches of scripts and style sheets do.
std::shared_ptr<const CQNByteRuleTable> rules() {
    std::vector<CQNByteRule> made;
    std::string big = "function legacyRequest() {\r\n";
    while (big.size() < 100 * 1024) {
        big += "  var x = new ActiveXObject('Msxml2.XMLHTTP'); // fall back\r\n";
    }
    big += "}";
    made.push_back(rule("CHKPOINT_DATA.JS_2016", big, "function legacyRequest() { return new XMLHttpRequest(); }", false));
    made.push_back(rule("RECVIEW_WILD_1.TXT_2016", "<tr id=\"*rec-*\" class=\"idx-*\" style=\"display:block\">",
                        "<tr id=\"*rec-*\" class=\"idx-*\" style=\"display:table-row\">", true));
    const char* plain[] = {".search-button {\r\n  display: inline;\r\n}", ".result-table {\r\n  background: grey;\r\n}",
                           "document.all.NextPage", "div.header {\r\n  position: absolute;\r\n}",
                           "div.page {\r\n  width: 800px;\r\n  height: 600px;\r\n}", "window.clipboardData.setData",
                           "<th class=\"hidenheader\"", "<th class=\"shownheader\" style=\"display:block\"",
                           "font-size: 65%;", "var qnwebVersion = '9.5';", "var gdtvVersion = '9.5';",
                           "div.child { display: block; }", "<td style=\"font-size:65%\">", "f.attachEvent(",
                           "document.selection.createRange()", "vbscript:"};
    int n = 0;
    for (const char* pattern : plain) {
        made.push_back(rule("RULE_" + std::to_string(n++), pattern, "/* patched */", false));
    }
    return CQNCefByteReplacement::MakeTable(std::move(made));
}

std::string body(std::size_t size) {
    const std::string row =
        "<tr id=\"7rec-3\" class=\"idx-3\" style=\"display:none\"><td style=\"font-size:70%\">value</td></tr>\n"
        "<div class=\"cell\">function f(a) { return document.getElementById(a).value; }</div>\n";
    std::string text;
    while (text.size() < size) {
        text += row;
    }
    text.resize(size);
    return text;
}

void Rewrite(benchmark::State& state) {
    const auto table = rules();
    const std::string text = body(static_cast<std::size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        CQNCefByteReplacement matcher(table);
        kestrel::Array<char> output;
        for (std::size_t at = 0; at < text.size(); at += 4096) {
            const std::size_t n = std::min<std::size_t>(4096, text.size() - at);
            matcher.AppendRewritten(text.data() + at, static_cast<std::uint32_t>(n), output);
        }
        benchmark::DoNotOptimize(output.getSize());
    }
}

void Copy(benchmark::State& state) {
    const std::string text = body(static_cast<std::size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        kestrel::Array<char> output;
        for (std::size_t at = 0; at < text.size(); at += 4096) {
            const std::size_t n = std::min<std::size_t>(4096, text.size() - at);
            output.append(text.data() + at, static_cast<std::uint32_t>(n));
        }
        benchmark::DoNotOptimize(output.getSize());
    }
}

BENCHMARK(Rewrite)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(Copy)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    std::printf("\nBodies through 18 byte rules over copying them without rules (goal: within 5):\n");
    for (const char* size : {"1", "10"}) {
        const auto rewrite = reporter.value(std::string("Rewrite/") + size);
        const auto copy = reporter.value(std::string("Copy/") + size);
        if (rewrite && copy) {
            std::printf("  %2s MB %9.2f ms  %9.2f ms  ratio %.2f\n", size, *rewrite * 1000, *copy * 1000, *rewrite / *copy);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
