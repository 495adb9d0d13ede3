// kestrel::DateTimeValue: a calendar date and time of day, each field defined or not on its own, in
// one of 221 named time zones, with its own formatter, parser and format guesser.
//
// The wall-clock fields and the zone index are the state. The Julian day of the instant in universal
// time and the text form are caches that const readers fill in (a value is used by one thread at a
// time, also for reading). Fields that an operation needs but that are undefined take fill values:
// year -4713, January, day 1, 12:00:00.000.
//
// The date-time locale (day and month names, the date and time formats) and the detected local zone
// are process-wide, loaded when the library loads and replaced by setLocale; nothing locks them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Value.h"

namespace kestrel {

namespace datetime {
// The parser's record of what a text gave.
struct tm_int;
}  // namespace datetime

class DateTimeValue : public Value {
    KESTREL_CLASS(DateTimeValue, -1)

    // Field indexes of isFieldDefined and setFieldUndefined.
    enum DateTimeValueField : int {
        Year = 1,
        Month = 2,
        Day = 3,
        Hour = 4,
        Minute = 5,
        Second = 6,
        Millisecond = 7,
    };

    // Results of the daylight test; the mystery hour is the hour repeated when daylight time ends.
    static constexpr int IsDST_True = 1;
    static constexpr int IsDST_False = 0;
    static constexpr int IsDST_MysteryHour = -1;

    // The conversions between a date-time value and the value classes built so far.
    static void registerConverters();
    // Loads the date-time locale of the process's time locale and detects the local zone; run once
    // when the library loads.
    static void initialiseLocale();

    // 1 January 4713 BC, 12:00:00.000 in "UTC", Julian day 0.
    DateTimeValue();
    DateTimeValue(const DateTimeValue& other);
    ~DateTimeValue() override;
    DateTimeValue& operator=(const DateTimeValue& other);

    // ---- Value
    // Version 2: the two caches (each only while valid), the format, then the fields and the zone.
    void serialize(iByteOutputStream& out) const override;
    // Versions 1 and 2. A zone index outside the table throws InvalidIndexException with "Incompatible
    // time zone index." once every field has been read, and the value is left unchanged.
    void deserialize(iByteInputStream& in) override;
    // The Julian day truncated to an integer.
    std::uint64_t hash() const override;
    // The whole Julian day (floor), saturated to the int range.
    int getInteger() const override;
    // The Julian day is not 0.
    bool getBoolean() const override;
    Value* cloneValue() const override;
    // The Julian day.
    double getDouble() const override;
    // The text form in the value's format, rebuilt on every call.
    void getString(WideString& out) const override;
    // Each makes the array one element.
    void getArray(Array<WideString>& out) const override;
    void getArray(Array<double>& out) const override;
    void getArray(Array<int>& out) const override;
    void getArray(Array<bool>& out) const override;
    const ClassTag& getItemValueType() const override;
    void assignToSameClass(Value& target) const override;
    // Against another date-time value: 1 when this instant is later, -1 when earlier, else 0. Any
    // other class: by class name.
    int compare(const Value& other) const override;
    // The text form, an empty type name, true.
    bool getXMLText(WideString& text, WideString& typeName) const override;
    // The text with a guessed format; a text that does not match the guessed format throws after the
    // fields read so far are set.
    void setFromXMLText(const WideString& text, const WideString& typeName) override;
    void clear() override;
    void onDeactivate() override;
    // The text form, rebuilt on every call.
    virtual const WideString& getText() const;

    // ---- Fields
    // The full year (-4713 when undefined), the month 1-12, the day; the time fields 12, 0, 0, 0
    // when undefined.
    int getYear() const;
    int getMonth() const;
    int getDayOfMonth() const;
    int getHour() const;
    int getMinute() const;
    int getSecond() const;
    int getMilliseconds() const;
    // -9999 makes the year undefined; any other year is taken as it is.
    void setYear(int year);
    // -1 makes the field undefined; a value outside the field's range throws.
    void setMonth(int month);
    void setDayOfMonth(int day);
    void setHour(int hour);
    void setMinute(int minute);
    void setSecond(int second);
    void setMilliseconds(int milliseconds);
    bool isFieldDefined(int field) const;
    void setFieldUndefined(int field);

