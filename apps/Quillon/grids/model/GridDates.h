// The dates of a date row: automation dates (days since 30 December 1899) read from and written
// as the invariant text "MM/dd/yyyy".
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

class CGridDate {
public:
    enum Status : std::int32_t { Valid = 0, Invalid = 1, Null = 2 };

    // A calendar day; month 1-12.
    struct Day {
        int year = 0;
        int month = 0;
        int day = 0;
    };

    // Reads an invariant date without time ("MM/dd/yyyy", one or two digits for month and day, or
    // "yyyy-MM-dd"). Valid with the date; otherwise Invalid with 0.0 for a text that is not a date
    // at all and -1.0 for one of the date's shape naming no day (a month 13, 30 February).
    static Status Parse(const char16_t* text, double& date);
    // The invariant text of a valid date, else the empty text.
    static kestrel::WideString Format(double date, Status status);

    // Between automation dates and days (the time of day dropped); false outside years 100-9999.
    static bool ToDay(double date, Day& day);
    static bool FromDay(const Day& day, double& date);
};
