// JobScheduleRules: what the schedule dialog makes of its choices, without widgets: the cron entry
// the scheduler runs a task by, the expiry shown as a number and unit, the checks that keep the
// dialog open, and the protocol path and id of a new task.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/BaseString.h"

namespace jobschedule {

enum Frequency : std::int32_t { OneTime = 1, Daily = 2, Weekly = 3, Monthly = 4 };

// The moment of the schedule in server time.
struct Moment {
    int second = 0;
    int minute = 0;
    int hour = 0;
    int day = 1;    // of the month, 1-31
    int month = 1;  // 1-12
    int year = 1970;
};

struct Choice {
    std::int32_t frequency = OneTime;
    Moment when;
    std::vector<bool> daysOfWeek = std::vector<bool>(7, false);    // Sunday first
    std::vector<bool> daysOfMonth = std::vector<bool>(31, false);
    std::vector<bool> months = std::vector<bool>(12, false);       // January first
};

// The selected positions (from 1) in ascending order: a run of one or two as its numbers, a run of
// three or more as "<first>-<last>", all joined by ",".
kestrel::WideString GetCronField(const std::vector<bool>& selected);
// Seven fields: seconds, minutes, hours, day of month, month, day of week, year.
kestrel::WideString GetCronEntry(const Choice& choice);

struct ExpiryDisplay {
    std::int64_t amount = 0;
    kestrel::WideString unit;
};
// The largest unit that divides the seconds exactly (a month is 31 days, a year 365).
ExpiryDisplay ExpiryForDisplay(std::int64_t seconds);
// The units of the unit list, in its order.
const std::vector<const char16_t*>& ExpiryUnits();

// The message that keeps the dialog open, or empty. scheduleSeconds and nowSeconds are local
// seconds since 1970; an expiry text is checked only when the expiry box is ticked.
kestrel::WideString Validate(const Choice& choice, std::int64_t scheduleSeconds, std::int64_t nowSeconds,
                             bool expire, const char16_t* expiryText);
// Whether the text is a whole number (blanks around it allowed).
bool IsInteger(const char16_t* text);

// The protocol of a new task: every "\" a "/".
kestrel::WideString TaskProtocolPath(const char16_t* path);
// A new task's id: "<seconds>_<hash>", the hash h = h * 31 + the low byte of each character.
kestrel::WideString NewTaskId(std::uint64_t nowSeconds, const char16_t* protocolPath);

// A check combo's text ("Monday;Friday") read back against its entry names (entry 0, the select-all
// entry, not among them), A-Z folded; throws kestrel::Exception with the message for a part that
// names no entry ("Invalid day of week: %ls", "Invalid month: %ls").
std::vector<bool> ReadSelection(const char16_t* text, const std::vector<const char16_t*>& names,
                                const char16_t* invalidFormat);
const std::vector<const char16_t*>& DayNames();
const std::vector<const char16_t*>& MonthNames();

}  // namespace jobschedule
