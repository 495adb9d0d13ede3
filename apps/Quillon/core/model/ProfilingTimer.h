// ProfilingTimer: a named timer that adds up the intervals it measures and reports them through its
// log sink.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "core/model/DebugToFile.h"
#include "kestrel/BaseString.h"

// Start and end of the last interval on the monotonic clock.
class HighResolutionStopwatch {
public:
    virtual ~HighResolutionStopwatch() = default;
    // Seconds between the last start and end; 0 while an interval started since is running.
    double LastIntervalSeconds() const {
        return m_end < m_start ? 0.0 : std::chrono::duration<double>(m_end - m_start).count();
    }

protected:
    std::chrono::steady_clock::time_point m_start{};
    std::chrono::steady_clock::time_point m_end{};
};

class ProfilingTimer : public virtual HighResolutionStopwatch, public virtual debugToFile {
public:
    // logPath: the profile log (UTF-8); target: the debug target used without a log.
    ProfilingTimer(std::string logPath, std::string target, const char16_t* name, int index, bool reportAtEnd);
    // Reports when asked to at the end and active.
    ~ProfilingTimer() override;

    double GetTotal();
    int GetCalls();
    void CountCall();
    void AddTime(double seconds);
    // A new interval. Starting a running timer starts its interval again and raises the nesting to
    // 2, so that the next Stop still ends it.
    void Start();
    // Ends the interval once the nesting, lowered by two, reaches 0 and adds it to the total.
    // Returns the last interval read under the same lock, 0 while one started since is running:
    // another thread's Start between a Stop and a later read would make it negative.
    double Stop();
    void Reset();
    // The total and the calls through the sink, under the name.
    void Report(const char* name);
    // The last interval, read under the timer's lock.
    double LastInterval();
    const kestrel::WideString& GetName() const { return m_name; }

private:
    double m_total = 0;
    kestrel::WideString m_name;
    int m_index;
    int m_nesting = 0;
    int m_calls = 0;
    bool m_reportAtEnd;
    std::mutex m_lock;
};
