// The date-time value's time zones: moving between zones, the daylight-saving rules and the
// detection of the local zone.
#include <cmath>
#include <ctime>

#include "DateTimeValueInternal.h"
#include "DateTimeZoneTable.h"
#include "kestrel/DateTimeValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Clock.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel {

using datetime::kDateTimeClass;
using datetime::kUndefined;

namespace {

// The last valid index, for the index errors of the table.
constexpr int kLastTimeZone = datetime::kTimeZoneCount - 1;

// The instant whose local rendering measures the local offset: 5 January 2010, 12:00:00 UTC.
constexpr std::time_t kOffsetProbe = 1262692800;

void checkZoneIndex(int index) {
    if (!datetime::isValidTimeZone(index)) {
        throw InvalidIndexException(index, kLastTimeZone);
    }
}

// A row's offset in seconds east of UTC.
long rowOffsetSeconds(int index) {
    const int offset = datetime::timeZoneRow(index).offset;
    return static_cast<long>(offset / 100) * 3600 + static_cast<long>(offset % 100) * 60;
}

// The result of the daylight test at the end day of daylight time, by the wall-clock hour.
int endDayResult(bool hourUndefined, int hour) {
    if (hourUndefined) {
        return DateTimeValue::IsDST_False;
    }
    if (hour == 0) {
        return DateTimeValue::IsDST_True;
    }
    return hour == 1 ? DateTimeValue::IsDST_MysteryHour : DateTimeValue::IsDST_False;
}

// Daylight time in North America: the first Sunday of April to the last Sunday of October from 1960
// to 2006, the second Sunday of March to the first Sunday of November since, changing at 02:00.
int northAmericanDaylight(long long year, int month, int day, int hour, bool hourUndefined) {
    if (year < 1960) {
        return DateTimeValue::IsDST_False;
    }
    const long long p = 5 * year / 4;
    const bool before2007 = year <= 2006;
    const int startMonth = before2007 ? 4 : 3;
    const int endMonth = before2007 ? 10 : 11;
    if (month < startMonth || month > endMonth) {
        return DateTimeValue::IsDST_False;
    }
    if (month > startMonth && month < endMonth) {
        return DateTimeValue::IsDST_True;
    }
    if (month == startMonth) {
        const long long start = before2007 ? (6 * year - year / 4 + 2) % 7 + 1 : 14 - (p + 1) % 7;
        if (day != start) {
            return day > start ? DateTimeValue::IsDST_True : DateTimeValue::IsDST_False;
        }
        return hour >= 2 ? DateTimeValue::IsDST_True : DateTimeValue::IsDST_False;
    }
    const long long end = before2007 ? 31 - (p + 1) % 7 : 7 - (p + 1) % 7;
    if (day != end) {
        return day < end ? DateTimeValue::IsDST_True : DateTimeValue::IsDST_False;
    }
    return endDayResult(hourUndefined, hour);
}

// Daylight time in Europe: the last Sunday of March to the last Sunday of October, changing at
// 01:00 UTC, which the row's offset turns into its wall clock.
int europeanDaylight(long long year, int month, int day, int hour, double offsetHours) {
    if (month < 3 || month > 10) {
        return DateTimeValue::IsDST_False;
    }
    if (month > 3 && month < 10) {
        return DateTimeValue::IsDST_True;
    }
    const long long p = 5 * year / 4;
    if (month == 3) {
        const long long start = 31 - (p + 4) % 7;
        if (day != start) {
            return day > start ? DateTimeValue::IsDST_True : DateTimeValue::IsDST_False;
        }
        return hour - offsetHours >= 1 ? DateTimeValue::IsDST_True : DateTimeValue::IsDST_False;
    }
    const long long end = 31 - (p + 1) % 7;
    if (day != end) {
        return day < end ? DateTimeValue::IsDST_True : DateTimeValue::IsDST_False;
    }
    const double universalHour = std::trunc(hour - offsetHours);
    if (universalHour < 1) {
        return DateTimeValue::IsDST_True;
    }
    return universalHour == 1 ? DateTimeValue::IsDST_MysteryHour : DateTimeValue::IsDST_False;
}

}  // namespace