    // Every field at once, checked like the single setters (undefined not accepted, the day only
    // against 31); a standard zone whose wall time falls in daylight time becomes its daylight
    // partner with the same wall time, and the other way round.
    void set(int year, int month, int day, int hour, int minute, int second, int millisecond);
    // The time of day alone: the date becomes undefined.
    void setTime(int hour, int minute, int second, int millisecond);
    // The nine broken-down fields and the milliseconds as they are.
    void set(const std::tm& fields, int millisecond);
    // Undefined fields take the fill values; with useToday an undefined year, month or day takes
    // today's local date.
    void setUndefined(bool useToday);

    // 1 = Sunday ... 7 = Saturday.
    int getDayOfWeek() const;
    // 1-366.
    int getDayOfYear() const;
    // The ISO 8601 week (1-53) and its week-based year.
    int getWeekOfYear(int& weekYear) const;
    // Names of the weekday and of the month, from the locale or the built-in English names; empty
    // when the weekday is not known or the month is undefined.
    WideString getDayOfWeekText(bool useLocale, bool abbreviated) const;
    WideString getMonthText(bool useLocale, bool abbreviated) const;
    // The daylight flag is set.
    bool isDST() const;

    // ---- Julian day and time since 1970
    double getJulian() const;
    void setJulian(double julianDay);
    void set(double julianDay);
    // Negative seconds throw.
    void setSecondsSince1970(double seconds, int milliseconds);
    // Whole seconds; -1 before 1970.
    double getSecondsSince1970() const;
    void setMillisecondsSince1970(double milliseconds);
    // Rounded to the nearest millisecond.
    double getMillisecondsSince1970() const;
    // An instant in the local zone, moved into daylight time when it falls there.
    void set(long long seconds, int milliseconds);
    void setToLocalDateTime();
    // Fields of the current local time.
    static int getCurrentYear();
    static int getCurrentMonth();
    static int getCurrentDayOfMonth();
    static int getCurrentHour();
    static int getCurrentMinute();
    static int getCurrentSecond();

    // ---- Arithmetic (undefined fields take their fill values first)
    void addYears(int years);
    // A day past the end of the new month becomes its last day.
    void addMonths(int months);
    void addDays(double days);
    void addHours(double hours);
    void addMinutes(double minutes);
    void addSeconds(double seconds);
    void addMilliseconds(int milliseconds);

    // ---- Order of the instants; equality is exact
    bool operator==(const DateTimeValue& other) const;
    bool operator!=(const DateTimeValue& other) const;
    bool operator<(const DateTimeValue& other) const;
    bool operator<=(const DateTimeValue& other) const;
    bool operator>(const DateTimeValue& other) const;
    bool operator>=(const DateTimeValue& other) const;

    // ---- Time zones
    // The first row with that name (only A-Z folded); with convert the instant is kept and the wall
    // clock becomes the new zone's. An unknown name throws and leaves the value unchanged.
    void setTimeZone(const WideString& name, bool convert);
    const char16_t* getTimeZone() const;
    // In hours (-3.5 for -3:30).
    double getTimeZoneOffset() const;
    void setToLocalTimeZone(bool convert);
    void internalSetTimeZone(int index, bool convert);
    // Moves a value between the standard and the daylight row of its zone by its wall clock; with
    // shift the instant is kept and the clock moves by the difference of the offsets.
    void AdjustTimeZoneForDaylight(bool shift);
    // The name of the first row with that offset in hours, or null.
    static const char16_t* findTimeZoneWithOffset(double hours);
    // The detected local zone: its name, its offset in hours and its row.
    static const char16_t* getCurrentTimeZone();
    static double getCurrentTimeZoneOffset();
    static double localToGMT();
    static int GetLocaleTimeZoneIndex();

    // ---- Text
    // Reads the text into the fields with the format, or with a format guessed from the text when the
    // format is null or empty; the format is kept for the text form. A zone in the text replaces the
    // value's zone without moving the clock. Fields the text does not give become undefined. False
    // when the text stops matching the format: the fields read until then are kept.
    bool set(const char16_t* text, const char16_t* format);
    // Null and empty are the same format: the default, "%a %b %e %T %Y".
    void setDateTimeFormat(const char16_t* format);
    const WideString& getDateTimeFormat() const;
    // Formats the value into the buffer: at most capacity - 1 units and a terminator; returns the
    // units written. An undefined field shows as asterisks, or with omitUndefined is left out
    // together with the separator after it.
    std::size_t wcsftime(char16_t* buffer, std::size_t capacity, const char16_t* format,
                         bool omitUndefined) const;
    // The instant in "UTC" as "2000-01-01T12:00:00.000Z".
    void getISO8601ZuluTime(WideString& out) const;
    // The platform's formatting of the fields in the thread's time locale; empty on failure.
    static void wcsftimeNativeOS(char16_t* buffer, std::size_t capacity, const char16_t* format,
                                 const std::tm* fields);

