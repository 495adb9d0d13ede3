// Forwarded bodies through the byte rules: 1 MB and 10 MB of page text through 18 rules like the
// program's (one of them 100 KB long, one a wildcard row rule), beside copying the body without
// rules, with the ratios at the end (goal: within 5). Two bodies: one dense in near misses of the
// rules (the harder case), and a page of job results as the server serves them.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "browser/model/CefByteReplacement.h"
#include "BenchTable.h"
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

// Every row starts several rules and runs far into some of them before it fails.
std::string denseBody(std::size_t size) {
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

// A page of job results: a head with its style and script links, then a table of records with a
// paragraph now and then; the rules match nowhere in it.
std::string pageBody(std::size_t size) {
    std::string text =
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Job 4711: results</title>\n"
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"/css/jobs.css\">\n"
        "<script type=\"text/javascript\" src=\"/bin/lang/javascript/qnweb.js\"></script>\n</head>\n"
        "<body onload=\"initPage()\">\n"
        "<div class=\"banner\"><h1>Job 4711</h1><span class=\"state\">Finished</span></div>\n"
        "<table class=\"records\" cellspacing=\"0\">\n<thead><tr><th>Record</th><th>Name</th><th>Weight</th>"
        "<th>Score</th><th>Status</th></tr></thead>\n<tbody>\n";
    for (int row = 0; text.size() < size; ++row) {
        text += "<tr class=\"" + std::string(row % 2 == 0 ? "even" : "odd") + "\"><td>" + std::to_string(row + 1) +
                "</td><td><a href=\"/jobs/4711/records/" + std::to_string(row + 1) + ".htm\">Compound " +
                std::to_string(100000 + row * 7) + "</a></td><td>" + std::to_string(180 + row % 300) + "." +
                std::to_string(row % 100) + "</td><td>0." + std::to_string(1000 + row % 9000) +
                "</td><td>passed</td></tr>\n";
        if (row % 40 == 39) {
            text += "</tbody>\n</table>\n<p>The records above passed every filter of the protocol; the next page of "
                    "records follows below, sorted by their score.</p>\n<table class=\"records\" "
                    "cellspacing=\"0\">\n<tbody>\n";
        }
    }
    text.resize(size);
    return text;
}

std::string body(const benchmark::State& state) {
    const std::size_t size = static_cast<std::size_t>(state.range(0)) << 20;
    return state.range(1) == 0 ? denseBody(size) : pageBody(size);
}

void Rewrite(benchmark::State& state) {
    const auto table = rules();
    const std::string text = body(state);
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
    const std::string text = body(state);
    for (auto _ : state) {
        kestrel::Array<char> output;
        for (std::size_t at = 0; at < text.size(); at += 4096) {
            const std::size_t n = std::min<std::size_t>(4096, text.size() - at);
            output.append(text.data() + at, static_cast<std::uint32_t>(n));
        }
        benchmark::DoNotOptimize(output.getSize());
    }
}

// Sizes in MB; bodies 0 (dense in near misses) and 1 (a page).
void sizesAndBodies(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"MB", "page"});
    for (const int body : {0, 1}) {
        for (const int size : {1, 10}) {
            benchmark->Args({size, body});
        }
    }
}

BENCHMARK(Rewrite)->Apply(sizesAndBodies)->Unit(benchmark::kMillisecond);
BENCHMARK(Copy)->Apply(sizesAndBodies)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    std::printf("\nBodies through 18 byte rules over copying them without rules (goal: within 5):\n");
    for (const char* page : {"0", "1"}) {
        for (const char* size : {"1", "10"}) {
            const std::string args = std::string("/MB:") + size + "/page:" + page;
            const auto rewrite = reporter.value("Rewrite" + args);
            const auto copy = reporter.value("Copy" + args);
            if (rewrite && copy) {
                std::printf("  %-5s %2s MB %9.2f ms  %9.2f ms  ratio %.2f\n", page[0] == '0' ? "dense" : "page", size,
                            *rewrite * 1000, *copy * 1000, *rewrite / *copy);
                bench::timeRow(std::string("byte rules over a ") + (page[0] == '0' ? "dense " : "page ") + size +
                                   " MB body / copying it",
                               *rewrite, *copy, "ratio within 5");
            }
        }
    }
}

}  // namespace
int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