namespace datetime {

int localZoneIndex() {
    const int zone = DateTimeValue::GetLocaleTimeZoneIndex();
    return isValidTimeZone(zone) ? zone : kDefaultTimeZone;
}

}  // namespace datetime

// ---- Zone of a value

void DateTimeValue::setTimeZone(const WideString& name, bool convert) {
    guarded(kDateTimeClass, u"setTimeZone", [&] {
        const int index = datetime::findTimeZoneByName(name.c_str(), name.getLength());
        if (index == datetime::kNoTimeZone) {
            throw Exception(u"\"%ls\" is not a valid time zone abbreviation", name.isNull() ? u"" : name.c_str());
        }
        internalSetTimeZone(index, convert);
    });
}

const char16_t* DateTimeValue::getTimeZone() const { return datetime::timeZoneRow(m_timeZone).name; }

double DateTimeValue::getTimeZoneOffset() const { return datetime::offsetHours(m_timeZone); }

void DateTimeValue::setToLocalTimeZone(bool convert) {
    guarded(kDateTimeClass, u"setToLocalTimeZone", [&] { internalSetTimeZone(datetime::localZoneIndex(), convert); });
}

void DateTimeValue::moveToZone(int index) {
    m_timeZone = index;
    invalidate();
}

// The clock moves while the old zone is still set, so the instant is kept; the new index then
// drops the Julian cache, which MakeTimeValid rebuilds from the new wall clock and offset.
void DateTimeValue::internalSetTimeZone(int index, bool convert) {
    guarded(kDateTimeClass, u"internalSetTimeZone", [&] {
        checkZoneIndex(index);
        if (convert && m_tm.tm_hour != kUndefined) {
            internalAddDays(datetime::offsetDays(index) - datetime::offsetDays(m_timeZone));
        }
        if (index != m_timeZone) {
            moveToZone(index);
            m_tm.tm_isdst = datetime::isDaylightRow(index) ? 1 : 0;
        }
        if (convert) {
            AdjustTimeZoneForDaylight(true);
        }
    });
}

void DateTimeValue::AdjustTimeZoneForDaylight(bool shift) {
    guarded(kDateTimeClass, u"AdjustTimeZoneForDaylight", [&] {
        const datetime::TimeZoneRow& row = datetime::timeZoneRow(m_timeZone);
        if (m_tm.tm_hour == kUndefined || row.rule == datetime::NoDaylightRule) {
            return;
        }
        const int daylight = IsDST();
        int partner = m_timeZone;
        if (row.standardLink != 0 && daylight == IsDST_False) {
            partner = m_timeZone + row.standardLink;
        } else if (row.daylightLink != 0 && daylight == IsDST_True) {
            partner = m_timeZone + row.daylightLink;
        }
        if (partner != m_timeZone) {
            if (shift) {
                internalAddDays(datetime::offsetDays(partner) - datetime::offsetDays(m_timeZone));
            }
            moveToZone(partner);
        }
        if (daylight != IsDST_MysteryHour) {
            m_tm.tm_isdst = daylight;
        }
    });
}

int DateTimeValue::IsDST() const {
    const datetime::TimeZoneRow& row = datetime::timeZoneRow(m_timeZone);
    const long long year = getYear();
    const bool hourUndefined = m_tm.tm_hour == kUndefined;
    switch (row.rule) {
    case datetime::NorthAmericanRule:
        return northAmericanDaylight(year, getMonth(), getDayOfMonth(), getHour(), hourUndefined);
    case datetime::EuropeanRule:
        return europeanDaylight(year, getMonth(), getDayOfMonth(), getHour(),
                                datetime::offsetHours(m_timeZone));
    default:
        return IsDST_False;
    }
}

