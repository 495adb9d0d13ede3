// CJobRecordDateTime: a date cell of the jobs pane (start and expiry), with its text and order.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

class CJobRecordDateTime {
public:
    enum Status : std::int32_t { Never = -1, Valid = 0, Invalid = 1, Null = 2 };

    // A start time: a moment that the local calendar cannot hold is invalid (shown empty).
    static CJobRecordDateTime FromTime(std::int64_t secondsSinceEpoch);
    // An expiry: 0 and -1 none given (empty), -2 never, else the moment.
    static CJobRecordDateTime FromExpiry(std::int64_t expiresTime);

    Status GetStatus() const { return m_status; }
    std::int64_t GetTime() const { return m_time; }
    // "Never", the local date as "%a %b %d %H:%M:%S %Y", or empty.
    kestrel::WideString GetCaption() const;
    // Ascending: valid dates oldest first, then never, then empty cells; dates within half a
    // second are equal.
    int Compare(const CJobRecordDateTime& other) const;

private:
    CJobRecordDateTime(Status status, std::int64_t time) : m_status(status), m_time(time) {}

    Status m_status;
    std::int64_t m_time;
};
