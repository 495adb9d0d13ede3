// ProfilingTimer: every operation under the timer's own lock, and nothing while it is inactive.
#include "core/model/ProfilingTimer.h"

#include "kestrelCore/CatchProtocol.h"

// Accumulates measured seconds and a call count, and writes both through the inherited log sink.
// Start stamps m_start and Stop stamps m_end; their difference goes into m_total, which Report
// and, if asked for, the destructor print. Start, Stop and Report do nothing while IsActive is
// false, whereas CountCall, AddTime and Reset act regardless.
ProfilingTimer::ProfilingTimer(std::string logPath, std::string target, const char16_t* name, int index,
                               bool reportAtEnd)
    : debugToFile(std::move(logPath), std::move(target)),
      m_name(name != nullptr ? name : u""),
      m_index(index),
      m_reportAtEnd(reportAtEnd) {}

ProfilingTimer::~ProfilingTimer() {
    kestrel::guardedCatch(u"ProfilingTimer", u"~ProfilingTimer", [&] {
        if (!m_reportAtEnd || !IsActive()) {
            return;
        }
        // A line end is added only when there is a log path.
        const char* ending = GetPath().empty() ? "" : "\n";
        if (m_index != 0) {
            logMessage(u"[%i] %ls: total time: %0.4f seconds; Total calls = %i%hs", m_index, m_name.c_str(), m_total,
                       m_calls, ending);
        } else {
            logMessage(u"%ls: total time: %0.4f seconds; Total calls = %i%hs", m_name.c_str(), m_total, m_calls,
                       ending);
        }
    });
}

double ProfilingTimer::GetTotal() {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_total;
}

int ProfilingTimer::GetCalls() {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_calls;
}

void ProfilingTimer::CountCall() {
    const std::lock_guard<std::mutex> hold(m_lock);
    ++m_calls;
}

void ProfilingTimer::AddTime(double seconds) {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_total += seconds;
}

void ProfilingTimer::Start() {
    if (!IsActive()) {
        return;
    }
    const std::lock_guard<std::mutex> hold(m_lock);
    ++m_nesting;
    ++m_calls;
    m_start = std::chrono::steady_clock::now();
}

double ProfilingTimer::Stop() {
    if (!IsActive()) {
        return 0.0;
    }
    const std::lock_guard<std::mutex> hold(m_lock);
    // Start raises the nesting by one and Stop lowers it by two. One Start gives 1, then -1, which
    // is set to 0 and ends the interval; after three Starts the first Stop leaves 1 and adds
    // nothing.
    m_nesting -= 2;
    if (m_nesting <= 0) {
        m_nesting = 0;
        m_end = std::chrono::steady_clock::now();
        m_total += LastIntervalSeconds();
    }
    // LastInterval would take m_lock a second time, which a std::mutex does not allow the thread
    // holding it, so the unlocked base method is called.
    return LastIntervalSeconds();
}

void ProfilingTimer::Reset() {
    const std::lock_guard<std::mutex> hold(m_lock);
    // Only the total is cleared; the call count, the nesting and the interval stamps stay.
    m_total = 0;
}

void ProfilingTimer::Report(const char* name) {
    if (!IsActive()) {
        return;
    }
    const std::lock_guard<std::mutex> hold(m_lock);
    const char* ending = GetPath().empty() ? "" : "\n";
    if (m_index != 0) {
        logMessage("[%i] %hs: total time: %0.4f seconds; Total calls = %i%hs", m_index, name, m_total, m_calls, ending);
    } else {
        logMessage("%hs: total time: %0.4f seconds; Total calls = %i%hs", name, m_total, m_calls, ending);
    }
}

double ProfilingTimer::LastInterval() {
    const std::lock_guard<std::mutex> hold(m_lock);
    return LastIntervalSeconds();
}