void DateTimeValue::setTimeZoneOffset(double hours) {
    guarded(kDateTimeClass, u"setTimeZoneOffset", [&] {
        int offset = 0;
        const int index = datetime::hoursToOffset(hours, offset) ? datetime::findTimeZoneByOffset(offset)
                                                                 : datetime::kNoTimeZone;
        if (index != datetime::kNoTimeZone) {
            internalSetTimeZone(index, false);
            return;
        }
        if (m_timeZone != datetime::kDefaultTimeZone) {
            moveToZone(datetime::kDefaultTimeZone);
        }
        m_tm.tm_isdst = 0;
    });
}

// ---- Zones of the process

const char16_t* DateTimeValue::findTimeZoneWithOffset(double hours) {
    int offset = 0;
    if (!datetime::hoursToOffset(hours, offset)) {
        return nullptr;
    }
    const int index = datetime::findTimeZoneByOffset(offset);
    return index == datetime::kNoTimeZone ? nullptr : datetime::timeZoneRow(index).name;
}

const char16_t* DateTimeValue::getCurrentTimeZone() {
    return datetime::timeZoneRow(datetime::localZoneIndex()).name;
}

double DateTimeValue::getCurrentTimeZoneOffset() { return datetime::offsetDays(datetime::localZoneIndex()) * 24; }

double DateTimeValue::localToGMT() { return getCurrentTimeZoneOffset(); }

int DateTimeValue::GetLocaleTimeZoneIndex() { return localeState().s_localeTimeZone; }

// The platform names the zone in force by an abbreviation, and on this platform one abbreviation
// may name several zones ("IST", "CST"): a row found by name counts only when its offset is the one
// in force. Otherwise the zone is found by the offset that the platform applies to a fixed winter
// instant, and by whether the zone observes daylight time at all.
void DateTimeValue::detectLocalTimeZone(std::time_t now) {
    guarded(kDateTimeClass, u"detectLocalTimeZone", [&] {
        int& localZone = localeState().s_localeTimeZone;
        localZone = datetime::kNoTimeZone;
        std::tm local{};
        util::localtime(&now, &local);
        char16_t zoneName[1024];
        wcsftimeNativeOS(zoneName, 1024, u"%Z", &local);

        const int byName = datetime::findTimeZoneByName(zoneName, textLength(zoneName));
        if (byName != datetime::kNoTimeZone && rowOffsetSeconds(byName) == local.tm_gmtoff) {
            localZone = byName;
            return;
        }

        std::tm probe{};
        util::gmtime(&kOffsetProbe, &probe);
        const std::time_t asLocal = std::mktime(&probe);
        const long long seconds = static_cast<long long>(kOffsetProbe) - static_cast<long long>(asLocal);
        const int measured = static_cast<int>(seconds / 60 + 40 * (seconds / 3600));
        bool observesDaylight = probe.tm_isdst > 0;
        if (!observesDaylight) {
            probe.tm_mon = 6;
            std::mktime(&probe);
            observesDaylight = probe.tm_isdst > 0;
        }

        int fallback = datetime::kNoTimeZone;
        for (int k = 0; k < datetime::kTimeZoneCount && localZone == datetime::kNoTimeZone; ++k) {
            const int index = (k + 67) % datetime::kTimeZoneCount;
            const datetime::TimeZoneRow& row = datetime::timeZoneRow(index);
            if (row.offset != measured || row.standardLink != 0) {
                continue;
            }
            if ((observesDaylight && row.daylightLink != 0) ||
                (!observesDaylight && row.rule == datetime::NoDaylightRule)) {
                localZone = index;
            } else if (fallback == datetime::kNoTimeZone) {
                fallback = index;
            }
        }
        if (localZone == datetime::kNoTimeZone) {
            localZone = fallback;
        }
        if (localZone == datetime::kNoTimeZone) {
            Exception::trace(u"Unknown time zone: \"%ls\"", static_cast<const char16_t*>(zoneName));
            localZone = datetime::kDefaultTimeZone;
        }
        if (local.tm_isdst > 0) {
            localZone += datetime::timeZoneRow(localZone).daylightLink;
        }
    });
}

}  // namespace kestrel