    // A format for a text that comes without one.
    static void proposeFormat(const char16_t* text, WideString& format);
    // Whether the guessed format of the text leaves no digit and no stray letter in it.
    static bool isCleanDateTime(const char16_t* text, WideString& format);
    // Turns the platform's rendering of the reference moment into a format.
    static void proposeLocaleFormat(const WideString& text, std::tm& reference, WideString& format);

    // ---- Locale
    // Switches the date-time locale to a platform locale name ("en_US" and the like are accepted
    // too); the process's own locale is left as it was. An unknown name changes nothing.
    static void setLocale(const char16_t* name);
    static void getLocale(WideString& out);
    static const WideString& GetLocaleDateTimeFormat();
    static const WideString& GetLocaleDateFormat();
    static const WideString& GetLocaleTimeFormat();
    static const Array<WideString>& GetLocaleWeekdays();
    static const Array<WideString>& GetLocaleWeekdaysAbbr();
    static const Array<WideString>& GetLocaleMonths();
    static const Array<WideString>& GetLocaleMonthsAbbr();
    static const Array<WideString>& GetLocaleAMPM();
    static const WideString& GetCLocaleDateFormat();
    static const WideString& GetCLocaleTimeFormat();
    static const WideString& GetDefaultLocaleDateFormat();
    static const WideString& GetDefaultLocaleTimeFormat();

    // ---- Calendar
    // Historical years: there is no year 0, -1 is 1 BC. Julian calendar rule below 1700.
    static bool isLeapYear(int year);
    // Month 1-12; another throws.
    static int daysInMonth(int month, int year);
    // Wall-clock fields to a Julian day, no zone applied; undefined fields take the fill values.
    static void TMToJulian(const std::tm& fields, int millisecond, double& julianDay);
    // A Julian day to wall-clock fields; the weekday becomes -1 and the daylight flag is kept.
    static void julianToTM(double julianDay, std::tm& fields, int& millisecond);

protected:
    bool dateIsDefined() const;
    bool timeIsDefined() const;
    void MakeTimeValid() const;
    void AdjustDaysInMonth();
    void internalAddDays(double days);
    void MakeDateTimeStringValid() const;
    int IsDST() const;
    void setTimeZoneOffset(double hours);

    static WideString loadLocale();
    static void loadCurrentLocaleSettings();
    static void loadCurrentLocaleFormats(WideString& dateTime, WideString& date, WideString& time);
    static void loadCLocaleFormats();
    static void loadDefaultLocaleFormats();
    // The local-zone detection at a given instant; the locale load runs it with the current time.
    static void detectLocalTimeZone(std::time_t now);

    static const char16_t* strptime(const char16_t* text, const char16_t* format, std::tm* fields,
                                    int& millisecond, int& zone);
    static int time_int(datetime::tm_int* record, const char16_t** text, const char16_t* format);
    static void BreakUpString(const char16_t* text, Array<WideString>& tokens, Array<int>& types);

    static double secondsToJulian(double seconds);
    static double millisToJulian(double milliseconds);

public:
    // The process-wide locale state; its members are the library's own.
    struct LocaleState;

private:
    static LocaleState& localeState();

    // The zone index becomes the given row and both caches are dropped.
    void moveToZone(int index);
    // Drops both caches.
    void invalidate() const;
    // Checks a field against its range (-1 is undefined) and throws the field's message.
    static void checkField(int field, int value, bool allowUndefined);
    // The output of one formatting run with its suppression state; nested locale formats get their
    // own.
    struct FormatOutput;
    void formatInto(FormatOutput& out, const char16_t* format, bool omitUndefined) const;
    void formatConversion(FormatOutput& out, char16_t conversion, bool omitUndefined) const;
    // Whether the weekday is known: a complete date, or a weekday cache that holds one.
    bool weekdayKnown() const;

    mutable std::tm m_tm{};
    int m_milliseconds = 0;
    mutable double m_julian = 0.0;
    mutable WideString m_text;
    // "UTC".
    int m_timeZone = 28;
    mutable WideString m_dateTimeFormat;
    mutable bool m_julianValid = false;
    mutable bool m_textValid = false;
};

}  // namespace kestrel
