// The dates of a date row.
#include "grids/model/GridDates.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Days from 1970-01-01 of a proleptic Gregorian day, and back (the usual civil-day arithmetic).
std::int64_t dateDaysFromCivil(std::int64_t y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void dateCivilFromDays(std::int64_t z, CGridDate::Day& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    day.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    day.year = static_cast<int>(yoe + era * 400 + (day.month <= 2 ? 1 : 0));
}

// 1899-12-30, day 0 of automation dates.
const std::int64_t kDateEpoch = dateDaysFromCivil(1899, 12, 30);

bool dateIsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int dateDaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && dateIsLeap(year) ? 29 : days[month - 1];
}

// The runs of digits of the text split at the separator, trimmed of blanks; empty when the text
// has another shape.
std::vector<std::u16string> dateFields(const std::u16string& text, char16_t separator) {
    std::vector<std::u16string> out(1);
    for (char16_t unit : text) {
        if (unit == separator) {
            out.emplace_back();
        } else if (unit >= u'0' && unit <= u'9') {
            out.back() += unit;
        } else {
            return {};
        }
    }
    for (const std::u16string& each : out) {
        if (each.empty() || each.size() > 4) {
            return {};
        }
    }
    return out.size() == 3 ? out : std::vector<std::u16string>();
}

int dateNumber(const std::u16string& digits) {
    int value = 0;
    for (char16_t unit : digits) {
        value = value * 10 + (unit - u'0');
    }
    return value;
}

std::u16string dateTrimmed(const char16_t* text) {
    std::u16string value = text != nullptr ? text : u"";
    const std::size_t first = value.find_first_not_of(u" \t");
    if (first == std::u16string::npos) {
        return std::u16string();
    }
    return value.substr(first, value.find_last_not_of(u" \t") - first + 1);
}

}  // namespace

bool CGridDate::FromDay(const Day& day, double& date) {
    if (day.year < 100 || day.year > 9999 || day.month < 1 || day.month > 12 || day.day < 1 ||
        day.day > dateDaysInMonth(day.year, day.month)) {
        return false;
    }
    date = static_cast<double>(dateDaysFromCivil(day.year, day.month, day.day) - kDateEpoch);
    return true;
}

bool CGridDate::ToDay(double date, Day& day) {
    if (!std::isfinite(date)) {
        return false;
    }
    // The fraction is the time of day in both directions from day 0, so -1.5 is still day -1.
    const double whole = std::trunc(date);
    dateCivilFromDays(static_cast<std::int64_t>(whole) + kDateEpoch, day);
    return day.year >= 100 && day.year <= 9999;
}

CGridDate::Status CGridDate::Parse(const char16_t* text, double& date) {
    const std::u16string value = dateTrimmed(text);
    std::vector<std::u16string> parts = dateFields(value, u'/');
    Day day;
    if (parts.size() == 3 && parts[0].size() <= 2 && parts[1].size() <= 2 && parts[2].size() == 4) {
        day = {dateNumber(parts[2]), dateNumber(parts[0]), dateNumber(parts[1])};
    } else if (parts = dateFields(value, u'-'); parts.size() == 3 && parts[0].size() == 4 && parts[1].size() <= 2 &&
                                            parts[2].size() <= 2) {
        day = {dateNumber(parts[0]), dateNumber(parts[1]), dateNumber(parts[2])};
    } else {
        date = 0.0;
        return Invalid;
    }
    if (!FromDay(day, date)) {
        date = -1.0;
        return Invalid;
    }
    return Valid;
}

kestrel::WideString CGridDate::Format(double date, Status status) {
    Day day;
    if (status != Valid || !ToDay(date, day)) {
        return kestrel::WideString();
    }
    kestrel::WideString text;
    text.format(u"%02d/%02d/%04d", day.month, day.day, day.year);
    return text;
}
