// The rows of the one table of every benchmark that scripts/bench.sh prints: what is measured, our
// figure, the reference's, their ratio and the goal. Each benchmark prints its rows beside its own
// summary, each on a line of its own that starts with "@row", its fields kept apart by tabs; the
// script gathers them from every program's output.
#pragma once

#include <cstdio>
#include <string>

namespace bench {

// A figure with its unit, as the table shows it.
inline std::string figure(double value, const char* unit) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3g %s", value, unit);
    return text;
}
inline std::string milliseconds(double seconds) { return figure(seconds * 1000, "ms"); }

// A row whose ratio is ours over the reference. A row without a reference passes a reference of 0:
// the reference and the ratio stay empty.
inline void tableRow(const std::string& measure, double ours, double reference, const char* unit,
                     const std::string& goal) {
    char ratio[32] = "";
    if (reference != 0) {
        std::snprintf(ratio, sizeof ratio, "%.2f", ours / reference);
    }
    std::printf("@row\t%s\t%s\t%s\t%s\t%s\n", measure.c_str(), figure(ours, unit).c_str(),
                reference != 0 ? figure(reference, unit).c_str() : "", ratio, goal.c_str());
    std::fflush(stdout);
}

// A row of times in seconds, shown in milliseconds.
inline void timeRow(const std::string& measure, double ours, double reference, const std::string& goal) {
    tableRow(measure, ours * 1000, reference * 1000, "ms", goal);
}

// A row whose figures are ratios already (a growth, a share of memcpy): ours is the ratio.
inline void ratioRow(const std::string& measure, double ratio, const std::string& goal) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", ratio);
    std::printf("@row\t%s\t\t\t%s\t%s\n", measure.c_str(), text, goal.c_str());
    std::fflush(stdout);
}

}  // namespace bench
