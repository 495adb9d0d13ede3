// CQNTestUtils: the designer's switchable profiler and the reader of its test settings.
//
// The per-user test settings live under "<designer's main key>\QNTestSettings": "ProfileQNClient"
// (non-zero switches profiling on) and "ExploreMouseHoverTimeMSec" (the explorer's hover delay, 500
// when missing); each is read once per process. With profiling on, named timers write one line per
// measurement to "QNProfile_client.log" in the folder of the error log; with it off, every
// profiling call returns at once and no file is made.
#pragma once

#include <memory>
#include <string>

#include "core/model/ProfilingTimer.h"
#include "kestrel/BaseString.h"

class CQNTestUtils {
public:
    // The DWORD test setting, or the default when it, its key or the store is missing or fails.
    static int GetIntTestSetting(const char16_t* name, int defaultValue);
    static bool DoProfiling();
    static int GetExplorerMouseHoveringTimeInMSec();
    // The profile log's path (UTF-8), its folder made on the first call.
    static const std::string& GetProfilingDataFile();
    // The timer of the name; with create, a new one when there is none. Null for an empty name.
    // Timers are shared: one dropped from the table lives on while a thread still uses it.
    static std::shared_ptr<ProfilingTimer> GetTestTimer(const char16_t* name, bool create);

    // With profiling on: starts the named timer, making it when new.
    static void Start(const char16_t* name);
    // With profiling on and the timer there: stops it, writes "[name] text: <interval> seconds" and
    // with restart starts it again.
    static void EndAndLog(const char16_t* name, const char16_t* text, bool restart);
    // With profiling on and the timer there: stops it, writes "[name] text: <total> seconds" and
    // drops it, so that the next Start begins from a total of 0.
    static void ReportTotalElapsedTime(const char16_t* name, const char16_t* text);
};
